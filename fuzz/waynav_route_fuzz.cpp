// libFuzzer target: an arbitrary "Kesto_INS.dat" through the load key of "Kesto INS", then
// every display in every knob position for every waypoint, under a few host readings
// (in range, at the edges, not a number), and the sequencing and steering steps.
//
// Checks: the load keeps every entry within its range (latitude -90..90, longitude 0..360);
// the position texts fit their fields (9 and 10 characters); every text ends within its
// buffer; a save of the loaded route reads back whole to six decimals.
//
// Files: Kesto_INS.dat in a folder of its own under the temporary folder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include "frame/host_link.h"
#include "platform/files.h"
#include "waynav/controls.h"
#include "waynav/displays.h"
#include "waynav/navigation.h"
#include "waynav/route_file.h"
#include "waynav/tokens.h"

namespace {

using namespace waynav;

constexpr double NaN = __builtin_nan("");

// A host answering the single INS's tokens from one set of readings.
struct Readings {
    double latitude, longitude, variation, knots;
};

class FixedHost final : public frame::HostLink {
public:
    Readings now{};
    void lookupVar(TokenVar& var) noexcept override {
        var.type = TokenTypeFloat;
        switch (var.token) {
        case token::Latitude: var.value.d = now.latitude * LatitudeUnitsPerDegree; break;
        case token::Longitude: var.value.d = now.longitude * LongitudeUnitsPerDegree; break;
        case token::MagneticVariation: var.value.d = now.variation; break;
        case token::Mach: var.value.d = now.knots / ShownSpeedKnots * SpeedUnits; break;
        case token::TickCount:
            var.type = TokenTypeInteger;
            var.value.n = 9;
            break;
        default: __builtin_trap();  // a token the INS does not read
        }
    }
    void triggerKeyEvent(std::uint32_t, std::uint32_t) noexcept override {}
    void panelWindowToggle(std::uint32_t) noexcept override {}
    void registerVarByName(std::int32_t*, const char*) noexcept override {}
    void initializeVarByName(TokenVar&, const char*) noexcept override {}
    void unregisterVarByName(const char*) noexcept override {}
    double wallSeconds() noexcept override { return 0; }
    std::uint32_t tickMs() noexcept override { return 0; }
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A text that ends within its buffer, of the length the formatter said.
void checkText(std::span<const char> buffer, int length, int field) {
    check(length >= 0);
    const std::size_t n = strnlen(buffer.data(), buffer.size());
    check(n < buffer.size());
    check(n == static_cast<std::size_t>(length) || static_cast<std::size_t>(length) >= buffer.size());
    if (field > 0) check(length <= field);
}

// One waypoint in one knob position: both displays into wide buffers (the position texts
// must fit their fields) and into a field-sized one, which must never be overrun.
void formatDisplays(InsPanel& panel, FixedHost& host, int w, int mode) {
    char left[64], right[64];
    char narrow[LeftDisplayChars + 1];
    panel.waypointNumber = w;
    panel.displayMode = mode;
    const bool position = mode <= 1;
    checkText(left, leftDisplayText(panel, host, left), position ? LeftDisplayChars : 0);
    checkText(right, rightDisplayText(panel, host, right), position ? RightDisplayChars : 0);
    checkText(narrow, leftDisplayText(panel, host, narrow), 0);
    checkText(narrow, rightDisplayText(panel, host, narrow), 0);
}

// The waypoint-number and coupling steps for waypoint w (0 and 16 as the thumbwheel can
// leave them).
void stepNavigation(InsPanel& panel, FixedHost& host, int w) {
    char number[8];
    panel.waypointNumber = w;
    panel.couplingSwitch = 1;
    steerAutopilot(panel, host);
    const double kept = sequenceWaypoint(panel, host);
    check(kept >= 1 && kept <= WaypointCount);
    checkText(number, waypointNumberText(kept, number), WaypointNumberChars);
}

void checkRanges(const InsPanel& panel) {
    for (const Position& p : panel.route) check(isRouteLatitude(p.latitude) && isRouteLongitude(p.longitude));
}

// The working folder of this run, removed at exit (kept alive until then, past the
// destruction of statics).
const std::filesystem::path& folder() {
    static const std::filesystem::path* dir = [] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("waynav-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        plat::setWorkingFolder(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = folder() / RouteFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    InsPanel panel;
    panel.waypointNumber = 1;
    operate(panel, Control::Edit);
    operate(panel, Control::Load);
    check(panel.routeNumber == CustomRoute && panel.loadLamp == 1);
    for (const Position& p : panel.route) check(isRouteLatitude(p.latitude) && isRouteLongitude(p.longitude));

    // What a save would write reads back whole, each value within half a millionth (and the
    // binary rounding of that half).
    constexpr double SixDecimals = 5.0001e-7;
    Route again{};
    check(readRouteText(routeFileText(panel.route), again) == RouteFileNumbers);
    for (std::size_t i = 0; i < again.size(); ++i) {
        check(std::fabs(again[i].latitude - panel.route[i].latitude) <= SixDecimals);
        check(std::fabs(again[i].longitude - panel.route[i].longitude) <= SixDecimals);
    }

    const Position first = panel.route[0];
    const Readings readings[] = {
        {51.45, -0.5, 0, 450},
        {0, 0, 180, 0},
        {-90, 180, 350, -10},
        {90, -180, NaN, 1e-300},
        {NaN, NaN, 10, NaN},
        {1e300, -1e300, -1e300, 1e300},
        {first.latitude, first.longitude - 180, -5, 300},  // exactly half way round from waypoint 1
        {first.latitude - 0.01, first.longitude - 360, 5, 300},
    };
    constexpr int ReadingCount = static_cast<int>(std::size(readings));
    FixedHost host;
    // Every loaded waypoint in every knob position, the readings taking turns.
    for (int w = 0; w <= WaypointCount + 1; ++w)
        for (int mode = 0; mode <= 3; ++mode) {
            host.now = readings[(w + mode) % ReadingCount];
            formatDisplays(panel, host, w, mode);
        }
    checkRanges(panel);
    // Every reading on waypoint 1 in every knob position, through the navigation steps and
    // with the present position inserted.
    for (const Readings& r : readings) {
        host.now = r;
        InsPanel copy = panel;
        for (int mode = 0; mode <= 3; ++mode) formatDisplays(copy, host, 1, mode);
        for (int w : {0, 1, WaypointCount, WaypointCount + 1}) stepNavigation(copy, host, w);
        copy.waypointNumber = 1;
        operate(copy, Control::Insert);
        for (int mode = 0; mode <= 3; ++mode) formatDisplays(copy, host, 1, mode);
        checkRanges(copy);
    }
    return 0;
}
