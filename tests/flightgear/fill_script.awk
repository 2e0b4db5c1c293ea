# flight.script.in with its @NAMES@ filled from what FlightGear shows (fly.sh runs it):
#   awk -v lat=.. -v lon=.. -v alt=FT -v roll=.. -v pitch=.. -v dme=NM -v slat=.. -v slon=.. \
#       -v selev=FT -v wlat=.. -v wlon=.. -f fill_script.awk flight.script.in
# Fails (exit 1) when FlightGear's DME reads more than 0.5 NM off the station's slant range.
function key(d) {
  return d == 0 ? "230 260" : d == 1 ? "230 130" : d == 2 ? "275 130" : d == 3 ? "318 130" : \
    d == 4 ? "230 172" : d == 5 ? "275 172" : d == 6 ? "318 172" : d == 7 ? "230 218" : \
    d == 8 ? "275 218" : "318 218"
}
# The clicks that key an angle on CDU1: its hemisphere key, degrees, minutes and tenths, INSERT.
function keyed(angle, width, plus, minus,    t, digits, s, i) {
  t = int((angle < 0 ? -angle : angle) * 600 + 0.5)
  digits = sprintf("%0" width "d%03d", int(t / 600), t % 600)
  s = "click trinav!CDU1 " (angle < 0 ? minus : plus) "\n"
  for (i = 1; i <= length(digits); ++i) s = s "click trinav!CDU1 " key(substr(digits, i, 1)) "\n"
  return s "click trinav!CDU1 165 80"
}
# The single INS shows degrees and minutes as 59.9 to the degree, tenths rounded half away.
function shown(angle, width, plus, minus,    m, d, minutes) {
  m = angle < 0 ? -angle : angle
  d = int(m)
  minutes = int((m * 59.9 - d * 59.9) * 10 + 0.5) / 10
  return sprintf("%0" width "d%c%04.1f %s", d, 176, minutes, angle < 0 ? minus : plus)
}
function rad(x) { return x * 3.14159265358979 / 180 }
function nm(la1, lo1, la2, lo2,    a) {
  a = sin(rad(la2 - la1) / 2) ^ 2 + cos(rad(la1)) * cos(rad(la2)) * sin(rad(lo2 - lo1) / 2) ^ 2
  return 2 * atan2(sqrt(a), sqrt(1 - a)) * 180 / 3.14159265358979 * 60
}
function course(la1, lo1, la2, lo2,    y, x, c) {
  y = sin(rad(lo2 - lo1)) * cos(rad(la2))
  x = cos(rad(la1)) * sin(rad(la2)) - sin(rad(la1)) * cos(rad(la2)) * cos(rad(lo2 - lo1))
  c = atan2(y, x) * 180 / 3.14159265358979
  return c < 0 ? c + 360 : c
}
BEGIN {
  ground = nm(lat, lon, slat, slon)
  height = (alt - selev) / 6076.12
  slant = sqrt(ground * ground + height * height)
  if (dme - slant > 0.5 || slant - dme > 0.5) {
    printf "FlightGear's DME reads %.2f NM, the station is %.2f NM away\n", dme, slant > "/dev/stderr"
    exit 1
  }
  v["TURN"] = sprintf("%.6f", -roll)
  v["SHIFT"] = sprintf("%.6f", 2 * (pitch > 43 ? 43 : pitch < -43 ? -43 : pitch))
  v["WAYNAV_LAT"] = shown(lat, 2, "N", "s")
  v["WAYNAV_LON"] = shown(lon, 3, "E", "w")
  v["SLANT"] = sprintf("%.3f", slant)
  v["KEY_POSITION"] = keyed(lat, 2, "275 130", "275 218") "\n" keyed(lon, 3, "318 172", "230 172")
  v["KEY_WAYPOINT"] = keyed(wlat, 2, "275 130", "275 218") "\n" keyed(wlon, 3, "318 172", "230 172")
  v["COURSE"] = sprintf("%.1f", course(lat, lon, wlat, wlon))
  for (k in v) if (k !~ /^KEY_/) printf "%s: %s\n", k, v[k] > "/dev/stderr"
}
{
  for (k in v) gsub("@" k "@", v[k])
  print
}