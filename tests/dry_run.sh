#!/usr/bin/env bash
# --dry-run on the example station: run from outside the station folder
# with -C, it leaves every file of the folder as it was (the same names, the
# same bytes, not one touched), starts no program, and makes the reports a
# real run makes, into --output and on standard output alike.
#   tests/dry_run.sh BIN_DIR
set -euo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-dry.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export QUORVIK_DATE=2026-12-22 NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=10
failed=0
fail() { echo "dry_run: $*"; failed=1; }

cp -R "$repo/examples/station" dry
cp -R "$repo/examples/station" real
mkdir out
(cd dry && find . -type f -exec sha256sum {} + | sort -k2) > before.sums
# Every file and folder of the station older than the mark: a file written,
# made or erased makes itself or its folder newer.
find dry -exec touch -d '2026-01-01 00:00' {} +
touch before.mark
# A program that ran would leave its trace: the posting writes packets.
status=0
"$bin/quorvik" -C dry --dry-run --output "$scratch/out" > dry.out 2> dry.err < /dev/null || status=$?
[ $status -eq 0 ] || fail "exit $status"
(cd dry && find . -type f -exec sha256sum {} + | sort -k2) > after.sums
cmp -s before.sums after.sums || { fail "the station's files changed:"; diff before.sums after.sums | head; }
touched=$(find dry -newer before.mark || true)
[ -z "$touched" ] || fail "touched: $touched"
for want in "crashwrite DIR outbound/packets TEXT report_en.txt AREA STAT.EXAMPLE" \
            '/bin/sh -c "cp report_en.txt report_en.bak"' \
            "crashwrite DIR outbound/packets TEXT report_ru.txt"; do
  grep -qF -- "$want" dry.out || fail "the command \"$want\" is not listed"
done

status=0
(cd real && "$bin/quorvik" > ../real.out 2>&1 < /dev/null) || status=$?
[ $status -eq 0 ] || fail "the real run: exit $status"
# The free space of the disk moves between the two runs: the example
# station's own mask drops its line.
mask() { sed -f "$repo/tests/stations/example/mask" "$1"; }
for report in report_en.txt report_ru.txt; do
  [ -f "out/$report" ] || { fail "no $report in --output"; continue; }
  cmp -s <(mask "out/$report") <(mask "real/$report") ||
    { fail "$report differs from the real run's:"; diff <(mask "out/$report" | cat -v) <(mask "real/$report" | cat -v) | head; }
done

# On standard output, in code page 866: each report line by line.
status=0
QUORVIK_CONSOLE_CHARSET=cp866 "$bin/quorvik" -C dry --dry-run > stdout.out 2> /dev/null < /dev/null || status=$?
[ $status -eq 0 ] || fail "the dry run to standard output: exit $status"
for report in report_en.txt report_ru.txt; do
  awk -v head="Report \"$report\":" '$0 == head { on = 1; next } /^Report "/ { on = 0 } on' stdout.out > shown
  cmp -s <(mask shown) <(mask "real/$report" | tr -d '\r') ||
    { fail "$report on standard output differs:"; diff <(mask shown | cat -v) <(mask "real/$report" | tr -d '\r' | cat -v) | head; }
done
(cd dry && find . -type f -exec sha256sum {} + | sort -k2) > after.sums
cmp -s before.sums after.sums || fail "the second dry run changed the station's files"

[ $failed = 0 ] && echo "dry_run: the station is unchanged and the reports are the real run's"
exit $failed
