// Linux backend of the file services: a module's relative path (with backslashes) is
// checked and mapped under the working folder, then read and written with POSIX calls.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct FileFailure {
    testing::FileOp op;
    std::string fragment;  // with '/' separators
};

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
    if (path.front() == '/') return std::nullopt;
    // "C:\..." is absolute where these paths come from.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return std::nullopt;

    std::string out;
    std::size_t start = 0;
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

std::filesystem::path rootFolder() {
    FileRegistry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        if (!reg.root.empty()) return reg.root;
    }
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

// The absolute file for a path that passed the checks and the injected failures of `op`.
std::optional<std::filesystem::path> target(std::string_view relative, testing::FileOp op) {
    const auto rel = normalise(relative);
    if (!rel || injected(op, *rel)) return std::nullopt;
    return rootFolder() / *rel;
}

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool makeParentFolders(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return !ec;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

void setWorkingFolder(std::filesystem::path root) {
    std::error_code ec;
    if (!root.empty()) {
        std::filesystem::path absolute = std::filesystem::absolute(root, ec);
        if (!ec) root = absolute.lexically_normal();
    }
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.root = std::move(root);
}

std::filesystem::path workingFolder() { return rootFolder(); }

std::optional<std::filesystem::path> resolvePath(std::string_view relative) {
    const auto rel = normalise(relative);
    if (!rel) return std::nullopt;
    return rootFolder() / *rel;
}

bool fileExists(std::string_view relative) {
    const auto file = target(relative, testing::FileOp::Read);
    if (!file) return false;
    std::error_code ec;
    return std::filesystem::exists(*file, ec);
}

std::optional<std::uintmax_t> fileSize(std::string_view relative) {
    const auto file = target(relative, testing::FileOp::Read);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(*file, ec);
    if (ec) return std::nullopt;
    return size;
}

std::optional<std::string> readFile(std::string_view relative) {
    const auto file = target(relative, testing::FileOp::Read);
    if (!file) return std::nullopt;
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;

    std::optional<std::string> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string data;
        data.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                data.clear();
                break;
            }
            if (n == 0) {
                result = std::move(data);
                break;
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

bool writeFile(std::string_view relative, std::string_view data) {
    const auto file = target(relative, testing::FileOp::Write);
    if (!file || !makeParentFolders(*file)) return false;
    const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data);
    return (::close(fd) == 0) && written;
}

bool replaceFile(std::string_view relative, std::string_view data) {
    const auto file = target(relative, testing::FileOp::Write);
    if (!file || !makeParentFolders(*file)) return false;

    // Beside the target, so the rename stays within one file system; pid and counter keep
    // concurrent writers (threads or processes) off each other's temporary.
    const std::filesystem::path temporary = file->string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(temporaryCounter.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // A test can make the rename fail once the temporary is whole.
    if (ok && injected(testing::FileOp::Rename, normalise(relative).value_or(""))) ok = false;
    if (ok) ok = ::rename(temporary.c_str(), file->c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the replacement has happened either way.
    const int dir = ::open(file->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace testing {

void failFiles(FileOp op, std::string fragment) {
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failures.push_back({op, withSlashes(fragment)});
}

void clearFileFailures() {
    FileRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.failures.clear();
}

}  // namespace testing

}  // namespace plat
