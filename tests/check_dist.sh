#!/usr/bin/env bash
# The Windows zip as an operator meets it:
#   tests/check_dist.sh quorvik-VERSION-windows.zip
# unpacked into a scratch folder, quorvik.exe names the release of the zip's
# name, the text files have CR LF line ends, and the example station runs
# stations run under Wine as their READMEs say, to the end and without a
# failed posting.
set -euo pipefail
zip=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/.*kReleaseVersion = "\([^"]*\)".*/\1/p' "$repo/common/messages.h")
dist=quorvik-$version-windows
failed=0
fail() { echo "check_dist: $*"; failed=1; }

[ "$(basename "$zip")" = "$dist.zip" ] || fail "the zip is named $(basename "$zip"), not $dist.zip"

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && wine=$(command -v wine || true)
[ -n "$wine" ] || { echo "check_dist: Wine is not installed (Debian package wine64)" >&2; exit 1; }
server=$(command -v wineserver || true)
[ -z "$server" ] && [ -x /usr/lib/wine/wineserver64 ] && server=/usr/lib/wine/wineserver64

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-dist.XXXXXX")
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  if [ -n "$server" ]; then "$server" -k 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
"$wine" wineboot --init > "$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log" >&2; exit 1; }

(cd "$scratch" && unzip -q "$zip")
top=$scratch/$dist
for file in README.txt LICENSE.txt posting.md settings.md templates.md export.md running.md CHANGELOG.md \
            quorvik.txt qv_u.txt station/README.txt binkd-station/README.md \
            binlog-station/README.md qico-station/README.md; do
  if [ ! -f "$top/$file" ]; then
    fail "the zip has no $file"
  elif grep -aqv $'\r$' "$top/$file"; then
    fail "$file has lines without CR LF"
  fi
done

shown=$("$wine" "$top/quorvik.exe" --version | tr -d '\r')
echo "$shown"
[ "$(head -1 <<< "$shown")" = "Quorvik $version" ] || fail "quorvik.exe --version does not name release $version"

# Each example with the day its log ends on (its README says so).
for station in station:2026-12-22 binkd-station:2026-12-22 binlog-station:2026-12-23 \
               qico-station:2026-12-22; do
  day=${station#*:}
  station=${station%%:*}
  echo "== the unpacked example $station under Wine, as on $day"
  status=0
  (cd "$top/$station" && NO_COLOR=1 "$wine" ../quorvik.exe --date "$day" > run.out 2>&1) || status=$?
  tr -d '\r' < "$top/$station/run.out"
  [ $status = 0 ] || fail "the example $station ended with status $status"
  if grep -aq 'Posting program' "$top/$station/run.out"; then fail "a posting of $station failed"; fi
  grep -aq '2 reports done' "$top/$station/run.out" || fail "$station's run did not finish its reports"
  for report in report_en.txt report_ru.txt report_en.bak; do
    [ -s "$top/$station/$report" ] || fail "no $station/$report"
  done
done

if [ $failed = 0 ]; then echo "check_dist: the zip passes"; fi
exit $failed
