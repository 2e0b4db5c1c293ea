// Test gauge "Static" (not shipped): static images with and without the colour key, a hidden
// one whose child stays (and is lit at night: image flag 0x4), and a background the gauge
// paints into through its image record's drawing context, asking for a redraw by clearing
// bit 31.
//
//   token 124  non-zero hides the green square (element 3); its yellow child (4) stays
//   token 73   the gauge paints the 10 x 10 square at (10, 70) of its background white while
//              non-zero, back in the background colour at zero
#include "frame/gauge_frame.h"
#include "platform/surface.h"

namespace {

TokenVar hideReading = frame::tokenSource(124);
TokenVar paintReading = frame::tokenSource(73);
double painted = -1;

StaticImageElement yellow = frame::staticImage({.resource = 4, .position = {70, 40}, .flags = ImageLit});
ElementHeader* underGreen[] = {&yellow.header, nullptr};
StaticImageElement green = frame::staticImage({.resource = 3, .position = {70, 10}, .next = underGreen});
StaticImageElement keyed = frame::staticImage({.resource = 2, .position = {10, 10}, .flags = ImageTransparent});
StaticImageElement plain = frame::staticImage({.resource = 2, .position = {40, 10}});
ElementHeader* children[] = {&keyed.header, &plain.header, &green.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = children});
ElementHeader* root = &background.header;

void paintSquare() noexcept {
    frame::lookupVar(paintReading);
    double v = frame::readingValue(paintReading);
    ImageRecord* image = background.header.image;
    if (v == painted || !image || !image->drawingContext) return;
    painted = v;
    plat::Canvas canvas(*static_cast<plat::Surface*>(image->drawingContext));
    canvas.setBrush(v != 0 ? 0xFFFFFF : 0x204080);
    canvas.rectangle(10, 70, 10, 10);
    canvas.fill();
    background.header.imageFlags &= ~ImageNoRedraw;
}

void callback(GaugeHeader*, std::int32_t service, std::uint32_t) noexcept {
    if (service == PreUpdate) {
        frame::lookupVar(hideReading);
        frame::setHidden(green.header, frame::readingValue(hideReading) != 0);
    }
    if (service == PreDraw) paintSquare();
    if (service == PreKill) painted = -1;
}

GaugeHeader gauge = frame::gaugeHeader({.name = "Static", .root = &root, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
