#!/bin/sh
# check_dlls.sh OBJDUMP WIN32_GAUGES LINUX_GAUGES ELEMENT_IDS MODULE...
#
# Reads every module DLL of the simulator's build with `objdump -p`: it exports exactly
# Linkage and ImportTable, undecorated; it imports only Windows system DLLs; and its
# resources hold a bitmap (type 2) for every id its element tables name (listed by
# ELEMENT_IDS from the same module's Linux build). Exit 77 (skipped) when the simulator's
# build is not there.
objdump=$1 dlls=$2 linux=$3 element_ids=$4
shift 4
if [ ! -d "$dlls" ]; then
  echo "no simulator build in $dlls (cmake --preset win32 && cmake --build --preset win32): skipped"
  exit 77
fi
allowed=" kernel32.dll user32.dll gdi32.dll winmm.dll version.dll dinput.dll ddraw.dll msvcrt.dll "
status=0
for m in "$@"; do
  dll="$dlls/$m.dll"
  if [ ! -f "$dll" ]; then echo "$m: missing $dll"; status=1; continue; fi
  dump=$("$objdump" -p "$dll") || { echo "$m: objdump cannot read $dll"; status=1; continue; }

  exports=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    awk '/^[ \t]*\[ *[0-9]+\]/ {print $NF}' | sort | tr '\n' ' ')
  if [ "$exports" != "ImportTable Linkage " ]; then
    echo "$m exports: $exports"; status=1
  fi

  for imp in $(printf '%s\n' "$dump" | awk '/DLL Name:/ {print tolower($3)}'); do
    case "$allowed" in
      *" $imp "*) ;;
      *) echo "$m imports $imp, which is not a Windows system DLL"; status=1 ;;
    esac
  done

  # Resource tree: type entries are indented three spaces after the offset, names five.
  bitmaps=$(printf '%s\n' "$dump" | sed -n '/^The .rsrc Resource Directory section/,/Resources start at/p' |
    awk '{id = $4; sub(",", "", id)}
         /^[0-9a-f]+   Entry: ID:/ {type = id}
         /^[0-9a-f]+     Entry: ID:/ && type == "0x000002" {print id}' |
    while read -r hex; do printf '%d\n' "$hex"; done | sort -n | tr '\n' ' ')
  so="$linux/$m.so"
  wanted=$("$element_ids" "$so") || { echo "$m: cannot list the element ids of $so"; status=1; continue; }
  for id in $wanted; do
    case " $bitmaps" in
      *" $id "*) ;;
      *) echo "$m: no bitmap resource $id (its element tables name it)"; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] && echo "$# DLLs export exactly Linkage and ImportTable, import only system DLLs and carry every bitmap they name"
exit $status
