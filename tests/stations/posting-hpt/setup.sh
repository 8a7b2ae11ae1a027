# The hpt recipe of docs/posting.md on the example station, with a stand-in
# for hpt that records its arguments (hpt is no Debian package): the
# settings as the page has them, only the folder of the program moved.
set -eu
recipe="$(dirname "${BASH_SOURCE[0]}")/../../../packaging/posting_recipe.sh"
mkdir -p bin
cp "$QUORVIK_BIN_DIR/record_args" bin/hpt
SED='s|/usr/local/bin|bin|' bash "$recipe" apply hpt-settings Quorvik.ini
