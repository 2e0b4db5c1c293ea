// Loading gauge modules: finding the file, checking its exports before anything of them
// is read, decoding its bitmaps on first use, and letting it go.
//
// Reads the module's dynamic symbols `Linkage`, `ImportTable` and `GaugeResources` (their
// sizes, alignment and type from the module's symbol table); writes the import table's
// services pointer; on Windows points its imports of the system's clock, sleeps, waits,
// thread start and sound player at the host's own (win32/system_calls.h).
#include "host/module_loader.h"

#ifdef _WIN32
#include <windows.h>

#include "host/win32/system_calls.h"
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/library.h"
#include "platform/quoted_input.h"

namespace host {

GaugeHeader* Module::findGauge(const std::string& gaugeName) const {
    if (!linkage) return nullptr;
    for (int i = 0; i < MaxGaugesPerModule && linkage->gauges[i]; ++i)
        if (linkage->gauges[i]->name && gaugeName == linkage->gauges[i]->name) return linkage->gauges[i];
    return nullptr;
}

std::string Module::gaugeNamedAlike(const std::string& gaugeName) const {
    if (!linkage) return {};
    auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    for (int i = 0; i < MaxGaugesPerModule && linkage->gauges[i]; ++i) {
        const char* gauge = linkage->gauges[i]->name;
        if (gauge && std::ranges::equal(std::string_view(gauge), gaugeName, same)) return gauge;
    }
    return {};
}

namespace {

// The file a module is in: "<name>.so", or "<name>.dll" on Windows.
#ifdef _WIN32
constexpr const char* ModuleSuffix = ".dll";
#else
constexpr const char* ModuleSuffix = ".so";
#endif

#ifdef _WIN32
// Whether [address, address + bytes) lies inside one section of the loaded image whose
// headers start at `base`, within the section's own size.
bool insideOneSection(std::uintptr_t base, std::uintptr_t address, std::size_t bytes) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
    if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
    const std::uintptr_t rva = address - base;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const std::uintptr_t start = section->VirtualAddress, size = section->Misc.VirtualSize;
        if (rva >= start && rva - start < size) return bytes <= size - (rva - start);
    }
    return false;
}
#endif

// An export is read as a whole record of its type only when the record fits and the address
// suits its alignment: on Linux the module's symbol table must say it is a data object at
// least that large; a Windows export carries no size, so there the whole record must lie
// inside the one section of the module's image that holds its address (a record always
// does). A module that exports, say, two one-byte objects under those names is refused
// instead of being read past their ends.
template <class Record>
bool exportFits(plat::Library* lib, const void* address, const char* symbol, const std::string& module,
                std::string& error) {
#ifdef _WIN32
    const std::optional<plat::LibraryImage> image = plat::libraryImage(lib);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (!image || !image->holds(at, sizeof(Record)) || !insideOneSection(image->base, at, sizeof(Record))) {
        error = "module \"" + module + "\" exports " + symbol + " where its " + std::to_string(sizeof(Record)) +
                "-byte record runs past the end of the section that holds it";
        return false;
    }
#else
    (void)lib;
    Dl_info info{};
    void* found = nullptr;
    if (!dladdr1(address, &info, &found, RTLD_DL_SYMENT) || !found || info.dli_saddr != address) {
        error = "module \"" + module + "\" exports " + symbol + " without a symbol entry that gives its size";
        return false;
    }
    const auto* entry = static_cast<const ElfW(Sym)*>(found);
    if (ELF64_ST_TYPE(entry->st_info) != STT_OBJECT) {
        error = "module \"" + module + "\" exports " + symbol + " as something other than a data object";
        return false;
    }
    if (entry->st_size < sizeof(Record)) {
        error = "module \"" + module + "\" exports " + symbol + " as a " + std::to_string(entry->st_size) +
                "-byte object; its record takes " + std::to_string(sizeof(Record)) + " bytes";
        return false;
    }
#endif
    if (reinterpret_cast<std::uintptr_t>(address) % alignof(Record) != 0) {
        error = "module \"" + module + "\" exports " + symbol + " at an address not aligned to " +
                std::to_string(alignof(Record)) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const Bitmap> BitmapCache::decode(const unsigned char* png, std::size_t size, const char* svg,
                                                   std::size_t svgSize) {
    std::string_view key(reinterpret_cast<const char*>(png), size);
    auto found = byPng_.find(key);
    if (found != byPng_.end()) return found->second;
    std::shared_ptr<const Bitmap> b = Bitmap::fromPng(std::string(key), svg ? std::string(svg, svgSize) : std::string());
    if (!b) return nullptr;
    // Keyed by the bitmap's own copy of the bytes, which lives as long as the entry.
    return byPng_.emplace(std::string_view(b->png()), b).first->second;
}

void BitmapCache::prune() {
    std::erase_if(byPng_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

#ifdef _WIN32
namespace {

// The size of the module's BITMAP resource of this id, as the simulator's DLLs carry their
// pictures (they export no GaugeResources table): the header of the packed bitmap. nullptr
// when the module has no such resource or its header is no bitmap's.
std::shared_ptr<const Bitmap> resourceBitmap(plat::Library* lib, std::int32_t id) {
    const std::optional<plat::LibraryImage> image = plat::libraryImage(lib);
    if (!image || id < 0 || id > 0xFFFF) return nullptr;
    auto* module = reinterpret_cast<HMODULE>(image->base);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    constexpr LONG MaxSide = 32767;
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (header.biSize < sizeof header || header.biWidth <= 0 || header.biWidth > MaxSide || height == 0 ||
        height > MaxSide)
        return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->width = static_cast<int>(header.biWidth);
    b->height = static_cast<int>(height);
    return b;
}

}  // namespace
#endif

const Bitmap* Module::bitmap(std::int32_t id) {
    auto found = bitmaps.find(id);
    if (found != bitmaps.end()) return found->second.get();
#ifdef _WIN32
    if (!resources && library) {
        auto b = resourceBitmap(library, id);
        if (!b) return nullptr;
        return bitmaps.emplace(id, std::move(b)).first->second.get();
    }
#endif
    if (!resources || !cache) return nullptr;
    for (std::uint32_t i = 0; i < resources->count; ++i) {
        const ResourceBitmap& r = resources->bitmaps[i];
        if (r.id != id || !r.png) continue;
        auto b = cache->decode(r.png, r.pngSize, r.svg, r.svgSize);
        if (!b) return nullptr;
        return bitmaps.emplace(id, std::move(b)).first->second.get();
    }
    return nullptr;
}

std::unique_ptr<Module> loadModule(const std::vector<std::filesystem::path>& gaugeDirs, const std::string& name,
                                   PanelServices* services, BitmapCache& cache, std::string& error) {
    std::filesystem::path file;
    std::string searched;
    for (const auto& dir : gaugeDirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / (name + ModuleSuffix), ec)) {
            file = dir / (name + ModuleSuffix);
            break;
        }
        searched += (searched.empty() ? "" : ", ") + dir.string();
    }
    if (file.empty()) {
        error = "module " + plat::inQuotes(name) + " not found in " + (searched.empty() ? "(no gauges folder)" : searched);
        return nullptr;
    }
    plat::Library* lib = plat::loadLibraryFile(file);
    if (!lib) {
        error = "module \"" + name + "\" cannot be loaded: " + plat::lastLibraryError();
        return nullptr;
    }
    auto* linkage = static_cast<struct Linkage*>(plat::findSymbol(lib, "Linkage"));
    auto* imports = static_cast<struct ImportTable*>(plat::findSymbol(lib, "ImportTable"));
    if (!linkage || !imports) {
        error = "module \"" + name + "\" does not export " +
                std::string(!linkage && !imports ? "Linkage and ImportTable" : !linkage ? "Linkage" : "ImportTable");
        plat::releaseLibrary(lib);
        return nullptr;
    }
    auto* resources = static_cast<const ResourceTable*>(plat::findSymbol(lib, "GaugeResources"));
    if (!exportFits<struct Linkage>(lib, linkage, "Linkage", name, error) ||
        !exportFits<struct ImportTable>(lib, imports, "ImportTable", name, error) ||
        (resources && !exportFits<ResourceTable>(lib, resources, "GaugeResources", name, error))) {
        plat::releaseLibrary(lib);
        return nullptr;
    }
    if (linkage->moduleId != ModuleId || imports->panels.id != PanelServicesImportId) {
        error = "module \"" + name + "\" has a Linkage or ImportTable this host does not understand";
        plat::releaseLibrary(lib);
        return nullptr;
    }
#ifdef _WIN32
    // Before the module runs anything of the host's: its clock, sleeps, waits, threads and
    // sounds are the host's from its ModuleInit on.
    const std::optional<plat::LibraryImage> image = plat::libraryImage(lib);
    bool sharesPlatform = false;
    if (!image || !win32::redirectSystemCalls(image->base, image->size, error, &sharesPlatform)) {
        error = "module \"" + name + "\" cannot run on this host's clock: " +
                (image ? error : std::string("its image cannot be found"));
        plat::releaseLibrary(lib);
        return nullptr;
    }
#endif
    auto m = std::make_unique<Module>();
    m->name = name;
    m->file = file;
    m->library = lib;
    m->linkage = linkage;
    m->imports = imports;
    m->resources = resources;
    m->cache = &cache;
#ifdef _WIN32
    m->ownPlatform = !sharesPlatform;
#endif
    imports->panels.services = services;
    if (linkage->moduleInit) linkage->moduleInit();
    return m;
}

void unloadModule(Module& m) {
    if (m.linkage && m.linkage->moduleDeinit) m.linkage->moduleDeinit();
    m.bitmaps.clear();
    if (m.library) plat::releaseLibrary(m.library);
    m.library = nullptr;
    m.linkage = nullptr;
    m.imports = nullptr;
    m.resources = nullptr;
}

}  // namespace host
