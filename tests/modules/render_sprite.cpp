// Test gauges "Sprite" and "Scaled Sprite" (not shipped): a 20 x 20 green texture with a red
// 4 x 4 marker at the middle of its top edge.
//
// "Sprite": window at (20, 20) with a 60 x 60 mask whose window is the left 40 pixels; the
// texture's centre sits at the texture centre (30, 30) of the window, so at (50, 50).
//   token 2   horizontal movement, scale 1.0 (along the texture's own axis)
//   token 73  rotation, scale 1.0 (degrees, clockwise)
// "Scaled Sprite": no mask, texture centre (50, 50), texture scale 0.5 (drawn twice its size).
// "Big Sprite": no mask, texture centre (95, 50), texture scale 0.1: 200 pixels wide, far
// wider than its 100-pixel gauge.
#include "frame/gauge_frame.h"

namespace {

constexpr SpriteAxis none{frame::tokenSource(0), {nullptr}, 0.0};

SpriteElement sprite(PixelPoint at, PixelPoint centre, float scale, std::int32_t mask, SpriteAxis x, SpriteAxis turn) {
    SpriteElement s{};
    s.header = frame::head(Sprite, {.resource = 8, .position = at});
    s.x = x;
    s.y = none;
    s.rotation = turn;
    s.textureCentre = centre;
    s.textureScaleX = scale;
    s.textureScaleY = scale;
    s.maskResourceId = mask;
    return s;
}

SpriteElement turning = sprite({20, 20}, {30, 30}, 1.0f, 9, {frame::tokenSource(2), {nullptr}, 1.0},
                               {frame::tokenSource(73), {nullptr}, 1.0});
ElementHeader* turningOnly[] = {&turning.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = turningOnly});
ElementHeader* root = &background.header;

SpriteElement scaled = sprite({0, 0}, {50, 50}, 0.5f, NoResource, none, none);
ElementHeader* scaledOnly[] = {&scaled.header, nullptr};
StaticImageElement scaledBackground = frame::staticImage({.resource = 1, .next = scaledOnly});
ElementHeader* scaledRoot = &scaledBackground.header;

SpriteElement big = sprite({0, 0}, {95, 50}, 0.1f, NoResource, none, none);
ElementHeader* bigOnly[] = {&big.header, nullptr};
StaticImageElement bigBackground = frame::staticImage({.resource = 1, .next = bigOnly});
ElementHeader* bigRoot = &bigBackground.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Sprite", .root = &root});
GaugeHeader scaledGauge = frame::gaugeHeader({.name = "Scaled Sprite", .root = &scaledRoot});
GaugeHeader bigGauge = frame::gaugeHeader({.name = "Big Sprite", .root = &bigRoot});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge, &scaledGauge, &bigGauge);
