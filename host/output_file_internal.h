// Between host/output_file.cpp and its backends.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The temporary beside `file` for the next try: "FILE.tmp-PID-N".
std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned long processId);
// How many names a new temporary tries before the folder counts as unwritable.
constexpr int TemporaryTries = 100;

inline std::string cannotWrite(const std::filesystem::path& file, const std::string& why) {
    return "cannot write " + file.string() + ": " + why;
}

}  // namespace host
