#include "cockpit/wiper.h"

namespace cockpit {

void connectWiperVariables(WiperGauge& g, frame::HostLink& host) noexcept {
    frame::connectNamed(g.stop, StopVariable, host);
    frame::connectNamed(g.speed, WiperSpeedVariable, host);
}

void updateWiper(WiperGauge& g, double tick, const frame::SoundBinding& sound) noexcept {
    // The speed is another gauge's integer and may hold any value: its negation saturates.
    using frame::saturatedNegate;
    const WiperConstants& c = *g.constants;
    WiperState& b = g.blade;
    advanceTickStepper(b, tick);

    // Reversal: the step is set toward the other end whenever the blade lands exactly on one.
    if (c.side == WiperSide::Right) {
        if (b.position == c.farEnd) b.step = saturatedNegate(g.speed.read());
        if (b.position == c.park) b.step = g.speed.read();
    } else {
        if (b.position == c.farEnd) b.step = g.speed.read();
        if (b.position == c.park) b.step = saturatedNegate(g.speed.read());
    }

    if (g.stop.read() == 0 && b.position == c.park) b.running = 0;
    if (g.stop.read() == 1) b.running = 1;

    const bool right = c.side == WiperSide::Right;
    const bool parkedRunning = b.running == 1 && b.position == c.park;
    if (parkedRunning && g.speed.read() == SlowSpeed)
        frame::playSound(sound, right ? SlowRightSound : SlowLeftSound, "", 0);
    else
        frame::stopSound(sound, "");
    if (parkedRunning && g.speed.read() == FastSpeed)
        frame::playSound(sound, right ? FastRightSound : FastLeftSound, "", 0);
    else
        frame::stopSound(sound, "");
}

void initializeWiper(WiperGauge& g) noexcept {
    g.blade = WiperState{};
    g.blade.position = g.constants->park;
    g.speed.write(g.constants->initialSpeed);
    g.stop.write(0);
}

}  // namespace cockpit
