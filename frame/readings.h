// Token readings as numbers, and numbers stored back into 32-bit integers. Readings from
// the host can be anything (out of range, not a number), so every conversion to an integer
// truncates toward zero and saturates, and a reading that is not a number stores 0 (or the
// fallback the caller names).
//
// Reads and writes only the records it is given.
#pragma once

#include <cstdint>
#include <limits>

#include "frame/gauge_records.h"

namespace frame {

// A reading stored into an integer: truncated toward zero, held at the 32-bit limits; a
// reading that is not a number gives `fallback`.
constexpr std::int32_t truncated(double v, std::int32_t fallback = 0) {
    if (!(v == v)) return fallback;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// value + delta, held within the 32-bit range.
constexpr std::int32_t saturatedAdd(std::int32_t value, std::int32_t delta) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// -value, held within the 32-bit range (the negative limit has no positive twin).
constexpr std::int32_t saturatedNegate(std::int32_t value) {
    return value == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -value;
}

// An integer reading: the host's integer tokens and named variables carry a 32-bit integer
// in the low half of the value.
constexpr bool holdsInteger(const TokenVar& var) { return var.type == TokenTypeInteger || var.type == NamedVarType; }

// The reading of a token record as a number, whatever its host type.
constexpr double readingValue(const TokenVar& var) {
    return holdsInteger(var) ? static_cast<double>(var.value.n) : var.value.d;
}

// Stores a number back into a reading in the record's own type (an integer reading
// truncates toward zero and saturates; not a number stores 0).
constexpr void setReading(TokenVar& var, double v) {
    if (holdsInteger(var))
        var.value.n = truncated(v);
    else
        var.value.d = v;
}

}  // namespace frame
