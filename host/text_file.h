// Reading a panel configuration or a script whole: only a regular file (not a device, a
// pipe or a folder), and only up to a size limit, so that `/dev/zero` or a runaway file
// ends in a clear message instead of exhausting memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The most a panel file or a script may hold: 4 MiB, hundreds of times the largest shipped one.
constexpr std::size_t MaxTextFileBytes = 4u << 20;

// The file's text; nullopt with `error` set to "FILE: why" when it is not a regular file,
// is larger than `limit`, or cannot be read. `what` names the file's role in messages
// ("panel configuration", "script").
std::optional<std::string> readTextFile(const std::filesystem::path& file, const char* what, std::string& error,
                                        std::size_t limit = MaxTextFileBytes);

}  // namespace host
