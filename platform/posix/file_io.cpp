// Linux backend of the file services: reading, writing and the atomic replacement of a
// file with POSIX calls (a temporary beside the target, synced, renamed over it).
#include "platform/files.h"

#include "platform/files_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace plat {

namespace {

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

}  // namespace

std::optional<std::string> readFile(std::string_view relative) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Read);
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
    const auto file = detail::fileTarget(relative, testing::FileOp::Write);
    if (!file || !detail::makeParentFolders(*file)) return false;
    const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data);
    return (::close(fd) == 0) && written;
}

bool replaceFile(std::string_view relative, std::string_view data) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Write);
    if (!file || !detail::makeParentFolders(*file)) return false;

    // Beside the target, so the rename stays within one file system.
    const std::filesystem::path temporary = detail::temporaryBeside(*file, static_cast<unsigned long>(::getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // A test can make the rename fail once the temporary is whole.
    if (ok && detail::renameInjected(relative)) ok = false;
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

}  // namespace plat
