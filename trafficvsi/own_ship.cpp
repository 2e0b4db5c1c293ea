#include "trafficvsi/own_ship.h"

#include "frame/readings.h"

namespace trafficvsi {

OwnShipState readOwnShip(frame::HostLink& host) noexcept {
    auto value = [&](std::int32_t number, double factor = 1.0) {
        return static_cast<float>(host.readToken(number) * factor);
    };
    OwnShipState s;
    s.tick = static_cast<std::uint32_t>(frame::truncated(host.readToken(token::TickCount)));
    s.verticalSpeed = value(token::VerticalSpeed, FeetPerMinutePerVerticalSpeedUnit);
    s.latitude = value(token::Latitude, DegreesPerLatitudeUnit);
    s.longitude = value(token::Longitude, DegreesPerLongitudeUnit);
    s.altitude = value(token::Altitude, FeetPerMetre);
    s.height = value(token::HeightAboveGround, FeetPerMetre);
    s.heading = value(token::Heading);
    s.velocityNorth = value(token::VelocityNorth);
    s.velocityEast = value(token::VelocityEast);
    s.velocityUp = value(token::VelocityUp);
    s.power = frame::truncated(host.readToken(token::TrafficDisplayPower));
    return s;
}

}  // namespace trafficvsi
