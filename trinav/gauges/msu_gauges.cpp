// The mode selector gauges: a five-position knob that must be pulled to pass STBY and NAV,
// the NAV READY and BATTERY lamps and the immediate-alignment button. The three gauges are
// identical apart from the unit they serve.
//
// Reads the unit record (knob, lamps); writes operator inputs into it (turns, pull,
// immediate alignment) and the MSU connection on ConnectToWindow / Disconnect. The wall
// clock is read through the module's host link when an input or a frame begins.
#include "trinav/gauges/msu_gauges.h"

#include "frame/gauge_frame.h"
#include "trinav/unit/error_modes.h"
#include "trinav/gauges/guarded.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/power.h"
#include "trinav/gauges/trinav_module.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

// Cursor numbers of the mouse areas.
constexpr std::int32_t CursorTurnLeft = 2, CursorPull = 5, CursorTurnRight = 1, CursorPress = 5;

template <int Unit>
struct Msu {
    static InsSystem& sys() { return moduleSystem(); }
    static frame::HostLink& host() { return moduleHostLink(); }

    // One operator input on this unit, made as every input is (worker.h); one read of it.
    template <class F>
    static void input(F f) noexcept {
        guarded([&] { runInput(sys(), host(), Unit, f); });
    }
    template <class F>
    static double read(double fallback, F f) noexcept {
        return guardedValue(fallback, [&] { return readUnit(sys(), Unit, fallback, f); });
    }

    static double knobPicture(ElementHeader*) noexcept {
        return read(0.0, [](const InsUnit& u) {
            return static_cast<double>(u.selector.knobPulled * 5 + u.selector.modeKnob);
        });
    }
    static double batteryLampValue(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit& u) { return static_cast<double>(batteryLamp(sys(), u)); });
    }
    static double navReadyLampValue(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit& u) { return static_cast<double>(navReadyLamp(u)); });
    }

    static std::int32_t turnLeft(PixelPoint*, std::uint32_t) noexcept {
        input([](InsUnit& u, const UpdateContext& c) { rotateKnob(sys(), u, -1, c); });
        return 0;
    }
    static std::int32_t pull(PixelPoint*, std::uint32_t) noexcept {
        input([](InsUnit& u, const UpdateContext& c) {
            setKnobPulled(u, u.selector.knobPulled == 0 ? 1 : 0, c.wallSeconds);
        });
        return 0;
    }
    static std::int32_t turnRight(PixelPoint*, std::uint32_t) noexcept {
        input([](InsUnit& u, const UpdateContext& c) { rotateKnob(sys(), u, +1, c); });
        return 0;
    }
    static std::int32_t immediate(PixelPoint*, std::uint32_t) noexcept {
        guarded([] { runSystemInput(sys(), host(), [](InsSystem& s) { immediateAlignment(s); }); });
        return 0;
    }

    static void callback(GaugeHeader*, std::int32_t service, std::uint32_t) noexcept {
        if (service == PreUpdate)
            guarded([] {
                writeUnit(sys(), Unit, [](InsUnit& u) { releaseOldPull(u, wholeWallSeconds(host().wallSeconds())); });
            });
        else if (service == ConnectToWindow)
            input([](InsUnit& u, const UpdateContext& c) { msuConnect(sys(), u, c); });
        else if (service == Disconnect)
            input([](InsUnit& u, const UpdateContext&) { msuDisconnect(sys(), u); });
    }

    // Elements: background, knob, BATTERY lamp, NAV READY lamp.
    static inline IconElement knob = frame::icon({.resource = 4103, .position = {22, 1}, .flags = ImageTransparent},
                                                 {.callback = {.element = knobPicture}, .imageCount = 10});
    static inline IconElement batteryLampIcon =
        frame::icon({.resource = 4102, .position = {230, 30}, .flags = ImageTransparent | ImageLit},
                    {.callback = {.element = batteryLampValue}, .imageCount = 1});
    static inline IconElement navReadyLampIcon =
        frame::icon({.resource = 4101, .position = {154, 30}, .flags = ImageTransparent | ImageLit},
                    {.callback = {.element = navReadyLampValue}, .imageCount = 1});
    static inline ElementHeader* parts[] = {&knob.header, &batteryLampIcon.header, &navReadyLampIcon.header, nullptr};
    static inline StaticImageElement background = frame::staticImage({.resource = 4100, .position = {0, 0}, .next = parts});
    static inline ElementHeader* root = &background.header;

    // Inside one gauge-wide parent with its tooltip, each area is a parent with its own
    // tooltip and, where it acts, one child of its own size answering a left click.
    static inline MouseArea mouse[] = {
        frame::mouseParent({0, 0, 0, 0}),
        frame::mouseTooltip("MSU - Mode Select Unit"),

        frame::mouseParent({34, 21, 30, 65}),
        frame::mouseTooltip("Rotate ModeSelector Knob one position to the LEFT"),
        frame::mouseChild({0, 0, 30, 65}, {.cursor = CursorTurnLeft, .mask = MouseLeftSingle, .callback = turnLeft}),
        frame::mouseEndParent(),

        frame::mouseParent({65, 21, 30, 65}),
        frame::mouseTooltip("Pull ModeSelector Knob"),
        frame::mouseChild({0, 0, 30, 65}, {.cursor = CursorPull, .mask = MouseLeftSingle, .callback = pull}),
        frame::mouseEndParent(),

        frame::mouseParent({96, 21, 30, 65}),
        frame::mouseTooltip("Rotate ModeSelector Knob one position to the RIGHT"),
        frame::mouseChild({0, 0, 30, 65}, {.cursor = CursorTurnRight, .mask = MouseLeftSingle, .callback = turnRight}),
        frame::mouseEndParent(),

        frame::mouseParent({154, 30, 40, 39}),
        frame::mouseTooltip("NAV READY Light"),
        frame::mouseEndParent(),

        frame::mouseParent({230, 30, 40, 39}),
        frame::mouseTooltip("BATTERY Light"),
        frame::mouseEndParent(),

        frame::mouseParent({296, 12, 20, 20}),
        frame::mouseTooltip("Immediate Alignment"),
        frame::mouseChild({0, 0, 20, 20}, {.cursor = CursorPress, .mask = MouseLeftSingle, .callback = immediate}),
        frame::mouseEndParent(),

        frame::mouseEndParent(),
        frame::mouseEnd(),
    };
};

template <int Unit>
constexpr const char* msuName = Unit == 1 ? "MSU1" : Unit == 2 ? "MSU2" : "MSU3";

template <int Unit>
GaugeHeader msuHeader() {
    return frame::gaugeHeader({.name = msuName<Unit>, .root = &Msu<Unit>::root, .designWidthMm = 100,
                               .mouse = Msu<Unit>::mouse, .callback = Msu<Unit>::callback});
}

}  // namespace

GaugeHeader msuGauge1 = msuHeader<1>();
GaugeHeader msuGauge2 = msuHeader<2>();
GaugeHeader msuGauge3 = msuHeader<3>();

}  // namespace trinav
