#!/bin/sh
# check_shipped.sh PACKAGE_WINDOWS WIN32_BUILD OUT MODULE...
#
# The simulator's DLLs that the Windows test build loads are the package's: every MODULE is
# in WIN32_BUILD/gauges, and the zip that tools/package-windows makes of that build (as
# ./run.sh package does) holds each of them byte for byte. The zip is unpacked into
# OUT/package, whose sound folder the script runs give the simulator's main folder. Fails
# when the simulator's build is missing (./run.sh test builds it before this one).
package=$1 build=$2 out=$3
shift 3
if [ ! -d "$build/gauges" ]; then
  echo "no simulator build in $build: build the win32 preset first (cmake --preset win32 && cmake --build --preset win32)"
  exit 1
fi
rm -rf "$out"
"$package" "$build" "$out" > /dev/null || { echo "tools/package-windows failed"; exit 1; }
zip=$(ls "$out"/*.zip)
top=$(zip -sf "$zip" | sed -n 's/^  //p' | head -n 1)
status=0
for m in "$@"; do
  dll="$build/gauges/$m.dll"
  if [ ! -f "$dll" ]; then echo "$m: no $dll"; status=1; continue; fi
  unzip -p "$zip" "${top}gauges/$m.dll" | cmp -s - "$dll" || { echo "$m: $dll is not the package's gauges/$m.dll"; status=1; }
done
extra=$(ls "$build/gauges" | grep -c '\.dll$')
[ "$extra" -eq $# ] || { echo "$build/gauges holds $extra DLLs, not the $# modules"; status=1; }
mkdir -p "$out/unpacked" && unzip -q "$zip" -d "$out/unpacked" && mv "$out/unpacked/$top" "$out/package" ||
  { echo "the zip cannot be unpacked into $out/package"; status=1; }
[ $status -eq 0 ] && echo "the $# DLLs of $build/gauges are the package's, byte for byte"
exit $status
