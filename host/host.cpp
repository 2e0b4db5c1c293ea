// The host's life cycle of placed gauges: reading the panel, loading modules, installing,
// connecting, running and killing every placement in the order the panel system does, and
// the panel windows opening and closing between gauge calls.
//
// Reads the panel configuration and the gauge modules; writes host tokens 1 (tick count)
// and 0x25C (simulated seconds) every frame; registers the simulator's main window class
// and one child window per panel window with the platform.
#include "host/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "frame/tokens.h"
#include "host/host_flight.h"
#if SOLVANE_HOST_DRAWING
#include <cairo.h>

#include "host/fonts.h"
#endif
#include "host/outside_services.h"
#include "host/services.h"
#include "host/stop_request.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/quoted_input.h"
#include "platform/windows.h"

namespace host {
namespace {

// Token 1 counts this many ticks a simulated second.
constexpr double TicksPerSecond = 18.0;

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {
    frameNs_ = 1'000'000'000LL / std::max(1, options_.frameRate);
    connectServices(services_, *this);
#if SOLVANE_HOST_DRAWING
    loadHostFonts();
#endif
    if (options_.virtualTime) plat::useVirtualClock();
    if (!options_.root.empty()) plat::setWorkingFolder(options_.root);
    std::vector<std::filesystem::path> search = options_.gauges;
    search.insert(search.end(), options_.outside.begin(), options_.outside.end());
    if (!options_.root.empty()) search.push_back(options_.root);
    plat::setLibrarySearchPath(search);
}

Host::~Host() {
    shutdown();
    stopFlight(*this);
    stopOutsideServices(*this);
    if (mainWindow_) plat::unregisterWindow(mainWindow_);
    if (options_.virtualTime) plat::useRealClock();
    disconnectServices(*this);
}

void Host::report(const std::string& message) {
    problems.push_back(message);
    std::fprintf(stderr, "panelhost: %s\n", message.c_str());
}

void Host::trace(const std::string& message) {
    if (!options_.trace) return;
    std::printf("[%8.2f s] %s\n", simSeconds(), message.c_str());
}

double Host::simSeconds() const { return static_cast<double>(frames_) / options_.frameRate; }

void Host::start() {
    mainWindow_ = plat::registerWindow("FS98MAIN", "panelhost");
    startOutsideServices(*this);
    loadPanel();
    // The panel's outside blocks exist before any gauge initialises and looks for them; they
    // are written once, so a script's later writes stand through an unload.
    for (const BlockSetting& b : config_.blocks) {
        std::string error;
        if (!outsideServices(*this)->blocks.writeWord(b.block, b.offset, b.value, error))
            report(config_.file.string() + ":" + std::to_string(b.line) + ": " + error);
    }
    for (auto& p : placements_) install(*p);
    for (auto& w : windows_)
        if (w.config.visible) openWindow(w.config.ident, true);
    applyWindowRequests();
    releaseHiddenPictures();  // what the gauges of closed windows decoded as they installed
}

Module* Host::moduleFor(const std::string& name, int line) {
    for (auto& m : modules_)
        if (m->name == name) return m.get();
    std::string error;
    auto m = loadModule(options_.gauges, name, &services_, bitmaps_, error);
    if (!m) {
        report(config_.file.string() + ":" + std::to_string(line) + ": " + error);
        return nullptr;
    }
    modules_.push_back(std::move(m));
    return modules_.back().get();
}

void Host::loadPanel() {
    config_ = loadPanelConfig(options_.panel);
    for (const auto& p : config_.problems) report(p);
    // Every step here takes the same time whatever the number of windows and gauges, so
    // that start-up grows only with the size of the panel.
    Placing placing;
    for (const auto& wc : config_.windows) {
        if (windowIndex_.contains(wc.ident)) {
            report(config_.file.string() + ":" + std::to_string(wc.line) + ": window ident " + std::to_string(wc.ident) +
                   " of [" + plat::excerpt(wc.section) + "] is already used; that window is skipped");
            continue;
        }
        PanelWindow w;
        w.config = wc;
        placeGauges(w, placing);
        w.platformWindow = registerPlatformWindow(wc);
        windowIndex_.emplace(wc.ident, windows_.size());
        windows_.push_back(std::move(w));
    }
}

// One placement per gauge line of the window whose module and gauge are there; a module
// that failed to load is reported once.
void Host::placeGauges(PanelWindow& window, Placing& placing) {
    auto problem = [&](const GaugeLine& g, const std::string& what) {
        report(config_.file.string() + ":" + std::to_string(g.line) + ": " + what);
    };
    for (const auto& g : window.config.gauges) {
        if (placing.failedModules.contains(g.module)) continue;
        Module* m = moduleFor(g.module, g.line);
        if (!m) {
            placing.failedModules.insert(g.module);
            continue;
        }
        GaugeHeader* header = m->findGauge(g.gauge);
        if (!header) {
            const std::string alike = m->gaugeNamedAlike(g.gauge);
            problem(g, "module " + plat::inQuotes(g.module) + " has no gauge " + plat::inQuotes(g.gauge) +
                           (alike.empty() ? "" : " (did you mean " + plat::inQuotes(alike) + "?)"));
            continue;
        }
        if (!header->elementRoot || !*header->elementRoot) {
            problem(g, "gauge " + plat::inQuotes(g.gauge) + " has no element tree");
            continue;
        }
        auto p = std::make_unique<Placement>();
        p->module = m;
        p->original = header;
        p->label = g.module + "!" + g.gauge;
        p->ordinal = ++placing.placed[p->label];
        p->parameters = g.parameters;
        p->window = window.config.ident;
        p->line = g;
        window.placements.push_back(p.get());
        placements_.push_back(std::move(p));
    }
}

// The panel window as the platform's child window, whose pixels a gauge may read: what the
// window shows, brought up to date. Like every entry a module reaches, it lets nothing
// thrown out (a failed paint reads as no pixel).
std::uint32_t Host::registerPlatformWindow(const WindowConfig& window) {
    return plat::registerWindow("FS98CHILD", window.title, {},
                                [this, ident = window.ident](int x, int y) noexcept -> std::optional<std::uint32_t> {
                                    try {
                                        return shownPixel(ident, x, y);
                                    } catch (...) {
                                        return std::nullopt;
                                    }
                                });
}

std::optional<std::uint32_t> Host::shownPixel(std::uint32_t ident, int x, int y) {
    // The gauge asks in design pixels; the picture may be zoomed.
    x = static_cast<int>(std::floor(x * zoom_)), y = static_cast<int>(std::floor(y * zoom_));
    const PixelBox one{x, y, x + 1, y + 1};
#if SOLVANE_HOST_DRAWING
    const WindowPicture* pic = paintWindow(ident, false, &one);
    if (!pic) return std::nullopt;
    cairo_surface_t* s = pic->surface.get();
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return std::nullopt;
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s));
    return row[x] & 0xFFFFFFu;
#else
    (void)ident, (void)one;  // a host that does not draw has no pixels to read
    return std::nullopt;
#endif
}

void Host::callback(Placement& p, ServiceCode code, std::uint32_t extra) {
    if (p.header.callback) p.header.callback(&p.header, code, extra);
}

void Host::layout(Placement& p) {
    // The gauge's own pixel size is its background picture; the panel line's width (or the
    // design width in window units) scales it, keeping the aspect unless a height is given.
    int natW = 1, natH = 1;
    if (!p.elements.empty() && p.elements[0].bitmap) {
        natW = p.elements[0].bitmap->width;
        natH = p.elements[0].bitmap->height;
    } else if (p.mouseSize.width > 0) {
        natW = p.mouseSize.width;
        natH = p.mouseSize.height;
    }
    int w = p.line.width.value_or(p.header.designWidthMm > 0 ? p.header.designWidthMm : natW);
    int h = p.line.height.value_or(std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * natH / natW))));
    // On the window at its zoom; the header keeps the design pixels.
    p.x = static_cast<int>(std::lround(p.line.x * zoom_));
    p.y = static_cast<int>(std::lround(p.line.y * zoom_));
    p.width = zoomed(w);
    p.height = zoomed(h);
    p.scaleX = static_cast<double>(p.width) / natW;
    p.scaleY = static_cast<double>(p.height) / natH;
    p.header.positionX = p.line.x;
    p.header.positionY = p.line.y;
    p.header.pixelWidth = w;
    p.header.pixelHeight = h;
}

void Host::install(Placement& p) {
    Placement* saved = std::exchange(current_, &p);
    p.header = *p.original;
    p.header.parameters = p.parameters ? p.parameters->c_str() : nullptr;
    p.header.positionX = p.line.x;
    p.header.positionY = p.line.y;
    callback(p, PreQuery);
    if (p.header.query) p.header.query();
    callback(p, PostQuery);
    callback(p, PreInstall);
    ElementHeader* root = *p.header.elementRoot;
    if (p.header.install)
        p.header.install(0);
    else
        elementListInstall(root);
    // Gauges with the current header leave their mouse list to the host; older ones install
    // it from their own install routine.
    if (!p.olderHeader() && p.header.mouseList) {
        PixelSize size = root->image ? root->image->size : PixelSize{0, 0};
        mouseListInstall(p.header.mouseList, &p.header, &size);
        mouseListRegister(p.header.mouseList, true);
    }
    layout(p);
    callback(p, PostInstall);
    callback(p, PreInitialize);
    if (p.header.initialize) p.header.initialize();
    callback(p, PostInitialize);
    p.installed = true;
    ++layout_;
    current_ = saved;
}

void Host::kill(Placement& p) {
    if (!p.installed) return;
    connect(p, false);
    Placement* saved = std::exchange(current_, &p);
    callback(p, PreKill);
    if (!p.olderHeader() && p.header.mouseList) mouseListRegister(p.header.mouseList, false);
    if (p.header.kill)
        p.header.kill();
    else
        elementListKill(*p.header.elementRoot);
    callback(p, PostKill);
    p.installed = false;
    p.mouse = nullptr;
    p.mouseActive = false;
    if (held_.placement == &p) held_ = {};
    ++layout_;
    current_ = saved;
}

void Host::connect(Placement& p, bool on) {
    if (!p.installed || p.connected == on) return;
    Placement* saved = std::exchange(current_, &p);
    p.connected = on;
    callback(p, on ? ConnectToWindow : Disconnect);
    current_ = saved;
}

void Host::frame(Placement& p) {
    Placement* saved = std::exchange(current_, &p);
    ElementHeader* root = *p.header.elementRoot;
    callback(p, PreUpdate);
    if (p.header.update)
        p.header.update();
    else
        elementListUpdate(root);
    callback(p, PostUpdate);
    callback(p, PreGenerate);
    if (p.header.generate) p.header.generate(0);
    callback(p, PostGenerate);
    callback(p, PreDraw);
    if (p.header.draw)
        p.header.draw();
    else
        elementListPlot(root);
    callback(p, PostDraw);
    current_ = saved;
}

void Host::shutdown() {
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) kill(**it);
    placements_.clear();
    vars.withdrawModuleNames();
    for (auto& m : modules_) unloadModule(*m);
    modules_.clear();
    // The last registered first: the platform keeps its windows in registration order.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (it->platformWindow) plat::unregisterWindow(it->platformWindow);
    windows_.clear();
    windowIndex_.clear();
}

void Host::reload(bool unloadModules) {
    if (!unloadModules) {
        keepUntouchedPixels();
        for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) kill(**it);
        for (auto& p : placements_) install(*p);
        untouched_.clear();
        for (auto& w : windows_)
            if (w.open)
                for (Placement* p : w.placements) connect(*p, true);
        return;
    }
    std::vector<std::uint32_t> open;
    for (auto& w : windows_)
        if (w.open) open.push_back(w.config.ident);
    keepUntouchedPixels();
    shutdown();
    loadPanel();
    for (auto& p : placements_) install(*p);
    untouched_.clear();
    // The pictures the new module lives took again were found decoded; the rest go.
    bitmaps_.prune();
    for (auto ident : open) openWindow(ident, true);
    applyWindowRequests();
    releaseHiddenPictures();
}

void Host::updateHostTokens() {
    // A source that keeps its own clock (FlightGear) gives the simulated time.
    double t = flightClock(*this).value_or(simSeconds());
    tokens.set(frame::token::SimSeconds, t);
    tokens.set(frame::token::TickCount, std::floor(t * TicksPerSecond + 1e-9));
}

void Host::runFrame() {
    updateHostTokens();
    advanceFlight(*this);
    advanceOutsideServices(*this);
    for (auto& p : placements_)
        if (p->installed && p->connected) frame(*p);
    applyWindowRequests();
    takeSounds();  // traced at the frame's time, as its events are
    ++frames_;
    // The frame wait: other participants (a module's worker thread) run meanwhile.
    if (auto* v = plat::virtualClock()) {
        std::int64_t deadline = static_cast<std::int64_t>(frames_) * frameNs_;
        std::int64_t now = v->elapsedNs();
        if (deadline > now) v->sleepNs(deadline - now);
    } else if (options_.realTimeFrames) {
        paceFrame();
    }
    // Between frames the host tokens show the time reached.
    updateHostTokens();
}

// The frame's real time: the frames since the pacing began at the frame rate. A run that fell
// more than a second behind (a slow machine, a long click) starts its pacing afresh rather
// than racing to catch up.
void Host::paceFrame() {
    const double perSecond = static_cast<double>(plat::clock().perfFrequency());
    auto now = [&] { return static_cast<double>(plat::clock().perfCounter()) / perSecond; };
    if (pacedFrom_ < 0 || now() - (pacedFrom_ + static_cast<double>(pacedFrames_) / options_.frameRate) > 1.0) {
        pacedFrom_ = now();
        pacedFrames_ = 0;
    }
    ++pacedFrames_;
    const double wait = pacedFrom_ + static_cast<double>(pacedFrames_) / options_.frameRate - now();
    if (wait > 0) plat::clock().sleepMs(static_cast<std::uint32_t>(std::ceil(wait * 1000.0)));
}

// Scripted runs (on either clock) keep the calls for their expectations; in the window they
// are only traced.
void Host::takeSounds() {
    sounds.take(options_.virtualTime || options_.realTimeFrames, [this](const std::string& m) { trace(m); });
}

// A stop asked for from outside (host/stop_request.h) ends the frames here, so that a long
// wait leaves at once through the program's normal exit.
void Host::runFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !stopSignal(); ++i) runFrame();
}

std::optional<std::int64_t> Host::framesFor(double seconds) const {
    double frames = seconds * options_.frameRate;
    if (!(frames >= 0) || frames >= static_cast<double>(MaxFramesPerStep) + 0.5) return std::nullopt;
    return std::llround(frames);
}

void Host::setZoom(double zoom) {
    if (!(zoom > 0) || zoom == zoom_) return;
    zoom_ = zoom;
    for (auto& p : placements_)
        if (p->installed) layout(*p);
    for (auto& w : windows_) w.picture.reset();
    releasePictures(false);  // the art rendered for the old zoom; the new one renders it as drawn
    ++layout_;
}

bool Host::setToken(std::int32_t number, double value) { return tokens.set(number, value); }

bool Host::windowExists(std::uint32_t ident) const { return findWindow(ident) != nullptr; }

bool Host::windowOpen(std::uint32_t ident) const {
    const PanelWindow* w = findWindow(ident);
    return w && w->open;
}

const PanelWindow* Host::findWindow(std::uint32_t ident) const {
    auto it = windowIndex_.find(ident);
    return it == windowIndex_.end() ? nullptr : &windows_[it->second];
}

PanelWindow* Host::findWindow(std::uint32_t ident) {
    return const_cast<PanelWindow*>(std::as_const(*this).findWindow(ident));
}

void Host::openWindow(std::uint32_t ident, bool open) {
    requestWindow(ident, open ? WindowChange::Open : WindowChange::Close);
}

void Host::toggleWindow(std::uint32_t ident) { requestWindow(ident, WindowChange::Toggle); }

void Host::requestWindow(std::uint32_t ident, WindowChange change) {
    std::lock_guard lock(requestMutex_);
    windowRequests_.emplace_back(ident, change);
}

// Window changes asked for during a frame (by a gauge, or from another thread) take effect
// between gauge calls, so a gauge never sees itself disconnected in the middle of its own call.
void Host::applyWindowRequests() {
    for (;;) {
        std::vector<std::pair<std::uint32_t, WindowChange>> requests;
        {
            std::lock_guard lock(requestMutex_);
            requests.swap(windowRequests_);
        }
        if (requests.empty()) break;
        for (auto [ident, change] : requests) applyWindowChange(ident, change);
    }
    if (windowClosed_) releaseHiddenPictures();
}

void Host::applyWindowChange(std::uint32_t ident, WindowChange change) {
    PanelWindow* w = findWindow(ident);
    if (!w) {
        report("no panel window with ident " + std::to_string(ident));
        return;
    }
    bool open = change == WindowChange::Toggle ? !w->open : change == WindowChange::Open;
    if (open == w->open) return;
    w->open = open;
    ++layout_;
    // A closed window keeps no picture; it is painted afresh when it opens again.
    if (!open) w->picture.reset(), windowClosed_ = true;
    trace(std::string(open ? "window opened: " : "window closed: ") + std::to_string(ident) + " \"" + w->config.title +
          "\"");
    for (Placement* p : w->placements) connect(*p, open);
}

Placement* Host::findPlacement(const std::string& label, int ordinal) {
    for (auto& p : placements_)
        if (p->label == label && p->ordinal == ordinal) return p.get();
    return nullptr;
}

Placement* Host::placementFor(const ElementHeader* root) {
    if (current_) return current_;
    for (auto& p : placements_)
        if (!p->elements.empty() && p->elements[0].element == root) return p.get();
    return nullptr;
}

}  // namespace host
