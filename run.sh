#!/bin/sh
# ./run.sh demo   set up, build, and fly the Solvane cockpit's demo flight headless (prints
#                 the flight report, writes the snapshots of the main windows to out/solvane/)
# ./run.sh test   set up (FlightGear included: the default build runs the cockpit against it),
#                 build and run every test: the default build (with the check of the
#                 simulator's 32-bit DLLs, built first), the 32-bit Windows test build under
#                 32-bit Wine (with those DLLs), then AddressSanitizer with
#                 UndefinedBehaviorSanitizer, then ThreadSanitizer for the threaded parts,
#                 then the fuzzing build (clang), each fuzz target over its seed corpus
# ./run.sh package  build the simulator's DLLs (preset win32) and write
#                 out/solvane-gauges-<version>.zip (docs/install-windows.md)
# ./run.sh bench  build and run the benchmarks
# ./run.sh fuzz [SECONDS]  build the fuzz targets and run each for SECONDS (default 300)
# ./run.sh soak [INPUTS]   build under ThreadSanitizer and run the CDU race test of the triple
#                 INS for INPUTS interleaved inputs on the real clock (default 1000000)
# ./run.sh gallery  build and take the day and night pictures of the gauge pages again
#                 (docs/gauges/img/, from the scripts of tests/scripts/gallery/)
# ./run.sh flightgear [PORT]  build, start FlightGear (tools/flightgear, its property server on
#                 PORT, default 5401) and the Solvane cockpit in the window beside it, flying
#                 on FlightGear's aircraft (docs/flying-with-flightgear.md); closing the
#                 window stops FlightGear
set -e
cd "$(dirname "$0")"
what=${1:-demo}
if [ "$what" = flightgear ] || [ "$what" = test ]; then
  # The tests include the one against FlightGear.
  ./tools/install-deps --flightgear
else
  ./tools/install-deps
fi
jobs=$(nproc)

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

case "$what" in
  demo)
    build default
    # A working folder of its own, with the sounds the gauges play and the INS's store folder.
    rm -rf out/solvane
    mkdir -p out/solvane/vantor
    cp -R build/default/panels/solvane/sound out/solvane/
    cd out/solvane
    ../../build/default/host/panelhost --panel ../../panels/solvane/panel.cfg \
      --script ../../panels/solvane/flight.script --root .
    ;;
  test)
    build default
    build win32
    ctest --preset default
    build win32-test
    ctest --preset win32-test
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
  gallery)
    build default
    top=$(pwd)
    for script in tests/scripts/gallery/*.script; do
      name=$(basename "$script" .script)
      mkdir -p "build/default/gallery/$name"
      (cd docs/gauges && "$top/build/default/host/panelhost" --panel "$top/${script%.script}.cfg" \
        --script "$top/$script" --root "$top/build/default/gallery/$name")
    done
    ;;
  soak)
    build tsan
    SOLVANE_SOAK_INPUTS="${2:-1000000}" TSAN_OPTIONS=halt_on_error=1 \
      build/tsan/tests/trinav/trinav_thread_tests --gtest_filter='CduRace.*'
    ;;
  bench)
    build default
    # Every benchmark runs; those whose goal was missed are named at the end.
    missed=""
    for b in build/default/bench/*_bench; do
      echo "== $b"
      "$b" || missed="$missed $(basename "$b")"
    done
    if [ -n "$missed" ]; then
      echo "goals missed:$missed" >&2
      exit 1
    fi
    ;;
  flightgear)
    build default
    port=${2:-5401}
    if [ -z "$DISPLAY" ]; then
      echo "no display: run it on a desktop, or under a virtual one:" >&2
      echo "  xvfb-run -a -s '-screen 0 1920x1080x24' ./run.sh flightgear" >&2
      exit 1
    fi
    # The cockpit's working folder: the sounds the gauges play and the INS's store folder.
    mkdir -p out/flightgear/vantor
    cp -R build/default/panels/solvane/sound out/flightgear/
    # FlightGear in a process group of its own, stopped with its session bus (and X server)
    # when the cockpit's window closes or the run is interrupted.
    setsid ./tools/flightgear run --port "$port" >out/flightgear/fgfs.log 2>&1 &
    fgfs=$!
    # (dash's kill takes no "--": the group as -PID straight after the signal.)
    trap 'kill -TERM -"$fgfs" 2>/dev/null || true' EXIT INT TERM
    echo "FlightGear starting (its log: out/flightgear/fgfs.log); the cockpit shows" \
      "\"no FlightGear at localhost:$port\" until it answers"
    # The desktop's window manager places the two windows.
    build/default/host/panelhost --panel panels/solvane/panel.cfg \
      --flightgear "localhost:$port" --root out/flightgear --output out/flightgear
    ;;
  package)
    build win32
    ./tools/package-windows build/win32 out
    ;;
  *)
    echo "usage: $0 demo|test|bench|gallery|package|flightgear [PORT]|fuzz [SECONDS]|soak [INPUTS]" >&2
    exit 2
    ;;
esac
