#!/bin/sh
# ./run.sh demo   set up, build, and run the switches panel demo (prints what the gauges did,
#                 writes out/switches.png)
# ./run.sh test   set up, build and run every test: the default build, then AddressSanitizer
#                 with UndefinedBehaviorSanitizer, then ThreadSanitizer for the threaded parts
# ./run.sh bench  build and run the benchmarks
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
    ctest --preset default
    build asan
    ctest --preset asan
    build tsan
    ctest --preset tsan
    ;;
  bench)
    build default
    ./build/default/bench/solvane_bench
    ;;
  *)
    echo "usage: $0 demo|test|bench" >&2
    exit 2
    ;;
esac
