// `masterwarn`: the master warning switch, shown in its second position only while token
// 43836 reads exactly 1.
//
// Reads: token 43836.
#pragma once

#include <cstdint>

namespace cockpit {

// The switch picture for a reading of the master warning token.
constexpr std::int32_t masterWarnPicture(double warning) noexcept { return warning == 1.0 ? 1 : 0; }

}  // namespace cockpit
