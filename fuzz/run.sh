#!/bin/sh
# Runs every fuzz target (or those named in FUZZ_TARGETS) for a set time each.
# New inputs collect under <build>/corpus/<target>; crash inputs land in
# <build>/crashes/<target>/ and make this script fail: copy each into
# fuzz/regressions/<target>/ once it is fixed.
# Usage: fuzz/run.sh <fuzz build folder> <seconds per target>
set -eu
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
targets=${FUZZ_TARGETS:-$(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')}
failed=""
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  echo "== $t: $seconds s"
  if ! "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${FUZZ_MAX_LEN:-16384}" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t/" \
      "$build/corpus/$t" "$root/fuzz/corpus/$t" 2>"$build/$t.log"; then
    failed="$failed $t"
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^(==[0-9]+==)?ERROR|^SUMMARY' \
    "$build/$t.log" || true
done
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed (inputs under $build/crashes/)"
  exit 1
fi
