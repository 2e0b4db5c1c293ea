#include "world/flightgear/property_reply.h"

#include <charconv>
#include <cmath>

namespace world::flightgear {

std::optional<double> replyNumber(std::string_view value) {
    if (value == "true") return 1.0;
    if (value == "false") return 0.0;
    const char* first = value.data();
    const char* last = first + value.size();
    if (first == last || *first == '+') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !(std::fabs(v) <= MaxReplyMagnitude)) return std::nullopt;
    return v;
}

}  // namespace world::flightgear
