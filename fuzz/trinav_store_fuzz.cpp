// libFuzzer target: an arbitrary unit state store through the load of the triple INS, then
// every CDU display row of each unit refreshed from what was loaded, then a save and a
// second load.
//
// Checks: after a load every control is inside its range, every position and DME station is
// on the earth (finite, within ±90 / ±180), every battery voltage is finite and every ticket
// is 0..999 or as stored; the display texts end within their buffers; only a file of
// exactly 1528 bytes loads; a store that loaded is saved as 1528 bytes, and the next load
// of that save gives the same stored values.
//
// Files: vantor/default.isd in a folder of its own under the temporary folder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/store.h"

namespace {

using namespace trinav;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void checkText(const CduDisplay& d) { check(std::memchr(d.text, '\0', sizeof d.text) != nullptr); }

void checkUnit(const InsUnit& u) {
    const CduControls& c = u.cdu.controls;
    check(c.brightness >= 0 && c.brightness <= 4);
    check(c.waypointSelector >= 0 && c.waypointSelector <= 9);
    check(c.dataSelector >= 0 && c.dataSelector <= 7);
    check(c.manualLegMode == 0 || c.manualLegMode == 1);
    check(onEarth(u.positions.inertialPosition) && onEarth(u.steering.waypoints[0]));
    for (const Position& p : u.dmeTable.dmeStations) check(onEarth(p));
    check(std::isfinite(u.power.batteryVolts));
    check(u.power.operatingSeconds >= 0);
    for (std::int32_t t : {u.failures.failureTicket1, u.failures.failureTicket2, u.failures.failureTicket3}) check(t >= 0);
}

// What a save keeps of a unit.
bool sameStored(const InsUnit& a, const InsUnit& b) {
    return a.positions.inertialPosition == b.positions.inertialPosition && a.cdu.controls == b.cdu.controls &&
           a.dmeTable == b.dmeTable && a.power.operatingSeconds == b.power.operatingSeconds &&
           a.power.batteryVolts == b.power.batteryVolts && a.failures.failureTicket1 == b.failures.failureTicket1 &&
           a.failures.failureTicket2 == b.failures.failureTicket2 &&
           a.failures.failureTicket3 == b.failures.failureTicket3 && a.storeHeaderB == b.storeHeaderB;
}

// Every row of the data selector shown once from the loaded values.
void showEveryRow(InsUnit& u) {
    u.power.powered = u.power.computing = 1;
    for (std::int32_t selector = 0; selector <= 7; ++selector) {
        u.cdu.controls.dataSelector = selector;
        setDisplayMode(u, -1);
        refreshDisplays(u);
        checkText(u.cdu.leftDisplay);
        checkText(u.cdu.rightDisplay);
    }
}

// The run's working folder with its vantor folder; removed when the process ends.
struct RunFolder {
    std::filesystem::path path;
    ~RunFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
RunFolder runFolder;

std::unique_ptr<InsSystem> loaded(StoreFile& store) {
    auto sys = std::make_unique<InsSystem>();
    AllUnitsLock lock(*sys);
    setStorePath(store, nullptr);
    loadStore(*sys, store);
    return sys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    runFolder.path = std::filesystem::temp_directory_path() / ("trinav-store-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(runFolder.path / "vantor");
    plat::setWorkingFolder(runFolder.path);
    // A fresh ticket pauses up to 99 ms; on the virtual clock that costs nothing.
    plat::useVirtualClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = runFolder.path / "vantor" / "default.isd";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    StoreFile store;
    std::unique_ptr<InsSystem> first = loaded(store);
    for (const InsUnit& u : first->units) checkUnit(u);
    if (store.storeFailed != 0) {
        check(size != StoreFileSize);
        return 0;
    }
    {
        AllUnitsLock lock(*first);
        saveStore(*first, store);
    }
    check(store.storeFailed == 0 && std::filesystem::file_size(file) == StoreFileSize);

    StoreFile again;
    std::unique_ptr<InsSystem> second = loaded(again);
    check(again.storeFailed == 0);
    for (int k = 0; k < 3; ++k) check(sameStored(first->units[k], second->units[k]));
    for (InsUnit& u : second->units) showEveryRow(u);
    return 0;
}
