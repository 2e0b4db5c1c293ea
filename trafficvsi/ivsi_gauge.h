// "IVSI/TCAS", one per placed gauge: the vertical speed indicator with the traffic picture,
// drawn by the module onto its drawing element. It owns the traffic feed, the display and
// the lighting module, keeps the display window and case geometry, runs the frame schedule
// (case shading about once a second, traffic at the traffic period, redraws at the
// "vsirate" rate) and tints the case to the panel around it.
//
// Reads: the own aircraft's tokens (own_ship.h) through the host link; the panel window's
// pixels; the lighting module's word; the two elements' pictures through their drawing
// contexts (platform/drawing_context.h). Writes: the drawing element's pixels through its
// context before the frame returns, and clears bit 31 of its image flags after each change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "frame/gauge_records.h"
#include "frame/host_link.h"
#include "platform/drawing_context.h"
#include "platform/surface.h"
#include "platform/windows.h"
#include "trafficvsi/bezel_shading.h"
#include "trafficvsi/gauge_options.h"
#include "trafficvsi/lighting_module.h"
#include "trafficvsi/pixel_region.h"
#include "trafficvsi/tcas_display.h"
#include "trafficvsi/traffic_feed.h"

namespace trafficvsi {

constexpr int DesignSize = 158;  // the case pictures' width and height in pixels
constexpr std::int32_t CaseDarkResource = 4096, CaseBrightResource = 4352;
constexpr std::uint32_t CaseImageFlags = 0x26;
constexpr std::uint32_t TrafficPeriod = 18, ShadePeriod = 18;  // ticks
constexpr std::uint32_t NeverTick = static_cast<std::uint32_t>(-1024);

// The window classes the gauge looks for, and the title of the aircraft's main panel
// window, whose pixels around the gauge the case shading measures.
constexpr const char* MainWindowClass = "FS98MAIN";
constexpr const char* PanelWindowClass = "FS98CHILD";
constexpr const char* MainPanelTitle = "Main Panel";

// The display window, in the 158-pixel design space, in order.
constexpr PointF DisplayWindow[8] = {{30, 15}, {129, 15}, {145, 31}, {145, 130},
                                     {129, 146}, {30, 146}, {14, 130}, {14, 31}};

// Shared by every gauge of the module.
struct TrafficModule {
    int rangeIndex = 0;          // into RangeTable
    bool forceRefresh = false;
    TrafficLink link;            // one connection per module
};

inline int currentRange(const TrafficModule& m) {
    return RangeTable[static_cast<std::size_t>(std::clamp(m.rangeIndex, 0, 4))];
}
// A click on the range area: left one range down, right one up, held to the table.
void stepRange(TrafficModule& m, bool up) noexcept;

class IvsiGauge {
public:
    // Creates the feed (which opens the module's link) and loads the lighting module.
    explicit IvsiGauge(TrafficModule& module) noexcept;
    ~IvsiGauge();
    IvsiGauge(const IvsiGauge&) = delete;
    IvsiGauge& operator=(const IvsiGauge&) = delete;

    // After the gauge's elements are installed: options, geometry, regions, the private
    // copy of the bright case, the window lookup and a new display. Without a drawing
    // element the gauge stays inert.
    void setUp(GaugeHeader* header) noexcept;
    // At each PreDraw.
    void frame(frame::HostLink& host) noexcept;
    // At PreKill: the display, the private copy and the panel window go (a later set-up
    // makes them again).
    void release() noexcept;

    // For tests.
    bool ready() const { return drawing_ != nullptr && display_ != nullptr; }
    const GaugeOptions& options() const { return options_; }
    const TrafficFeed& feed() const { return feed_; }
    const TcasDisplay* display() const { return display_.get(); }
    ShadeFactors factors() const { return factors_; }
    bool dark() const { return dark_; }
    PixelBox displayArea() const {
        return {displayX_, displayY_, displayX_ + displayWidth_ - 1, displayY_ + displayHeight_ - 1};
    }
    const PixelRegion& displayRegion() const { return displayRegion_; }
    const PixelRegion& bezelRegion() const { return bezelRegion_; }
    bool hasLightingFlag() const { return lighting_.word != nullptr; }

private:
    void findPanelWindow() noexcept;
    bool bezelPass(plat::Surface& surface) noexcept;
    bool sameContexts() const;

    TrafficModule& module_;
    TrafficFeed feed_;
    LightingModule lighting_;
    GaugeHeader* header_ = nullptr;
    ElementHeader* drawing_ = nullptr;
    ElementHeader* background_ = nullptr;
    // The two elements' surfaces, attached at set-up, and the contexts they were made from.
    plat::ContextSurfaceHandle target_, darker_;
    void* targetContext_ = nullptr;
    void* darkerContext_ = nullptr;
    GaugeOptions options_;
    int imageWidth_ = 0, imageHeight_ = 0;
    int displayX_ = 0, displayY_ = 0, displayWidth_ = 0, displayHeight_ = 0;
    PixelRegion displayRegion_, fullRegion_, bezelRegion_;
    std::unique_ptr<plat::Surface> privateCopy_;
    std::optional<plat::WindowId> mainWindow_, panelWindow_;
    ShadeFactors factors_;
    bool dark_ = false;
    std::unique_ptr<TcasDisplay> display_;
    std::uint32_t lastShade_ = NeverTick, lastTraffic_ = NeverTick, lastDraw_ = NeverTick;
};

}  // namespace trafficvsi
