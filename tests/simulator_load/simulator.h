// A stand-in for the simulator's panel system, for the shipped 32-bit DLLs as they are:
// modules loaded with LoadLibrary from the gauges folder, the host's table written into
// each ImportTable before ModuleInit, and each placed gauge driven as the simulator drives
// it (install, initialise, connect, the frame's update, generate and draw services with the
// element lists in between, clicks, disconnect, kill), ModuleDeinit and FreeLibrary last.
//
// Every element with a bitmap gets the simulator's kind of image record: the bitmap loaded
// from the module's own BITMAP resource as a DIB section, selected into a memory device
// context. The draw step composes the visible elements into a panel picture of the host's
// own (BitBlt, transparent where the flags say so). Tokens are a store of the host's, read
// from any thread (the triple INS's worker reads and fires from its own).
//
// The panel thread is the caller's; one Simulator answers the modules at a time.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"

namespace simload {

// The shipped modules' names (SOLVANE_SIMULATOR_MODULES, a space-separated list).
std::vector<std::string> shippedModules();

// A bitmap resource of a module as the simulator holds it: a DIB section in a memory
// device context, with the image record that the element carries.
struct Picture {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ original = nullptr;
    ImageRecord record{};

    static std::unique_ptr<Picture> load(HMODULE module, std::int32_t id);
    ~Picture();
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

struct Module {
    std::string name;
    HMODULE handle = nullptr;
    Linkage* linkage = nullptr;
    ImportTable* imports = nullptr;

    int gaugeCount() const;
};

struct Element {
    ElementHeader* element = nullptr;
    int parent = -1;
    std::unique_ptr<Picture> picture, mask;
    std::vector<std::unique_ptr<Picture>> icons;  // an icon's pictures, in index order
    int iconIndex = 0;
};

struct Placement {
    Module* module = nullptr;
    const GaugeHeader* original = nullptr;
    GaugeHeader header{};
    std::optional<std::string> parameters;
    std::string label;  // module!gauge
    int window = 0;     // the panel window's ident
    int x = 0, y = 0;
    std::optional<int> width, height;
    std::vector<Element> elements;
    MouseArea* mouse = nullptr;
    bool mouseActive = false;
    bool installed = false, connected = false;
    std::chrono::steady_clock::duration frameTime{};    // spent in this gauge's frames
    std::chrono::steady_clock::duration composeTime{};  // of that, the host composing its elements

    bool olderHeader() const { return header.version == OlderHeaderVersion; }
};

class Simulator {
public:
    // Modules are loaded from `gaugesDir` (a Windows path or a Unix one, read as Z:).
    explicit Simulator(std::string gaugesDir);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // LoadLibrary, the two exports, the host's table into ImportTable, ModuleInit. Null
    // (with the reason in problems()) when the module cannot be had.
    Module* load(std::string_view name);
    // The module's placements killed, ModuleDeinit, FreeLibrary.
    void unload(Module& m);
    void unloadAll();
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    // A placement of the module's gauge `index`, or of the gauge named so (null when the
    // module has none of that name); the header is the host's own copy, as every placement's.
    Placement& place(Module& m, int index, std::optional<std::string> parameters = std::nullopt, int window = 0);
    Placement* place(Module& m, std::string_view gauge, std::optional<std::string> parameters, int window);
    const std::vector<std::unique_ptr<Placement>>& placements() const { return placements_; }
    Placement* find(std::string_view label);

    // The services in the simulator's order: install (query, install, initialise), the
    // window's connection, one frame (update, generate, draw), kill (after a disconnect).
    void install(Placement& p);
    void connect(Placement& p, bool on);
    void frame(Placement& p);
    void kill(Placement& p);
    // Every mouse area of the placement that reacts, once with each event of its mask at its
    // middle; the number of areas clicked.
    int clickEvery(Placement& p);
    // One click at (x, y) of the gauge's own pixels with `bits`: false when no area is there.
    bool click(Placement& p, int x, int y, std::uint32_t bits = MouseLeftSingle);

    void setToken(std::int32_t token, double value);
    double token(std::int32_t token) const;
    // Moves the simulator's clocks on: simulated seconds and ticks (18 a second).
    void advance(double seconds);

    // What the modules asked of the host that it could not serve (missing bitmaps, unknown
    // names, calls without a placement), one line each.
    std::vector<std::string> problems() const;
    std::size_t keyEvents() const;
    std::set<std::int32_t> unknownTokens() const;
    std::size_t namedVariables() const;
    // Panel windows the gauges opened or closed (toggle and key events), by ident.
    int windowRequests() const { return windowRequests_; }
    HDC panelContext() const { return panelDc_; }

    // Whether the draw step composes the elements into the panel picture (the gauges'
    // callbacks run either way).
    bool compose = true;
    // Time spent composing, summed over every frame.
    std::chrono::steady_clock::duration composeTime{};

    // The host's entries (panel_services.h), answered for the current placement.
    std::int32_t elementListInstall(ElementHeader* root);
    std::int32_t elementListUpdate(ElementHeader* root);
    std::int32_t elementListPlot(ElementHeader* root);
    std::int32_t elementListKill(ElementHeader* root);
    std::int32_t mouseListInstall(MouseArea* list, GaugeHeader* gauge);
    std::int32_t mouseListRegister(MouseArea* list, bool on);
    void keyEvent(std::uint32_t event, std::uint32_t value);
    void registerVar(void* storage, const char* name);
    void initializeVarByName(TokenVar* var, const char* name);
    void lookupVar(TokenVar* var);
    void unregisterVar(const char* name);

private:
    Placement* placementFor(ElementHeader* root);
    void problem(std::string what) const;
    void callback(Placement& p, std::int32_t service);
    void collect(Placement& p, ElementHeader* e, int parent, int depth);
    void refresh(TokenVar& var);
    void updateElement(Placement& p, Element& s);
    void plotElement(Placement& p, Element& s);
    PixelPoint origin(const Placement& p, const Element& s) const;

    std::string dir_;
    PanelServices table_{};
    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Placement>> placements_;
    Placement* current_ = nullptr;

    mutable std::mutex mutex_;  // everything below: the worker of a module reads and fires too
    std::map<std::int32_t, double> tokens_;
    std::map<std::string, std::int32_t*> names_;
    mutable std::vector<std::string> problems_;
    mutable std::set<std::int32_t> unknown_;
    std::size_t keyEvents_ = 0;
    int windowRequests_ = 0;

    // The panel picture the draw step composes into.
    HDC panelDc_ = nullptr;
    HBITMAP panelBitmap_ = nullptr;
    HGDIOBJ panelOriginal_ = nullptr;
};

// ----- the process, as the load test measures it ---------------------------------------------

int threadCount();             // this process's threads (toolhelp snapshot)
std::size_t privateBytes();    // committed private memory (GetProcessMemoryInfo)
std::size_t workingSet();
// The process's address space by VirtualQuery: committed private memory, mapped images and
// file mappings, and all that is not free.
struct AddressSpace {
    std::size_t privateBytes = 0, imageBytes = 0, mappedBytes = 0, reservedBytes = 0;
};
AddressSpace addressSpace();
// The thread-local storage index the system would give next (taken and given back at once):
// it rises while indexes are kept.
unsigned long nextTlsIndex();
// The handle the system would give next (an event made and closed at once): Wine gives the
// lowest free one, so it rises while handles are kept. (Wine's GetProcessHandleCount does
// not count them.)
std::uintptr_t nextHandle();

// ----- panel configurations ------------------------------------------------------------------

struct PanelGauge {
    std::string module, gauge;
    int x = 0, y = 0;
    std::optional<int> width, height;
    std::optional<std::string> parameters;
};
struct PanelWindow {
    int ident = 0;
    std::vector<PanelGauge> gauges;
};
// The [WindowNN] sections of a panel configuration and their gaugeNN lines (module!gauge,
// x, y[, width[, height]][, parameters]). Empty, with the reason in `error`, when the file
// cannot be read or a gauge line has no module!gauge.
std::vector<PanelWindow> readPanel(const std::string& path, std::string& error);

}  // namespace simload
