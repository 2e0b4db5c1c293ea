// panelhost's core: plays the simulator's panel system for the gauges of one panel
// configuration. It loads modules by name, answers every PanelServices entry, drives the
// service codes frame by frame, keeps the element state it draws from, routes clicks and
// keeps the logs that scripts check.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"
#include "host/event_log.h"
#include "host/module_loader.h"
#include "host/named_vars.h"
#include "host/panel_config.h"
#include "host/token_store.h"

namespace host {

struct ElementState {
    ElementHeader* element = nullptr;
    int parent = -1;
    std::vector<int> children;       // indices into Placement::elements, drawing order
    const Bitmap* bitmap = nullptr;  // the module's bitmap of the element's resource
    std::vector<const Bitmap*> pictures;  // an icon's pictures, by index
    cairo_surface_t* own = nullptr;  // pixels the gauge may draw into (static images, strings)
    cairo_surface_t* ownKeyed = nullptr;
    ImageRecord record{};
    double value = 0;
    int picture = 0;
    double angle = 0;                // a needle's shown angle, degrees clockwise from +x
    bool angleSet = false;
    std::string text;
    ElementState() = default;
    ElementState(const ElementState&) = delete;
    ElementState& operator=(const ElementState&) = delete;
    ElementState(ElementState&&) noexcept;
    ElementState& operator=(ElementState&&) noexcept;
    ~ElementState();
};

struct Placement {
    Module* module = nullptr;
    GaugeHeader* original = nullptr;  // the module's own header
    GaugeHeader header{};             // this placement's copy, handed to the gauge callback
    std::string label;                // "module!Gauge Name"
    int ordinal = 1;                  // 2 for the second placement of the same gauge
    std::optional<std::string> parameters;
    std::uint32_t window = 0;
    GaugeLine line;
    int x = 0, y = 0, width = 0, height = 0;  // on the window, after scaling
    double scaleX = 1, scaleY = 1;
    std::vector<ElementState> elements;       // pre-order from the root
    MouseArea* mouse = nullptr;
    PixelSize mouseSize{0, 0};
    bool mouseActive = false;
    bool installed = false, connected = false;

    bool olderHeader() const { return header.version != CurrentHeaderVersion; }
    ElementState* state(const ElementHeader* e);
};

struct PanelWindow {
    WindowConfig config;
    bool open = false;
    std::uint32_t platformWindow = 0;
};

struct HostOptions {
    std::filesystem::path panel;
    std::vector<std::filesystem::path> gauges;  // searched in order for modules
    std::filesystem::path root;  // the simulator's working folder
    int frameRate = 18;
    bool trace = false;          // print every event, sound and window change as it happens
    bool virtualTime = true;
};

// What a panel window shows where no gauge covers it.
constexpr std::uint32_t WindowBackground = 0x282A2E;

constexpr std::uint32_t PanelWindowToggleKey = 66506, PanelWindowOpenKey = 66507, PanelWindowCloseKey = 66508;

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Reads the panel, loads its modules, installs every gauge and opens the visible windows.
    // Problems (missing module or gauge, bad lines) are reported and the rest runs.
    void start();
    // Kills every gauge and reinstalls it; with `unloadModules` the modules are also unloaded
    // and loaded again (a new module life).
    void reload(bool unloadModules);
    void shutdown();

    // One panel frame: host tokens, then every connected gauge, then the frame wait.
    void runFrame();
    void runFrames(int count);
    void wait(double seconds);

    bool setToken(std::int32_t number, double value);
    void openWindow(std::uint32_t ident, bool open);
    void toggleWindow(std::uint32_t ident);
    // Window changes asked for (by gauges, key events or another thread) take effect here,
    // between gauge calls; the host applies them after every frame and click.
    void applyWindowRequests();
    bool windowExists(std::uint32_t ident) const;
    bool windowOpen(std::uint32_t ident) const;

    Placement* findPlacement(const std::string& label, int ordinal = 1);
    // Mouse event at design pixels of the gauge; false when nothing took it.
    bool click(Placement& p, int x, int y, std::uint32_t eventBits);

    // Renders a window as it would look, into a new RGB24 surface (caller destroys).
    cairo_surface_t* renderWindow(std::uint32_t ident);
    bool snapshot(std::uint32_t ident, const std::filesystem::path& file);

    double simSeconds() const;
    std::uint64_t frameCount() const { return frames_; }

    TokenStore tokens;
    NamedVars vars;
    EventLog events;
    std::vector<std::string> problems;  // everything reported so far
    void report(const std::string& message);
    void trace(const std::string& message);

    const std::vector<std::unique_ptr<Placement>>& placements() const { return placements_; }
    const std::vector<PanelWindow>& windows() const { return windows_; }
    PanelServices* services() { return &services_; }
    static Host* current();

    // ----- PanelServices, on behalf of the current gauge --------------------------------------
    std::int32_t elementListInstall(ElementHeader* root);
    std::int32_t elementListUpdate(ElementHeader* root);
    std::int32_t elementListPlot(ElementHeader* root);
    std::int32_t elementListKill(ElementHeader* root);
    std::int32_t mouseListInstall(MouseArea* list, GaugeHeader* gauge, PixelSize* size);
    std::int32_t mouseListRegister(MouseArea* list, bool active);
    void fireKeyEvent(std::uint32_t event, std::uint32_t value);
    void lookupVar(TokenVar* var);
    void initializeVar(TokenVar* var);
    void initializeVarByName(TokenVar* var, const char* name);
    void registerVarByName(void* storage, std::int32_t type, const char* name);
    void unregisterVarByName(const char* name);

private:
    void loadPanel();
    Module* moduleFor(const std::string& name, int line);
    void install(Placement& p);
    void kill(Placement& p);
    void connect(Placement& p, bool on);
    void frame(Placement& p);
    void callback(Placement& p, ServiceCode code, std::uint32_t extra = 0);
    void updateHostTokens();
    Placement* placementFor(const ElementHeader* root);
    void layout(Placement& p);

    HostOptions options_;
    PanelServices services_{};
    PanelConfig config_;
    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Placement>> placements_;
    std::vector<PanelWindow> windows_;
    Placement* current_ = nullptr;
    std::uint64_t frames_ = 0;
    std::int64_t frameNs_;
    std::uint32_t mainWindow_ = 0;

    std::mutex requestMutex_;
    std::vector<std::pair<std::uint32_t, int>> windowRequests_;  // ident, 0 close 1 open 2 toggle
    std::mutex warnMutex_;
    std::vector<std::int32_t> warnedTokens_;
};

// Element drawing (renderer.cpp).
void drawPlacement(cairo_t* cr, Placement& p, bool night);
// The angle a needle shows for a value, from its table (degrees clockwise from +x).
double needleAngle(const NeedleElement& n, double value);
// Fills the table's degrees from the needle's position, unwrapped so the scale is continuous.
void prepareNeedleTable(NeedleElement& n);

}  // namespace host
