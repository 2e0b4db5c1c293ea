#include "host/token_store.h"

#include "frame/readings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "frame/panel_constants.h"

namespace host {
namespace {

// Sorted by number. Extend this table when a gauge reads a new token.
constexpr std::array tokenTable{
    TokenInfo{frame::TickCountToken, "tick count", true},
    TokenInfo{2, "ground altitude", false},
    TokenInfo{frame::PanelLightsToken, "panel lights", true},
    TokenInfo{0x1F, "DME 1 distance (NM)", false},
    TokenInfo{0x23, "DME 2 distance (NM)", false},
    TokenInfo{60, "on the ground", true},
    TokenInfo{61, "indicated airspeed (knots)", false},
    TokenInfo{64, "Mach (host units)", false},
    TokenInfo{65, "vertical speed (feet per minute)", false},
    TokenInfo{0x47, "latitude (raw units)", false},
    TokenInfo{0x48, "longitude (raw units)", false},
    TokenInfo{73, "radio height (metres)", false},
    TokenInfo{0x4E, "pitch (degrees)", false},
    TokenInfo{0x50, "bank (degrees)", false},
    TokenInfo{0x52, "magnetic variation (degrees)", false},
    TokenInfo{0x56, "true heading (degrees)", false},
    TokenInfo{103, "warning lamp 1", true},
    TokenInfo{0x6B, "autopilot heading select (degrees)", false},
    TokenInfo{123, "warning lamp 2", true},
    TokenInfo{124, "take-off/go-around lamp", false},
    TokenInfo{0x10B, "number of engines", true},
    TokenInfo{320, "left brake", true},
    TokenInfo{321, "right brake", true},
    TokenInfo{0x143, "parking brake position", true},
    TokenInfo{331, "height correction", false},
    TokenInfo{0x155, "outside air temperature (Celsius)", false},
    TokenInfo{0x157, "wind speed (knots)", false},
    TokenInfo{0x158, "wind direction (degrees)", false},
    TokenInfo{363, "instrument power (standby bus)", true},
    TokenInfo{0x227, "ground speed (feet per second)", false},
    TokenInfo{0x22A, "velocity north (feet per second)", false},
    TokenInfo{0x22B, "velocity east (feet per second)", false},
    TokenInfo{0x22C, "velocity up (feet per second)", false},
    TokenInfo{558, "brake heat threshold divider", false},
    TokenInfo{0x236, "engine 1 running", true},
    TokenInfo{0x240, "engine 2 running", true},
    TokenInfo{0x24A, "engine 3 running", true},
    TokenInfo{0x254, "engine 4 running", true},
    TokenInfo{frame::SimSecondsToken, "simulated seconds", false},
    TokenInfo{0x266, "height above ground (metres)", false},
    TokenInfo{638, "fuel quantity 1 (pounds)", false},
    TokenInfo{657, "fuel quantity 2 (pounds)", false},
    TokenInfo{676, "fuel quantity 3 (pounds)", false},
    TokenInfo{695, "fuel quantity 4 (pounds)", false},
    TokenInfo{752, "brake lamp supply (volts)", false},
    TokenInfo{0x2F3, "traffic display power", true},
    TokenInfo{769, "instrument power (main bus)", true},
    TokenInfo{791, "fuel quantity (pounds)", false},
    TokenInfo{792, "flight director", true},
    TokenInfo{805, "visor warning", false},
    TokenInfo{806, "visor position", false},
    TokenInfo{807, "droop nose position", false},
    TokenInfo{43836, "master warning", false},
};

static_assert(std::is_sorted(tokenTable.begin(), tokenTable.end(),
                             [](const TokenInfo& a, const TokenInfo& b) { return a.number < b.number; }));

std::size_t indexOf(std::int32_t number) {
    auto it = std::lower_bound(tokenTable.begin(), tokenTable.end(), number,
                               [](const TokenInfo& t, std::int32_t n) { return t.number < n; });
    if (it == tokenTable.end() || it->number != number) return tokenTable.size();
    return static_cast<std::size_t>(it - tokenTable.begin());
}

}  // namespace

std::span<const TokenInfo> knownTokens() { return tokenTable; }

TokenStore::TokenStore() : values_(tokenTable.size(), 0.0), read_(new std::atomic<bool>[tokenTable.size()]) {
    for (std::size_t i = 0; i < tokenTable.size(); ++i) read_[i].store(false, std::memory_order_relaxed);
}

std::vector<std::int32_t> TokenStore::readTokens() const {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < tokenTable.size(); ++i)
        if (read_[i].load(std::memory_order_relaxed)) out.push_back(tokenTable[i].number);
    return out;
}

bool TokenStore::set(std::int32_t number, double value) {
    std::size_t i = indexOf(number);
    if (i >= tokenTable.size()) return false;
    std::lock_guard lock(mutex_);
    values_[i] = value;
    return true;
}

std::optional<double> TokenStore::get(std::int32_t number) const {
    std::size_t i = indexOf(number);
    if (i >= tokenTable.size()) return std::nullopt;
    std::lock_guard lock(mutex_);
    return values_[i];
}

bool TokenStore::fill(TokenVar& var) const {
    std::size_t i = indexOf(var.token);
    if (i >= tokenTable.size()) return false;
    if (!read_[i].load(std::memory_order_relaxed)) read_[i].store(true, std::memory_order_relaxed);
    double v;
    {
        std::lock_guard lock(mutex_);
        v = values_[i];
    }
    var.previous = var.value;
    if (tokenTable[i].integer) {
        var.type = TokenTypeInteger;
        var.value.d = 0;
        var.value.n = frame::truncated(v);
    } else {
        var.type = TokenTypeFloat;
        var.value.d = v;
    }
    return true;
}

}  // namespace host
