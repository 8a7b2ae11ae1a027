#!/usr/bin/env bash
# End-to-end run of one station folder:
#   tests/run_station.sh BIN_DIR STATION_CASE
# STATION_CASE holds
#   source    the station's input folder, relative to the repository (or a
#             folder "station/" beside it)
#   overlay/  (optional) files copied over the source, e.g. other settings
#   runs      one run per line: the date (YYYY-MM-DD) and any arguments
#   outputs   the files to compare after the last run, one per line
#   expected/ their expected bytes; console.txt is the console of every run
#   setup.sh  (optional) run in the scratch folder before the first run, with
#             QUORVIK_BIN_DIR naming the folder of the programs
#   check.sh  (optional) more checks, run in the scratch folder
#   mask      (optional) a sed script applied to every output before the
#             comparison, for lines that depend on the machine (free disk space)
# The station is copied to a scratch folder and quorvik runs there with
# QUORVIK_DATE fixed. UPDATE_EXPECTED=1 rewrites expected/ from this run.
# QUORVIK_LAUNCHER, when set, starts the program (Wine for quorvik.exe).
# QUORVIK_FROM_OUTSIDE=1 starts it in the scratch folder's parent with
# "-C <scratch folder>": every file and every started program must be found
# in the station's folder all the same, with the same bytes.
set -euo pipefail
bin=$(cd "$1" && pwd)
case_dir=$(cd "$2" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
name=$(basename "$case_dir")

if [ -f "$case_dir/source" ]; then
  src="$repo/$(tr -d '\r\n' < "$case_dir/source")"
else
  src="$case_dir/station"
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-$name.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -R "$src/." "$scratch/"
if [ -d "$case_dir/overlay" ]; then cp -R "$case_dir/overlay/." "$scratch/"; fi

program="$bin/quorvik"
[ -f "$program" ] || program="$bin/quorvik.exe"
launcher=()
if [ -n "${QUORVIK_LAUNCHER:-}" ]; then launcher=("$QUORVIK_LAUNCHER"); fi

place=()
if [ "${QUORVIK_FROM_OUTSIDE:-}" = 1 ]; then place=(-C "$(basename "$scratch")"); fi

cd "$scratch"
if [ -f "$case_dir/setup.sh" ]; then
  QUORVIK_BIN_DIR="$bin" bash "$case_dir/setup.sh"
fi
n=0
: > console.txt
while read -r date args || [ -n "$date" ]; do
  [ -z "$date" ] && continue
  case "$date" in \#*) continue ;; esac
  n=$((n + 1))
  status=0
  # shellcheck disable=SC2086
  (
    if [ ${#place[@]} -gt 0 ]; then cd ..; fi
    QUORVIK_DATE="$date" NO_COLOR=1 exec "${launcher[@]}" "$program" "${place[@]}" $args
  ) > run.out 2>&1 < /dev/null || status=$?
  # A Windows program ends its console lines with CR LF.
  if [ ${#launcher[@]} -gt 0 ]; then sed -i 's/\r$//' run.out; fi
  {
    echo "== run $n on $date: exit $status"
    # A posting program's own clock line is not ours to pin.
    grep -av '^ *Date: ' run.out || true
  } >> console.txt
  rm -f run.out
done < "$case_dir/runs"

if [ -f "$case_dir/check.sh" ]; then
  bash "$case_dir/check.sh"
fi

if [ -f "$case_dir/mask" ]; then
  while read -r out || [ -n "$out" ]; do
    if [ -n "$out" ] && [ -f "$out" ]; then
      LC_ALL=C sed -f "$case_dir/mask" "$out" > "$out.masked" && mv "$out.masked" "$out"
    fi
  done < "$case_dir/outputs"
fi

failed=0
mkdir -p "$case_dir/expected"
while read -r out || [ -n "$out" ]; do
  [ -z "$out" ] && continue
  if [ "${UPDATE_EXPECTED:-}" = 1 ]; then
    if [ -e "$out" ]; then cp "$out" "$case_dir/expected/$out"; else rm -f "$case_dir/expected/$out"; fi
    continue
  fi
  if [ ! -e "$case_dir/expected/$out" ]; then
    if [ -e "$out" ]; then echo "$name: $out was written but is not expected"; failed=1; fi
  elif [ ! -e "$out" ]; then
    echo "$name: $out is missing"; failed=1
  elif ! cmp -s "$out" "$case_dir/expected/$out"; then
    echo "$name: $out differs from expected:"
    diff <(cat -v "$case_dir/expected/$out") <(cat -v "$out") | head -40 || true
    failed=1
  fi
done < "$case_dir/outputs"
if [ "${UPDATE_EXPECTED:-}" = 1 ]; then echo "$name: expected files updated"; exit 0; fi
[ $failed = 0 ] && echo "$name: every output file matches"
exit $failed
