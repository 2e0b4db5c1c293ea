// The unit state store: the new file byte for byte, what a load gives the units and a save
// writes, short and damaged files, the names the "Config" gauge may give it, and saves that
// fail part way leaving the previous store as it was.
#include "trinav/unit/store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "ins_scenario.h"
#include "store_folder.h"
#include "platform/files.h"
#include "tests/support/pipe_guard.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/steering.h"

namespace {

using namespace trinav;
using trinavtest::Scenario;

constexpr std::size_t Block[] = {264, 600, 936};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

void putU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void putF64(std::string& b, std::size_t at, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(bits >> (8 * i));
}
std::uint32_t getU32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
    return v;
}
double getF64(const std::string& b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
    return std::bit_cast<double>(v);
}

// The new file as the format describes it, written out here rather than taken from the code.
std::string newFile() {
    std::string b(1528, '\0');
    putU32(b, 0, 10);
    putU32(b, 4, 10);
    for (std::size_t k : Block) putF64(b, k + 216, 28.0);
    return b;
}

class Store : public trinavtest::StoreFolder {
protected:
    void load(const char* parameter = nullptr) {
        AllUnitsLock lock(*sc.sys);
        setStorePath(store, parameter);
        loadStore(*sc.sys, store);
    }
    void save() {
        AllUnitsLock lock(*sc.sys);
        saveStore(*sc.sys, store);
    }
    // The next module life: fresh units, a fresh store state.
    void nextRun() {
        sc.sys = std::make_unique<InsSystem>();
        store = StoreFile{};
    }
    void write(const std::string& b, const char* name = "default.isd") const {
        std::ofstream(file(name), std::ios::binary) << b;
    }
    std::size_t filesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_ / "vantor"),
                                                      std::filesystem::directory_iterator()));
    }
    bool allUnitsHold(Code code) {
        for (int n = 1; n <= 3; ++n)
            if (codeState(sc.unit(n), code) != CodeState::Recorded) return false;
        return true;
    }

    Scenario sc;
    StoreFile store;
};

TEST_F(Store, AMissingStoreIsCreatedWithNewContentsAndTheUnitsStartFromIt) {
    for (int n = 1; n <= 3; ++n) {
        sc.unit(n).cdu.controls = {.brightness = 3, .dataSelector = 5, .manualLegMode = 1, .waypointSelector = 7};
        sc.unit(n).power.batteryVolts = 12.0;
    }
    load();
    EXPECT_EQ(bytes(), newFile());
    EXPECT_EQ(store.storeFailed, 0);
    for (int n = 1; n <= 3; ++n) {
        const InsUnit& u = sc.unit(n);
        EXPECT_EQ(u.positions.inertialPosition, (Position{0.0, 0.0}));
        EXPECT_EQ(u.cdu.controls, CduControls{});
        EXPECT_EQ(u.dmeTable, DmeStationTable{});
        EXPECT_EQ(u.power.batteryVolts, 28.0);
        EXPECT_EQ(u.storeHeaderB, 10);
        // The new file's tickets are 0: each unit draws its own.
        for (std::int32_t t : {u.failures.failureTicket1, u.failures.failureTicket2, u.failures.failureTicket3}) {
            EXPECT_GE(t, 0);
            EXPECT_LE(t, 999);
        }
        EXPECT_EQ(u.codes, CodeStore{}) << "unit " << n;
    }
}

TEST_F(Store, ASaveWritesEachUnitsBlockAndTheNextRunReadsItBack) {
    load();
    for (int n = 1; n <= 3; ++n) {
        InsUnit& u = sc.unit(n);
        u.positions.inertialPosition = {-33.5 - n, 151.25 + n};
        u.cdu.controls = {.brightness = n, .dataSelector = 7, .manualLegMode = 1, .waypointSelector = 9};
        u.power.operatingSeconds = 3600 * n;
        u.power.batteryVolts = 27.5 - n;
        u.failures.failureTicket1 = 100 + n;
        u.failures.failureTicket2 = 200 + n;
        u.failures.failureTicket3 = 999;
    }
    sc.unit(1).storeHeaderB = 12;
    save();

    const std::string b = bytes();
    ASSERT_EQ(b.size(), 1528u);
    EXPECT_EQ(getU32(b, 0), 10u);
    EXPECT_EQ(getU32(b, 4), 12u);  // unit 1's copy
    for (int n = 1; n <= 3; ++n) {
        const std::size_t k = Block[n - 1];
        EXPECT_EQ(getF64(b, k), -33.5 - n);
        EXPECT_EQ(getF64(b, k + 8), 151.25 + n);
        EXPECT_EQ(getU32(b, k + 16), static_cast<std::uint32_t>(n));
        EXPECT_EQ(getU32(b, k + 20), 9u);
        EXPECT_EQ(getU32(b, k + 24), 7u);
        EXPECT_EQ(getU32(b, k + 28), 1u);
        EXPECT_EQ(getU32(b, k + 212), 3600u * n);
        EXPECT_EQ(getF64(b, k + 216), 27.5 - n);
        EXPECT_EQ(getU32(b, k + 224), 100u + n);
        EXPECT_EQ(getU32(b, k + 228), 200u + n);
        EXPECT_EQ(getU32(b, k + 232), 999u);
    }
    // Nothing but the store is left in the folder: the temporary was renamed over it.
    EXPECT_EQ(filesInFolder(), 1u);

    nextRun();
    load();
    for (int n = 1; n <= 3; ++n) {
        const InsUnit& u = sc.unit(n);
        const Position p{-33.5 - n, 151.25 + n};
        EXPECT_EQ(u.positions.alignedPosition, p);
        EXPECT_EQ(u.positions.inertialPosition, p);
        EXPECT_EQ(u.positions.indicatedPosition, p);
        EXPECT_EQ(u.steering.waypoints[0], p);
        EXPECT_EQ(u.cdu.controls, (CduControls{.brightness = n, .dataSelector = 7, .manualLegMode = 1, .waypointSelector = 9}));
        EXPECT_EQ(u.power.operatingSeconds, 3600 * n);
        EXPECT_EQ(u.power.batteryVolts, 27.5 - n);
        EXPECT_EQ(u.failures.failureTicket1, 100 + n);
        EXPECT_EQ(u.failures.failureTicket3, 999);
        EXPECT_EQ(u.storeHeaderB, 12);
    }
}

TEST_F(Store, WaypointsAreGoneInTheNextRunAndDmeStationsKept) {
    load();
    InsUnit& u = sc.unit(2);
    ASSERT_TRUE(storeWaypoint(u, 3, {48.5, 11.25}));
    ASSERT_TRUE(storeDmeStation(u, 4, {47.125, -12.5}, -3));
    ASSERT_TRUE(storeDmeStation(u, 9, {-89.5, 179.75}, 15));
    const DmeStationTable stations = u.dmeTable;
    save();

    nextRun();
    load();
    EXPECT_EQ(sc.unit(2).dmeTable, stations);
    for (int w = 1; w <= 9; ++w) EXPECT_EQ(sc.unit(2).steering.waypointValid[w], 0) << w;
    EXPECT_EQ(sc.unit(1).dmeTable, DmeStationTable{});
}

TEST_F(Store, AThousandByteFileLeavesFreshBatteriesAndTicketsAndIsNeverOverwritten) {
    std::string shortFile(1000, '\x5a');
    write(shortFile);
    load();
    EXPECT_TRUE(allUnitsHold(Code::StoreWrongSize));
    EXPECT_EQ(store.storeFailed, 1);
    for (int n = 1; n <= 3; ++n) {
        const InsUnit& u = sc.unit(n);
        EXPECT_EQ(u.power.batteryVolts, 28.0);
        EXPECT_EQ(u.positions.inertialPosition, Position{});
        for (std::int32_t t : {u.failures.failureTicket1, u.failures.failureTicket2, u.failures.failureTicket3}) {
            EXPECT_GE(t, 0);
            EXPECT_LE(t, 999);
        }
    }
    sc.unit(1).cdu.controls.brightness = 4;
    save();
    EXPECT_EQ(bytes(), shortFile);
}

TEST_F(Store, ATicketStoredAsZeroIsDrawnAfreshAndThatValueIsSavedNextTime) {
    std::string b = newFile();
    for (std::size_t k : Block) {
        putU32(b, k + 224, 17);
        putU32(b, k + 228, 0);
        putU32(b, k + 232, 999);
    }
    write(b);
    load();
    const std::int32_t drawn = sc.unit(3).failures.failureTicket2;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 999);
    EXPECT_EQ(sc.unit(3).failures.failureTicket1, 17);
    EXPECT_EQ(sc.unit(3).failures.failureTicket3, 999);
    save();
    EXPECT_EQ(getU32(bytes(), Block[2] + 228), static_cast<std::uint32_t>(drawn));
}

TEST_F(Store, TheParameterNamesAPlainFileInTheVantorFolder) {
    struct Case {
        const char* parameter;
        const char* path;
    } cases[] = {
        {nullptr, ".\\vantor\\default.isd"},
        {"", ".\\vantor\\default.isd"},
        {"ABC", ".\\vantor\\ABC.Isd"},
        {"Solvane 002", ".\\vantor\\Solvane 002.Isd"},
    };
    for (const Case& c : cases) {
        setStorePath(store, c.parameter);
        EXPECT_EQ(store.storePath, c.path) << (c.parameter ? c.parameter : "(none)");
        EXPECT_FALSE(store.pathRefused);
    }
    load("ABC");
    EXPECT_EQ(bytes("ABC.Isd"), newFile());
    EXPECT_EQ(store.storeFailed, 0);
}

TEST_F(Store, ANameThatIsNoPlainFileNameIsAStoreThatCannotBeOpened) {
    const std::string longest(255 - 13, 'n');  // ".\vantor\" + name + ".Isd" fills the 255 characters
    {
        StoreFile s;
        setStorePath(s, longest.c_str());
        EXPECT_FALSE(s.pathRefused);
        EXPECT_EQ(s.storePath.size(), 255u);
    }
    const std::string tooLong = longest + "n";
    for (const char* name : {"..\\..\\boot", "../x", "sub/x", "sub\\x", "C:x", "a..b", "..", "tab\there", "\x7f",
                             tooLong.c_str()}) {
        SCOPED_TRACE(name);
        nextRun();
        load(name);
        EXPECT_TRUE(allUnitsHold(Code::StoreNotOpened));
        EXPECT_EQ(store.storeFailed, 1);
        save();
        EXPECT_EQ(filesInFolder(), 0u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
    }
}

TEST_F(Store, WithoutTheVantorFolderNothingIsCreated) {
    std::filesystem::remove_all(dir_ / "vantor");
    load();
    EXPECT_TRUE(allUnitsHold(Code::StoreNotOpened));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vantor"));
}

TEST_F(Store, ANewStoreThatCannotBeWrittenIsCode80) {
    plat::testing::failFiles(plat::testing::FileOp::Write, "vantor/");
    load();
    EXPECT_TRUE(allUnitsHold(Code::StoreNewFileNotWritten));
    EXPECT_EQ(store.storeFailed, 1);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(Store, AFailedSaveLeavesThePreviousStoreByteForByte) {
    for (auto op : {plat::testing::FileOp::Write, plat::testing::FileOp::Rename}) {
        SCOPED_TRACE(op == plat::testing::FileOp::Write ? "write" : "rename");
        std::string previous = newFile();
        putF64(previous, Block[0], 51.5);
        putF64(previous, Block[0] + 8, -0.125);
        write(previous);
        nextRun();
        load();
        ASSERT_EQ(store.storeFailed, 0);
        sc.unit(1).positions.inertialPosition = {10.0, 20.0};
        plat::testing::failFiles(op, "default.isd");
        save();
        plat::testing::clearFileFailures();
        EXPECT_TRUE(allUnitsHold(Code::StoreNotSaved));
        EXPECT_EQ(bytes(), previous);
        EXPECT_EQ(filesInFolder(), 1u);  // no temporary left behind
        // Failed once, the store is left alone for the rest of the module life.
        save();
        EXPECT_EQ(bytes(), previous);
    }
}

TEST_F(Store, LoadedValuesOutsideTheirRangesAreBroughtIntoThem) {
    std::string b = newFile();
    const std::size_t k = Block[1];
    putF64(b, k, NaN);
    putF64(b, k + 8, 12.0);
    putU32(b, k + 16, 5);
    putU32(b, k + 20, static_cast<std::uint32_t>(-1));
    putU32(b, k + 24, 0x7fffffff);
    putU32(b, k + 28, 2);
    putF64(b, k + 32 + 16 * 1, 45.0);
    putF64(b, k + 32 + 16 * 1 + 8, 181.0);
    putF64(b, k + 32 + 16 * 2, -Inf);
    putF64(b, k + 32 + 16 * 3, -90.0);
    putF64(b, k + 32 + 16 * 3 + 8, -180.0);
    putU32(b, k + 212, 0xffffffffu);
    putF64(b, k + 216, NaN);
    putF64(b, Block[2], 90.5);
    putF64(b, Block[2] + 216, -Inf);
    write(b);
    load();
    const InsUnit& u = sc.unit(2);
    EXPECT_EQ(u.positions.inertialPosition, Position{});
    EXPECT_EQ(u.cdu.controls, (CduControls{.brightness = 4, .dataSelector = 7, .manualLegMode = 1, .waypointSelector = 0}));
    EXPECT_EQ(u.dmeTable.dmeStations[1], Position{});
    EXPECT_EQ(u.dmeTable.dmeStations[2], Position{});
    EXPECT_EQ(u.dmeTable.dmeStations[3], (Position{-90.0, -180.0}));  // the edges are on the earth
    EXPECT_EQ(u.power.operatingSeconds, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(u.power.batteryVolts, 28.0);
    EXPECT_EQ(sc.unit(3).positions.inertialPosition, Position{});
    EXPECT_EQ(sc.unit(3).power.batteryVolts, 28.0);
    EXPECT_EQ(store.storeFailed, 0);
}

// A store the units had saved, but one byte short or with bytes after it: no file of any
// size but 1528 is taken for a store. Only 1529 bytes are ever read of it.
TEST_F(Store, AFileOfAnyOtherSizeIsABadStoreAndIsNeverOverwritten) {
    std::string stored = newFile();
    putF64(stored, Block[0], 12.5);
    putU32(stored, Block[0] + 24, 5);
    putF64(stored, Block[1] + 216, 12.0);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1527}, std::size_t{1529}, std::size_t{2028},
                                   std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        std::string b = stored;
        b.resize(size, '\x7f');
        write(b);
        nextRun();
        load();
        EXPECT_TRUE(allUnitsHold(Code::StoreWrongSize));
        EXPECT_EQ(store.storeFailed, 1);
        EXPECT_EQ(sc.unit(1).positions.inertialPosition, Position{});
        EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 0);
        EXPECT_EQ(sc.unit(2).power.batteryVolts, 28.0);
        save();
        EXPECT_EQ(bytes(), b);
    }
}

// A pipe that nothing writes into, and a device: stores that cannot be opened, never read
// and never replaced.
TEST_F(Store, APipeOrADeviceAtThePathIsAStoreThatCannotBeOpened) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", file("Zero.Isd"));
    for (const char* parameter : {static_cast<const char*>(nullptr), "Zero"}) {
        SCOPED_TRACE(parameter != nullptr ? parameter : "default");
        nextRun();
        testsupport::underPipeGuard(file(), [&] { load(parameter); });
        EXPECT_TRUE(allUnitsHold(Code::StoreNotOpened));
        EXPECT_EQ(store.storeFailed, 1);
        save();
    }
    EXPECT_TRUE(std::filesystem::is_fifo(file()));
    EXPECT_TRUE(std::filesystem::is_symlink(file("Zero.Isd")));
    EXPECT_EQ(filesInFolder(), 2u);
}

// A load cut short by an exception (here the read's, as one that found no memory would
// throw) is a failed load: the units get the fallback of a bad store and the file is kept.
TEST_F(Store, ALoadCutShortByAnExceptionIsABadStoreThatIsKept) {
    std::string stored = newFile();
    putF64(stored, Block[2], -45.0);
    putU32(stored, Block[2] + 228, 321);
    write(stored);
    plat::testing::failFiles(plat::testing::FileOp::ReadThrows, "default.isd");
    EXPECT_NO_THROW(load());
    plat::testing::clearFileFailures();
    EXPECT_TRUE(allUnitsHold(Code::StoreWrongSize));
    EXPECT_EQ(store.storeFailed, 1);
    EXPECT_EQ(sc.unit(3).power.batteryVolts, 28.0);
    save();
    EXPECT_EQ(bytes(), stored);
}

}  // namespace
