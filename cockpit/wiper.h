// Wiper gauges: one windscreen wiper blade per module. The blade sweeps between its park
// position and its far end while "stop" reads 1, parks when "stop" reads 0, and plays the
// slow or fast wiper sound whenever it stands at its park position while running.
//
// Reads: token 1 (tick counter). Named variables: "stop" (1 running, 0 off; published by
// the flight-director gauge) and "wipspeed" (blade step per tick: 5 slow, 10 fast; owned by
// a gauge outside this family); both read at each use and written once at the first draw.
// Sounds: two calls through the sound library at every update.
//
// A variable nobody has registered reads 0 and takes no writes; the connection is made at
// PreInitialize and made again at every update, so a publisher that arrives later (or
// leaves) is followed.
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"
#include "frame/host_link.h"
#include "frame/named_int.h"
#include "frame/sound_binding.h"

namespace cockpit {

enum class WiperSide { Right, Left };

// The six wipers differ only in these constants.
struct WiperConstants {
    const char* module;           // module and gauge name
    WiperSide side;
    std::int32_t background;      // static image
    std::int32_t blade;           // sprite image
    std::int32_t bladeMask;       // the sprite's second image
    PixelPoint textureCentre;
    std::int32_t park;            // park position
    std::int32_t farEnd;
    std::int32_t initialSpeed;    // written into "wipspeed" at the first draw
};

inline constexpr WiperConstants wipercopr{"wipercopr", WiperSide::Right, 0x1200, 0x1800, 0x1801, {548, 350}, -10, 100, 5};
inline constexpr WiperConstants wipermainr{"wipermainr", WiperSide::Right, 0x1100, 0x1200, 0x1201, {300, 300}, -10, 110, 5};
inline constexpr WiperConstants wiperpilotr{"wiperpilotr", WiperSide::Right, 0x1800, 0x1900, 0x1901, {440, 370}, -10, 100, 5};
inline constexpr WiperConstants wipermainl{"wipermainl", WiperSide::Left, 0x1600, 0x1700, 0x1701, {300, 300}, 10, -100, 10};
inline constexpr WiperConstants wiperpilotl{"wiperpilotl", WiperSide::Left, 0x1600, 0x1700, 0x1701, {177, 350}, 10, -100, 10};
inline constexpr WiperConstants wipercopl{"wipercopl", WiperSide::Left, 0x1200, 0x1600, 0x1601, {285, 370}, 10, -100, 10};

inline constexpr const char* SlowRightSound = "sound\\tavo_solvane_wiper_slow_r.wav";
inline constexpr const char* FastRightSound = "sound\\tavo_solvane_wiper_fast_r.wav";
inline constexpr const char* SlowLeftSound = "sound\\tavo_solvane_wiper_slow_l.wav";
inline constexpr const char* FastLeftSound = "sound\\tavo_solvane_wiper_fast_l.wav";

constexpr std::int32_t SlowSpeed = 5, FastSpeed = 10;

// `WiperState` is the blade's `TickStepper` (its position is the blade position).
using WiperState = TickStepper;

struct WiperGauge {
    const WiperConstants* constants;
    WiperState blade{};
    frame::NamedInt stop{};
    frame::NamedInt speed{};  // "wipspeed"
};

// Connects "stop" first, then "wipspeed".
void connectWiperVariables(WiperGauge& g, frame::HostLink& host) noexcept;
// The update step, after the token refresh: stepper, reversal, switching, two sound calls.
// `tick` is this update's reading of the host's tick counter (token 1).
void updateWiper(WiperGauge& g, double tick, const frame::SoundBinding& sound) noexcept;
// The first draw: parked and still; the initial speed and stop = 0 into the shared variables.
void initializeWiper(WiperGauge& g) noexcept;
// The sprite's rotation reading.
inline double bladeRotation(const WiperGauge& g) noexcept { return static_cast<double>(g.blade.position); }

}  // namespace cockpit
