// The file services' paths: a module's relative path (with backslashes) is checked and
// mapped under the working folder; the backend (posix/file_io.cpp, win32/file_io.cpp) reads
// and writes the file. Injected failures for tests are kept here.
#include "platform/files.h"

#include "platform/files_internal.h"

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace plat {

namespace {

// A rule matches by plain, case-sensitive substring, not by path component: the fragment "a/b"
// also hits "data/bin.wav".
struct FileFailure {
    testing::FileOp op;
    std::string fragment;  // with '/' separators
};

// The mutex guards both fields. It is not recursive, so a function holding it must not call
// injected() or rootFolder(), which lock it themselves.
struct FileRegistry {
    std::mutex mutex;
    std::filesystem::path root;  // empty: the current directory
    std::vector<FileFailure> failures;
};

FileRegistry& registry() {
    static FileRegistry instance;
    return instance;
}

std::string withSlashes(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// The path relative to the working folder with '/' separators and no "." or empty
// components, or nullopt when the path is refused.
std::optional<std::string> normalise(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string path = withSlashes(relative);
    // Runs after the backslashes are converted, so "\x" and "\\host\x" are refused here too.
    if (path.front() == '/') return std::nullopt;
    // "C:\..." is absolute where these paths come from.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return std::nullopt;

    std::string out;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash ends in one last empty part, which is skipped.
    // ".\vantor\\default.isd" splits into ".", "vantor", "" and "default.isd", giving
    // "vantor/default.isd".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        // Any "..", even one that would stay inside, is refused: such names are not ours.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    // Names such as "." or ".\" leave nothing over; they would mean the working folder itself.
    if (out.empty()) return std::nullopt;
    return out;
}

bool injected(testing::FileOp op, const std::string& normalised) {
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const auto& f : reg.failures)
        if (f.op == op && normalised.find(f.fragment) != std::string::npos) return true;
    return false;
}

// Returns a copy, since a reference into the registry would be read after the lock is gone. With
// no root set, the current directory is looked up anew on each call.
std::filesystem::path rootFolder() {
    FileRegistry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        if (!reg.root.empty()) return reg.root;
    }
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace

namespace detail {

// A refused path and an injected failure both give nullopt, so callers treat them alike.
std::optional<std::filesystem::path> fileTarget(std::string_view relative, testing::FileOp op) {
    const auto rel = normalise(relative);
    if (!rel || injected(op, *rel)) return std::nullopt;
    return rootFolder() / *rel;
}

bool renameInjected(std::string_view relative) {
    const auto rel = normalise(relative);
    return rel && injected(testing::FileOp::Rename, *rel);
}

bool makeParentFolders(const std::filesystem::path& file) {
    std::error_code ec;
    // The return value is false when the folders already exist, so success is judged by the error
    // code alone.
    std::filesystem::create_directories(file.parent_path(), ec);
    return !ec;
}

// The process id separates processes and the counter separates calls within one: for process 12,
// the third call on "a.isd" gives "a.isd.tmp-12-2".
std::filesystem::path temporaryBeside(const std::filesystem::path& target, unsigned long processId) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = target;
    temporary += ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter.fetch_add(1));
    return temporary;
}

}  // namespace detail

void setWorkingFolder(std::filesystem::path root) {
    std::error_code ec;
    if (!root.empty()) {
        // Made absolute now, so a later change of the current directory does not move the root. If
        // that fails, the path is kept as given.
        std::filesystem::path absolute = std::filesystem::absolute(root, ec);
        if (!ec) root = absolute.lexically_normal();
    }
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.root = std::move(root);
}

std::filesystem::path workingFolder() { return rootFolder(); }

// Injected failures are not consulted here, unlike in fileTarget().
std::optional<std::filesystem::path> resolvePath(std::string_view relative) {
    const auto rel = normalise(relative);
    if (!rel) return std::nullopt;
    return rootFolder() / *rel;
}

bool fileExists(std::string_view relative) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Read);
    if (!file) return false;
    std::error_code ec;
    // True for a folder as well; fileSize() accepts regular files only.
    return std::filesystem::exists(*file, ec);
}

std::optional<std::uintmax_t> fileSize(std::string_view relative) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Read);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(*file, ec);
    // The file can vanish after the check above, and file_size then reports it only through the
    // error code.
    if (ec) return std::nullopt;
    return size;
}

namespace testing {

void failFiles(FileOp op, std::string fragment) {
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Rules add up until cleared; the fragment gets '/' separators to match normalised paths.
    reg.failures.push_back({op, withSlashes(fragment)});
}

void clearFileFailures() {
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failures.clear();
}

}  // namespace testing

}  // namespace plat
