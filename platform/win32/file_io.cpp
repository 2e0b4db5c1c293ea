// Windows backend of the file services: reading and writing with CreateFileW, ReadFile and
// WriteFile (wide paths, so any name the folder holds works), and the atomic replacement
// of a file: a temporary beside the target, flushed, then moved over it with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which a reader sees as
// one step.
#include "platform/files.h"

#include "platform/files_internal.h"

#include <windows.h>

#include <string>
#include <utility>

namespace plat {

namespace {

class File {
public:
    explicit File(HANDLE h) : h_(h) {}
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        if (!valid()) return true;
        const bool ok = CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0;
        return ok;
    }

private:
    HANDLE h_;
};

HANDLE openForWriting(const std::filesystem::path& file, DWORD disposition) {
    return CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool writeAll(HANDLE h, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

}  // namespace

std::optional<std::string> readFile(std::string_view relative) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Read);
    if (!file) return std::nullopt;
    File f(CreateFileW(file->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.valid() || GetFileType(f.get()) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(f.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    std::string data;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(f.get(), &size) && size.QuadPart > 0)
        data.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[16384];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
        if (n == 0) return data;
        data.append(buffer, n);
    }
}

bool writeFile(std::string_view relative, std::string_view data) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Write);
    if (!file || !detail::makeParentFolders(*file)) return false;
    File f(openForWriting(*file, CREATE_ALWAYS));
    if (!f.valid()) return false;
    const bool written = writeAll(f.get(), data);
    return f.close() && written;
}

bool replaceFile(std::string_view relative, std::string_view data) {
    const auto file = detail::fileTarget(relative, testing::FileOp::Write);
    if (!file || !detail::makeParentFolders(*file)) return false;

    // Beside the target, so the move stays within one volume.
    const std::filesystem::path temporary = detail::temporaryBeside(*file, GetCurrentProcessId());
    File f(openForWriting(temporary, CREATE_NEW));
    if (!f.valid()) return false;
    bool ok = writeAll(f.get(), data) && FlushFileBuffers(f.get());
    ok = f.close() && ok;
    // A test can make the move fail once the temporary is whole.
    if (ok && detail::renameInjected(relative)) ok = false;
    if (ok) ok = MoveFileExW(temporary.c_str(), file->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace plat
