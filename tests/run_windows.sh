#!/usr/bin/env bash
# The Windows build's tests under Wine:
#   tests/run_windows.sh BUILD_DIR
# runs the unit tests (quorvik_tests.exe), then quorvik.exe on the stations
# of tests/stations set up the Windows way (tests/stations-windows), each
# also started outside its folder with -C, compared
# with the same expected files as the native build, and pairs of overlapping
# runs of one station (tests/station_lock.sh). Wine gets a scratch prefix of its own,
# removed at the end, and a server kept up for the whole run so that each
# start of a program costs little.
set -euo pipefail
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && wine=$(command -v wine || true)
if [ -z "$wine" ]; then
  echo "run_windows: Wine is not installed (Debian package wine64)" >&2
  exit 1
fi
server=$(command -v wineserver || true)
[ -z "$server" ] && [ -x /usr/lib/wine/wineserver64 ] && server=/usr/lib/wine/wineserver64
[ -z "$server" ] && [ -x /usr/lib/wine/wineserver ] && server=/usr/lib/wine/wineserver

if [ ! -f "$bin/quorvik_tests.exe" ]; then
  echo "run_windows: no quorvik_tests.exe in $bin (is the package googletest installed?)" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or Gecko
cleanup() {
  if [ -n "$server" ]; then "$server" -k 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The first start creates the prefix; its messages are not the tests'.
"$wine" wineboot --init > "$scratch/wineboot.log" 2>&1 || {
  cat "$scratch/wineboot.log" >&2
  exit 1
}
if [ -n "$server" ]; then "$server" -p 2>/dev/null || true; fi

failed=0
echo "== unit tests under Wine"
# Wine can return 0 from a program that died (a stack overflow, say), so the
# exit status alone proves nothing: the run counts only if it wrote its XML
# report, which happens at the very end, with every listed test in it and
# none failed.
unit_xml="$scratch/unit-tests.xml"
listed=$(cd "$bin" && "$wine" quorvik_tests.exe --gtest_list_tests | tr -d '\r' | grep -c '^  ' || true)
unit_status=0
(cd "$bin" && "$wine" quorvik_tests.exe --gtest_brief=1 "--gtest_output=xml:Z:${unit_xml//\//\\}") ||
  unit_status=$?
if [ ! -s "$unit_xml" ]; then
  echo "run_windows: the unit tests did not run to their end (no report written; exit status $unit_status)" >&2
  failed=1
else
  totals=$(grep -m1 -o '<testsuites [^>]*>' "$unit_xml")
  attribute() { sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<< "$totals"; }
  ran=$(attribute tests)
  failures=$(attribute failures)
  errors=$(attribute errors)
  if [ "$ran" != "$listed" ] || [ "${failures:-x}" != 0 ] || [ "${errors:-x}" != 0 ] ||
    [ "$unit_status" != 0 ]; then
    echo "run_windows: unit tests: $listed listed, ${ran:-?} in the report," \
      "${failures:-?} failed, ${errors:-?} errors, exit status $unit_status" >&2
    failed=1
  else
    echo "unit tests: all $ran ran to their end and passed"
  fi
fi

export QUORVIK_LAUNCHER="$wine"
for case_dir in "$repo"/tests/stations-windows/*; do
  [ -d "$case_dir" ] && [ -f "$case_dir/runs" ] || continue
  echo "== station $(basename "$case_dir") under Wine"
  bash "$repo/tests/run_station.sh" "$bin" "$case_dir" || failed=1
  echo "== station $(basename "$case_dir") under Wine, started outside its folder with -C"
  QUORVIK_FROM_OUTSIDE=1 bash "$repo/tests/run_station.sh" "$bin" "$case_dir" || failed=1
done

# Every other station of tests/stations, set up the Windows way, against its
# own expected files, after the case's own setup.sh and with its own
# check.sh (unless the case has a file check-posix-only). The console and
# the screen shots are not compared (the posting program is another, and so
# is what it shows).
for case_dir in "$repo"/tests/stations/*; do
  [ -d "$case_dir" ] && [ -f "$case_dir/runs" ] || continue
  name=$(basename "$case_dir")
  [ -d "$repo/tests/stations-windows/$name" ] && continue
  # The posting recipes of Linux tools (docs/posting.md) run on Linux only.
  [ -f "$case_dir/posix-only" ] && continue
  [ "$name" = example ] && [ -d "$repo/tests/stations-windows/paths" ] && continue
  variant="$scratch/cases/$name"
  mkdir -p "$variant"
  for part in source station overlay runs mask expected check.sh; do
    if [ -e "$case_dir/$part" ]; then ln -s "$case_dir/$part" "$variant/$part"; fi
  done
  # A check of what the POSIX poster or the Linux setup leaves is not for Windows.
  if [ -f "$case_dir/check-posix-only" ]; then rm -f "$variant/check.sh"; fi
  # A case may compare its console alone.
  grep -v -e '^console\.txt$' -e '^scrshot\.dat$' "$case_dir/outputs" > "$variant/outputs" || true
  # The case's own setting up (a log rotated, say) comes first, as on Linux.
  {
    if [ -f "$case_dir/setup.sh" ]; then printf 'bash "%s"\n' "$case_dir/setup.sh"; fi
    printf '. "%s"\n' "$repo/tests/stations-windows/windows-setup.sh"
  } > "$variant/setup.sh"
  echo "== station $name under Wine, Windows paths"
  bash "$repo/tests/run_station.sh" "$bin" "$variant" || failed=1
  echo "== station $name under Wine, Windows paths, started outside its folder with -C"
  QUORVIK_FROM_OUTSIDE=1 bash "$repo/tests/run_station.sh" "$bin" "$variant" || failed=1
done

# Overlapping runs of one station: the lock under Windows' LockFileEx.
echo "== overlapping runs of one station under Wine"
bash "$repo/tests/station_lock.sh" "$bin" 50 "$wine" || failed=1

if [ $failed = 0 ]; then echo "run_windows: every test passed"; fi
exit $failed
