#!/usr/bin/env bash
# The tested blocks of docs/posting.md, for the tests and the Windows zip:
#   posting_recipe.sh show NAME            prints the block marked
#                                          "<!-- tested: NAME -->"
#   posting_recipe.sh apply NAME FILE      puts each "Key: value" line of the
#                                          block into the settings FILE (CR LF),
#                                          in place of the line of that key
# A block is the indented code lines that follow its mark; the indent goes.
# SED, when set, is a sed script applied to the block first (the tests' paths).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

show() {
  awk -v mark="<!-- tested: $1 -->" '
    $0 == mark { found = 1; next }
    found && /^    / { print substr($0, 5); started = 1; next }
    found && started { exit }
    found && /[^ ]/ { exit }
    END { if (!started) exit 1 }
  ' "$repo/docs/posting.md" | sed -e "${SED:-}" || {
    echo "posting_recipe.sh: docs/posting.md has no block \"$1\"" >&2
    exit 1
  }
}

case "${1:-}" in
  show) show "$2" ;;
  apply)
    block=$(show "$2")
    file=$3
    while IFS= read -r line; do
      key=${line%%: *}
      [ "$key" != "$line" ] || { echo "posting_recipe.sh: not a setting: $line" >&2; exit 1; }
      if ! grep -aq "^$key: " "$file"; then
        echo "posting_recipe.sh: $file has no $key" >&2
        exit 1
      fi
      KEY="$key" LINE="$line" awk '
        BEGIN { key = ENVIRON["KEY"] ": "; line = ENVIRON["LINE"] "\r" }
        index($0, key) == 1 { print line; next }
        { print }
      ' "$file" > "$file.new"
      mv "$file.new" "$file"
    done <<< "$block"
    ;;
  *)
    echo "usage: posting_recipe.sh show NAME | apply NAME SETTINGS-FILE" >&2
    exit 2
    ;;
esac
