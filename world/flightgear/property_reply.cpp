#include "world/flightgear/property_reply.h"

#include <charconv>
#include <cmath>

namespace world::flightgear {
namespace {

constexpr std::string_view Prompt = "/> ";

}  // namespace

std::optional<PropertyReply> parseReply(std::string_view line) {
    while (line.substr(0, Prompt.size()) == Prompt) line.remove_prefix(Prompt.size());
    // PATH = 'VALUE' (TYPE): the path is the text before the first " = '", the type the
    // last "(...)"; the value (a string may hold quotes) lies between.
    const std::size_t equals = line.find(" = '");
    if (equals == std::string_view::npos || equals == 0 || line.front() != '/') return std::nullopt;
    if (line.size() < 2 || line.back() != ')') return std::nullopt;
    const std::size_t open = line.rfind(" (");
    const std::size_t valueStart = equals + 4;
    // The closing quote stands after the opening one.
    if (open == std::string_view::npos || open < valueStart + 1 || line[open - 1] != '\'') return std::nullopt;
    PropertyReply r;
    r.path = line.substr(0, equals);
    if (r.path.find(' ') != std::string_view::npos) return std::nullopt;
    r.value = line.substr(valueStart, open - 1 - valueStart);
    r.type = line.substr(open + 2, line.size() - 1 - (open + 2));
    if (r.type.empty() || r.type.find_first_of("() ") != std::string_view::npos) return std::nullopt;
    return r;
}

std::optional<double> replyNumber(const PropertyReply& reply) {
    if (reply.value == "true") return 1.0;
    if (reply.value == "false") return 0.0;
    const char* first = reply.value.data();
    const char* last = first + reply.value.size();
    if (first != last && *first == '+') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool replyEmpty(const PropertyReply& reply) {
    return reply.value.empty() && (reply.type == "unknown" || reply.type == "none");
}

}  // namespace world::flightgear
