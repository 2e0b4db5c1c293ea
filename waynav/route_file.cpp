#include "waynav/route_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/files.h"

namespace waynav {

namespace {

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next number of the text from `at`, past leading white space, as "%lf" reads one.
// False when none can be read there; `at` then stays put. An out-of-range magnitude is
// read (and moved past) as infinite, which no entry takes. In a text cut short, a number
// that runs to its end may go on beyond it and is not read.
bool nextNumber(std::string_view text, bool cut, std::size_t& at, double& value) {
    std::size_t i = at;
    while (i < text.size() && isSpace(text[i])) ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars reads a minus sign but not a plus.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return false;
    }
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    if (error == std::errc::invalid_argument || (cut && end == last)) return false;
    value = error == std::errc::result_out_of_range ? HUGE_VAL : v;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

}  // namespace

std::string routeFileText(const Route& route) {
    std::string text;
    text.reserve(RouteFileNumbers * 12);
    // Room for any finite double with six decimals.
    char number[400];
    for (std::size_t i = 0; i < RouteFileNumbers; ++i) {
        const Position& p = route[i % WaypointCount];
        const double v = i < WaypointCount ? p.latitude : p.longitude;
        std::snprintf(number, sizeof number, "%f", v);
        if (i > 0) text += ' ';
        text += number;
    }
    return text;
}

std::size_t readRouteText(std::string_view text, Route& route, bool cut) noexcept {
    std::size_t taken = 0, at = 0;
    for (std::size_t i = 0; i < RouteFileNumbers; ++i) {
        double v = 0;
        if (!nextNumber(text, cut, at, v)) break;
        Position& p = route[i % WaypointCount];
        const bool latitude = i < WaypointCount;
        if (!std::isfinite(v) || !(latitude ? isRouteLatitude(v) : isRouteLongitude(v))) continue;
        (latitude ? p.latitude : p.longitude) = v;
        ++taken;
    }
    return taken;
}

bool saveRouteFile(const Route& route) noexcept {
    try {
        return plat::replaceFile(RouteFileName, routeFileText(route));
    } catch (...) {
        return false;  // no memory for the text: nothing is written
    }
}

bool loadRouteFile(Route& route) noexcept {
    try {
        // One byte past the bound tells a longer file, whose reading ends at the bound.
        const auto text = plat::readFile(RouteFileName, RouteFileReadLimit + 1);
        if (!text) return false;
        readRouteText(*text, route, text->size() > RouteFileReadLimit);
        return true;
    } catch (...) {
        return false;  // no memory for the text: the route stays as it was
    }
}

}  // namespace waynav
