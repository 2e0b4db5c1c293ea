// The texts of the "Kesto INS" displays in each knob position:
//
// | mode | left display (9 characters)   | right display (10 characters)  |
// |------|-------------------------------|--------------------------------|
// | 0    | present latitude  "51°27.0 N" | present longitude "000°29.9 w" |
// | 1    | TO waypoint's latitude        | TO waypoint's longitude        |
// | 2    | distance "014.1 nm"           | magnetic bearing "270  deg"    |
// | 3    | speed "0450  kts"             | time to go "01:53"             |
//
// and the waypoint number "%02d" and route label. The degree sign is code page 1252's
// (0xB0). Degrees are the whole part of the magnitude and minutes magnitude x 59.9 -
// degrees x 59.9, so minutes never show 60.0. Only values inside the valid ranges are
// formatted (latitude -90..90; longitude -180..180 for the present position, 0..360 for a
// waypoint), so no text outgrows its field; any other value shows as dashes. A time to go
// with no estimate (a speed of 0 or less, or a time too long for the display) shows
// "--:--".
//
// Each function writes at most out.size() - 1 characters and a terminating zero, and
// returns the length the whole text has (as snprintf does).
//
// Reads: tokens 0x47, 0x48 (present position), 0x52 (magnetic variation), 0x40 (speed).
// Writes the panel's present position; in mode 1, folds the TO waypoint back into range
// (a latitude above 90 becomes 90, below -90 becomes -90; a longitude below 0 becomes
// 360, above 360 becomes 0).
#pragma once

#include <cstdint>
#include <span>

#include "frame/host_link.h"
#include "waynav/ins_panel.h"

namespace waynav {

constexpr int LeftDisplayChars = 9;
constexpr int RightDisplayChars = 10;
constexpr int WaypointNumberChars = 2;
constexpr int RouteLabelChars = 15;

int leftDisplayText(InsPanel& panel, frame::HostLink& host, std::span<char> out) noexcept;
int rightDisplayText(InsPanel& panel, frame::HostLink& host, std::span<char> out) noexcept;
int waypointNumberText(double waypointNumber, std::span<char> out) noexcept;
int routeLabelText(const InsPanel& panel, std::span<char> out) noexcept;

// The pieces. A magnitude with its degree digits, minutes and the hemisphere letter.
int angleText(double magnitude, int degreeDigits, char letter, std::span<char> out) noexcept;
int latitudeText(double latitude, std::span<char> out) noexcept;
int presentLongitudeText(double longitude, std::span<char> out) noexcept;
int waypointLongitudeText(double longitude, std::span<char> out) noexcept;
int distanceText(double miles, std::span<char> out) noexcept;
int bearingText(double trueBearing, std::int32_t correction, std::span<char> out) noexcept;
int speedText(double speedToken, std::span<char> out) noexcept;
int timeToGoText(double miles, double speedToken, std::span<char> out) noexcept;

}  // namespace waynav
