#!/usr/bin/env bash
# Runs the real quorvik on a copy of the example station (both files cut)
# under strace, once per invocation of every file system call on the
# station's files, and either kills it there (crash) or fails that call
# (fault: EIO, and ENOSPC for writes and syncs). After each run every state
# file must hold its old content, its new one or the day's block before the
# cut; a clean re-run must then reach the files of a run that never failed.
# The posting program records each posting: over a run and the re-run after
# it every report reaches its area once; one whose posting the killed run had
# started without seeing its program end is named by the re-run, which ends
# with 75, and posted again with --repost (it may then have reached its area
# twice, never none). A run that fails names the error it met (its number,
# as the console and the exit status show it).
#   tests/strace_runs.sh BIN_DIR crash|fault [SYSCALL...]
# Prints one line per syscall and the totals; exits non-zero on a finding.
set -uo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
mode=$2
shift 2
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v strace > /dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -o /dev/null true 2> /dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-strace.XXXXXX")
[ "${STRACE_RUNS_KEEP:-}" = 1 ] || trap 'rm -rf "$root"' EXIT

syscalls=("$@")
if [ ${#syscalls[@]} -eq 0 ]; then
  syscalls=(openat read write close fsync fdatasync rename renameat renameat2 unlink unlinkat
            ftruncate truncate newfstatat fstat lseek getdents64 pread64 copy_file_range fcntl
            readlink)
fi
# The files a run reads, writes or creates, and the folder it syncs.
outputs=(archive.log notify.log 'Quorvik.$$' Quorvik.day report_en.txt report_ru.txt report_en.bak tmail.log)
watched=("${outputs[@]}" Quorvik.ini eng.set rus.set quorvik.tpl russian.tpl header.tpl outbound
         'archive.log.$$$' 'notify.log.$$$' 'Quorvik.$$.$$$' 'Quorvik.day.$$$' 'report_en.txt.$$$'
         'report_ru.txt.$$$' '$$$$$$$.$$$' .)

make_station() {  # folder [no-cut]
  mkdir -p "$1"
  cp -R "$repo/examples/station/." "$1/"
  cp -R "$repo/tests/stations/cutting/overlay/." "$1/"
  # Each posting adds its report and area to <folder>.posted, beside the station.
  sed -i "s|^PostProgram_Directory: .*\r\$|PostProgram_Directory: $bin\r|; s|^PostProgram_Template: .*\r\$|PostProgram_Template: @Path/record_args @ReportFileName @Area\r|" "$1/Quorvik.ini"
  # Cut both files, but keep the working day and every whole day block, so
  # that a re-run after a late failure has the same data to report.
  sed -i 's/^LogFile_Size_Limit: 3000/LogFile_Size_Limit: 4200/; s/^ArchiveFile_Size_Limit: 10000/ArchiveFile_Size_Limit: 29800/' "$1/Quorvik.ini"
  if [ "${2:-}" = no-cut ]; then
    sed -i 's/^Purge_LogFile: Yes/Purge_LogFile: No/; s/^Purge_ArchiveFile: Yes/Purge_ArchiveFile: No/' "$1/Quorvik.ini"
  fi
}

quorvik_args=()  # the options of the next run
run_quorvik() {  # folder [strace arguments...]
  local dir=$1
  shift
  (cd "$dir" && QUORVIK_DATE=2026-12-22 NO_COLOR=1 RECORD_ARGS_FILE="$dir.posted" \
     timeout --kill-after=5 120 "$@" "$bin/quorvik" "${quorvik_args[@]}" > "$dir.console" 2>&1 < /dev/null)
}

# The postings a run and its re-run made: each report once, or twice when
# the re-run named it as one that may not have reached its area.
posted_once() {  # folder -> prints problems
  local report count
  for report in report_en.txt report_ru.txt; do
    count=$(grep -cx "\[$report\]" "$1.posted" 2>/dev/null)
    [ "$count" = 1 ] && continue
    [ "$count" = 2 ] && grep -aqF "Report \"$report\" may not have reached" "$1.console.rerun" 2>/dev/null &&
      continue
    echo "$report was posted ${count:-0} times"
  done
}

# Each path as the program names it, for the calls that take a path, and
# absolute, for the calls on a descriptor of a file created during the run.
trace_paths() {  # folder
  local p
  trace=()
  for p in "${watched[@]}"; do trace+=(-P "$p" -P "$1/$p"); done
}

make_station "$root/before"
make_station "$root/clean"
run_quorvik "$root/clean" || { echo "the clean run failed"; cat "$root/clean.console"; exit 1; }
[ -z "$(posted_once "$root/clean")" ] || { echo "the clean run did not post each report once"; exit 1; }
make_station "$root/uncut" no-cut
run_quorvik "$root/uncut" || { echo "the run without cutting failed"; exit 1; }

# How often the run makes each call on the station's files.
make_station "$root/count"
trace_paths "$root/count"
run_quorvik "$root/count" strace -o "$root/count.trace" -qq "${trace[@]}" \
  -e trace="$(IFS=,; echo "${syscalls[*]}")" || { echo "the traced run failed"; exit 1; }

# Compared without the disk band's lines: they show the machine's free space.
same() {
  { [ ! -e "$1" ] && [ ! -e "$2" ]; } && return 0
  [ -f "$1" ] && [ -f "$2" ] || return 1
  cmp -s <(sed -f "$repo/tests/stations/example/mask" "$1") <(sed -f "$repo/tests/stations/example/mask" "$2")
}

# A run that handled its fault and went to its end (exit 0, or 75 with a
# failure named) may have made its files from less data (a report made after
# notify.log could not be rewritten): they must still be whole.
whole() {  # folder -> prints problems
  local dir=$1 f
  awk '/Sessions archive_v3 : 22\/12\/2026/ { days++ } /= Analyze archive : 22\/12\/2026/ { at = NR }
       { last = NR } END { exit !(days == 1 && last == at + 7) }' "$dir/archive.log" ||
    echo "after the run archive.log has no whole day block"
  for f in report_en.txt report_ru.txt; do
    tail -n 3 "$dir/$f" 2>/dev/null | grep -q 'Support and news' || echo "after the run $f is not whole"
  done
  [ "$(wc -c < "$dir/notify.log")" = 13850 ] || echo "after the run notify.log is not whole"
  [ "$(wc -c < "$dir/Quorvik.\$\$")" = 6 ] || echo 'after the run Quorvik.$$ is not whole'
  find "$dir" -name '*.$$$' | grep -q . && echo "after the run temporary files are left"
}

# Each output is old, new or uncut; a re-run reaches the clean run's files.
check() {  # folder -> prints problems
  local dir=$1 f
  for f in "${outputs[@]}"; do
    same "$dir/$f" "$root/before/$f" || same "$dir/$f" "$root/clean/$f" ||
      same "$dir/$f" "$root/uncut/$f" || {
        # notify.log is replaced whole once for each watched station.
        [ "$f" = notify.log ] && [ "$(wc -c < "$dir/$f")" = 13850 ]
      } || {
        # A run that stopped leaves its whole note of the day: the date, the
        # money total before the day and the postings handed over.
        [ "$f" = Quorvik.day ] && cmp -s <(head -n 1 "$dir/$f") <(printf '22/12/2026\r\n') &&
          sed -n 2p "$dir/$f" | grep -Eq $'^([0-9A-F]{12}|none|-)\r$' &&
          ! tail -n +3 "$dir/$f" | grep -qvE '^(Posted|Posting): '
      } || echo "after the run $f is damaged"
  done
}
check_rerun() {
  local dir=$1 f
  for f in "${outputs[@]}"; do
    same "$dir/$f" "$root/clean/$f" || echo "after the re-run $f differs"
  done
  find "$dir" -name '*.$$$' | grep -q . && echo "after the re-run temporary files are left"
}

# A run that failed says which error it met: the exit status is its number,
# or the console names it.
named() {  # folder status error
  local number
  case $3 in EIO) number=5 ;; ENOSPC) number=28 ;; esac
  [ "$2" -eq "$number" ] && grep -aqF "Runtime error $number (" "$1.console" && return
  grep -aqF "(error $number, " "$1.console" && return
  echo "the run ended with status $2 without naming error $number: $(grep -a 'rror' "$1.console" | head -n 2 | tr '\n' ' ')"
}

points=0
posted_right=0
degraded=0
intact=0
reruns_same=0
reruns=0
findings=0
for call in "${syscalls[@]}"; do
  count=$(grep -c "^$call(" "$root/count.trace")
  [ "$count" -gt 0 ] || continue
  errors=(EIO)
  [ "$mode" = fault ] && case $call in write|fsync|fdatasync|copy_file_range) errors=(EIO ENOSPC) ;; esac
  [ "$mode" = crash ] && errors=(kill)
  done_here=0
  for error in "${errors[@]}"; do
    for ((n = 1; n <= count; n++)); do
      dir="$root/run"
      rm -rf "$dir" "$dir.posted"
      make_station "$dir"
      if [ "$error" = kill ]; then
        inject="$call:signal=SIGKILL:when=$n"
      else
        inject="$call:error=$error:when=$n"
      fi
      status=0
      trace_paths "$dir"
      run_quorvik "$dir" 2>/dev/null strace -o /dev/null -qq "${trace[@]}" -e trace="$call" -e inject="$inject" || status=$?
      points=$((points + 1)); done_here=$((done_here + 1))
      problems=""
      [ "$status" -eq 124 ] && problems+=$'\n'"the run hung"
      if [ "$error" != kill ] && [ "$status" -ge 128 ]; then
        problems+=$'\n'"the run crashed with status $status"
      fi
      if [ "$error" != kill ] && [ "$status" -ne 0 ] && [ "$status" -lt 128 ]; then
        problems+=$'\n'$(named "$dir" "$status" "$error")
      fi
      state=$(check "$dir")
      if [ -z "$state" ]; then
        intact=$((intact + 1))
      elif [ "$error" != kill ] && { [ "$status" -eq 0 ] || [ "$status" -eq 75 ]; }; then
        problems+=$'\n'$(whole "$dir")
        degraded=$((degraded + 1))
      else
        problems+=$'\n'$state
      fi
      if [ "$error" = kill ] || [ "$status" -ne 0 ]; then
        rm -f "$dir.console.rerun"
        rerun_status=0
        run_quorvik "$dir" || rerun_status=$?
        if [ "$rerun_status" -eq 75 ] && grep -aqF "may not have reached" "$dir.console"; then
          # The operator, told so, posts the report again.
          cp "$dir.console" "$dir.console.rerun"
          rerun_status=0
          quorvik_args=(--repost)
          run_quorvik "$dir" || rerun_status=$?
          quorvik_args=()
        fi
        [ "$rerun_status" -eq 0 ] ||
          problems+=$'\n'"the re-run failed: $(tail -n 2 "$dir.console" | tr '\n' ' ')"
        rerun=$(check_rerun "$dir")
        [ -z "$rerun" ] && reruns_same=$((reruns_same + 1))
        reruns=$((reruns + 1))
        problems+=$'\n'$rerun
      fi
      # Over the run and its re-run (or the run alone, when it went to its
      # end), each report reached its area once.
      once=$(posted_once "$dir")
      [ -z "$once" ] && posted_right=$((posted_right + 1))
      problems+=$'\n'$once
      problems=$(printf '%s' "$problems" | sed '/^$/d')
      if [ -n "$problems" ]; then
        findings=$((findings + 1))
        echo "FINDING $call #$n ($error, exit $status):"
        printf '%s\n' "$problems" | sed 's/^/  /'
        if [ "${STRACE_RUNS_KEEP:-}" = 1 ]; then cp -R "$dir" "$root/finding-$call-$n-$error"; fi
      fi
    done
  done
  echo "$call: $count calls, $done_here points"
done
echo "$mode: $points points; files intact after $intact; $degraded runs went on with files made from less data (whole);"
echo "$mode: $reruns re-runs, equal to a run without faults after $reruns_same; each report posted once after $posted_right of $points points; $findings findings"
[ "$findings" -eq 0 ]
