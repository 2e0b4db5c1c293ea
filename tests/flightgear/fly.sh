#!/bin/bash
# The Solvane cockpit flown on the real FlightGear, end to end:
#   fly.sh PANELHOST SOURCE_DIR WORK_DIR PANEL_ROOT PORT
# FlightGear (tools/flightgear) starts on the ground at San Francisco with its property server
# on localhost:PORT; once it sends data its c172p's fuel is held at 220 lb, its DME tuned to
# the San Francisco VOR-DME, its parking brake set, and it is paused. What it shows then
# fills in flight.script.in (the keyed present position, the attitude, the single INS's
# position, the leg's course), and panelhost runs that script bridged to it. The script's
# marker pictures drive FlightGear: at air.png it flies on, moved 3000 ft up, its heading
# hold on (its fuel, 308 lb, tells the script it is there); at restart.png it is killed,
# and after gone.png started again (the panel runs on with its last values, says once that
# FlightGear is gone, and takes its data again when it is back: its fuel, 330 lb, shows).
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
# How long FlightGear may take to send its first data.
ready_seconds=150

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


# Starts FlightGear in a process group of its own and waits for its first data; its c172p
# stands at San Francisco with its fuel held at TANK1 + TANK2 lb and its DME on SFO.
start_flightgear() {
  local run=$1 tank1=$2 tank2=$3 started=$SECONDS
  # Nothing of the outside world drawn (the processor draws it under a virtual display): on
  # two cores FlightGear's clock otherwise falls behind the real one.
  setsid "$fg" run --port "$port" --geometry 640x480 -- --prop:/sim/rendering/draw-mask/terrain=false \
    --prop:/sim/rendering/draw-mask/models=false --prop:/sim/rendering/draw-mask/aircraft=false \
    --prop:/sim/rendering/draw-mask/clouds=false >"$work/fgfs-$run.log" 2>&1 &
  fg_pid=$!
  "$fg" wait "$port" "$ready_seconds" || { tail -20 "$work/fgfs-$run.log"; fail "FlightGear sent no data"; }
  echo "FlightGear $run: first data after $((SECONDS - started)) s"
  "$fg" set "$port" /consumables/fuel/tank[0]/level-lbs "$tank1" /consumables/fuel/tank[1]/level-lbs "$tank2" \
    /sim/freeze/fuel true /instrumentation/nav[0]/frequencies/selected-mhz "$sfo_mhz" || fail "no fuel set"
  local deadline=$((SECONDS + 30))
  until [ "$("$fg" get "$port" /instrumentation/dme/in-range)" = true ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "FlightGear's DME receives no SFO"
    sleep 0.5
  done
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

# On the ground at San Francisco (runway 10L's threshold), parking brake set, paused once
# the c172p's start-up is over: FlightGear stalls for seconds in its first half minute of
# flight, and the INS, whose clock is FlightGear's, is to align after the pause on a
# FlightGear that runs on smoothly.
start_flightgear 1 100 120
deadline=$((SECONDS + 120))
until [ "$("$fg" get "$port" /sim/time/elapsed-sec | cut -d. -f1)" -ge 45 ] 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "FlightGear's clock does not reach 45 s"
  sleep 1
done
# The parking brake: the c172p's autostart lets it go, and its own lever
# (/sim/model/c172p/brake-parking) sets FlightGear's.
"$fg" set "$port" /sim/model/c172p/brake-parking 1 /controls/gear/brake-parking 1 || fail "no parking brake"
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

"$panelhost" --panel "$top/panels/solvane/panel.cfg" --world "$here/world.txt" \
  --flightgear "localhost:$port" --script "$work/flight.script" --root "$work/root" \
  --output "$work/out" >"$work/panel.log" 2>&1 &
panel_pid=$!

# ground.png: the paused checks are done; FlightGear runs on, parked (the INS aligns on its
# clock), and its fuel (242 lb, 110 kg) says so.
wait_for_marker "$work/out/ground.png" 300 || fail "the script did not reach the alignment"
"$fg" resume "$port" || fail "FlightGear does not resume"
"$fg" set "$port" /consumables/fuel/tank[0]/level-lbs 121 /consumables/fuel/tank[1]/level-lbs 121 || fail "no fuel set"

# air.png: unit 1 is coupled; FlightGear flies on, 3000 ft above where it stood, and its fuel
# (now 308 lb, 140 kg) tells the script it is there.
wait_for_marker "$work/out/air.png" 300 || fail "the script did not reach the flight"
"$fg" reposition "$port" air "$lat" "$lon" 280 || fail "FlightGear cannot be moved into the air"
"$fg" set "$port" /autopilot/KAP140/locks/hdg-hold true /autopilot/KAP140/locks/roll-mode 2 \
  /consumables/fuel/tank[0]/level-lbs 154 /consumables/fuel/tank[1]/level-lbs 154 || fail "no heading hold"

# turning.png: FlightGear paused in the turn (its fuel, 320 lb, says so) until turned.png,
# what it shows then checked against what the script printed after the run.
wait_for_marker "$work/out/turning.png" 200 || fail "the script did not reach the turn"
"$fg" pause "$port" || fail "FlightGear does not pause"
read -r -d '' turn_lat turn_lon turn_roll turn_pitch < <("$fg" get "$port" /position/latitude-deg \
  /position/longitude-deg /orientation/roll-deg /orientation/pitch-deg && printf '\0')
echo "FlightGear paused in the turn at $turn_lat $turn_lon, bank $turn_roll, pitch $turn_pitch"
"$fg" set "$port" /consumables/fuel/tank[0]/level-lbs 160 /consumables/fuel/tank[1]/level-lbs 160 || fail "no fuel set"
wait_for_marker "$work/out/turned.png" 60 || fail "the script did not see FlightGear paused"
"$fg" resume "$port" || fail "FlightGear does not resume"

# restart.png: FlightGear killed, and started again once the script has seen the panel run
# on; its fuel, 330 lb (150 kg), shows when the panel has its data again.
wait_for_marker "$work/out/restart.png" 600 || fail "the script did not reach the restart"
stop_flightgear
wait_for_marker "$work/out/gone.png" 60 || fail "the script did not see FlightGear gone"
start_flightgear 2 165 165

wait "$panel_pid"
rc=$?
panel_pid=""
cat "$work/panel.log"
[ "$rc" -eq 0 ] || fail "the script exited with $rc"
# In the turn: the bank real, the attitude indicator's bank scale turned by it and its pitch
# card shifted 2 pixels a degree, the single INS's POS within 0.5 NM of FlightGear's position.
LC_ALL=C awk -v roll="$turn_roll" -v pitch="$turn_pitch" -v lat="$turn_lat" -v lon="$turn_lon" -f "$here/check_turn.awk" \
  "$work/panel.log" || fail "the panel did not show FlightGear's aircraft in the turn"
gone=$(grep -c "no FlightGear at localhost:$port" "$work/panel.log")
[ "$gone" -eq 1 ] || fail "\"no FlightGear at localhost:$port\" said $gone times, not once"
