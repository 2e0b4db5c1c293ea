#!/bin/sh
# fuzz/smoke.sh BUILD [OPTION...]
# Runs every fuzz target of the build (BUILD/fuzz_targets.txt: one "target files corpus" a
# line) over its seed corpus with libFuzzer's OPTIONs (default: -runs=4000
# -max_total_time=20, whichever ends first), and fails at the first target that crashes,
# leaks or hangs, showing the end of its log. It also fails when a target is blind to the
# code it is meant to fuzz: "files" lists, comma-separated and from the top of the tree, the
# source files of that code, and the run's coverage (-print_coverage=1) must hold a function
# of each that ran. New inputs go to BUILD/fuzz-corpus/<target>/, crashing ones to
# BUILD/fuzz-artifacts/, logs to BUILD/fuzz-logs/; the seed corpus is only read.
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
blind=""
while read -r target files corpus; do
  [ -n "$target" ] || continue
  work="$build/fuzz-corpus/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$work"
  if ! "$build/fuzz/$target" "$@" -timeout=10 -rss_limit_mb=3000 -print_final_stats=1 -print_coverage=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-" "$work" "$corpus" >"$log" 2>&1; then
    echo "fuzz $target FAILED (log: $log):"
    grep -v '^\(UN\)\{0,1\}COVERED_FUNC: ' "$log" | tail -n 40
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  # What the run started from: the inputs of its corpora that libFuzzer kept as different.
  kept=$(sed -n 's/^#[0-9]*[[:space:]]*INITED .* corp: \([0-9]*\)\/.*/\1/p' "$log")
  # Each function of the instrumented code is one line "COVERED_FUNC: ..." or
  # "UNCOVERED_FUNC: ...", ending in "<source path>:<line>".
  reached="" sighted=yes
  for file in $(echo "$files" | tr ',' ' '); do
    functions=$(grep '^\(UN\)\{0,1\}COVERED_FUNC: ' "$log" | grep -c -F "/$file:" || true)
    ran=$(grep '^COVERED_FUNC: ' "$log" | grep -c -F "/$file:" || true)
    if [ "$functions" -eq 0 ]; then
      echo "fuzz $target is BLIND to $file: none of its functions carries the coverage hooks"
      sighted=no
    elif [ "$ran" -eq 0 ]; then
      echo "fuzz $target is BLIND to $file: none of its $functions functions ran"
      sighted=no
    else
      reached="${reached:+$reached, }$(basename "$file") $ran/$functions"
    fi
  done
  [ $sighted = yes ] || blind="$blind $target"
  echo "fuzz $target: ${runs:-?} runs in ${secs:-?} s from ${kept:-?} inputs, nothing found; functions run: ${reached:-none}"
done < "$build/fuzz_targets.txt"
if [ -n "$blind" ]; then
  echo "fuzz targets blind to the code they are meant to fuzz:$blind (logs: $build/fuzz-logs/)"
  exit 1
fi
