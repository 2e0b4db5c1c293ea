// The fuel mass display: two numbers in kilograms, the first from one host fuel reading,
// the second from the sum of four, each converted from pounds with the factor 5/11.
//
// Reads: tokens 791 (first line) and 638, 657, 676, 695 (second line), in pounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuelmass {

// The fuel readings, in pounds: the first line shows frame::token::FuelQuantity, the second
// the sum of frame::token::FuelQuantities (added in this order).
// pounds × 5/11, worked out in extended precision and rounded to single precision. A
// result beyond the single-precision range is infinite, with its sign.
float kilogramsFromPounds(long double pounds) noexcept;

// The first line: its fuel reading in kilograms.
float firstLineMass(double fuel) noexcept;
// The second line: the four readings added in this order, then converted.
float secondLineMass(double fuel1, double fuel2, double fuel3, double fuel4) noexcept;

// The longest text a line shows: a minus sign and fifteen digits. A line's text buffer
// holds that and the terminating zero, and the element's character count is this.
constexpr std::size_t MassTextChars = 16;
// Masses from this size on (once rounded) have more digits than a line holds.
constexpr double FirstTooLargeMass = 1e15;
using MassText = std::span<char, MassTextChars + 1>;

// The text of a line: "%8.0f" of the mass rounded half away from zero, so right-aligned in
// eight characters without decimals and wider when the number needs it, every digit kept
// (2.5 shows 3, -2.5 shows -3 with the ASCII minus, a mass that rounds to zero shows 0
// without a sign). What has no number to show reads as printf writes it: "inf" for a mass
// of FirstTooLargeMass or more (with its sign, like an infinite one), "nan" for a reading
// that is not a number (never signed).
void writeMass(MassText text, float kilograms) noexcept;

}  // namespace fuelmass
