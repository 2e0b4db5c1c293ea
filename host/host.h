// panelhost's core: plays the simulator's panel system for the gauges of one panel
// configuration. It loads modules by name, answers every PanelServices entry, drives the
// service codes frame by frame, keeps the element state it draws from, routes clicks and
// keeps the logs that scripts check. The members are defined by concern:
//   host.cpp                  life cycle of placements, frames, panel windows opening and closing
//   element_list.cpp          the element-list entries (the kinds' rules are in elements/)
//   mouse.cpp                 mouse lists, clicks, hovering, held buttons
//   events_and_variables.cpp  key events, token readings, named variables
//   window_picture.cpp        the windows' standing pictures, snapshots
// services.cpp holds the C entry points modules call, which reach these members.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"
#include "host/drawing_types.h"
#include "host/event_log.h"
#include "host/module_loader.h"
#include "host/named_vars.h"
#include "host/panel_config.h"
#include "host/placement.h"
#include "host/token_store.h"

namespace host {

// The standing picture of a panel window, brought up to date frame by frame.
struct WindowPicture {
    SurfaceRef surface;            // RGB24, the window's size
    std::uint64_t layout = 0;      // the host's layout generation it was painted for
    bool night = false;
    bool valid = false;
    // What paints changed since whoever shows the picture last took it (and cleared it), in
    // window pixels: at most 64 rectangles, which do not overlap but for those of needles
    // repainted on their own.
    std::vector<PixelBox> damage;
    std::vector<PixelBox> repaint;  // this paint's rectangles, likewise
    std::vector<MovedAlone> alone;  // this paint's elements repainted on their own
    // What changed but is not painted yet (a pixel read paints only the pixels it reads).
    std::vector<PixelBox> pending;
};

struct PanelWindow {
    WindowConfig config;
    std::vector<Placement*> placements;  // the window's gauges, in panel order
    bool open = false;
    std::uint32_t platformWindow = 0;
    std::unique_ptr<WindowPicture> picture;
};

// What the pointer is over: the cursor number (NoCursor for none) and the tooltip text.
struct MouseHover {
    std::int32_t cursor = NoCursor;
    const char* tooltip = nullptr;
    bool clickable = false;
};

struct HostOptions {
    std::filesystem::path panel;
    std::vector<std::filesystem::path> gauges;  // searched in order for modules
    std::vector<std::filesystem::path> outside;  // folders of outside libraries (GaugeSound), after the gauges
    std::filesystem::path root;  // the simulator's working folder
    int frameRate = 18;
    bool trace = false;          // print every event, sound and window change as it happens
    bool virtualTime = true;
    // On the real clock without a window (a script flying with FlightGear): each frame waits
    // for its time, so that the frames keep the frame rate.
    bool realTimeFrames = false;
};

// The most frames one `frame K` or `wait S` of a script may run: 10^9, over a year and a
// half of panel time at 18 frames a second and far beyond what a run can reach; a count
// beyond it is a mistake, not a long wait.
constexpr std::int64_t MaxFramesPerStep = 1'000'000'000;

// Whether this host draws. The Windows test build's host has no drawing library: it runs
// the gauges, their clicks, sounds and events and every script, and what needs the panel
// windows' pixels (a snapshot, `expect pixels`, a gauge's pixel read, the interactive
// window) says so, or reads as nothing there.
constexpr bool HostDraws = SOLVANE_HOST_DRAWING != 0;
constexpr const char* NoDrawing = "this panelhost is built without drawing (the Windows test build)";

// A picture as the bytes of a PNG file; nullopt when it cannot be encoded. (Only a host that
// draws has pictures.)
std::optional<std::string> pngBytes(cairo_surface_t* picture);

// What a panel window shows where no gauge covers it.
constexpr std::uint32_t WindowBackground = 0x282A2E;

// A change of a panel window asked for, applied between gauge calls.
enum class WindowChange { Close, Open, Toggle };

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Reads the panel, loads its modules, installs every gauge and opens the visible windows.
    // Problems (missing module or gauge, bad lines) are reported and the rest runs.
    void start();
    // Whether start() could read the panel file (a regular file within MaxTextFileBytes);
    // when not, the problem is reported and no window or gauge exists.
    bool panelRead() const { return config_.read; }
    // Kills every gauge and reinstalls it; with `unloadModules` the modules are also unloaded
    // and loaded again (a new module life).
    void reload(bool unloadModules);
    void shutdown();

    // One panel frame: host tokens, then every connected gauge, then the frame wait.
    void runFrame();
    // `count` frames, fewer when a stop is asked for from outside (host/stop_request.h).
    void runFrames(std::int64_t count);
    // The frames `seconds` of panel time take at the frame rate, rounded to the nearest;
    // nullopt when that is more than MaxFramesPerStep (or the time is not a number).
    std::optional<std::int64_t> framesFor(double seconds) const;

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
    // What the pointer shows over design pixels of a gauge: cursor and tooltip.
    MouseHover hover(const Placement& p, int x, int y) const;
    // A button pressed and held: the click goes out now, and an area that repeats while the
    // button is held (0x00200000) gets it again at every repeatHeld() (true when one went
    // out) until releaseHeld(). moveHeld follows the pointer while the button is down.
    bool press(Placement& p, int x, int y, std::uint32_t eventBits);
    void moveHeld(int x, int y);
    bool repeatHeld();
    void releaseHeld();

    // Brings the window's standing picture up to date, repainting only the elements whose
    // look or place changed since the last paint (everything with `full`), and adds what it
    // repainted to the picture's damage, which the caller showing it clears once shown. The
    // picture stays the host's. nullptr for an unknown window.
    // Brings the window's picture up to date: everything that changed, or with `only` just
    // the pixels in that box (the rest is painted by the next call that needs it).
    WindowPicture* paintWindow(std::uint32_t ident, bool full = false, const PixelBox* only = nullptr);
    // Lets go of what only closed windows' gauges show: their decoded pictures (decoded
    // again when a window showing them opens) and the needles' and keyed copies made from
    // them. The host does it whenever a window closes, and once the panel has started.
    void releaseHiddenPictures() { releasePictures(true); }
    // A static image's own pixels from a module life that ended (an unload), when its gauge
    // never changed them: the next installation of the same picture takes them instead of
    // decoding the picture again. nullptr when there are none.
    struct UntouchedPixels {
        std::unique_ptr<plat::Surface> pixels;
        std::uint64_t digest = 0;
    };
    UntouchedPixels takeUntouchedPixels(const Bitmap* picture);
    // Writes the window's standing picture, brought up to date, as a PNG file
    // (host/output_file.h: whole or not at all); false with `error` set when it cannot.
    bool snapshot(std::uint32_t ident, const std::filesystem::path& file, std::string& error);
    // Night: the panel is drawn dimmed and elements with the lighting flag (0x4) lit. Token
    // 10 at 1 makes it night; forceNight(true) makes it night whatever the token says.
    void forceNight(bool on) { nightForced_ = on; }
    bool nightForced() const { return nightForced_; }
    bool night() const;
    // The interactive window's zoom: every panel window and gauge is laid out and painted
    // at this many pixels per design pixel (1 in scripts); the gauges still see design
    // pixels in their headers, clicks and pixel reads. Pictures are painted afresh.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // A design length at the zoom, in window pixels (at least 1).
    int zoomed(int designPixels) const {
        return std::max(1, static_cast<int>(std::lround(designPixels * zoom_)));
    }
    // Changes whenever gauges are installed or killed, or windows open or close.
    std::uint64_t layoutGeneration() const { return layout_; }

    double simSeconds() const;
    std::uint64_t frameCount() const { return frames_; }
    int frameRate() const { return options_.frameRate; }

    TokenStore tokens;
    NamedVars vars;
    EventLog events;
    SoundLog sounds;
    // Takes the sound calls made since the last take into `sounds` (traced as they come).
    void takeSounds();
    std::vector<std::string> problems;  // everything reported so far
    void report(const std::string& message);
    void trace(const std::string& message);

    const std::vector<std::unique_ptr<Placement>>& placements() const { return placements_; }
    const std::vector<PanelWindow>& windows() const { return windows_; }
    PanelServices* services() { return &services_; }

    // ----- PanelServices, on behalf of the current gauge (host/services.cpp calls them) -------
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
    // What placing a panel's gauges keeps from window to window.
    struct Placing {
        std::unordered_set<std::string> failedModules;  // reported once
        std::unordered_map<std::string, int> placed;    // placements so far by label, for ordinals
    };
    void loadPanel();
    void placeGauges(PanelWindow& window, Placing& placing);
    std::uint32_t registerPlatformWindow(const WindowConfig& window);
    std::optional<std::uint32_t> shownPixel(std::uint32_t ident, int x, int y);
    Module* moduleFor(const std::string& name, int line);
    void requestWindow(std::uint32_t ident, WindowChange change);
    void applyWindowChange(std::uint32_t ident, WindowChange change);
    PanelWindow* findWindow(std::uint32_t ident);
    const PanelWindow* findWindow(std::uint32_t ident) const;
    void repaint(PanelWindow& window, const cairo_region_t* region, bool everything);
    // Lets go of the decoded pictures of every gauge, or of those only closed windows show.
    void releasePictures(bool onlyHidden);
    // Keeps the static images' pixels their gauges never changed, for takeUntouchedPixels.
    void keepUntouchedPixels();
    void install(Placement& p);
    void kill(Placement& p);
    void connect(Placement& p, bool on);
    void frame(Placement& p);
    void callback(Placement& p, ServiceCode code, std::uint32_t extra = 0);
    void updateHostTokens();
    void paceFrame();
    Placement* placementFor(const ElementHeader* root);
    void layout(Placement& p);

    HostOptions options_;
    PanelServices services_{};
    PanelConfig config_;
    BitmapCache bitmaps_;  // before the modules: they hold its bitmaps
    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Placement>> placements_;
    std::vector<PanelWindow> windows_;
    std::unordered_map<std::uint32_t, std::size_t> windowIndex_;  // ident to index in windows_
    Placement* current_ = nullptr;
    std::uint64_t frames_ = 0;
    std::int64_t frameNs_;
    double pacedFrom_ = -1;      // real seconds at the first paced frame (realTimeFrames)
    std::uint64_t pacedFrames_ = 0;
    std::uint32_t mainWindow_ = 0;

    std::mutex requestMutex_;
    std::vector<std::pair<std::uint32_t, WindowChange>> windowRequests_;
    std::mutex warnMutex_;
    std::vector<std::int32_t> warnedTokens_;

    bool nightForced_ = false;
    bool windowClosed_ = false;  // since the last releaseHiddenPictures
    std::unordered_multimap<const Bitmap*, UntouchedPixels> untouched_;
    double zoom_ = 1;
    std::uint64_t layout_ = 1;
    struct Held {
        Placement* placement = nullptr;
        int x = 0, y = 0;
        std::uint32_t bits = 0;
        bool repeats = false;
    } held_;
    // The area that takes an event at design pixels of a gauge, and its origin.
    MouseArea* hitArea(const Placement& p, int x, int y, std::uint32_t bits, PixelPoint& origin) const;
};

}  // namespace host
