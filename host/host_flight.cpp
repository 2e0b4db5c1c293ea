// The host's side of the flight (host/host_flight.h): the source stepped every frame, its
// tokens into the store, the gauges' key events to it, world files read for it, and the
// report's watches.
//
// Writes the host's token store (every aircraft token but the two clock tokens, which the
// host keeps); reads the host's elements and window pictures, and world files.
#include "host/host_flight.h"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>

#include "host/host.h"
#include "host/outside_commands.h"
#include "host/text_file.h"
#include "outside/uipcmain/uipc_service.h"
#include "world/flightgear/flightgear_source.h"
#include "world/simulated_flight.h"

namespace host {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<const Host*, std::unique_ptr<HostFlight>> flights;
};

Registry& registry() {
    static Registry r;
    return r;
}

// What a pixel watch sees while its colour is not there.
constexpr const char* NothingShown = "none";

void noteWatches(Host& host, HostFlight& f) {
    const double t = host.simSeconds();
    // Pixels once a simulated second: a look paints the window.
    const bool wholeSecond = host.frameCount() % static_cast<std::uint64_t>(host.frameRate()) == 0;
    for (FlightWatch& w : f.watches) {
        if (w.pixels && !wholeSecond) continue;
        auto now = watchedValue(host, w);
        if (!now || now == w.last) continue;
        if (w.last || !w.pixels || *now != NothingShown) {
            const world::AircraftState at = f.source->state();
            f.marks.push_back({t, w.name, *now, at.position, at.altitudeFt});
        }
        w.last = now;
    }
}

std::string elementProperty(const ElementState& s, const std::string& property) {
    char buf[32];
    if (property == "text") return s.text;
    if (property == "picture") return std::to_string(s.picture);
    if (property == "hidden")
        return (s.element->imageFlags & ImageHidden) || (s.element->kind == Icon && s.picture < 0) ? "1" : "0";
    std::snprintf(buf, sizeof buf, "%.6g", s.value);
    return buf;
}

}  // namespace

HostFlight& flightOf(Host& host) {
    std::lock_guard lock(registry().mutex);
    auto& f = registry().flights[&host];
    if (!f) {
        f = std::make_unique<HostFlight>();
        // The simulated aircraft, with the traffic table the "UIPCMAIN" service holds.
        f->source = std::make_unique<world::SimulatedFlight>(outside::UipcSlotCapacity);
    }
    return *f;
}

HostFlight* findFlight(const Host& host) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().flights.find(&host);
    return it == registry().flights.end() ? nullptr : it->second.get();
}

bool flyWithFlightGear(Host& host, const std::string& hostPort, std::string& error) {
    auto source = world::flightgear::FlightGearSource::open(hostPort, outside::UipcSlotCapacity, error);
    if (!source) return false;
    flightOf(host).source = std::move(source);
    return true;
}

std::optional<double> flightClock(const Host& host) {
    const HostFlight* f = findFlight(host);
    return f ? f->source->simulatorSeconds() : std::nullopt;
}

std::string flightStatus(const Host& host) {
    const HostFlight* f = findFlight(host);
    return f ? f->source->status() : std::string();
}

void stopFlight(Host& host) {
    std::unique_ptr<HostFlight> gone;
    std::lock_guard lock(registry().mutex);
    auto it = registry().flights.find(&host);
    if (it == registry().flights.end()) return;
    gone = std::move(it->second);
    registry().flights.erase(it);
}

void writeFlightTokens(Host& host, world::AircraftSource& source) {
    std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> tokens;
    const std::size_t n = source.writeTokens(tokens);
    for (std::size_t i = 0; i < n; ++i) host.tokens.set(tokens[i].number, tokens[i].value);
}

void advanceFlight(Host& host) {
    HostFlight* f = findFlight(host);
    if (!f) return;
    f->source->step(host.simSeconds(), 1.0 / host.frameRate());
    for (const std::string& note : f->source->takeNotes())
        std::fprintf(stderr, "panelhost: [%8.2f s] %s\n", host.simSeconds(), note.c_str());
    if (f->source->hasAircraft()) writeFlightTokens(host, *f->source);
    noteWatches(host, *f);
}

void answerFlightEvent(Host& host, std::uint32_t event, std::uint32_t value) {
    HostFlight* f = findFlight(host);
    if (f) f->source->keyEvent(event, value);
}

std::optional<world::World> loadWorld(const std::filesystem::path& file, std::string& error) {
    auto text = readTextFile(file, "world file", error);
    if (!text) return std::nullopt;
    return world::parseWorld(*text, file.string(), error);
}

bool startWorld(Host& host, const std::filesystem::path& file, std::string& error) {
    auto read = loadWorld(file, error);
    if (!read) return false;
    HostFlight& f = flightOf(host);
    world::SimulatedFlight* model = f.source->simulated();
    if (!model) {
        f.source->useWorld(std::move(*read));
        return true;
    }
    const auto start = read->start;
    model->useWorld(std::move(*read));
    if (start && !model->place(*start, host.simSeconds())) {
        error = file.string() + ": the aircraft cannot be placed at its start";
        return false;
    }
    if (model->placed()) writeFlightTokens(host, *model);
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
    // "MMT" alone: no degrees.
    const double degrees = digits.size() == 3 ? 0.0 : std::stod(digits.substr(0, digits.size() - 3));
    const double minutes = std::stod(digits.substr(digits.size() - 3)) / 10.0;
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
    return aircraft::GeoPoint{*south == "S" ? -*la : *la, *west == "W" ? -*lo : *lo};
}

std::optional<std::string> watchedValue(Host& host, const FlightWatch& w) {
    if (w.pixels) {
        if (!host.windowOpen(w.window)) return std::nullopt;
        const WindowPicture* pic = host.paintWindow(w.window);
        if (!pic) return std::nullopt;
        return countColourPixels(*pic, w.x, w.y, w.width, w.height, w.rgb) > 0 ? w.property : std::string(NothingShown);
    }
    Placement* p = host.findPlacement(w.gauge, w.ordinal);
    if (!p || !p->installed || w.element < 0 || w.element >= static_cast<int>(p->elements.size()))
        return std::nullopt;
    return elementProperty(p->elements[static_cast<std::size_t>(w.element)], w.property);
}

}  // namespace host
