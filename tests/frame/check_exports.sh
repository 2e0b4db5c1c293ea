#!/bin/sh
# check_exports.sh GAUGES_DIR MODULE...
# Every module exports exactly Linkage and ImportTable, plus GaugeResources (the bitmaps it
# carries on Linux); anything else exported is a fault.
dir=$1; shift
status=0
for m in "$@"; do
  lib="$dir/$m.so"
  if [ ! -f "$lib" ]; then echo "missing module $lib"; status=1; continue; fi
  syms=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
  if [ "$syms" != "GaugeResources ImportTable Linkage " ]; then
    echo "$m exports: $syms"; status=1
  fi
done
[ $status -eq 0 ] && echo "$# modules export exactly Linkage, ImportTable and GaugeResources"
exit $status
