#!/usr/bin/env bash
# Overlapping runs of one station, on the real program: the example station
# with a posting program that takes its time. Of two runs started 0.1 s
# apart, one does the day and the other exits 75 at once, changing nothing:
# the day's block is in the archive once, the money counted once, each
# report posted once. With --wait the second run waits and then does its
# own run, never while the first one posts.
#   tests/station_lock.sh BIN_DIR [PAIRS] [PROGRAM_PREFIX]
# PROGRAM_PREFIX runs the programs (wine for the Windows build); the
# programs are then quorvik.exe.
set -euo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
pairs=${2:-50}
prefix=${3:-}
exe=""
[ -z "$prefix" ] || exe=.exe
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-lock.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export QUORVIK_DATE=2026-12-22 NO_COLOR=1
failed=0
fail() { echo "station_lock: $*"; failed=1; }
run() { $prefix "$bin/quorvik$exe" "$@"; }

# A station whose posting takes 0.2 s a report and notes when it begins and ends.
make_station() {
  cp -R "$repo/examples/station" "$1"
  cat > "$1/poster.sh" <<'POSTER'
#!/bin/sh
echo "begin $1" >> posted.log
sleep 0.2
echo "end $1" >> posted.log
POSTER
  chmod +x "$1/poster.sh"
  sed -i 's|^PostProgram_Directory:.*|PostProgram_Directory: .|; s|^PostProgram_Template:.*|PostProgram_Template: /bin/sh @Path/poster.sh @ReportFileName|' \
    "$1/Quorvik.ini"
}

# The day of one run alone: what a pair must leave behind.
make_station alone
(cd alone && run > run.out 2>&1 < /dev/null) || fail "a run alone: exit $?"
grep -c '^end ' alone/posted.log > /dev/null || fail "a run alone posted nothing"
blocks() { grep -c "= Sessions archive_v3 : 22/12/2026" "$1/archive.log" || true; }

for i in $(seq 1 "$pairs"); do
  make_station "pair$i"
  (cd "pair$i" && exec $prefix "$bin/quorvik$exe" > first.out 2> first.err < /dev/null; ) &
  first=$!
  sleep 0.1
  second=0
  (cd "pair$i" && run > second.out 2> second.err < /dev/null) || second=$?
  status=0
  wait "$first" || status=$?
  [ $status -eq 0 ] || fail "pair $i: the first run's exit $status"
  [ $second -eq 75 ] || fail "pair $i: the second run's exit $second, not 75"
  grep -qE '^Another run of this station is under way \(process [0-9]+, since [0-9]{2}:[0-9]{2}:[0-9]{2}\)\.' "pair$i/second.err" ||
    fail "pair $i: the second run said: $(cat "pair$i/second.err")"
  [ ! -s "pair$i/second.out" ] || fail "pair $i: the second run wrote to standard output"
  [ "$(blocks "pair$i")" = 1 ] || fail "pair $i: $(blocks "pair$i") day blocks"
  cmp -s "pair$i/Quorvik.\$\$" "alone/Quorvik.\$\$" || fail "pair $i: the money total differs from a run alone"
  cmp -s "pair$i/posted.log" alone/posted.log || { fail "pair $i: the postings:"; cat "pair$i/posted.log"; }
  [ $failed -eq 0 ] || break
  rm -rf "pair$i"
done

# With --wait the second run does its own run after the first: two runs of
# the day, one after the other, never posting at the same time.
make_station waits
(cd waits && exec $prefix "$bin/quorvik$exe" > first.out 2>&1 < /dev/null) &
first=$!
sleep 0.1
second=0
(cd waits && run --wait 30 > second.out 2>&1 < /dev/null) || second=$?
status=0
wait "$first" || status=$?
[ $status -eq 0 ] && [ $second -eq 0 ] || fail "--wait: exits $status and $second"
awk '$1 == "begin" { if (open) bad = 1; open = 1 } $1 == "end" { open = 0 } END { exit bad }' waits/posted.log ||
  { fail "--wait: postings overlap:"; cat waits/posted.log; }
[ "$(grep -c '^end ' waits/posted.log)" = $((2 * $(grep -c '^end ' alone/posted.log))) ] ||
  { fail "--wait: not two runs' postings:"; cat waits/posted.log; }

[ $failed -eq 0 ] && echo "station_lock: $pairs pairs, one run each; --wait runs one after the other"
exit $failed
