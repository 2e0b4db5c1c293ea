// Files under the simulator's working folder. Modules name files with their own relative
// paths (".\vantor\default.isd", "sound\x.wav"); backslashes are separators and a leading
// ".\" is dropped. Paths that are absolute or climb out of the working folder with ".."
// are refused, so a name taken from a panel configuration cannot reach other files.
#pragma once

#include <cstddef>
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
// The first bytes of a regular file, at most `limit` of them (all of a shorter file): a
// reader asks for what its format needs, and one byte more where it must tell a longer
// file, never for the whole file. nullopt when the path is refused, there is no regular
// file there (a folder, a pipe, a device) or a read fails. The file is opened without
// blocking and its type checked on the open handle before anything is read, so a pipe
// that nothing writes into cannot hold the caller.
std::optional<std::string> readFile(std::string_view relative, std::size_t limit);
// Creates missing parent folders.
bool writeFile(std::string_view relative, std::string_view data);
// Writes a temporary file beside the target ("<target>.tmp-<process id>-<n>", created
// exclusively under the first free n), flushes and closes it, checking each step, and
// renames it over the target, so a reader sees either the old or the new content, never a
// mix. Temporaries of the target that earlier runs left behind (their process has ended,
// or had this process's id) are removed first; those of a replacement still going on in
// another process are left alone.
bool replaceFile(std::string_view relative, std::string_view data);

namespace testing {
enum class FileOp { Read, Write, Rename, ReadThrows };
// Operations of this kind on paths containing `fragment` fail until cleared (Rename: a
// replacement's temporary is written whole, then its rename over the target fails;
// ReadThrows: a read throws std::bad_alloc, as one that cannot get its memory would).
void failFiles(FileOp op, std::string fragment);
void clearFileFailures();
}

}  // namespace plat
