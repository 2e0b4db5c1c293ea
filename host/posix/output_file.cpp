// The output files with POSIX calls: the temporary created with O_EXCL, written, fsync'd and
// closed, each checked, then renamed over the file; a device or pipe is opened without
// blocking (a pipe nobody reads is refused at once instead of hanging the host) and written
// straight into.
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/output_file_internal.h"

namespace host {
namespace {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<OutputFile> OutputFile::open(const std::filesystem::path& file, std::string& error) {
    OutputFile out;
    out.file_ = file;
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = cannotWrite(file, "it is a folder");
        return std::nullopt;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        out.fd_ = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (out.fd_ < 0) {
            error = cannotWrite(file, errno == ENXIO ? "it is a pipe nobody reads" : std::strerror(errno));
            return std::nullopt;
        }
        // Opened without blocking; written as any file is.
        ::fcntl(out.fd_, F_SETFL, ::fcntl(out.fd_, F_GETFL) & ~O_NONBLOCK);
        return out;
    }
    for (int attempt = 0; attempt < TemporaryTries; ++attempt) {
        out.temporary_ = temporaryName(file, static_cast<unsigned long>(::getpid()));
        out.fd_ = ::open(out.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (out.fd_ >= 0) return out;
        if (errno != EEXIST) break;
    }
    error = cannotWrite(file, std::strerror(errno));
    out.temporary_.clear();
    return std::nullopt;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)), temporary_(std::move(other.temporary_)), fd_(std::exchange(other.fd_, -1)) {
    other.temporary_.clear();
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::commit(std::string_view data, std::string& error) {
    if (fd_ < 0) {
        error = cannotWrite(file_, "it was written once already");
        return false;
    }
    // A device or a pipe cannot be synced; a file's data must be on the disk before it
    // takes the name.
    bool ok = writeAll(fd_, data) && (temporary_.empty() || ::fsync(fd_) == 0);
    int why = errno;
    if (::close(std::exchange(fd_, -1)) != 0 && ok) ok = false, why = errno;
    if (ok && !temporary_.empty() && ::rename(temporary_.c_str(), file_.c_str()) != 0) ok = false, why = errno;
    if (!ok) {
        error = cannotWrite(file_, std::strerror(why));
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace host
