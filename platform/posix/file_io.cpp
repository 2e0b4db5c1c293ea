// Linux backend of the file services: reading, writing and the atomic replacement of a
// file with POSIX calls (a temporary beside the target, synced, renamed over it).
#include "platform/files.h"

#include "platform/files_internal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

namespace detail {

unsigned long currentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool processRunning(unsigned long processId) {
    const auto pid = static_cast<pid_t>(processId);
    // 0 and negative ids would name process groups; such a name is no one's temporary.
    if (pid <= 0 || static_cast<unsigned long>(pid) != processId) return false;
    // EPERM: it runs under another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace detail

std::optional<std::string> readFile(std::string_view relative, std::size_t limit) {
    const auto file = detail::readTarget(relative);
    if (!file) return std::nullopt;
    // Without O_NONBLOCK the open of a pipe would wait for a writer, for good if none comes.
    const Descriptor fd(::open(file->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // A regular file then reads as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;

    std::string data;
    char buffer[16384];
    while (data.size() < limit) {
        const ssize_t n = ::read(fd.get(), buffer, std::min(sizeof buffer, limit - data.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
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
    int fd = -1;
    const detail::Temporary temporary = detail::createTemporaryBeside(*file, [&fd](const std::filesystem::path& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return detail::Creation::Made;
        return errno == EEXIST ? detail::Creation::NameTaken : detail::Creation::Failed;
    });
    if (!temporary) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // A test can make the rename fail once the temporary is whole.
    if (ok && detail::renameInjected(relative)) ok = false;
    if (ok) ok = ::rename(temporary.path().c_str(), file->c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.path().c_str());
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
