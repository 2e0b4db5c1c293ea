// "Kesto_INS.dat", the one custom route kept from one run to the next: 30 numbers, the 15
// latitudes of waypoints 1..15 then their 15 longitudes, each written with six decimals
// ("%f"), one space between them and no line end. Any white space may separate the numbers
// when they are read back.
//
// Reads and writes "Kesto_INS.dat" in the working folder, through the platform's files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "waynav/route.h"

namespace waynav {

constexpr const char* RouteFileName = "Kesto_INS.dat";
constexpr std::size_t RouteFileNumbers = 2 * WaypointCount;
// The most of the file a load reads: 4096 bytes, more than ten times what a save writes
// (30 numbers of at most 11 characters), room for any white space between them.
constexpr std::size_t RouteFileReadLimit = 4096;

// The file's text for a route.
std::string routeFileText(const Route& route);

// The load's reading of a file's text into a route, number by number, as "%lf" reads them
// (decimal numbers, "inf" and "nan"; an optional sign). A value that is not finite, a
// latitude outside -90..90 or a longitude outside 0..360 leaves its entry unchanged and
// the reading goes on; a number that cannot be read ends the reading, so it and every
// entry after it keep their values. A text `cut` from a longer file ends before a number
// that runs to its last character, as that number may go on beyond it. Returns how many
// entries took a value.
std::size_t readRouteText(std::string_view text, Route& route, bool cut = false) noexcept;

// Writes the route as the file, atomically: a temporary file beside it renamed over it,
// so a failed save leaves the previous file whole. False when it could not be written.
bool saveRouteFile(const Route& route) noexcept;

// Reads the file into the route (readRouteText), at most its first RouteFileReadLimit
// bytes. False when there is no regular file to read (none, a folder, a pipe, a device).
bool loadRouteFile(Route& route) noexcept;

}  // namespace waynav
