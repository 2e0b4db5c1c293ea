// Files under the simulator's working folder. Modules name files with their own relative
// paths (".\vantor\default.isd", "sound\x.wav"); backslashes are separators and a leading
// ".\" is dropped. Paths that are absolute or climb out of the working folder with ".."
// are refused, so a name taken from a panel configuration cannot reach other files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

void setWorkingFolder(std::filesystem::path root);
std::filesystem::path workingFolder();

// The absolute path for a module's relative path, or nullopt when it is refused.
std::optional<std::filesystem::path> resolvePath(std::string_view relative);

bool fileExists(std::string_view relative);
// Size in bytes of a regular file, or nullopt when there is none (or the path is refused).
std::optional<std::uintmax_t> fileSize(std::string_view relative);
std::optional<std::string> readFile(std::string_view relative);
// Creates missing parent folders.
bool writeFile(std::string_view relative, std::string_view data);
// Writes a temporary file beside the target and renames it over the target, so a reader
// sees either the old or the new content, never a mix.
bool replaceFile(std::string_view relative, std::string_view data);

namespace testing {
enum class FileOp { Read, Write, Rename };
// Operations of this kind on paths containing `fragment` fail until cleared (Rename: a
// replacement's temporary is written whole, then its rename over the target fails).
void failFiles(FileOp op, std::string fragment);
void clearFileFailures();
}

}  // namespace plat
