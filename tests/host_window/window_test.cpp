// panelhost's window on a virtual X server: real X pointer events click the TO/GA button
// of the switches panel, the host's screenshot key and its quit key follow; the host's log
// must show the take-off/go-around event and the screenshot must show the panel as the
// host draws it. On the cockpit, the state console, the window list and the zoom are driven
// by keys and clicks. Every wait has a deadline and blocks on a descriptor; nothing sleeps.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/window/state_console.h"
#include "host/window/record.h"
#include "host/host_flight.h"
#include "frame/tokens.h"
#include "host/window/window.h"
#include "host/window/session.h"
#include "tests/host_window/picture_checks.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// The environment of this process with some variables replaced.
std::vector<std::string> environment(const std::vector<std::string>& replaced) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool keep = true;
        for (const auto& r : replaced)
            if (v.compare(0, r.find('=') + 1, r, 0, r.find('=') + 1) == 0) keep = false;
        if (keep) out.push_back(v);
    }
    out.insert(out.end(), replaced.begin(), replaced.end());
    return out;
}

// Starts a program with the file actions given (they are destroyed here).
pid_t spawnWith(const std::vector<std::string>& args, const std::vector<std::string>& env,
                posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts a program; its output goes to `outFile` (or stays ours), `closeFd` is closed in it.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& outFile = {},
            int closeFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
    return spawnWith(args, env, actions);
}

// Starts a program with its output (stdout and stderr) on a pipe; the pipe's reading end
// in `readFd`.
pid_t spawnPiped(const std::vector<std::string>& args, const std::vector<std::string>& env, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = spawnWith(args, env, actions);
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

// What a program prints, line by line as it comes; every read blocks with a deadline.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}
    ~Output() { close(fd_); }
    // Reads until a line holding `text` has come (true) or `seconds` passed or the pipe ended.
    // That line is in `line`; everything read so far stays in all().
    bool waitFor(const std::string& text, int seconds, std::string* line = nullptr) {
        for (;;) {
            std::size_t end;
            while ((end = pending_.find('\n')) != std::string::npos) {
                std::string l = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                all_ += l + "\n";
                if (l.find(text) != std::string::npos) {
                    if (line) *line = l;
                    return true;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, seconds * 1000) <= 0) return false;
            char buf[4096];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }
    const std::string& all() const { return all_; }

private:
    int fd_;
    std::string pending_, all_;
};

// Waits for a child to end, at most `seconds`; its exit status, or -1 when it did not end.
int waitFor(pid_t pid, int seconds) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, seconds * 1000);
        close(fd);
        if (ready <= 0) return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a program to its end (at most `seconds`) and returns what it printed.
std::string run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& dir,
                int seconds, int* status = nullptr) {
    auto out = dir / "command.out";
    pid_t pid = spawn(args, env, out);
    int s = pid > 0 ? waitFor(pid, seconds) : -1;
    if (s < 0 && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (status) *status = s;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VirtualDisplay {
public:
    // Starts Xvfb on a free display; it writes the display's number once it accepts clients.
    bool start(const fs::path& dir, const std::string& screen = "1024x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                     environment({}), dir / "xvfb.log", fds[0]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&p, 1, 30000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        display_ = number.empty() ? "" : ":" + number;
        return !display_.empty();
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (waitFor(pid_, 10) < 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

using windowtest::pixel;

// Drives a running panelhost window with real X events: clicks, keys through the server's
// input queue (so that keys and clicks arrive in the order they were made), and screenshots
// taken with the host's own key, each read once the host says it wrote it.
class WindowDriver {
public:
    WindowDriver(std::vector<std::string> env, fs::path dir, Output& out)
        : env_(std::move(env)), dir_(std::move(dir)), out_(out) {}
    // Waits for the window to be mapped (xdotool's own polling, bounded by the deadline).
    bool find() {
        int status = 0;
        window_ = run({"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "panelhost$"}, env_,
                      dir_, 70, &status);
        window_ = window_.substr(0, window_.find('\n'));
        return status == 0 && !window_.empty();
    }
    void xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        int status = 0;
        run(args, env_, dir_, 30, &status);
        EXPECT_EQ(status, 0) << args[1];
    }
    void click(int px, int py) {
        xdo({"mousemove", "--window", window_, std::to_string(px), std::to_string(py), "click", "1"});
    }
    void keys(std::vector<std::string> k) {
        std::vector<std::string> args{"key", "--clearmodifiers"};
        args.insert(args.end(), k.begin(), k.end());
        xdo(args);
    }
    cairo_surface_t* screenshot() {
        keys({"F12"});
        std::string line;
        if (!out_.waitFor("panelhost: screenshot ", 30, &line)) return nullptr;
        std::string file = line.substr(line.find("screenshot ") + 11);
        cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
        if (!std::getenv("SOLVANE_KEEP_SHOTS")) fs::remove(file);
        return s;
    }
    const std::string& window() const { return window_; }

private:
    std::vector<std::string> env_;
    fs::path dir_;
    Output& out_;
    std::string window_;
};

// Ends a child that is still running at the end of a test.
struct StopChild {
    pid_t pid;
    ~StopChild() {
        if (pid > 0 && waitFor(pid, 0) < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A panelhost window on a virtual display, in a folder of its own (with the triple INS's
// store folder), its output piped: started, found and focused; quit with its key. The folder
// goes with it (kept with SOLVANE_KEEP_SHOTS).
struct RunningWindow {
    explicit RunningWindow(const std::string& name)
        : dir(fs::temp_directory_path() / ("solvane-window-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir / "vantor");
    }
    ~RunningWindow() {
        if (!std::getenv("SOLVANE_KEEP_SHOTS")) fs::remove_all(dir);
    }
    fs::path dir;
    VirtualDisplay x;
    std::vector<std::string> env;
    pid_t child = -1;
    std::unique_ptr<Output> out;
    std::unique_ptr<WindowDriver> d;
    std::unique_ptr<StopChild> stop;

    // panelhost with `args`, tracing, its screenshots in the folder, on a screen of that size.
    bool start(std::vector<std::string> args, const std::string& screen = "2800x1800x24") {
        if (!x.start(dir, screen)) return fail("no virtual display: " + readFile(dir / "xvfb.log"));
        env = environment({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "LSAN_OPTIONS=suppressions=" SOLVANE_WINDOW_LSAN});
        args.insert(args.begin(), SOLVANE_PANELHOST);
        for (const std::string& a : {std::string("--trace"), std::string("--screenshots"), dir.string()}) args.push_back(a);
        int fd = -1;
        child = spawnPiped(args, env, fd);
        if (child <= 0) return fail("panelhost did not start");
        out = std::make_unique<Output>(fd);
        stop.reset(new StopChild{child});  // made in place: a copy's end would end the child
        if (!out->waitFor("window open", 60)) return fail("no window opened:\n" + out->all());
        d = std::make_unique<WindowDriver>(env, dir, *out);
        if (!d->find()) return fail("no window appeared:\n" + out->all());
        d->xdo({"windowfocus", "--sync", d->window()});
        return true;
    }
    bool fail(const std::string& why) {
        ADD_FAILURE() << why;
        return false;
    }
    // Quits with the quit key; the exit code (-1 when it did not end).
    int quit() {
        d->keys({"ctrl+q"});
        int code = waitFor(child, 60);
        if (code >= 0) stop->pid = -1;
        return code;
    }
};

TEST(InteractiveWindow, ARealClickOnTheTogaButtonFiresItsEventAndTheScreenshotShowsThePanel) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    fs::path dir = fs::temp_directory_path() / ("solvane-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    VirtualDisplay x;
    ASSERT_TRUE(x.start(dir)) << readFile(dir / "xvfb.log");
    // The host's leak report (address sanitizer builds) leaves out what the X libraries keep.
    auto env = environment({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11",
                            "LSAN_OPTIONS=suppressions=" SOLVANE_WINDOW_LSAN});
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg";
    pid_t host = spawn({SOLVANE_PANELHOST, "--panel", panel, "--trace", "--screenshots", dir.string()}, env,
                       dir / "host.log");
    ASSERT_GT(host, 0);

    // xdotool waits for the window to be mapped (its own polling, bounded by the deadline).
    int status = 0;
    std::string window = run({"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "panelhost$"},
                             env, dir, 70, &status);
    if (status != 0 || window.empty()) {
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
        FAIL() << "no window appeared; host log:\n" << readFile(dir / "host.log");
    }
    window = window.substr(0, window.find('\n'));
    // The button is the gauge at (40, 40), 104 pixels wide: click its middle; then the
    // screenshot key and the quit key, in that order, through the server's input queue.
    run({"xdotool", "mousemove", "--window", window, "92", "92", "click", "1"}, env, dir, 30, &status);
    EXPECT_EQ(status, 0);
    run({"xdotool", "windowfocus", window, "key", "--clearmodifiers", "F12", "ctrl+q"}, env, dir, 30, &status);
    EXPECT_EQ(status, 0);
    int exit = waitFor(host, 60);
    if (exit < 0) {
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
    }
    std::string log = readFile(dir / "host.log");
    EXPECT_EQ(exit, 0) << log;
    EXPECT_NE(log.find("event 65861 (0x10145)"), std::string::npos) << log;

    fs::path shot;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png" && e.path().filename().string().rfind("panelhost-", 0) == 0) shot = e.path();
    ASSERT_FALSE(shot.empty()) << log;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(picture), 640);
    EXPECT_EQ(cairo_image_surface_get_height(picture), 400 + 22) << "the panel and the status line";

    // The panel part is what the host draws for that panel (TO/GA lamp dark, brakes at zero).
    {
        host::HostOptions o;
        o.panel = panel;
        o.gauges = {SOLVANE_GAUGES_DIR};
        host::Host h(o);
        h.start();
        h.runFrames(60);
        cairo_surface_t* expected = h.paintWindow(0)->surface.get();
        int differ = 0;
        for (int yy = 0; yy < 400; ++yy)
            for (int xx = 0; xx < 640; ++xx) differ += pixel(picture, xx, yy) != pixel(expected, xx, yy);
        EXPECT_EQ(differ, 0);
        EXPECT_NE(pixel(picture, 92, 60), host::WindowBackground) << "the button is there";
    }
    cairo_surface_destroy(picture);
    fs::remove_all(dir);
}


// The cockpit brought to life in the window with real X events: the state console powers
// the aircraft and runs the wipers, whose blade is seen moving; the window list opens and
// closes a station's window by name; the zoom enlarges the whole panel.
TEST(InteractiveWindow, TheStateConsoleRunsTheWipersAndTheWindowListAndZoomWork) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    fs::path dir = fs::temp_directory_path() / ("solvane-window-cockpit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    VirtualDisplay x;
    ASSERT_TRUE(x.start(dir, "2800x1800x24")) << readFile(dir / "xvfb.log");
    auto env = environment({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                            "LSAN_OPTIONS=suppressions=" SOLVANE_WINDOW_LSAN});
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/cockpit/panel.cfg";

    // Where the console lists the wipers' variables, and the list the captain's instrument
    // panel: the same panel started headless tells (named variables come first, by name).
    std::size_t wipspeedRow = 0, stopRow = 0, captainRow = 0, visorRow = 0;
    std::uint32_t captainIdent = 0;
    host::ScreenLayout one;
    host::Size mainPanel;
    int captainX = 0, captainY = 0;
    {
        host::HostOptions o;
        o.panel = panel;
        o.gauges = {SOLVANE_GAUGES_DIR};
        host::Host h(o);
        h.start();
        auto names = h.vars.names();
        wipspeedRow = static_cast<std::size_t>(std::find(names.begin(), names.end(), "wipspeed") - names.begin());
        stopRow = static_cast<std::size_t>(std::find(names.begin(), names.end(), "stop") - names.begin());
        ASSERT_LT(wipspeedRow, names.size());
        ASSERT_LT(stopRow, names.size());
        for (std::size_t i = 0; i < h.windows().size(); ++i)
            if (h.windows()[i].config.ident == 58) {  // the captain's instruments
                captainRow = i;
                captainIdent = h.windows()[i].config.ident;
            }
        ASSERT_NE(captainIdent, 0u);
        for (std::size_t i = 0; i < h.windows().size(); ++i)
            if (h.windows()[i].config.ident == 57) visorRow = i;
        one = host::screenLayout(h);
        h.openWindow(0, false);
        for (std::uint32_t id : {17u, 27u, 37u}) h.openWindow(id, true);
        h.applyWindowRequests();
        mainPanel = host::openExtent(h, 1);  // the main panel's windows, without the visor's
        for (const auto& w : one.windows)
            if (w.ident == captainIdent) captainX = w.x, captainY = w.y;
    }

    int fd = -1;
    pid_t host = spawnPiped({SOLVANE_PANELHOST, "--panel", panel, "--root", SOLVANE_COCKPIT_ROOT, "--trace",
                             "--screenshots", dir.string()}, env, fd);
    ASSERT_GT(host, 0);
    Output out(fd);
    StopChild stop{host};
    ASSERT_TRUE(out.waitFor("window open", 60)) << out.all();
    WindowDriver d(env, dir, out);
    ASSERT_TRUE(d.find());
    auto xdo = [&](std::vector<std::string> args) { d.xdo(std::move(args)); };
    auto click = [&](int px, int py) { d.click(px, py); };
    auto keys = [&](std::vector<std::string> k) { d.keys(std::move(k)); };
    auto screenshot = [&] { return d.screenshot(); };
    const std::string window = d.window();
    xdo({"windowfocus", "--sync", window});

    // The main panel station from the selection picture.
    click(400, 300);
    ASSERT_TRUE(out.waitFor("window opened: 17 ", 30)) << out.all();
    // The station's droop nose and visor window opens beside the icon bar: closed from the
    // window list, the window shrinks to the main panel.
    ASSERT_TRUE(out.waitFor("window opened: 57 ", 30)) << out.all();
    keys({"F5"});
    auto listRow = [](std::size_t row) { return 30 + static_cast<int>(row) * 18 + 9; };
    click(200, listRow(visorRow));
    ASSERT_TRUE(out.waitFor("window closed: 57 ", 30)) << out.all();
    keys({"F5"});

    // The console beside the panel: power on, then the wipers' two variables typed in.
    keys({"F6", "ctrl+p"});
    ASSERT_TRUE(out.waitFor("window: token 752 28", 30)) << out.all();
    const int consoleX = mainPanel.width + 300, rowY = 44 + 9;
    click(consoleX, rowY + static_cast<int>(wipspeedRow) * 18);
    xdo({"type", "5"});
    keys({"Return"});
    ASSERT_TRUE(out.waitFor("window: var wipspeed 5", 30)) << out.all();
    cairo_surface_t* parked = screenshot();
    ASSERT_NE(parked, nullptr) << out.all();
    EXPECT_EQ(cairo_image_surface_get_width(parked), mainPanel.width + 380) << "the console lies beside the panel";
    click(consoleX, rowY + static_cast<int>(stopRow) * 18);
    xdo({"type", "1"});
    keys({"Return", "F3", "F3"});  // and the simulation sixteen times as fast
    ASSERT_TRUE(out.waitFor("window: var stop 1", 30)) << out.all();

    // The blade leaves its parked place: screenshots until one shows the windscreen changed
    // (each waits for the host's word that it was written).
    int moved = 0;
    for (int attempt = 0; attempt < 60 && moved < 500; ++attempt) {
        cairo_surface_t* now = screenshot();
        ASSERT_NE(now, nullptr) << out.all();
        moved = 0;
        for (int yy = 0; yy < 600; yy += 2)
            for (int xx = 62; xx < 962; xx += 2) moved += pixel(now, xx, yy) != pixel(parked, xx, yy);
        cairo_surface_destroy(now);
    }
    EXPECT_GE(moved, 500) << "the wiper blade moved across the windscreen";
    cairo_surface_destroy(parked);
    keys({"F3"});  // back to real time

    // The window list: the captain's instrument panel opened and closed again by name.
    keys({"F5"});
    const int listY = listRow(captainRow);
    click(200, listY);
    ASSERT_TRUE(out.waitFor("window opened: " + std::to_string(captainIdent) + " ", 30)) << out.all();
    click(200, listY);
    ASSERT_TRUE(out.waitFor("window closed: " + std::to_string(captainIdent) + " ", 30)) << out.all();

    // The captain's instrument panel open on top, then the whole panel zoomed twice: it
    // and the console fill a larger window, and the standby airspeed indicator's art is
    // rendered at the drawn size, sharper than its picture at the panel's size enlarged.
    click(200, listY);
    ASSERT_TRUE(out.waitFor("window opened: " + std::to_string(captainIdent) + " ", 30)) << out.all();
    keys({"F5"});
    cairo_surface_t* small = screenshot();
    ASSERT_NE(small, nullptr) << out.all();
    keys({"F11", "F11"});
    cairo_surface_t* shot = screenshot();
    ASSERT_NE(shot, nullptr) << out.all();
    // The open windows at twice their size, the console beside them as wide as before.
    EXPECT_EQ(cairo_image_surface_get_width(shot), 2 * (cairo_image_surface_get_width(small) - 380) + 380);
    EXPECT_EQ(cairo_image_surface_get_height(shot),
              2 * (cairo_image_surface_get_height(small) - ::host::StatusLineHeight) + ::host::StatusLineHeight);
    host::SurfaceRef soft = windowtest::enlarged(small, 2);
    const int gx = 2 * (captainX + 10), gy = 2 * (captainY + 10), side = 2 * 317;
    double sharp = windowtest::sharpness(shot, gx, gy, gx + side, gy + side);
    double smooth = windowtest::sharpness(soft.get(), gx, gy, gx + side, gy + side);
    EXPECT_GT(sharp, 1.25 * smooth) << sharp << " against " << smooth;
    int alike = 0, all = 0;
    for (int yy = gy; yy < gy + side; yy += 9)
        for (int xx = gx; xx < gx + side; xx += 9, ++all) alike += windowtest::near(pixel(shot, xx, yy), pixel(soft.get(), xx, yy));
    EXPECT_GT(alike, all * 8 / 10) << "the same gauge, in the same place";
    cairo_surface_destroy(small);
    cairo_surface_destroy(shot);

    keys({"ctrl+q"});
    EXPECT_EQ(waitFor(host, 60), 0) << out.all();
    stop.pid = -1;
    if (!std::getenv("SOLVANE_KEEP_SHOTS")) fs::remove_all(dir);
}

// The share of sampled pixels of `box` (x0, y0, x1, y1) in which two pictures nearly agree.
double agreement(cairo_surface_t* a, cairo_surface_t* b, int x0, int y0, int x1, int y1) {
    int alike = 0, all = 0;
    for (int yy = y0; yy < y1; yy += 5)
        for (int xx = x0; xx < x1; xx += 5, ++all) alike += windowtest::near(pixel(a, xx, yy), pixel(b, xx, yy));
    return all ? static_cast<double>(alike) / all : 0;
}

// Pixels of a box that differ (more than a few steps a channel) between two pictures, the
// box at (ax, ay) in the first and (bx, by) in the second.
int differing(cairo_surface_t* a, int ax, int ay, cairo_surface_t* b, int bx, int by, int width, int height) {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += !windowtest::near(pixel(a, ax + x, ay + y), pixel(b, bx + x, by + y));
    return n;
}

// With --world the aircraft writes its tokens every frame: the set-up keys act on the
// aircraft, and the window shows it: the state console's on-ground row reads as the host's
// own console draws it for the aircraft on the ground, then airborne after Ctrl+A, on the
// ground again after Ctrl+G; after Ctrl+N the panel is drawn lit for the night. The
// recording holds those lines but neither Ctrl nor the key-up of a key the host took (Ctrl
// let go before the N).
TEST(InteractiveWindow, SetUpKeysWithAFlyingAircraftChangeTheConsoleAndRecordNoStrayKeys) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    RunningWindow w("setups");
    const fs::path& dir = w.dir;
    fs::create_directories(dir / "headless" / "vantor");
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/solvane/panel.cfg";
    const std::string world = SOLVANE_SOURCE_DIR "/panels/solvane/world.txt";

    // The console and the main panel window as the host draws them, for the same panel and
    // world headless: on the ground where the world starts the aircraft, then airborne 3000
    // feet above it, then with its panel lights switched on; and which row of the console
    // shows the on-ground token.
    constexpr int ConsoleHeight = 600;
    std::vector<host::SurfaceRef> expected, panelShown;  // the console; the main panel window
    std::size_t groundRow = 0;
    {
        host::HostOptions o;
        o.panel = panel;
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.root = dir / "headless";
        host::Host h(o);
        h.start();
        std::string error;
        ASSERT_TRUE(host::startWorld(h, world, error)) << error;
        h.runFrames(18);
        auto rows = host::consoleRows(h);
        auto rowOf = [&](std::int32_t token) {
            auto r = std::find_if(rows.begin(), rows.end(),
                                  [&](const host::ConsoleRow& c) { return c.token && c.number == token; });
            EXPECT_NE(r, rows.end()) << "token " << token << " is not in the console";
            return static_cast<std::size_t>(r - rows.begin());
        };
        groundRow = rowOf(frame::token::OnGround);
        ASSERT_LT(groundRow, static_cast<std::size_t>((ConsoleHeight - 44) / 18));
        auto draw = [&] {
            host::StateConsole c;
            c.refresh(h);
            host::SurfaceRef out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, host::StateConsole::Width, ConsoleHeight));
            cairo_t* cr = cairo_create(out.get());
            c.draw(cr, 0, 0, ConsoleHeight);
            cairo_destroy(cr);
            expected.push_back(std::move(out));
            cairo_surface_t* painted = h.paintWindow(0)->surface.get();
            host::SurfaceRef copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(painted),
                                                             cairo_image_surface_get_height(painted)));
            cr = cairo_create(copy.get());
            cairo_set_source_surface(cr, painted, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            panelShown.push_back(std::move(copy));
        };
        draw();
        host::ScriptedChanges changes(h, nullptr);
        for (const char* line : {"aircraft at 51.4775 -0.4614 alt 3080 heading 270 speed 250", "aircraft-switch lights 1"}) {
            ASSERT_TRUE(changes.perform(line, error)) << line << ": " << error;
            h.runFrames(18);
            draw();
        }
        ASSERT_EQ(expected.size(), 3u);
    }
    // A row's cells: the number and label, and the value.
    auto cellY = [](std::size_t row) {
        return host::StateConsole::HeaderHeight + static_cast<int>(row) * host::StateConsole::RowHeight;
    };
    constexpr int LabelX = 0, LabelW = 276, ValueX = 276, ValueW = host::StateConsole::Width - 276;
    constexpr int CellH = host::StateConsole::RowHeight;

    const fs::path recording = dir / "session.script";
    ASSERT_TRUE(w.start({"--panel", panel, "--world", world, "--root", dir.string(), "--record", recording.string()}));
    WindowDriver& d = *w.d;
    Output& out = *w.out;
    d.keys({"F6"});
    // Screenshots until the console's row shows what the host's console draws, and still
    // does once the status line's time has moved on five times (half a second: frames have
    // run and the console has been drawn again since, so a value the aircraft overwrites at
    // its next frame does not pass); false when it never does.
    auto shows = [&](std::size_t row, cairo_surface_t* want, int* labelDiffers = nullptr) {
        host::SurfaceRef status;
        int moved = 0;
        for (int attempt = 0; attempt < 300; ++attempt) {
            host::SurfaceRef shot(d.screenshot());
            if (!shot) return false;
            const int width = cairo_image_surface_get_width(shot.get()), height = cairo_image_surface_get_height(shot.get());
            const int x0 = width - host::StateConsole::Width, y = cellY(row);
            const int label = differing(shot.get(), x0 + LabelX, y, want, LabelX, y, LabelW, CellH);
            const int value = differing(shot.get(), x0 + ValueX, y, want, ValueX, y, ValueW, CellH);
            if (labelDiffers) *labelDiffers = label;
            if (label != 0 || value != 0) {
                status.reset();
                moved = 0;
                continue;
            }
            const int statusY = height - host::StatusLineHeight;
            if (!status || differing(shot.get(), 0, statusY, status.get(), 0, statusY, x0, host::StatusLineHeight) > 0) {
                moved += status != nullptr;
                status = std::move(shot);
            }
            if (moved >= 5) return true;
        }
        return false;
    };
    int label = -1;
    EXPECT_TRUE(shows(groundRow, expected[0].get(), &label))
        << "on the ground at the start; label pixels differing " << label;
    const int y = cellY(groundRow);
    EXPECT_GT(differing(expected[0].get(), ValueX, y, expected[1].get(), ValueX, y, ValueW, CellH), 0)
        << "the on-ground row reads otherwise airborne";
    d.keys({"ctrl+a"});
    ASSERT_TRUE(out.waitFor("window: autopilot speed 250", 30)) << out.all();
    EXPECT_NE(out.all().find("window: aircraft at 51.477"), std::string::npos) << out.all();
    EXPECT_TRUE(shows(groundRow, expected[1].get())) << "airborne after Ctrl+A";
    d.xdo({"keydown", "ctrl", "keydown", "n", "keyup", "ctrl", "keyup", "n"});
    ASSERT_TRUE(out.waitFor("window: aircraft-switch lights 1", 30)) << out.all();
    EXPECT_EQ(out.all().find("window: token 10"), std::string::npos) << "the aircraft would overwrite it";
    // The panel drawn lit for the night, as the host draws it with the aircraft's lights on.
    cairo_surface_t* night = panelShown[2].get();
    const int panelW = cairo_image_surface_get_width(night), panelH = cairo_image_surface_get_height(night);
    const double dayAndNight = agreement(panelShown[1].get(), night, 0, 0, panelW, panelH);
    EXPECT_LT(dayAndNight, 0.85) << "day and night differ";
    double lit = 0;
    for (int attempt = 0; attempt < 40 && lit < 0.95; ++attempt) {
        cairo_surface_t* shot = d.screenshot();
        ASSERT_NE(shot, nullptr) << out.all();
        lit = agreement(shot, night, 0, 0, panelW, panelH);
        cairo_surface_destroy(shot);
    }
    EXPECT_GE(lit, 0.95) << "the panel drawn for the night after Ctrl+N (day and night agree in " << dayAndNight << ")";
    d.keys({"ctrl+g"});
    ASSERT_TRUE(out.waitFor("window: aircraft at", 30)) << out.all();
    EXPECT_TRUE(shows(groundRow, expected[0].get())) << "on the ground again after Ctrl+G";
    EXPECT_EQ(w.quit(), 0) << out.all();
    const std::string script = readFile(recording);
    EXPECT_NE(script.find("\naircraft-switch lights 1\n"), std::string::npos) << script;
    EXPECT_NE(script.find(" speed 0\n"), std::string::npos) << "Ctrl+G: on the ground, stopped\n" << script;
    for (const char* stray : {"key 0x1D", "key 0x31", "key 0x1E"})
        EXPECT_EQ(script.find(stray), std::string::npos) << stray << "\n" << script;
}

// The status line's fps counts the panel frames run, not the window's repaints: paused, with
// the state console drawn again five times a second and screenshots taken, it comes to
// "0.0 fps" as the host's own status line draws it, which counting repaints it never would.
TEST(InteractiveWindow, TheStatusLineCountsPanelFramesNotRepaints) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg";
    RunningWindow w("fps");
    ASSERT_TRUE(w.start({"--panel", panel, "--root", w.dir.string()}));
    w.d->keys({"F6", "F2"});

    // The status line as the host draws it paused with no frames run, at the window's width,
    // and where its fps stands: after "sim H:MM:SS.S    speed x1  (paused)    " (the time's
    // digits are all as wide).
    host::SurfaceRef first(w.d->screenshot());
    ASSERT_TRUE(first) << w.out->all();
    const int width = cairo_image_surface_get_width(first.get()), height = cairo_image_surface_get_height(first.get());
    host::HostOptions o;
    o.panel = panel;
    o.gauges = {SOLVANE_GAUGES_DIR};
    o.root = w.dir;
    host::Host h(o);
    h.start();
    host::window::Session s(h, {});
    s.screen.width = width;
    s.screen.height = height;
    s.paused = true;
    host::SurfaceRef drawn(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cr = cairo_create(drawn.get());
    host::window::drawStatusLine(s, cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    auto advance = [&](const char* text) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        return static_cast<int>(e.x_advance);
    };
    const int fpsX = 8 + advance("sim 0:00:00.0    speed \u00d71  (paused)    ") - 1, fpsW = advance("0.0 fps") + 3;
    cairo_destroy(cr);
    const int top = height - host::StatusLineHeight;

    int differ = -1;
    for (int attempt = 0; attempt < 200 && differ != 0; ++attempt) {
        host::SurfaceRef shot(w.d->screenshot());
        ASSERT_TRUE(shot) << w.out->all();
        differ = differing(shot.get(), fpsX, top, drawn.get(), fpsX, top, fpsW, host::StatusLineHeight);
    }
    EXPECT_EQ(differ, 0) << "the status line shows 0.0 fps while paused";
    EXPECT_EQ(w.quit(), 0) << w.out->all();
}

// A tooltip goes with the window whose area it was: the cockpit's selection picture shows
// "Select Panel" under the resting pointer; a click there closes that window and opens the
// main panel, whose gauge under the pointer has no tooltip, and no tooltip comes back while
// the pointer rests (a second on the status line's clock, past the tooltip's delay).
TEST(InteractiveWindow, ATooltipGoesWhenItsWindowCloses) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    RunningWindow w("tooltip");
    ASSERT_TRUE(w.start({"--panel", SOLVANE_SOURCE_DIR "/panels/cockpit/panel.cfg", "--root", SOLVANE_COCKPIT_ROOT}));
    const int px = 400, py = 300;  // the main panel's picture
    // The tooltip's pale yellow box beside the pointer.
    auto tooltipPixels = [&](cairo_surface_t* shot) {
        int n = 0;
        for (int y = py + 18; y < py + 36; ++y)
            for (int x = px + 12; x < px + 100; ++x) n += pixel(shot, x, y) == 0xFFF8C8;
        return n;
    };
    w.d->xdo({"mousemove", "--window", w.d->window(), std::to_string(px), std::to_string(py)});
    int shown = 0;
    for (int attempt = 0; attempt < 200 && shown < 100; ++attempt) {
        host::SurfaceRef shot(w.d->screenshot());
        ASSERT_TRUE(shot) << w.out->all();
        shown = tooltipPixels(shot.get());
    }
    ASSERT_GE(shown, 100) << "the selection picture's tooltip";

    w.d->xdo({"click", "1"});
    ASSERT_TRUE(w.out->waitFor("window closed: 0 ", 30)) << w.out->all();
    ASSERT_TRUE(w.out->waitFor("window opened: 17 ", 30)) << w.out->all();
    host::SurfaceRef status;
    int moved = 0, seen = 0;
    for (int attempt = 0; attempt < 400 && moved < 10; ++attempt) {
        host::SurfaceRef shot(w.d->screenshot());
        ASSERT_TRUE(shot) << w.out->all();
        seen = std::max(seen, tooltipPixels(shot.get()));
        const int top = cairo_image_surface_get_height(shot.get()) - host::StatusLineHeight;
        if (!status || differing(shot.get(), 0, top, status.get(), 0, top, 200, host::StatusLineHeight) > 0) {
            moved += status != nullptr;
            status = std::move(shot);
        }
    }
    EXPECT_GE(moved, 10) << "the simulation ran on";
    EXPECT_EQ(seen, 0) << "a tooltip of the closed window came back";
    EXPECT_EQ(w.quit(), 0) << w.out->all();
}

// A session flown in the Solvane panel with --world is written as a script that loads the
// world and starts the aircraft where the world put it: run headless, every expectation of
// it holds. The world starts the aircraft airborne, which two of the warning lights show
// (unplaced, the aircraft would show them as on the ground); they are marked before and after
// Ctrl+A.
TEST(InteractiveWindow, ARecordedFlownSessionReplaysWithEveryExpectationHolding) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    RunningWindow w("replay");
    const fs::path& dir = w.dir;
    const fs::path world = dir / "airborne world.txt";
    std::ofstream(world) << "variation -1\nground 80\naircraft 51.4775 -0.4614 alt 3000 heading 270 speed 250\n"
                            "dme LON 51.4872 -0.4672 80\n"
                            "traffic 4001 alt 3300 speed 250 start 0 route 51.4775 -0.50 51.4775 -0.40\n";
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/solvane/panel.cfg";
    const std::string lights = "warnlights!Kesto Solvane Warning Lights";
    // Where the two lights are, from the host's own picture of the panel.
    std::vector<std::pair<int, int>> marked;
    {
        host::HostOptions o;
        o.panel = panel;
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.root = dir;
        host::Host h(o);
        h.start();
        h.runFrames(1);
        host::Placement* p = h.findPlacement(lights);
        ASSERT_NE(p, nullptr);
        for (int i : {1, 2}) {
            const auto& b = p->elements.at(static_cast<std::size_t>(i)).painted.box;
            ASSERT_FALSE(b.empty()) << "light " << i;
            marked.emplace_back((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        }
    }
    const fs::path recording = dir / "flown.script";
    ASSERT_TRUE(w.start({"--panel", panel, "--world", world.string(), "--root", dir.string(), "--record", recording.string()}));
    WindowDriver& d = *w.d;
    Output& out = *w.out;
    auto markAll = [&] {
        for (auto [px, py] : marked) {
            d.xdo({"mousemove", "--window", d.window(), std::to_string(px), std::to_string(py)});
            d.keys({"F8"});
        }
    };
    markAll();
    d.keys({"ctrl+a"});
    ASSERT_TRUE(out.waitFor("window: autopilot speed 250", 30)) << out.all();
    markAll();
    EXPECT_EQ(w.quit(), 0) << out.all();
    const std::string script = readFile(recording);
    EXPECT_NE(script.find("\nworld \"" + fs::absolute(world).string() + "\"\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\naircraft at 51.4775 -0.4614 alt 3000 heading 270 speed 250\n"), std::string::npos) << script;
    for (const char* light : {" 1 hidden ", " 2 hidden "})
        EXPECT_NE(script.find("expect element \"" + lights + "\"" + light), std::string::npos) << light << "\n" << script;

    int status = 0;
    std::string replay = run({SOLVANE_PANELHOST, "--panel", panel, "--root", dir.string(), "--script", recording.string()},
                             w.env, dir, 120, &status);
    EXPECT_EQ(status, 0) << replay << "\n" << script;
    EXPECT_NE(replay.find(" passed, 0 failed"), std::string::npos) << replay;
}


// On a laptop's 1 366 x 768 screen the Solvane panel opens whole; a resize scales it (the
// screenshot is the host's picture of the panel at the zoom that fills the new size, not a
// crop of it) and a click still lands on the design pixel under the pointer; a window
// opened past the panel area makes the window grow only as far as the screen allows.
TEST(InteractiveWindow, TheSolvanePanelFitsALaptopScreenAndAResizeScalesIt) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    // Made before the headless host below, so that the folder goes after that host has
    // saved its triple INS store into it.
    RunningWindow w("fit");
    const fs::path& dir = w.dir;
    fs::create_directories(dir / "headless" / "vantor");
    const int screenW = 1366, screenH = 768;
    const std::string panel = SOLVANE_SOURCE_DIR "/panels/solvane/panel.cfg";

    // The same panel headless: what its main window shows at a zoom, and where the open
    // windows reach.
    host::HostOptions o;
    o.panel = panel;
    o.gauges = {SOLVANE_GAUGES_DIR};
    o.root = dir / "headless";
    host::Host h(o);
    h.start();
    h.runFrames(2);
    const host::Size whole = host::openExtent(h, 1);
    ASSERT_GT(whole.width, 0);

    ASSERT_TRUE(w.start({"--panel", panel, "--root", dir.string()}, std::to_string(screenW) + "x" + std::to_string(screenH) + "x24"));
    WindowDriver& d = *w.d;
    Output& out = *w.out;

    // At start: the whole panel on the screen, at x1 where it fits.
    cairo_surface_t* start = d.screenshot();
    ASSERT_NE(start, nullptr) << out.all();
    const double startZoom = std::min(1.0, host::fittingZoom(h, screenW, screenH - host::StatusLineHeight));
    h.setZoom(startZoom);
    host::Size at = host::openExtent(h, startZoom);
    EXPECT_LE(cairo_image_surface_get_width(start), screenW);
    EXPECT_LE(cairo_image_surface_get_height(start), screenH);
    EXPECT_GE(cairo_image_surface_get_width(start), at.width);
    EXPECT_EQ(cairo_image_surface_get_height(start), at.height + host::StatusLineHeight);
    h.runFrames(1);
    EXPECT_GT(agreement(start, h.paintWindow(0)->surface.get(), 0, 0, at.width, at.height), 0.9);
    cairo_surface_destroy(start);

    // Resized smaller: the panel is scaled to fill it, the console-less panel area.
    const int newW = 700, newH = 450;
    d.xdo({"windowsize", "--sync", d.window(), std::to_string(newW), std::to_string(newH)});
    ASSERT_TRUE(out.waitFor("window: resized", 30)) << out.all();
    cairo_surface_t* small = d.screenshot();
    ASSERT_NE(small, nullptr) << out.all();
    EXPECT_EQ(cairo_image_surface_get_width(small), newW);
    EXPECT_EQ(cairo_image_surface_get_height(small), newH);
    const double zoom = host::fittingZoom(h, newW, newH - host::StatusLineHeight);
    EXPECT_LT(zoom, 1);
    h.setZoom(zoom);
    h.runFrames(1);
    at = host::openExtent(h, zoom);
    EXPECT_TRUE(at.width >= newW - 2 || at.height >= newH - host::StatusLineHeight - 2) << "it fills the window";
    EXPECT_GT(agreement(small, h.paintWindow(0)->surface.get(), 0, 0, at.width, at.height), 0.9)
        << "the whole panel, scaled";
    cairo_surface_destroy(small);

    // The take-off/go-around button (at 470, 160, 104 wide) clicked in its middle at that zoom.
    d.click(static_cast<int>((470 + 52) * zoom), static_cast<int>((160 + 40) * zoom));
    EXPECT_TRUE(out.waitFor("event 65861 (0x10145)", 30)) << out.all();

    // The navigator's station (its icon at 610, 495, 19 wide) opens beside the main panel:
    // the window grows for it and stays on the screen.
    d.click(static_cast<int>((610 + 9) * zoom), static_cast<int>((495 + 9) * zoom));
    ASSERT_TRUE(out.waitFor("window opened: 200 ", 30)) << out.all();
    cairo_surface_t* both = d.screenshot();
    ASSERT_NE(both, nullptr) << out.all();
    EXPECT_GT(cairo_image_surface_get_width(both), newW);
    EXPECT_LE(cairo_image_surface_get_width(both), screenW);
    EXPECT_LE(cairo_image_surface_get_height(both), screenH);
    cairo_surface_destroy(both);

    EXPECT_EQ(w.quit(), 0) << out.all();
}

// A kill (SIGTERM) closes the window as its quit key does: the recorded session is written,
// every gauge is disconnected and killed (the "Config" gauge of the triple INS saves its
// store then), and the program ends with the code a shell gives a program SIGTERM ended.
TEST(InteractiveWindow, SigtermClosesTheWindowThroughTheNormalExit) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = fs::temp_directory_path() / ("solvane-window-sigterm-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "vantor");
    VirtualDisplay x;
    ASSERT_TRUE(x.start(dir)) << readFile(dir / "xvfb.log");
    auto env = environment({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11",
                            "LSAN_OPTIONS=suppressions=" SOLVANE_WINDOW_LSAN});
    int fd = -1;
    pid_t host = spawnPiped({SOLVANE_PANELHOST, "--panel", SOLVANE_SOURCE_DIR "/panels/trinav/panel.cfg", "--root",
                             dir.string(), "--record", (dir / "session.script").string()},
                            env, fd);
    ASSERT_GT(host, 0);
    Output out(fd);
    const bool open = out.waitFor("window open", 60);
    const fs::path store = dir / "vantor" / "default.isd";
    EXPECT_TRUE(fs::exists(store)) << "made when the gauge was installed";
    fs::remove(store);
    kill(host, SIGTERM);
    int exit = open ? waitFor(host, 60) : -1;
    if (exit < 0) {
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
    }
    ASSERT_TRUE(open) << out.all();
    EXPECT_EQ(exit, 128 + SIGTERM) << out.all();
    EXPECT_NE(readFile(dir / "session.script").find("# A session in panelhost's window"), std::string::npos)
        << "the session is written";
    EXPECT_TRUE(fs::exists(store)) << "saved when the gauge disconnected\n" << out.all();
    fs::remove_all(dir);
}

}  // namespace
