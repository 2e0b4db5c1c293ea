/*
 * Checks the loading of shared libraries by name and by path, using small real libraries from a
 * build folder. A load yields a counted record that symbols are looked up in, and each load has to
 * be matched by a release before the file leaves the process. Failed calls return null or an empty
 * optional and leave their reason in lastLibraryError. The search path and the injected failures
 * are plat's own state, so the fixture sets them before each test and clears them after. The
 * parsing of version text is tested on its own, without the fixture.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder comes from the build as a macro, so this file does not compile without that
// definition.
const fs::path kTestLibs = SOLVANE_TESTLIB_DIR;

// The cast is unchecked: the address must belong to a function that takes nothing and returns int.
int callIntFunction(void* address) { return reinterpret_cast<int (*)()>(address)(); }

// Whether the dynamic loader still has this file in the process.
bool loaderHasFile(const fs::path& file) {
    // RTLD_NOLOAD yields a handle only if the file is already in the process, so asking does not
    // load it. A handle obtained this way still adds a reference, which dlclose must give back or
    // the library would stay loaded.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// Fixture that searches the test libraries by default and owns a scratch folder for tests that
// need links or other search folders.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::clearLibraryFailures();
        plat::setLibrarySearchPath({kTestLibs});
    }
    void TearDown() override {
        plat::testing::clearLibraryFailures();
        plat::setLibrarySearchPath({});
        std::error_code ec;
        // The folder exists only if scratch() was called; removing its links leaves the libraries
        // they point to in place.
        if (!scratch_.empty()) fs::remove_all(scratch_, ec);
    }
    // A folder of this test's own.
    const fs::path& scratch() {
        // Made on first use, so later calls in the same test return the same folder.
        if (scratch_.empty()) {
            scratch_ = fs::temp_directory_path() /
                       ("solvane-library-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(scratch_);
        }
        return scratch_;
    }

private:
    fs::path scratch_;
};

TEST_F(LibraryTest, SecondLoadSharesTheRecordAndOnlyTheLastReleaseUnloads) {
    plat::Library* first = plat::loadLibrary("versioned");
    ASSERT_NE(first, nullptr) << plat::lastLibraryError();
    plat::Library* second = plat::loadLibrary("versioned");
    // Equal pointers mean that a repeated load hands out the same record, so first and second are
    // two references to one thing and each needs its release.
    EXPECT_EQ(second, first);
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 2);

    plat::releaseLibrary(second);
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 1);
    EXPECT_EQ(plat::findLoadedLibrary("versioned"), first);
    void* answer = plat::findSymbol(first, "solvaneTestAnswer");
    ASSERT_NE(answer, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(callIntFunction(answer), 42);
    EXPECT_TRUE(loaderHasFile(kTestLibs / "versioned.so"));

    plat::releaseLibrary(first);
    EXPECT_EQ(plat::findLoadedLibrary("versioned"), nullptr);
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 0);
    // Asking the loader itself shows that the file was really unloaded, beyond plat having
    // forgotten its record.
    EXPECT_FALSE(loaderHasFile(kTestLibs / "versioned.so"));
}

TEST_F(LibraryTest, OneFileReachedByNameByPrefixedNameAndByPathIsOneLibrary) {
    // "alias" is found as libalias.so, a link to versioned.so: the same file underneath.
    fs::create_symlink(kTestLibs / "versioned.so", scratch() / "libalias.so");
    // Both folders are needed: the link is in scratch and the name "versioned" is found only in
    // the test libraries.
    plat::setLibrarySearchPath({scratch(), kTestLibs});

    plat::Library* byAlias = plat::loadLibrary("alias");
    ASSERT_NE(byAlias, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(plat::loadLibrary("versioned"), byAlias);
    EXPECT_EQ(plat::loadLibraryFile(kTestLibs / "versioned.so"), byAlias);
    // The count belongs to the file and not to the name: one load each by alias, by name and by
    // path add up to 3.
    EXPECT_EQ(plat::libraryReferenceCount("alias"), 3);
    EXPECT_EQ(plat::findLoadedLibrary("versioned"), byAlias);
    EXPECT_EQ(plat::findLoadedLibrary("libalias"), byAlias);

    // Three loads need three releases, whichever name they came through; afterwards none of the
    // names finds the library.
    for (int i = 0; i < 3; ++i) plat::releaseLibrary(byAlias);
    EXPECT_EQ(plat::findLoadedLibrary("alias"), nullptr);
    EXPECT_EQ(plat::findLoadedLibrary("versioned"), nullptr);
}

TEST_F(LibraryTest, FirstSearchFolderHoldingTheNameWins) {
    // The link carries the name "versioned" but leads to plain.so, so the symbols found tell which
    // folder was used.
    fs::create_symlink(kTestLibs / "plain.so", scratch() / "versioned.so");
    plat::setLibrarySearchPath({scratch(), kTestLibs});
    plat::Library* lib = plat::loadLibrary("versioned");
    ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
    EXPECT_NE(plat::findSymbol(lib, "solvaneTestPlain"), nullptr);
    EXPECT_EQ(plat::findSymbol(lib, "solvaneTestAnswer"), nullptr);
    plat::releaseLibrary(lib);
}

TEST_F(LibraryTest, NamesThatCouldLeaveTheSearchFoldersAreRefused) {
    // A sibling folder holding a real library, so a name that escaped would load.
    fs::create_directories(scratch() / "inner");
    fs::create_symlink(kTestLibs / "plain.so", scratch() / "escaped.so");
    fs::create_symlink(kTestLibs / "plain.so", scratch() / "inner" / "nested.so");
    // Only "inner" is searched, which puts escaped.so exactly one step above it, where
    // "../escaped" would reach it.
    plat::setLibrarySearchPath({scratch() / "inner"});

    // Separators of both kinds are refused anywhere in a name, and so is ".." even in "a..b",
    // which could not climb. This is stricter than resolvePath, which accepts dots inside a file
    // name.
    for (const char* name : {"", "../escaped", "..\\escaped", "..", "inner/nested", "inner\\nested",
                             "/tmp/escaped", "a..b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(plat::loadLibrary(name), nullptr);
        EXPECT_FALSE(plat::lastLibraryError().empty());
    }
    // The last name of the loop was "a..b", so that is the error still held here; adding a name
    // after it changes what this line must look for.
    EXPECT_NE(plat::lastLibraryError().find("\"a..b\""), std::string::npos) << plat::lastLibraryError();
    EXPECT_EQ(plat::findLoadedLibrary("escaped"), nullptr);
    EXPECT_EQ(plat::findLoadedLibrary("plain"), nullptr);

    plat::Library* nested = plat::loadLibrary("nested");  // the folder itself still works
    EXPECT_NE(nested, nullptr) << plat::lastLibraryError();
    plat::releaseLibrary(nested);
}

TEST_F(LibraryTest, MissingLibraryErrorNamesTheLibraryAndTheFolders) {
    EXPECT_EQ(plat::loadLibrary("nosuchgauge"), nullptr);
    // Kept as a copy, because the next failing load replaces the stored error.
    const std::string error = plat::lastLibraryError();
    EXPECT_NE(error.find("nosuchgauge"), std::string::npos) << error;
    EXPECT_NE(error.find(kTestLibs.string()), std::string::npos) << error;

    EXPECT_EQ(plat::loadLibraryFile(kTestLibs / "nosuchfile.so"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("nosuchfile.so"), std::string::npos) << plat::lastLibraryError();
}

TEST_F(LibraryTest, LastErrorBelongsToTheThreadThatFailed) {
    EXPECT_EQ(plat::loadLibrary("missingonmain"), nullptr);
    std::string otherThreadError;
    // The worker fails after the main thread did, so a single shared error text would now name
    // "missingonworker" in both. The join comes before the checks, which makes reading
    // otherThreadError here free of a race.
    std::thread([&] {
        EXPECT_EQ(plat::loadLibrary("missingonworker"), nullptr);
        otherThreadError = plat::lastLibraryError();
    }).join();
    EXPECT_NE(otherThreadError.find("missingonworker"), std::string::npos) << otherThreadError;
    EXPECT_NE(plat::lastLibraryError().find("missingonmain"), std::string::npos) << plat::lastLibraryError();
}

TEST_F(LibraryTest, InjectedLoadFailureHitsOnlyThatNameUntilCleared) {
    plat::testing::failLibraryLoad("plain");
    EXPECT_EQ(plat::loadLibrary("plain"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("plain"), std::string::npos);
    // The failure set for the name "plain" also hits a load by full path, so the path form is no
    // way around it.
    EXPECT_EQ(plat::loadLibraryFile(kTestLibs / "plain.so"), nullptr);
    plat::Library* other = plat::loadLibrary("versioned");
    EXPECT_NE(other, nullptr);
    plat::releaseLibrary(other);

    plat::testing::clearLibraryFailures();
    plat::Library* lib = plat::loadLibrary("plain");
    ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
    plat::releaseLibrary(lib);
}

TEST_F(LibraryTest, InjectedSymbolFailureHitsOnlyThatSymbol) {
    plat::Library* lib = plat::loadLibrary("versioned");
    ASSERT_NE(lib, nullptr);
    plat::testing::failSymbolLookup("versioned", "solvaneTestAnswer");
    // The library is already loaded, which shows that lookups consult the injected failures each
    // time and not just at load.
    EXPECT_EQ(plat::findSymbol(lib, "solvaneTestAnswer"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("solvaneTestAnswer"), std::string::npos);
    // Another symbol of the same library is still found, so the failure is tied to the pair of
    // library and symbol.
    EXPECT_NE(plat::findSymbol(lib, "SolvaneFileVersion"), nullptr);
    EXPECT_EQ(plat::findSymbol(lib, "noSuchSymbol"), nullptr);
    EXPECT_NE(plat::lastLibraryError().find("noSuchSymbol"), std::string::npos);

    plat::testing::clearLibraryFailures();
    EXPECT_NE(plat::findSymbol(lib, "solvaneTestAnswer"), nullptr);
    plat::releaseLibrary(lib);
}

TEST_F(LibraryTest, FileVersionIsReadWithoutKeepingTheLibrary) {
    const auto version = plat::libraryFileVersion("versioned");
    ASSERT_TRUE(version.has_value()) << plat::lastLibraryError();
    EXPECT_EQ(version->major, 1);
    EXPECT_EQ(version->minor, 2);
    EXPECT_EQ(version->build, 3);
    EXPECT_EQ(version->revision, 4);
    // Reading the version of a library that was not loaded leaves no record behind.
    EXPECT_EQ(plat::findLoadedLibrary("versioned"), nullptr);

    // "plain" loads normally in other tests, so this shows that a library can exist and still have
    // no version to report.
    EXPECT_FALSE(plat::libraryFileVersion("plain").has_value());
    EXPECT_FALSE(plat::libraryFileVersion("nosuchgauge").has_value());
    EXPECT_EQ(plat::findLoadedLibrary("plain"), nullptr);

    // Reading the version of a loaded library leaves its references as they were.
    plat::Library* lib = plat::loadLibrary("versioned");
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(plat::libraryFileVersion("versioned").has_value());
    // The count is 1 from the load above; a version read that kept a reference would make it 2.
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 1);
    plat::releaseLibrary(lib);

    // The version comes from the symbol SolvaneFileVersion inside the library, so blocking that
    // lookup leaves no version.
    plat::testing::failSymbolLookup("versioned", "SolvaneFileVersion");
    EXPECT_FALSE(plat::libraryFileVersion("versioned").has_value());
}

// Needs no library or search path, hence a plain TEST without the fixture.
TEST(FileVersionText, OnlyFourNumbersOfSixteenBitsAreAccepted) {
    struct Case {
        const char* text;
        bool ok;
        plat::FileVersion expected;
    };
    // Each part runs from 0 to 65535, so 65536 is refused rather than wrapped to 0, and
    // 99999999999 does not even fit in 32 bits. Signs and outer spaces, which common number
    // parsers let through, are refused as well.
    const Case cases[] = {
        {"1.2.3.4", true, {1, 2, 3, 4}},
        {"65535.0.10.65535", true, {65535, 0, 10, 65535}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"1.2.3", false, {}},
        {"1.2.3.4.5", false, {}},
        {"1.2.3.", false, {}},
        {"1..3.4", false, {}},
        {".1.2.3", false, {}},
        {"1.2.3.x", false, {}},
        {"65536.0.0.0", false, {}},
        {"99999999999.0.0.0", false, {}},
        {"-1.2.3.4", false, {}},
        {"+1.2.3.4", false, {}},
        {" 1.2.3.4", false, {}},
        {"1.2.3.4 ", false, {}},
        {"1,2,3,4", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = plat::parseFileVersion(c.text);
        ASSERT_EQ(version.has_value(), c.ok);
        // A refused text has no value, and reading through an empty optional would be undefined.
        if (!c.ok) continue;
        EXPECT_EQ(version->major, c.expected.major);
        EXPECT_EQ(version->minor, c.expected.minor);
        EXPECT_EQ(version->build, c.expected.build);
        EXPECT_EQ(version->revision, c.expected.revision);
    }
}

TEST_F(LibraryTest, ConcurrentLoadsAndReleasesBalance) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                // Odd rounds take "versioned" and even ones "plain", so each of the 4 threads
                // loads either library 25 times, 100 loads apiece in all. Constant loading and
                // releasing makes last releases and first loads overlap across threads.
                plat::Library* lib = plat::loadLibrary(i % 2 ? "versioned" : "plain");
                // An ASSERT returns from the enclosing function, here the lambda, so a failure
                // ends this thread's loop while the others run on.
                ASSERT_NE(lib, nullptr);
                EXPECT_NE(plat::findSymbol(lib, i % 2 ? "solvaneTestAnswer" : "solvaneTestPlain"), nullptr);
                plat::releaseLibrary(lib);
            }
        });
    }
    for (auto& t : threads) t.join();
    // The counts are read after every thread has been joined; a lost or doubled update would leave
    // them off zero.
    EXPECT_EQ(plat::libraryReferenceCount("versioned"), 0);
    EXPECT_EQ(plat::libraryReferenceCount("plain"), 0);
}

}  // namespace
