#!/bin/sh
# fuzz/smoke.sh BUILD [OPTION...]
# Runs every fuzz target of the build (BUILD/fuzz_targets.txt: one "target corpus" a line)
# over its seed corpus with libFuzzer's OPTIONs (default: -runs=4000 -max_total_time=20,
# whichever ends first), and fails at the first target that crashes, leaks or hangs,
# showing the end of its log. New inputs go to BUILD/fuzz-corpus/<target>/, crashing ones
# to BUILD/fuzz-artifacts/, logs to BUILD/fuzz-logs/; the seed corpus is only read.
set -e
build=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- -runs=4000 -max_total_time=20
here=$(cd "$(dirname "$0")/.." && pwd)
# The shared sanitizer runtime is not the first library of a libFuzzer program (libFuzzer
# brings its own C++ library first); the font caches of fontconfig and cairo live as long
# as the process.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
while read -r target corpus; do
  [ -n "$target" ] || continue
  work="$build/fuzz-corpus/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$work"
  if "$build/fuzz/$target" "$@" -timeout=10 -rss_limit_mb=3000 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-" "$work" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "fuzz $target: ${runs:-?} runs in ${secs:-?} s, nothing found"
  else
    echo "fuzz $target FAILED (log: $log):"
    tail -n 40 "$log"
    exit 1
  fi
done < "$build/fuzz_targets.txt"
