// libFuzzer target: the mapping of a module's relative path (backslashes, ".\" and all) to
// a file under the simulator's working folder. Whatever the name, a path that is mapped lies
// inside the working folder: no "..", no absolute path and no empty or "." part survives.
//
// Reads the input as a path and maps it; no file is opened.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

const std::filesystem::path Root = "/nonexistent/solvane-fuzz-root";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setWorkingFolder(Root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view relative(reinterpret_cast<const char*>(data), size);
    const auto mapped = plat::resolvePath(relative);
    if (!mapped) return 0;
    // Under the root, one part at a time, and nothing but ordinary names below it.
    const std::string full = mapped->string();
    const std::string root = Root.string() + "/";
    require(full.starts_with(root) && full.size() > root.size());
    require(full.find('\0') == std::string::npos && full.find('\\') == std::string::npos);
    std::filesystem::path below = std::filesystem::path(full.substr(root.size()));
    require(below.is_relative());
    for (const auto& part : below) require(part != ".." && part != "." && !part.empty());
    return 0;
}
