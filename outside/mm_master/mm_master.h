// The outside panel component that publishes the "mm_master" block: a named shared block
// whose 32-bit word at byte 0x168 is the panel's lighting word (non-zero: night). The rest
// of the block is reserved and stays zero. panelhost plays this component when a script
// asks for it (`block mm_master 0x168 V`): the block is created at its first write and
// kept for the publisher's life, and every later write changes the word in place, where
// every gauge that mapped the block sees it at its next update.
//
// Header-only, on top of the platform's shared blocks, so the host takes it without a
// library of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_block.h"

namespace outside {

struct BlockLayout {
    std::string_view name;
    std::size_t size;  // bytes
};

constexpr BlockLayout MmMasterBlock{"mm_master", 0x400};
constexpr std::size_t MmMasterLightingWord = 0x168;

// The outside blocks a host can publish, by name.
constexpr BlockLayout OutsideBlocks[] = {MmMasterBlock};

// Publishes outside blocks: each is created on its first write and held (handle and view)
// until the publisher goes; gauges that mapped it keep their views after that.
class BlockPublisher {
public:
    BlockPublisher() = default;
    BlockPublisher(const BlockPublisher&) = delete;
    BlockPublisher& operator=(const BlockPublisher&) = delete;
    ~BlockPublisher() {
        for (auto& b : blocks_) {
            plat::unmapSharedBlock(b.view);
            plat::closeSharedBlock(b.handle);
        }
    }

    // Writes a 32-bit word at a byte offset (a multiple of 4 inside the block). false with
    // the reason in `error` for an unknown block, a bad offset or a block that cannot be made.
    bool writeWord(std::string_view name, long long offset, std::uint32_t value, std::string& error) {
        const BlockLayout* layout = find(name);
        if (!layout) {
            error = "no outside block named \"" + std::string(name) + "\" (known: " + knownNames() + ")";
            return false;
        }
        if (offset < 0 || offset % 4 != 0 || static_cast<std::size_t>(offset) + 4 > layout->size) {
            error = "offset " + std::to_string(offset) + " is not a word of \"" + std::string(layout->name) +
                    "\" (a multiple of 4 below " + std::to_string(layout->size) + ")";
            return false;
        }
        void* view = publish(*layout, error);
        if (!view) return false;
        std::atomic_ref<std::uint32_t>(*wordAt(view, static_cast<std::size_t>(offset)))
            .store(value, std::memory_order_relaxed);
        return true;
    }

    // The word as published, or nullopt when the block has not been published here.
    std::optional<std::uint32_t> readWord(std::string_view name, std::size_t offset) const {
        for (const auto& b : blocks_)
            if (b.name == name && offset % 4 == 0 && offset + 4 <= b.size)
                return std::atomic_ref<std::uint32_t>(*wordAt(b.view, offset)).load(std::memory_order_relaxed);
        return std::nullopt;
    }

private:
    struct Published {
        std::string_view name;
        std::size_t size;
        plat::SharedBlockHandle handle;
        void* view;
    };

    static const BlockLayout* find(std::string_view name) {
        for (const auto& l : OutsideBlocks)
            if (l.name == name) return &l;
        return nullptr;
    }
    static std::string knownNames() {
        std::string out;
        for (const auto& l : OutsideBlocks) out += (out.empty() ? "" : ", ") + std::string(l.name);
        return out;
    }
    static std::uint32_t* wordAt(void* view, std::size_t offset) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(view) + offset);
    }

    void* publish(const BlockLayout& layout, std::string& error) {
        for (const auto& b : blocks_)
            if (b.name == layout.name) return b.view;
        plat::SharedBlockHandle handle = plat::createSharedBlock(layout.name, layout.size);
        void* view = handle ? plat::mapSharedBlock(handle) : nullptr;
        // A block of that name made elsewhere, smaller than ours, is not one we can write.
        if (view && plat::sharedBlockSize(handle) < layout.size) {
            plat::unmapSharedBlock(view);
            view = nullptr;
        }
        if (!view) {
            if (handle) plat::closeSharedBlock(handle);
            error = "cannot create the shared block \"" + std::string(layout.name) + "\"";
            return nullptr;
        }
        blocks_.push_back({layout.name, layout.size, handle, view});
        return view;
    }

    std::vector<Published> blocks_;
};

}  // namespace outside
