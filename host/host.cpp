#include "host/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/clock.h"
#include "platform/library.h"
#include "platform/files.h"
#include "platform/windows.h"

namespace host {
namespace {

Host* currentHost = nullptr;

// ----- the C entry points of PanelServices -------------------------------------------------------
// Each is noexcept at the C boundary: nothing thrown inside the host reaches a module.
template <class F>
std::int32_t guarded(F&& f) noexcept {
    try {
        return f();
    } catch (const std::exception& e) {
        if (currentHost) currentHost->report(std::string("host error: ") + e.what());
    } catch (...) {
        if (currentHost) currentHost->report("host error");
    }
    return 0;
}

extern "C" {
std::int32_t svcElementQuery(ElementHeader*) { return 0; }
std::int32_t svcElementInstall(ElementHeader* root, std::uint32_t) {
    return guarded([&] { return currentHost ? currentHost->elementListInstall(root) : 0; });
}
std::int32_t svcElementInitialize(ElementHeader*) { return 0; }
std::int32_t svcElementUpdate(ElementHeader* root) {
    return guarded([&] { return currentHost ? currentHost->elementListUpdate(root) : 0; });
}
std::int32_t svcElementGenerate(ElementHeader*, std::uint32_t) { return 0; }
std::int32_t svcElementPlot(ElementHeader* root) {
    return guarded([&] { return currentHost ? currentHost->elementListPlot(root) : 0; });
}
std::int32_t svcElementKill(ElementHeader* root) {
    return guarded([&] { return currentHost ? currentHost->elementListKill(root) : 0; });
}
std::int32_t svcMouseInstall(MouseArea* list, GaugeHeader* gauge, PixelSize* size) {
    return guarded([&] { return currentHost ? currentHost->mouseListInstall(list, gauge, size) : 0; });
}
std::int32_t svcMouseRegister(MouseArea* list, GaugeHeader*) {
    return guarded([&] { return currentHost ? currentHost->mouseListRegister(list, true) : 0; });
}
std::int32_t svcMouseUnregister(MouseArea* list, GaugeHeader*) {
    return guarded([&] { return currentHost ? currentHost->mouseListRegister(list, false) : 0; });
}
std::int32_t svcWindowToggle(std::uint32_t window) {
    return guarded([&] {
        if (currentHost) currentHost->fireKeyEvent(PanelWindowToggleKey, window);
        return 0;
    });
}
std::int32_t svcTriggerKeyEvent(std::uint32_t event, std::uint32_t value) {
    return guarded([&] {
        if (currentHost) currentHost->fireKeyEvent(event, value);
        return 0;
    });
}
std::int32_t svcRegisterVarByName(void* storage, std::int32_t type, const char* name) {
    return guarded([&] {
        if (currentHost) currentHost->registerVarByName(storage, type, name);
        return 0;
    });
}
std::int32_t svcInitializeVar(TokenVar* var) {
    return guarded([&] {
        if (currentHost) currentHost->initializeVar(var);
        return 0;
    });
}
std::int32_t svcInitializeVarByName(TokenVar* var, const char* name) {
    return guarded([&] {
        if (currentHost) currentHost->initializeVarByName(var, name);
        return 0;
    });
}
std::int32_t svcLookupVar(TokenVar* var) {
    return guarded([&] {
        if (currentHost) currentHost->lookupVar(var);
        return 0;
    });
}
std::int32_t svcUnregisterVarByName(const char* name) {
    return guarded([&] {
        if (currentHost) currentHost->unregisterVarByName(name);
        return 0;
    });
}
}  // extern "C"

}  // namespace

// ----- element state ------------------------------------------------------------------------------
ElementState* Placement::state(const ElementHeader* e) {
    for (auto& s : elements)
        if (s.element == e) return &s;
    return nullptr;
}

// ----- host ---------------------------------------------------------------------------------------
Host* Host::current() { return currentHost; }

Host::Host(HostOptions options) : options_(std::move(options)) {
    frameNs_ = 1'000'000'000LL / std::max(1, options_.frameRate);
    services_.element_list_query = svcElementQuery;
    services_.element_list_install = svcElementInstall;
    services_.element_list_initialize = svcElementInitialize;
    services_.element_list_update = svcElementUpdate;
    services_.element_list_generate = svcElementGenerate;
    services_.element_list_plot = svcElementPlot;
    services_.element_list_kill = svcElementKill;
    services_.mouse_list_install = svcMouseInstall;
    services_.mouse_list_register = svcMouseRegister;
    services_.mouse_list_unregister = svcMouseUnregister;
    services_.panel_window_toggle = svcWindowToggle;
    services_.trigger_key_event = svcTriggerKeyEvent;
    services_.register_var_by_name = svcRegisterVarByName;
    services_.initialize_var = svcInitializeVar;
    services_.initialize_var_by_name = svcInitializeVarByName;
    services_.lookup_var = svcLookupVar;
    services_.unregister_var_by_name = svcUnregisterVarByName;
    currentHost = this;
    loadHostFonts();
    if (options_.virtualTime) plat::useVirtualClock();
    if (!options_.root.empty()) plat::setWorkingFolder(options_.root);
    std::vector<std::filesystem::path> search = options_.gauges;
    search.insert(search.end(), options_.outside.begin(), options_.outside.end());
    if (!options_.root.empty()) search.push_back(options_.root);
    plat::setLibrarySearchPath(search);
}

Host::~Host() {
    shutdown();
    if (mainWindow_) plat::unregisterWindow(mainWindow_);
    if (options_.virtualTime) plat::useRealClock();
    if (currentHost == this) currentHost = nullptr;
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
    loadPanel();
    for (auto& p : placements_) install(*p);
    for (auto& w : windows_)
        if (w.config.visible) openWindow(w.config.ident, true);
    applyWindowRequests();
}

Module* Host::moduleFor(const std::string& name, int line) {
    for (auto& m : modules_)
        if (m->name == name) return m.get();
    std::string error;
    auto m = loadModule(options_.gauges, name, &services_, error);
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
    std::vector<std::string> failedModules;
    for (const auto& wc : config_.windows) {
        if (windowExists(wc.ident)) {
            report(config_.file.string() + ": window ident " + std::to_string(wc.ident) + " of [" + wc.section +
                   "] is already used; that window is skipped");
            continue;
        }
        PanelWindow w;
        w.config = wc;
        for (const auto& g : wc.gauges) {
            if (std::find(failedModules.begin(), failedModules.end(), g.module) != failedModules.end()) continue;
            Module* m = moduleFor(g.module, g.line);
            if (!m) {
                failedModules.push_back(g.module);
                continue;
            }
            GaugeHeader* header = m->findGauge(g.gauge);
            if (!header) {
                report(config_.file.string() + ":" + std::to_string(g.line) + ": module \"" + g.module +
                       "\" has no gauge \"" + g.gauge + "\"");
                continue;
            }
            if (!header->elementRoot || !*header->elementRoot) {
                report(config_.file.string() + ":" + std::to_string(g.line) + ": gauge \"" + g.gauge +
                       "\" has no element tree");
                continue;
            }
            auto p = std::make_unique<Placement>();
            p->module = m;
            p->original = header;
            p->label = g.module + "!" + g.gauge;
            for (const auto& other : placements_)
                if (other->label == p->label) ++p->ordinal;
            p->parameters = g.parameters;
            p->window = wc.ident;
            p->line = g;
            placements_.push_back(std::move(p));
        }
        w.platformWindow = plat::registerWindow("FS98CHILD", w.config.title, {}, [this, ident = wc.ident](int x, int y) {
            // What the window shows, brought up to date.
            std::optional<std::uint32_t> px;
            if (const WindowPicture* pic = paintWindow(ident)) {
                cairo_surface_t* s = pic->surface.get();
                if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s)) {
                    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                      y * cairo_image_surface_get_stride(s));
                    px = row[x] & 0xFFFFFFu;
                }
            }
            return px;
        });
        windows_.push_back(std::move(w));
    }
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
    p.x = p.line.x;
    p.y = p.line.y;
    p.width = w;
    p.height = h;
    p.scaleX = static_cast<double>(w) / natW;
    p.scaleY = static_cast<double>(h) / natH;
    p.header.positionX = p.x;
    p.header.positionY = p.y;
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
    for (auto& w : windows_)
        if (w.platformWindow) plat::unregisterWindow(w.platformWindow);
    windows_.clear();
}

void Host::reload(bool unloadModules) {
    if (!unloadModules) {
        for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) kill(**it);
        for (auto& p : placements_) install(*p);
        for (auto& p : placements_)
            if (windowOpen(p->window)) connect(*p, true);
        return;
    }
    std::vector<std::uint32_t> open;
    for (auto& w : windows_)
        if (w.open) open.push_back(w.config.ident);
    shutdown();
    loadPanel();
    for (auto& p : placements_) install(*p);
    for (auto ident : open) openWindow(ident, true);
    applyWindowRequests();
}

void Host::updateHostTokens() {
    double t = simSeconds();
    tokens.set(SimSecondsToken, t);
    tokens.set(TickCountToken, std::floor(t * 18.0 + 1e-9));
}

void Host::runFrame() {
    updateHostTokens();
    for (auto& p : placements_)
        if (p->installed && p->connected) frame(*p);
    applyWindowRequests();
    ++frames_;
    // The frame wait: other participants (a module's worker thread) run meanwhile.
    if (auto* v = plat::virtualClock()) {
        std::int64_t deadline = static_cast<std::int64_t>(frames_) * frameNs_;
        std::int64_t now = v->elapsedNs();
        if (deadline > now) v->sleepNs(deadline - now);
    }
    // Between frames the host tokens show the time reached.
    updateHostTokens();
}

void Host::runFrames(int count) {
    for (int i = 0; i < count; ++i) runFrame();
}

void Host::wait(double seconds) {
    if (!(seconds > 0)) return;
    runFrames(static_cast<int>(std::lround(seconds * options_.frameRate)));
}

bool Host::setToken(std::int32_t number, double value) { return tokens.set(number, value); }

bool Host::windowExists(std::uint32_t ident) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const PanelWindow& w) { return w.config.ident == ident; });
}

bool Host::windowOpen(std::uint32_t ident) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [&](const PanelWindow& w) { return w.config.ident == ident && w.open; });
}

void Host::openWindow(std::uint32_t ident, bool open) {
    std::lock_guard lock(requestMutex_);
    windowRequests_.emplace_back(ident, open ? 1 : 0);
}

void Host::toggleWindow(std::uint32_t ident) {
    std::lock_guard lock(requestMutex_);
    windowRequests_.emplace_back(ident, 2);
}

// Window changes asked for during a frame (by a gauge, or from another thread) take effect
// between gauge calls, so a gauge never sees itself disconnected in the middle of its own call.
void Host::applyWindowRequests() {
    for (;;) {
        std::vector<std::pair<std::uint32_t, int>> requests;
        {
            std::lock_guard lock(requestMutex_);
            requests.swap(windowRequests_);
        }
        if (requests.empty()) return;
        for (auto [ident, what] : requests) {
            auto it = std::find_if(windows_.begin(), windows_.end(),
                                   [&](const PanelWindow& w) { return w.config.ident == ident; });
            if (it == windows_.end()) {
                report("no panel window with ident " + std::to_string(ident));
                continue;
            }
            bool open = what == 2 ? !it->open : what == 1;
            if (open == it->open) continue;
            it->open = open;
            ++layout_;
            trace(std::string(open ? "window opened: " : "window closed: ") + std::to_string(ident) + " \"" +
                  it->config.title + "\"");
            for (auto& p : placements_)
                if (p->window == ident) connect(*p, open);
        }
    }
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

// ----- key events, tokens, named variables ---------------------------------------------------------
void Host::fireKeyEvent(std::uint32_t event, std::uint32_t value) {
    events.fire(event, value, simSeconds());
    if (options_.trace) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "event %u (0x%X) value %u", event, event, value);
        trace(buf);
    }
    if (event == PanelWindowToggleKey) toggleWindow(value);
    if (event == PanelWindowOpenKey) openWindow(value, true);
    if (event == PanelWindowCloseKey) openWindow(value, false);
}

void Host::lookupVar(TokenVar* var) {
    if (!var) return;
    if (var->type == NamedVarType) {
        var->previous = var->value;
        var->value.d = 0;
        var->value.n = var->storage ? *static_cast<std::int32_t*>(var->storage) : 0;
        return;
    }
    if (var->token == 0) return;
    if (!tokens.fill(*var)) {
        std::lock_guard lock(warnMutex_);
        if (std::find(warnedTokens_.begin(), warnedTokens_.end(), var->token) == warnedTokens_.end()) {
            warnedTokens_.push_back(var->token);
            std::fprintf(stderr, "panelhost: a gauge reads token %d, which this host does not know; it reads 0\n",
                         var->token);
        }
        var->type = TokenTypeFloat;
        var->value.d = 0;
    }
}

void Host::initializeVar(TokenVar* var) {
    if (!var) return;
    var->storage = nullptr;
    lookupVar(var);
}

void Host::initializeVarByName(TokenVar* var, const char* name) {
    if (!var) return;
    var->type = NamedVarType;
    var->storage = name ? vars.storage(name) : nullptr;
    lookupVar(var);
}

void Host::registerVarByName(void* storage, std::int32_t type, const char* name) {
    if (!name || !storage) return;
    if (type != NamedVarType) report(std::string("named variable \"") + name + "\" registered with type " +
                                     std::to_string(type) + "; treated as a 32-bit integer");
    vars.publish(name, static_cast<std::int32_t*>(storage));
}

void Host::unregisterVarByName(const char* name) {
    if (name) vars.withdraw(name);
}

// ----- element lists ------------------------------------------------------------------------------
std::int32_t Host::elementListInstall(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p || !root) return 0;
    p->elements.clear();
    // Pre-order walk, guarding against lists that loop back or run away.
    constexpr int MaxElements = 4096, MaxDepth = 64;
    std::function<void(ElementHeader*, int, int)> visit = [&](ElementHeader* e, int parent, int depth) {
        if (static_cast<int>(p->elements.size()) >= MaxElements || depth > MaxDepth) {
            report(p->label + ": element tree too large or looping; the rest is ignored");
            return;
        }
        int index = static_cast<int>(p->elements.size());
        p->elements.emplace_back();
        ElementState& s = p->elements.back();
        s.element = e;
        s.parent = parent;
        e->gauge = &p->header;
        e->image = nullptr;
        if (parent >= 0) {
            p->elements[parent].children.push_back(index);
            e->previous = p->elements[parent].element;
        }
        if (e->next)
            for (ElementHeader** n = e->next; *n; ++n) visit(*n, index, depth + 1);
    };
    visit(root, -1, 0);

    for (auto& s : p->elements) {
        ElementHeader* e = s.element;
        if (e->kind == Icon) {
            auto* icon = reinterpret_cast<IconElement*>(e);
            int count = std::clamp(icon->imageCount, 1, 64);
            for (int k = 0; k < count; ++k) {
                std::int32_t id = icon->pictureIds ? icon->pictureIds[k] : e->resourceId + k;
                const Bitmap* b = p->module->bitmap(id);
                if (!b) report(p->label + ": picture " + std::to_string(id) + " is not in module " + p->module->name);
                s.pictures.push_back(b);
            }
            s.bitmap = s.pictures.empty() ? nullptr : s.pictures[0];
        } else if (e->resourceId != NoResource) {
            s.bitmap = p->module->bitmap(e->resourceId);
            if (!s.bitmap)
                report(p->label + ": bitmap " + std::to_string(e->resourceId) + " is not in module " + p->module->name);
        }
        if (e->kind == MovingImage || e->kind == Sprite) {
            // The second image: the window the first is seen through. Unset (0) or all ones
            // means none.
            std::int32_t id = e->kind == MovingImage ? reinterpret_cast<MovingImageElement*>(e)->maskResourceId
                                                     : reinterpret_cast<SpriteElement*>(e)->maskResourceId;
            ImageRecord*& maskField = e->kind == MovingImage ? reinterpret_cast<MovingImageElement*>(e)->mask
                                                             : reinterpret_cast<SpriteElement*>(e)->mask;
            maskField = nullptr;
            if (id > 0) {
                s.mask = p->module->bitmap(id);
                if (!s.mask)
                    report(p->label + ": mask " + std::to_string(id) + " is not in module " + p->module->name);
                else {
                    s.maskRecord.size = {s.mask->width, s.mask->height};
                    maskField = &s.maskRecord;
                }
            }
        }
        if (e->kind == StaticImage && s.bitmap) {
            // The gauge may draw into its own copy of the background, through the platform's
            // surface that the record's drawing context points at.
            s.own = plat::Surface::create(s.bitmap->width, s.bitmap->height);
            if (s.own) {
                cairo_t* cr = cairo_create(s.own->cairoSurface());
                cairo_set_source_surface(cr, s.bitmap->rgb, 0, 0);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_paint(cr);
                cairo_destroy(cr);
                cairo_surface_flush(s.own->cairoSurface());
            } else {
                report(p->label + ": no memory for the pixels of bitmap " + std::to_string(e->resourceId) +
                       "; it is drawn as the module carries it");
            }
        }
        if (s.own) {
            s.record.size = {s.own->width(), s.own->height()};
            s.record.drawingContext = s.own.get();
            s.record.pixels = s.own->row(0);
            s.record.stride = s.own->stride();
            e->image = &s.record;
        } else if (s.bitmap) {
            s.record.size = {s.bitmap->width, s.bitmap->height};
            s.record.drawingContext = nullptr;
            s.record.pixels = nullptr;
            s.record.stride = 0;
            e->image = &s.record;
        }
        if (e->kind == Needle) prepareNeedleTable(*reinterpret_cast<NeedleElement*>(e));
    }
    return 0;
}

namespace {

void refresh(Host& h, TokenVar& t) {
    if (t.token != 0 || t.type == NamedVarType) h.lookupVar(&t);
}

double evaluate(Host& h, bool older, ElementHeader* e, TokenVar& source, ValueCallback cb) {
    refresh(h, source);
    if (older) {
        if (cb.reading) return cb.reading(&source);
    } else if (cb.element) {
        return cb.element(e);
    }
    return source.type == TokenTypeInteger || source.type == NamedVarType ? source.value.n : source.value.d;
}

}  // namespace

std::int32_t Host::elementListUpdate(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    bool older = p->olderHeader();
    for (auto& s : p->elements) {
        ElementHeader* e = s.element;
        switch (e->kind) {
        case Needle: {
            auto* n = reinterpret_cast<NeedleElement*>(e);
            s.value = evaluate(*this, older, e, n->source, n->callback);
            break;
        }
        case Icon: {
            auto* icon = reinterpret_cast<IconElement*>(e);
            s.value = evaluate(*this, older, e, icon->source, icon->callback);
            // A negative result hides the icon; one past its pictures shows the last.
            int last = static_cast<int>(s.pictures.size()) - 1;
            int target = !std::isfinite(s.value) || s.value < 0 ? -1
                         : s.value >= last                      ? last
                                                                : static_cast<int>(s.value);
            // Switch types 2 and 3 step one picture a frame toward the value; 0 and 1 jump.
            // A hidden icon comes back at its picture.
            bool steps = icon->switchType == 2 || icon->switchType == 3;
            if (target < 0 || !steps || !s.pictureSet || s.picture < 0)
                s.picture = target;
            else if (s.picture != target)
                s.picture += target > s.picture ? 1 : -1;
            s.pictureSet = target >= 0;
            break;
        }
        case StringElement: {
            auto* str = reinterpret_cast<StringElementRecord*>(e);
            for (auto& src : str->sources) refresh(*this, src);
            if (str->callback) {
                s.value = str->callback(str);
                str->value = s.value;
            }
            if (str->text) {
                // At most the element's character count; formatted again only when it changed.
                std::size_t limit = str->maxChars > 0 ? static_cast<std::size_t>(str->maxChars) : 0;
                std::string_view now(str->text, strnlen(str->text, limit));
                if (now != s.text || (s.shownText.empty() && !now.empty())) {
                    s.text.assign(now);
                    s.shownText = decodeText(now, str->charset);
                }
            } else if (!s.text.empty()) {
                s.text.clear();
                s.shownText.clear();
            }
            break;
        }
        case Slider: {
            auto* sl = reinterpret_cast<SliderElement*>(e);
            s.value = s.moveX = evaluate(*this, older, e, sl->x.source, sl->x.callback);
            s.moveY = evaluate(*this, older, e, sl->y.source, sl->y.callback);
            break;
        }
        case MovingImage: {
            auto* mi = reinterpret_cast<MovingImageElement*>(e);
            s.value = s.moveX = evaluate(*this, older, e, mi->x.source, mi->x.callback);
            s.moveY = evaluate(*this, older, e, mi->y.source, mi->y.callback);
            break;
        }
        case Sprite: {
            auto* sp = reinterpret_cast<SpriteElement*>(e);
            s.value = s.moveX = evaluate(*this, older, e, sp->x.source, sp->x.callback);
            s.moveY = evaluate(*this, older, e, sp->y.source, sp->y.callback);
            s.turn = evaluate(*this, older, e, sp->rotation.source, sp->rotation.callback);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

std::int32_t Host::elementListPlot(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    for (auto& s : p->elements) {
        // A cleared bit 31 asks for the element to be drawn again (a gauge that painted into
        // its own pixels clears it); the host takes the request and sets the bit back.
        if (!(s.element->imageFlags & ImageNoRedraw)) {
            ++s.version;
            s.element->imageFlags |= ImageNoRedraw;
        }
        if (s.element->kind != Needle) continue;
        auto* n = reinterpret_cast<NeedleElement*>(s.element);
        double target = needleAngle(*n, s.value);
        if (!s.angleSet || !(n->rateLimit > 0)) {
            s.angle = target;
            s.angleSet = true;
        } else {
            double step = std::clamp(target - s.angle, -n->rateLimit, n->rateLimit);
            s.angle += step;
        }
    }
    return 0;
}

std::int32_t Host::elementListKill(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    for (auto& s : p->elements) s.element->image = nullptr;
    p->elements.clear();
    return 0;
}

// ----- mouse lists --------------------------------------------------------------------------------
std::int32_t Host::mouseListInstall(MouseArea* list, GaugeHeader*, PixelSize* size) {
    Placement* p = current_;
    if (!p || !list) return 0;
    p->mouse = list;
    p->mouseSize = size ? *size : PixelSize{0, 0};
    return 0;
}

std::int32_t Host::mouseListRegister(MouseArea* list, bool active) {
    Placement* p = current_;
    if (!p || !list || p->mouse != list) return 0;
    p->mouseActive = active;
    return 0;
}

namespace {

bool inside(int px, int py, int rx, int ry, int rw, int rh) { return px >= rx && py >= ry && px < rx + rw && py < ry + rh; }

constexpr int MaxMouseEntries = 4096;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return inside(px, py, x, y, w, h); }
};

// A parent's rectangle in design pixels, relative to the enclosing parent's; 0 x 0 covers
// the enclosing parent (at the top level, the whole gauge).
Box parentBox(const MouseArea& parent, const Box& enclosing) {
    if (parent.width == 0 && parent.height == 0) return enclosing;
    return {enclosing.x + parent.x, enclosing.y + parent.y, parent.width, parent.height};
}

// What lies under a point: the first child or nested parent in list order that takes it,
// else the parent itself. With event bits an area must answer them with a callback or key
// event; without (hovering) any rectangle that holds the point counts.
struct AreaSearch {
    int x, y;
    std::uint32_t bits;  // 0: hovering
    MouseArea* found = nullptr;
    PixelPoint origin{0, 0};
    const char* tooltip = nullptr;  // of the area found, else of its innermost parent that has one
    const MouseArea* parent = nullptr;

    bool takes(const MouseArea& a, const Box& b) const {
        if (!b.contains(x, y)) return false;
        return bits == 0 || ((a.eventMask & bits) && (a.action.callback || a.keyEvent));
    }

    // list[start] is a parent with box `box`; returns the index of the entry that ends its
    // scope (its end-parent entry, or the end of the list).
    int scope(MouseArea* list, int start, const Box& box, int depth) {
        const char* parentTip = nullptr;
        MouseArea* last = &list[start];
        bool lastTaken = false;
        int j = start + 1;
        for (; j < MaxMouseEntries && list[j].kind != MouseEnd && list[j].kind != MouseEndParent; ++j) {
            MouseArea& e = list[j];
            if (e.kind == MouseTooltip) {
                if (last == &list[start] && !parentTip) parentTip = e.action.tooltip;
                if (lastTaken && last != &list[start] && found == last && !tooltip) tooltip = e.action.tooltip;
                continue;
            }
            if (e.kind == MouseParent && depth < 16) {
                j = scope(list, j, parentBox(e, box), depth + 1);
                if (j >= MaxMouseEntries || list[j].kind == MouseEnd) break;
                continue;
            }
            if (e.kind != MouseChild) continue;
            last = &e;
            lastTaken = false;
            Box c{box.x + e.x, box.y + e.y, e.width, e.height};
            if (!found && box.contains(x, y) && takes(e, c)) {
                found = &e;
                origin = {c.x, c.y};
                parent = &list[start];
                lastTaken = true;
            }
        }
        if (!found && takes(list[start], box)) {
            found = &list[start];
            origin = {box.x, box.y};
            parent = &list[start];
        }
        // The innermost parent holding the point lends its tooltip when the area has none.
        if (found && !tooltip && parentTip && box.contains(x, y)) tooltip = parentTip;
        return j;
    }

    void run(const Placement& p) {
        if (!p.installed || !p.mouseActive || !p.mouse) return;
        Box gauge{0, 0, p.mouseSize.width > 0 ? p.mouseSize.width : p.width,
                  p.mouseSize.height > 0 ? p.mouseSize.height : p.height};
        MouseArea* list = p.mouse;
        for (int i = 0; i < MaxMouseEntries && list[i].kind != MouseEnd && !found; ++i) {
            if (list[i].kind != MouseParent) continue;
            i = scope(list, i, parentBox(list[i], gauge), 0);
            if (i >= MaxMouseEntries || list[i].kind == MouseEnd) break;
        }
    }
};

}  // namespace

MouseArea* Host::hitArea(const Placement& p, int x, int y, std::uint32_t bits, PixelPoint& origin) const {
    if (bits == 0) return nullptr;
    AreaSearch search{x, y, bits};
    search.run(p);
    origin = search.origin;
    return search.found;
}

bool Host::click(Placement& p, int x, int y, std::uint32_t bits) {
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(p, x, y, bits, origin);
    if (!area) return false;
    Placement* saved = std::exchange(current_, &p);
    if (area->action.callback) {
        PixelPoint rel{x - origin.x, y - origin.y};
        area->action.callback(&rel, bits);
    } else if (area->keyEvent) {
        fireKeyEvent(area->keyEvent, 0);
    }
    current_ = saved;
    applyWindowRequests();
    return true;
}

MouseHover Host::hover(const Placement& p, int x, int y) const {
    MouseHover h;
    AreaSearch search{x, y, 0};
    search.run(p);
    if (!search.found) return h;
    const MouseArea& over = *search.found;
    h.cursor = over.cursor != NoCursor ? over.cursor : search.parent ? search.parent->cursor : NoCursor;
    h.tooltip = search.tooltip;
    h.clickable = over.eventMask != 0 && (over.action.callback || over.keyEvent);
    return h;
}

bool Host::press(Placement& p, int x, int y, std::uint32_t bits) {
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(p, x, y, bits, origin);
    held_ = {&p, x, y, bits, area && (area->eventMask & MouseRepeat)};
    return click(p, x, y, bits);
}

void Host::moveHeld(int x, int y) {
    held_.x = x;
    held_.y = y;
}

bool Host::repeatHeld() {
    if (!held_.placement || !held_.repeats) return false;
    // Only while the pointer stays over an area that repeats.
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(*held_.placement, held_.x, held_.y, held_.bits, origin);
    if (!area || !(area->eventMask & MouseRepeat)) return false;
    return click(*held_.placement, held_.x, held_.y, held_.bits);
}

void Host::releaseHeld() { held_ = {}; }

// ----- pictures -----------------------------------------------------------------------------------
namespace {

void paintBackground(cairo_t* cr) {
    cairo_set_source_rgb(cr, ((WindowBackground >> 16) & 0xFF) / 255.0, ((WindowBackground >> 8) & 0xFF) / 255.0,
                         (WindowBackground & 0xFF) / 255.0);
    cairo_paint(cr);
}

// Merges overlapping or nearby boxes so a frame paints a few rectangles, not dozens.
void mergeDamage(std::vector<PixelBox>& boxes, int width, int height) {
    for (auto& b : boxes) {
        b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, width), b.y1 = std::min(b.y1, height);
    }
    std::erase_if(boxes, [](const PixelBox& b) { return b.empty(); });
    constexpr int Near = 8;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                PixelBox& a = boxes[i];
                const PixelBox& b = boxes[j];
                if (a.x0 > b.x1 + Near || b.x0 > a.x1 + Near || a.y0 > b.y1 + Near || b.y0 > a.y1 + Near) continue;
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

}  // namespace

bool Host::night() const {
    if (nightForced_) return true;
    auto lights = tokens.get(PanelLightsToken);
    return lights && *lights != 0;
}

cairo_surface_t* Host::renderWindow(std::uint32_t ident) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const PanelWindow& w) { return w.config.ident == ident; });
    if (it == windows_.end()) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, it->config.width, it->config.height);
    cairo_t* cr = cairo_create(surface);
    paintBackground(cr);
    bool dark = night();
    for (auto& p : placements_) {
        if (p->window != ident || !p->installed) continue;
        cairo_save(cr);
        cairo_translate(cr, p->x, p->y);
        cairo_scale(cr, p->scaleX, p->scaleY);
        drawPlacement(cr, *p, dark);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

WindowPicture* Host::paintWindow(std::uint32_t ident, bool full) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const PanelWindow& w) { return w.config.ident == ident; });
    if (it == windows_.end()) return nullptr;
    int width = std::max(1, it->config.width), height = std::max(1, it->config.height);
    if (!it->picture) it->picture = std::make_unique<WindowPicture>();
    WindowPicture& pic = *it->picture;
    if (!pic.surface) {
        pic.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        pic.valid = false;
    }
    bool dark = night();
    // A new layout or a change of day and night repaints everything; otherwise only the
    // elements whose look or place changed.
    bool everything = full || !pic.valid || pic.layout != layout_ || pic.night != dark;
    std::vector<PixelBox>& boxes = pic.repaint;
    boxes.clear();
    for (auto& p : placements_)
        if (p->window == ident && p->installed) measurePlacement(*p, dark, everything, boxes);
    if (everything) {
        boxes.clear();
        boxes.push_back({0, 0, width, height});
    } else {
        mergeDamage(boxes, width, height);
    }
    pic.layout = layout_;
    pic.night = dark;
    pic.valid = true;
    if (boxes.empty()) return &pic;
    cairo_t* cr = cairo_create(pic.surface.get());
    for (const PixelBox& box : boxes) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        cairo_clip(cr);
        paintBackground(cr);
        for (auto& p : placements_) {
            if (p->window != ident || !p->installed) continue;
            cairo_save(cr);
            cairo_translate(cr, p->x, p->y);
            cairo_scale(cr, p->scaleX, p->scaleY);
            drawPlacement(cr, *p, dark, everything ? nullptr : &box);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(pic.surface.get());
    pic.damage.insert(pic.damage.end(), boxes.begin(), boxes.end());
    mergeDamage(pic.damage, width, height);
    return &pic;
}

bool Host::snapshot(std::uint32_t ident, const std::filesystem::path& file) {
    const WindowPicture* pic = paintWindow(ident);
    if (!pic) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return cairo_surface_write_to_png(pic->surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace host
