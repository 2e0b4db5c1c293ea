// Private to the platform library: what the file backends share with the path checks of
// files.cpp.
#pragma once

#include "platform/files.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace plat::detail {

// The absolute file for a module's relative path that passed the checks and the injected
// failures of `op`; nullopt when refused.
std::optional<std::filesystem::path> fileTarget(std::string_view relative, testing::FileOp op);
// Whether a test made the rename of this path's replacement fail (testing::FileOp::Rename).
bool renameInjected(std::string_view relative);
// Creates the folders above `file`; false when that fails.
bool makeParentFolders(const std::filesystem::path& file);
// A fresh name beside `target` for the temporary of a replacement: the process id and a
// counter keep concurrent writers (threads or processes) off each other's temporary.
std::filesystem::path temporaryBeside(const std::filesystem::path& target, unsigned long processId);

}  // namespace plat::detail
