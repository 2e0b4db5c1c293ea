// What only the Windows backend of the platform does, checked against the system itself:
// libraries are DLLs with VERSIONINFO, shared blocks are named file mappings, a window the
// registry does not hold is found and messaged through the system, a replaced file is
// moved over its target, the real clock reads the system's
// counters, a system thread leaves the virtual clock when it ends, and the DirectInput
// keyboard opens or fails cleanly. Runs under 32-bit Wine (with a headless X server, for the
// windows).
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/shared_block.h"
#include "platform/sound.h"
#include "platform/win32/dinput_keyboard.h"
#include "platform/windows.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path kTestLibs = SOLVANE_WIN_TESTLIB_DIR;
constexpr std::size_t Whole = 1 << 16;  // above every file these cases read whole

fs::path scratchFolder(const char* what) {
    const fs::path dir = fs::temp_directory_path() /
                         ("solvane-" + std::string(what) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// ---- libraries -----------------------------------------------------------------------

class Win32Library : public ::testing::Test {
protected:
    void SetUp() override { plat::setLibrarySearchPath({kTestLibs}); }
    void TearDown() override { plat::setLibrarySearchPath({}); }
};

TEST_F(Win32Library, ADllIsFoundByNameSharedAndUnloadedByTheLastRelease) {
    plat::Library* first = plat::loadLibrary("versioned");
    ASSERT_NE(first, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(plat::loadLibrary("versioned"), first);
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 2);
    void* answer = plat::findSymbol(first, "solvaneTestAnswer");
    ASSERT_NE(answer, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(reinterpret_cast<int (*)()>(answer)(), 42);
    const auto image = plat::libraryImage(first);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->holds(reinterpret_cast<std::uintptr_t>(answer), 1));
    EXPECT_EQ(image->base, reinterpret_cast<std::uintptr_t>(GetModuleHandleW((kTestLibs / "versioned.dll").c_str())));

    plat::releaseLibrary(first);
    EXPECT_NE(GetModuleHandleW((kTestLibs / "versioned.dll").c_str()), nullptr);
    plat::releaseLibrary(first);
    EXPECT_EQ(GetModuleHandleW((kTestLibs / "versioned.dll").c_str()), nullptr);
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 0);
}

TEST_F(Win32Library, TheFileVersionComesFromTheVersionResource) {
    const auto version = plat::libraryFileVersion("versioned");
    ASSERT_TRUE(version) << plat::lastLibraryError();
    EXPECT_EQ(version->major, 1);
    EXPECT_EQ(version->minor, 2);
    EXPECT_EQ(version->build, 3);
    EXPECT_EQ(version->revision, 4);
    EXPECT_FALSE(plat::libraryFileVersion("plain"));  // no VERSIONINFO
    EXPECT_FALSE(plat::libraryFileVersion("nosuchlibrary"));
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 0);
}

TEST_F(Win32Library, ANameOutsideTheSearchFoldersIsFoundWhereTheSystemLooks) {
    // As the simulator's modules find "GaugeSound" or "APS": in the program's folder, the
    // current folder, the system folders or PATH. A system DLL stands in for them here.
    plat::setLibrarySearchPath({});
    plat::Library* lib = plat::loadLibrary("version");
    ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
    EXPECT_NE(plat::findSymbol(lib, "GetFileVersionInfoW"), nullptr);
    plat::releaseLibrary(lib);
    EXPECT_EQ(plat::loadLibrary("nosuchlibrary"), nullptr);
}

TEST_F(Win32Library, FailuresSayWhatWasLookedForAndShowNoErrorBox) {
    EXPECT_EQ(plat::loadLibrary("nosuchlibrary"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("nosuchlibrary.dll"), std::string::npos) << plat::lastLibraryError();

    // A file that is no DLL: the system's reason, no dialog (the test would hang on one).
    const fs::path dir = scratchFolder("library");
    std::ofstream(dir / "broken.dll") << "not a library";
    plat::setLibrarySearchPath({dir});
    EXPECT_EQ(plat::loadLibrary("broken"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("broken"), std::string::npos) << plat::lastLibraryError();

    plat::setLibrarySearchPath({kTestLibs});
    plat::Library* lib = plat::loadLibrary("plain");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(plat::findSymbol(lib, "noSuchSymbol"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("noSuchSymbol"), std::string::npos);
    plat::releaseLibrary(lib);
    fs::remove_all(dir);
}

TEST_F(Win32Library, EachThreadKeepsItsOwnLastFailureUntilItEnds) {
    EXPECT_EQ(plat::loadLibrary("nosuchlibrary"), nullptr);
    // Longer than a string keeps in place, so that its end frees a block of its own.
    const std::string name = "another-missing-library-with-a-name-well-over-the-short-string-size";
    for (int round = 0; round < 4; ++round) {
        std::string seen;
        std::thread([&] {
            EXPECT_EQ(plat::loadLibrary(name), nullptr);
            seen = plat::lastLibraryError();
        }).join();
        EXPECT_NE(seen.find(name), std::string::npos) << seen;
    }
    EXPECT_NE(plat::lastLibraryError().find("nosuchlibrary.dll"), std::string::npos) << plat::lastLibraryError();
    EXPECT_EQ(plat::lastLibraryError().find(name), std::string::npos);
}

// ---- shared blocks --------------------------------------------------------------------

TEST(Win32SharedBlock, ABlockIsANamedFileMappingOthersOpenThroughTheSystem) {
    const plat::SharedBlockHandle h = plat::createSharedBlock("solvane_test_block", 100);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(plat::sharedBlockSize(h), 100u);
    auto* view = static_cast<std::uint32_t*>(plat::mapSharedBlock(h));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0u);  // zeroed
    view[3] = 0xC0FFEE;

    // An outside component opens the same memory by the system's own calls.
    HANDLE outside = OpenFileMappingA(FILE_MAP_READ, FALSE, "solvane_test_block");
    ASSERT_NE(outside, nullptr);
    auto* seen = static_cast<const std::uint32_t*>(MapViewOfFile(outside, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen[3], 0xC0FFEEu);
    UnmapViewOfFile(seen);
    CloseHandle(outside);

    // Created again, it is opened as it is; opened by name, it is the same memory.
    const plat::SharedBlockHandle again = plat::createSharedBlock("solvane_test_block", 4096 * 4);
    ASSERT_NE(again, 0u);
    EXPECT_GE(plat::sharedBlockSize(again), 100u);
    EXPECT_LT(plat::sharedBlockSize(again), 4096u * 4);
    const plat::SharedBlockHandle opened = plat::openSharedBlock("solvane_test_block");
    auto* other = static_cast<std::uint32_t*>(plat::mapSharedBlock(opened));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[3], 0xC0FFEEu);

    // The view outlives every handle; the block goes with the last view.
    plat::closeSharedBlock(h);
    plat::closeSharedBlock(again);
    plat::closeSharedBlock(opened);
    EXPECT_TRUE(plat::sharedBlockExists("solvane_test_block"));
    EXPECT_EQ(view[3], 0xC0FFEEu);
    plat::unmapSharedBlock(view);
    plat::unmapSharedBlock(other);
    EXPECT_FALSE(plat::sharedBlockExists("solvane_test_block"));
    EXPECT_EQ(plat::openSharedBlock("solvane_test_block"), 0u);
}

TEST(Win32SharedBlock, BadNamesAndSizesAndInjectedFailuresGiveNoBlock) {
    EXPECT_EQ(plat::createSharedBlock("", 16), 0u);
    EXPECT_EQ(plat::createSharedBlock(std::string_view("a\0b", 3), 16), 0u);
    EXPECT_EQ(plat::createSharedBlock("solvane_big", (16u << 20) + 1), 0u);
    EXPECT_EQ(plat::createSharedBlock("solvane_none", 0), 0u);
    plat::testing::failSharedBlockCreates(1);
    EXPECT_EQ(plat::createSharedBlock("solvane_fail", 16), 0u);
    const plat::SharedBlockHandle h = plat::createSharedBlock("solvane_fail", 16);
    EXPECT_NE(h, 0u);
    plat::testing::failSharedBlockMaps(1);
    EXPECT_EQ(plat::mapSharedBlock(h), nullptr);
    plat::closeSharedBlock(h);
    EXPECT_EQ(plat::mapSharedBlock(h), nullptr);  // closed: unknown
}

// ---- windows of the system ------------------------------------------------------------

// A real top-level window of a class of its own, gone with the object.
class SystemWindow {
public:
    SystemWindow(const char* className, const char* title, WNDPROC proc) : className_(className) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        if (RegisterClassA(&wc) == 0) return;
        window_ = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    }
    ~SystemWindow() {
        destroy();
        UnregisterClassA(className_, GetModuleHandleA(nullptr));
    }
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;
    HWND get() const { return window_; }
    void destroy() {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    const char* className_;
    HWND window_ = nullptr;
};

LRESULT CALLBACK answerWindow(HWND w, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_USER + 7) return static_cast<LRESULT>(wparam * 2 + static_cast<WPARAM>(lparam));
    return DefWindowProcA(w, msg, wparam, lparam);
}

TEST(Win32Windows, AWindowOutsideTheRegistryIsFoundAndMessagedThroughTheSystem) {
    SystemWindow service("SolvaneTestService", "service", answerWindow);
    ASSERT_NE(service.get(), nullptr) << "no window: is there a display (xvfb-run)?";

    const auto id = plat::findWindow("SOLVANETESTSERVICE");  // the system ignores case
    ASSERT_TRUE(id);
    EXPECT_EQ(plat::findWindow("SolvaneTestService", "service"), id);
    EXPECT_FALSE(plat::findWindow("SolvaneTestService", "another title"));
    EXPECT_EQ(plat::sendMessage(*id, WM_USER + 7, 20, 2), 42);

    // A registered window of the same class comes first.
    const plat::WindowId own = plat::registerWindow("SolvaneTestService", "", [](std::uint32_t, std::uintptr_t, std::intptr_t) {
        return std::intptr_t{5};
    });
    EXPECT_EQ(plat::findWindow("SolvaneTestService"), own);
    plat::unregisterWindow(own);

    service.destroy();
    EXPECT_FALSE(plat::sendMessage(*id, WM_USER + 7, 20, 2));  // gone
    EXPECT_FALSE(plat::findWindow("SolvaneTestService"));
}

TEST(Win32Windows, APanelWindowInsideTheMainWindowIsFoundToo) {
    SystemWindow main("SolvaneTestFrame", "frame", DefWindowProcA);
    ASSERT_NE(main.get(), nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = answerWindow;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SolvaneTestPanel";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND panel = CreateWindowExA(0, "SolvaneTestPanel", "Main Panel", WS_CHILD, 0, 0, 50, 50, main.get(), nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(panel, nullptr);
    const auto id = plat::findWindow("SolvaneTestPanel", "Main Panel");
    ASSERT_TRUE(id);
    EXPECT_EQ(plat::sendMessage(*id, WM_USER + 7, 1, 1), 3);
    EXPECT_FALSE(plat::findWindow("SolvaneTestPanel", "Other Panel"));
    DestroyWindow(panel);
    UnregisterClassA("SolvaneTestPanel", wc.hInstance);
}

// ---- files ----------------------------------------------------------------------------

TEST(Win32Files, ReplaceMovesOverTheTargetAndLeavesNoTemporary) {
    const fs::path dir = scratchFolder("files");
    plat::setWorkingFolder(dir);
    ASSERT_TRUE(plat::writeFile("vantor\\default.isd", "old"));
    EXPECT_TRUE(plat::replaceFile("vantor\\default.isd", "new content"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd", Whole), std::optional<std::string>("new content"));
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "vantor")) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1u);  // no temporary left

    EXPECT_FALSE(plat::readFile("vantor", Whole));  // a folder is no file
    EXPECT_FALSE(plat::replaceFile("vantor", "x"));
    plat::setWorkingFolder({});
    fs::remove_all(dir);
}

// ---- clock ----------------------------------------------------------------------------

TEST(Win32Clock, TheRealClockReadsTheSystemsCounters) {
    ASSERT_EQ(plat::virtualClock(), nullptr);
    plat::Clock& c = plat::clock();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(c.perfFrequency(), frequency.QuadPart);
    const DWORD before = GetTickCount();
    const std::uint32_t tick = c.tickMs();
    EXPECT_LT(tick - before, 1000u);
    SYSTEMTIME st;
    GetLocalTime(&st);
    const plat::LocalTime t = c.localTime();
    EXPECT_EQ(t.year, st.wYear);
    EXPECT_EQ(t.dayOfWeek, st.wDayOfWeek);
    const std::int64_t start = c.perfCounter();
    c.sleepMs(20);
    EXPECT_GE(c.perfCounter() - start, frequency.QuadPart / 100);  // at least 10 ms passed
}

// A thread of the system's own (CreateThread, not the C++ threads) that slept on the
// virtual clock has left it by the time its handle is signalled.
DWORD WINAPI sleepOnTheVirtualClock(LPVOID wokeAt) {
    plat::clock().sleepMs(250);
    *static_cast<std::uint32_t*>(wokeAt) = plat::clock().tickMs();
    return 0;
}

TEST(Win32Clock, ASystemThreadThatSleptOnTheVirtualClockHasLeftItWhenItsHandleIsSignalled) {
    plat::VirtualClock& clock = plat::useVirtualClock();
    clock.unregisterCurrentThread();
    std::uint32_t wokeAt = 0;
    HANDLE thread = CreateThread(nullptr, 0, sleepOnTheVirtualClock, &wokeAt, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(wokeAt, 250u);
    clock.sleepMs(10);  // registers this thread again, alone on the clock
    EXPECT_EQ(clock.tickMs(), 260u);
    plat::useRealClock();  // would abort with the ended thread still registered
}

// ---- sound ----------------------------------------------------------------------------

TEST(Win32Sound, PlayingAMissingOrBrokenFileFailsAndIsRecorded) {
    const fs::path dir = scratchFolder("sound");
    plat::setWorkingFolder(dir);
    plat::setSoundSink(plat::SoundSink::Play);
    (void)plat::takeRecordedSounds();
    EXPECT_FALSE(plat::playSound("sound\\missing.wav"));
    fs::create_directories(dir / "sound");
    std::ofstream(dir / "sound" / "broken.wav") << "RIFF?";
    const bool broken = plat::playSound("sound\\broken.wav");
    // Refused by the system, or silence where there is no audio device.
    EXPECT_EQ(broken, waveOutGetNumDevs() == 0);
    plat::stopSounds();
    const auto calls = plat::takeRecordedSounds();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, "sound\\missing.wav");
    EXPECT_TRUE(calls[2].stop);
    plat::setSoundSink(plat::SoundSink::Record);
    plat::setWorkingFolder({});
    fs::remove_all(dir);
}

// ---- DirectInput keyboard -------------------------------------------------------------

TEST(Win32Keyboard, TheDirectInputDeviceOpensForItsWindowAndNotWithoutOne) {
    plat::detail::DirectInputKeyboard keyboard;
    // No simulator window here: nothing to open for.
    EXPECT_FALSE(keyboard.open(nullptr));
    EXPECT_FALSE(keyboard.isOpen());
    EXPECT_FALSE(keyboard.read());

    SystemWindow main("SolvaneTestMain", "main", DefWindowProcA);
    ASSERT_NE(main.get(), nullptr);
    ASSERT_TRUE(keyboard.open(main.get()));
    EXPECT_TRUE(keyboard.isOpen());
    // Nobody types here: the buffer stays empty (without the focus reading acquires again).
    EXPECT_FALSE(keyboard.read());
    keyboard.close();
    EXPECT_FALSE(keyboard.isOpen());
    EXPECT_FALSE(keyboard.read());
}

}  // namespace
