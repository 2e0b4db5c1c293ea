// The stand-in simulator of simulator.h.
#include "tests/simulator_load/simulator.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frame/tokens.h"

namespace simload {

std::vector<std::string> shippedModules() {
    std::vector<std::string> names;
    std::istringstream list(SOLVANE_SIMULATOR_MODULES);
    for (std::string name; list >> name;) names.push_back(name);
    return names;
}

// ----- pictures ------------------------------------------------------------------------------

std::unique_ptr<Picture> Picture::load(HMODULE module, std::int32_t id) {
    auto p = std::make_unique<Picture>();
    p->bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!p->bitmap) return nullptr;
    p->dc = CreateCompatibleDC(nullptr);
    if (!p->dc) return nullptr;
    p->original = SelectObject(p->dc, p->bitmap);
    BITMAP info{};
    GetObjectW(p->bitmap, sizeof info, &info);
    p->record.size = {info.bmWidth, info.bmHeight};
    p->record.drawingContext = p->dc;
    return p;
}

Picture::~Picture() {
    if (dc && original) SelectObject(dc, original);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
}

int Module::gaugeCount() const {
    int n = 0;
    while (n < MaxGaugesPerModule && linkage->gauges[n]) ++n;
    return n;
}

// ----- the host's entries --------------------------------------------------------------------

namespace {

Simulator* answering = nullptr;

extern "C" {
std::int32_t entry_elementListQuery(ElementHeader*) noexcept { return 0; }
std::int32_t entry_elementListInstall(ElementHeader* root, std::uint32_t) noexcept {
    return answering ? answering->elementListInstall(root) : 0;
}
std::int32_t entry_elementListInitialize(ElementHeader*) noexcept { return 0; }
std::int32_t entry_elementListUpdate(ElementHeader* root) noexcept { return answering ? answering->elementListUpdate(root) : 0; }
std::int32_t entry_elementListGenerate(ElementHeader*, std::uint32_t) noexcept { return 0; }
std::int32_t entry_elementListPlot(ElementHeader* root) noexcept { return answering ? answering->elementListPlot(root) : 0; }
std::int32_t entry_elementListKill(ElementHeader* root) noexcept { return answering ? answering->elementListKill(root) : 0; }
std::int32_t entry_mouseListInstall(MouseArea* list, GaugeHeader* gauge, PixelSize*) noexcept {
    return answering ? answering->mouseListInstall(list, gauge) : 0;
}
std::int32_t entry_mouseListRegister(MouseArea* list, GaugeHeader*) noexcept {
    return answering ? answering->mouseListRegister(list, true) : 0;
}
std::int32_t entry_mouseListUnregister(MouseArea* list, GaugeHeader*) noexcept {
    return answering ? answering->mouseListRegister(list, false) : 0;
}
std::int32_t entry_panelWindowToggle(std::uint32_t window) noexcept {
    if (answering) answering->keyEvent(frame::PanelWindowToggleKey, window);
    return 0;
}
std::int32_t entry_triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept {
    if (answering) answering->keyEvent(event, value);
    return 0;
}
std::int32_t entry_registerVarByName(void* storage, std::int32_t, const char* name) noexcept {
    if (answering) answering->registerVar(storage, name);
    return 0;
}
std::int32_t entry_initializeVar(TokenVar* var) noexcept {
    if (answering) answering->lookupVar(var);
    return 0;
}
std::int32_t entry_initializeVarByName(TokenVar* var, const char* name) noexcept {
    if (answering) answering->initializeVarByName(var, name);
    return 0;
}
std::int32_t entry_lookupVar(TokenVar* var) noexcept {
    if (answering) answering->lookupVar(var);
    return 0;
}
std::int32_t entry_unregisterVarByName(const char* name) noexcept {
    if (answering) answering->unregisterVar(name);
    return 0;
}
}  // extern "C"

// A Unix path as Wine's Z: drive sees it; a Windows path as it is.
std::string windowsPath(const std::string& path) {
    std::string out = path.starts_with('/') ? "Z:" : "";
    for (const char c : path) out += c == '/' ? '\\' : c;
    return out;
}

// Element trees larger or deeper than this are taken for lists that loop.
constexpr std::size_t MaxElements = 4096;
constexpr int MaxDepth = 64;
// The panel picture the draw step composes into (the largest window of the shipped panels).
constexpr int PanelWidth = 1500, PanelHeight = 800;

}  // namespace

Simulator::Simulator(std::string gaugesDir) : dir_(windowsPath(gaugesDir)) {
    table_.element_list_query = entry_elementListQuery;
    table_.element_list_install = entry_elementListInstall;
    table_.element_list_initialize = entry_elementListInitialize;
    table_.element_list_update = entry_elementListUpdate;
    table_.element_list_generate = entry_elementListGenerate;
    table_.element_list_plot = entry_elementListPlot;
    table_.element_list_kill = entry_elementListKill;
    table_.mouse_list_install = entry_mouseListInstall;
    table_.mouse_list_register = entry_mouseListRegister;
    table_.mouse_list_unregister = entry_mouseListUnregister;
    table_.panel_window_toggle = entry_panelWindowToggle;
    table_.trigger_key_event = entry_triggerKeyEvent;
    table_.register_var_by_name = entry_registerVarByName;
    table_.initialize_var = entry_initializeVar;
    table_.initialize_var_by_name = entry_initializeVarByName;
    table_.lookup_var = entry_lookupVar;
    table_.unregister_var_by_name = entry_unregisterVarByName;
    answering = this;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = PanelWidth;
    info.bmiHeader.biHeight = -PanelHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    panelDc_ = CreateCompatibleDC(nullptr);
    panelBitmap_ = CreateDIBSection(panelDc_, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (panelDc_ && panelBitmap_) panelOriginal_ = SelectObject(panelDc_, panelBitmap_);

    // An aircraft parked on ground power at 15 degrees C, its instruments powered.
    using namespace frame::token;
    for (auto [t, v] : {std::pair{OnGround, 1.0}, {ParkingBrake, 32767.0}, {EngineCount, 4.0}, {Temperature, 15.0},
                        {Latitude, 5556528.0}, {Longitude, 6254999482459.0}, {InstrumentPower, 1.0},
                        {StandbyPower, 1.0}, {TrafficDisplayPower, 1.0}, {BrakeLampSupply, 28.0},
                        {DmeDistance1, -1.0}, {DmeDistance2, -1.0}, {FuelQuantity, 150000.0}, {TickCount, 1.0},
                        {SimSeconds, 1.0}})
        tokens_[t] = v;
}

Simulator::~Simulator() {
    unloadAll();
    if (panelOriginal_) SelectObject(panelDc_, panelOriginal_);
    if (panelBitmap_) DeleteObject(panelBitmap_);
    if (panelDc_) DeleteDC(panelDc_);
    if (answering == this) answering = nullptr;
}

void Simulator::problem(std::string what) const {
    std::lock_guard lock(mutex_);
    if (std::find(problems_.begin(), problems_.end(), what) == problems_.end()) problems_.push_back(std::move(what));
}

std::vector<std::string> Simulator::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}
std::size_t Simulator::keyEvents() const {
    std::lock_guard lock(mutex_);
    return keyEvents_;
}
std::set<std::int32_t> Simulator::unknownTokens() const {
    std::lock_guard lock(mutex_);
    return unknown_;
}
std::size_t Simulator::namedVariables() const {
    std::lock_guard lock(mutex_);
    return names_.size();
}

// ----- modules -------------------------------------------------------------------------------

Module* Simulator::load(std::string_view name) {
    const std::string file = dir_ + "\\" + std::string(name) + ".dll";
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryA(file.c_str());
    SetErrorMode(mode);
    if (!h) {
        problem(file + ": LoadLibrary failed, error " + std::to_string(GetLastError()));
        return nullptr;
    }
    auto m = std::make_unique<Module>();
    m->name = name;
    m->handle = h;
    m->linkage = reinterpret_cast<Linkage*>(GetProcAddress(h, "Linkage"));
    m->imports = reinterpret_cast<ImportTable*>(GetProcAddress(h, "ImportTable"));
    if (!m->linkage || !m->imports || m->imports->panels.id != PanelServicesImportId) {
        problem(m->name + ": no Linkage or ImportTable");
        FreeLibrary(h);
        return nullptr;
    }
    m->imports->panels.services = &table_;
    if (m->linkage->moduleInit) m->linkage->moduleInit();
    modules_.push_back(std::move(m));
    return modules_.back().get();
}

void Simulator::unload(Module& m) {
    for (auto& p : placements_)
        if (p->module == &m) kill(*p);
    std::erase_if(placements_, [&](const std::unique_ptr<Placement>& p) { return p->module == &m; });
    if (m.linkage->moduleDeinit) m.linkage->moduleDeinit();
    FreeLibrary(m.handle);
    std::erase_if(modules_, [&](const std::unique_ptr<Module>& x) { return x.get() == &m; });
}

void Simulator::unloadAll() {
    // The last loaded first, every placement killed before any module goes.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) kill(**it);
    while (!modules_.empty()) unload(*modules_.back());
    std::lock_guard lock(mutex_);
    names_.clear();
}

// ----- placements ----------------------------------------------------------------------------

Placement& Simulator::place(Module& m, int index, std::optional<std::string> parameters, int window) {
    auto p = std::make_unique<Placement>();
    p->module = &m;
    p->original = m.linkage->gauges[index];
    p->header = *p->original;
    p->parameters = std::move(parameters);
    p->label = m.name + "!" + (p->original->name ? p->original->name : "");
    p->window = window;
    placements_.push_back(std::move(p));
    return *placements_.back();
}

Placement* Simulator::place(Module& m, std::string_view gauge, std::optional<std::string> parameters, int window) {
    for (int i = 0; i < m.gaugeCount(); ++i)
        if (m.linkage->gauges[i]->name && gauge == m.linkage->gauges[i]->name)
            return &place(m, i, std::move(parameters), window);
    return nullptr;
}

Placement* Simulator::find(std::string_view label) {
    for (auto& p : placements_)
        if (p->label == label) return p.get();
    return nullptr;
}

void Simulator::callback(Placement& p, std::int32_t service) {
    if (p.header.callback) p.header.callback(&p.header, service, 0);
}

void Simulator::install(Placement& p) {
    if (p.installed) return;
    Placement* saved = std::exchange(current_, &p);
    p.header.parameters = p.parameters ? p.parameters->c_str() : nullptr;
    p.header.positionX = p.x;
    p.header.positionY = p.y;
    callback(p, PreQuery);
    if (p.header.query) p.header.query();
    callback(p, PostQuery);
    callback(p, PreInstall);
    ElementHeader* root = p.header.elementRoot ? *p.header.elementRoot : nullptr;
    if (p.header.install)
        p.header.install(0);
    else
        elementListInstall(root);
    // The current header leaves its mouse areas to the host.
    if (!p.olderHeader() && p.header.mouseList) {
        mouseListInstall(p.header.mouseList, &p.header);
        mouseListRegister(p.header.mouseList, true);
    }
    // The size on the panel: the line's width (else the design width), the height from the
    // background's aspect unless the line gives one.
    int natW = 1, natH = 1;
    if (!p.elements.empty() && p.elements[0].picture) {
        natW = std::max(1, p.elements[0].picture->record.size.width);
        natH = std::max(1, p.elements[0].picture->record.size.height);
    }
    const int w = p.width.value_or(p.header.designWidthMm > 0 ? p.header.designWidthMm : natW);
    p.header.pixelWidth = w;
    p.header.pixelHeight = p.height.value_or(std::max(1, static_cast<int>(std::lround(double(w) * natH / natW))));
    callback(p, PostInstall);
    callback(p, PreInitialize);
    if (p.header.initialize) p.header.initialize();
    callback(p, PostInitialize);
    p.installed = true;
    current_ = saved;
}

void Simulator::connect(Placement& p, bool on) {
    if (p.connected == on) return;
    Placement* saved = std::exchange(current_, &p);
    p.connected = on;
    callback(p, on ? ConnectToWindow : Disconnect);
    current_ = saved;
}

void Simulator::frame(Placement& p) {
    if (!p.installed || !p.connected) return;
    const auto start = std::chrono::steady_clock::now();
    Placement* saved = std::exchange(current_, &p);
    ElementHeader* root = p.header.elementRoot ? *p.header.elementRoot : nullptr;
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
    p.frameTime += std::chrono::steady_clock::now() - start;
}

void Simulator::kill(Placement& p) {
    if (!p.installed) return;
    connect(p, false);
    Placement* saved = std::exchange(current_, &p);
    callback(p, PreKill);
    if (!p.olderHeader() && p.header.mouseList) mouseListRegister(p.header.mouseList, false);
    if (p.header.kill)
        p.header.kill();
    else
        elementListKill(p.header.elementRoot ? *p.header.elementRoot : nullptr);
    callback(p, PostKill);
    if (!p.elements.empty()) elementListKill(p.elements[0].element);  // a kill routine that forgot
    p.installed = false;
    p.mouse = nullptr;
    p.mouseActive = false;
    current_ = saved;
}

// ----- mouse areas ---------------------------------------------------------------------------

namespace {

// The rectangles of a list that react, in list order, on the gauge's own pixels.
struct Area {
    const MouseArea* entry;
    int x, y, w, h;
};
std::vector<Area> reactingAreas(const MouseArea* list, int gaugeW, int gaugeH) {
    std::vector<Area> areas;
    int px = 0, py = 0;
    for (int i = 0; list && i < 4096 && list[i].kind != MouseEnd; ++i) {
        const MouseArea& m = list[i];
        if (m.kind == MouseParent) {
            px = m.x;
            py = m.y;
            const bool whole = m.width == 0 && m.height == 0;
            if (m.action.callback || m.keyEvent)
                areas.push_back({&m, px, py, whole ? gaugeW : m.width, whole ? gaugeH : m.height});
        } else if (m.kind == MouseChild && (m.action.callback || m.keyEvent)) {
            areas.push_back({&m, px + m.x, py + m.y, m.width, m.height});
        }
    }
    return areas;
}

constexpr std::uint32_t ClickEvents[] = {MouseLeftSingle, MouseRightSingle, MouseLeftDrag, MouseLeftRelease};

}  // namespace

int Simulator::clickEvery(Placement& p) {
    if (!p.mouse || !p.mouseActive) return 0;
    int clicked = 0;
    Placement* saved = std::exchange(current_, &p);
    for (const Area& a : reactingAreas(p.mouse, p.header.pixelWidth, p.header.pixelHeight)) {
        for (std::uint32_t bits : ClickEvents) {
            if (!(a.entry->eventMask & bits)) continue;
            if (a.entry->keyEvent) keyEvent(a.entry->keyEvent, 0);
            PixelPoint at{a.w / 2, a.h / 2};
            if (a.entry->action.callback) a.entry->action.callback(&at, bits);
        }
        ++clicked;
    }
    current_ = saved;
    return clicked;
}

bool Simulator::click(Placement& p, int x, int y, std::uint32_t bits) {
    if (!p.mouse || !p.mouseActive) return false;
    // The last area listed that holds the point and takes the event: children lie over
    // their parents.
    const Area* hit = nullptr;
    const auto areas = reactingAreas(p.mouse, p.header.pixelWidth, p.header.pixelHeight);
    for (const Area& a : areas)
        if (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h && (a.entry->eventMask & bits)) hit = &a;
    if (!hit) return false;
    Placement* saved = std::exchange(current_, &p);
    if (hit->entry->keyEvent) keyEvent(hit->entry->keyEvent, 0);
    PixelPoint at{x - hit->x, y - hit->y};
    if (hit->entry->action.callback) hit->entry->action.callback(&at, bits);
    current_ = saved;
    return true;
}

std::int32_t Simulator::mouseListInstall(MouseArea* list, GaugeHeader* gauge) {
    Placement* p = current_;
    // An older header's install routine names the module's own header, not the host's copy.
    if (!p || (gauge != &p->header && gauge != p->original)) {
        problem("mouse_list_install outside its gauge's install");
        return 0;
    }
    p->mouse = list;
    return 0;
}

std::int32_t Simulator::mouseListRegister(MouseArea* list, bool on) {
    Placement* p = current_;
    if (!p || p->mouse != list) {
        problem("mouse_list_(un)register of a list that was not installed");
        return 0;
    }
    p->mouseActive = on;
    return 0;
}

// ----- elements ------------------------------------------------------------------------------

Placement* Simulator::placementFor(ElementHeader* root) {
    if (current_ && current_->header.elementRoot && *current_->header.elementRoot == root) return current_;
    if (current_ && !current_->elements.empty() && current_->elements[0].element == root) return current_;
    problem("an element-list call for a root that is not the current gauge's");
    return nullptr;
}

void Simulator::collect(Placement& p, ElementHeader* e, int parent, int depth) {
    if (p.elements.size() >= MaxElements || depth > MaxDepth) {
        problem(p.label + ": element tree too large or looping");
        return;
    }
    const int index = static_cast<int>(p.elements.size());
    p.elements.emplace_back();
    p.elements.back().element = e;
    p.elements.back().parent = parent;
    e->gauge = &p.header;
    e->image = nullptr;
    if (parent >= 0) e->previous = p.elements[static_cast<std::size_t>(parent)].element;
    if (e->next)
        for (ElementHeader** n = e->next; *n; ++n) collect(p, *n, index, depth + 1);
}

std::int32_t Simulator::elementListInstall(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p || !root) return 0;
    p->elements.clear();
    collect(*p, root, -1, 0);
    const HMODULE module = p->module->handle;
    auto picture = [&](std::int32_t id) {
        auto pic = Picture::load(module, id);
        if (!pic) problem(p->label + ": no bitmap resource " + std::to_string(id));
        return pic;
    };
    for (Element& s : p->elements) {
        ElementHeader* e = s.element;
        if (e->kind == Icon) {
            auto* icon = reinterpret_cast<IconElement*>(e);
            for (std::int32_t i = 0; i < icon->imageCount && i < 256; ++i) {
                const std::int32_t id = icon->pictureIds ? icon->pictureIds[i] : e->resourceId + i;
                if (e->resourceId == NoResource && !icon->pictureIds) break;
                s.icons.push_back(picture(id));
            }
            if (!s.icons.empty() && s.icons[0]) e->image = &s.icons[0]->record;
            continue;
        }
        if (e->resourceId != NoResource) {
            s.picture = picture(e->resourceId);
            if (s.picture) e->image = &s.picture->record;
        }
        if (e->kind == MovingImage) {
            auto* moving = reinterpret_cast<MovingImageElement*>(e);
            if (moving->maskResourceId != NoResource && moving->maskResourceId != 0) {
                s.mask = picture(moving->maskResourceId);
                moving->mask = s.mask ? &s.mask->record : nullptr;
            }
        } else if (e->kind == Sprite) {
            auto* sprite = reinterpret_cast<SpriteElement*>(e);
            if (sprite->maskResourceId != NoResource && sprite->maskResourceId != 0) {
                s.mask = picture(sprite->maskResourceId);
                sprite->mask = s.mask ? &s.mask->record : nullptr;
            }
        }
    }
    return 0;
}

void Simulator::refresh(TokenVar& var) {
    if (var.token != 0 || var.type == NamedVarType) lookupVar(&var);
}

namespace {

double valueOf(const Placement& p, ValueCallback cb, ElementHeader* e, TokenVar& source) {
    if (p.olderHeader()) return cb.reading ? cb.reading(&source) : source.value.d;
    if (cb.element) return cb.element(e);
    return source.type == TokenTypeInteger || source.type == NamedVarType ? source.value.n : source.value.d;
}

}  // namespace

void Simulator::updateElement(Placement& p, Element& s) {
    ElementHeader* e = s.element;
    switch (e->kind) {
    case Needle: {
        auto* n = reinterpret_cast<NeedleElement*>(e);
        refresh(n->source);
        valueOf(p, n->callback, e, n->source);
        break;
    }
    case StringElement: {
        auto* t = reinterpret_cast<StringElementRecord*>(e);
        for (TokenVar& v : t->sources) refresh(v);
        if (t->callback) t->value = t->callback(t);
        break;
    }
    case Slider: {
        auto* sl = reinterpret_cast<SliderElement*>(e);
        for (SliderAxis* a : {&sl->x, &sl->y}) {
            refresh(a->source);
            valueOf(p, a->callback, e, a->source);
        }
        break;
    }
    case Icon: {
        auto* icon = reinterpret_cast<IconElement*>(e);
        refresh(icon->source);
        const double v = valueOf(p, icon->callback, e, icon->source);
        s.iconIndex = v == v && v >= 0 && v < double(s.icons.size()) ? static_cast<int>(v) : -1;
        if (s.iconIndex >= 0 && s.icons[static_cast<std::size_t>(s.iconIndex)])
            e->image = &s.icons[static_cast<std::size_t>(s.iconIndex)]->record;
        break;
    }
    case MovingImage: {
        auto* m = reinterpret_cast<MovingImageElement*>(e);
        for (MovingAxis* a : {&m->x, &m->y}) {
            refresh(a->source);
            valueOf(p, a->callback, e, a->source);
        }
        break;
    }
    case Sprite: {
        auto* sp = reinterpret_cast<SpriteElement*>(e);
        for (SpriteAxis* a : {&sp->x, &sp->y, &sp->rotation}) {
            refresh(a->source);
            valueOf(p, a->callback, e, a->source);
        }
        break;
    }
    default: break;
    }
}

std::int32_t Simulator::elementListUpdate(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    for (Element& s : p->elements) updateElement(*p, s);
    return 0;
}

PixelPoint Simulator::origin(const Placement& p, const Element& s) const {
    PixelPoint at{p.header.positionX, p.header.positionY};
    for (const Element* e = &s; e; e = e->parent >= 0 ? &p.elements[static_cast<std::size_t>(e->parent)] : nullptr) {
        at.x += e->element->position.x;
        at.y += e->element->position.y;
    }
    return at;
}

void Simulator::plotElement(Placement& p, Element& s) {
    ElementHeader* e = s.element;
    // A cleared bit 31 asks for a redraw; the host takes the request and sets the bit back.
    e->imageFlags |= ImageNoRedraw;
    if (!compose || (e->imageFlags & ImageHidden)) return;
    const PixelPoint at = origin(p, s);
    if (e->kind == StringElement) {
        auto* t = reinterpret_cast<StringElementRecord*>(e);
        if (!t->text) return;
        const int n = static_cast<int>(strnlen(t->text, static_cast<std::size_t>(std::max(0, t->maxChars))));
        SetBkMode(panelDc_, TRANSPARENT);
        SetTextColor(panelDc_, RGB((t->textColour >> 16) & 0xFF, (t->textColour >> 8) & 0xFF, t->textColour & 0xFF));
        TextOutA(panelDc_, at.x, at.y, t->text, n);
        return;
    }
    const Picture* pic = e->kind == Icon ? (s.iconIndex >= 0 ? s.icons[static_cast<std::size_t>(s.iconIndex)].get() : nullptr)
                                         : s.picture.get();
    if (!pic) return;
    const int w = pic->record.size.width, h = pic->record.size.height;
    const int x = at.x - e->offset.x, y = at.y - e->offset.y;
    if (e->imageFlags & ImageTransparent)
        GdiTransparentBlt(panelDc_, x, y, w, h, pic->dc, 0, 0, w, h, RGB(0, 0, 0));
    else
        BitBlt(panelDc_, x, y, w, h, pic->dc, 0, 0, SRCCOPY);
}

std::int32_t Simulator::elementListPlot(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    const auto start = std::chrono::steady_clock::now();
    for (Element& s : p->elements) plotElement(*p, s);
    const auto spent = std::chrono::steady_clock::now() - start;
    composeTime += spent;
    p->composeTime += spent;
    return 0;
}

std::int32_t Simulator::elementListKill(ElementHeader* root) {
    Placement* p = current_;
    if (!p || p->elements.empty() || (root && p->elements[0].element != root)) return 0;
    for (Element& s : p->elements) {
        s.element->image = nullptr;
        if (s.element->kind == MovingImage) reinterpret_cast<MovingImageElement*>(s.element)->mask = nullptr;
        if (s.element->kind == Sprite) reinterpret_cast<SpriteElement*>(s.element)->mask = nullptr;
    }
    p->elements.clear();
    return 0;
}

// ----- tokens, events and named variables ----------------------------------------------------

void Simulator::setToken(std::int32_t token, double value) {
    std::lock_guard lock(mutex_);
    tokens_[token] = value;
}

double Simulator::token(std::int32_t token) const {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    return it == tokens_.end() ? 0.0 : it->second;
}

void Simulator::advance(double seconds) {
    std::lock_guard lock(mutex_);
    tokens_[frame::token::SimSeconds] += seconds;
    tokens_[frame::token::TickCount] += std::floor(seconds * 18);
}

void Simulator::keyEvent(std::uint32_t event, std::uint32_t) {
    std::lock_guard lock(mutex_);
    ++keyEvents_;
    if (event >= frame::PanelWindowToggleKey && event <= frame::PanelWindowCloseKey) ++windowRequests_;
}

void Simulator::registerVar(void* storage, const char* name) {
    if (!storage || !name) return;
    std::lock_guard lock(mutex_);
    names_[name] = static_cast<std::int32_t*>(storage);
}

void Simulator::unregisterVar(const char* name) {
    if (!name) return;
    std::lock_guard lock(mutex_);
    names_.erase(name);
}

void Simulator::initializeVarByName(TokenVar* var, const char* name) {
    if (!var) return;
    {
        std::lock_guard lock(mutex_);
        auto it = name ? names_.find(name) : names_.end();
        var->storage = it == names_.end() ? nullptr : it->second;
    }
    var->type = NamedVarType;
    lookupVar(var);
}

void Simulator::lookupVar(TokenVar* var) {
    if (!var) return;
    var->previous = var->value;
    if (var->type == NamedVarType) {
        var->value.d = 0;
        var->value.n = var->storage ? *static_cast<std::int32_t*>(var->storage) : 0;
        return;
    }
    if (var->token == 0) return;
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(var->token);
    const double v = it == tokens_.end() ? 0.0 : it->second;
    const frame::TokenName* row = frame::findToken(var->token);
    if (!row) unknown_.insert(var->token);
    if (row && row->integer) {
        var->type = TokenTypeInteger;
        var->value.d = 0;
        var->value.n = static_cast<std::int32_t>(v);
    } else {
        var->type = TokenTypeFloat;
        var->value.d = v;
    }
}

// ----- the process ---------------------------------------------------------------------------

int threadCount() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int n = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
        if (entry.th32OwnerProcessID == self) ++n;
    CloseHandle(snap);
    return n;
}

std::size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof c)) return 0;
    // Wine leaves PrivateUsage at 0 and counts the same in PagefileUsage.
    return c.PrivateUsage ? c.PrivateUsage : c.PagefileUsage;
}

unsigned long nextTlsIndex() {
    const DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return index;
}

std::uintptr_t nextHandle() {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return 0;
    CloseHandle(event);
    return reinterpret_cast<std::uintptr_t>(event);
}

AddressSpace addressSpace() {
    AddressSpace a;
    MEMORY_BASIC_INFORMATION m{};
    for (auto* at = static_cast<const char*>(nullptr); VirtualQuery(at, &m, sizeof m) == sizeof m;
         at = static_cast<const char*>(m.BaseAddress) + m.RegionSize) {
        if (m.State == MEM_COMMIT) {
            if (m.Type == MEM_PRIVATE) a.privateBytes += m.RegionSize;
            if (m.Type == MEM_IMAGE) a.imageBytes += m.RegionSize;
            if (m.Type == MEM_MAPPED) a.mappedBytes += m.RegionSize;
        }
        if (m.State != MEM_FREE) a.reservedBytes += m.RegionSize;
        if (static_cast<const char*>(m.BaseAddress) + m.RegionSize < at) break;  // wrapped
    }
    return a;
}

std::size_t workingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 0;
    return c.WorkingSetSize;
}


// ----- panel configurations ------------------------------------------------------------------

namespace {

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::optional<int> number(const std::string& field) {
    const std::string t = trimmed(field);
    if (t.empty() || t.size() > 9) return std::nullopt;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoi(t);
}

}  // namespace

std::vector<PanelWindow> readPanel(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return {};
    }
    std::vector<PanelWindow> windows;
    bool inWindow = false;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        line = trimmed(line);
        if (line.empty() || line.starts_with("//")) continue;
        if (line[0] == '[') {
            inWindow = line.starts_with("[Window") && line != "[Window Titles]";
            if (inWindow) windows.emplace_back();
            continue;
        }
        if (!inWindow) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq)), value = line.substr(eq + 1);
        if (key == "ident") {
            windows.back().ident = number(value).value_or(0);
        } else if (key.starts_with("gauge")) {
            const auto bang = value.find('!');
            if (bang == std::string::npos) {
                error = path + ":" + std::to_string(lineNo) + ": a gauge line without module!gauge";
                return {};
            }
            PanelGauge g;
            g.module = trimmed(value.substr(0, bang));
            const std::string rest = value.substr(bang + 1);
            auto comma = rest.find(',');
            g.gauge = trimmed(rest.substr(0, comma));
            std::vector<int> numbers;
            while (comma != std::string::npos && numbers.size() < 4) {
                const auto next = rest.find(',', comma + 1);
                const auto n = number(rest.substr(comma + 1, next == std::string::npos ? next : next - comma - 1));
                if (!n) break;
                numbers.push_back(*n);
                comma = next;
            }
            if (numbers.size() > 0) g.x = numbers[0];
            if (numbers.size() > 1) g.y = numbers[1];
            if (numbers.size() > 2) g.width = numbers[2];
            if (numbers.size() > 3) g.height = numbers[3];
            if (comma != std::string::npos) g.parameters = trimmed(rest.substr(comma + 1));
            windows.back().gauges.push_back(std::move(g));
        }
    }
    return windows;
}

}  // namespace simload
