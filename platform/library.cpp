// The library services: one record per canonical file, reference counted, so that loading
// a module twice (by name or by file) shares it and only the last release unloads it. The
// system's loader is the backend's (posix/library_loader.cpp, win32/library_loader.cpp).
#include "platform/library.h"

#include "platform/library_internal.h"
#include "platform/thread_slot.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace plat {

namespace {

struct LibraryRegistry {
    std::mutex mutex;
    std::vector<std::filesystem::path> searchPath;
    std::vector<std::unique_ptr<Library>> loaded;  // in load order
    std::vector<std::string> failedLoads;
    std::vector<std::pair<std::string, std::string>> failedSymbols;  // library name, symbol

    // Callers hold the mutex.
    Library* byName(std::string_view name) const {
        for (const auto& lib : loaded)
            if (lib->knownAs(name)) return lib.get();
        return nullptr;
    }
    Library* byFile(const std::filesystem::path& file) const {
        for (const auto& lib : loaded)
            if (lib->file == file) return lib.get();
        return nullptr;
    }
    bool contains(const Library* wanted) const {
        return std::any_of(loaded.begin(), loaded.end(), [&](const auto& lib) { return lib.get() == wanted; });
    }
    bool loadFails(std::string_view name) const {
        return std::find(failedLoads.begin(), failedLoads.end(), name) != failedLoads.end();
    }
};

LibraryRegistry& registry() {
    static LibraryRegistry instance;
    return instance;
}

// Each thread sees the reason of its own last failure, as with the platform's last-error
// value. It is kept in the thread's slot, which the backend frees when the thread ends.
void fail(std::string message) { detail::threadSlot().libraryError = std::move(message); }

std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Why a bare module name is refused, or empty when it is acceptable.
std::string nameProblem(std::string_view name) {
    if (name.empty()) return "the library name is empty";
    if (name.find('\0') != std::string_view::npos) return "the library name contains a NUL character";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "library name " + inQuotes(name) + " contains a path separator";
    if (name.find("..") != std::string_view::npos) return "library name " + inQuotes(name) + " contains \"..\"";
    return {};
}

// Takes a reference to the library in `file`, loading it when it is not loaded yet.
// `names` are the names the record becomes findable under.
Library* loadResolved(const std::filesystem::path& file, std::string_view label, std::vector<std::string> names) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(file, ec);
    if (ec) {
        fail("cannot load library " + inQuotes(label) + " from " + inQuotes(file.string()) + ": " + ec.message());
        return nullptr;
    }
    names.push_back(canonical.stem().string());

    LibraryRegistry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        if (Library* lib = reg.byFile(canonical)) {
            ++lib->references;
            for (auto& n : names) lib->addName(std::move(n));
            return lib;
        }
    }

    // Loading runs the library's constructors, which may themselves use the platform; so
    // the registry is not locked meanwhile. The loader's own count keeps a racing second
    // open of the same file harmless: the extra handle is closed below.
    std::string reason;
    void* handle = detail::openLibraryFile(canonical, reason);
    if (!handle) {
        fail("cannot load library " + inQuotes(label) + " from " + inQuotes(canonical.string()) + ": " + reason);
        return nullptr;
    }

    Library* result = nullptr;
    bool duplicate = false;
    {
        std::lock_guard lock(reg.mutex);
        result = reg.byFile(canonical);
        if (result) {
            duplicate = true;
            ++result->references;
        } else {
            auto lib = std::make_unique<Library>();
            lib->file = canonical;
            lib->handle = handle;
            lib->references = 1;
            result = lib.get();
            reg.loaded.push_back(std::move(lib));
        }
        for (auto& n : names) result->addName(std::move(n));
    }
    if (duplicate) {
        std::string ignored;
        detail::closeLibraryHandle(handle, ignored);
    }
    return result;
}

}  // namespace

void setLibrarySearchPath(std::vector<std::filesystem::path> dirs) {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.searchPath = std::move(dirs);
}

std::vector<std::filesystem::path> librarySearchPath() {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.searchPath;
}

Library* loadLibrary(std::string_view name) {
    if (std::string problem = nameProblem(name); !problem.empty()) {
        fail("cannot load library: " + problem);
        return nullptr;
    }

    LibraryRegistry& reg = registry();
    std::vector<std::filesystem::path> dirs;
    {
        std::lock_guard lock(reg.mutex);
        if (reg.loadFails(name)) {
            fail("cannot load library " + inQuotes(name) + ": failure injected by a test");
            return nullptr;
        }
        // A name already loaded is that library, wherever the search path points now.
        if (Library* lib = reg.byName(name)) {
            ++lib->references;
            return lib;
        }
        dirs = reg.searchPath;
    }

    const std::vector<std::string> candidates = detail::libraryFileNames(name);
    for (const auto& dir : dirs) {
        for (const std::string& candidate : candidates) {
            const std::filesystem::path file = dir / candidate;
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                return loadResolved(file, name, {std::string(name), file.stem().string()});
        }
    }

    // Beyond the search folders, the system's own search where it has one (Windows: the
    // simulator's folder, the current folder, the system folders, PATH), as a module loading
    // a library by name there expects.
    if (const std::optional<std::filesystem::path> file = detail::systemLibrarySearch(name))
        return loadResolved(*file, name, {std::string(name), file->stem().string()});

    std::string where, files;
    for (const auto& dir : dirs) where += (where.empty() ? "" : ", ") + inQuotes(dir.string());
    for (const auto& candidate : candidates) files += (files.empty() ? "" : " or ") + candidate;
    fail("library " + inQuotes(name) + " not found (" + files + ") in " +
         (where.empty() ? std::string("any folder: no search folders are set") : where));
    return nullptr;
}

Library* loadLibraryFile(const std::filesystem::path& file) {
    if (file.empty()) {
        fail("cannot load library: the file name is empty");
        return nullptr;
    }
    const std::string stem = file.stem().string();
    {
        LibraryRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (reg.loadFails(stem) || reg.loadFails(file.filename().string())) {
            fail("cannot load library " + inQuotes(file.string()) + ": failure injected by a test");
            return nullptr;
        }
    }
    return loadResolved(file, file.string(), {stem});
}

Library* findLoadedLibrary(std::string_view name) {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.byName(name);
}

void* findSymbol(Library* lib, const char* symbol) {
    if (!lib || !symbol) {
        fail("symbol lookup without a library or a symbol name");
        return nullptr;
    }
    LibraryRegistry& reg = registry();
    // Locked throughout, so a concurrent last release cannot unload the library mid-lookup.
    std::lock_guard lock(reg.mutex);
    if (!reg.contains(lib)) {
        fail(std::string("symbol lookup of ") + inQuotes(symbol) + " in a library that is not loaded");
        return nullptr;
    }
    for (const auto& [name, sym] : reg.failedSymbols) {
        if (sym == symbol && lib->knownAs(name)) {
            fail("symbol " + inQuotes(symbol) + " of library " + inQuotes(name) + ": failure injected by a test");
            return nullptr;
        }
    }
    std::string reason;
    void* address = detail::librarySymbol(lib->handle, symbol, reason);
    if (!address) {
        fail("symbol " + inQuotes(symbol) + " not found in library " + inQuotes(lib->file.string()) + ": " + reason);
        return nullptr;
    }
    return address;
}

void releaseLibrary(Library* lib) {
    if (!lib) return;
    LibraryRegistry& reg = registry();
    void* unload = nullptr;
    std::string file;
    {
        std::lock_guard lock(reg.mutex);
        auto it = std::find_if(reg.loaded.begin(), reg.loaded.end(), [&](const auto& l) { return l.get() == lib; });
        if (it == reg.loaded.end()) {
            fail("release of a library that is not loaded");
            return;
        }
        if (--lib->references > 0) return;
        unload = lib->handle;
        file = lib->file.string();
        reg.loaded.erase(it);  // frees the record
    }
    // Outside the lock: the library's destructors may use the platform.
    if (std::string reason; !detail::closeLibraryHandle(unload, reason))
        fail("unloading library " + inQuotes(file) + " failed: " + reason);
}

int libraryReferenceCount(std::string_view name) {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const Library* lib = reg.byName(name);
    return lib ? lib->references : 0;
}

std::string lastLibraryError() {
    const detail::ThreadSlot* slot = detail::findThreadSlot();
    return slot != nullptr ? slot->libraryError : std::string{};
}

std::optional<LibraryImage> libraryImage(Library* lib) {
    if (!lib) return std::nullopt;
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (!reg.contains(lib)) return std::nullopt;
    return detail::libraryImageOf(lib->handle);
}

std::optional<FileVersion> parseFileVersion(std::string_view text) {
    FileVersion version;
    std::uint16_t* parts[] = {&version.major, &version.minor, &version.build, &version.revision};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
        // from_chars takes neither a sign nor spaces, so only digits get through.
        if (p == end || *p < '0' || *p > '9') return std::nullopt;
        std::uint16_t value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc()) return std::nullopt;
        *parts[i] = value;
        p = next;
    }
    if (p != end) return std::nullopt;
    return version;
}

std::optional<FileVersion> libraryFileVersion(std::string_view name) {
    Library* lib = loadLibrary(name);
    if (!lib) return std::nullopt;

    bool malformed = false;
    const std::optional<FileVersion> version = detail::fileVersionOf(*lib, malformed);
    if (malformed) fail("library " + inQuotes(name) + " carries a malformed file version");
    releaseLibrary(lib);
    return version;
}

namespace testing {

void failLibraryLoad(std::string name) {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failedLoads.push_back(std::move(name));
}

void failSymbolLookup(std::string name, std::string symbol) {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failedSymbols.emplace_back(std::move(name), std::move(symbol));
}

void clearLibraryFailures() {
    LibraryRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failedLoads.clear();
    reg.failedSymbols.clear();
}

}  // namespace testing

}  // namespace plat
