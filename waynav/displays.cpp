#include "waynav/displays.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "frame/readings.h"
#include "waynav/navigation.h"
#include "waynav/tokens.h"

namespace waynav {

namespace {

constexpr char Degree = '\xB0';  // code page 1252

// The longest time to go the right display holds: seven digits of minutes, a colon and two
// of seconds.
constexpr double LongestMinutes = 1e7;

// Returns the length the whole text needs, as vsnprintf does, so a result of `out.size()` or more
// means the text was cut. An empty span gets nothing written and returns 0.
__attribute__((format(printf, 2, 3))) int print(std::span<char> out, const char* format, ...) {
    if (out.empty()) return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n;
}

// Displayed numbers round half away from zero.
double roundedTenths(double v) { return std::round(v * 10) / 10; }

}  // namespace

int angleText(double magnitude, int degreeDigits, char letter, std::span<char> out) noexcept {
    magnitude = std::fabs(magnitude);  // -0 shows as 0
    const std::int32_t degrees = frame::truncated(magnitude);
    // The scale of 59.9 keeps a fraction just under one degree from rounding up to 60.0 minutes.
    // For 45.25 the minutes are 0.25 * 59.9 = 14.975, shown as 15.0.
    const double minutes = magnitude * 59.9 - degrees * 59.9;
    return print(out, "%0*d%c%04.1f %c", degreeDigits, degrees, Degree, roundedTenths(minutes), letter);
}

int latitudeText(double latitude, std::span<char> out) noexcept {
    if (!isRouteLatitude(latitude)) return print(out, "--%c--.-", Degree);
    // Latitude 0 takes the second branch as -0.0, which `angleText` turns back into 0 before
    // formatting.
    return latitude > 0 ? angleText(latitude, 2, 'N', out) : angleText(-latitude, 2, 's', out);
}

int presentLongitudeText(double longitude, std::span<char> out) noexcept {
    // Written as a negated range so that NaN, which fails both comparisons, also shows dashes.
    if (!(longitude >= -180 && longitude <= 180)) return print(out, "---%c--.-", Degree);
    return longitude >= 0 ? angleText(longitude, 3, 'E', out) : angleText(-longitude, 3, 'w', out);
}

int waypointLongitudeText(double longitude, std::span<char> out) noexcept {
    if (!isRouteLongitude(longitude)) return print(out, "---%c--.-", Degree);
    // Waypoint longitudes run eastward past 180, unlike the signed present position: 200 is shown
    // as 160 w.
    return longitude < 180 ? angleText(longitude, 3, 'E', out) : angleText(360 - longitude, 3, 'w', out);
}

int distanceText(double miles, std::span<char> out) noexcept {
    if (!(std::isfinite(miles) && miles >= 0)) return print(out, "---.- nm");
    // Rounding comes before printf, which would round an exact tie to even: 7.25 becomes 007.3,
    // not 007.2.
    return print(out, "%05.1f nm", roundedTenths(miles));
}

int bearingText(double trueBearing, std::int32_t correction, std::span<char> out) noexcept {
    if (!std::isfinite(trueBearing)) return print(out, "---  deg");
    // A negative bearing is brought round before the correction is added: -90 with a correction of
    // 5 gives 275.
    const double b = (trueBearing < 0 ? trueBearing + 360 : trueBearing) + correction;
    return print(out, "%03d  deg", frame::truncated(b));
}

int speedText(double speedToken, std::span<char> out) noexcept {
    return print(out, "%04d  kts", frame::truncated(speedToken / SpeedUnits * ShownSpeedKnots));
}

int timeToGoText(double miles, double speedToken, std::span<char> out) noexcept {
    const double knots = speedToken / SpeedUnits * TimeToGoSpeedKnots;
    // Zero, negative or NaN speed stops here, before the division.
    if (!(knots > 0) || !std::isfinite(miles)) return print(out, "--:--");
    const double minutes = miles / knots * 60;
    // Also catches an infinite quotient from a tiny speed, and keeps the cast to `long long` in
    // range. At 480 knots, 10 miles take 1.25 minutes, or 75 seconds, shown as 01:15.
    if (!(minutes < LongestMinutes)) return print(out, "--:--");
    // Whole seconds, rounded, so 59.6 s carries into the minutes instead of showing 60.
    const auto seconds = static_cast<long long>(std::round(minutes * 60));
    return print(out, "%02lld:%02lld", seconds / 60, seconds % 60);
}

int leftDisplayText(InsPanel& panel, frame::HostLink& host, std::span<char> out) noexcept {
    switch (frame::truncated(panel.displayMode, -1)) {
    case 0: return latitudeText(refreshPresentPosition(panel, host).latitude, out);
    case 1: {
        double& latitude = toWaypoint(panel).latitude;
        if (latitude > 90) latitude = 90;
        if (latitude < -90) latitude = -90;
        return latitudeText(latitude, out);
    }
    case 2: return distanceText(legToGo(panel, host).distance, out);
    case 3: return speedText(host.readToken(token::Mach), out);
    default: return print(out, "%s", "");
    }
}

int rightDisplayText(InsPanel& panel, frame::HostLink& host, std::span<char> out) noexcept {
    switch (frame::truncated(panel.displayMode, -1)) {
    case 0: return presentLongitudeText(refreshPresentPosition(panel, host).longitude, out);
    case 1: {
        double& longitude = toWaypoint(panel).longitude;
        if (longitude < 0) longitude = 360;
        if (longitude > 360) longitude = 0;
        return waypointLongitudeText(longitude, out);
    }
    case 2: {
        const Leg leg = legToGo(panel, host);
        return bearingText(leg.bearing, magneticCorrection(host.readToken(token::MagneticVariation)), out);
    }
    case 3: return timeToGoText(legToGo(panel, host).distance, host.readToken(token::Mach), out);
    default: return print(out, "%s", "");
    }
}

int waypointNumberText(double waypointNumber, std::span<char> out) noexcept {
    return print(out, "%02d", frame::truncated(waypointNumber));
}

int routeLabelText(const InsPanel& panel, std::span<char> out) noexcept {
    // The label is passed as an argument, so a percent sign in it is printed rather than read as a
    // conversion.
    return print(out, "%s", routeLabel(panel.routeNumber));
}

}  // namespace waynav
