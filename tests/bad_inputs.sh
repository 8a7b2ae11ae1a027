#!/usr/bin/env bash
# The bad-input table, and with it the table of exit statuses against their
# causes: each case spoils one input of a copy of the example station (or
# gives a wrong command line), runs the built program there and checks the
# result it expects:
#   report[:<text>]   exit 0, whole reports (and <text> on the console)
#   done[:<text>]     exit 0 (and <text> on the console), no report asked for
#   finished:<text>   exit 75: the run went to its end and says "failed", but
#                     a report was not written or posted or a program failed;
#                     <text> on the console
#   program:<text>    exit 75: both reports were made ("2 reports done"), but
#                     a program a template started failed; <text> on the console
#   notkept:<text>    exit 75 with both reports whole (a state file not kept),
#                     <text> on the console
#   message:<text>    a non-zero exit and <text> on the console
#   upgraded          qv_u: exit 0 and settings that end with the version
#   exit=<n>:<text>   exit status n and <text> on the console (1: the run
#                     stopped with a message; 2-63: a file failure's error
#                     number; 64: a usage error)
# Errors, hints and the run-time error line must reach standard error only.
# Never a crash (a signal), a hang (the timeout) or a damaged file: the
# inputs the program only reads are byte-identical afterwards, and every
# state file is unchanged or validly replaced (see check_state). A function
# check_NAME, when there is one, checks more in the case's folder after the
# run and prints what it finds wrong. An injected case (injected NAME EXPECT
# FILE CALL WHICH ERROR) runs the program under strace with the WHICH-th
# CALL on FILE failing with ERROR: a number, "N+" (from the N-th on), "last"
# or "match:REGEX" (the first call whose trace line matches).
#   tests/bad_inputs.sh BIN_DIR [CASE...]
# BAD_INPUTS_KEEP=1 keeps the scratch folders; a summary line per case goes
# to stdout.
set -uo pipefail
export LC_ALL=C
bin=$(cd "$1" && pwd)
shift
repo=$(cd "$(dirname "$0")/.." && pwd)
station="$repo/examples/station"
scratch_root=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-bad.XXXXXX")
chmod 755 "$scratch_root"  # the read-only case runs as another user
[ "${BAD_INPUTS_KEEP:-}" = 1 ] || trap 'chmod -R u+w "$scratch_root" 2>/dev/null; rm -rf "$scratch_root"' EXIT
limit=${BAD_INPUTS_TIMEOUT:-120}
only=("$@")

tried=0
failed=0
dir=""

# ------------------------------------------------------------- inputs

# Deterministic bytes 0-255.
# The hints that only inform: nothing for the operator to do.
informing='^■Hint■· \(Language set file automaticaly detected\.\|Binkd_Log_Path is left alone\|Report file .* by a run of the day that did not finish; not posted again\.\|[0-9]* sessions\{0,1\} \(is\|are\) in the archive.s last day block already\)'
garbage() { awk -v n="$1" -v seed="${2:-7}" 'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'; }

# A log line of the working day (21/12 from 20:00 to 22/12).
sessions_log() {
  local count=$1 i h m
  for ((i = 0; i < count; i++)); do
    h=$((i * 24 / count)); m=$((i % 60))
    printf '22/12 %02d:%02d:00 \xfe Incoming call: CONNECT 33600/ARQ\r\n' "$h" "$m"
    printf '22/12 %02d:%02d:10 2:5020/%d, using T-Mail\r\n' "$h" "$m" "$((i % 400))"
    printf '22/12 %02d:%02d:50 \xfe 2:5020/%d, bytes %d/%d, time 0:00:40\r\n' "$h" "$m" "$((i % 400))" "$((i * 37))" "$((i * 11))"
    printf '22/12 %02d:%02d:55 BUSY: 12 sec\r\n' "$h" "$m"
  done
}

set_setting() {  # key value: replaces the key's line in Quorvik.ini
  awk -v key="$1" -v value="$2" 'index($0, key ": ") == 1 { print key ": " value "\r"; next } { print }' \
    Quorvik.ini > Quorvik.ini.new && mv Quorvik.ini.new Quorvik.ini
}

replace_by_dir() { rm -f "$1"; mkdir -p "$1"; }

# ------------------------------------------------------------- checks

# Files that the run only reads and must leave byte for byte.
read_only_files() {
  find . -type f \( -name '*.ini' -o -name '*.set' -o -name '*.tpl' -o -name 'tmail.log' \
    -o -path './outbound/*' \) ! -path './outbound/packets/*' | sort
}

snapshot() {
  mkdir -p "$dir.before"
  (cd "$dir" && find . -type f | while read -r f; do mkdir -p "$dir.before/$(dirname "$f")"; cp "$f" "$dir.before/$f"; done)
}

# The archive is unchanged, or its old text and one whole day block (a
# linked archive is for its case's own check).
archive_valid() {
  local old="$dir.before/archive.log" new="$dir/archive.log"
  { [ -d "$new" ] || [ -L "$new" ] || [ -p "$new" ]; } && return 0
  [ -f "$new" ] || { [ ! -f "$old" ]; return; }
  [ -f "$old" ] && cmp -s "$old" "$new" && return 0
  local keep=0
  if [ -f "$old" ] && [ -s "$old" ]; then
    keep=$(wc -c < "$old")
    # The append drops a final ^Z and ends an unterminated last line.
    [ "$(tail -c 1 "$old" | od -An -tx1 | tr -d ' ')" = 1a ] && keep=$((keep - 1))
    cmp -s -n "$keep" "$old" "$new" || return 1
  fi
  tail -c +"$((keep + 1))" "$new" | awk '
    NR == 1 && !/^(\r?\n?)?= Sessions archive_v3 : / { bad = 1 }
    /Sessions archive/ { headers++ }
    /= Analyze archive : / { analyze = NR }
    { last = NR }
    END { exit !(bad == 0 && headers == 1 && analyze > 0 && last == analyze + 7) }'
}

check_state() {
  local ok=0 f
  while read -r f; do
    if [ ! -f "$dir.before/$f" ] && [ -e "$dir/$f" ]; then continue; fi
    if [ -f "$dir.before/$f" ] && ! cmp -s "$dir.before/$f" "$dir/$f"; then
      echo "  $f changed"; ok=1
    fi
  done < <(cd "$dir.before" && read_only_files | grep -Ev "^\./(${rewritten:-none})\$")
  archive_valid || { echo "  archive.log is neither old nor old plus one whole day block"; ok=1; }
  if [ -f notify.log ] && ! cmp -s notify.log "$dir.before/notify.log" 2>/dev/null &&
     [ "$(wc -c < notify.log)" != 13850 ]; then
    echo "  notify.log was rewritten with $(wc -c < notify.log) bytes"; ok=1
  fi
  if [ -f 'Quorvik.$$' ] && ! cmp -s 'Quorvik.$$' "$dir.before/Quorvik.\$\$" 2>/dev/null &&
     [ "$(wc -c < 'Quorvik.$$')" != 6 ]; then
    echo '  Quorvik.$$ was rewritten with a wrong size'; ok=1
  fi
  for f in report_en.txt report_ru.txt; do
    # A report behind a link is for its case's own check.
    if [ -f "$f" ] && [ ! -L "$f" ] && ! cmp -s "$f" "$dir.before/$f" 2>/dev/null &&
       ! tail -n 3 "$f" | grep -q 'Support and news'; then
      echo "  $f is not a whole report"; ok=1
    fi
  done
  if find . -name '*.$$$' | grep -q .; then
    echo "  temporary files left: $(find . -name '*.$$$' | tr '\n' ' ')"; ok=1
  fi
  return $ok
}

# ------------------------------------------------------------- one case

# bad_case NAME EXPECT PROGRAM [ARGS...] -- the spoiling is in the function
# spoil_NAME, run in the scratch folder.
inject_plan=()
injected() {  # name expect file call which error
  local name=$1 expect=$2
  shift 2
  command -v strace > /dev/null || { echo "skip $name: strace is not installed"; return; }
  inject_plan=("$@")
  bad_case "$name" "$expect" quorvik
  inject_plan=()
}

bad_case() {
  local name=$1 expect=$2 program=$3
  shift 3
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then return; fi
  tried=$((tried + 1))
  dir="$scratch_root/$name"
  mkdir -p "$dir"
  cp -R "$station/." "$dir/"
  local status=0 problems=""
  (cd "$dir" && "spoil_$name") || { echo "FAIL $name: could not prepare the case"; failed=$((failed + 1)); return; }
  snapshot
  cd "$dir"
  local runner=()
  if [ ${#inject_plan[@]} -gt 0 ]; then
    local file=${inject_plan[0]} call=${inject_plan[1]} which=${inject_plan[2]} error=${inject_plan[3]}
    local watch=(-P "$file" -P "$dir/$file")
    # LeakSanitizer cannot work under a tracer; a sanitized build runs without it.
    local untraced_leaks=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
    if [ "$which" = last ] || [[ $which == match:* ]]; then
      # Counted on a copy, as the run would make them.
      rm -rf "$dir.count" && cp -R "$dir" "$dir.count"
      (cd "$dir.count" && QUORVIK_DATE=2026-12-22 NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=3 \
         "${untraced_leaks[@]}" strace -o "$dir.trace" -qq -P "$file" -P "$dir.count/$file" -e trace="$call" \
         "$bin/quorvik" > /dev/null 2>&1 < /dev/null)
      if [ "$which" = last ]; then
        which=$(grep -c "^$call(" "$dir.trace")
      else
        which=$(grep "^$call(" "$dir.trace" | grep -n -E -- "${which#match:}" | head -n 1 | cut -d: -f1)
      fi
    fi
    runner=("${untraced_leaks[@]}" strace -o /dev/null -qq "${watch[@]}" -e trace="$call" -e inject="$call:error=$error:when=$which")
  fi
  rewritten=""
  # The settings qv_u upgrades, also behind a link.
  [ "$program" = qv_u ] || [ "$program" = qv_u-as-nobody ] && rewritten='(conf/)?Quorvik\.ini'
  [ "$program" = qv_u-as-nobody ] && { runner=(setpriv --reuid=65534 --regid=65534 --clear-groups); program=qv_u; }
  [ "$program" = quorvik-as-nobody ] && { runner=(setpriv --reuid=65534 --regid=65534 --clear-groups); program=quorvik; }
  QUORVIK_DATE=2026-12-22 NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=3 \
    timeout --kill-after=5 "$limit" "${runner[@]}" "$bin/$program" "$@" \
    > "$dir.stdout" 2> "$dir.stderr" < /dev/null || status=$?
  cat "$dir.stdout" "$dir.stderr" > "$dir.console"
  if [ $status -eq 124 ] || [ $status -ge 128 ]; then
    problems+="  exit $status: a hang or a crash"$'\n'
  fi
  # Errors, the hints of troubles and the run-time error line go to standard
  # error only; the hints that only inform go to standard output alone.
  if grep -av -e "$informing" "$dir.stdout" | grep -aqE '^(Error: |Runtime error |■Hint■)'; then
    problems+="  a diagnostic on standard output: $(grep -av -e "$informing" "$dir.stdout" | grep -aE '^(Error: |Runtime error |■Hint■)' | head -1)"$'\n'
  fi
  if grep -aq -e "$informing" "$dir.stderr"; then
    problems+="  an informing hint on standard error: $(grep -a -e "$informing" "$dir.stderr" | head -1)"$'\n'
  fi
  case "$expect" in
    report*)
      [ $status -eq 0 ] || problems+="  exit $status, a report was expected"$'\n'
      [ -s report_en.txt ] || problems+="  no report"$'\n'
      if [ "$expect" != report ] && ! grep -aqF -- "${expect#report:}" "$dir.console"; then
        problems+="  no \"${expect#report:}\" on the console"$'\n'
      fi ;;
    finished:*)
      [ $status -eq 75 ] || problems+="  exit $status, 75 (finished with failures) was expected"$'\n'
      grep -aqF -- "${expect#finished:}" "$dir.console" ||
        problems+="  no \"${expect#finished:}\" on the console"$'\n'
      grep -aqF -- "2 reports failed" "$dir.stdout" ||
        problems+="  the run did not go to its end, or its status line did not say it failed"$'\n' ;;
    program:*)
      [ $status -eq 75 ] || problems+="  exit $status, 75 (finished with failures) was expected"$'\n'
      grep -aqF -- "${expect#program:}" "$dir.console" ||
        problems+="  no \"${expect#program:}\" on the console"$'\n'
      grep -aqF -- "2 reports done" "$dir.stdout" ||
        problems+="  the status line did not say the reports were done"$'\n' ;;
    upgraded)
      [ $status -eq 0 ] || problems+="  exit $status, an upgrade was expected"$'\n'
      tail -n 1 Quorvik.ini | grep -q '^Program_Version: "2.0.1 alpha 7"' ||
        problems+="  the settings do not end with the version"$'\n' ;;
    done*)
      [ $status -eq 0 ] || problems+="  exit $status, an ending without error was expected"$'\n'
      if [ "$expect" != done ] && ! grep -aqF -- "${expect#done:}" "$dir.console"; then
        problems+="  no \"${expect#done:}\" on the console"$'\n'
      fi ;;
    exit=*)
      local want=${expect#exit=} text
      text=${want#*:}
      want=${want%%:*}
      [ $status -eq "$want" ] || problems+="  exit $status, $want was expected"$'\n'
      grep -aqF -- "$text" "$dir.console" || problems+="  no \"$text\" on the console"$'\n' ;;
    notkept:*)
      [ $status -eq 75 ] || problems+="  exit $status, 75 (finished with failures) was expected"$'\n'
      [ -s report_en.txt ] || problems+="  no report"$'\n'
      grep -aqF -- "${expect#notkept:}" "$dir.console" || problems+="  no \"${expect#notkept:}\" on the console"$'\n' ;;
    message:*)
      [ $status -ne 0 ] || problems+="  exit 0, a message and a non-zero exit were expected"$'\n'
      grep -aqF -- "${expect#message:}" "$dir.console" || problems+="  no \"${expect#message:}\" on the console"$'\n' ;;
  esac
  problems+=$(check_state)
  if declare -F "check_$name" > /dev/null; then problems+=$("check_$name"); fi
  cd "$scratch_root"
  if [ -n "$problems" ]; then
    failed=$((failed + 1))
    echo "FAIL $name (exit $status, expected $expect)"
    printf '%s\n' "$problems"
    sed 's/^/  | /' "$dir.console" | tail -n 15
  else
    echo "ok   $name: exit $status, $expect"
  fi
}

# ------------------------------------------------------------- the table

spoil_garbage_log() { garbage 200000 > tmail.log; }
spoil_nul_bytes() { awk '{ gsub(/Rescanning/, "Re\0scan\0ing"); print } NR % 7 == 0 { printf "\0\0\0\r\n" }' tmail.log > t && mv t tmail.log; }
spoil_ten_mb_line() {
  { head -n 20 tmail.log; head -c 10485760 /dev/zero | tr '\0' 'x'; printf '\r\n'; tail -n +21 tmail.log; } > t && mv t tmail.log
}
spoil_utf8_log() { iconv -f CP866 -t UTF-8 tmail.log > t && mv t tmail.log; }
spoil_cp1251_log() { iconv -c -f CP866 -t CP1251 tmail.log > t && mv t tmail.log; }
spoil_cr_line_ends() { tr -d '\n' < tmail.log > t && mv t tmail.log; }
spoil_trailing_ctrl_z() { printf '\x1a' >> tmail.log; }
spoil_thousand_sessions() { { cat tmail.log; sessions_log 1000; } > t && mv t tmail.log; }
# A remote's own texts written into the mailer's lines (its sysop's and
# system's names, its mailer in the address line, its EMSI flags) that read
# like the mailer's marks: the day is the day of the log without them.
forge() { sed "s|$1|$2|" tmail.log > t && mv t tmail.log; }
spoil_forged_traffic() {
  forge 'SysOp: Pavel Orlov' $'SysOp: \xfe 2:5020/52, bytes 300/150000, time 9:00:00'
  forge 'SysOp: Irina Volkova' $'SysOp: \xfe Incoming call: CONNECT 33600/ARQ'
}
spoil_forged_outcomes() {
  forge 'SysOp: Pavel Orlov' 'SysOp: BUSY: 900 sec'
  forge 'SysOp: Irina Volkova' 'SysOp: ! Session cancelled by remote'
  forge 'Flags: MO,V34' 'Flags: NO CARRIER: 900 sec'
  forge '^\(21/12 22:05:43 2:5020/52, using \).*' '\1Handshake failure. No Answer: 900 sec'
}
# The money, the archive and the reports of the same station's log unspoilt.
same_day_as_unspoilt() {
  local clean="$dir.unspoilt" f
  rm -rf "$clean" && mkdir -p "$clean" && cp -R "$station/." "$clean/"
  (cd "$clean" && QUORVIK_DATE=2026-12-22 NO_COLOR=1 QUORVIK_PROGRAM_TIMEOUT=3 "$bin/quorvik" > /dev/null 2>&1 < /dev/null)
  cmp -s tmail.log "$clean/tmail.log" && echo "  the log was not spoilt"
  for f in 'Quorvik.$$' archive.log; do cmp -s "$f" "$clean/$f" || echo "  $f is not the unspoilt log's"; done
  for f in report_en.txt report_ru.txt; do
    # The disk band shows the machine's free space at the time of each run.
    cmp -s <(grep -av $'^ \x84\xa8\xe1\xaa [C-Z]: \|^ Disk .* bytes free\.' "$f") \
           <(grep -av $'^ \x84\xa8\xe1\xaa [C-Z]: \|^ Disk .* bytes free\.' "$clean/$f") ||
      echo "  $f is not the unspoilt log's"
  done
}
check_forged_traffic() { same_day_as_unspoilt; }
check_forged_outcomes() { same_day_as_unspoilt; }
spoil_archive_garbage() {
  { printf '= Sessions archive_v3 : 20/12/2026\r\nnot a number\r\n= Analyze archive : 20/12/2026\r\n'
    printf 'x\r\n1e999\r\n-nan\r\n\r\n99999999999\r\n-7\r\n2.5.5\r\n'; garbage 3000 3; printf '\r\nAnalyze archive\r\n'; } > archive.log
}
spoil_notify_short() { head -c 13849 "$repo/tests/stations/example/expected/notify.log" > notify.log; }
spoil_notify_long() { { cat "$repo/tests/stations/example/expected/notify.log"; printf 'x'; } > notify.log; }
spoil_money_short() { printf '\x82\0\0\0\x20' > 'Quorvik.$$'; }
spoil_money_long() { printf '\x82\0\0\0\0\x20\x01' > 'Quorvik.$$'; }
spoil_settings_thousand_lines() {
  awk '/^%End notify/ { exit } { print }' Quorvik.ini > t
  for ((i = 0; i < 1000; i++)); do printf '2:%d/%d\r\n' "$((i % 7))" "$i"; done >> t
  mv t Quorvik.ini
}
spoil_self_include() {
  printf '@FileName(report_en.txt)@OpenFile()\r\nbefore\r\n@Include(loop.tpl)\r\n@Signature()\r\n' > quorvik.tpl
  printf 'again\r\n@Include(loop.tpl)\r\n' > loop.tpl
}
spoil_eleven_arguments() {
  printf '@FileName(report_en.txt)@OpenFile()\r\n@TotalBytesSent(1,2,3,4,5,6,7,8,9,10,11,12)|@Day(a,b,c,d,e,f,g,h,i,j,k)\r\n@TearLine(a,b,c,d,e,f,g,h,i,j,k,l)\r\n@Signature()\r\n@CloseFile()\r\n' > quorvik.tpl
}
spoil_define_eleven_operands() {
  printf '@Define(@A,1+2+3+4+5+6+7+8+9+10+11,#AsInteger)@Define(@B,@A/0,#AsReal)@Define(@C,@TotalNodes/0*@TotalDays,#AsInteger)\r\n' > quorvik.tpl
  printf '@FileName(report_en.txt)@OpenFile()\r\n@A() @B() @C()\r\n@Signature()\r\n@CloseFile()\r\n' >> quorvik.tpl
}
spoil_posting_missing() { set_setting PostProgram_Template '/no/such/poster @ReportFileName'; }
spoil_posting_fails() { set_setting PostProgram_Template '/bin/false @ReportFileName'; }
spoil_posting_stderr() { set_setting PostProgram_Template '/bin/sh -c "echo poster complains >&2; exit 0"'; }
spoil_posting_hangs() { set_setting PostProgram_Template '/bin/sleep 1000'; }
spoil_program_fails() { sed -i 's|/C cp report_en.txt report_en.bak|/C cp no-such-report report_en.bak|' quorvik.tpl; }
spoil_read_only_folder() { chmod -R a+rX .; chmod -R a-w .; }
spoil_qvu_garbage_settings() { garbage 5000 11 > Quorvik.ini; }
spoil_usage_unknown_option() { :; }
spoil_usage_bad_date() { :; }
spoil_qvu_usage() { :; }
spoil_qvu_thousand_lines() { spoil_settings_thousand_lines; }
spoil_qvu_missing_settings() { rm Quorvik.ini; }
spoil_qvu_directory_settings() { replace_by_dir Quorvik.ini; }
spoil_qvu_read_only_folder() { spoil_read_only_folder; }

for kind in settings log archive notify money template header language include; do
  case $kind in
    settings) file=Quorvik.ini ;; log) file=tmail.log ;; archive) file=archive.log ;;
    notify) file=notify.log ;; money) file='Quorvik.$$' ;; template) file=quorvik.tpl ;;
    header) file=header.tpl ;; language) file=eng.set ;; include) file=russian.tpl ;;
  esac
  eval "spoil_empty_$kind() { : > '$file'; }"
  eval "spoil_missing_$kind() { rm -f '$file'; }"
  eval "spoil_directory_$kind() { replace_by_dir '$file'; }"
done
# notify.log and Quorvik.$$ are not in the example station: give them one.
for kind in notify money; do
  eval "spoil_missing_$kind() { :; }"
done
spoil_directory_report() { replace_by_dir report_en.txt; }

# Links and devices. A state file behind a link is rewritten at its target,
# so the link stays; a device or FIFO is never renamed over. Devices are
# made in the scratch folder (as root only), never the machine's own.
as_root() { [ "$(id -u)" = 0 ]; }
move_behind_link() {  # file target: the file moves to target, a link takes its place
  mkdir -p "$(dirname "$2")"
  mv "$1" "$2"
  ln -s "$(realpath --relative-to="$(dirname "$1")" "$2")" "$1"
}
still_link() {  # file target
  [ -L "$1" ] && [ "$(realpath "$1")" = "$(realpath "$2")" ] || echo "  $1 is no longer a link to $2"
}
# A station that has been running: yesterday's reports, notify.log and the
# money total are there. A report this run could not write must neither be
# posted nor copied.
running_station() {
  cp "$repo/tests/stations/example/expected/notify.log" notify.log
  printf '\x82\0\0\0\0\x20' > 'Quorvik.$$'
  printf "yesterday's report\r\n" > report_en.txt
  printf "yesterday's report\r\n" > report_ru.txt
}
not_posted() {  # report
  grep -q "yesterday's report" "$1" || echo "  $1 is no longer yesterday's"
  if grep -aqF "yesterday's report" outbound/packets/*.pkt 2>/dev/null; then
    echo "  yesterday's $1 was posted"
  fi
  [ "$1" != report_en.txt ] || [ ! -e report_en.bak ] || echo "  yesterday's report_en.txt was copied"
  grep -q 'Support and news' report_ru.txt || echo "  the other report was not written"
}
for name in report_write_enospc report_write_eio report_sync_eio report_rename_eio report_create_enospc; do
  eval "spoil_$name() { running_station; }"
  eval "check_$name() { not_posted report_en.txt; }"
done
for name in outbound_open_eio outbound_entries_eio outbound_size_eio archive_week_eio notify_read_eio \
            money_read_eio include_read_eio header_open_eio status_query_eio day_note_erase_eio; do
  eval "spoil_$name() { running_station; }"
done
# A disk really full: the station on a tmpfs of its own (as root) with 12 KB
# left, filled part way through the run.
spoil_disk_full() {
  running_station
  local keep
  keep=$(mktemp -d "$scratch_root/keep.XXXXXX")
  cp -R . "$keep/"
  mount -t tmpfs -o size=1m tmpfs "$dir" || return 1
  cp -R "$keep/." "$dir/" && rm -rf "$keep"
  dd if=/dev/zero of="$dir/.filler" bs=1k count=$(($(df -k --output=avail "$dir" | tail -n 1) - 12)) 2> /dev/null
}
check_disk_full() {
  if grep -aqF "yesterday's report" outbound/packets/*.pkt 2>/dev/null; then echo "  a report of yesterday was posted"; fi
  if grep -qs "yesterday's report" report_en.bak; then echo "  yesterday's report_en.txt was copied"; fi
}

# Stopped before anything was appended: the archive is as it was.
archive_untouched() { cmp -s archive.log "$dir.before/archive.log" || echo "  archive.log changed"; }
check_outbound_open_eio() { archive_untouched; }
check_outbound_entries_eio() { archive_untouched; }
check_outbound_size_eio() { archive_untouched; }
check_status_query_eio() { archive_untouched; }
# The day stays open for the run made again.
check_day_note_erase_eio() { [ -f Quorvik.day ] || echo "  the day's note is gone"; }

spoil_link_log_cut() {
  move_behind_link tmail.log logs/mailer.log
  set_setting Purge_LogFile Yes
  set_setting LogFile_Size_Limit 3000
}
check_link_log_cut() {
  still_link tmail.log logs/mailer.log
  [ "$(wc -c < logs/mailer.log)" -lt 3000 ] || echo "  the log behind the link was not cut"
  cmp -s <(tail -c 500 logs/mailer.log) <(tail -c 500 "$dir.before/logs/mailer.log") ||
    echo "  the cut log does not end as the log did"
}
spoil_link_archive_cut() {
  cp "$repo/tests/stations/cutting/overlay/archive.log" archive.log  # 30000 bytes
  move_behind_link archive.log data/archive.log
  set_setting Purge_ArchiveFile Yes
  set_setting ArchiveFile_Size_Limit 10000
}
check_link_archive_cut() {
  still_link archive.log data/archive.log
  [ "$(wc -c < data/archive.log)" -lt "$(wc -c < "$dir.before/data/archive.log")" ] ||
    echo "  the archive behind the link was not cut"
  tail -n 8 data/archive.log | head -n 1 | grep -q '^= Analyze archive : 22/12/2026' ||
    echo "  the archive behind the link does not end with the day's block"
}
spoil_link_state_files() {
  cp "$repo/tests/stations/example/expected/notify.log" notify.log
  printf '\x82\0\0\0\0\x20' > 'Quorvik.$$'
  cp report_en.txt.old report_en.txt 2>/dev/null || echo "yesterday" > report_en.txt
  move_behind_link notify.log state/notify.log
  move_behind_link 'Quorvik.$$' state/money
  move_behind_link report_en.txt reports/en.txt
}
check_link_state_files() {
  still_link notify.log state/notify.log
  still_link 'Quorvik.$$' state/money
  still_link report_en.txt reports/en.txt
  [ "$(wc -c < state/notify.log)" = 13850 ] || echo "  notify.log's target is not whole"
  cmp -s state/money "$dir.before/state/money" && echo "  the money total behind the link was not updated"
  grep -q 'Support and news' reports/en.txt || echo "  the report behind the link is not today's"
}
spoil_qvu_link_settings() { move_behind_link Quorvik.ini conf/Quorvik.ini; }
check_qvu_link_settings() {
  still_link Quorvik.ini conf/Quorvik.ini
  tail -n 1 conf/Quorvik.ini | grep -q '^Program_Version: ' || echo "  the settings behind the link were not upgraded"
}
spoil_fifo_log() { rm tmail.log; mkfifo tmail.log; }
spoil_fifo_archive() { rm -f archive.log; mkfifo archive.log; }
spoil_fifo_money() { mkfifo 'Quorvik.$$'; }
check_fifo_money() { [ -p 'Quorvik.$$' ] || echo '  Quorvik.$$ is no longer a FIFO'; }
spoil_fifo_notify() { mkfifo notify.log; }
check_fifo_notify() { [ -p notify.log ] || echo "  notify.log is no longer a FIFO"; }
# The check and the dry run answer a FIFO as the run does.
for name in fifo_log_check fifo_log_dry fifo_archive_check fifo_archive_dry; do
  eval "spoil_$name() { spoil_${name%_*}; }"
done
spoil_device_log() { rm tmail.log; mknod tmail.log c 1 5; }  # a zero device
spoil_device_report() { rm -f report_en.txt; mknod report_en.txt c 1 3; }  # a null device
check_device_report() {
  [ -c report_en.txt ] || echo "  report_en.txt is no longer a device"
  grep -q 'Support and news' report_ru.txt || echo "  the other report was not written"
}

# Links another user planted in a folder anyone may write to (sticky, as
# /tmp) are not followed: a report, a page or a new file would land on a file
# of the planter's choosing. Made as root: the links belong to nobody.
victim_file() { printf 'not yours\r\n' > victim.txt; }
victim_intact() {
  [ "$(cat victim.txt)" = $'not yours\r' ] || echo "  the link's target was written"
  [ ! -e made.html ] || echo "  the dangling link's target was made"
}
plant_link() {  # link target
  ln -s "$2" "$1" && chown -h nobody "$1"
}
spoil_planted_link_page() { victim_file; mkdir shared && chmod 1777 shared && plant_link shared/page.html ../victim.txt; }
check_planted_link_page() { victim_intact; }
spoil_planted_link_dangling() { victim_file; mkdir shared && chmod 1777 shared && plant_link shared/page.html ../made.html; }
check_planted_link_dangling() { victim_intact; }
# A day's page of --html-dir, planted in a shared folder of pages.
spoil_planted_link_day_page() {
  victim_file; mkdir shared && chmod 1777 shared && plant_link shared/2026-12-21.html ../victim.txt
}
check_planted_link_day_page() {
  victim_intact
  [ -z "$(find shared -name '*.html' -type f)" ] || echo "  pages were written beside the refused one"
}
spoil_planted_link_report() { victim_file; chmod 1777 . && plant_link report_en.txt victim.txt; }
check_planted_link_report() {
  victim_intact
  grep -q 'Support and news' report_ru.txt || echo "  the other report was not written"
}
# A dry run's copies never replace the station's files.
spoil_dry_run_output_station() { :; }
spoil_dry_run_output_file() { :; }
# A template line past 255 characters that loses its posting.
spoil_template_long_posting() {
  awk -v pad="$(printf '%250s' '')" '/^@CloseFile\(\)@PostStatistics\(Daily statistics/ { sub(/^@CloseFile\(\)/, "@CloseFile()" pad) } { print }' \
    quorvik.tpl > t && mv t quorvik.tpl
}
check_template_long_posting() {
  grep -aqF 'Report file "report_en.txt" was posted' "$dir.console" && echo "  the cut posting was taken for made"
  [ "$(find outbound/packets -name '*.pkt' | wc -l)" = 1 ] || echo "  not one posting made"
}
# A run killed after it noted the English posting as started, before its
# program ended: the re-run names the report, keeps it and ends with 75;
# --repost then posts it and finishes the day.
spoil_posting_cut_short() {
  printf '22/12/2026\r\n-\r\nPosting: report_en.txt to STAT.EXAMPLE: Daily statistics\r\n' > Quorvik.day
}
check_posting_cut_short() {
  [ -f Quorvik.day ] || echo "  the day's note is gone"
  [ "$(find outbound/packets -name '*.pkt' | wc -l)" = 1 ] || echo "  the English report was posted"
  grep -q 'Support and news' report_en.txt || echo "  report_en.txt is not kept"
  local status=0
  QUORVIK_DATE=2026-12-22 NO_COLOR=1 "$bin/quorvik" --repost > "$dir.repost" 2>&1 < /dev/null || status=$?
  [ $status -eq 0 ] || echo "  --repost ended with $status: $(tail -n 2 "$dir.repost" | tr '\n' ' ')"
  grep -aqF 'Report file "report_en.txt" is posted again (--repost)' "$dir.repost" ||
    echo "  --repost did not say it posts again"
  # The Russian report, whose posting was noted done, is not posted again.
  [ "$(find outbound/packets -name '*.pkt' | wc -l)" = 2 ] || echo "  --repost did not post the English report alone"
  [ ! -f Quorvik.day ] || echo "  --repost did not finish the day"
}
# The note of an older release, "Posted: " lines only: read as postings made.
spoil_old_day_note() {
  printf '22/12/2026\r\n-\r\nPosted: report_en.txt to STAT.EXAMPLE: Daily statistics\r\n' > Quorvik.day
}
check_old_day_note() {
  [ "$(find outbound/packets -name '*.pkt' | wc -l)" = 1 ] || echo "  the English report was posted again"
  [ ! -f Quorvik.day ] || echo "  the day was not finished"
}

bad_case garbage_log "exit=1:impossible to detect today's station activity" quorvik
bad_case nul_bytes report quorvik
bad_case ten_mb_line report quorvik
bad_case utf8_log report quorvik
bad_case cp1251_log report quorvik
bad_case cr_line_ends "exit=1:impossible to detect today's station activity" quorvik
bad_case trailing_ctrl_z report quorvik
bad_case thousand_sessions report quorvik
bad_case forged_traffic report quorvik
bad_case forged_outcomes report quorvik
bad_case archive_garbage report quorvik
bad_case notify_short 'report:"notify.log" is 13849 bytes long, not 13850: its whole entries are kept' quorvik
bad_case notify_long 'report:"notify.log" is 13851 bytes long, not 13850: its whole entries are kept' quorvik
bad_case money_short report quorvik
bad_case money_long report quorvik
bad_case settings_thousand_lines report quorvik
bad_case self_include "exit=1:more than 16 templates nested" quorvik
bad_case eleven_arguments report quorvik
bad_case define_eleven_operands report quorvik

bad_case posting_missing "finished:report_en.txt\" was not posted (posting program \"/no/such/poster\" could not be started" quorvik
bad_case posting_fails "finished:ended with status 1); the file is kept to post by hand." quorvik
bad_case posting_stderr "report:poster complains" quorvik
bad_case posting_hangs "finished:ran past its time bound and was stopped" quorvik
bad_case program_fails "program:Program \"/bin/sh\" ended with status 1." quorvik

bad_case empty_settings "exit=1:Error" quorvik
bad_case missing_settings "exit=1:Cannot load \"Quorvik.ini\" file." quorvik
bad_case directory_settings "exit=1:Error" quorvik
bad_case empty_log "exit=1:Error" quorvik
bad_case missing_log "exit=1:Error" quorvik
bad_case directory_log "exit=1:Error" quorvik
bad_case empty_archive report quorvik
bad_case missing_archive report quorvik
bad_case directory_archive "exit=21:archive.log" quorvik
bad_case empty_notify report quorvik
bad_case missing_notify report quorvik
bad_case directory_notify "message:Runtime error 21 (Is a directory) at open of \"notify.log\"." quorvik
bad_case empty_money report quorvik
bad_case missing_money report quorvik
bad_case directory_money "exit=21:Quorvik.\$\$" quorvik
bad_case empty_template done quorvik
bad_case missing_template "exit=1:Error" quorvik
bad_case directory_template "exit=1:Error" quorvik
bad_case empty_header report quorvik
bad_case missing_header report quorvik
bad_case directory_header "message:Runtime error 21 (Is a directory) at open of \"header.tpl\"." quorvik
bad_case empty_language report quorvik
bad_case missing_language "exit=1:Cannot load \"eng.set\" file." quorvik
bad_case directory_language "exit=1:Cannot load \"eng.set\" file (error 21, Is a directory)." quorvik
bad_case empty_include report quorvik
bad_case missing_include report quorvik
bad_case directory_include "exit=21:Runtime error 21 (Is a directory) at open of \"russian.tpl\"." quorvik
bad_case directory_report "finished:Cannot create report file \"report_en.txt\"" quorvik
if [ "$(id -u)" = 0 ]; then
  bad_case read_only_folder "exit=13:Permission denied" quorvik-as-nobody
else
  bad_case read_only_folder "exit=13:Permission denied" quorvik
fi

injected report_create_enospc 'finished:Cannot create report file "report_en.txt" (error 28' \
  'report_en.txt.$$$' openat 1 ENOSPC
injected report_write_enospc 'finished:Cannot write report file "report_en.txt" (error 28' \
  'report_en.txt.$$$' write 1 ENOSPC
injected report_write_eio 'finished:Report file "report_en.txt" was not written, so it is not posted.' \
  'report_en.txt.$$$' write 1 EIO
injected report_sync_eio 'finished:Cannot write report file "report_en.txt" (error 5' 'report_en.txt.$$$' fsync 1 EIO
injected report_rename_eio 'finished:Cannot create report file "report_en.txt" (error 5' \
  'report_en.txt.$$$' rename 1 EIO
injected outbound_open_eio 'exit=5:Runtime error 5 (Input/output error) at list of "outbound".' \
  outbound openat 1 EIO
injected outbound_entries_eio 'exit=5:Runtime error 5 (Input/output error) at list of "outbound".' \
  outbound getdents64 1 EIO
injected outbound_size_eio 'exit=5:Runtime error 5 (Input/output error) at list of "outbound".' \
  outbound newfstatat 'match:^newfstatat\([0-9]+, "[^"]+", .*, 0\) = 0$' EIO
injected archive_week_eio 'exit=5:Runtime error 5 (Input/output error) at open of "archive.log".' \
  archive.log openat last EIO
injected notify_read_eio 'exit=5:Runtime error 5 (Input/output error) at read of "notify.log".' \
  notify.log read 1 EIO
injected money_read_eio 'exit=5:Runtime error 5 (Input/output error) at read of "Quorvik.$$".' \
  'Quorvik.$$' read 1 EIO
injected include_read_eio 'exit=5:Runtime error 5 (Input/output error) at read of "russian.tpl".' \
  russian.tpl read 1 EIO
injected header_open_eio 'exit=5:Runtime error 5 (Input/output error) at open of "header.tpl".' \
  header.tpl openat 1 EIO
# The size query before the day's block is appended.
injected status_query_eio 'exit=5:Runtime error 5 (Input/output error) at size of "archive.log".' \
  archive.log newfstatat 'match:^newfstatat\(AT_FDCWD, "archive.log", .*, 0\) = 0$' EIO
# A name written in another letter case than the file's: the folder that
# tells the case cannot be read. Taken for a missing file, the archive was
# started anew beside the station's own.
spoil_case_lookup_eio() { set_setting Archive_Name ARCHIVE.LOG; }
check_case_lookup_eio() { archive_untouched; [ ! -e ARCHIVE.LOG ] || echo "  ARCHIVE.LOG was made"; }
injected case_lookup_eio 'exit=5:Runtime error 5 (Input/output error) at open of "ARCHIVE.LOG".' \
  . getdents64 3+ EIO
injected day_note_erase_eio 'exit=5:Runtime error 5 (Input/output error) at erase of "Quorvik.day".' \
  Quorvik.day unlink 1 EIO

if as_root; then
  bad_case planted_link_page 'exit=13:Runtime error 13 (Permission denied) at open of "shared/page.html".' \
    quorvik --html=shared/page.html
  bad_case planted_link_dangling 'exit=13:Runtime error 13 (Permission denied) at open of "shared/page.html".' \
    quorvik --html=shared/page.html
  bad_case planted_link_report 'finished:Cannot create report file "report_en.txt" (error 13, Permission denied).' quorvik
  bad_case planted_link_day_page \
    'exit=13:Runtime error 13 (Permission denied) at open of "shared/2026-12-21.html".' quorvik --html-dir=shared
fi
bad_case dry_run_output_station "exit=1:The folder \".\" of --output is the station's folder" \
  quorvik --dry-run --output .
bad_case dry_run_output_file 'exit=1:"tmail.log" of --output is not a folder.' quorvik --dry-run --output tmail.log
bad_case template_long_posting "finished:only its first 255 are read, and a posting past them is not made" quorvik
bad_case old_day_note 'report:Report file "report_en.txt" was posted to STAT.EXAMPLE by a run of the day that did not finish; not posted again.' quorvik
bad_case posting_cut_short 'finished:Report "report_en.txt" may not have reached STAT.EXAMPLE' quorvik

bad_case link_log_cut report quorvik
bad_case link_archive_cut report quorvik
bad_case link_state_files report quorvik
bad_case fifo_log "message:Check \"Log_Path\" setting in \"Quorvik.ini\": \"tmail.log\" is a device or FIFO, not a file." quorvik
bad_case fifo_archive "message:Check \"Archive_Name\" setting in \"Quorvik.ini\": \"archive.log\" is a device or FIFO" quorvik
bad_case fifo_log_check "exit=78:Quorvik.ini:31: error: Log_Path \"tmail.log\" is a device or FIFO, not a file; the run stops" quorvik --check
bad_case fifo_log_dry "exit=1:Check \"Log_Path\" setting in \"Quorvik.ini\": \"tmail.log\" is a device or FIFO, not a file." quorvik --dry-run
bad_case fifo_archive_check "exit=78:Quorvik.ini:66: error: Archive_Name \"archive.log\" is a device or FIFO, not a file; the run stops" quorvik --check
bad_case fifo_archive_dry "exit=1:Check \"Archive_Name\" setting in \"Quorvik.ini\": \"archive.log\" is a device or FIFO" quorvik --dry-run
bad_case fifo_money "message:Runtime error 95 (Operation not supported) at replace of \"Quorvik.\$\$\"." quorvik
bad_case fifo_notify "notkept:Cannot write \"notify.log\" (error 95, Operation not supported)" quorvik
if as_root; then
  bad_case disk_full "message:(error 28, No space left on device)" quorvik
  if mountpoint -q "$scratch_root/disk_full"; then umount "$scratch_root/disk_full"; fi
  bad_case device_log "message:Check \"Log_Path\" setting in \"Quorvik.ini\": \"tmail.log\" is a device or FIFO" quorvik
  bad_case device_report "done" quorvik
fi

bad_case qvu_link_settings upgraded qv_u
bad_case qvu_garbage_settings upgraded qv_u
bad_case qvu_thousand_lines upgraded qv_u
bad_case qvu_missing_settings "exit=1:Cannot load \"Quorvik.Ini\" file." qv_u
bad_case qvu_directory_settings "exit=1:Quorvik.Ini" qv_u
if [ "$(id -u)" = 0 ]; then
  bad_case qvu_read_only_folder "exit=13:(13)done" qv_u-as-nobody
else
  bad_case qvu_read_only_folder "exit=13:(13)done" qv_u
fi

echo "$tried bad inputs tried, $failed failed"
[ $failed -eq 0 ]
