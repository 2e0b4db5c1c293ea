// Names the platform looks up (window classes and titles, shared block names) compare
// without regard to ASCII case, as on the original platform; other bytes compare as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

constexpr char asciiUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool sameTextIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

}  // namespace plat
