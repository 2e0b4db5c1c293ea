// Test gauge "Moving" (not shipped): a 20 x 20 picture (magenta left half, cyan right half)
// seen through masks whose windows are their drawn parts.
//
//   token 2   0 to 100 slides the picture at (10, 10) across its 40 x 20 mask, whose window is
//             the left 30 pixels
//   token 73  0 to 1 slides the picture at (30, 30) down its 60 x 60 mask (window: the left
//             40 pixels)
#include "frame/gauge_frame.h"

namespace {

MovingImageElement moving(PixelPoint at, std::int32_t mask, MovingAxis x, MovingAxis y) {
    MovingImageElement m{};
    m.header = frame::head(MovingImage, {.resource = 7, .position = at});
    m.x = x;
    m.y = y;
    m.maskResourceId = mask;
    return m;
}

constexpr MovingAxis still{frame::tokenSource(0), {nullptr}, 0, 0};

MovingImageElement across = moving({10, 10}, 6, {frame::tokenSource(2), {nullptr}, 0, 100}, still);
MovingImageElement down = moving({30, 30}, 9, still, {frame::tokenSource(73), {nullptr}, 0, 1});
ElementHeader* pictures[] = {&across.header, &down.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = pictures});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Moving", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
