// Windows backend of the file services: reading and writing with CreateFileW, ReadFile and
// WriteFile (wide paths, so any name the folder holds works), and the atomic replacement
// of a file: a temporary beside the target, flushed, then moved over it with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which a reader sees as
// one step.
#include "platform/files.h"

#include "platform/files_internal.h"

#include <windows.h>

#include <algorithm>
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

namespace detail {

unsigned long currentProcessId() { return GetCurrentProcessId(); }

bool processRunning(unsigned long processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    // No such process is ERROR_INVALID_PARAMETER; any other refusal (access) means it runs.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace detail

std::optional<std::string> readFile(std::string_view relative, std::size_t limit) {
    const auto file = detail::readTarget(relative);
    if (!file) return std::nullopt;
    // Opening never waits here (a pipe's client open returns at once, busy or not); the
    // handle's type is checked before anything is read, as a read of a pipe, the console or
    // another device could wait for good.
    File f(CreateFileW(file->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.valid() || GetFileType(f.get()) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(f.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    std::string data;
    char buffer[16384];
    while (data.size() < limit) {
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min(sizeof buffer, limit - data.size()));
        if (!ReadFile(f.get(), buffer, want, &n, nullptr)) return std::nullopt;
        if (n == 0) break;
        data.append(buffer, n);
    }
    return data;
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
    HANDLE handle = INVALID_HANDLE_VALUE;
    const auto create = [&handle](const std::filesystem::path& name) {
        handle = openForWriting(name, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE) return detail::Creation::Made;
        // Whatever stands at the name (a file, a folder) takes it.
        return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES ? detail::Creation::NameTaken
                                                                             : detail::Creation::Failed;
    };
    const detail::Temporary temporary = detail::createTemporaryBeside(*file, create);
    File f(handle);
    if (!temporary) return false;
    bool ok = writeAll(f.get(), data) && FlushFileBuffers(f.get());
    ok = f.close() && ok;
    // A test can make the move fail once the temporary is whole.
    if (ok && detail::renameInjected(relative)) ok = false;
    constexpr DWORD MoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (ok) ok = MoveFileExW(temporary.path().c_str(), file->c_str(), MoveFlags) != 0;
    if (!ok) {
        DeleteFileW(temporary.path().c_str());
        return false;
    }
    return true;
}

}  // namespace plat
