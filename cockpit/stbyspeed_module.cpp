// `stbyspeed`: the standby airspeed and Mach indicator with its turning card
// (standby_speed.h).
//
// Reads: tokens 61, 64, 769, 10, 363. Binds the sound library without playing anything.
#include "cockpit/module_glue.h"
#include "cockpit/standby_speed.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
enum Reading { Airspeed, Mach, InstrumentPower, PanelLights, AlternatePower };
TokenVar readings[] = {frame::tokenSource(frame::token::IndicatedAirspeed), frame::tokenSource(frame::token::Mach),
                       frame::tokenSource(frame::token::InstrumentPower),
                       frame::tokenSource(frame::token::PanelLights), frame::tokenSource(frame::token::StandbyPower)};
StandbySpeedState state;

double reading(Reading r) noexcept { return frame::readingValue(readings[r]); }
double lights() noexcept { return reading(PanelLights); }

// The initializer is positional: its order has to follow the fields of StandbyInputs, or a reading
// lands in the wrong one without a compile error.
StandbyInputs inputs() noexcept {
    return {reading(Airspeed), reading(Mach), reading(InstrumentPower), reading(PanelLights), reading(AlternatePower)};
}

// Steps toward the targets the needle callbacks stored when they last ran, so a new reading moves
// a needle only at an update after that.
void update(const frame::GaugeContext&) noexcept { updateStandbySpeed(state); }
void firstDraw(const frame::GaugeContext&) noexcept { initializeStandbySpeed(state); }
constexpr frame::GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

double cardRotation(ElementHeader* e) noexcept {
    applyPanelLighting(*e, lights());
    return state.cardCount;
}
double knots(ElementHeader* e) noexcept { return knotsNeedle(state, inputs(), *e); }
double mach(ElementHeader* e) noexcept { return machNeedle(state, inputs(), *e); }

// The flags are passed on because turnCard ignores a click whose flags are 0.
std::int32_t cardUp(PixelPoint*, std::uint32_t flags) noexcept {
    turnCard(state, +1, flags);
    return 0;
}
std::int32_t cardDown(PixelPoint*, std::uint32_t flags) noexcept {
    turnCard(state, -1, flags);
    return 0;
}

// The marks are unevenly spaced, with nothing between 0 and 120, then steps of 20 up to 200, 50 up
// to 300 and 100 up to 600. The target may reach 630, past the last entry.
NeedlePoint knotsTable[] = {
    {{178, 33}, 0, 0},    {{262, 85}, 120, 0},  {{286, 144}, 140, 0}, {{280, 199}, 160, 0},
    {{255, 248}, 180, 0}, {{216, 277}, 200, 0}, {{138, 285}, 250, 0}, {{76, 257}, 300, 0},
    {{29, 160}, 400, 0},  {{49, 94}, 500, 0},   {{112, 33}, 600, 0},
};
// Mach in the host's units of token 64.
NeedlePoint machTable[] = {
    {{136, 284}, 18432, 0}, {{95, 271}, 20480, 0}, {{41, 212}, 24576, 0}, {{30, 145}, 28672, 0},
    {{46, 92}, 32768, 0},   {{78, 59}, 36864, 0},  {{111, 38}, 40960, 0}, {{148, 27}, 45056, 0},
};

// The x and y callbacks serve the lighting, as their scales remain 0; only the rotation carries a
// value of the gauge.
SpriteElement card = sprite({.resource = 0x1400},
                            {.textureCentre = {158, 158}, .maskResource = 0x1401, .x = {.element = litOwnX<SpriteElement, lights>},
                             .y = {.element = litOwnY<SpriteElement, lights>}, .rotation = {.element = cardRotation}, .rotationScale = -1.0});
NeedleElement knotsNeedleElement =
    needle({.resource = 0x1100, .position = {158, 158}, .flags = LitBackgroundFlags, .offset = {35, 17}},
           {.element = knots}, knotsTable, frame::countOf(knotsTable));
// The table starts at 18432, but machNeedle keeps its target within 20480 to 45056, so the first
// entry lies below every target it sets.
NeedleElement machNeedleElement = needle({.resource = 0x1200, .position = {158, 158}, .offset = {33, 17}},
                                         {.element = mach}, machTable, frame::countOf(machTable));
// Ends with a null pointer, which has to stay last.
ElementHeader* dialList[] = {&card.header, &knotsNeedleElement.header, &machNeedleElement.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = dialList});
ElementHeader* root = &background.header;

// The two click areas sit side by side without overlapping: the down area covers x from 236 up to
// 263, and the up area begins at 264.
MouseArea mouse[] = {
    mouseParent(),
    frame::mouseTooltip("Standby Mach/Kts"),
    clickArea({264, 248, 33, 46}, cardUp, CursorUpArrow),
    clickArea({236, 246, 27, 46}, cardDown, CursorDownArrow),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

GaugeHeader gauge = frame::gaugeHeader({.name = "stbyspeed", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
