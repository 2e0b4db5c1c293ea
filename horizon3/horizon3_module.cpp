// "horizon3": an attitude indicator built from host elements. A pitch card moves with the
// pitch and turns with the bank, a bank scale turns with the bank, and the aircraft
// reference bar and the case lie on top. Every layer exists as a day and a lit night
// picture; the lighting word of the outside "mm_master" block chooses the set.
//
// Reads: tokens 0x4E (pitch) and 0x50 (bank) through the sprites' sources; the "mm_master"
// block (attitude_lighting.h). Older header with its own routines.
//
// Module state: the lighting (attitude_lighting.h), one per module.
#include "frame/gauge_frame.h"
#include "frame/tokens.h"
#include "horizon3/attitude_lighting.h"
#include "horizon3/pitch_clamp.h"

namespace {

horizon3::HorizonLighting lighting;

// The vertical source record of a pitch card, limited to the card's travel.
double pitchClamp(TokenVar* reading) noexcept { return horizon3::clampPitch(frame::readingValue(*reading)); }

constexpr FailureRecord attitudeFailures[] = {{8, 2, 0}, {4, 2, 0}, {0, 0, 0}};

constexpr SpriteAxis pitchMovement{frame::tokenSource(frame::token::Pitch), {.reading = pitchClamp}, 2.0};
constexpr SpriteAxis bankRotation{frame::tokenSource(frame::token::Bank), {nullptr}, -1.0};

// Sprites of the pitch card and the bank scale: both turn with the bank about the pivot (the
// texture centre, in gauge pixels); only the card moves with the pitch. The card's pictures
// are drawn for a texture scale of texels per gauge pixel: at 0.75 the 216-pixel day card
// spans 288 gauge pixels, so at its 86-pixel stop it still fills the bank ring's opening
// (radius 58), and its ladder of 1.5 texels per degree shows 2 pixels per degree, the
// card's own movement.
//
// Moved and turned, a card that large reaches past the case, whose corners and outer rim
// let through what lies under them: the cards show only through the case's opening (the
// second image 106, the window of radius 116 about (150, 148)). The bank scale is a ring
// within the case and needs none.
constexpr std::int32_t CaseOpening = 106;
constexpr SpriteElement sprite(std::int32_t resource, std::uint32_t flags, PixelPoint pivot, SpriteAxis vertical,
                               float textureScale, std::int32_t mask, ElementHeader** next,
                               const FailureRecord* failures) {
    return frame::sprite({.resource = resource, .position = {0, 0}, .flags = flags, .failures = failures, .next = next},
                         {.y = vertical, .rotation = bankRotation, .textureCentre = pivot,
                          .textureScaleX = textureScale, .textureScaleY = textureScale, .maskResource = mask});
}

constexpr PixelPoint cardPivot{151, 148};
constexpr PixelPoint scalePivot{149, 148};

// The chain, bottom to top; each element's list holds exactly the next one.
extern StaticImageElement caseNight;
extern StaticImageElement caseDay;
extern StaticImageElement barNight;
extern StaticImageElement barDay;
extern SpriteElement scaleNight;
extern SpriteElement scaleDay;
extern SpriteElement cardNight;
extern SpriteElement cardDay;

ElementHeader* afterCaseDay[] = {&caseNight.header, nullptr};
ElementHeader* afterBarNight[] = {&caseDay.header, nullptr};
ElementHeader* afterBarDay[] = {&barNight.header, nullptr};
ElementHeader* afterScaleNight[] = {&barDay.header, nullptr};
ElementHeader* afterScaleDay[] = {&scaleNight.header, nullptr};
ElementHeader* afterCardNight[] = {&scaleDay.header, nullptr};
ElementHeader* afterCardDay[] = {&cardNight.header, nullptr};
ElementHeader* afterRoot[] = {&cardDay.header, nullptr};

StaticImageElement root = frame::staticImage({.resource = 101, .position = {0, 0}, .flags = 0x1, .failures = attitudeFailures, .next = afterRoot});
SpriteElement cardDay = sprite(103, 0x1, cardPivot, pitchMovement, 0.75f, CaseOpening, afterCardDay, attitudeFailures);
SpriteElement cardNight = sprite(107, 0x5, cardPivot, pitchMovement, 0.75f, CaseOpening, afterCardNight, attitudeFailures);
SpriteElement scaleDay = sprite(111, 0x1, scalePivot, frame::stillSprite, 1.0f, NoResource, afterScaleDay, attitudeFailures);
SpriteElement scaleNight = sprite(115, 0x5, scalePivot, frame::stillSprite, 1.0f, NoResource, afterScaleNight, attitudeFailures);
StaticImageElement barDay = frame::staticImage({.resource = 119, .position = {22, 148}, .flags = 0x1, .failures = frame::Failures::none, .next = afterBarDay});
StaticImageElement barNight = frame::staticImage({.resource = 120, .position = {22, 148}, .flags = 0x5, .failures = frame::Failures::none, .next = afterBarNight});
StaticImageElement caseDay = frame::staticImage({.resource = 101, .position = {0, 0}, .flags = 0x1, .failures = frame::Failures::none, .next = afterCaseDay});
StaticImageElement caseNight = frame::staticImage({.resource = 102, .position = {0, 0}, .flags = 0x5, .failures = frame::Failures::none});

ElementHeader* rootElement = &root.header;

ElementHeader* const dayPictures[] = {&root.header, &cardDay.header, &scaleDay.header, &barDay.header, &caseDay.header};
ElementHeader* const nightPictures[] = {&cardNight.header, &scaleNight.header, &barNight.header, &caseNight.header};

// Help text only, no clickable areas.
MouseArea mouse[] = {
    frame::mouseParent({0, 0, 0, 0}, {.cursor = NoCursor, .helpId = 0xA004}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

extern GaugeHeader horizon;
using Forward = frame::OlderHeaderRoutines<&rootElement, &horizon, mouse>;

std::int32_t initialize() noexcept {
    std::int32_t result = frame::elementListInitialize(rootElement);
    horizon3::openLightingBlock(lighting);
    return result;
}

std::int32_t update() noexcept {
    std::int32_t result = frame::elementListUpdate(rootElement);
    horizon3::chooseDayNight(lighting, {dayPictures, nightPictures});
    return result;
}

GaugeHeader horizon = frame::gaugeHeader({
    .version = OlderHeaderVersion,
    .name = "horizon3",
    .root = &rootElement,
    .designWidthMm = 89,
    .routines = {&Forward::query, &Forward::install, &initialize, &update, &Forward::generate, &Forward::draw,
                 &Forward::kill},
});

}  // namespace

SOLVANE_MODULE_EXPORTS(0, &horizon);
