#!/bin/bash
# The Solvane cockpit flown on the real FlightGear, end to end:
#   fly.sh PANELHOST SOURCE_DIR WORK_DIR PANEL_ROOT PORT
# FlightGear (tools/flightgear) starts in the air near San Francisco with its property server
# on localhost:PORT; once it sends data its c172p flies straight and level, its fuel held at
# 220 lb, its DME on the San Francisco VOR-DME, and it is paused in a right turn. What it
# shows then fills in flight.script.in (the keyed present position, the attitude, the single
# INS's position, the DME distance, the leg's course), and panelhost runs that script bridged
# to it. The script's marker pictures drive FlightGear: fly.png lets it fly on, restart.png
# has it killed and started again (the panel runs on with its last values, says once that
# FlightGear is gone, and takes its data again when it is back: its fuel, now 330 lb, shows).
# FlightGear and its X server are stopped at the end, also when anything fails. Exit 77 (a
# skip) when FlightGear is not installed.
set -u
panelhost=$1 top=$2 work=$3 panel_root=$4 port=$5
fg=$top/tools/flightgear
here=$(dirname "$0")
fgfs=${FGFS:-/usr/games/fgfs}
if [ ! -x "$fgfs" ]; then
  echo "FlightGear ($fgfs) is not installed: the test against it is skipped" \
    "(tools/install-deps --flightgear installs it)"
  exit 77
fi

# San Francisco VOR-DME (SFO, 115.80 MHz), from FlightGear's navaid data.
sfo_lat=37.61947222 sfo_lon=-122.37388889 sfo_elevation_ft=7 sfo_mhz=115.8
# Waypoint 1 of the leg flown: 37°50.0' N 122°15.0' W, north-east of the airport.
waypoint_lat=37.83333333 waypoint_lon=-122.25
# How long FlightGear may take to send its first data, and the panel its whole script.
ready_seconds=150 script_seconds=600

rm -rf "$work/out" "$work/root"
mkdir -p "$work/out" "$work/root/vantor" "$work/fg-home"
cp -R "$panel_root/sound" "$work/root/"
# FlightGear's settings and navaid cache in the build tree: not the user's, kept for the next run.
export FG_HOME=$work/fg-home

fg_pid="" panel_pid=""
stop_flightgear() {
  [ -n "$fg_pid" ] || return 0
  kill -TERM -- "-$fg_pid" 2>/dev/null
  local i
  for i in $(seq 1 20); do
    kill -0 -- "-$fg_pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -KILL -- "-$fg_pid" 2>/dev/null
  wait "$fg_pid" 2>/dev/null
  fg_pid=""
}
finish() {
  [ -z "$panel_pid" ] || kill "$panel_pid" 2>/dev/null
  stop_flightgear
}
trap finish EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAILED: $*" >&2
  exit 1
}


# Starts FlightGear in a process group of its own and waits for its first data; then the
# c172p flies straight and level (flaps up, wings and height held) with its fuel held at
# TANK1 + TANK2 lb.
start_flightgear() {
  local run=$1 tank1=$2 tank2=$3 started=$SECONDS
  setsid "$fg" run --port "$port" --in-air 280 --geometry 640x480 >"$work/fgfs-$run.log" 2>&1 &
  fg_pid=$!
  "$fg" wait "$port" "$ready_seconds" || { tail -20 "$work/fgfs-$run.log"; fail "FlightGear sent no data"; }
  echo "FlightGear $run: first data after $((SECONDS - started)) s"
  "$fg" cruise "$port" || fail "FlightGear took no settings"
  "$fg" set "$port" /consumables/fuel/tank[0]/level-lbs "$tank1" /consumables/fuel/tank[1]/level-lbs "$tank2" \
    /sim/freeze/fuel true /instrumentation/nav[0]/frequencies/selected-mhz "$sfo_mhz" || fail "no fuel set"
}

# Polls every half second until FILE exists or SECONDS pass (the script takes its marker
# pictures only while FlightGear waits on them); false when the panel ended first.
wait_for_marker() {
  local file=$1 deadline=$((SECONDS + $2))
  while [ ! -e "$file" ]; do
    kill -0 "$panel_pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

"$fg" get "$port" /sim/time/elapsed-sec >/dev/null 2>&1 && fail "something already answers on port $port"

start_flightgear 1 100 120
# Its own heading hold turns it 60 degrees to the right; paused in the turn.
heading=$("$fg" get "$port" /orientation/heading-magnetic-deg)
bug=$(awk -v h="$heading" 'BEGIN { b = h + 60; if (b >= 360) b -= 360; printf "%.0f", b }')
"$fg" set "$port" /autopilot/settings/heading-bug-deg "$bug" /autopilot/KAP140/locks/hdg-hold true \
  /autopilot/KAP140/locks/roll-mode 2 || fail "no heading hold"
deadline=$((SECONDS + 60))
until awk -v r="$("$fg" get "$port" /orientation/roll-deg)" 'BEGIN { exit !(r > 8) }'; do
  [ "$SECONDS" -lt "$deadline" ] || fail "FlightGear's aircraft does not turn"
  sleep 0.5
done
"$fg" pause "$port" || fail "FlightGear does not pause"
read -r -d '' lat lon alt roll pitch dme in_range < <("$fg" get "$port" /position/latitude-deg \
  /position/longitude-deg /position/altitude-ft /orientation/roll-deg /orientation/pitch-deg \
  /instrumentation/dme/indicated-distance-nm /instrumentation/dme/in-range && printf '\0')
echo "FlightGear paused at $lat $lon, $alt ft, bank $roll, pitch $pitch, DME $dme NM ($in_range)"
[ "$in_range" = true ] || fail "FlightGear's DME receives no SFO"

# The script, its @NAMES@ filled from what FlightGear shows now.
LC_ALL=C awk -v lat="$lat" -v lon="$lon" -v alt="$alt" -v roll="$roll" -v pitch="$pitch" -v dme="$dme" \
  -v slat="$sfo_lat" -v slon="$sfo_lon" -v selev="$sfo_elevation_ft" -v wlat="$waypoint_lat" \
  -v wlon="$waypoint_lon" -f "$here/fill_script.awk" "$here/flight.script.in" >"$work/flight.script" ||
  fail "FlightGear's DME is off"
