// `taxigs`: taxi speed up to 30 knots (taxi_speed.h).
//
// Reads: tokens 10, 61, 60, 769, 363. Binds the sound library without playing anything.
#include "cockpit/module_glue.h"
#include "cockpit/taxi_speed.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
enum Reading { PanelLights, Airspeed, OnGround, InstrumentPower, AlternatePower };
TokenVar readings[] = {frame::tokenSource(frame::token::PanelLights),
                       frame::tokenSource(frame::token::IndicatedAirspeed),
                       frame::tokenSource(frame::token::OnGround), frame::tokenSource(frame::token::InstrumentPower),
                       frame::tokenSource(frame::token::StandbyPower)};
TaxiSpeedState state;

double reading(Reading r) noexcept { return frame::readingValue(readings[r]); }
double lights() noexcept { return reading(PanelLights); }

TaxiInputs inputs() noexcept {
    return {reading(PanelLights), reading(Airspeed), reading(OnGround), reading(InstrumentPower),
            reading(AlternatePower)};
}

// Works on the target left by the last `taxi` call: from 0 with a target of 3, the needle shows 1,
// 2, then 3 over three updates.
void update(const frame::GaugeContext&) noexcept { updateTaxiSpeed(state); }
// Runs once in the module's life, so a gauge killed and placed again resumes from the last speeds
// instead of 0.
void firstDraw(const frame::GaugeContext&) noexcept { state = TaxiSpeedState{}; }
constexpr frame::GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

// `taxiNeedle` returns the speed from before it sets the target, so a new airspeed shows only
// after a later update.
double taxi(ElementHeader* e) noexcept { return taxiNeedle(state, inputs(), *e); }

NeedlePoint table[] = {{{14, 125}, 0, 0}, {{190, 124}, 30, 0}};

SliderElement face = slider({.resource = 0x1100}, {.x = {.element = litOwnX<SliderElement, lights>},
                                                   .y = {.element = litOwnY<SliderElement, lights>}});
NeedleElement speed = needle({.resource = 0x1200, .position = {101, 101}, .offset = {4, 10}}, {.element = taxi}, table,
                             frame::countOf(table));
ElementHeader* dialList[] = {&face.header, &speed.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = dialList});
// Kept as a variable because the gauge header stores its address, not the element's.
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Taxispeed"), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "taxigs", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
