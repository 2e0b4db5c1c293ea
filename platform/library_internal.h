// Private to the platform library: the record of a loaded library (library.cpp keeps the
// registry) and the system loader underneath it, one backend per system
// (posix/library_loader.cpp over dlopen, win32/library_loader.cpp over LoadLibrary).
#pragma once

#include "platform/library.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Library {
    std::filesystem::path file;      // canonical
    std::vector<std::string> names;  // bare names it was loaded under, and its file stems
    void* handle = nullptr;          // the system loader's
    int references = 0;

    bool knownAs(std::string_view name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    void addName(std::string name) {
        if (!name.empty() && !knownAs(name)) names.push_back(std::move(name));
    }
};

namespace detail {

// The file names a bare library name is looked for under in each search folder, in order.
std::vector<std::string> libraryFileNames(std::string_view name);
// The file the system's own search finds for a bare library name after the search folders,
// or nullopt (always on Linux, where a module's libraries lie in the search folders).
std::optional<std::filesystem::path> systemLibrarySearch(std::string_view name);
// The system's handle of the library in this file, or nullptr with the reason in `error`.
void* openLibraryFile(const std::filesystem::path& canonical, std::string& error);
bool closeLibraryHandle(void* handle, std::string& error);
void* librarySymbol(void* handle, const char* symbol, std::string& error);
std::optional<LibraryImage> libraryImageOf(void* handle);
// The file version the loaded library carries; nullopt when it carries none, and also when
// it carries one that cannot be read (`malformed` is then set).
std::optional<FileVersion> fileVersionOf(Library& lib, bool& malformed);

}  // namespace detail
}  // namespace plat
