#!/usr/bin/env bash
# Overlapping runs of one station, on the real program: the example station
# with a posting program that takes its time. A second run started while
# the first one posts exits 75 at once, changing nothing: the day's block is
# in the archive once, the money counted once, each report posted once.
# With --wait the second run waits and then does its own run, never while
# the first one posts.
#   tests/station_lock.sh BIN_DIR [PAIRS] [WINE]
# WINE runs quorvik.exe of the Windows build instead (tests/run_windows.sh
# hands it over with its prefix); the posting program is then a Windows
# program made with MinGW.
set -euo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
pairs=${2:-50}
prefix=${3:-}
exe=""
[ -z "$prefix" ] || exe=.exe
wine_cc=x86_64-w64-mingw32-gcc
if [ -n "$prefix" ] && ! command -v "$wine_cc" > /dev/null; then
  echo "station_lock: $wine_cc is needed to make the posting program for Wine" >&2
  exit 1
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-lock.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export QUORVIK_DATE=2026-12-22 NO_COLOR=1
failed=0
if [ -n "$prefix" ]; then
  cat > poster.c <<'POSTER'
/* Notes when it begins and ends a posting, 0.2 s apart. */
#include <stdio.h>
#include <windows.h>
static void note(const char* what, const char* report) {
  FILE* log = fopen("posted.log", "a");
  if (log) { fprintf(log, "%s %s\n", what, report); fclose(log); }
}
int main(int argc, char** argv) {
  note("begin", argc > 1 ? argv[1] : "?");
  /* While the test holds the station, the posting does not end. */
  for (int n = 0; n < 2000 && GetFileAttributesA("hold") != INVALID_FILE_ATTRIBUTES; ++n) Sleep(10);
  Sleep(200);
  note("end", argc > 1 ? argv[1] : "?");
  return 0;
}
POSTER
  "$wine_cc" -O2 -o poster.exe poster.c
fi
fail() { echo "station_lock: $*"; failed=1; }
run() { $prefix "$bin/quorvik$exe" "$@"; }

# A station whose posting takes 0.2 s a report and notes when it begins and ends.
make_station() {
  cp -R "$repo/examples/station" "$1"
  if [ -n "$prefix" ]; then
    cp poster.exe "$1/"
    sed -i 's|^PostProgram_Directory:.*|PostProgram_Directory: .\r|; s|^PostProgram_Template:.*|PostProgram_Template: @Path\\poster.exe @ReportFileName\r|' \
      "$1/Quorvik.ini"
    sed -i -e 's|^\(@ExecuteProgram(#COMSPEC,/C \)cp \([^)]*\))|\1copy \2 >nul)|' "$1/quorvik.tpl"
    return
  fi
  cat > "$1/poster.sh" <<'POSTER'
#!/bin/sh
echo "begin $1" >> posted.log
# While the test holds the station, the posting does not end.
n=0
while [ -e hold ] && [ $n -lt 2000 ]; do sleep 0.01; n=$((n + 1)); done
sleep 0.2
echo "end $1" >> posted.log
POSTER
  chmod +x "$1/poster.sh"
  sed -i 's|^PostProgram_Directory:.*|PostProgram_Directory: .\r|; s|^PostProgram_Template:.*|PostProgram_Template: /bin/sh @Path/poster.sh @ReportFileName\r|' \
    "$1/Quorvik.ini"
}

# Waits until the run in $1 posts: it holds the lock then.
posting() {
  for _ in $(seq 1 200); do
    [ -s "$1/posted.log" ] && return 0
    sleep 0.05
  done
  fail "$1: no posting began"
}

# The day of one run alone: what a pair must leave behind.
make_station alone
(cd alone && run > run.out 2>&1 < /dev/null) || fail "a run alone: exit $?"
grep -c '^end ' alone/posted.log > /dev/null || fail "a run alone posted nothing"
blocks() { grep -c "= Sessions archive_v3 : 22/12/2026" "$1/archive.log" || true; }

for i in $(seq 1 "$pairs"); do
  make_station "pair$i"
  # The first run's posting waits for the second run to end, so that the
  # second always meets the lock however slowly a program starts.
  : > "pair$i/hold"
  (cd "pair$i" && exec $prefix "$bin/quorvik$exe" > first.out 2> first.err < /dev/null; ) &
  first=$!
  posting "pair$i"
  second=0
  (cd "pair$i" && run > second.out 2> second.err < /dev/null) || second=$?
  rm -f "pair$i/hold"
  status=0
  wait "$first" || status=$?
  [ $status -eq 0 ] || { fail "pair $i: the first run's exit $status:"; cat "pair$i/first.out" "pair$i/first.err"; }
  [ $second -eq 75 ] || fail "pair $i: the second run's exit $second, not 75"
  grep -qE '^Another run of this station is under way \(process [0-9]+, since [0-9]{2}:[0-9]{2}:[0-9]{2}\)\.' "pair$i/second.err" ||
    fail "pair $i: the second run said: $(cat "pair$i/second.err")"
  [ ! -s "pair$i/second.out" ] || fail "pair $i: the second run wrote to standard output: $(head -3 "pair$i/second.out")"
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
posting waits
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
