// Writing the flight report (world/flight_report.h).
//
// Reads the flight, its log and the recorded sound calls.
#include "world/flight_report.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"

namespace world {
namespace {

std::string formatAngle(double degrees, char positive, char negative, int width) {
    const char hemisphere = degrees < 0 ? negative : positive;
    // Tenths of a minute, rounded half away from zero, so 59.96' carries into the degree.
    const long long tenths = std::llround(std::fabs(degrees) * 600.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%0*lld %02lld.%lld", hemisphere, width, tenths / 600, tenths % 600 / 10,
                  tenths % 10);
    return buf;
}

std::string clockTime(double seconds) {
    const long long s = std::llround(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string where(const aircraft::GeoPoint& p, double altitudeFt) {
    char alt[32];
    std::snprintf(alt, sizeof alt, "%.0f ft", std::round(altitudeFt));
    return formatLatitude(p.latitude) + " " + formatLongitude(p.longitude) + " " + alt;
}

// "1540 ft past the threshold, 12 ft left of the centreline"
std::string againstRunway(const Runway::Offset& o) {
    char buf[128];
    const double across = std::round(o.acrossFt);
    std::snprintf(buf, sizeof buf, "%.0f ft %s the threshold, ", std::fabs(std::round(o.alongFt)),
                  o.alongFt < 0 ? "before" : "past");
    std::string s = buf;
    if (across == 0.0) return s + "on the centreline";
    std::snprintf(buf, sizeof buf, "%.0f ft %s of the centreline", std::fabs(across), across < 0 ? "left" : "right");
    return s + buf;
}

std::string landingLines(const Landing& l) {
    if (l.at < 0) return "";
    char buf[128];
    std::snprintf(buf, sizeof buf, ", %.0f kt indicated, %.0f fpm down", std::round(l.indicatedKt), std::round(l.sinkFpm));
    std::string out = "  landing: " + clockTime(l.at) + buf;
    if (!l.runway) return out + ", on no runway\n";
    out += (l.onRunway ? ", on " : ", off ") + l.runway->title() + ", " + againstRunway(l.touchdown) + "\n";
    if (l.stoppedAt < 0) return out + "  stopped: not yet\n";
    out += "  stopped: " + clockTime(l.stoppedAt) + ", " + againstRunway(l.stop);
    if (!l.stoppedOnRunway) return out + ", off the runway\n";
    std::snprintf(buf, sizeof buf, ", %.0f ft of the runway left\n", std::round(l.runway->lengthFt - l.stop.alongFt));
    return out + buf;
}

}  // namespace

std::string formatLatitude(double degrees) { return formatAngle(degrees, 'N', 'S', 2); }
std::string formatLongitude(double degrees) { return formatAngle(degrees, 'E', 'W', 3); }

std::string flightReport(const SimulatedFlight& f, double simSeconds, const std::vector<std::string>& watches,
                         const std::vector<FlightMark>& marks, const std::vector<ReportedPosition>& positions,
                         const std::vector<plat::SoundCall>& sounds) {
    std::string out = "Flight report at " + clockTime(simSeconds) + "\n";
    char line[256];
    const aircraft::Aircraft plane = f.snapshot();
    if (!f.placed()) {
        out += "  no aircraft placed\n";
    } else {
        out += "  aircraft: " + where(plane.position, plane.altitudeFt) +
               (aircraft::onGround(plane) ? ", on the ground" : ", in the air") + "\n";
        if (f.takeoffAt() >= 0) out += "  take-off: " + clockTime(f.takeoffAt()) + "\n";
        out += landingLines(f.landing());
    }
    if (f.route().size() >= 2) {
        std::snprintf(line, sizeof line, "  route: %zu points; largest cross-track error %.2f NM at %s\n",
                      f.route().size(), f.largestOffRouteNm(), clockTime(f.largestOffRouteAt()).c_str());
        out += line;
    }
    for (const std::string& watch : watches) {
        out += "  " + watch + ":\n";
        bool any = false;
        for (const FlightMark& m : marks) {
            if (m.watch != watch) continue;
            any = true;
            out += "    " + clockTime(m.seconds) + "  \"" + m.what + "\"  " + where(m.position, m.altitudeFt) + "\n";
        }
        if (!any) out += "    nothing seen\n";
    }
    if (!positions.empty()) out += "  positions shown:\n";
    for (const ReportedPosition& p : positions) {
        if (!p.position) {
            out += "    " + p.name + ": none\n";
            continue;
        }
        std::snprintf(line, sizeof line, ", %.2f NM from the aircraft\n", aircraft::distanceNm(*p.position, plane.position));
        out += "    " + p.name + ": " + formatLatitude(p.position->latitude) + " " + formatLongitude(p.position->longitude) + line;
    }
    std::map<std::string, int> played;
    int stops = 0;
    for (const plat::SoundCall& s : sounds) s.stop ? ++stops : ++played[s.path];
    std::snprintf(line, sizeof line, "  sounds played: %zu\n", sounds.size() - static_cast<std::size_t>(stops));
    out += line;
    for (const auto& [path, count] : played) out += "    \"" + path + "\" x " + std::to_string(count) + "\n";
    return out;
}

}  // namespace world
