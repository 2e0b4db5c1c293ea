// panelhost's flight: the simulated aircraft (host/aircraft/) once a script or the window has
// placed it, flown on the host's clock in a world (host/world.h), and what the flight report
// gathers on the way. One flight per host, made at its first use and gone with the host.
//
// Every frame, before the gauges run: the aircraft advances to the frame's time, the two DME
// receivers read their stations, every aircraft token goes into the host's token store, the
// world's traffic is steered along its routes (in the host's traffic, which feeds the
// "UIPCMAIN" service), and the report's watches look at what they watch.
// Key events: 0x101FA (heading select), 0x1010F (heading hold on) and 65861 (take-off/go-around)
// reach the aircraft from any thread (the INS worker fires them from its own).
//
// Reads the host's clock, its gauges' element states and window pictures (watches); writes the
// host's tokens and traffic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/world.h"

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

// One line of the report's log: when, what, and where the aircraft was.
struct FlightMark {
    double seconds = 0.0;
    std::string watch;
    std::string what;
    aircraft::GeoPoint position;
    double altitudeFt = 0.0;
};

// A world aircraft on its route.
struct RouteProgress {
    TrafficRoute route;
    std::size_t leg = 0;  // flying from points[leg] to points[leg + 1]
    bool started = false, finished = false;
};

struct Flight {
    // Guards `plane`: key events arrive from the gauges' threads.
    std::mutex mutex;
    aircraft::Aircraft plane;
    std::atomic<bool> placed{false};  // read by the gauges' threads too

    World world;
    std::array<std::optional<DmeStation>, 2> tuned;  // the two receivers' stations
    std::vector<RouteProgress> traffic;

    // The report: the route the aircraft is meant to fly, how far off it it has been, the
    // watches and their log.
    std::vector<aircraft::GeoPoint> route;
    double largestOffRouteNm = 0.0, largestOffRouteAt = 0.0;
    std::vector<FlightWatch> watches;
    std::vector<FlightMark> marks;
    std::vector<PositionShown> positions;
    double takeoffAt = -1.0, landingAt = -1.0;
};

// The host's flight, made at the first call.
Flight& flightOf(Host& host);
// The host's flight, or null when nothing has asked for one.
Flight* findFlight(const Host& host);
void stopFlight(Host& host);

// Writes the placed aircraft's tokens into the host's store (every frame does it too).
void writeFlightTokens(Host& host, Flight& flight);
// One frame of the flight (the host calls it at the start of every frame).
void advanceFlight(Host& host);
// A key event fired by a gauge: the aircraft answers its own, once placed.
void answerFlightEvent(Host& host, std::uint32_t event, std::uint32_t value);

// Takes a world: its variation and ground, its traffic from now on; the receivers keep
// their stations only when the new world has them.
void useWorld(Flight& flight, World world);
// Reads a world file and takes it; where it names the aircraft's start, the aircraft is
// placed there. False with `error` set ("FILE:LINE: message") when the file is bad.
bool startWorld(Host& host, const std::filesystem::path& file, std::string& error);
// Tunes receiver 0 or 1 to a station of the world (empty: off); false for an unknown one.
bool tuneDme(Flight& flight, int receiver, const std::string& ident);

// Whether a DME receiver at the aircraft hears the station, and what it reads then (-1 when not):
// within the station's range and the radio horizon of the aircraft's height over it.
double dmeReading(const aircraft::Aircraft& plane, const DmeStation& station);

// The position the gauge shows now (nullopt when it shows none: no digits, or the gauge is
// not there).
std::optional<aircraft::GeoPoint> shownPosition(Host& host, const PositionShown& shown);

// What a watch sees now (nullopt while its gauge or window is not there).
std::optional<std::string> watchedValue(Host& host, const FlightWatch& watch);

}  // namespace host
