// The fuel mass display: two numbers in kilograms, the first from one host fuel reading,
// the second from the sum of four, each converted from pounds with the factor 5/11.
//
// Reads: tokens 791 (first line) and 638, 657, 676, 695 (second line), in pounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuelmass {

// The fuel readings, in pounds: the one the first line shows, and the four whose sum the
// second line shows (added in this order).
constexpr std::int32_t FirstLineFuelToken = 791;
constexpr std::int32_t SecondLineFuelTokens[] = {638, 657, 676, 695};

// pounds × 5/11, worked out in extended precision and rounded to single precision. A
// result beyond the single-precision range is infinite, with its sign.
float kilogramsFromPounds(long double pounds) noexcept;

// The first line: its fuel reading in kilograms.
float firstLineMass(double fuel) noexcept;
// The second line: the four readings added in this order, then converted.
float secondLineMass(double fuel1, double fuel2, double fuel3, double fuel4) noexcept;

// The text of a line: "%8.0f", right-aligned in eight characters without decimals, wider
// when the number needs it. Cut to the buffer (always terminated) when it does not fit.
void writeMass(char* text, std::size_t capacity, float kilograms) noexcept;

}  // namespace fuelmass
