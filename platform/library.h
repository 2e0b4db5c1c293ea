// Loading libraries by name, as the modules and the host do: search folders, reference
// counting per library, symbol lookup, and the file version of a library file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Library;  // opaque; one per loaded file, shared by all references

// Folders searched, in order, for a library named "Name": "<dir>/Name.so", then
// "<dir>/libName.so". The host sets the gauges folder and the simulator's working folder.
void setLibrarySearchPath(std::vector<std::filesystem::path> dirs);
std::vector<std::filesystem::path> librarySearchPath();

// Loads (or takes one more reference to) the library of this name. nullptr on failure,
// with the reason in lastLibraryError(). The name is a bare module name: it never contains
// a path separator or "..", so a name cannot reach outside the search folders.
Library* loadLibrary(std::string_view name);
// Loads a library from an explicit file (the host's module loader uses this after finding the file).
Library* loadLibraryFile(const std::filesystem::path& file);
// The library already loaded under this name, without taking a reference; nullptr if none.
Library* findLoadedLibrary(std::string_view name);
// Address of an exported symbol, or nullptr.
void* findSymbol(Library* lib, const char* symbol);
// Drops one reference; the library is unloaded when the last one goes.
void releaseLibrary(Library* lib);
int libraryReferenceCount(std::string_view name);  // 0 when not loaded
std::string lastLibraryError();

// Where a loaded library lies in memory: its load address and the extent of its image.
struct LibraryImage {
    std::uintptr_t base = 0;
    std::size_t size = 0;
    // True when [address, address + bytes) lies inside the image.
    bool holds(std::uintptr_t address, std::size_t bytes) const {
        return address >= base && bytes <= size && address - base <= size - bytes;
    }
};
// nullopt when the library is not loaded (or the loader cannot tell).
std::optional<LibraryImage> libraryImage(Library* lib);

struct FileVersion { std::uint16_t major = 0, minor = 0, build = 0, revision = 0; };
// The version a library file carries (an exported "SolvaneFileVersion" string "a.b.c.d"),
// or nullopt when the library is not found or carries none.
std::optional<FileVersion> libraryFileVersion(std::string_view name);
// Strict reading of "a.b.c.d": four decimal numbers of 0..65535 and nothing else.
std::optional<FileVersion> parseFileVersion(std::string_view text);

namespace testing {
void failLibraryLoad(std::string name);             // loads of this name fail until cleared
void failSymbolLookup(std::string name, std::string symbol);
void clearLibraryFailures();
}

}  // namespace plat
