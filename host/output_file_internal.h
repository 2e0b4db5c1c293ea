// Between host/output_file.cpp and its backends.
#pragma once

#include <filesystem>

namespace host {

// The temporary beside `file` for the next try: "FILE.tmp-PID-N".
std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned long processId);
// How many names a new temporary tries before the folder counts as unwritable.
constexpr int TemporaryTries = 100;

}  // namespace host
