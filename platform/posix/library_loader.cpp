// Linux backend of the library loader: dlopen and dlsym; a library's image from its
// loadable segments; its file version from the exported "SolvaneFileVersion" string.
#include "platform/library_internal.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace plat::detail {

namespace {

// Turns a library file into a handle through dlopen, then answers from that handle for symbols,
// the mapped image and the file version. When opening, closing or a symbol lookup fails, the
// loader's reason goes into `error`. dlerror hands a message out once and then clears it, so the
// reason is fetched straight after the failing call and by a single dlerror call. The image and
// version lookups return nullopt instead of a reason.
std::string dlReason() {
    const char* reason = dlerror();
    return reason ? std::string(reason) : std::string("unknown dynamic loader error");
}

}  // namespace

// The name "abc" gives "abc.so", then "libabc.so".
std::vector<std::string> libraryFileNames(std::string_view name) {
    const std::string plain = std::string(name) + ".so";
    return {plain, "lib" + plain};
}

std::optional<std::filesystem::path> systemLibrarySearch(std::string_view) { return std::nullopt; }

void* openLibraryFile(const std::filesystem::path& canonical, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the library's symbols out of the lookups of libraries loaded later.
    void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = dlReason();
    return handle;
}

bool closeLibraryHandle(void* handle, std::string& error) {
    if (dlclose(handle) == 0) return true;
    error = dlReason();
    return false;
}

void* librarySymbol(void* handle, const char* symbol, std::string& error) {
    // Drops any older message, so a reason read below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle, symbol);
    if (!address) error = dlReason();
    return address;
}

std::optional<LibraryImage> libraryImageOf(void* handle) {
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return std::nullopt;
    struct Search {
        ElfW(Addr) bias;
        std::optional<LibraryImage> image;
    } search{map->l_addr, std::nullopt};
    // The image spans the library's loadable segments.
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // The walk visits each loaded object; the load bias taken from the link map picks out
            // ours.
            if (info->dlpi_addr != s->bias || s->image) return 0;
            ElfW(Addr) low = ~ElfW(Addr){0}, high = 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                low = std::min(low, ph.p_vaddr);
                // Segments at 0x0 of size 0x1800 and at 0x2000 of size 0x500 give low 0 and high
                // 0x2500. With no loadable segment high stays below low and no image is made.
                high = std::max(high, ph.p_vaddr + ph.p_memsz);
            }
            if (high > low) s->image = LibraryImage{info->dlpi_addr + low, static_cast<std::size_t>(high - low)};
            return s->image ? 1 : 0;
        },
        &search);
    return search.image;
}

std::optional<FileVersion> fileVersionOf(Library& lib, bool& malformed) {
    std::optional<FileVersion> version;
    if (const auto* text = static_cast<const char*>(findSymbol(&lib, "SolvaneFileVersion"))) {
        // "65535.65535.65535.65535" and its NUL. Where the loader knows the size of the
        // exported array, never read past it, so an unterminated string is caught.
        std::size_t limit = 24;
        Dl_info info{};
        void* entry = nullptr;
        if (dladdr1(text, &info, &entry, RTLD_DL_SYMENT) != 0 && entry) {
            const auto* sym = static_cast<const ElfW(Sym)*>(entry);
            if (sym->st_size > 0) limit = std::min<std::size_t>(limit, sym->st_size);
        }
        const std::size_t length = strnlen(text, limit);
        if (length < limit) version = parseFileVersion(std::string_view(text, length));
        malformed = !version;
    }
    return version;
}

}  // namespace plat::detail
