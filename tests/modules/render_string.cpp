// Test gauge "String" (not shipped): text boxes in "Lucida Console", white on dark red, one
// character "W" left-aligned, centred and right-aligned in 90 x 16 boxes of six characters;
// a four-character box showing token 73; and a box without background (image flag 0x1).
//
//   token 73  the number shown at (5, 65), as "%.0f", cut to four characters by the host
#include <cstdio>

#include "frame/gauge_frame.h"

namespace {

char leftText[8] = "W", centreText[8] = "W", rightText[8] = "W", keyedText[8] = "W";
char numberText[32];

double keepText(StringElementRecord*) noexcept { return 0; }

double formatNumber(StringElementRecord* s) noexcept {
    double v = frame::readingValue(s->sources[0]);
    std::snprintf(s->text, sizeof numberText, "%.0f", v);
    return v;
}

StringElementRecord text(PixelPoint at, PixelSize box, std::uint32_t drawFlags, std::int32_t maxChars, char* buffer,
                         TextCallback callback, std::uint32_t imageFlags = 0,
                         std::int32_t token = 0) {
    StringElementRecord s{};
    s.header = frame::head(StringElement, {.position = at, .flags = imageFlags});
    s.sources[0] = frame::tokenSource(token);
    s.callback = callback;
    s.box = box;
    s.fontName = "Lucida Console";
    s.fontWeight = 400;
    s.charset = 0;
    s.textColour = 0xFFFFFF;
    s.backgroundColour = 0x400000;
    s.highlightColour = 0x400000;
    s.drawFlags = drawFlags;
    s.maxChars = maxChars;
    s.text = buffer;
    return s;
}

StringElementRecord left = text({5, 5}, {90, 16}, 0x20, 6, leftText, keepText);
StringElementRecord centre = text({5, 25}, {90, 16}, 0x25, 6, centreText, keepText);
StringElementRecord right = text({5, 45}, {90, 16}, 0x22 | 0x20, 6, rightText, keepText);
StringElementRecord number = text({5, 65}, {60, 16}, 0x20, 4, numberText, formatNumber, 0, 73);
StringElementRecord keyed = text({5, 85}, {40, 12}, 0x20, 4, keyedText, keepText, ImageTransparent);
ElementHeader* texts[] = {&left.header, &centre.header, &right.header, &number.header, &keyed.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = texts});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "String", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
