/*
 * Drives one traffic gauge from set-up to its periodic redraws. setUp attaches the element's
 * drawing contexts, derives the display geometry and keeps an untouched copy of the picture. After
 * that, frame reads the aircraft state and runs three jobs on separate tick timers: bezel shading,
 * traffic polling and display drawing. Shading and drawing share one target surface, which is
 * pulled before either and pushed after each. The module's forceRefresh flag makes the shading job
 * run ahead of its timer.
 */
#include "trafficvsi/ivsi_gauge.h"

#include <cmath>

#include "trafficvsi/own_ship.h"

namespace trafficvsi {

// The index stays within 0 to 4, so stepping up from 4 or down from 0 changes nothing.
void stepRange(TrafficModule& m, bool up) noexcept { m.rangeIndex = std::clamp(m.rangeIndex + (up ? 1 : -1), 0, 4); }

IvsiGauge::IvsiGauge(TrafficModule& module) noexcept
    : module_(module), feed_(module.link), lighting_(loadLightingModule()) {}

// The lighting module is held for the gauge's whole life; release() leaves it alone because setUp
// can run many times.
IvsiGauge::~IvsiGauge() { releaseLightingModule(lighting_); }

namespace {

void* elementContext(const ElementHeader* e) { return e && e->image ? e->image->drawingContext : nullptr; }

}  // namespace

// The host gave an element another context (its pixels were made again): the surfaces of
// set-up are no longer the element's.
bool IvsiGauge::sameContexts() const {
    return elementContext(drawing_) == targetContext_ && elementContext(background_) == darkerContext_;
}

// The main window is looked up until found and then kept, while the panel window is searched for
// on each call.
void IvsiGauge::findPanelWindow() noexcept {
    if (!mainWindow_) mainWindow_ = plat::findWindow(MainWindowClass);
    panelWindow_ = mainWindow_ ? plat::findWindow(PanelWindowClass, MainPanelTitle) : std::nullopt;
}

// Can be called again at any time, since it first drops what an earlier run made. A null drawing_
// afterwards marks failure, and frame then does nothing.
void IvsiGauge::setUp(GaugeHeader* header) noexcept {
    try {
        release();
        header_ = header;
        options_ = readOptions(header ? header->parameters : nullptr);
        background_ = header && header->elementRoot ? *header->elementRoot : nullptr;
        // The background element's first child is the one drawn on; the background's own context
        // supplies the dark picture.
        drawing_ = background_ && background_->next ? background_->next[0] : nullptr;
        targetContext_ = elementContext(drawing_);
        darkerContext_ = elementContext(background_);
        target_ = plat::attachContext(targetContext_);
        if (!target_) {
            drawing_ = nullptr;
            return;
        }
        darker_ = plat::attachContext(darkerContext_);
        plat::Surface* surface = &plat::contextSurface(*target_);
        imageWidth_ = surface->width();
        imageHeight_ = surface->height();
        const float scaleX = static_cast<float>(imageWidth_) / DesignSize;
        const float scaleY = static_cast<float>(imageHeight_) / DesignSize;
        PointF window[8];
        // Corners are scaled to the picture and rounded to whole pixels, so 12.6 becomes 13. The
        // regions and the display rectangle then share the same edges.
        for (std::size_t i = 0; i < 8; ++i)
            window[i] = {static_cast<double>(static_cast<int>(DisplayWindow[i].x * scaleX + 0.5f)),
                         static_cast<double>(static_cast<int>(DisplayWindow[i].y * scaleY + 0.5f))};
        displayX_ = static_cast<int>(window[6].x);
        displayY_ = static_cast<int>(window[0].y);
        // Both edge columns belong to the display, hence the + 1: edges 10 and 109 give a width of
        // 100.
        displayWidth_ = static_cast<int>(window[2].x) - displayX_ + 1;
        displayHeight_ = static_cast<int>(window[4].y) - displayY_ + 1;

        const double w = imageWidth_, h = imageHeight_;
        const PointF rect[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const std::span<const PointF> octagon(window), whole(rect);
        const std::span<const PointF> displayPolygons[] = {octagon};
        const std::span<const PointF> fullPolygons[] = {whole};
        const std::span<const PointF> bezelPolygons[] = {whole, octagon};
        displayRegion_ = PixelRegion(imageWidth_, imageHeight_, displayPolygons);
        fullRegion_ = PixelRegion(imageWidth_, imageHeight_, fullPolygons);
        bezelRegion_ = PixelRegion(imageWidth_, imageHeight_, bezelPolygons);

        if (!panelWindow_) findPanelWindow();
        privateCopy_ = plat::Surface::create(imageWidth_, imageHeight_);
        // Must be taken before any shading: bezelPass measures against this copy and tints from
        // it.
        if (privateCopy_) copyPixels(*surface, 0, 0, imageWidth_, imageHeight_, *privateCopy_, 0, 0, nullptr);
        factors_ = {};
        lastShade_ = lastTraffic_ = lastDraw_ = NeverTick;
        // dark_ may still be set from before this set-up, and without the flag bezelPass could
        // skip painting the new surface.
        module_.forceRefresh = true;
        display_ = TcasDisplay::create(displayWidth_, displayHeight_,
                                       {feed_.connected(), options_.smooth, options_.blueplane, options_.altitudeLimit},
                                       currentRange(module_));
    } catch (...) {
        // Nothing may escape a noexcept function, so a failure part way leaves the gauge empty
        // instead of half built.
        release();
        drawing_ = nullptr;
    }
}

void IvsiGauge::release() noexcept {
    display_.reset();
    privateCopy_.reset();
    panelWindow_.reset();
    target_.reset();
    darker_.reset();
}

// Repaints the case if its look has changed and returns whether pixels need pushing.
bool IvsiGauge::bezelPass(plat::Surface& surface) noexcept {
    if (!panelWindow_) findPanelWindow();
    if (!options_.shade) return false;
    if (!privateCopy_) return false;
    if (lightingWord(lighting_) != 0) {
        // The dark picture does not vary, so it is copied once on entering this state and again
        // only on a forced refresh.
        if (!module_.forceRefresh && dark_) return false;
        dark_ = true;
        // Zero factors never equal a usable measurement, so the first usable one after the
        // lighting word returns to 0 repaints the case.
        factors_ = {};
        if (darker_ && plat::pullContext(*darker_))
            copyPixels(plat::contextSurface(*darker_), 0, 0, imageWidth_, imageHeight_, surface, 0, 0, &bezelRegion_);
        return true;
    }
    dark_ = false;
    const ShadeFactors f = header_ ? measureFactors(panelWindow_, header_->positionX, header_->positionY,
                                                    header_->pixelHeight, *privateCopy_)
                                   : ShadeFactors{1, 1, 1};
    // Unless forced, unchanged factors save a repaint, and a channel at 0 keeps the last shading.
    if (!module_.forceRefresh && (f == factors_ || !usableFactors(f))) return false;
    factors_ = f;
    tintPixels(surface, *privateCopy_, bezelRegion_, f, header_ ? header_->pixelWidth : 0,
               header_ ? header_->pixelHeight : 0);
    return true;
}

void IvsiGauge::frame(frame::HostLink& host) noexcept {
    if (!drawing_ || !target_) return;
    if (!sameContexts()) {
        // Set-up replaces the surfaces and resets the timers, so drawing_ has to be tested again.
        setUp(header_);
        if (!drawing_) return;
    }
    const OwnShipState own = readOwnShip(host);
    // With 32-bit ticks the unsigned difference survives wraparound: last 0xFFFFFFFE and tick 5
    // give 7.
    auto due = [&](std::uint32_t last, std::uint32_t period) { return own.tick - last >= period; };
    const bool shading = module_.forceRefresh || due(lastShade_, ShadePeriod);
    // A "vsirate" of 9 gives a period of (4 + 18) / 9 = 2 ticks; a period of 0 is due on every
    // call.
    const bool drawing = display_ && due(lastDraw_, static_cast<std::uint32_t>(options_.drawPeriod));
    // The pass draws over the element's picture as it is now, and the host has what was
    // drawn before this call returns.
    if (shading || drawing) plat::pullContext(*target_);
    plat::Surface& surface = plat::contextSurface(*target_);
    if (shading) {
        lastShade_ = own.tick;
        if (bezelPass(surface)) {
            plat::pushContext(*target_, 0, 0, imageWidth_, imageHeight_);
            drawing_->imageFlags &= ~ImageNoRedraw;
        }
        // Cleared only after bezelPass, which reads the flag itself.
        module_.forceRefresh = false;
    }
    if (!display_) return;
    const int range = currentRange(module_);
    // Without power the timer is left as it was, so traffic that has fallen due is polled as soon
    // as power returns.
    if (own.power != 0 && due(lastTraffic_, TrafficPeriod)) {
        lastTraffic_ = own.tick;
        try {
            feed_.poll(own);
        } catch (...) {
            // Targets could not be had (no memory): the picture keeps its last traffic.
        }
        // Runs even when the poll threw, so the current heading and range still reach the display.
        display_->updateTraffic(own.heading, {feed_.order(), feed_.advisoryCount(), feed_.resolutionCount()}, range);
    }
    if (drawing) {
        lastDraw_ = own.tick;
        display_->draw(surface, &displayRegion_, displayX_, displayY_, own.verticalSpeed, own.power != 0, range);
        // Only the display rectangle is pushed, as the case was already pushed above if it
        // changed.
        plat::pushContext(*target_, displayX_, displayY_, displayWidth_, displayHeight_);
        drawing_->imageFlags &= ~ImageNoRedraw;
    }
}

}  // namespace trafficvsi
