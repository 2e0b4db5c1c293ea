// Reading a panel configuration or a script whole, within a size limit.
//
// Reads the named file. It is opened without blocking and checked on the open descriptor,
// so a pipe or a device is refused before anything is read and a file swapped after a
// check cannot slip past it.
#include "host/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

std::optional<std::string> readTextFile(const std::filesystem::path& file, const char* what, std::string& error,
                                        std::size_t limit) {
    const std::string name = file.string();
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = name + ": cannot read the " + what + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        error = name + ": cannot read the " + what + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = name + ": the " + std::string(what) + " is not a regular file";
        return std::nullopt;
    }
    auto tooLarge = [&] {
        error = name + ": the " + std::string(what) + " is larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return tooLarge();
    // Read up to one byte past the limit, in case the file grew since it was measured.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (have > limit) return tooLarge();
            text.resize(std::min(limit + 1, text.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = name + ": cannot read the " + what + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit) return tooLarge();
    text.resize(have);
    return text;
}

}  // namespace host
