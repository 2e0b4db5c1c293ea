// What a unit's CDU shows: the left (5 characters) and right (6 characters) displays with
// their letters and dots, the FROM-TO display, the lights and the brightness colours, as a
// function of the unit record, its data selector and its HOLD state.
//
// Reads: the unit's navigation, steering, DME, code, lamp and CDU fields.
// Writes: the unit's CDU displays (texts, signs, dots, change counts), its display row and
// remembered values, and the FROM-TO flashing state.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"

namespace trinav {

// Rows of the display-mode table: 2 x data selector (+1 with HOLD), then the lamp check
// and keyed input.
namespace displayRow {
constexpr std::int32_t FromSelector = -1;
constexpr std::int32_t TrackGroundSpeed = 0, HeadingDrift = 2, CrossTrack = 4, Position = 6, Waypoint = 8,
                       DistanceTime = 10, Wind = 12, DesiredTrackStatus = 14, TestMode = 16, Input = 18;
constexpr std::int32_t Count = 20;
}  // namespace displayRow

// The name of row `row` ("TK/GS" ... "INPUT-H"), "" out of range.
const char* displayRowName(std::int32_t row);

// The software version and identification number the lamp check shows with HOLD.
constexpr std::int32_t SoftwareVersion[3] = {2, 4, 11};
constexpr std::int32_t IdentificationNumber = 412;

// Text colours of the displays by brightness 0..4 (0x00BBGGRR).
constexpr std::uint32_t brightnessColours[5] = {15480, 23210, 36040, 46335, 0x50d2ff};
std::uint32_t brightnessColour(std::int32_t brightness);

// Enters display row `row` (-1: the data selector's row) and refreshes the displays.
void setDisplayMode(InsUnit& unit, std::int32_t row);
// The current row's left and right updates, then the FROM-TO display.
void refreshDisplays(InsUnit& unit);
// The FROM-TO display after a refresh.
void updateFromToDisplay(InsUnit& unit);

// Writes an angle as the CDU shows a latitude (DDMMT, left) or longitude (DDDMMT, right),
// truncated; the sign 1 N/E, 2 S/W, 0 when `hideHemisphere`.
void formatPosition(CduDisplay& d, double degrees, bool longitude, bool hideHemisphere);

// The lights of a CDU.
enum class CduLight { Hold, Remote, Insert, Alert, Battery, LegChange, Warning };
// The picture of a light element: -1 dark, 0..3 unlit at brightness 1..4, 4 lit.
std::int32_t lightPicture(const InsSystem& sys, const InsUnit& unit, CduLight light);
// The FROM-TO record the display shows: the working copy while a leg change or a DME
// station choice is keyed in, else the active leg's.
const FromToDisplay& shownFromTo(const InsUnit& unit);
// The FROM-TO text as painted: "88" in the lamp check, empty in the dark half of a flash.
void fromToText(const InsUnit& unit, char (&out)[3]);
// Whether the display elements of the unit are lit at all (on and powered).
bool cduLit(const InsUnit& unit);

}  // namespace trinav
