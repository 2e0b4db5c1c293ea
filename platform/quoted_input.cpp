#include "platform/quoted_input.h"

#include <cstdio>

namespace plat {
namespace {

std::string shown(std::string_view input, std::string_view quote) {
    std::size_t keep = input.size();
    if (keep > MaxQuotedBytes) {
        keep = MaxQuotedBytes;
        // Not inside a character of UTF-8: back to the byte its first byte is.
        while (keep > 0 && (static_cast<unsigned char>(input[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out(quote);
    for (char c : input.substr(0, keep)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    if (keep < input.size()) out += "\u2026";
    out += quote;
    if (keep < input.size()) out += " (" + std::to_string(input.size()) + " bytes)";
    return out;
}

}  // namespace

std::string excerpt(std::string_view input) { return shown(input, ""); }
std::string inQuotes(std::string_view input) { return shown(input, "\""); }

}  // namespace plat
