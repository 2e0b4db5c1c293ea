#!/bin/sh
# fly_twice.sh PANELHOST PANEL SCRIPT SOUNDS OUT
# Flies the script twice, each run in a working folder of its own under OUT holding a copy
# of the panel's sounds and an empty vantor folder for the triple INS's store, and fails unless both runs pass every expectation and print the
# same output and write the same snapshots, byte for byte.
set -u
panelhost=$1 panel=$2 script=$3 sounds=$4 out=$5
# Under the leak checker, its report of the suppressed allocations of the font library's
# caches (which differ in number from run to run) stays out of what is compared.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
export LSAN_OPTIONS
rm -rf "$out"
for run in 1 2; do
  mkdir -p "$out/$run"
  cp -R "$sounds" "$out/$run/sound"
  mkdir -p "$out/$run/vantor"
  (cd "$out/$run" && "$panelhost" --panel "$panel" --script "$script" --root . >output.txt 2>&1)
  rc=$?
  cat "$out/$run/output.txt"
  if [ "$rc" -ne 0 ]; then echo "run $run exited with $rc"; exit 1; fi
done
status=0
for file in "$out"/1/*; do
  name=$(basename "$file")
  [ -d "$file" ] && continue  # the sounds, and the store (compared below)
  if ! cmp -s "$file" "$out/2/$name"; then echo "$name differs between the two runs"; status=1; fi
done
if [ -e "$out/1/vantor/default.isd" ] || [ -e "$out/2/vantor/default.isd" ]; then
  cmp -s "$out/1/vantor/default.isd" "$out/2/vantor/default.isd" || { echo "the INS stores differ"; status=1; }
fi
[ "$(ls "$out/1" | wc -l)" -eq "$(ls "$out/2" | wc -l)" ] || { echo "the runs wrote different files"; status=1; }
exit $status
