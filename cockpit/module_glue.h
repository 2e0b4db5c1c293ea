// Module-side glue of the cockpit family: the environment that reaches the host through the
// module's own import table, and builders for the records the family declares (sprites,
// sliders, moving images, the family's mouse lists). Include it only from module sources.
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"
#include "frame/gauge_frame.h"

namespace cockpit {

namespace glue {
inline std::int32_t lookupVar(TokenVar& var) { return frame::lookupVar(var); }
inline void triggerKeyEvent(std::uint32_t event, std::uint32_t value) { frame::triggerKeyEvent(event, value); }
inline void initializeVarByName(TokenVar& var, const char* name) { frame::initializeVarByName(var, name); }
inline void registerVarByName(std::int32_t* storage, const char* name) { frame::registerVarByName(storage, name); }
inline void unregisterVarByName(const char* name) { frame::unregisterVarByName(name); }
inline constexpr HostCalls moduleHost{&lookupVar, &triggerKeyEvent, &initializeVarByName, &registerVarByName,
                                      &unregisterVarByName};
}  // namespace glue

// The host of this module (through its ImportTable) and the platform's library loader.
inline const Environment& moduleEnvironment() {
    static const Environment env{&glue::moduleHost, &platformLibraries()};
    return env;
}

// ----- elements ------------------------------------------------------------------------------------
// Every element of the family carries the empty failure list; images default to flags 0x83.
constexpr std::uint32_t FamilyImageFlags = 0x83;
constexpr std::uint32_t LitBackgroundFlags = 0x4083;

struct Picture {
    std::int32_t resource = NoResource;
    PixelPoint position{0, 0};
    std::uint32_t flags = FamilyImageFlags;
    ElementHeader** next = nullptr;
    PixelPoint offset{0, 0};  // a needle's centre
};

constexpr frame::Head head(const Picture& p) {
    return {.resource = p.resource, .position = p.position, .flags = p.flags, .failures = frame::Failures::none,
            .next = p.next, .offset = p.offset};
}

constexpr StaticImageElement staticImage(const Picture& p) { return frame::staticImage(head(p)); }

struct SpriteDeclaration {
    PixelPoint textureCentre{0, 0};
    std::int32_t maskResource = NoResource;
    ValueCallback x{nullptr}, y{nullptr}, rotation{nullptr};
    double xScale = 0, yScale = 0, rotationScale = 0;
    float textureScaleX = 1.0f, textureScaleY = 1.0f;
};

constexpr SpriteElement sprite(const Picture& p, const SpriteDeclaration& d) {
    SpriteElement s{};
    s.header = frame::head(Sprite, head(p));
    s.x = {frame::token(0), d.x, d.xScale};
    s.y = {frame::token(0), d.y, d.yScale};
    s.rotation = {frame::token(0), d.rotation, d.rotationScale};
    s.textureCentre = d.textureCentre;
    s.textureScaleX = d.textureScaleX;
    s.textureScaleY = d.textureScaleY;
    s.maskResourceId = d.maskResource;
    s.mask = nullptr;
    return s;
}

struct SliderDeclaration {
    ValueCallback x{nullptr}, y{nullptr};
    double xScale = 0, yScale = 0;
};

constexpr SliderElement slider(const Picture& p, const SliderDeclaration& d) {
    SliderElement s{};
    s.header = frame::head(Slider, head(p));
    s.x = {frame::token(0), d.x, d.xScale};
    s.y = {frame::token(0), d.y, d.yScale};
    return s;
}

struct MovingDeclaration {
    std::int32_t maskResource = NoResource;
    TokenVar xSource = frame::token(0), ySource = frame::token(0);
    ValueCallback x{nullptr}, y{nullptr};
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

constexpr MovingImageElement movingImage(const Picture& p, const MovingDeclaration& d) {
    MovingImageElement m{};
    m.header = frame::head(MovingImage, head(p));
    m.x = {d.xSource, d.x, d.xMin, d.xMax};
    m.y = {d.ySource, d.y, d.yMin, d.yMax};
    m.maskResourceId = d.maskResource;
    m.mask = nullptr;
    return m;
}

constexpr NeedleElement needle(const Picture& p, ValueCallback callback, NeedlePoint* table, std::int32_t count) {
    return frame::needle(head(p), {.callback = callback, .table = table, .tableCount = count});
}

constexpr IconElement icon(const Picture& p, ValueCallback callback, std::int32_t imageCount,
                           TokenVar source = frame::token(0)) {
    return frame::icon(head(p), {.source = source, .callback = callback, .switchType = 3, .imageCount = imageCount});
}

// ----- mouse lists ---------------------------------------------------------------------------------
// A list opens with a parent over the whole gauge (no cursor, no help) and closes with the
// parent's end and the end of the list; between them the tooltip and the click areas.
constexpr MouseArea mouseParent() { return frame::mouseParent({0, 0, 0, 0}); }

// A left-click area with the hand cursor (or the given one) and a mouse callback.
constexpr MouseArea clickArea(frame::Box box, MouseCallback callback, std::int32_t cursor = CursorHand) {
    return frame::mouseChild(box, {.cursor = cursor, .mask = MouseLeftSingle, .callback = callback});
}


}  // namespace cockpit
