// panelhost's window on a virtual X server: real X pointer events click the TO/GA button
// of the switches panel, the host's screenshot key and its quit key follow; the host's log
// must show the take-off/go-around event and the screenshot must show the panel as the
// host draws it. Every wait has a deadline and blocks on a descriptor; nothing sleeps.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"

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
    bool start(const fs::path& dir) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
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

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    return row[x] & 0xFFFFFF;
}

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

}  // namespace
