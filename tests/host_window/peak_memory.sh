#!/bin/sh
# The cockpit panel's demo, measured by /usr/bin/time -v: its peak resident memory must stay
# under the limit (kilobytes). Closed windows hold neither a picture nor decoded pictures, so
# the peak follows what the demo opens, not the 33 windows of the panel.
#   peak_memory.sh PANELHOST SOURCE_DIR COCKPIT_ROOT WORK_DIR LIMIT_KB
set -e
panelhost=$1 source=$2 root=$3 work=$4 limit=$5
if [ ! -x /usr/bin/time ]; then echo "/usr/bin/time is not installed"; exit 77; fi
mkdir -p "$work"
cd "$work"
/usr/bin/time -v "$panelhost" --panel "$source/panels/cockpit/panel.cfg" --script "$source/panels/cockpit/demo.script" \
  --root "$root" >demo.out 2>time.out || { cat demo.out time.out; exit 1; }
peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.out)
echo "cockpit demo peak: $peak kB (limit $limit kB)"
[ -n "$peak" ] && [ "$peak" -lt "$limit" ]
