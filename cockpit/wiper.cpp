#include "cockpit/wiper.h"

namespace cockpit {

namespace {
// -v, held within the 32-bit range (the speed is another gauge's integer, any value).
std::int32_t negated(std::int32_t v) { return saturatedAdd(0, v == -2147483647 - 1 ? 2147483647 : -v); }
}  // namespace

void connectWiperVariables(WiperGauge& g, const HostCalls& host) {
    connectNamed(g.stop, "stop", host);
    connectNamed(g.speed, "wipspeed", host);
}

void updateWiper(WiperGauge& g, double tick, const SoundBinding& sound) {
    const WiperConstants& c = *g.constants;
    WiperState& b = g.blade;
    advanceTickStepper(b, tick);

    // Reversal: the step is set toward the other end whenever the blade lands exactly on one.
    if (c.side == WiperSide::Right) {
        if (b.position == c.farEnd) b.step = negated(g.speed.read());
        if (b.position == c.park) b.step = g.speed.read();
    } else {
        if (b.position == c.farEnd) b.step = g.speed.read();
        if (b.position == c.park) b.step = negated(g.speed.read());
    }

    if (g.stop.read() == 0 && b.position == c.park) b.running = 0;
    if (g.stop.read() == 1) b.running = 1;

    const bool right = c.side == WiperSide::Right;
    const bool parkedRunning = b.running == 1 && b.position == c.park;
    if (parkedRunning && g.speed.read() == SlowSpeed)
        playSound(sound, right ? SlowRightSound : SlowLeftSound, "", 0);
    else
        stopSound(sound, "");
    if (parkedRunning && g.speed.read() == FastSpeed)
        playSound(sound, right ? FastRightSound : FastLeftSound, "", 0);
    else
        stopSound(sound, "");
}

void initializeWiper(WiperGauge& g) {
    g.blade = WiperState{};
    g.blade.position = g.constants->park;
    g.speed.write(g.constants->initialSpeed);
    g.stop.write(0);
}

}  // namespace cockpit
