#!/usr/bin/env bash
# The example station run from cron at 23:55 on the 22nd and again at 07:15
# on the 23rd, with the host's clock set by faketime: the 23rd's working day
# reaches back over the 22nd's evening, and its day block must hold none of
# the sessions the 22nd's block holds, only the morning's new one.
#   tests/two_runs_clock.sh BIN_DIR
set -euo pipefail
export LC_ALL=C NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=10
unset QUORVIK_DATE
# faketime's preloaded library comes before the sanitizers' runtime in a
# sanitized build, which the runtime refuses unless told that is meant.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
if ! command -v faketime > /dev/null; then
  echo "two_runs_clock: faketime is not installed; skipped"
  exit 77
fi
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-clock.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failed=0
fail() { echo "two_runs_clock: $*"; failed=1; }

cp -R "$repo/examples/station" st
run() {
  local status=0
  faketime "$1" "$bin/quorvik" -C st > "$2.out" 2> "$2.err" < /dev/null || status=$?
  [ $status -eq 0 ] || { fail "the run at $1 exited $status"; cat "$2.err"; }
}
# The start times of the session records of the block of `day` (D/M/YYYY).
block_starts() {
  awk -v head="= Sessions archive_v3 : $1" '
    { sub(/\r$/, "") }
    $0 == head { inside = 1; n = 0; next }
    inside && /^= / { exit }
    inside { n++; if (n % 8 == 5) print }' st/archive.log | tr -d '\r'
}

run "2026-12-22 23:55:00" evening
# The night brings one session more, on the 23rd.
printf '%s\r\n' \
  "23/12 06:40:00 ~ Incoming call: CONNECT 24000/ARQ/V34" \
  "23/12 06:40:12 2:5020/1042.7, using T-Mail/2608/DOS" \
  "23/12 06:40:13 Handshake: EMSI, protocol: ZModem, chat: not enabled" \
  "23/12 06:40:30 ~ 2:5020/1042.7, bytes 500/700, time 0:00:18" >> st/tmail.log
sed -i 's/^\(23\/12 06:40:[0-9][0-9]\) ~/\1 \xfe/' st/tmail.log
run "2026-12-23 07:15:00" morning

evening=$(block_starts 22/12/2026)
morning=$(block_starts 23/12/2026)
[ -n "$evening" ] || fail "the 22nd's block holds no session"
grep -qx "23:45:22" <<< "$evening" || fail "the 22nd's block lacks its 23:45:22 session: $evening"
[ "$morning" = "06:40:12" ] || fail "the 23rd's block holds \"$(tr '\n' ' ' <<< "$morning")\", not the morning's one session"
repeated=$(grep -cxF -f <(printf '%s\n' "$evening") <<< "$morning" || true)
[ "$repeated" -eq 0 ] || fail "$repeated of the 22nd's sessions are in the 23rd's block again"
grep -q "sessions are in the archive's last day block already and not counted again" \
  morning.out morning.err || fail "the 23rd's run gives no hint of the sessions left out"
exit $failed
