// Builders for a gauge's static element tables, so that a declaration reads like the
// instrument's description (kind, picture, position, flags, failure list, next-element
// list, and the kind's own fields), and the image-flag changes gauges make at run time.
//
// Reads and writes only the records it builds or is given; no host call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/gauge_records.h"

namespace frame {

constexpr TokenVar tokenSource(std::int32_t number) { return TokenVar{number, nullptr, TokenTypeNone, {0.0}, {0.0}}; }

// The failure lists the modules use.
struct Failures {
    static constexpr FailureRecord none[] = {{0, 0, 0}};
};

// The head every element kind starts with.
struct Head {
    std::int32_t resource = NoResource;
    PixelPoint position{0, 0};
    std::uint32_t flags = 0;
    const FailureRecord* failures = nullptr;
    ElementHeader** next = nullptr;
    PixelPoint offset{0, 0};
};

constexpr ElementHeader head(ElementKind kind, const Head& h) {
    ElementHeader e{};
    e.kind = kind;
    e.resourceId = h.resource;
    e.position = h.position;
    e.offset = h.offset;
    e.next = h.next;
    e.failures = h.failures;
    e.imageFlags = h.flags;
    return e;
}

constexpr StaticImageElement staticImage(const Head& h) { return {head(StaticImage, h)}; }

struct NeedleDeclaration {
    TokenVar source = tokenSource(0);
    ValueCallback callback{nullptr};
    NeedlePoint* table = nullptr;
    std::int32_t tableCount = 0;
    double rateLimit = 0;
    PixelPoint farEnd{0, 0};
};

constexpr NeedleElement needle(const Head& h, const NeedleDeclaration& d) {
    return {head(Needle, h), d.source, d.callback, d.table, d.tableCount, d.rateLimit, d.farEnd};
}

template <std::size_t N>
constexpr std::int32_t countOf(const NeedlePoint (&)[N]) { return static_cast<std::int32_t>(N); }

struct IconDeclaration {
    TokenVar source = tokenSource(0);
    ValueCallback callback{nullptr};
    std::int32_t switchType = 0;
    std::int32_t imageCount = 1;
    const std::int32_t* pictureIds = nullptr;
};

constexpr IconElement icon(const Head& h, const IconDeclaration& d) {
    return {head(Icon, h), d.source, d.callback, d.switchType, d.imageCount, d.pictureIds};
}

// A string element: one token source, a text callback filling the module's buffer, the box,
// font, colours and text-drawing flags.
struct TextDeclaration {
    TokenVar source = tokenSource(0);
    TextCallback callback = nullptr;
    PixelSize box{0, 0};
    const char* fontName = nullptr;
    std::int32_t fontWeight = 400;
    std::int32_t charset = 0;
    std::uint32_t textColour = 0, backgroundColour = 0, highlightColour = 0;  // 0x00RRGGBB
    std::uint32_t drawFlags = 0;
    char* text = nullptr;           // the module's buffer
    std::int32_t maxChars = 0;      // its capacity less the terminating zero
};

constexpr StringElementRecord stringElement(const Head& h, const TextDeclaration& d) {
    StringElementRecord s{};
    s.header = head(StringElement, h);
    s.sources[0] = d.source;
    s.sources[1] = tokenSource(0);
    s.sources[2] = tokenSource(0);
    s.callback = d.callback;
    s.box = d.box;
    s.fontName = d.fontName;
    s.fontWeight = d.fontWeight;
    s.charset = d.charset;
    s.textColour = d.textColour;
    s.backgroundColour = d.backgroundColour;
    s.highlightColour = d.highlightColour;
    s.drawFlags = d.drawFlags;
    s.maxChars = d.maxChars;
    s.text = d.text;
    return s;
}

// A movement or turn that nothing drives.
inline constexpr SpriteAxis stillSprite{tokenSource(0), {nullptr}, 0.0};

struct SpriteDeclaration {
    SpriteAxis x = stillSprite, y = stillSprite, rotation = stillSprite;
    PixelPoint textureCentre{0, 0};
    float textureScaleX = 1.0f, textureScaleY = 1.0f;
    std::int32_t maskResource = NoResource;
};

constexpr SpriteElement sprite(const Head& h, const SpriteDeclaration& d) {
    SpriteElement s{};
    s.header = head(Sprite, h);
    s.x = d.x;
    s.y = d.y;
    s.rotation = d.rotation;
    s.textureCentre = d.textureCentre;
    s.textureScaleX = d.textureScaleX;
    s.textureScaleY = d.textureScaleY;
    s.maskResourceId = d.maskResource;
    s.mask = nullptr;
    return s;
}

inline constexpr SliderAxis stillSlider{tokenSource(0), {nullptr}, 0.0};

constexpr SliderElement slider(const Head& h, SliderAxis x, SliderAxis y) { return {head(Slider, h), x, y}; }

inline constexpr MovingAxis stillMoving{tokenSource(0), {nullptr}, 0.0, 0.0};

constexpr MovingImageElement movingImage(const Head& h, MovingAxis x, MovingAxis y,
                                         std::int32_t maskResource = NoResource) {
    return {head(MovingImage, h), x, y, maskResource, nullptr};
}

// ----- image flags at run time ---------------------------------------------------------------------
inline void setHidden(ElementHeader& e, bool hidden) {
    if (hidden)
        e.imageFlags |= ImageHidden;
    else
        e.imageFlags &= ~ImageHidden;
}

// Drawn lit (image flag 0x4) or in its day colours.
inline void setLit(ElementHeader& e, bool lit) {
    if (lit)
        e.imageFlags |= ImageLit;
    else
        e.imageFlags &= ~ImageLit;
}

}  // namespace frame
