// Ctrl+C and a kill: the first SIGINT or SIGTERM asks the host to stop, a second ends the
// program, and a signal ignored at start stays ignored. End to end, panelhost stopped by
// either signal in the middle of a long wait leaves through its normal exit: the triple
// INS's "Config" gauge is disconnected and saves its store, and the run closes with where
// it stopped. Every wait for the child has a deadline and blocks on a descriptor.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/stop_request.h"
#include "host_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class StopRequest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int s : {SIGINT, SIGTERM}) std::signal(s, SIG_DFL);
        host::clearStopRequest();
    }
};

TEST_F(StopRequest, TheFirstSignalAsksForTheStop) {
    host::stopOnSignals();
    EXPECT_EQ(host::stopSignal(), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(host::stopSignal(), SIGTERM) << "the program carries on to its normal exit";
}

// For a gauge that never lets go.
TEST(StopRequestDeathTest, TheSecondSignalEndsTheProgram) {
    EXPECT_EXIT(
        {
            host::stopOnSignals();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(StopRequest, ASignalIgnoredAtStartStaysIgnored) {
    std::signal(SIGINT, SIG_IGN);
    host::stopOnSignals();
    std::raise(SIGINT);
    EXPECT_EQ(host::stopSignal(), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(host::stopSignal(), SIGTERM);
}

// What the child printed, read with a deadline; the child's end closes the pipe.
class ChildOutput {
public:
    explicit ChildOutput(int fd) : fd_(fd) {}
    ~ChildOutput() { ::close(fd_); }
    // Reads until the output holds `text` (true), the pipe ends or `seconds` pass.
    bool waitFor(const std::string& text, int seconds) {
        while (all_.find(text) == std::string::npos)
            if (!readSome(seconds)) return false;
        return true;
    }
    bool readToEnd(int seconds) {
        while (readSome(seconds)) {}
        return ended_;
    }
    const std::string& all() const { return all_; }

private:
    bool readSome(int seconds) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, seconds * 1000) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return !(ended_ = true);
        all_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    int fd_;
    std::string all_;
    bool ended_ = false;
};

// Starts panelhost with SIGINT and SIGTERM at their default actions (ctest may hand them on
// ignored), its standard output and error on a pipe.
pid_t startPanelhost(const std::vector<std::string>& args, int& readFd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> all{SOLVANE_PANELHOST};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

TEST(PanelhostStop, SigintAndSigtermEndAScriptRunThroughItsNormalExit) {
    for (int signal : {SIGINT, SIGTERM}) {
        const std::string name = host::signalName(signal);
        SCOPED_TRACE(name);
        const fs::path dir = hosttest::tempDir("stop-" + name);
        fs::create_directories(dir / "vantor");
        std::ofstream(dir / "long.script") << "echo running\nwait 1000000\necho not reached\n";
        int fd = -1;
        const pid_t pid = startPanelhost({"--panel", SOLVANE_SOURCE_DIR "/panels/trinav/panel.cfg", "--script",
                                          (dir / "long.script").string(), "--root", dir.string()},
                                         fd);
        ASSERT_GT(pid, 0);
        ChildOutput out(fd);
        const bool running = out.waitFor("running\n", 60);
        // The store the "Config" gauge made at its installation goes; only a save brings it back.
        const fs::path store = dir / "vantor" / "default.isd";
        EXPECT_TRUE(fs::exists(store));
        fs::remove(store);
        ::kill(pid, signal);
        const bool ended = running && out.readToEnd(60);
        if (!ended) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(ended) << out.all();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out.all();
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // The signal lands in the wait of line 2, or just before it starts, after the echo.
        const std::string where = "stopped: interrupted by " + name + " at " + (dir / "long.script").string() + ":";
        EXPECT_TRUE(out.all().find(where + "2\n") != std::string::npos ||
                    out.all().find(where + "1\n") != std::string::npos)
            << out.all();
        EXPECT_EQ(out.all().find("not reached"), std::string::npos) << out.all();
        EXPECT_TRUE(fs::exists(store)) << "the store is saved when the gauge disconnects";
        EXPECT_EQ(fs::exists(store) ? fs::file_size(store) : 0u, 1528u);
        fs::remove_all(dir);
    }
}

}  // namespace
