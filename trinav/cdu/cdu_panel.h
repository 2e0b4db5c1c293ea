// What the CDU gauges do with a click and how they paint: each mouse area of a CDU as one
// control, and the text of every display, letter and dot element as the painting side
// copies it from the unit's displays. The gauges (cdu_gauges.cpp) are tables over these.
//
// Reads: the unit's CDU displays, signs, dots, change counts, brightness, lamp check and
// power. Writes (through the keys and controls of cdu_keys.h, under the unit locks): every
// CDU input of the unit, and the system's `remoteKeyPending`. The local time of a TEST
// press is handed in by the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host_link.h"
#include "platform/clock.h"
#include "trinav/unit/ins_system.h"

namespace trinav {

// The mouse areas of a CDU that act, one control each.
enum class CduArea : std::int32_t {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Clear, Hold, Remote, Insert, LegChange,
    WaypointDown, WaypointUp, BrightnessUp, BrightnessDown, SelectorDown, SelectorUp,
    LegAuto, Test, LegManual, KeyboardMode,
};
constexpr std::int32_t CduAreaCount = static_cast<std::int32_t>(CduArea::KeyboardMode) + 1;

// The local time of the last TEST press of one CDU (second and millisecond).
struct TestPress {
    std::int32_t second = -1, millisecond = -1;
};

// One mouse event `bits` on area `area` of the CDU of unit `number`, made as every operator
// input is (worker.h). `now` is the local time of the event, which the TEST area compares
// with that of its press.
void cduMouse(InsSystem& sys, frame::HostLink& host, std::int32_t number, CduArea area, std::uint32_t bits,
              const plat::LocalTime& now, TestPress& press);

// ----- painting --------------------------------------------------------------------------------

// The three text displays of a CDU.
enum class CduText { Left, Right, FromTo };
// Characters each shows (its element's count).
constexpr std::int32_t cduTextWidth(CduText t) { return t == CduText::Left ? 5 : t == CduText::Right ? 6 : 2; }

// What a display element last painted: the change count it saw and which record it came
// from (the FROM-TO display shows the active leg or the working copy of a change).
struct PaintedText {
    bool valid = false;
    std::uint32_t changeCount = 0;
    bool fromEdit = false;
};

// The brightness colour of the unit's texts as the element records take it (0x00RRGGBB).
std::uint32_t cduTextColour(const InsUnit& unit);

// Brings a display element's text `out` (at least cduTextWidth + 1 bytes) up to date: while
// the unit is lit and the display's change count (or the record shown) moved since `painted`,
// the display's text right-aligned to the element's width; empty while the unit is dark.
// True when `out` was rewritten. Call it with the unit's lock held.
bool paintText(const InsUnit& unit, CduText which, PaintedText& painted, char* out);

// The letters beside the displays: N and S of the left one (sign 1 and 2), E and W of the
// right one.
enum class CduLetter { N, S, E, W };
// "N" ... "W" while the unit is lit and the sign has the letter's value or the lamp check
// runs; "" otherwise.
const char* letterText(const InsUnit& unit, CduLetter letter);
// The bullet (code 149 of the Western code page) while the unit is lit and dot `dot` (0..3,
// A..D) of the left (`right` false) or right display is set or the lamp check runs; ""
// otherwise.
const char* dotText(const InsUnit& unit, bool right, std::int32_t dot);

}  // namespace trinav
