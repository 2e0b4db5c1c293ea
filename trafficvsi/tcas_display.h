// The round instrument in the middle of the traffic gauge: the vertical speed scale with its
// needle, and inside it the heading-up traffic picture (own aircraft, range dots, symbols
// with altitude tags and trend arrows, the range box), or "TCAS FAIL" without a traffic
// service. It draws into two 32-bit surfaces of its own (optionally at twice the resolution,
// reduced with a smoothing filter) and copies only what changed onto the gauge's surface.
//
// Draws through the platform's canvas; reads only what it is given (the feed's picture).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/surface.h"
#include "trafficvsi/pixel_box.h"
#include "trafficvsi/pixel_region.h"
#include "trafficvsi/tcas_geometry.h"
#include "trafficvsi/threat.h"

namespace trafficvsi {

struct DisplayOptions {
    bool connected = true;   // false: "TCAS FAIL" for good
    bool smooth = true;      // double resolution with the smoothing filter
    bool blueplane = false;  // own aircraft light blue, traffic white
    int altitudeLimit = 99;  // hundreds of feet, 27..99
};

// What the display reads of the feed after a poll.
struct TrafficPicture {
    std::span<const TrafficTarget* const> order;
    int advisoryCount = 0, resolutionCount = 0;
};

class TcasDisplay {
public:
    // W x H gauge pixels. nullptr when its surfaces cannot be had. Builds the picture for
    // `range` nautical miles, powered.
    static std::unique_ptr<TcasDisplay> create(int width, int height, const DisplayOptions& options, int range);
    ~TcasDisplay();
    TcasDisplay(const TcasDisplay&) = delete;
    TcasDisplay& operator=(const TcasDisplay&) = delete;

    // Redraws the traffic layer from the feed (right after each poll); heading in degrees.
    void updateTraffic(double heading, const TrafficPicture& traffic, int range);
    // Brings the picture up to date and copies the changed part to `target` with its top
    // left corner at (x, y), only inside `clip` (target coordinates; null: everywhere).
    void draw(plat::Surface& target, const PixelRegion* clip, int x, int y, double verticalSpeed, bool powered,
              int range);

    const DisplayGeometry& geometry() const { return g_; }
    bool failed() const { return failed_; }

    struct Key {};  // construction goes through create()
    TcasDisplay(Key, const DisplayGeometry& g, const DisplayOptions& o);

private:
    void build(bool powered, int range);
    void drawScale();
    void drawRangeBox(int range);
    void clipToCircle(plat::Canvas& c);
    void drawSymbol(int level, int x, int y, const char* tag, int vs);
    void drawOwnAircraft(int range);
    void updateOverlayBox();
    void restore(const PixelBox& box);
    void layOverlay(const PixelBox& box);
    double fontSize(double cellHeight) const { return cellHeight * emPerCell_; }

    DisplayGeometry g_;
    DisplayOptions options_;
    bool failed_;
    std::uint32_t ownColour_, trafficColour_;
    std::unique_ptr<plat::Surface> picture_, overlay_;
    std::unique_ptr<plat::Canvas> pictureCanvas_, overlayCanvas_;
    // The needle lies inside the scale's circle at every angle, so it is drawn without the
    // circle's clip, which Cairo would otherwise rasterise for every fill.
    std::unique_ptr<plat::Canvas> needleCanvas_;
    std::vector<std::uint32_t> clean_;
    double emPerCell_ = 1.0;  // the font size that gives a cell of one pixel
    double ascentPerCell_ = 0.8, descentPerCell_ = 0.2;
    PixelBox full_, overlayBox_, pending_;
    bool builtPowered_ = true;
    int builtRange_ = 0;
};

}  // namespace trafficvsi
