// panelhost's side of the flight: the aircraft source (world/aircraft_source.h) it flies
// with, the simulated aircraft until another source is given, and what the flight report
// watches on the way. One per host, made at its first use and gone with the host.
//
// Every frame, before the gauges run: the source steps to the frame's time, its tokens go
// into the host's token store once there is an aircraft, and the report's watches look at
// what they watch. The key events the gauges fire reach the source from any thread.
//
// Reads the host's clock, its gauges' element states and window pictures (watches), and
// world files; writes the host's tokens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/aircraft_source.h"
#include "world/flight_report.h"
#include "world/world_file.h"

namespace host {

class Host;

// Something the report logs whenever it changes: a property of a gauge's element
// ("text", "picture", "value" or "hidden"), or whether a colour shows in a box of a panel
// window (looked at once a simulated second).
struct FlightWatch {
    std::string name;
    std::string gauge;  // "module!Gauge Name"
    int ordinal = 1;
    int element = 0;
    std::string property;  // of an element; for pixels, what the colour means ("none" while it is not there)
    bool pixels = false;
    std::uint32_t window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t rgb = 0;
    std::optional<std::string> last;  // what it showed when last looked at
};

// A position a gauge shows, as the report and `expect position` read it: degrees, minutes and
// tenths of a minute (the last three digits) in two text elements, each with the element
// that shows "S" or "W" for the southern or western half.
struct PositionShown {
    std::string name;
    std::string gauge;
    int ordinal = 1;
    int latitude = 0, south = 0, longitude = 0, west = 0;  // element numbers
};

struct HostFlight {
    std::unique_ptr<world::AircraftSource> source;
    // The report's watches and their log, and the positions it gives.
    std::vector<FlightWatch> watches;
    std::vector<world::FlightMark> marks;
    std::vector<PositionShown> positions;
};

// Flies with the FlightGear at HOST:PORT (world/flightgear/) instead of the simulated
// aircraft; false with `error` set when the address cannot be used. Nothing waits for it to
// answer: the frames connect.
bool flyWithFlightGear(Host& host, const std::string& hostPort, std::string& error);
// The simulated seconds of a source that keeps its own clock (the host's clock tokens follow
// them), or nullopt.
std::optional<double> flightClock(const Host& host);
// What the status line says of the source (empty: nothing).
std::string flightStatus(const Host& host);

// The host's flight, made at the first call.
HostFlight& flightOf(Host& host);
// The host's flight, or null when nothing has asked for one.
HostFlight* findFlight(const Host& host);
void stopFlight(Host& host);

// Writes the source's tokens into the host's store (every frame does it too once there is
// an aircraft).
void writeFlightTokens(Host& host, world::AircraftSource& source);
// One frame of the flight (the host calls it at the start of every frame). What the source
// says went wrong is printed, each note once.
void advanceFlight(Host& host);
// A key event fired by a gauge: the source answers its own.
void answerFlightEvent(Host& host, std::uint32_t event, std::uint32_t value);

// Reads and parses a world file (a regular file within the host's text file limit).
std::optional<world::World> loadWorld(const std::filesystem::path& file, std::string& error);
// Reads a world file and gives it to the aircraft source; where it names the aircraft's
// start, the simulated aircraft is placed there (another source takes only what it flies in:
// FlightGear the DME stations). False with `error` set ("FILE:LINE: message") when
// the file is bad.
bool startWorld(Host& host, const std::filesystem::path& file, std::string& error);

// The position the gauge shows now (nullopt when it shows none: no digits, or the gauge is
// not there).
std::optional<aircraft::GeoPoint> shownPosition(Host& host, const PositionShown& shown);

// What a watch sees now (nullopt while its gauge or window is not there).
std::optional<std::string> watchedValue(Host& host, const FlightWatch& watch);

}  // namespace host
