// Windows backend of the named shared blocks: named file mappings backed by the paging
// file (CreateFileMappingA, OpenFileMappingA, MapViewOfFile), so a block an outside
// component of the simulator publishes ("mm_master") is the same memory here. The system
// keeps a mapping while any handle or view of it is left and zeroes it when it is made; a
// view starts on a page boundary. The platform's handles stand for system handles, in a
// small table; each remembers the block's size (for a block opened by name, the size of its
// mapped region, whole pages). The system forgets a mapping's name with its last handle even
// while views are left, so each view keeps a handle of its own: the block stays findable
// by name as long as anything refers to it.
//
// Names are the system's: they compare with regard to case, as kernel object names do.
#include "platform/shared_block.h"
#include "platform/shared_block_faults.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

namespace {

constexpr std::size_t MaxBlockSize = 16u << 20;

struct OpenBlock {
    SharedBlockHandle handle;
    HANDLE mapping;
    std::size_t size;
    DWORD access;  // FILE_MAP_READ for a block its maker shares only for reading
};

struct View {
    void* address;
    HANDLE mapping;  // a handle of the view's own
};

struct Registry {
    std::mutex mutex;
    std::vector<OpenBlock> open;
    std::vector<View> views;
    SharedBlockHandle nextHandle = 1;

    OpenBlock* byHandle(SharedBlockHandle h) {
        auto it = std::find_if(open.begin(), open.end(), [&](const OpenBlock& b) { return b.handle == h; });
        return it == open.end() ? nullptr : &*it;
    }
    SharedBlockHandle add(HANDLE mapping, std::size_t size, DWORD access = FILE_MAP_READ | FILE_MAP_WRITE) {
        SharedBlockHandle h = nextHandle++;
        if (nextHandle == 0) nextHandle = 1;
        open.push_back({h, mapping, size, access});
        return h;
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// A system name has no NUL inside it.
bool usableName(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// The size of a mapping made elsewhere: its region as a view shows it.
std::size_t regionSize(HANDLE mapping) {
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view) return 0;
    MEMORY_BASIC_INFORMATION info{};
    const std::size_t size = VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
    UnmapViewOfFile(view);
    return size;
}

}  // namespace

SharedBlockHandle createSharedBlock(std::string_view name, std::size_t size) {
    if (!usableName(name) || size == 0 || size > MaxBlockSize) return 0;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (detail::takeSharedBlockFailure(detail::SharedBlockStep::Create)) return 0;
    const std::string text(name);
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(size), text.c_str());
    if (!mapping) return 0;
    // An existing block is opened as it is, its size unchanged.
    if (GetLastError() == ERROR_ALREADY_EXISTS) size = regionSize(mapping);
    return reg.add(mapping, size);
}

SharedBlockHandle openSharedBlock(std::string_view name) {
    if (!usableName(name)) return 0;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (detail::takeSharedBlockFailure(detail::SharedBlockStep::Open)) return 0;
    const std::string text(name);
    DWORD access = FILE_MAP_READ | FILE_MAP_WRITE;
    HANDLE mapping = OpenFileMappingA(access, FALSE, text.c_str());
    if (!mapping && GetLastError() == ERROR_ACCESS_DENIED) {
        // Its maker shares it for reading only: a reader's view is all there is.
        access = FILE_MAP_READ;
        mapping = OpenFileMappingA(access, FALSE, text.c_str());
    }
    if (!mapping) return 0;
    return reg.add(mapping, regionSize(mapping), access);
}

void* mapSharedBlock(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    OpenBlock* b = reg.byHandle(handle);
    if (!b || detail::takeSharedBlockFailure(detail::SharedBlockStep::Map)) return nullptr;
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), b->mapping, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    void* view = MapViewOfFile(b->mapping, b->access, 0, 0, 0);
    if (!view) {
        CloseHandle(own);
        return nullptr;
    }
    reg.views.push_back({view, own});
    return view;
}

void unmapSharedBlock(void* view) {
    if (!view) return;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = std::find_if(reg.views.begin(), reg.views.end(), [&](const View& v) { return v.address == view; });
    if (it == reg.views.end()) return;  // not a view of ours
    UnmapViewOfFile(it->address);
    CloseHandle(it->mapping);
    reg.views.erase(it);
}

void closeSharedBlock(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = std::find_if(reg.open.begin(), reg.open.end(), [&](const OpenBlock& b) { return b.handle == handle; });
    if (it == reg.open.end()) return;
    CloseHandle(it->mapping);
    reg.open.erase(it);
}

std::size_t sharedBlockSize(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const OpenBlock* b = reg.byHandle(handle);
    return b ? b->size : 0;
}

bool sharedBlockExists(std::string_view name) {
    if (!usableName(name)) return false;
    const std::string text(name);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, text.c_str());
    if (!mapping) return false;
    CloseHandle(mapping);
    return true;
}

}  // namespace plat
