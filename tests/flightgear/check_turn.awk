# What panelhost printed while FlightGear stood paused in the turn (flight.script.in's `print`
# lines) against what FlightGear showed then (fly.sh):
#   awk -v roll=DEG -v pitch=DEG -v lat=DEG -v lon=DEG -f check_turn.awk panel.log
# Exit 1, saying why, when the bank is not a turn's, the attitude indicator does not show
# FlightGear's bank and pitch, or the single INS's POS is more than 0.5 NM off.
function rad(x) { return x * 3.14159265358979 / 180 }
function abs(x) { return x < 0 ? -x : x }
# The single INS's "DD°MM.M N": its degrees and minutes at 59.9 to the degree (fill_script.awk).
function angle(text,    m, d) {
  if (!match(text, /[0-9]+/)) return "none"
  d = substr(text, RSTART, RLENGTH) + 0
  text = substr(text, RSTART + RLENGTH)
  if (!match(text, /[0-9]+\.[0-9]/)) return "none"
  m = substr(text, RSTART, RLENGTH) + 0
  return (d + m / 59.9) * (text ~ /[sw]"?$/ ? -1 : 1)
}
function problem(text) { print "in the turn: " text > "/dev/stderr"; bad = 1 }
/^element horizon3!horizon3 3 turn = / { turn = $NF; seen++ }
/^element horizon3!horizon3 1 shift = / { shift = $NF; seen++ }
/^element waynav!Kesto INS 4 text = / { wlat = angle(substr($0, index($0, "= ") + 2)); seen++ }
/^element waynav!Kesto INS 5 text = / { wlon = angle(substr($0, index($0, "= ") + 2)); seen++ }
END {
  if (seen != 4) { print "in the turn: the script printed " seen " of the 4 readings" > "/dev/stderr"; exit 1 }
  if (abs(roll) < 5) problem("FlightGear's bank " roll " is not a turn's")
  if (abs(turn + roll) > 0.1) problem("the bank scale turned " turn ", FlightGear's bank " roll)
  p = pitch > 43 ? 43 : pitch < -43 ? -43 : pitch
  if (abs(shift - 2 * p) > 0.1) problem("the pitch card shifted " shift ", FlightGear's pitch " pitch)
  if (wlat == "none" || wlon == "none") problem("the single INS shows no position")
  else {
    a = sin(rad(wlat - lat) / 2) ^ 2 + cos(rad(lat)) * cos(rad(wlat)) * sin(rad(wlon - lon) / 2) ^ 2
    nm = 2 * atan2(sqrt(a), sqrt(1 - a)) * 180 / 3.14159265358979 * 60
    if (nm > 0.5) problem(sprintf("the single INS's POS is %.2f NM from FlightGear's aircraft", nm))
    else printf "in the turn: bank %s shown %s, pitch %s shown %s, single INS %.2f NM off\n", roll, turn, pitch, shift, nm
  }
  exit bad
}
