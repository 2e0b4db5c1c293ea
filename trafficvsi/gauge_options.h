// The traffic gauge's options, read from its parameter string: each keyword is found by a
// plain substring search (its first occurrence) and its value starts one character after
// the keyword, the character between being any separator ("aa=n,vsirate=9,other=27").
//
// Reads only the string it is given.
#pragma once

#include <cstdint>

namespace trafficvsi {

struct GaugeOptions {
    bool smooth = true;         // "aa": double resolution with the smoothing filter
    bool blueplane = false;     // "blueplane": own aircraft light blue, traffic white
    bool shade = true;          // "shade": bezel shading
    std::int32_t drawPeriod = 1;   // from "vsirate" (redraws per second): ticks between redraws
    int altitudeLimit = 99;     // "other": hundreds of feet, 27..99
};

constexpr int DefaultRedrawRate = 18;

// Ticks between redraws for a rate: (rate / 2 + 18) / rate, 0 for a rate of 0.
constexpr std::int32_t drawPeriodFor(std::int32_t rate) { return rate == 0 ? 0 : (rate / 2 + 18) / rate; }

// A missing string (null) counts as empty.
GaugeOptions readOptions(const char* parameters) noexcept;

}  // namespace trafficvsi
