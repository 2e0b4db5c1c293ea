#include "trinav/unit/sim_state.h"

#include <cmath>

#include "frame/longitude.h"
#include "trinav/unit/numbers.h"

namespace trinav {

namespace {

constexpr double LatitudeScale = 8.998425275459816e-06;
constexpr double LongitudeScale = 1.278976924368144e-12;
constexpr double FeetPerSecondToKnots = 0.5925311810390022;
constexpr double ParkingBrakeSet = 32000.0;  // positions above this hold the aircraft

// Stores v into field when v is finite.
void keepFinite(double& field, double v) {
    if (std::isfinite(v)) field = v;
}

void readGroundSpeed(frame::HostLink& h, InsUnit& unit) {
    const double speed = h.readToken(token::GroundSpeed) * FeetPerSecondToKnots + unit.failures.groundSpeedError;
    if (std::isfinite(speed)) unit.sim.groundSpeed = speed < 0.0 ? 0.0 : speed;
}

void readOnGround(frame::HostLink& h, SimState& s) {
    const double ground = h.readToken(token::OnGround);
    if (std::isfinite(ground)) s.onGround = truncated(ground);
}

}  // namespace

double readFinite(frame::HostLink& host, std::int32_t token, double fallback) {
    const double v = host.readToken(token);
    return std::isfinite(v) ? v : fallback;
}

bool parked(frame::HostLink& host, const InsUnit& unit) {
    return unit.sim.onGround != 0 && readFinite(host, token::ParkingBrake, 0.0) > ParkingBrakeSet &&
           unit.sim.groundSpeed == 0.0;
}

void readSimSeconds(frame::HostLink& host, InsUnit& unit) {
    const double v = host.readToken(token::SimSeconds);
    if (std::isfinite(v)) unit.simSeconds = truncated(v, unit.simSeconds);
}

void readPowerInputs(frame::HostLink& host, InsUnit& unit) {
    readGroundSpeed(host, unit);
    readOnGround(host, unit.sim);
}

void readSimState(frame::HostLink& h, InsUnit& unit) {
    SimState& s = unit.sim;
    keepFinite(s.windDirection, h.readToken(token::WindDirection));
    keepFinite(s.windSpeed, h.readToken(token::WindSpeed));
    keepFinite(s.temperature, h.readToken(token::Temperature));

    double variation = h.readToken(token::MagneticVariation);
    if (variation > 180.0) variation -= 360.0;
    keepFinite(s.magneticVariation, -variation);

    keepFinite(s.latitude, h.readToken(token::Latitude) * LatitudeScale);

    // The host counts east up to 360 (or beyond, from a bad reading): kept in -180..180.
    const double longitude = frame::wrappedLongitude(h.readToken(token::Longitude) * LongitudeScale);
    keepFinite(s.longitude, longitude);

    keepFinite(s.heading, h.readToken(token::Heading));

    readGroundSpeed(h, unit);

    keepFinite(s.mach, h.readToken(token::Mach) * 3.2 * (1.0 / 65536.0));
    // Below absolute zero there is no speed of sound to speak of.
    const double absolute = s.temperature + 273.15;
    keepFinite(s.trueAirspeed, std::sqrt(absolute > 0.0 ? absolute : 0.0) * s.mach * 38.967854);

    readOnGround(h, s);

    keepFinite(s.headingBug, h.readToken(token::HeadingBug));

    // A DME reading that is not a number is not held: an old distance would pass for a
    // fresh one in the DME check. It is marked unreadable, which no station agrees with.
    if (unit.unitNumber == 1 || unit.unitNumber == 2) {
        const double dme = h.readToken(unit.unitNumber == 1 ? token::DmeDistance1 : token::DmeDistance2);
        s.dmeDistance = std::isfinite(dme) ? dme : DmeUnreadable;
    } else {
        s.dmeDistance = DmeNoReception;
    }
}

}  // namespace trinav
