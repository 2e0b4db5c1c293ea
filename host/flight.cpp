// The flight's frame and its key events (host/flight.h): the aircraft on the host's clock,
// its tokens into the store, the DME receivers, the world's traffic along its routes, and the
// report's watches and off-route record.
//
// Writes the host's token store (every aircraft token but the two clock tokens, which the
// host keeps) and the host traffic; reads the host's elements and window pictures.
#include "host/flight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "host/aircraft/air_data.h"
#include "host/aircraft/aircraft_tokens.h"
#include "host/aircraft/autopilot.h"
#include "host/host.h"
#include "host/outside_commands.h"
#include "host/outside_services.h"

namespace host {
namespace {

// The flights by host address. Each is held by pointer because a Flight, with its mutex and
// atomic, cannot be moved, and references given out stay good until stopFlight removes the entry.
struct Registry {
    std::mutex mutex;
    std::map<const Host*, std::unique_ptr<Flight>> flights;
};

Registry& registry() {
    static Registry r;
    return r;
}

// What a pixel watch sees while its colour is not there.
constexpr const char* NothingShown = "none";

// Radio line of sight: 1.23 NM for each square root of a foot of height over the station.
constexpr double HorizonNmPerRootFoot = 1.23;

// Sets the course of every started route's intruder for this frame. The position is read back from
// the host traffic rather than kept in the route; on a route's first frame it is the first point,
// so a route needs at least one.
void steerTraffic(Host& host, Flight& f) {
    OutsideServices* services = outsideServices(host);
    if (!services || f.traffic.empty()) return;
    HostTraffic& traffic = services->traffic;
    const double t = host.simSeconds();
    const double frameSeconds = 1.0 / host.frameRate();
    for (RouteProgress& r : f.traffic) {
        if (r.finished || t < r.route.startSeconds) continue;
        aircraft::GeoPoint at = r.route.points[0];
        if (r.started) {
            const Intruder* now = nullptr;
            for (const auto& i : traffic.intruders())
                if (i && i->id == r.route.id) now = &*i;
            if (!now) {  // taken away by the script: it stays away
                r.finished = true;
                continue;
            }
            at = {now->latitude, now->longitude};
        }
        r.started = true;
        // Reached the point it flies to (within a frame's flight): on to the next leg.
        const double reach = std::max(0.05, r.route.speedKt * frameSeconds / 3600.0);
        // Several points within reach are all passed in one frame. At 480 kt and 20 frames a
        // second a frame's flight is 0.007 NM, so the 0.05 NM floor decides; at 1 frame a second
        // it is 0.13 NM.
        while (r.leg + 1 < r.route.points.size() && aircraft::distanceNm(at, r.route.points[r.leg + 1]) <= reach)
            ++r.leg;
        // No point is left to fly to. A route of a single point ends here on its first frame,
        // before it is placed.
        if (r.leg + 1 >= r.route.points.size()) {
            traffic.remove(r.route.id);
            r.finished = true;
            continue;
        }
        // Worked out anew every frame, since the course along a great circle changes on the way.
        const double course = aircraft::greatCircleCourse(at, r.route.points[r.leg + 1]);
        traffic.place(r.route.id, {false, at.latitude, at.longitude, r.route.altitudeFt}, course, r.route.speedKt, 0.0,
                      host.tokens);
    }
}

// The distance from the route while the aircraft flies it: from the nearest leg, not counting
// the time before the route's first point or past its last.
void noteOffRoute(Flight& f, double seconds) {
    // The size check has to come before the subtraction below: with fewer than two points the
    // unsigned result would wrap to a huge index.
    if (f.route.size() < 2 || aircraft::onGround(f.plane)) return;
    const std::size_t last = f.route.size() - 2;
    if (aircraft::legOffset(f.plane.position, f.route[0], f.route[1]).before() ||
        aircraft::legOffset(f.plane.position, f.route[last], f.route[last + 1]).past())
        return;
    double off = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k <= last; ++k)
        off = std::min(off, aircraft::distanceOffLegNm(f.plane.position, f.route[k], f.route[k + 1]));
    // Strictly greater, so the time kept is the first moment the largest distance was reached.
    if (off > f.largestOffRouteNm) {
        f.largestOffRouteNm = off;
        f.largestOffRouteAt = seconds;
    }
}

void noteWatches(Host& host, Flight& f) {
    const double t = host.simSeconds();
    // Pixels once a simulated second: a look paints the window.
    const bool wholeSecond = host.frameCount() % static_cast<std::uint64_t>(host.frameRate()) == 0;
    for (FlightWatch& w : f.watches) {
        if (w.pixels && !wholeSecond) continue;
        auto now = watchedValue(host, w);
        // A gauge or window that is away leaves the last value alone, so coming back with the same
        // value adds no mark.
        if (!now || now == w.last) continue;
        // A pixel watch's first look is stored but not marked when the colour is absent: none,
        // none, RED gives one mark, for RED, and a later none gives another. An element watch
        // marks its first value whatever it is.
        if (w.last || !w.pixels || *now != NothingShown)
            f.marks.push_back({t, w.name, *now, f.plane.position, f.plane.altitudeFt});
        w.last = now;
    }
}

std::string elementProperty(const ElementState& s, const std::string& property) {
    char buf[32];
    if (property == "text") return s.text;
    if (property == "picture") return std::to_string(s.picture);
    if (property == "hidden")
        return (s.element->imageFlags & ImageHidden) || (s.element->kind == Icon && s.picture < 0) ? "1" : "0";
    // Any other property name reads as the value. Six significant digits also set how fine a
    // change a watch notices: 1234.567 and 1234.568 both give 1234.57.
    std::snprintf(buf, sizeof buf, "%.6g", s.value);
    return buf;
}

}  // namespace

// The registry's lock covers the lookup only, so the reference must not be used once stopFlight
// may have run.
Flight& flightOf(Host& host) {
    std::lock_guard lock(registry().mutex);
    auto& f = registry().flights[&host];
    if (!f) f = std::make_unique<Flight>();
    return *f;
}

Flight* findFlight(const Host& host) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().flights.find(&host);
    return it == registry().flights.end() ? nullptr : it->second.get();
}

void stopFlight(Host& host) {
    // Declared before the lock, so destroyed after it: the flight is torn down with the registry
    // already unlocked.
    std::unique_ptr<Flight> gone;
    std::lock_guard lock(registry().mutex);
    auto it = registry().flights.find(&host);
    if (it == registry().flights.end()) return;
    gone = std::move(it->second);
    registry().flights.erase(it);
}

double dmeReading(const aircraft::Aircraft& plane, const DmeStation& station) {
    const double over = std::max(0.0, plane.altitudeFt - station.elevationFt);
    const double ground = aircraft::distanceNm(plane.position, station.position);
    // Both limits apply to the distance over the ground, though the reading is the slant range. At
    // 10,000 ft over the station the horizon is 1.23 x 100 = 123 NM; at or below its height the
    // horizon is 0.
    if (ground > station.rangeNm || ground > HorizonNmPerRootFoot * std::sqrt(over)) return -1.0;
    return aircraft::slantRangeNm(plane, station.position, station.elevationFt);
}

// Gathers the values into a local array under the flight's mutex and stores them once it is
// released. That mutex is not recursive, so a caller must not hold it.
void writeFlightTokens(Host& host, Flight& f) {
    std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> tokens;
    std::size_t n = 0;
    {
        std::lock_guard lock(f.mutex);
        for (std::size_t k = 0; k < f.tuned.size(); ++k)
            f.plane.systems.dmeDistanceNm[k] = f.tuned[k] ? dmeReading(f.plane, *f.tuned[k]) : -1.0;
        n = aircraft::writeTokens(f.plane, tokens, /*withClock=*/false);
    }
    for (std::size_t i = 0; i < n; ++i) host.tokens.set(tokens[i].number, tokens[i].value);
}

void advanceFlight(Host& host) {
    Flight* f = findFlight(host);
    if (!f) return;
    if (f->placed) {
        {
            std::lock_guard lock(f->mutex);
            // The ground state is compared across the advance, and a later take-off or landing
            // replaces the time of an earlier one.
            const bool wasOnGround = aircraft::onGround(f->plane);
            aircraft::advanceTo(f->plane, host.simSeconds());
            if (wasOnGround && !aircraft::onGround(f->plane)) f->takeoffAt = host.simSeconds();
            if (!wasOnGround && aircraft::onGround(f->plane)) f->landingAt = host.simSeconds();
        }
        writeFlightTokens(host, *f);
        noteOffRoute(*f, host.simSeconds());
    }
    steerTraffic(host, *f);
    noteWatches(host, *f);
}

void answerFlightEvent(Host& host, std::uint32_t event, std::uint32_t value) {
    Flight* f = findFlight(host);
    if (!f) return;
    std::lock_guard lock(f->mutex);
    if (f->placed) aircraft::answerKeyEvent(f->plane, event, value);
}

void useWorld(Flight& f, World world) {
    {
        std::lock_guard lock(f.mutex);
        f.plane.magneticVariation = world.magneticVariation;
        // Ground elevation and wind keep their earlier values when the world does not give them;
        // the variation is replaced regardless.
        if (world.groundElevationFt) f.plane.groundElevationFt = *world.groundElevationFt;
        if (world.wind) f.plane.wind = *world.wind;
    }
    for (auto& station : f.tuned)
        if (station) {
            // The station is looked up again by ident and copied, so the receiver takes the new
            // world's data for it. This has to happen before the world is moved away below.
            const DmeStation* again = world.station(station->ident);
            station = again ? std::optional(*again) : std::nullopt;
        }
    f.traffic.clear();
    // Each route begins afresh, not started and on its first leg.
    for (const TrafficRoute& r : world.traffic) f.traffic.push_back({r});
    f.world = std::move(world);
}

bool startWorld(Host& host, const std::filesystem::path& file, std::string& error) {
    auto world = loadWorld(file, error);
    if (!world) return false;
    Flight& f = flightOf(host);
    // Copied out first, because the next line moves the world into the flight.
    const auto start = world->start;
    useWorld(f, std::move(*world));
    if (start) {
        std::lock_guard lock(f.mutex);
        f.plane.simSeconds = host.simSeconds();
        if (!aircraft::place(f.plane, *start)) {
            error = file.string() + ": the aircraft cannot be placed at its start";
            return false;
        }
        f.placed = true;
    }
    // Without a start in the file, an aircraft placed earlier stays placed. Its tokens are written
    // now instead of waiting for the next frame, and the lock above has ended because
    // writeFlightTokens takes it itself.
    if (f.placed) writeFlightTokens(host, f);
    return true;
}

bool tuneDme(Flight& f, int receiver, const std::string& ident) {
    if (receiver < 0 || receiver > 1) return false;
    auto& slot = f.tuned[static_cast<std::size_t>(receiver)];
    if (ident.empty()) {
        slot.reset();
        return true;
    }
    // An unknown ident leaves the receiver on the station it had. The slot holds a copy, so it
    // does not depend on the world staying in place.
    const DmeStation* s = f.world.station(ident);
    if (!s) return false;
    slot = *s;
    return true;
}

namespace {

// "DDMMT" or "DDDMMT" (blanks allowed) in degrees; nullopt without three digits or beyond 180.
std::optional<double> shownAngle(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ' ')
            return std::nullopt;
    if (digits.size() < 3 || digits.size() > 6) return std::nullopt;
    // The last three digits are minutes and tenths, those before them degrees: 47315 is 47 degrees
    // and 31.5 minutes, 47.525 in all.
    const double degrees = std::stod(digits.substr(0, digits.size() - 3));
    const double minutes = std::stod(digits.substr(digits.size() - 3)) / 10.0;
    // Minutes of 60.0 or more are refused, not carried into the degrees, so 47605 is no angle.
    if (minutes >= 60.0 || degrees + minutes / 60.0 > 180.0) return std::nullopt;
    return degrees + minutes / 60.0;
}

const std::string* elementText(const Placement& p, int element) {
    if (element < 0 || element >= static_cast<int>(p.elements.size())) return nullptr;
    return &p.elements[static_cast<std::size_t>(element)].text;
}

}  // namespace

std::optional<aircraft::GeoPoint> shownPosition(Host& host, const PositionShown& shown) {
    Placement* p = host.findPlacement(shown.gauge, shown.ordinal);
    if (!p || !p->installed) return std::nullopt;
    const std::string *lat = elementText(*p, shown.latitude), *lon = elementText(*p, shown.longitude);
    const std::string *south = elementText(*p, shown.south), *west = elementText(*p, shown.west);
    if (!lat || !lon || !south || !west) return std::nullopt;
    auto la = shownAngle(*lat), lo = shownAngle(*lon);
    if (!la || !lo || *la > 90.0) return std::nullopt;
    // Only an exact S or W makes the angle negative; any other text counts as north or east.
    return aircraft::GeoPoint{*south == "S" ? -*la : *la, *west == "W" ? -*lo : *lo};
}

std::optional<std::string> watchedValue(Host& host, const FlightWatch& w) {
    if (w.pixels) {
        if (!host.windowOpen(w.window)) return std::nullopt;
        const WindowPicture* pic = host.paintWindow(w.window);
        if (!pic) return std::nullopt;
        // A single pixel of the colour inside the box is enough.
        return countColourPixels(*pic, w.x, w.y, w.width, w.height, w.rgb) > 0 ? w.property : std::string(NothingShown);
    }
    Placement* p = host.findPlacement(w.gauge, w.ordinal);
    if (!p || !p->installed || w.element < 0 || w.element >= static_cast<int>(p->elements.size()))
        return std::nullopt;
    return elementProperty(p->elements[static_cast<std::size_t>(w.element)], w.property);
}

}  // namespace host
