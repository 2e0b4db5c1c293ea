// What FlightGear's property server says back, as panelhost reads it. panelhost puts the
// server in its data mode (`data`), where every `get PATH` is answered with one line holding
// the value alone ("37.61354015", "true", "c172p"; an empty line when the property has no
// value or FlightGear has no such property) and a `set` with nothing, and asks in batches:
//
//   set /sim/panelhost/batch bN      the batch's marker, unique to it
//   get PATH  (K of them)
//   get /sim/panelhost/batch         answered "bN": the batch is over
//
// A batch counts only when exactly K lines came before its marker; otherwise (a line lost, a
// line too many, garbage) it is thrown away whole, and the next marker starts afresh, so a
// bad line never puts a value on the wrong property. The data mode's lines are a fifth of
// the normal mode's ("PATH = 'VALUE' (TYPE)" and a prompt), and FlightGear sends at most 512
// bytes each time its server runs.
//
// ReplyLines cuts the byte stream into lines in a buffer of its own that never grows: a line
// longer than MaxReplyLine is dropped whole (and counted), so a peer sending no line ends
// cannot make it hold more.
//
// Reads nothing: it works on the bytes it is given.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace world::flightgear {

// Far beyond the longest value panelhost asks for (a number).
constexpr std::size_t MaxReplyLine = 512;
// The property that holds a batch's marker.
constexpr std::string_view BatchProperty = "/sim/panelhost/batch";

// Beyond any figure panelhost reads (31 years of seconds, feet to the moon): a larger one is no
// figure of an aircraft, and a token made from it could overflow.
constexpr double MaxReplyMagnitude = 1e9;

// A value line as a number: a decimal number within MaxReplyMagnitude, or a bool (true 1,
// false 0); nullopt for anything else (a string, an empty line, nan, 1e300).
std::optional<double> replyNumber(std::string_view value);

// What one value line said.
struct ReplyValue {
    enum Kind : unsigned char { Empty, Number, NotNumber } kind = Empty;
    double number = 0;
};

// The answer to one batch of `lines` gets, line by line.
template <std::size_t MaxLines>
class BatchAnswer {
public:
    enum class Took { Value, Complete, Broken };
    // A new batch with this marker ("b17").
    void start(std::size_t lines, std::string_view marker) {
        lines_ = std::min(lines, MaxLines);
        marker_.assign(marker);
        count_ = 0;
        overrun_ = false;
        firstBad_ = MaxLines;
    }
    // One line: a value (stored), the marker after all the values (Complete), or the marker
    // after too few or too many (Broken).
    Took take(std::string_view line) {
        if (line == marker_) return overrun_ || count_ != lines_ ? Took::Broken : Took::Complete;
        if (count_ >= lines_) {
            overrun_ = true;
            return Took::Value;
        }
        ReplyValue& v = values_[count_];
        if (auto n = replyNumber(line)) {
            v = {ReplyValue::Number, *n};
        } else {
            v = {line.empty() ? ReplyValue::Empty : ReplyValue::NotNumber, 0};
            if (!line.empty() && firstBad_ == MaxLines) {
                firstBad_ = count_;
                firstBadText_.assign(line.substr(0, 40));
            }
        }
        ++count_;
        return Took::Value;
    }
    std::size_t lines() const { return lines_; }
    const ReplyValue& operator[](std::size_t i) const { return values_[i]; }
    // The first line that was not a number (MaxLines for none), and its start.
    std::size_t firstNotNumber() const { return firstBad_; }
    const std::string& firstNotNumberText() const { return firstBadText_; }

private:
    std::array<ReplyValue, MaxLines> values_{};
    std::size_t lines_ = 0, count_ = 0, firstBad_ = MaxLines;
    bool overrun_ = false;
    std::string marker_, firstBadText_;
};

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
