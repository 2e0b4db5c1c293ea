// The store's byte layout (little-endian, IEEE 754 doubles, no checksum):
//
//   0 u32 headerWordA (10)   4 u32 headerWordB (10 new; unit 1's storeHeaderB at a save)
//   8 256 reserved           264, 600, 936: the UnitBlock of units 1, 2, 3 (336 bytes each)
//   1272 256 reserved
//
// UnitBlock: 0 f64 latitude, 8 f64 longitude (inertial position); 16 i32 brightness,
// 20 i32 waypointSelector, 24 i32 dataSelector, 28 i32 manualLegMode; 32 ten (f64, f64) DME
// stations; 192 ten i8 elevations; 202 ten u8 valid flags; 212 u32 operatingSeconds;
// 216 f64 batteryVolts; 224, 228, 232 u32 failure tickets 1..3; 236 100 reserved.
#include "trinav/unit/store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/files.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/random_source.h"

namespace trinav {

namespace {

constexpr std::uint32_t HeaderWordA = 10, NewHeaderWordB = 10;
constexpr double NewBatteryVolts = 28.0;
constexpr std::size_t HeaderB = 4, FirstBlock = 264, BlockSize = 336;
constexpr const char* StoreFolder = ".\\vantor";
constexpr const char* StorePrefix = ".\\vantor\\";
constexpr const char* StoreSuffix = ".Isd";

// Offsets within a UnitBlock.
namespace at {
constexpr std::size_t latitude = 0, longitude = 8, brightness = 16, waypointSelector = 20, dataSelector = 24,
                      manualLegMode = 28, stations = 32, elevations = 192, valid = 202, operatingSeconds = 212,
                      batteryVolts = 216, tickets = 224;
}

static_assert(FirstBlock + 3 * BlockSize + 256 == StoreFileSize, "three blocks between two reserved areas");
static_assert(at::tickets + 3 * 4 + 100 == BlockSize, "a block ends with 100 reserved bytes");

// ----- bytes ---------------------------------------------------------------------------------

void putU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putF64(std::string& b, std::size_t at, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
std::uint32_t getU32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}
std::int32_t getI32(std::string_view b, std::size_t at) { return std::bit_cast<std::int32_t>(getU32(b, at)); }
double getF64(std::string_view b, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return std::bit_cast<double>(bits);
}

// An unsigned stored count in the unit's signed field: beyond its range it stays at the top.
std::int32_t storedCount(std::uint32_t v) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(v, std::numeric_limits<std::int32_t>::max()));
}
std::uint32_t countToStore(std::int32_t v) { return static_cast<std::uint32_t>(std::max(v, 0)); }

// A stored position that is no place on the earth (not finite, beyond ±90 / ±180) reads as 0.
Position storedPosition(std::string_view b, std::size_t at) {
    const Position p{getF64(b, at), getF64(b, at + 8)};
    return onEarth(p) ? p : Position{};
}

// ----- the unit's part -----------------------------------------------------------------------------

void writeBlock(std::string& b, std::size_t block, const InsUnit& u) {
    putF64(b, block + at::latitude, u.positions.inertialPosition.latitude);
    putF64(b, block + at::longitude, u.positions.inertialPosition.longitude);
    const CduControls& c = u.cdu.controls;
    putU32(b, block + at::brightness, std::bit_cast<std::uint32_t>(c.brightness));
    putU32(b, block + at::waypointSelector, std::bit_cast<std::uint32_t>(c.waypointSelector));
    putU32(b, block + at::dataSelector, std::bit_cast<std::uint32_t>(c.dataSelector));
    putU32(b, block + at::manualLegMode, std::bit_cast<std::uint32_t>(c.manualLegMode));
    for (std::size_t i = 0; i < 10; ++i) {
        putF64(b, block + at::stations + 16 * i, u.dmeTable.dmeStations[i].latitude);
        putF64(b, block + at::stations + 16 * i + 8, u.dmeTable.dmeStations[i].longitude);
        b[block + at::elevations + i] = static_cast<char>(u.dmeTable.dmeElevation[i]);
        b[block + at::valid + i] = static_cast<char>(u.dmeTable.dmeStationValid[i]);
    }
    putU32(b, block + at::operatingSeconds, countToStore(u.power.operatingSeconds));
    putF64(b, block + at::batteryVolts, u.power.batteryVolts);
    const Failures& f = u.failures;
    const std::int32_t tickets[3] = {f.failureTicket1, f.failureTicket2, f.failureTicket3};
    for (std::size_t i = 0; i < 3; ++i) putU32(b, block + at::tickets + 4 * i, countToStore(tickets[i]));
}

// The stored ticket, or a fresh one for a ticket stored as 0.
std::int32_t ticket(InsSystem& sys, std::uint32_t stored) {
    return stored != 0 ? storedCount(stored) : randomNumber(sys);
}

void readBlock(InsSystem& sys, std::string_view b, std::size_t block, std::uint32_t headerB, InsUnit& u) {
    const Position p = storedPosition(b, block + at::latitude);
    u.positions.alignedPosition = p;
    u.positions.inertialPosition = p;
    u.positions.indicatedPosition = p;
    u.steering.waypoints[0] = p;

    // The controls index the CDU's tables: a stored value out of range is brought into it.
    CduControls& c = u.cdu.controls;
    c.brightness = std::clamp(getI32(b, block + at::brightness), 0, 4);
    c.waypointSelector = std::clamp(getI32(b, block + at::waypointSelector), 0, 9);
    c.dataSelector = std::clamp(getI32(b, block + at::dataSelector), 0, 7);
    c.manualLegMode = std::clamp(getI32(b, block + at::manualLegMode), 0, 1);

    for (std::size_t i = 0; i < 10; ++i) {
        u.dmeTable.dmeStations[i] = storedPosition(b, block + at::stations + 16 * i);
        u.dmeTable.dmeElevation[i] = static_cast<std::int8_t>(static_cast<unsigned char>(b[block + at::elevations + i]));
        u.dmeTable.dmeStationValid[i] = static_cast<std::uint8_t>(b[block + at::valid + i]);
    }
    u.power.operatingSeconds = storedCount(getU32(b, block + at::operatingSeconds));
    const double volts = getF64(b, block + at::batteryVolts);
    u.power.batteryVolts = std::isfinite(volts) ? volts : NewBatteryVolts;

    Failures& f = u.failures;
    f.failureTicket1 = ticket(sys, getU32(b, block + at::tickets));
    f.failureTicket2 = ticket(sys, getU32(b, block + at::tickets + 4));
    f.failureTicket3 = ticket(sys, getU32(b, block + at::tickets + 8));
    u.storeHeaderB = storedCount(headerB);
}

// ----- failures and the path ---------------------------------------------------------------------------

// The failure's code on all three units; the store is left alone from now on. False, for
// the load's `return fail(...)`.
bool fail(InsSystem& sys, StoreFile& store, Code code) {
    for (InsUnit& u : sys.units) raiseCode(u, code, CodeState::Recorded);
    store.storeFailed = 1;
    return false;
}

// A plain file name: no separator, drive colon, "..", or control character.
bool plainFileName(std::string_view name) {
    if (name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '\\' || c == '/' || c == ':' || c < 0x20 || c == 0x7F;
    });
}

const std::string& pathOf(StoreFile& store) {
    if (store.storePath.empty()) store.storePath = DefaultStorePath;
    return store.storePath;
}

// The store replaced whole: written to a temporary beside it and renamed over it, so a
// failed or interrupted write leaves the previous store as it was.
bool writeStore(const std::string& path, const std::string& bytes) { return plat::replaceFile(path, bytes); }

}  // namespace

std::string newStoreBytes() {
    std::string b(StoreFileSize, '\0');
    putU32(b, 0, HeaderWordA);
    putU32(b, HeaderB, NewHeaderWordB);
    for (std::size_t k = 0; k < 3; ++k) putF64(b, FirstBlock + k * BlockSize + at::batteryVolts, NewBatteryVolts);
    return b;
}

std::string storeBytes(const InsSystem& sys) {
    std::string b(StoreFileSize, '\0');
    putU32(b, 0, HeaderWordA);
    putU32(b, HeaderB, std::bit_cast<std::uint32_t>(sys.units[0].storeHeaderB));
    for (std::size_t k = 0; k < 3; ++k) writeBlock(b, FirstBlock + k * BlockSize, sys.units[k]);
    return b;
}

void setStorePath(StoreFile& store, const char* parameter) {
    store.pathRefused = false;
    const std::string_view name = parameter != nullptr ? std::string_view(parameter) : std::string_view();
    if (name.empty()) {
        store.storePath = DefaultStorePath;
        return;
    }
    std::string path = std::string(StorePrefix) + std::string(name) + StoreSuffix;
    if (!plainFileName(name) || path.size() > StorePathLimit) {
        store.storePath.clear();
        store.pathRefused = true;
        return;
    }
    store.storePath = std::move(path);
}

namespace {

// A store that could not be read whole: fresh batteries and tickets, the rest as it was.
bool readFailed(InsSystem& sys, StoreFile& store) {
    fail(sys, store, Code::StoreWrongSize);
    for (InsUnit& u : sys.units) {
        u.power.batteryVolts = NewBatteryVolts;
        u.failures.failureTicket1 = randomNumber(sys);
        u.failures.failureTicket2 = randomNumber(sys);
        u.failures.failureTicket3 = randomNumber(sys);
    }
    return false;
}

// True when the store was read into the units; false after its failure code.
bool readStore(InsSystem& sys, StoreFile& store) {
    if (store.pathRefused) return fail(sys, store, Code::StoreNotOpened);
    const std::string& path = pathOf(store);
    if (!plat::fileExists(path)) {
        // The folder is the installation's: it is never made here.
        if (!plat::fileExists(StoreFolder)) return fail(sys, store, Code::StoreNotOpened);
        if (!writeStore(path, newStoreBytes())) return fail(sys, store, Code::StoreNewFileNotWritten);
    }
    // Never more than a store holds, and one byte to tell a longer file, which is no store
    // either. A pipe, a device or a folder at the path is a store that cannot be opened.
    const std::optional<std::string> bytes = plat::readFile(path, StoreFileSize + 1);
    if (!bytes) return fail(sys, store, Code::StoreNotOpened);
    if (bytes->size() != StoreFileSize) return readFailed(sys, store);
    const std::uint32_t headerB = getU32(*bytes, HeaderB);
    for (std::size_t k = 0; k < 3; ++k) readBlock(sys, *bytes, FirstBlock + k * BlockSize, headerB, sys.units[k]);
    return true;
}

}  // namespace

void loadStore(InsSystem& sys, StoreFile& store) {
    // A load that does not run to its end (an exception, which the gauge's callback would
    // absorb) is a failed one, so that the save at the next disconnect leaves the file alone.
    store.storeFailed = 1;
    try {
        if (readStore(sys, store)) store.storeFailed = 0;
    } catch (...) {
        try {
            readFailed(sys, store);
        } catch (...) {
            // The store stays failed all the same.
        }
    }
}

void saveStore(InsSystem& sys, StoreFile& store) {
    if (store.storeFailed != 0) return;
    if (store.pathRefused) {
        fail(sys, store, Code::StoreNotOpened);
        return;
    }
    if (!writeStore(pathOf(store), storeBytes(sys))) fail(sys, store, Code::StoreNotSaved);
}

}  // namespace trinav
