// The character sets a string element's text comes in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// A gauge's text bytes in UTF-8, read in its Windows character set (0 and 1 the Western
// code page 1252, 255 the OEM code page 437; others as 1252).
std::string decodeText(std::string_view bytes, std::int32_t charset);

}  // namespace host
