#!/usr/bin/env bash
# Runs every end-to-end station, the bad-input table and the dry run with quorvik and
# qv_u under valgrind's memcheck: a memory error or a leak makes the program
# exit 99, which the comparisons show, and leaves its report in the log.
#   tests/valgrind_stations.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind > /dev/null || { echo "valgrind is not installed: skipped"; exit 77; }
wrapped=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-valgrind.XXXXXX")
trap 'rm -rf "$wrapped"' EXIT
chmod 1777 "$wrapped"  # the read-only cases run as another user
log="$wrapped/valgrind.log"
for program in quorvik qv_u; do
  cat > "$wrapped/$program" <<WRAP
#!/bin/sh
exec valgrind --quiet --child-silent-after-fork=yes --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \\
  --errors-for-leak-kinds=definite,indirect --log-file="$log.%p" "$bin/$program" "\$@"
WRAP
  chmod +x "$wrapped/$program"
done
# Helper programs the stations start stay as they are.
for helper in "$bin"/*; do
  [ -f "$helper" ] && [ -x "$helper" ] && [ ! -e "$wrapped/$(basename "$helper")" ] && ln -s "$helper" "$wrapped/"
done
failed=0
for station in "$repo"/tests/stations/*/; do
  [ -f "$station/runs" ] || continue
  bash "$repo/tests/run_station.sh" "$wrapped" "$station" || failed=1
done
bash "$repo/tests/bad_inputs.sh" "$wrapped" | grep -v '^ok ' || failed=1
bash "$repo/tests/dry_run.sh" "$wrapped" || failed=1
runs=$(ls "$log".* 2>/dev/null | wc -l)
if cat "$log".* 2>/dev/null | grep -q .; then
  echo "valgrind found errors:"
  cat "$log".*
  failed=1
fi
echo "$runs program runs under valgrind"
exit $failed
