# The crashmail recipe of docs/posting.md on the example station, its
# folders moved into the scratch folder: the settings with a relative path,
# so that the command stays as short as the page's.
set -eu
recipe="$(dirname "${BASH_SOURCE[0]}")/../../../packaging/posting_recipe.sh"
SED='s|/var/spool/ftn|ftn|g' bash "$recipe" apply crashmail-settings Quorvik.ini
eval "$(SED="s|/var/spool/ftn|$PWD/ftn|g" bash "$recipe" show crashmail-folders)"
