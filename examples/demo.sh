#!/bin/sh
# The demo of a fresh machine: qv_u upgrades an old settings file, then
# quorvik makes the example station's daily run in a scratch folder and the
# reports it wrote and posted are shown.
set -eu
bin=$(cd "${1:-build/release}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
day=${QUORVIK_DATE:-2026-12-22}

if ! command -v crashwrite >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update && apt-get install -y --no-install-recommends crashmail
  else
    echo "The example station posts with crashwrite. Install it with:"
    echo "  sudo apt-get install crashmail"
    exit 1
  fi
fi

scratch="$repo/build/demo"
rm -rf "$scratch"
mkdir -p "$scratch/upgrade" "$scratch/station"

echo "=== qv_u upgrades examples/upgrade/Quorvik.ini"
cp "$repo/examples/upgrade/Quorvik.ini" "$scratch/upgrade/"
(cd "$scratch/upgrade" && "$bin/qv_u") || echo "(qv_u exit status $?)"
echo "--- the upgraded settings file:"
tr -d '\r' < "$scratch/upgrade/Quorvik.ini" | iconv -f cp866 -t utf-8
echo

echo "=== quorvik: the daily run of the example station on $day"
cp -R "$repo/examples/station/." "$scratch/station/"
status=0
(cd "$scratch/station" && QUORVIK_DATE="$day" "$bin/quorvik") || status=$?
echo "(quorvik exit status $status)"
for report in report_en.txt report_ru.txt; do
  if [ -f "$scratch/station/$report" ]; then
    echo
    echo "=== $report (code page 866, shown as UTF-8)"
    tr -d '\r' < "$scratch/station/$report" | iconv -f cp866 -t utf-8
  fi
done
echo
echo "=== posted packets in $scratch/station/outbound/packets:"
ls -l "$scratch/station/outbound/packets" | grep -v '^total' || true
exit $status
