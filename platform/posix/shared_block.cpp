// Linux backend of the named shared blocks: a process-wide registry of zeroed memory
// blocks, each counted by its open handles and mapped views and freed when both are gone.
#include "platform/shared_block.h"
#include "platform/shared_block_faults.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ascii_text.h"

namespace plat {

namespace {

// Lets code in one process share zeroed memory by name. Creating or opening turns a name into a
// handle, mapping turns the handle into a pointer, and unmapping and closing give these back in
// either order, since a view keeps its block alive after the last handle has closed. The public
// functions take the registry's mutex before they touch it; the registry's own methods do not
// lock, so they must be called with it held.
constexpr std::size_t MaxBlockSize = 16u << 20;

struct Block {
    std::string name;
    std::unique_ptr<std::uint64_t[]> words;  // 64-bit words, so every word of the block is aligned
    std::size_t size = 0;
    int handles = 0;
    int views = 0;
};

struct Registry {
    std::mutex mutex;
    // Held by pointer so a Block keeps its address when the vector grows; the handle table stores
    // raw pointers to it.
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<std::pair<SharedBlockHandle, Block*>> handles;
    SharedBlockHandle nextHandle = 1;

    Block* byName(std::string_view name) {
        auto it = std::find_if(blocks.begin(), blocks.end(),
                               [&](const auto& b) { return sameTextIgnoringCase(b->name, name); });
        return it == blocks.end() ? nullptr : it->get();
    }
    Block* byHandle(SharedBlockHandle h) {
        auto it = std::find_if(handles.begin(), handles.end(), [&](const auto& e) { return e.first == h; });
        return it == handles.end() ? nullptr : it->second;
    }
    SharedBlockHandle newHandle(Block* b) {
        SharedBlockHandle h = nextHandle++;
        // 0 means failure to callers, so the counter skips it on wrapping round.
        if (nextHandle == 0) nextHandle = 1;
        handles.emplace_back(h, b);
        ++b->handles;
        return h;
    }
    // Frees the block once nothing refers to it any more; its name is free again.
    void release(Block* b) {
        if (b->handles > 0 || b->views > 0) return;
        std::erase_if(blocks, [&](const auto& p) { return p.get() == b; });
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

SharedBlockHandle createSharedBlock(std::string_view name, std::size_t size) {
    if (name.empty() || size == 0 || size > MaxBlockSize) return 0;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (detail::takeSharedBlockFailure(detail::SharedBlockStep::Create)) return 0;
    Block* b = reg.byName(name);
    // A block that already exists keeps its first size and contents; the size asked for now is
    // ignored.
    if (!b) {
        auto block = std::make_unique<Block>();
        block->name = std::string(name);
        block->size = size;
        // Rounded up to whole words: a size of 10 gives (10 + 7) / 8 = 2 words, while `size` stays
        // 10.
        block->words = std::make_unique<std::uint64_t[]>((size + 7) / 8);  // value-initialised: zeroed
        b = block.get();
        reg.blocks.push_back(std::move(block));
    }
    return reg.newHandle(b);
}

SharedBlockHandle openSharedBlock(std::string_view name) {
    if (name.empty()) return 0;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (detail::takeSharedBlockFailure(detail::SharedBlockStep::Open)) return 0;
    Block* b = reg.byName(name);
    return b ? reg.newHandle(b) : 0;
}

void* mapSharedBlock(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    Block* b = reg.byHandle(handle);
    if (!b || detail::takeSharedBlockFailure(detail::SharedBlockStep::Map)) return nullptr;
    // Repeated maps return the same address but count separately, so each needs its own unmap.
    ++b->views;
    return b->words.get();
}

void unmapSharedBlock(void* view) {
    if (!view) return;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = std::find_if(reg.blocks.begin(), reg.blocks.end(),
                           [&](const auto& b) { return b->words.get() == view && b->views > 0; });
    if (it == reg.blocks.end()) return;
    Block* b = it->get();
    --b->views;
    reg.release(b);
}

void closeSharedBlock(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = std::find_if(reg.handles.begin(), reg.handles.end(), [&](const auto& e) { return e.first == handle; });
    if (it == reg.handles.end()) return;
    Block* b = it->second;
    // The entry goes before the block can, so the table never keeps a pointer to a freed block.
    reg.handles.erase(it);
    --b->handles;
    reg.release(b);
}

std::size_t sharedBlockSize(SharedBlockHandle handle) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    Block* b = reg.byHandle(handle);
    return b ? b->size : 0;
}

bool sharedBlockExists(std::string_view name) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Still true when the handles are closed but a view remains.
    return reg.byName(name) != nullptr;
}

}  // namespace plat
