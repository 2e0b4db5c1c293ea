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

void readStation(LineWords& w, World& world) {
    DmeStation s;
    s.ident = w.text("identifier");
    if (s.ident.size() > MaxIdentLength) throw WorldProblem{"identifier " + plat::inQuotes(s.ident) + " is longer than 5"};
    for (char c : s.ident)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            throw WorldProblem{"identifier " + plat::inQuotes(s.ident) + " may hold only letters and digits"};
    if (world.station(s.ident)) throw WorldProblem{"station " + s.ident + " is already there"};
    if (world.stations.size() >= MaxWorldStations)
        throw WorldProblem{"more than " + std::to_string(MaxWorldStations) + " stations"};
    s.position = point(w);
    s.elevationFt = w.number("elevation", -1500, 30000);
    if (!w.done()) s.rangeNm = w.number("range", 1, MaxDmeRangeNm);
    w.end();
    world.stations.push_back(std::move(s));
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
            } else {
                throw WorldProblem{"unknown item " + plat::inQuotes(command) +
                                   " (variation, ground, wind, aircraft, dme or traffic)"};
            }
        } catch (const WorldProblem& p) {
            error = name + ":" + std::to_string(number) + ": " + p.message;
            return std::nullopt;
        }
    }
    return world;
}

}  // namespace world
