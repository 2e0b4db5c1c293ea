// "Kesto Brake Pressure": a dial with two needles, left and right brake pressure
// (brake_pressure.h).
//
// Reads: tokens 320 (left brake), 321 (right brake). Older header, no mouse areas.
#include "frame/gauge_frame.h"
#include "frame/tokens.h"
#include "standalone/brake_pressure.h"

namespace {

using namespace brakepsi;

double clampCallback(TokenVar* reading) noexcept { return clampBrakeReading(*reading); }

constexpr FailureRecord dialFailures[] = {{1, 2, 0}, {0, 0, 0}};

// The left scale runs up the left side of the dial; the right one is its mirror image.
NeedlePoint tableLeft[] = {
    {{117, 266}, 0, 0}, {{81, 249}, 3277, 0}, {{37, 188}, 6554, 0},
    {{38, 113}, 9830, 0}, {{82, 55}, 13107, 0}, {{116, 38}, 16384, 0},
};
NeedlePoint tableRight[] = {
    {{185, 38}, 16384, 0}, {{222, 55}, 13107, 0}, {{265, 113}, 9830, 0},
    {{265, 188}, 6554, 0}, {{223, 249}, 3277, 0}, {{185, 266}, 0, 0},
};

NeedleElement leftNeedle = frame::needle(
    {.resource = 1001, .position = {135, 150}, .flags = 0x7, .failures = dialFailures, .offset = {6, 12}},
    {.source = frame::tokenSource(frame::token::LeftBrake), .callback = {.reading = clampCallback}, .table = tableLeft,
     .tableCount = frame::countOf(tableLeft), .rateLimit = 6, .farEnd = {106, 12}});
NeedleElement rightNeedle = frame::needle(
    {.resource = 1001, .position = {165, 150}, .flags = 0x7, .failures = dialFailures, .offset = {6, 12}},
    {.source = frame::tokenSource(frame::token::RightBrake), .callback = {.reading = clampCallback}, .table = tableRight,
     .tableCount = frame::countOf(tableRight), .rateLimit = 6, .farEnd = {106, 12}});
ElementHeader* needles[] = {&leftNeedle.header, &rightNeedle.header, nullptr};

StaticImageElement dial = frame::staticImage(
    {.resource = 1000, .position = {0, 0}, .flags = 0x5, .failures = dialFailures, .next = needles});
ElementHeader* root = &dial.header;

extern GaugeHeader brakes;
using Forward = frame::OlderHeaderRoutines<&root, &brakes>;

GaugeHeader brakes = frame::gaugeHeader({
    .version = OlderHeaderVersion,
    .name = "Kesto Brake Pressure",
    .root = &root,
    .designWidthMm = 57,
    .routines = frame::routinesOf<Forward>(),
});

}  // namespace

SOLVANE_MODULE_EXPORTS(0, &brakes);
