// The aircraft as a script flies it: placing it, its autopilot targets, take-off and
// landing, wind and variation, the world and the DME receivers, flying for a time or until a
// gauge shows something, the report's route and watches, the report, and the expectations
// on where the aircraft is and where it heads.
//
// Writes the simulated aircraft (world/simulated_flight.h) and the report file; reads the
// world file.
#include "host/aircraft_commands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/host_flight.h"
#include "host/output_file.h"
#include "host/script_run.h"
#include "host/stop_request.h"
#include "platform/quoted_input.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/autopilot.h"
#include "world/flight_report.h"
#include "world/simulated_flight.h"

namespace host {
namespace {

// Checks one fixed word of a command against its form. A mismatch becomes a script error that
// quotes the whole form, so "aircraft to ..." answers with "aircraft" reads "aircraft at LAT LON
// ...". Callers go straight on to read the next words, so they rely on fail not returning.
void expectWord(ScriptRun& r, std::size_t i, const char* word, const char* form) {
    if (r.word(i) == word) return;
    std::string message = "\"";
    message.append(r.word(0)).append("\" reads \"").append(form).append("\"");
    r.fail(message);
}

constexpr const char* NoAircraftYet =
    "no aircraft yet: place it with \"aircraft at LAT LON alt FT heading DEG speed KT\"";

// The simulated aircraft, which these commands place and fly (a script error for a source
// that is not the model).
world::SimulatedFlight& simulatedFlight(ScriptRun& r) {
    world::SimulatedFlight* f = flightOf(r.host).source->simulated();
    if (!f) r.fail("\"" + r.word(0) + "\" flies the simulated aircraft, and the aircraft comes from elsewhere");
    return *f;
}

// The simulated aircraft once placed (a script error before `aircraft at`).
world::SimulatedFlight& placedFlight(ScriptRun& r) {
    world::SimulatedFlight& f = simulatedFlight(r);
    if (!f.placed()) r.fail(NoAircraftYet);
    return f;
}

// Where the aircraft is, once there is one (a script error before `aircraft at`).
world::AircraftState aircraftState(ScriptRun& r) {
    world::AircraftSource& source = *flightOf(r.host).source;
    if (!source.hasAircraft()) r.fail(NoAircraftYet);
    return source.state();
}

// Runs an aircraft function under the aircraft's lock; a refusal is a script error.
template <typename F>
void withAircraft(ScriptRun& r, world::SimulatedFlight& f, F&& change, const char* refused) {
    const bool ok = f.change(change);
    if (!ok) r.fail(refused);
    writeFlightTokens(r.host, f);
}

// The gauge, element and property of words at..at+2 ("G I PROP") into the watch.
void readElement(ScriptRun& r, std::size_t at, FlightWatch& w) {
    Placement& p = r.gauge(at);
    w.gauge = p.label;
    w.ordinal = p.ordinal;
    w.element = r.integer(at + 1);
    w.property = r.word(at + 2);
    if (w.property != "text" && w.property != "picture" && w.property != "value" && w.property != "hidden")
        r.fail("element property must be hidden, picture, value or text");
    if (w.element < 0 || w.element >= static_cast<int>(p.elements.size()))
        r.fail("gauge " + plat::excerpt(r.word(at)) + " has no element " + plat::excerpt(r.word(at + 1)));
}

// A script error when the list already has an entry of that name.
template <typename List>
void requireNewName(ScriptRun& r, const List& list, const std::string& name, const char* what) {
    for (const auto& other : list)
        if (other.name == name) r.fail(std::string("a ") + what + " " + plat::inQuotes(name) + " is already there");
}

constexpr const char* PlaceForm = "aircraft at LAT LON alt FT heading DEG speed KT";

// Two decimals for the texts of the expectations: 3.14159 shows as 3.14.
std::string show(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

void placeAircraft(ScriptRun& r) {
    expectWord(r, 1, "at", PlaceForm);
    expectWord(r, 4, "alt", PlaceForm);
    expectWord(r, 6, "heading", PlaceForm);
    expectWord(r, 8, "speed", PlaceForm);
    aircraft::Placement p{{r.number(2), r.number(3)}, r.number(5), r.number(7), r.number(9)};
    if (!(std::fabs(p.position.latitude) <= 90)) r.fail("latitude must be within +-90 degrees");
    if (!(std::fabs(p.position.longitude) <= 180)) r.fail("longitude must be within +-180 degrees");
    if (!(p.altitudeFt >= -1500 && p.altitudeFt <= 65000)) r.fail("altitude must be -1500 to 65000 feet");
    if (!(p.speedKt >= 0 && p.speedKt <= 1400)) r.fail("speed must be 0 to 1400 knots");
    world::SimulatedFlight& f = simulatedFlight(r);
    // The aircraft's clock is the host's from here on.
    if (!f.place(p, r.host.simSeconds())) r.fail("the aircraft cannot be placed there");
    writeFlightTokens(r.host, f);
}

void switchAircraft(ScriptRun& r) {
    const std::string& what = r.word(1);
    if (what != "power" && what != "engines" && what != "lights")
        r.fail("aircraft-switch takes power, engines or lights");
    const bool on = r.flag(2);
    world::SimulatedFlight& f = placedFlight(r);
    withAircraft(r, f, [&](aircraft::Aircraft& a) {
        if (what == "power") a.systems.electricalPower = on;
        else if (what == "lights") a.systems.panelLights = on;
        else a.engineRunning.fill(on);
        return true;
    }, "");
}

void setAutopilot(ScriptRun& r) {
    world::SimulatedFlight& f = placedFlight(r);
    const std::string& what = r.word(1);
    const double v = r.number(2);
    using aircraft::Aircraft;
    if (what == "altitude")
        withAircraft(r, f, [&](Aircraft& a) { return aircraft::setAltitudeTarget(a, v); }, "bad altitude");
    else if (what == "vertical-speed")
        withAircraft(r, f, [&](Aircraft& a) { return aircraft::setVerticalSpeedTarget(a, v); }, "bad vertical speed");
    else if (what == "speed" || what == "true-speed" || what == "mach") {
        const auto kind = what == "speed"        ? aircraft::SpeedKind::Indicated
                          : what == "true-speed" ? aircraft::SpeedKind::True
                                                 : aircraft::SpeedKind::Mach;
        withAircraft(r, f, [&](Aircraft& a) { return aircraft::setSpeedTarget(a, {kind, v}); },
                     "a speed target must not be negative");
    } else if (what == "heading")
        withAircraft(r, f, [&](Aircraft& a) { return aircraft::selectHeading(a, v); }, "bad heading");
    else if (what == "hold")
        withAircraft(r, f, [&](Aircraft& a) { return aircraft::setHeadingHold(a, r.flag(2)), true; }, "");
    else
        r.fail("autopilot takes altitude, vertical-speed, speed, true-speed, mach, heading or hold");
}

void takeOffGoAround(ScriptRun& r) {
    world::SimulatedFlight& f = placedFlight(r);
    withAircraft(r, f, [](aircraft::Aircraft& a) { return aircraft::takeOffGoAround(a); },
                 "take-off/go-around: no engine running, or already rolling");
}

void landAircraft(ScriptRun& r) {
    world::SimulatedFlight& f = placedFlight(r);
    if (r.size() == 1)
        return withAircraft(r, f, [](aircraft::Aircraft& a) { return aircraft::land(a); },
                            "land: the aircraft is on the ground");
    if (r.size() != 3) r.fail("land takes nothing, or an airport and its runway: land AIRPORT RWY");
    std::string why;
    if (!f.approach(r.word(1), r.word(2), why)) r.fail("land: " + why);
    writeFlightTokens(r.host, f);
}

void setWind(ScriptRun& r) {
    const double from = r.number(1), speed = r.number(2);
    if (!(speed >= 0 && speed <= 300)) r.fail("wind speed must be 0 to 300 knots");
    world::SimulatedFlight& f = simulatedFlight(r);
    withAircraft(r, f, [&](aircraft::Aircraft& a) {
        a.wind = {aircraft::normalizedDegrees(from), speed};
        return true;
    }, "");
}

void setVariation(ScriptRun& r) {
    const double v = r.number(1);
    if (!(std::fabs(v) <= 180)) r.fail("variation must be within +-180 degrees");
    world::SimulatedFlight& f = simulatedFlight(r);
    withAircraft(r, f, [&](aircraft::Aircraft& a) { return a.magneticVariation = v, true; }, "");
}

void tuneReceiver(ScriptRun& r) {
    const int receiver = r.integer(1);
    if (receiver != 1 && receiver != 2) r.fail("dme takes receiver 1 or 2");
    const std::string ident = r.word(2) == "off" ? "" : r.word(2);
    world::AircraftSource& source = *flightOf(r.host).source;
    std::string why;
    if (!source.tuneDme(receiver - 1, ident, why)) r.fail(why);
    if (source.hasAircraft()) writeFlightTokens(r.host, source);
}

void loadWorldFile(ScriptRun& r) {
    // A relative name is taken from the script's own folder, where its world ships.
    std::filesystem::path file = r.word(1);
    if (file.is_relative()) file = std::filesystem::path(r.scriptName()).parent_path() / file;
    std::string error;
    auto read = loadWorld(file, error);
    if (!read) r.fail(error);
    flightOf(r.host).source->useWorld(std::move(*read));
}

void fly(ScriptRun& r) {
    aircraftState(r);
    const double s = r.number(1);
    if (s < 0) r.fail("fly must not be negative");
    auto frames = r.host.framesFor(s);
    if (!frames)
        r.fail("fly " + plat::excerpt(r.word(1)) + " is more than " + std::to_string(MaxFramesPerStep) + " frames");
    r.host.runFrames(*frames);
}

void flyUntil(ScriptRun& r) {
    expectWord(r, 5, "within", "until G I PROP V within S");
    FlightWatch w;
    readElement(r, 1, w);
    auto frames = r.host.framesFor(r.number(6));
    if (r.number(6) < 0 || !frames) r.fail("until needs a time of 0 up to " + std::to_string(MaxFramesPerStep) + " frames");
    const std::string& wanted = r.word(4);
    const bool numeric = w.property != "text";
    auto reached = [&] {
        auto v = watchedValue(r.host, w);
        if (!v) return false;
        if (!numeric) return *v == wanted;
        return std::fabs(std::stod(*v) - r.number(4)) <= 1e-6 * std::max(1.0, std::fabs(r.number(4)));
    };
    std::int64_t k = 0;
    while (!reached() && k < *frames && !stopSignal()) {
        r.host.runFrame();
        ++k;
    }
    if (stopSignal()) return;  // the run ends here, without a verdict on what it did not see
    auto seen = watchedValue(r.host, w);
    std::string shown = "\"";
    shown.append(seen.value_or("")).append("\" after ").append(r.word(6)).append(" s");
    r.check(reached(), shown);
}

void addWatch(ScriptRun& r) {
    HostFlight& f = flightOf(r.host);
    FlightWatch w;
    w.name = r.word(1);
    requireNewName(r, f.watches, w.name, "watch");
    if (r.word(2) == "pixels") {
        if (r.size() != 10) r.fail("watch NAME pixels takes W X Y WIDTH HEIGHT RGB");
        w.pixels = true;
        w.window = static_cast<std::uint32_t>(r.integer(3));
        if (!r.host.windowExists(w.window)) r.fail("no panel window with ident " + plat::excerpt(r.word(3)));
        w.x = r.integer(4), w.y = r.integer(5), w.width = r.integer(6), w.height = r.integer(7);
        if (w.width <= 0 || w.height <= 0) r.fail("the box needs a width and height above 0");
        const double rgb = r.number(8);
        if (!(rgb >= 0 && rgb <= 0xFFFFFF)) r.fail("the colour is 0xRRGGBB");
        w.rgb = static_cast<std::uint32_t>(rgb);
        // The ninth word names what the colour means in the report.
        w.property = r.word(9);
    } else {
        if (r.size() != 5) r.fail("watch NAME G I PROP takes a gauge, an element and a property");
        readElement(r, 2, w);
    }
    w.last = watchedValue(r.host, w);
    f.watches.push_back(std::move(w));
}

void setRoute(ScriptRun& r) {
    if (r.size() < 5 || r.size() % 2 == 0) r.fail("route takes two or more points, each LAT LON");
    std::vector<aircraft::GeoPoint> route;
    for (std::size_t i = 1; i + 1 < r.size(); i += 2) {
        const aircraft::GeoPoint p{r.number(i), r.number(i + 1)};
        if (!(std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180)) r.fail("a route point lies off the earth");
        route.push_back(p);
    }
    simulatedFlight(r).setRoute(std::move(route));
}

void addPosition(ScriptRun& r) {
    HostFlight& f = flightOf(r.host);
    PositionShown shown;
    shown.name = r.word(1);
    requireNewName(r, f.positions, shown.name, "position");
    Placement& p = r.gauge(2);
    shown.gauge = p.label;
    shown.ordinal = p.ordinal;
    int* elements[] = {&shown.latitude, &shown.south, &shown.longitude, &shown.west};
    for (std::size_t k = 0; k < 4; ++k) {
        *elements[k] = r.integer(3 + k);
        if (*elements[k] < 0 || *elements[k] >= static_cast<int>(p.elements.size()))
            r.fail("gauge " + plat::excerpt(r.word(2)) + " has no element " + plat::excerpt(r.word(3 + k)));
    }
    f.positions.push_back(std::move(shown));
}

void writeReport(ScriptRun& r) {
    const world::SimulatedFlight& model = simulatedFlight(r);
    HostFlight& f = flightOf(r.host);
    std::vector<world::ReportedPosition> positions;
    for (const PositionShown& p : f.positions) positions.push_back({p.name, shownPosition(r.host, p)});
    std::vector<std::string> watches;
    for (const FlightWatch& w : f.watches) watches.push_back(w.name);
    r.host.takeSounds();
    const std::string text = world::flightReport(model, r.host.simSeconds(), watches, f.marks, positions,
                                                 r.host.sounds.kept());
    if (r.size() < 2) {
        std::fputs(text.c_str(), r.out);
        return;
    }
    std::string error;
    if (!writeOutputFile(r.outputFile(1), text, error)) r.fail(error);
}

void expectPosition(ScriptRun& r) {
    const aircraft::GeoPoint plane = aircraftState(r).position;
    const HostFlight& f = flightOf(r.host);
    expectWord(r, 3, "within", "expect position NAME within NM");
    const PositionShown* shown = nullptr;
    for (const PositionShown& p : f.positions)
        if (p.name == r.word(2)) shown = &p;
    if (!shown) r.fail("no position " + plat::inQuotes(r.word(2)) + ": name it with \"position NAME G LAT S LON W\"");
    const auto at = shownPosition(r.host, *shown);
    if (!at) return r.check(false, "no position shown");
    const double nm = aircraft::distanceNm(*at, plane);
    r.check(nm <= r.number(4), world::formatLatitude(at->latitude) + " " + world::formatLongitude(at->longitude) +
                                   ", " + show(nm) + " NM from the aircraft");
}

namespace {

// expect aircraft landed AIRPORT RWY speed MIN MAX: the last touchdown on that runway's
// surface at MIN to MAX kt indicated, and the aircraft stopped on it since.
void expectLanded(ScriptRun& r) {
    constexpr const char* Form = "expect aircraft landed AIRPORT RWY speed MIN MAX";
    if (r.size() != 8) r.fail(Form);
    expectWord(r, 5, "speed", Form);
    const double least = r.number(6), most = r.number(7);
    const world::Landing& l = placedFlight(r).landing();
    if (l.at < 0) return r.check(false, "no touchdown yet");
    if (!l.runway) return r.check(false, "touched down on no runway");
    const std::string which = l.runway->airport + " " + l.runway->designator;
    if (which != r.word(3) + " " + r.word(4)) return r.check(false, "touched down at " + which);
    std::string seen = "touched down " + std::string(l.onRunway ? "on" : "off") + " the runway at " +
                       show(l.indicatedKt) + " kt, ";
    seen += l.stoppedAt < 0 ? "still rolling" : l.stoppedOnRunway ? "stopped on it" : "stopped off it";
    r.check(l.onRunway && l.indicatedKt >= least && l.indicatedKt <= most && l.stoppedOnRunway, seen);
}

}  // namespace

void expectAircraft(ScriptRun& r) {
    const world::AircraftState a = aircraftState(r);
    const std::string& what = r.word(2);
    if (what == "near") {
        if (r.size() != 7) r.fail("expect aircraft near LAT LON within NM");
        expectWord(r, 5, "within", "expect aircraft near LAT LON within NM");
        const double nm = aircraft::distanceNm(a.position, {r.number(3), r.number(4)});
        r.check(nm <= r.number(6), world::formatLatitude(a.position.latitude) + " " +
                                       world::formatLongitude(a.position.longitude) +
                                       ", " + show(nm) + " NM away");
    } else if (what == "heading") {
        if (r.size() != 6) r.fail("expect aircraft heading DEG within D");
        expectWord(r, 4, "within", "expect aircraft heading DEG within D");
        const double off = std::fabs(aircraft::signedDegrees(a.trueHeading - r.number(3)));
        r.check(off <= r.number(5), "heading " + show(a.trueHeading));
    } else if (what == "landed") {
        expectLanded(r);
    } else {
        r.fail("expect aircraft takes near, heading or landed");
    }
}

}  // namespace host
