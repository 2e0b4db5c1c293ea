// Reading a world file (the format is described in world/world_file.h and docs/flying-a-panel.md).
// Every line is checked whole before it counts; the first problem ends the reading with
// its line number, so a half-read world never flies.
//
// Reads the text it is given.
#include "world/world_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/quoted_input.h"

namespace world {
namespace {

struct WorldProblem {
    std::string message;
};

// The words of one line after its command, read one by one.
class LineWords {
public:
    explicit LineWords(std::vector<std::string> words) : words_(std::move(words)) {}
    bool done() const { return at_ >= words_.size(); }
    std::size_t left() const { return words_.size() - at_; }
    const std::string& peek() const { return words_[at_]; }
    const std::string& text(const char* what) {
        if (done()) throw WorldProblem{std::string("missing ") + what};
        return words_[at_++];
    }
    double number(const char* what, double least, double most) {
        const std::string& w = text(what);
        double v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            throw WorldProblem{std::string(what) + " " + plat::inQuotes(w) + " is not a number"};
        if (!(v >= least && v <= most)) {
            std::ostringstream m;
            m << what << " " << plat::excerpt(w) << " is outside " << least << " to " << most;
            throw WorldProblem{m.str()};
        }
        return v;
    }
    void keyword(const char* word) {
        const std::string& w = text(word);
        if (w != word) throw WorldProblem{std::string("expected \"") + word + "\", found " + plat::inQuotes(w)};
    }
    // The rest of the line, its words joined by single spaces.
    std::string rest(const char* what) {
        if (done()) throw WorldProblem{std::string("missing ") + what};
        std::string joined;
        for (; at_ < words_.size(); ++at_) joined += (joined.empty() ? "" : " ") + words_[at_];
        return joined;
    }
    void end() const {
        if (!done()) throw WorldProblem{"unexpected " + plat::inQuotes(words_[at_]) + " at the end of the line"};
    }

private:
    std::vector<std::string> words_;
    std::size_t at_ = 0;
};

aircraft::GeoPoint point(LineWords& w) {
    aircraft::GeoPoint p;
    p.latitude = w.number("latitude", -90, 90);
    p.longitude = w.number("longitude", -180, 180);
    return p;
}

bool lettersAndDigits(const std::string& s) {
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// 01 to 36, then L, C or R for one of parallel runways.
bool runwayDesignator(const std::string& d) {
    if (d.size() < 2 || d.size() > 3 || !std::isdigit(static_cast<unsigned char>(d[0])) ||
        !std::isdigit(static_cast<unsigned char>(d[1])))
        return false;
    const int number = (d[0] - '0') * 10 + (d[1] - '0');
    return number >= 1 && number <= 36 && (d.size() == 2 || d[2] == 'L' || d[2] == 'C' || d[2] == 'R');
}

void readStation(LineWords& w, World& world) {
    DmeStation s;
    s.ident = w.text("identifier");
    if (s.ident.size() > MaxIdentLength) throw WorldProblem{"identifier " + plat::inQuotes(s.ident) + " is longer than 5"};
    if (!lettersAndDigits(s.ident))
        throw WorldProblem{"identifier " + plat::inQuotes(s.ident) + " may hold only letters and digits"};
    if (world.station(s.ident)) throw WorldProblem{"station " + s.ident + " is already there"};
    if (world.stations.size() >= MaxWorldStations)
        throw WorldProblem{"more than " + std::to_string(MaxWorldStations) + " stations"};
    s.position = point(w);
    s.elevationFt = w.number("elevation", -1500, 30000);
    if (!w.done() && w.peek() != "mhz") s.rangeNm = w.number("range", 1, MaxDmeRangeNm);
    if (!w.done()) {
        w.keyword("mhz");
        s.frequencyMhz = w.number("frequency", LeastDmeMhz, MostDmeMhz);
    }
    w.end();
    world.stations.push_back(std::move(s));
}

void readRunway(LineWords& w, World& world) {
    Runway r;
    r.airport = w.text("airport");
    if (r.airport.size() > MaxAirportLength || !lettersAndDigits(r.airport))
        throw WorldProblem{"airport " + plat::inQuotes(r.airport) + " is not 1 to 4 letters or digits"};
    r.designator = w.text("runway");
    if (!runwayDesignator(r.designator))
        throw WorldProblem{"runway " + plat::inQuotes(r.designator) + " is not 01 to 36 with L, C or R"};
    if (world.runway(r.airport, r.designator))
        throw WorldProblem{"runway " + r.airport + " " + r.designator + " is already there"};
    if (world.runways.size() >= MaxWorldRunways)
        throw WorldProblem{"more than " + std::to_string(MaxWorldRunways) + " runways"};
    r.threshold = point(w);
    w.keyword("heading");
    r.trueHeading = w.number("heading", 0, 360);
    w.keyword("elevation");
    r.elevationFt = w.number("elevation", -1500, 30000);
    w.keyword("length");
    r.lengthFt = w.number("length", 1000, 25000);
    w.keyword("width");
    r.widthFt = w.number("width", 50, 500);
    w.keyword("name");
    r.name = w.rest("name");
    if (r.name.size() > MaxAirportNameLength)
        throw WorldProblem{"name " + plat::inQuotes(r.name) + " is longer than " + std::to_string(MaxAirportNameLength)};
    for (char c : r.name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw WorldProblem{"name " + plat::inQuotes(r.name) + " holds a control character"};
    world.runways.push_back(std::move(r));
}

void readTraffic(LineWords& w, World& world) {
    TrafficRoute t;
    const double id = w.number("traffic id", 1, 4294967295.0);
    if (id != std::floor(id)) throw WorldProblem{"traffic id must be a whole number"};
    t.id = static_cast<std::uint32_t>(id);
    for (const TrafficRoute& other : world.traffic)
        if (other.id == t.id) throw WorldProblem{"traffic " + std::to_string(t.id) + " is already there"};
    w.keyword("alt");
    t.altitudeFt = w.number("altitude", -1000, 65000);
    w.keyword("speed");
    t.speedKt = w.number("speed", 0, 2000);
    if (!w.done() && w.peek() == "start") {
        w.keyword("start");
        t.startSeconds = w.number("start", 0, 1e7);
    }
    w.keyword("route");
    if (w.left() % 2 != 0) throw WorldProblem{"a route point needs a latitude and a longitude"};
    while (!w.done()) {
        if (t.points.size() >= MaxRoutePoints)
            throw WorldProblem{"a route has at most " + std::to_string(MaxRoutePoints) + " points"};
        t.points.push_back(point(w));
    }
    if (t.points.size() < 2) throw WorldProblem{"a route needs at least two points"};
    world.traffic.push_back(std::move(t));
}

}  // namespace

const DmeStation* World::station(const std::string& ident) const {
    for (const DmeStation& s : stations)
        if (s.ident == ident) return &s;
    return nullptr;
}

const Runway* World::runway(const std::string& airport, const std::string& designator) const {
    for (const Runway& r : runways)
        if (r.airport == airport && r.designator == designator) return &r;
    return nullptr;
}

std::string Runway::title() const { return airport + " " + name + " runway " + designator; }

aircraft::GeoPoint Runway::farEnd() const {
    return aircraft::travel(threshold, trueHeading, lengthFt / aircraft::FeetPerNm);
}

Runway::Offset Runway::offset(aircraft::GeoPoint p) const {
    const aircraft::LegOffset o = aircraft::legOffset(p, threshold, farEnd());
    return {o.alongNm * aircraft::FeetPerNm, o.acrossNm * aircraft::FeetPerNm};
}

bool Runway::holds(aircraft::GeoPoint p) const {
    const Offset o = offset(p);
    return o.alongFt >= 0.0 && o.alongFt <= lengthFt && std::fabs(o.acrossFt) <= widthFt / 2.0;
}

std::optional<World> parseWorld(const std::string& text, const std::string& name, std::string& error) {
    World world;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> list;
        for (std::string w; words >> w;) list.push_back(w);
        if (list.empty()) continue;
        const std::string command = list.front();
        LineWords w(std::vector<std::string>(list.begin() + 1, list.end()));
        try {
            if (command == "variation") {
                world.magneticVariation = w.number("variation", -180, 180);
                w.end();
            } else if (command == "ground") {
                world.groundElevationFt = w.number("ground elevation", -1500, 30000);
                w.end();
            } else if (command == "wind") {
                aircraft::Wind wind;
                wind.directionDeg = w.number("wind direction", 0, 360);
                wind.speedKt = w.number("wind speed", 0, 300);
                w.end();
                world.wind = wind;
            } else if (command == "aircraft") {
                aircraft::Placement p;
                p.position = point(w);
                w.keyword("alt");
                p.altitudeFt = w.number("altitude", -1500, 65000);
                w.keyword("heading");
                p.trueHeading = w.number("heading", 0, 360);
                w.keyword("speed");
                p.speedKt = w.number("speed", 0, 1400);
                w.end();
                world.start = p;
            } else if (command == "dme") {
                readStation(w, world);
            } else if (command == "traffic") {
                readTraffic(w, world);
            } else if (command == "runway") {
                readRunway(w, world);
            } else {
                throw WorldProblem{"unknown item " + plat::inQuotes(command) +
                                   " (variation, ground, wind, aircraft, dme, traffic or runway)"};
            }
        } catch (const WorldProblem& p) {
            error = name + ":" + std::to_string(number) + ": " + p.message;
            return std::nullopt;
        }
    }
    return world;
}

}  // namespace world
