#!/bin/sh
# ./run.sh demo   set up, build, and run the switches panel demo (prints what the gauges did,
#                 writes out/switches.png)
# ./run.sh test   set up, build and run every test: the default build (with the check of the
#                 simulator's 32-bit DLLs, built first), the Windows test build under wine64,
#                 then AddressSanitizer with UndefinedBehaviorSanitizer, then ThreadSanitizer
#                 for the threaded parts, then the fuzzing build (clang), each fuzz target over
#                 its seed corpus
# ./run.sh package  build the simulator's DLLs (preset win32) and write
#                 out/solvane-gauges-<version>.zip (docs/install-windows.md)
# ./run.sh bench  build and run the benchmarks
# ./run.sh fuzz [SECONDS]  build the fuzz targets and run each for SECONDS (default 300)
# ./run.sh soak [INPUTS]   build under ThreadSanitizer and run the CDU race test of the triple
#                 INS for INPUTS interleaved inputs on the real clock (default 1000000)
set -e
cd "$(dirname "$0")"
what=${1:-demo}
./tools/install-deps
jobs=$(nproc)

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

case "$what" in
  demo)
    build default
    mkdir -p out
    cd out
    ../build/default/host/panelhost --panel ../panels/switches/panel.cfg \
      --script ../panels/switches/demo.script --root ../panels/switches --trace
    ;;
  test)
    build default
    build win32
    ctest --preset default
    build win64-test
    ctest --preset win64-test
    build asan
    ctest --preset asan
    build tsan
    ctest --preset tsan
    build fuzz
    ./fuzz/smoke.sh build/fuzz
    ;;
  fuzz)
    build fuzz
    ./fuzz/smoke.sh build/fuzz -max_total_time="${2:-300}"
    ;;
  soak)
    build tsan
    SOLVANE_SOAK_INPUTS="${2:-1000000}" TSAN_OPTIONS=halt_on_error=1 \
      build/tsan/tests/trinav/trinav_thread_tests --gtest_filter='CduRace.*'
    ;;
  bench)
    build default
    for b in build/default/bench/*_bench; do
      echo "== $b"
      "$b"
    done
    ;;
  package)
    build win32
    ./tools/package-windows build/win32 out
    ;;
  *)
    echo "usage: $0 demo|test|bench|package|fuzz [SECONDS]|soak [INPUTS]" >&2
    exit 2
    ;;
esac
