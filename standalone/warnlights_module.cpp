// "Kesto Solvane Warning Lights": four two-state lamps (warning_lights.h).
//
// Reads: tokens 73, 2 and 331 (height), 103 and 123 (token lamps). Older header.
#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "frame/tokens.h"
#include "standalone/warning_lights.h"

namespace {

using namespace warnlights;

HeightReadings ownReadings;

// The threshold by reference: a floating-point template argument is not taken by every compiler.
template <const double& Threshold>
double heightCallback(TokenVar* reading) noexcept {
    return heightLamp(*reading, Threshold, ownReadings, frame::moduleHost());
}

constexpr FailureRecord lampFailures[] = {{1, 3, 0}, {0, 0, 0}};

constexpr std::int32_t pictures500[] = {1100, 1103};
constexpr std::int32_t pictures1000[] = {1200, 1203};
constexpr std::int32_t picturesLamp1[] = {1300, 1303};
constexpr std::int32_t picturesLamp2[] = {1400, 1403};

IconElement lamp500 = frame::icon({.resource = 1100, .position = {40, 10}, .flags = 0x7, .failures = lampFailures},
                                  {.source = frame::tokenSource(frame::token::Altitude),
                                   .callback = {.reading = heightCallback<LowHeight>},
                                   .switchType = 3, .imageCount = 2, .pictureIds = pictures500});
IconElement lamp1000 = frame::icon({.resource = 1200, .position = {40, 38}, .flags = 0x7, .failures = lampFailures},
                                   {.source = frame::tokenSource(frame::token::Altitude),
                                    .callback = {.reading = heightCallback<HighHeight>},
                                    .switchType = 3, .imageCount = 2, .pictureIds = pictures1000});
IconElement tokenLamp1 = frame::icon({.resource = 1300, .position = {190, 8}, .flags = 0x7, .failures = lampFailures},
                                     {.source = frame::tokenSource(frame::token::WarningLamp1),
                                      .switchType = 3, .imageCount = 2, .pictureIds = picturesLamp1});
IconElement tokenLamp2 = frame::icon({.resource = 1400, .position = {236, 8}, .flags = 0x7, .failures = lampFailures},
                                     {.source = frame::tokenSource(frame::token::WarningLamp2),
                                      .switchType = 3, .imageCount = 2, .pictureIds = picturesLamp2});
ElementHeader* lamps[] = {&lamp500.header, &lamp1000.header, &tokenLamp1.header, &tokenLamp2.header, nullptr};

StaticImageElement strip = frame::staticImage({.resource = 1000, .position = {0, 0}, .flags = 0x11, .next = lamps});
ElementHeader* root = &strip.header;

MouseArea mouse[] = {
    frame::mouseParent({0, 0, 0, 0}, {.helpId = 41275}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

extern GaugeHeader lights;
using Forward = frame::OlderHeaderRoutines<&root, &lights, mouse>;

GaugeHeader lights = frame::gaugeHeader({
    .version = OlderHeaderVersion,
    .name = "Kesto Solvane Warning Lights",
    .root = &root,
    .designWidthMm = 100,
    .routines = frame::routinesOf<Forward>(),
});

}  // namespace

SOLVANE_MODULE_EXPORTS(0, &lights);
