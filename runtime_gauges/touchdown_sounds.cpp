#include "runtime_gauges/touchdown_sounds.h"

#include "frame/readings.h"

namespace klatsch {

void runStatements(TouchdownState& s, double onGround, double verticalSpeed, const SoundPlayer& player) noexcept {
    auto play = [&](const char* path) {
        if (player.play) player.play(path);
    };
    // 1, 2: in the air the gauge is armed and keeps the latest vertical speed.
    if (onGround == 0) s.armed = 1;
    if (onGround == 0) s.lastAirborneRate = frame::truncated(verticalSpeed);
    // 3: a hard touchdown. It comes before the soft one, which then sees the gauge disarmed.
    if (onGround == 1 && s.armed == 1 && s.lastAirborneRate < HardLandingRate) {
        play(HardLandingSound);
        s.armed = 0;
        s.lastAirborneRate = 0;
    }
    // 4, 5: the steep descent plays once per climb above 500.
    if (verticalSpeed < SteepDescentRate && s.crashArm == 1) {
        play(SteepDescentSound);
        s.crashArm = 2;
    }
    if (verticalSpeed > ClimbRate) s.crashArm = 1;
    // 6: a soft touchdown. Between -1000 and -500 nothing plays and the gauge stays armed.
    if (onGround == 1 && s.armed == 1 && s.lastAirborneRate > SoftLandingRate) {
        play(SoftLandingSound);
        s.armed = 0;
        s.lastAirborneRate = 0;
    }
}

void assignInitialValues(TouchdownState& s) noexcept { s = TouchdownState{}; }

}  // namespace klatsch
