#!/usr/bin/env bash
# Kills the real quorvik with SIGKILL at each system call from the moment it
# puts the note of a posting in place ("Quorvik.day" renamed over) until it
# has noted the posting program's end, for each posting of the example
# station, then runs it again as the operator would: once, and with
# --repost when that run names a report that may not have reached its area.
# The posting program is the recorder (record_args): over the runs every
# report reaches its area at least once, and twice only where the re-run
# named it; a report is never taken for posted when its program did not run.
#   tests/posting_kills.sh BIN_DIR
# Prints a line per kill point that finds something, and the totals.
set -uo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v strace > /dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -o /dev/null true 2> /dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-posting-kills.XXXXXX")
[ "${POSTING_KILLS_KEEP:-}" = 1 ] || trap 'rm -rf "$root"' EXIT

make_station() {  # folder
  mkdir -p "$1"
  cp -R "$repo/examples/station/." "$1/"
  sed -i "s|^PostProgram_Directory: .*\r\$|PostProgram_Directory: $bin\r|; s|^PostProgram_Template: .*\r\$|PostProgram_Template: @Path/record_args @ReportFileName @Area\r|" "$1/Quorvik.ini"
}
run_quorvik() {  # folder [strace arguments...] -- then quorvik's options in $options
  local dir=$1
  shift
  (cd "$dir" && QUORVIK_DATE=2026-12-22 NO_COLOR=1 RECORD_ARGS_FILE="$dir.posted" \
     timeout --kill-after=5 60 "$@" "$bin/quorvik" "${options[@]}" > "$dir.console" 2>&1 < /dev/null)
}
options=()

# Every system call of a clean run, in order.
make_station "$root/count"
run_quorvik "$root/count" strace -o "$root/count.trace" -qq || { echo "the clean run failed"; exit 1; }
grep -E '^[a-z0-9_]+\(' "$root/count.trace" > "$root/calls"

# The windows: from the rename that puts a posting's note in place (a fork
# follows it before any other rename of the note) to the rename that notes
# the program's end, both included.
mapfile -t points < <(awk '
  { name = $0; sub(/\(.*/, "", name); seen[name]++; line[NR] = name " " seen[name] }
  /^rename(at2?)?\(.*"Quorvik\.day"/ { if (open && forked) { for (i = from; i <= NR; i++) print line[i]; open = 0 }
                                       else { open = 1; forked = 0; from = NR } ; next }
  /^(clone|clone3|fork|vfork)\(/ { if (open) forked = 1 }
' "$root/calls")
[ ${#points[@]} -gt 0 ] || { echo "no posting window found in the trace"; exit 1; }

findings=0
named_points=0
for point in "${points[@]}"; do
  call=${point% *}
  n=${point#* }
  dir="$root/run"
  rm -rf "$dir" "$dir.posted" "$dir.rerun"
  make_station "$dir"
  run_quorvik "$dir" strace -o /dev/null -qq -e trace="$call" -e inject="$call:signal=SIGKILL:when=$n" 2> /dev/null
  problems=""
  status=0
  run_quorvik "$dir" || status=$?
  cp "$dir.console" "$dir.rerun"
  named=()
  for report in report_en.txt report_ru.txt; do
    grep -aqF "Report \"$report\" may not have reached STAT.EXAMPLE" "$dir.rerun" && named+=("$report")
  done
  if [ ${#named[@]} -gt 0 ]; then
    named_points=$((named_points + 1))
    [ "$status" -eq 75 ] || problems+="  the re-run named a report and ended with $status"$'\n'
    for report in "${named[@]}"; do
      grep -q 'Support and news' "$dir/$report" || problems+="  $report was not kept"$'\n'
    done
    options=(--repost)
    status=0
    run_quorvik "$dir" || status=$?
    options=()
  fi
  [ "$status" -eq 0 ] || problems+="  the run that finishes the day ended with $status: $(tail -n 2 "$dir.console" | tr '\n' ' ')"$'\n'
  [ ! -e "$dir/Quorvik.day" ] || problems+="  the day was not finished"$'\n'
  for report in report_en.txt report_ru.txt; do
    count=$(grep -cx "\[$report\]" "$dir.posted" 2>/dev/null)
    most=1
    [[ " ${named[*]} " == *" $report "* ]] && most=2
    { [ "${count:-0}" -ge 1 ] && [ "${count:-0}" -le $most ]; } ||
      problems+="  $report was posted ${count:-0} times"$'\n'
  done
  if [ -n "$problems" ]; then
    findings=$((findings + 1))
    echo "FINDING killed at $call #$n:"
    printf '%s' "$problems"
  fi
done
echo "posting kills: ${#points[@]} points; the re-run named a report that may not have reached its area after $named_points; $findings findings"
[ "$findings" -eq 0 ] && [ "$named_points" -gt 0 ]
