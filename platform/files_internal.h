// Private to the platform library: what the file backends share with the path checks of
// files.cpp.
#pragma once

#include "platform/files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace plat::detail {

// The absolute file for a module's relative path that passed the checks and the injected
// failures of `op`; nullopt when refused.
std::optional<std::filesystem::path> fileTarget(std::string_view relative, testing::FileOp op);
// The file a read opens: fileTarget for reading, and a read a test made throw
// (testing::FileOp::ReadThrows) throws here.
std::optional<std::filesystem::path> readTarget(std::string_view relative);
// Whether a test made the rename of this path's replacement fail (testing::FileOp::Rename).
bool renameInjected(std::string_view relative);
// Creates the folders above `file`; false when that fails.
bool makeParentFolders(const std::filesystem::path& file);

// Of each backend: this process's id, and whether a process of that id is running (true
// also when that cannot be told).
unsigned long currentProcessId();
bool processRunning(unsigned long processId);

// What a backend's attempt to create a temporary gave.
enum class Creation { Made, NameTaken, Failed };

// The temporary of one replacement, claimed by this process from before its creation until
// this object is gone (after its rename or removal), so that no replacement here takes it
// for a leftover. Empty when none could be created.
class Temporary {
public:
    Temporary() = default;
    explicit Temporary(std::filesystem::path path) : path_(std::move(path)) {}
    ~Temporary();
    Temporary(Temporary&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    Temporary& operator=(Temporary&&) = delete;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    explicit operator bool() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The temporary for a replacement of `target`, beside it: first the temporaries that
// replacements of `target` left behind are removed (those named with this process's id
// that no replacement here holds, and those of processes no longer running), then
// "<target>.tmp-<process id>-<n>" for n = 0, 1, ... is offered to `create` until it makes
// one. A name already taken is passed over; after 100 taken names, or when `create`
// fails, the result is empty.
Temporary createTemporaryBeside(const std::filesystem::path& target,
                                const std::function<Creation(const std::filesystem::path&)>& create);

}  // namespace plat::detail
