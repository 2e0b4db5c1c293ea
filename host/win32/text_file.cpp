// Reading a panel configuration or a script whole, within a size limit, on Windows.
//
// Reads the named file. It is opened once and checked on the open handle (a folder, a pipe
// or a device is refused before anything is read), so a file swapped after a check cannot
// slip past it.
#include "host/text_file.h"

#include <windows.h>

#include <algorithm>

#include "host/win32/system_message.h"

namespace host {

std::optional<std::string> readTextFile(const std::filesystem::path& file, const char* what, std::string& error,
                                        std::size_t limit) {
    const std::string name = file.string();
    // Backup semantics lets a folder be opened, so that it is named as such below.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = name + ": cannot read the " + what + ": " + systemMessage(GetLastError());
        return std::nullopt;
    }
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = name + ": the " + std::string(what) + " is not a regular file";
        return std::nullopt;
    }
    auto tooLarge = [&] {
        error = name + ": the " + std::string(what) + " is larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    };
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) return tooLarge();
    // Read up to one byte past the limit, in case the file grew since it was measured.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (have > limit) return tooLarge();
            text.resize(std::min(limit + 1, text.size() * 2 + 4096));
        }
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - have, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(h, text.data() + have, want, &n, nullptr)) {
            error = name + ": cannot read the " + what + ": " + systemMessage(GetLastError());
            return std::nullopt;
        }
        if (n == 0) break;
        have += n;
    }
    if (have > limit) return tooLarge();
    text.resize(have);
    return text;
}

}  // namespace host
