// The touchdown sounds: each touchdown is judged by the last vertical speed seen in the
// air; a hard one plays one wave file, a soft one another, and a very steep descent after
// a climb a third.
//
// Reads: token 60 (1 on the ground, 0 in the air) and token 65 (vertical speed).
// Plays: "sound\buh.wav", "sound\klatsch.wav", "sound\klirr.wav" (asynchronously, from the
// simulator's working folder).
#pragma once

#include <cstdint>

namespace klatsch {

inline constexpr const char* HardLandingSound = "sound\\buh.wav";
inline constexpr const char* SteepDescentSound = "sound\\klirr.wav";
inline constexpr const char* SoftLandingSound = "sound\\klatsch.wav";

constexpr double HardLandingRate = -1000;   // a touchdown below this is hard
constexpr double SoftLandingRate = -500;    // and above this soft
constexpr double SteepDescentRate = -4500;
constexpr double ClimbRate = 500;           // arms the steep-descent sound

// Module state: all 0 at load and again at the first PreDraw.
struct TouchdownState {
    std::int32_t armed = 0;               // 1 while a touchdown is awaited
    std::int32_t lastAirborneRate = 0;    // vertical speed of the last update in the air, truncated
    std::int32_t crashArm = 0;            // 0 at start, 1 after a climb above 500, 2 once the crash sound played
};

// The operating system's sound player, as the statements see it.
struct SoundPlayer {
    void (*play)(const char* path) noexcept;  // asynchronous; a new sound may cut the one playing
};

// The gauge's six statements, in order, over this update's readings.
void runStatements(TouchdownState& state, double onGround, double verticalSpeed, const SoundPlayer& player) noexcept;

// The initial values assigned at the first PreDraw.
void assignInitialValues(TouchdownState& state) noexcept;

}  // namespace klatsch
