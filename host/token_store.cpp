#include "host/token_store.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

// Sorted by number. Extend this table when a gauge reads a new token.
constexpr std::array tokenTable{
    TokenInfo{1, "tick count", true},
    TokenInfo{2, "ground altitude", false},
    TokenInfo{10, "panel lights", true},
    TokenInfo{73, "radio height (metres)", false},
    TokenInfo{103, "warning lamp 1", true},
    TokenInfo{123, "warning lamp 2", true},
    TokenInfo{124, "take-off/go-around lamp", false},
    TokenInfo{320, "left brake", true},
    TokenInfo{321, "right brake", true},
    TokenInfo{331, "height correction", false},
    TokenInfo{0x25C, "simulated seconds", false},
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

const TokenInfo* findToken(std::int32_t number) {
    std::size_t i = indexOf(number);
    return i < tokenTable.size() ? &tokenTable[i] : nullptr;
}

TokenStore::TokenStore() : values_(tokenTable.size(), 0.0) {}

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
    double v;
    {
        std::lock_guard lock(mutex_);
        v = values_[i];
    }
    var.previous = var.value;
    if (tokenTable[i].integer) {
        var.type = TokenTypeInteger;
        var.value.d = 0;
        // Truncated toward zero, saturating rather than overflowing for values out of range.
        var.value.n = v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1
                      : v == v ? static_cast<std::int32_t>(v) : 0;
    } else {
        var.type = TokenTypeFloat;
        var.value.d = v;
    }
    return true;
}

}  // namespace host
