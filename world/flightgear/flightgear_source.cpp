// FlightGear as the aircraft source (world/flightgear/flightgear_source.h): the link's life
// frame by frame, the batch of gets and its answer, the key events as sets, the receivers'
// tuning, the traffic and the clock.
#include "world/flightgear/flightgear_source.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "frame/tokens.h"
#include "platform/quoted_input.h"
#include "world/aircraft/earth.h"

namespace world::flightgear {
namespace {

constexpr std::uint32_t RollModeHeading = 2;  // the KAP140's HDG mode
constexpr std::size_t MaxEngines = 4;
constexpr double MaxVerticalSpeedFpm = 32767, MaxGroundSpeedKt = 65535;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

bool parseHostPort(std::string_view text, std::string& host, std::uint16_t& port, std::string& why) {
    const std::size_t colon = text.rfind(':');
    unsigned value = 0;
    const char* first = text.data() + (colon == std::string_view::npos ? 0 : colon + 1);
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (colon == std::string_view::npos || colon == 0 || first == last || ec != std::errc() || end != last ||
        value < 1 || value > 65535) {
        why = "--flightgear takes HOST:PORT (a port of 1 to 65535), not " + plat::inQuotes(text);
        return false;
    }
    host = std::string(text.substr(0, colon));
    // [::1]:5401 for an IPv6 address
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::unique_ptr<FlightGearSource> FlightGearSource::open(const std::string& hostPort, std::size_t trafficCapacity,
                                                         std::string& why, Now now) {
    std::string host;
    std::uint16_t port = 0;
    if (!parseHostPort(hostPort, host, port, why)) return nullptr;
    std::unique_ptr<FlightGearSource> s(new FlightGearSource(hostPort, trafficCapacity, now ? now : steadySeconds));
    std::string problem;
    if (!s->link_.resolve(host, port, problem)) {
        why = "--flightgear " + plat::excerpt(hostPort) + ": " + problem;
        return nullptr;
    }
    return s;
}

FlightGearSource::FlightGearSource(std::string where, std::size_t trafficCapacity, Now now)
    : where_(std::move(where)), now_(std::move(now)), paths_(allPaths()), traffic_(trafficCapacity) {
    outgoing_.reserve(16 * 1024);
}

FlightGearSource::~FlightGearSource() = default;

void FlightGearSource::note(const std::string& text) {
    std::lock_guard lock(mutex_);
    notes_.push_back(text);
}

std::vector<std::string> FlightGearSource::takeNotes() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(notes_);
    return taken;
}

std::string FlightGearSource::status() const {
    return linked() && hasAircraft_ ? "FlightGear at " + where_ : "no FlightGear at " + where_;
}

void FlightGearSource::connectAgain(double now) {
    std::string why;
    if (link_.connect(why)) {
        connectingSince_ = now;
        if (link_.state() == TcpLink::State::Open) opened(now);
        return;
    }
    lost(now, why);
}

void FlightGearSource::opened(double now) {
    lines_.clear();
    values_.heard.fill(false);
    notNumberSaid_.fill(false);
    garbageSaid_ = brokenSaid_ = false;
    lastElapsed_.reset();
    outgoing_ = "data\r\n";  // values alone from here on (property_reply.h)
    {
        // What the host tuned goes again to a FlightGear that may have restarted.
        std::lock_guard lock(mutex_);
        tunesDue_ = true;
        queueTunes();
        outgoing_ += pendingSets_;
        pendingSets_.clear();
    }
    ask(now);
}

// One batch: its marker set, the aircraft's properties and a turn of traffic, the marker got.
void FlightGearSource::ask(double now) {
    char marker[24];
    std::snprintf(marker, sizeof marker, "b%llu", static_cast<unsigned long long>(++batch_));
    outgoing_.append("set ").append(BatchProperty).append(" ").append(marker).append("\r\n");
    std::size_t n = 0;
    for (std::size_t i = 0; i < PropertyCount; ++i) asked_[n++] = i;
    const std::size_t first = TrafficIndex + trafficTurn_ * TrafficPerBatch * TrafficFieldCount;
    for (std::size_t i = 0; i < TrafficPerBatch * TrafficFieldCount; ++i) asked_[n++] = first + i;
    for (std::size_t k = 0; k < n; ++k) outgoing_.append("get ").append(paths_[asked_[k]]).append("\r\n");
    outgoing_.append("get ").append(BatchProperty).append("\r\n");
    answer_.start(n, marker);
    awaiting_ = true;
    askedAt_ = now;
    bytesThisBatch_ = 0;
}

void FlightGearSource::lost(double now, const std::string& why) {
    const bool wasOpen = link_.state() == TcpLink::State::Open || awaiting_;
    link_.close();
    awaiting_ = false;
    if (!absentSaid_) {
        note("no FlightGear at " + where_ + " (" + why + "); trying again");
        absentSaid_ = true;
    }
    // A link that was there is tried again soon; one that never came, less and less often.
    retryPause_ = wasOpen ? FirstRetrySeconds : std::min(LastRetrySeconds, retryPause_ * 2);
    retryAt_ = now + retryPause_;
}

void FlightGearSource::flush() {
    std::string why;
    std::size_t sent = 0;
    while (sent < outgoing_.size()) {
        const long n = link_.send(std::span(outgoing_).subspan(sent), why);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    outgoing_.erase(0, sent);
    if (link_.state() == TcpLink::State::Closed) lost(now_(), why);
}

void FlightGearSource::receive(double now) {
    std::size_t taken = 0;
    std::string why;
    while (taken < MaxBytesPerFrame && link_.state() == TcpLink::State::Open) {
        const long n = link_.receive(chunk_, why);
        if (n < 0) return lost(now, why);
        if (n == 0) break;
        taken += static_cast<std::size_t>(n);
        bytesThisBatch_ += static_cast<std::size_t>(n);
        lines_.feed(std::span<const char>(chunk_.data(), static_cast<std::size_t>(n)),
                    [this](std::string_view line) { takeLine(line); });
        if (bytesThisBatch_ > FloodBytes) {
            note("FlightGear at " + where_ + " sends far more than was asked for; connecting again");
            absentSaid_ = true;  // the pause that follows is not a new absence
            return lost(now, "flood");
        }
    }
    if (lines_.overlongLines() > 0 && !garbageSaid_) {
        note("FlightGear at " + where_ + " sends lines longer than " + std::to_string(MaxReplyLine) +
             " bytes; they are left out");
        garbageSaid_ = true;
    }
}

void FlightGearSource::takeLine(std::string_view line) {
    if (!awaiting_) return;  // nothing asked for: not an answer
    switch (answer_.take(line)) {
        case BatchAnswer<BatchPathCount>::Took::Value: break;
        case BatchAnswer<BatchPathCount>::Took::Complete: batchAnswered(); break;
        case BatchAnswer<BatchPathCount>::Took::Broken:
            if (!brokenSaid_) {
                note("FlightGear at " + where_ + " sends lines that do not answer what was asked for (" +
                     plat::inQuotes(line) + " came after another count of lines); such answers are left out");
                brokenSaid_ = true;
            }
            awaiting_ = false;  // asked again with the next frame
            break;
    }
}

void FlightGearSource::batchAnswered() {
    awaiting_ = false;
    absentSaid_ = false;
    retryPause_ = FirstRetrySeconds;
    for (std::size_t k = 0; k < answer_.lines(); ++k) {
        const std::size_t i = asked_[k];
        const ReplyValue& r = answer_[k];
        if (r.kind == ReplyValue::Number) {
            values_.value[i] = r.number;
            values_.heard[i] = true;
        } else if (r.kind == ReplyValue::Empty) {
            // FlightGear has no such property (this aircraft lacks it, or no longer has it):
            // its fallback, not the last value heard.
            values_.value[i] = 0;
            values_.heard[i] = false;
        } else if (!notNumberSaid_[i]) {
            note("FlightGear's " + paths_[i] + " is not a number" +
                 (answer_.firstNotNumber() == k ? ": " + plat::inQuotes(answer_.firstNotNumberText()) : "") +
                 "; its last value stands");
            notNumberSaid_[i] = true;
        }
    }
    const PropertyValues& v = values_;
    if (v.heardOf(Property::Latitude) && v.heardOf(Property::Longitude)) {
        std::lock_guard lock(mutex_);
        state_ = {{v[Property::Latitude], aircraft::normalizedLongitude(v[Property::Longitude])},
                  v[Property::AltitudeFt],
                  aircraft::normalizedDegrees(v[Property::Heading]),
                  onGround(v)};
        hasAircraft_ = true;
    }
    if (v.heardOf(Property::ElapsedSeconds)) {
        const double elapsed = v[Property::ElapsedSeconds];
        if (lastElapsed_ && elapsed > *lastElapsed_) clock_ += elapsed - *lastElapsed_;
        lastElapsed_ = elapsed;
    }
    for (std::size_t a = 0; a < TrafficPerBatch; ++a) takeTraffic(trafficTurn_ * TrafficPerBatch + a);
    trafficTurn_ = (trafficTurn_ + 1) % TrafficBatches;
}

// A traffic aircraft as FlightGear has it now; between answers it flies on (Traffic::advance).
void FlightGearSource::takeTraffic(std::size_t aircraft) {
    const std::size_t kind = aircraft / TrafficSlots, slot = aircraft % TrafficSlots;
    const PropertyValues& v = values_;
    auto field = [&](TrafficField f) { return trafficIndex(kind, slot, f); };
    const std::uint32_t id = trafficId(kind, slot);
    const std::size_t lat = field(TrafficField::Latitude), lon = field(TrafficField::Longitude);
    const bool there = v.heard[field(TrafficField::Valid)] && v.value[field(TrafficField::Valid)] != 0 &&
                       v.heard[lat] && v.heard[lon] && std::fabs(v.value[lat]) <= 90;
    if (!there) {
        traffic_.remove(id);
        return;
    }
    const double speed = std::clamp(v.value[field(TrafficField::SpeedKt)], 0.0, MaxGroundSpeedKt);
    const double climb = std::clamp(v.value[field(TrafficField::VerticalSpeedFps)] * 60.0, -MaxVerticalSpeedFpm,
                                    MaxVerticalSpeedFpm);
    traffic_.place(id, {false, v.value[lat], v.value[lon], v.value[field(TrafficField::AltitudeFt)]},
                   v.value[field(TrafficField::Heading)], speed, climb);
}

void FlightGearSource::step(double, double frameSeconds) {
    const double now = now_();
    traffic_.advance(frameSeconds);
    switch (link_.state()) {
        case TcpLink::State::Closed:
            if (now >= retryAt_) connectAgain(now);
            break;
        case TcpLink::State::Connecting: {
            std::string why;
            const auto s = link_.checkConnected(why);
            if (s == TcpLink::State::Open)
                opened(now);
            else if (s == TcpLink::State::Closed)
                lost(now, why);
            else if (now - connectingSince_ > TimeoutSeconds)
                lost(now, "no answer to connecting");
            break;
        }
        case TcpLink::State::Open: break;
    }
    if (link_.state() != TcpLink::State::Open) return;
    {
        std::lock_guard lock(mutex_);
        queueTunes();
        outgoing_ += pendingSets_;
        pendingSets_.clear();
    }
    if (!awaiting_) ask(now);
    flush();
    if (link_.state() == TcpLink::State::Open) receive(now);
    if (link_.state() == TcpLink::State::Open && awaiting_ && now - askedAt_ > TimeoutSeconds) {
        // A FlightGear that has not answered since it went away (one starting up listens
        // before it answers) is the absence already said.
        if (!absentSaid_) note("FlightGear at " + where_ + " does not answer; connecting again");
        absentSaid_ = true;
        lost(now, "silent");
    }
}

std::size_t FlightGearSource::writeTokens(std::span<aircraft::TokenEntry> out) {
    std::array<double, 2> dme{};
    {
        std::lock_guard lock(mutex_);
        for (int k = 0; k < 2; ++k) dme[k] = dmeOff_[k] ? -1.0 : dmeReading(values_, k);
    }
    return flightgear::writeTokens(values_, dme, out);
}

void FlightGearSource::queueSet(std::string_view path, std::string_view value) {
    pendingSets_.append("set ").append(path).append(" ").append(value).append("\r\n");
}

void FlightGearSource::setProperty(std::string_view path, std::string_view value) {
    std::lock_guard lock(mutex_);
    queueSet(path, value);
}

void FlightGearSource::keyEvent(std::uint32_t event, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    switch (event) {
        case frame::HeadingSelectKey:
            // Whole degrees, possibly negative: the 32-bit value read as signed.
            queueSet("/autopilot/settings/heading-bug-deg", std::to_string(static_cast<std::int32_t>(value)));
            break;
        case frame::AutopilotOnKey: queueSet("/autopilot/KAP140/locks/roll-axis", "true"); break;
        case frame::HeadingHoldOnKey:
            queueSet("/autopilot/KAP140/locks/roll-axis", "true");
            queueSet("/autopilot/KAP140/locks/roll-mode", std::to_string(RollModeHeading));
            queueSet("/autopilot/KAP140/locks/hdg-hold", "true");
            queueSet("/autopilot/locks/heading", "dg-heading-hold");
            break;
        case frame::TakeoffGoAroundKey:
            for (std::size_t e = 0; e < MaxEngines; ++e)
                queueSet("/controls/engines/engine[" + std::to_string(e) + "]/throttle", "1");
            break;
        default: break;
    }
}

AircraftState FlightGearSource::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void FlightGearSource::useWorld(World next) {
    std::lock_guard lock(mutex_);
    world_ = std::move(next);
}

void FlightGearSource::queueTunes() {
    if (!tunesDue_) return;
    tunesDue_ = false;
    for (std::size_t k = 0; k < tunedMhz_.size(); ++k) {
        if (!tunedMhz_[k] || dmeOff_[k]) continue;
        const std::string dme = "/instrumentation/dme[" + std::to_string(k) + "]/frequencies/";
        queueSet(dme + "source", dme + "selected-mhz");
        queueSet(dme + "selected-mhz", number(*tunedMhz_[k]));
    }
}

bool FlightGearSource::tuneDme(int receiver, const std::string& ident, std::string& why) {
    if (receiver < 0 || receiver > 1) return why = "no DME receiver " + std::to_string(receiver + 1), false;
    const auto k = static_cast<std::size_t>(receiver);
    std::lock_guard lock(mutex_);
    if (ident.empty()) {
        dmeOff_[k] = true;
        return true;
    }
    const DmeStation* s = world_.station(ident);
    if (!s) return why = "no DME station " + plat::inQuotes(ident) + " in the world", false;
    if (!s->frequencyMhz)
        return why = "DME station " + plat::inQuotes(ident) + " has no frequency (mhz FREQ in the world file)", false;
    tunedMhz_[k] = s->frequencyMhz;
    dmeOff_[k] = false;
    tunesDue_ = true;  // sent with the next frame that has a link
    return true;
}

std::optional<double> FlightGearSource::simulatorSeconds() const { return clock_; }

}  // namespace world::flightgear
