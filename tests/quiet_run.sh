#!/usr/bin/env bash
# The real program as cron sees it, on the example station: a good run
# writes nothing to standard error, and with -q nothing at all; a run with
# troubles under -q shows its whole screen, as without -q.
#   tests/quiet_run.sh BIN_DIR
set -euo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-quiet.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export QUORVIK_DATE=2026-12-22 NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=10
failed=0
fail() { echo "quiet_run: $*"; failed=1; }

for name in loud quiet; do cp -R "$repo/examples/station" "$name"; done
status=0
"$bin/quorvik" -C loud > loud.out 2> loud.err < /dev/null || status=$?
[ $status -eq 0 ] || fail "a good run: exit $status"
[ ! -s loud.err ] || fail "a good run wrote to standard error: $(head -3 loud.err)"
grep -q "Language set file automaticaly detected." loud.out || fail "the language set's hint is not on standard output"
status=0
"$bin/quorvik" -C quiet -q > quiet.out 2> quiet.err < /dev/null || status=$?
[ $status -eq 0 ] || fail "a good run with -q: exit $status"
[ ! -s quiet.out ] && [ ! -s quiet.err ] || fail "a good run with -q wrote: $(head -3 quiet.out quiet.err)"
cmp -s loud/archive.log quiet/archive.log || fail "-q changed the day's archive"

# A posting program that is not there: the run ends with 75 and its troubles.
for name in loud quiet; do
  rm -rf "$name" && cp -R "$repo/examples/station" "$name"
  sed -i 's|^PostProgram_Directory:.*|PostProgram_Directory: /no/such/folder\r|' "$name/Quorvik.ini"
done
status=0
"$bin/quorvik" -C loud > loud.out 2> loud.err < /dev/null || status=$?
[ $status -eq 75 ] || fail "a run with troubles: exit $status"
status=0
"$bin/quorvik" -C quiet -q > quiet.out 2> quiet.err < /dev/null || status=$?
[ $status -eq 75 ] || fail "a run with troubles with -q: exit $status"
# A posting program's own clock line is not ours to compare.
for stream in out err; do
  cmp -s <(grep -v '^ *Date: ' loud.$stream) <(grep -v '^ *Date: ' quiet.$stream) ||
    { fail "with -q, standard $stream differs:"; diff loud.$stream quiet.$stream | head; }
done
grep -q "was not posted" quiet.err || fail "the trouble is not on standard error"

[ $failed -eq 0 ] && echo "quiet_run: silent when all is well, the whole screen otherwise"
exit $failed
