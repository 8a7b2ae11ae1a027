#!/bin/sh
# Runs every fuzz target (or those named in FUZZ_TARGETS) for a set time each.
# A target is a file fuzz/<target>_fuzz.cpp: a new one joins by its name.
# New inputs collect under <build>/corpus/<target>; an input that crashes,
# hangs, leaks or runs out of memory lands in <build>/crashes/<target>/, its
# path is shown, and this script fails: copy each into
# fuzz/regressions/<target>/ once it is fixed.
# Usage: fuzz/run.sh <fuzz build folder> <seconds per target>
set -eu
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${FUZZ_TARGETS:-}" ]; then
  FUZZ_TARGETS=$(for src in "$root"/fuzz/*_fuzz.cpp; do basename "$src" _fuzz.cpp; done)
fi
failed=""
for t in $FUZZ_TARGETS; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  echo "== $t: $seconds s"
  start=$(date +%s)
  if ! "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${FUZZ_MAX_LEN:-16384}" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t/" \
      "$build/corpus/$t" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t" 2>"$build/$t.log"; then
    failed="$failed $t"
  fi
  echo "time: $(($(date +%s) - start)) s"
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^(==[0-9]+==)?ERROR|^SUMMARY' \
    "$build/$t.log" || true
  # libFuzzer names the file it kept the failing input in.
  sed -n 's/.*Test unit written to \(.*\)$/input: \1/p' "$build/$t.log"
done
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed (inputs above, the fuzzers' output in $build/<target>.log)"
  exit 1
fi
