// Input as messages quote it (a script's word, a world file's token, a panel
// file's line or value, a module name): at most MaxQuotedBytes of it, cut at the edge of a
// character and marked with its length, so that a runaway token (a 3 MB number) gives a
// message of a line; control characters are shown as \xNN, so a message cannot drive the
// terminal it is printed on.
//
// Reads and writes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

constexpr std::size_t MaxQuotedBytes = 80;

// The input as a message shows it bare: itself when it is short and plain, otherwise its
// first bytes, "…" and " (N bytes)".
std::string excerpt(std::string_view input);
// The same in double quotes ("…" (N bytes) when cut).
std::string inQuotes(std::string_view input);

}  // namespace plat
