// The control/display unit gauges: the left and right displays with their letters and
// dots, the FROM-TO display, the seven lights, the waypoint thumbwheel, the data selector
// knob, the AUTO/MAN lever, the keypad lighting and the PC keyboard lamp, and a mouse area
// for every key and control. The three gauges are identical apart from the unit they serve.
//
// Reads the unit record (displays, lights, controls, power) under the unit's lock, once
// per host frame and element; writes operator inputs into it through cdu_panel.h (under
// the unit locks), and on PostInstall the displays' change counts. The local time is read
// from the platform clock for a click on the TEST switch.
#include "trinav/gauges/cdu_gauges.h"

#include "frame/gauge_frame.h"
#include "platform/clock.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_panel.h"
#include "trinav/gauges/guarded.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/gauges/trinav_module.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

constexpr std::int32_t CursorUp = 1, CursorDown = 2, CursorHand = 5;
constexpr std::uint32_t LeftClick = MouseLeftSingle, LeftOrRight = MouseLeftSingle | MouseRightSingle,
                        TestEvents = MouseLeftSingle | MouseLeftDrag | MouseLeftRelease;

// Text elements: transparent, lit, erased; on one line, centred vertically. The numeric
// displays are drawn right-aligned: their texts are already right-aligned to the display's
// width, and the seven-segment face draws a blank narrower than a digit, so centring would
// move the digits off their places under the dots whenever a text begins with blanks. The
// FROM-TO display, the letters and the dots are centred.
constexpr std::uint32_t TextFlags = 0x87, CentredDrawFlags = 0x225, RightDrawFlags = 0x226, LightFlags = 0x7,
                        PictureFlags = 0x2;
// The seven-segment face has no bullet: the dots are drawn in a text face that has one.
constexpr const char* DotFont = "Arial";
// A W is wider than its 10-pixel box: the letters may draw past it.
constexpr std::uint32_t LetterDrawFlags = CentredDrawFlags | 0x100;
constexpr std::uint32_t DeclaredText = 0xF0A000, DeclaredBackground = 0x00DC00;
constexpr std::int32_t WesternCharset = 1;

template <int Unit>
struct CduGauge {
    static InsSystem& sys() { return moduleSystem(); }

    template <class F>
    static double read(double fallback, F f) noexcept {
        return guardedValue(fallback, [&] { return readUnit(sys(), Unit, fallback, f); });
    }

    // ----- displays --------------------------------------------------------------------------
    static inline PaintedText painted[3];
    static inline char fromToText[4];
    static inline TestPress testPress;

    template <CduText T>
    static double displayText(StringElementRecord* e) noexcept {
        return read(0.0, [e](const InsUnit& u) {
            if (paintText(u, T, painted[static_cast<int>(T)], e->text)) e->textColour = cduTextColour(u);
            return 0.0;
        });
    }
    static void show(StringElementRecord* e, const InsUnit& u, const char* text) {
        e->text[0] = text[0];
        e->text[1] = '\0';
        e->textColour = cduTextColour(u);
    }
    template <CduLetter L>
    static double letter(StringElementRecord* e) noexcept {
        return read(0.0, [e](const InsUnit& u) {
            show(e, u, letterText(u, L));
            return 0.0;
        });
    }
    template <bool Right, int Dot>
    static double dot(StringElementRecord* e) noexcept {
        return read(0.0, [e](const InsUnit& u) {
            show(e, u, dotText(u, Right, Dot));
            return 0.0;
        });
    }

    // ----- lights and controls ---------------------------------------------------------------
    template <CduLight L>
    static double light(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit& u) { return static_cast<double>(lightPicture(sys(), u, L)); });
    }
    static double thumbwheel(ElementHeader*) noexcept {
        return read(0.0, [](const InsUnit& u) { return static_cast<double>(u.cdu.controls.waypointSelector); });
    }
    static double roller(ElementHeader*) noexcept {
        return read(0.0, [](const InsUnit& u) { return static_cast<double>(u.cdu.controls.waypointSelector % 3); });
    }
    static double knob(ElementHeader*) noexcept {
        return read(0.0, [](const InsUnit& u) { return static_cast<double>(u.cdu.controls.dataSelector); });
    }
    static double lever(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit& u) { return u.cdu.controls.manualLegMode != 0 ? 0.0 : -1.0; });
    }
    static double keypad(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit& u) { return cduLit(u) ? 0.0 : -1.0; });
    }
    // Lit while the unit's CDU is in PC keyboard mode.
    static double keyboardLamp(ElementHeader*) noexcept {
        return read(-1.0, [](const InsUnit&) { return trinav::keyboardLamp(sys(), Unit) != 0 ? 0.0 : -1.0; });
    }

    // ----- clicks -----------------------------------------------------------------------------
    template <CduArea A>
    static std::int32_t click(PixelPoint*, std::uint32_t bits) noexcept {
        guarded([bits] {
            const plat::LocalTime now = A == CduArea::Test ? plat::clock().localTime() : plat::LocalTime{};
            cduMouse(sys(), moduleHostLink(), Unit, A, bits, now, testPress);
        });
        return 0;
    }

    static void callback(GaugeHeader*, std::int32_t service, std::uint32_t) noexcept {
        // Painted once after installation, whatever the counts were.
        if (service == PostInstall)
            guarded([] {
                writeUnit(sys(), Unit, [](InsUnit& u) {
                    u.cdu.leftDisplay.changeCount += 1;
                    u.cdu.rightDisplay.changeCount += 1;
                    u.cdu.fromTo.changeCount += 1;
                    for (PaintedText& p : painted) p.valid = false;
                });
            });
    }

    // ----- elements ---------------------------------------------------------------------------
    static constexpr StringElementRecord text(PixelPoint at, PixelSize box, const char* font, TextCallback cb,
                                              char* buffer, std::int32_t chars, ElementHeader** next = nullptr,
                                              std::uint32_t drawFlags = CentredDrawFlags) {
        return frame::stringElement({.position = at, .flags = TextFlags, .next = next},
                                    {.callback = cb, .box = box, .fontName = font, .fontWeight = 400,
                                     .charset = WesternCharset, .textColour = DeclaredText,
                                     .backgroundColour = DeclaredBackground, .highlightColour = 0,
                                     .drawFlags = drawFlags, .text = buffer, .maxChars = chars});
    }
    static constexpr IconElement iconAt(std::int32_t resource, PixelPoint at, std::uint32_t flags,
                                        double (*cb)(ElementHeader*) noexcept, std::int32_t pictures) {
        return frame::icon({.resource = resource, .position = at, .flags = flags},
                           {.callback = {.element = cb}, .imageCount = pictures});
    }

    // A numeric display with its four dots (A to D) and its two letters, at their places.
    struct SideLayout {
        PixelPoint display;
        PixelSize box;
        std::int32_t chars;
        PixelPoint dots[4], letters[2];
    };
    static constexpr SideLayout sideLayouts[2] = {
        {{40, 20}, {114, 33}, 5, {{143, 15}, {80, 15}, {120, 37}, {97, 37}}, {{159, 16}, {159, 34}}},
        {{187, 20}, {136, 33}, 6, {{313, 15}, {247, 15}, {290, 37}, {267, 37}}, {{326, 17}, {326, 34}}},
    };
    template <bool Right>
    struct Side {
        static constexpr const SideLayout& at = sideLayouts[Right ? 1 : 0];
        static constexpr CduLetter first = Right ? CduLetter::E : CduLetter::N;
        static constexpr CduLetter second = Right ? CduLetter::W : CduLetter::S;
        static inline char buffer[8], dotBuffers[4][2], letterBuffers[2][2];

        static constexpr StringElementRecord dotAt(int i, TextCallback cb) {
            return text(at.dots[i], {14, 14}, DotFont, cb, dotBuffers[i], 1);
        }
        static constexpr StringElementRecord letterAt(int i, TextCallback cb) {
            return text(at.letters[i], {10, 10}, "Arial Black", cb, letterBuffers[i], 1, nullptr, LetterDrawFlags);
        }
        static inline StringElementRecord dots[4] = {dotAt(0, dot<Right, 0>), dotAt(1, dot<Right, 1>),
                                                     dotAt(2, dot<Right, 2>), dotAt(3, dot<Right, 3>)};
        static inline StringElementRecord letters[2] = {letterAt(0, letter<first>), letterAt(1, letter<second>)};
        static inline ElementHeader* parts[] = {&dots[0].header,    &dots[1].header,    &dots[2].header,
                                                &dots[3].header,    &letters[0].header, &letters[1].header,
                                                nullptr};
        static inline StringElementRecord display =
            text(at.display, at.box, "LCD", displayText<Right ? CduText::Right : CduText::Left>, buffer, at.chars,
                 parts, RightDrawFlags);
    };

    static inline StringElementRecord fromTo =
        text({153, 120}, {37, 28}, "LCD", displayText<CduText::FromTo>, fromToText, 2);

    static inline IconElement holdLight = iconAt(6005, {39, 66}, LightFlags, light<CduLight::Hold>, 5);
    static inline IconElement remoteLight = iconAt(6010, {85, 66}, LightFlags, light<CduLight::Remote>, 5);
    static inline IconElement insertLight = iconAt(6015, {142, 66}, LightFlags, light<CduLight::Insert>, 5);
    static inline IconElement alertLight = iconAt(6020, {215, 66}, LightFlags, light<CduLight::Alert>, 5);
    static inline IconElement batteryLight = iconAt(6025, {258, 66}, LightFlags, light<CduLight::Battery>, 5);
    static inline IconElement warningLight = iconAt(6100, {301, 66}, LightFlags, light<CduLight::Warning>, 5);
    static inline IconElement legChangeLight = iconAt(6105, {172, 162}, LightFlags, light<CduLight::LegChange>, 5);
    static inline IconElement thumbwheelDigit = iconAt(6118, {75, 111}, PictureFlags, thumbwheel, 10);
    static inline IconElement thumbwheelRoller = iconAt(6128, {63, 125}, PictureFlags, roller, 3);
    static inline IconElement dataSelectorKnob = iconAt(6110, {26, 177}, PictureFlags, knob, 8);
    static inline IconElement autoManLever = iconAt(6206, {131, 251}, PictureFlags, lever, 1);
    static inline IconElement keypadLighting = iconAt(6207, {211, 109}, LightFlags, keypad, 1);
    static inline IconElement keyboardModeLamp = iconAt(6208, {7, 11}, LightFlags, keyboardLamp, 1);

    static inline ElementHeader* parts[] = {
        &Side<false>::display.header, &Side<true>::display.header, &fromTo.header,
        &holdLight.header,            &remoteLight.header,         &insertLight.header,
        &alertLight.header,           &batteryLight.header,        &warningLight.header,
        &legChangeLight.header,       &thumbwheelDigit.header,     &thumbwheelRoller.header,
        &dataSelectorKnob.header,     &autoManLever.header,        &keypadLighting.header,
        &keyboardModeLamp.header,     nullptr,
    };
    static inline StaticImageElement face = frame::staticImage({.resource = 6000, .position = {0, 0}, .flags = PictureFlags, .next = parts});
    static inline ElementHeader* root = &face.header;

    // ----- mouse areas ------------------------------------------------------------------------
#define CDU_AREA(x, y, w, h, tip, cursorNumber, events, area)                                                     \
    frame::mouseParent({x, y, w, h}), frame::mouseTooltip(tip),                                           \
        frame::mouseChild({0, 0, w, h}, {.cursor = cursorNumber, .mask = events, .callback = click<CduArea::area>}), \
        frame::mouseEndParent()
#define CDU_TIP(x, y, w, h, tip) frame::mouseParent({x, y, w, h}), frame::mouseTooltip(tip), frame::mouseEndParent()

    static inline MouseArea mouse[] = {
        frame::mouseParent({0, 0, 0, 0}),
        frame::mouseTooltip("C/DU - Control/Display Unit"),
        CDU_AREA(214, 245, 36, 35, "Numeric Keypad: Digit 0", CursorHand, LeftOrRight, Digit0),
        CDU_AREA(214, 113, 36, 35, "Numeric Keypad: Digit 1", CursorHand, LeftOrRight, Digit1),
        CDU_AREA(258, 113, 36, 35, "Numeric Keypad: Digit 2", CursorHand, LeftOrRight, Digit2),
        CDU_AREA(301, 113, 36, 35, "Numeric Keypad: Digit 3", CursorHand, LeftOrRight, Digit3),
        CDU_AREA(214, 156, 36, 35, "Numeric Keypad: Digit 4", CursorHand, LeftOrRight, Digit4),
        CDU_AREA(258, 156, 36, 35, "Numeric Keypad: Digit 5", CursorHand, LeftOrRight, Digit5),
        CDU_AREA(301, 156, 36, 35, "Numeric Keypad: Digit 6", CursorHand, LeftOrRight, Digit6),
        CDU_AREA(214, 201, 36, 35, "Numeric Keypad: Digit 7", CursorHand, LeftOrRight, Digit7),
        CDU_AREA(258, 201, 36, 35, "Numeric Keypad: Digit 8", CursorHand, LeftOrRight, Digit8),
        CDU_AREA(301, 201, 36, 35, "Numeric Keypad: Digit 9", CursorHand, LeftOrRight, Digit9),
        CDU_AREA(273, 245, 55, 35, "CLEAR Key: Clears current input", CursorHand, LeftClick, Clear),
        CDU_AREA(39, 66, 36, 35, "HOLD Switch/Light", CursorHand, LeftOrRight, Hold),
        CDU_AREA(84, 66, 36, 35, "REMOTE Switch/Light", CursorHand, LeftClick, Remote),
        CDU_AREA(141, 66, 55, 35, "INSERT Switch/Light", CursorHand, LeftClick, Insert),
        CDU_AREA(171, 162, 36, 35, "Waypoint Change Key: Officializes a new Leg", CursorHand, LeftClick, LegChange),
        CDU_AREA(31, 111, 51, 34, "Decrease Current Waypoint Number", CursorDown, LeftClick, WaypointDown),
        CDU_AREA(82, 111, 51, 34, "Increase Current Waypoint Number", CursorUp, LeftClick, WaypointUp),
        CDU_AREA(59, 184, 29, 33, "Increase Lights/Displays Brightness", CursorUp, LeftClick, BrightnessUp),
        CDU_AREA(59, 218, 29, 33, "Decrease Lights/Displays Brightness", CursorDown, LeftClick, BrightnessDown),
        CDU_AREA(31, 184, 28, 67, "Decrement DataSelector Knob", CursorHand, LeftClick, SelectorDown),
        CDU_AREA(89, 184, 28, 67, "Increment DataSelector Knob", CursorHand, LeftClick, SelectorUp),
        CDU_AREA(122, 246, 22, 53, "Set Leg Switching Mode to AUTOMATIC", CursorDown, LeftClick, LegAuto),
        CDU_AREA(145, 246, 20, 53, "Test & Action/Malfunction Codes Visualization/Clearing", CursorHand, TestEvents, Test),
        CDU_AREA(165, 246, 22, 53, "Set Leg Switching Mode to MANUAL", CursorUp, LeftClick, LegManual),
        CDU_AREA(4, 6, 18, 41, "Toggle ON/OFF PC Keyboard Mode", CursorHand, LeftClick, KeyboardMode),
        CDU_TIP(215, 64, 36, 35, "ALERT Light"),
        CDU_TIP(258, 64, 36, 35, "BATTERY Light"),
        CDU_TIP(302, 64, 36, 35, "WARNING Light"),
        CDU_TIP(143, 109, 57, 45, "FROM-TO Display"),
        frame::mouseEndParent(),
        frame::mouseEnd(),
    };
#undef CDU_AREA
#undef CDU_TIP
};

template <int Unit>
constexpr const char* cduName = Unit == 1 ? "CDU1" : Unit == 2 ? "CDU2" : "CDU3";

template <int Unit>
GaugeHeader cduHeader() {
    return frame::gaugeHeader({.name = cduName<Unit>, .root = &CduGauge<Unit>::root, .designWidthMm = 100,
                               .mouse = CduGauge<Unit>::mouse, .callback = CduGauge<Unit>::callback});
}

}  // namespace

GaugeHeader cduGauge1 = cduHeader<1>();
GaugeHeader cduGauge2 = cduHeader<2>();
GaugeHeader cduGauge3 = cduHeader<3>();

}  // namespace trinav
