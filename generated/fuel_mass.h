// The fuel mass display: two numbers in kilograms, the first from one host fuel reading,
// the second from the sum of four, each converted from pounds with the factor 5/11.
//
// Reads: tokens 791 (first line) and 638, 657, 676, 695 (second line), in pounds.
#pragma once

#include <cstddef>

namespace fuelmass {

// pounds × 5/11, worked out in extended precision and rounded to single precision. A
// result beyond the single-precision range is infinite, with its sign.
float kilogramsFromPounds(long double pounds);

// The first line: token 791 in kilograms.
float firstLineMass(double token791);
// The second line: the four readings added in this order, then converted.
float secondLineMass(double token638, double token657, double token676, double token695);

// The text of a line: "%8.0f", right-aligned in eight characters without decimals, wider
// when the number needs it. Cut to the buffer (always terminated) when it does not fit.
void writeMass(char* text, std::size_t capacity, float kilograms);

}  // namespace fuelmass
