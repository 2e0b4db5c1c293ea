// panelhost's answers to a module's own system calls (host/win32/system_calls.h): a library
// that calls the system itself runs on the virtual clock once its imports are redirected,
// its sounds reach the host's record, and an image whose headers point outside it is refused
// before anything past its end is read.
#include "host/win32/system_calls.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/threads.h"

namespace {

using host::win32::redirectSystemCalls;
using host::win32::soundPathInFolder;

struct Caller {
    HMODULE module = LoadLibraryA(SOLVANE_SYSTEM_CALLER);
    template <class Function>
    Function* get(const char* name) {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    std::uintptr_t base() const { return reinterpret_cast<std::uintptr_t>(module); }
    std::size_t size() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
        return reinterpret_cast<const IMAGE_NT_HEADERS*>(base() + static_cast<std::uintptr_t>(dos->e_lfanew))
            ->OptionalHeader.SizeOfImage;
    }
    ~Caller() {
        if (module) FreeLibrary(module);
    }
};

class SystemCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(caller.module, nullptr);
        std::string error;
        ASSERT_TRUE(redirectSystemCalls(caller.base(), caller.size(), error)) << error;
        clock = &plat::useVirtualClock();
        plat::setSoundSink(plat::SoundSink::Record);
        plat::takeRecordedSounds();
    }
    void TearDown() override { plat::useRealClock(); }
    Caller caller;
    plat::VirtualClock* clock = nullptr;
};

TEST_F(SystemCalls, ClockReadsAndSleepsAreTheVirtualClocks) {
    auto* ticks = caller.get<DWORD()>("callerTicks");
    auto* counter = caller.get<LONGLONG()>("callerCounter");
    auto* sleep = caller.get<void(DWORD)>("callerSleep");
    EXPECT_EQ(ticks(), 0u);
    sleep(1500);
    EXPECT_EQ(clock->elapsedNs(), 1'500'000'000);
    EXPECT_EQ(ticks(), 1500u);
    EXPECT_EQ(counter(), clock->perfCounter());
}

// The thread takes part from its start: its sleep moves the clock while its starter waits
// for it, and its end, reached in real time, moves the clock no further.
TEST_F(SystemCalls, ThreadStartedByTheLibrarySleepsOnTheClock) {
    auto* threadSleeps = caller.get<DWORD(DWORD)>("callerThreadSleeps");
    EXPECT_EQ(threadSleeps(300), 7u);
    EXPECT_GE(clock->elapsedNs(), 300'000'000);
    EXPECT_LE(clock->elapsedNs(), 301'000'000);
    plat::testing::failThreadStarts(1);
    EXPECT_EQ(threadSleeps(300), 0u);
}

TEST_F(SystemCalls, PlayedFileIsRecordedByItsPathInTheWorkingFolder) {
    auto* play = caller.get<BOOL(const char*)>("callerPlay");
    const std::string folder = plat::workingFolder().string();
    play((folder + "\\sound/buh.wav").c_str());
    play(nullptr);
    const std::vector<plat::SoundCall> calls = plat::takeRecordedSounds();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "sound\\buh.wav");
    EXPECT_TRUE(calls[1].stop);
}

TEST(SoundPathInFolder, WhatFollowsTheFolderWithBackslashes) {
    struct Case {
        const char* file;
        const char* folder;
        const char* relative;
    };
    const Case cases[] = {
        {"C:\\run\\sound/buh.wav", "C:\\run", "sound\\buh.wav"},
        {"c:\\RUN\\klatsch.wav", "C:\\run\\", "klatsch.wav"},
        {"C:/run/sound/x.wav", "C:\\run", "sound\\x.wav"},
        {"D:\\other\\x.wav", "C:\\run", "D:\\other\\x.wav"},
        {"C:\\runner\\x.wav", "C:\\run", "C:\\runner\\x.wav"},
        {"C:\\run", "C:\\run", "C:\\run"},
        {"C:\\run\\x.wav", "", "C:\\run\\x.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(soundPathInFolder(c.file, c.folder), c.relative) << c.file;
}

// The headers of the library, copied into a buffer of a page, with one field changed: the
// redirection must refuse each without reading past the buffer.
TEST(RedirectSystemCalls, RefusesHeadersThatPointOutsideTheImage) {
    Caller caller;
    ASSERT_NE(caller.module, nullptr);
    constexpr std::size_t Page = 4096;
    std::vector<unsigned char> original(reinterpret_cast<const unsigned char*>(caller.module),
                                        reinterpret_cast<const unsigned char*>(caller.module) + Page);
    auto nt = [](std::vector<unsigned char>& image) {
        IMAGE_DOS_HEADER dos;
        std::memcpy(&dos, image.data(), sizeof dos);
        return reinterpret_cast<IMAGE_NT_HEADERS*>(image.data() + dos.e_lfanew);
    };
    nt(original)->OptionalHeader.SizeOfImage = Page;
    struct Case {
        const char* what;
        void (*change)(std::vector<unsigned char>&, IMAGE_NT_HEADERS*);
    };
    const Case cases[] = {
        {"no DOS signature", [](std::vector<unsigned char>& i, IMAGE_NT_HEADERS*) { i[0] = 0; }},
        {"PE headers past the end",
         [](std::vector<unsigned char>& i, IMAGE_NT_HEADERS*) {
             const LONG at = static_cast<LONG>(Page - 8);
             std::memcpy(i.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), &at, sizeof at);
         }},
        {"an image larger than it is",
         [](std::vector<unsigned char>&, IMAGE_NT_HEADERS* h) { h->OptionalHeader.SizeOfImage = 2 * Page; }},
        {"no import directory entry",
         [](std::vector<unsigned char>&, IMAGE_NT_HEADERS* h) { h->OptionalHeader.NumberOfRvaAndSizes = 1; }},
        {"import descriptors past the end",
         [](std::vector<unsigned char>&, IMAGE_NT_HEADERS* h) {
             h->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress = Page - 8;
         }},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image = original;
        c.change(image, nt(image));
        std::string error;
        EXPECT_FALSE(redirectSystemCalls(reinterpret_cast<std::uintptr_t>(image.data()), image.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
