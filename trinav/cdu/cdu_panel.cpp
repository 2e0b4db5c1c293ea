// The CDU gauges' clicks and painting (cdu_panel.h).
//
// Reads: the unit's CDU displays and lamp check, its power. Writes through cdu_keys.h.
#include "trinav/cdu/cdu_panel.h"

#include <cstdio>

#include "frame/gauge_records.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

// What one area does with one event, under the unit locks.
void act(InsSystem& sys, InsUnit& u, CduArea area, std::uint32_t bits, const UpdateContext& ctx) {
    const bool left = (bits & MouseLeftSingle) != 0;
    const auto key = static_cast<std::int32_t>(area);
    switch (area) {
    case CduArea::Digit0: case CduArea::Digit1: case CduArea::Digit2: case CduArea::Digit3: case CduArea::Digit4:
    case CduArea::Digit5: case CduArea::Digit6: case CduArea::Digit7: case CduArea::Digit8: case CduArea::Digit9:
        // A right click makes a chord on keys 3, 7 and 9 only; on the other digits it does nothing.
        if (left)
            cduKey(sys, u, key, ctx, KeySource::Panel);
        else if ((bits & MouseRightSingle) != 0 && (key == 3 || key == 7 || key == 9))
            rightClickKey(sys, u, key);
        return;
    case CduArea::Hold:
        // Anything but a left click is the right click: HOLD for every computing unit.
        if (left)
            cduKey(sys, u, HoldKey, ctx, KeySource::Panel);
        else
            rightClickKey(sys, u, HoldKey);
        return;
    case CduArea::Clear: cduKey(sys, u, ClearKey, ctx, KeySource::Panel); return;
    case CduArea::Remote: cduKey(sys, u, RemoteKey, ctx, KeySource::Panel); return;
    case CduArea::Insert: cduKey(sys, u, InsertKey, ctx, KeySource::Panel); return;
    case CduArea::LegChange: cduKey(sys, u, LegChangeKey, ctx, KeySource::Panel); return;
    case CduArea::WaypointDown: stepWaypointSelector(u, -1); return;
    case CduArea::WaypointUp: stepWaypointSelector(u, +1); return;
    case CduArea::BrightnessUp: stepBrightness(u, +1); return;
    case CduArea::BrightnessDown: stepBrightness(u, -1); return;
    case CduArea::SelectorDown: stepDataSelector(u, -1); return;
    case CduArea::SelectorUp: stepDataSelector(u, +1); return;
    case CduArea::LegAuto: setLegSwitching(u, +1); return;
    case CduArea::LegManual: setLegSwitching(u, -1); return;
    case CduArea::Test:
    case CduArea::KeyboardMode: return;  // handled by cduMouse
    }
}

bool differs(const TestPress& press, const plat::LocalTime& now) {
    return press.second != now.second || press.millisecond != now.millisecond;
}

const CduDisplay& display(const InsUnit& unit, bool right) { return right ? unit.cdu.rightDisplay : unit.cdu.leftDisplay; }

}  // namespace

void cduMouse(InsSystem& sys, frame::HostLink& host, std::int32_t number, CduArea area, std::uint32_t bits,
              const plat::LocalTime& now, TestPress& press) {
    if (area == CduArea::Test) {
        // The lamp check runs while the switch is held: a press starts it, the first later
        // drag or release with another local time ends it.
        if ((bits & MouseLeftSingle) != 0) {
            press = {now.second, now.millisecond};
            runInput(sys, host, number, [](InsUnit& u, const UpdateContext&) { pressTestKey(u); });
        } else if ((bits & (MouseLeftDrag | MouseLeftRelease)) != 0 && differs(press, now)) {
            runInput(sys, host, number, [](InsUnit& u, const UpdateContext&) { releaseTestKey(u); });
        }
        return;
    }
    if (area == CduArea::KeyboardMode) {
        runSystemInput(sys, host, [number](InsSystem& s) { toggleKeyboardMode(s, number); });
        return;
    }
    runInput(sys, host, number, [&](InsUnit& u, const UpdateContext& c) { act(sys, u, area, bits, c); });
}

std::uint32_t cduTextColour(const InsUnit& unit) {
    // The colour table is in the Windows order 0x00BBGGRR.
    const std::uint32_t c = brightnessColour(unit.cdu.controls.brightness);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

bool paintText(const InsUnit& unit, CduText which, PaintedText& painted, char* out) {
    if (!cduLit(unit)) {
        // Dark: nothing shows, and the next switch-on paints afresh.
        const bool had = out[0] != '\0';
        out[0] = '\0';
        painted.valid = false;
        return had;
    }
    const int width = cduTextWidth(which);
    if (which == CduText::FromTo) {
        const FromToDisplay& shown = shownFromTo(unit);
        const bool fromEdit = &shown == &unit.cdu.fromToEdit;
        if (painted.valid && painted.changeCount == shown.changeCount && painted.fromEdit == fromEdit) return false;
        char text[3];
        fromToText(unit, text);
        std::snprintf(out, static_cast<std::size_t>(width) + 1, "%s", text);
        painted = {true, shown.changeCount, fromEdit};
        return true;
    }
    const CduDisplay& d = display(unit, which == CduText::Right);
    if (painted.valid && painted.changeCount == d.changeCount) return false;
    // Right-aligned in the display's width, and never wider than the element shows.
    std::snprintf(out, static_cast<std::size_t>(width) + 1, "%*.*s", width, width, d.text);
    painted = {true, d.changeCount, false};
    return true;
}

const char* letterText(const InsUnit& unit, CduLetter letter) {
    static constexpr const char* names[] = {"N", "S", "E", "W"};
    if (!cduLit(unit)) return "";
    const auto index = static_cast<std::int32_t>(letter);
    const CduDisplay& d = display(unit, letter == CduLetter::E || letter == CduLetter::W);
    const std::int32_t value = index % 2 == 0 ? 1 : 2;
    return d.sign == value || unit.lamps.lampTest != 0 ? names[index] : "";
}

const char* dotText(const InsUnit& unit, bool right, std::int32_t dot) {
    if (!cduLit(unit) || dot < 0 || dot > 3) return "";
    return display(unit, right).dot[dot] != 0 || unit.lamps.lampTest != 0 ? "\x95" : "";
}

}  // namespace trinav
