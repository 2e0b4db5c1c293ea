#include "trafficvsi/gauge_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace trafficvsi {
namespace {

// The value of a keyword: what follows the one separator character after it; nothing when
// the keyword is absent, empty when nothing follows it.
struct Found {
    bool present = false;
    std::string_view value;
};

Found find(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) return {};
    const std::size_t value = at + keyword.size() + 1;
    return {true, value < text.size() ? text.substr(value) : std::string_view()};
}

bool switchedOn(std::string_view value) {
    return !value.empty() && (value[0] == 'y' || value[0] == 'Y' || value[0] == '1');
}

// "%d": leading white space, an optional sign, digits. nullopt-like false when unreadable;
// values beyond 32 bits hold at the limits.
bool readInteger(std::string_view value, std::int32_t& out) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    std::int64_t v = 0;
    std::size_t digits = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, ++digits)
        v = std::min<std::int64_t>(v * 10 + (value[i] - '0'), std::int64_t{1} << 32);
    if (digits == 0) return false;
    v = negative ? -v : v;
    out = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    return true;
}

}  // namespace

GaugeOptions readOptions(const char* parameters) noexcept {
    const std::string_view text = parameters ? std::string_view(parameters) : std::string_view();
    GaugeOptions o;
    if (const Found aa = find(text, "aa"); aa.present) o.smooth = switchedOn(aa.value);
    if (const Found blue = find(text, "blueplane"); blue.present) o.blueplane = switchedOn(blue.value);
    if (const Found shade = find(text, "shade"); shade.present) o.shade = switchedOn(shade.value);
    std::int32_t rate = DefaultRedrawRate;
    if (const Found r = find(text, "vsirate"); r.present) readInteger(r.value, rate);
    o.drawPeriod = drawPeriodFor(rate);
    std::int32_t limit = 99;
    if (const Found other = find(text, "other"); other.present) readInteger(other.value, limit);
    o.altitudeLimit = std::clamp(limit, 27, 99);
    return o;
}

}  // namespace trafficvsi
