// The unit state store: one binary file of 1528 bytes that keeps, for each of the three
// units, the last inertial position, the CDU controls, the DME station table, the operating
// time, the battery charge and the three failure tickets from one run to the next. It holds
// no waypoints: after a load, waypoint 0 is the stored position and 1..9 are empty.
//
// Files: ".\vantor\default.isd", or ".\vantor\<name>.Isd" for the "Config" gauge's parameter
// string <name>; read once per module life, replaced whole (a temporary file renamed over
// it) at every save. Writes: the stored fields of the three units; codes 08-80..08-83.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trinav {

struct InsSystem;
struct InsUnit;

constexpr std::size_t StoreFileSize = 1528;
constexpr std::size_t StorePathLimit = 255;
constexpr const char* DefaultStorePath = ".\\vantor\\default.isd";

// The module-wide store state.
struct StoreFile {
    std::string storePath;      // at most StorePathLimit characters; empty until set
    bool pathRefused = false;   // the name was no plain file name: the store cannot be opened
    // A load or save failed (or a load did not finish): the file is left alone from now on.
    std::int32_t storeFailed = 0;
};

// The path for the "Config" gauge's parameter string (null or empty: the default file).
// A name that is not a plain file name (a path separator, a drive colon, "..", a control
// character) or that makes the path longer than 255 characters is refused: the store then
// counts as one that cannot be opened.
void setStorePath(StoreFile& store, const char* parameter);
// Loads the store into the three units, creating it with new contents when there is none.
// Reads at most 1529 bytes: a file of any size but 1528 is a bad store (08-82), and a path
// that is no regular file (a pipe, a device, a folder) one that cannot be opened (08-81).
// A load that fails in any way, an exception included, leaves `storeFailed` set, so the
// file is never overwritten. Called under the three unit locks (it draws fresh tickets).
void loadStore(InsSystem& sys, StoreFile& store);
// Writes the three units' stored fields, unless a load or save failed before. Under the
// three unit locks.
void saveStore(InsSystem& sys, StoreFile& store);

// The 1528 bytes of a new store, and of the store the units would write now.
std::string newStoreBytes();
std::string storeBytes(const InsSystem& sys);

}  // namespace trinav
