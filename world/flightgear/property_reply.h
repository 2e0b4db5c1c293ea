// What FlightGear's property server says back, as panelhost reads it. Every `get PATH` (and
// every `set PATH VALUE`) is answered with one line
//
//   PATH = 'VALUE' (TYPE)
//
// followed by the prompt "/> " without a line end, so the prompt stands at the start of the
// next reply's line. A property FlightGear does not have answers "'' (unknown)", a node
// without a value "'' (none)".
//
// ReplyLines cuts the byte stream into lines in a buffer of its own that never grows: a line
// longer than MaxReplyLine is dropped whole (and counted), so a peer sending no line ends
// cannot make it hold more.
//
// Reads nothing: it works on the bytes it is given.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace world::flightgear {

// Far beyond the longest reply panelhost asks for (a path of about 60 bytes and a number).
constexpr std::size_t MaxReplyLine = 512;

struct PropertyReply {
    std::string_view path, value, type;
};

// One line (without its line end) as a reply; nullopt when it is none (garbage, or a prompt
// alone). Prompts before the path are skipped.
std::optional<PropertyReply> parseReply(std::string_view line);

// The reply's value as a number: a finite decimal number, or a bool (true 1, false 0);
// nullopt for anything else (a string, no value).
std::optional<double> replyNumber(const PropertyReply& reply);

// Whether the reply says the property has no value at all ("unknown" or "none").
bool replyEmpty(const PropertyReply& reply);

class ReplyLines {
public:
    // Hands every whole line in `bytes` (without "\r\n") to `line`, keeping a line's start
    // for the next call.
    template <typename F>
    void feed(std::span<const char> bytes, F&& line) {
        for (char c : bytes) {
            if (c == '\n') {
                std::size_t n = used_;
                if (n > 0 && buffer_[n - 1] == '\r') --n;
                if (!overlong_) line(std::string_view(buffer_.data(), n));
                used_ = 0;
                overlong_ = false;
            } else if (used_ < buffer_.size()) {
                buffer_[used_++] = c;
            } else if (!overlong_) {
                overlong_ = true;
                ++overlongLines_;
            }
        }
    }
    // Forgets a half line (a new connection starts afresh).
    void clear() { used_ = 0, overlong_ = false; }
    std::size_t overlongLines() const { return overlongLines_; }

private:
    std::array<char, MaxReplyLine> buffer_{};
    std::size_t used_ = 0;
    bool overlong_ = false;
    std::size_t overlongLines_ = 0;
};

}  // namespace world::flightgear
