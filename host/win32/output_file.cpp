// The output files on Windows: the temporary created with CREATE_NEW, written, flushed with
// FlushFileBuffers and closed, each checked, then moved over the file with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a device ("NUL") or a
// pipe is written straight into.
#include "host/output_file.h"

#include <windows.h>

#include <utility>

#include "host/output_file_internal.h"
#include "host/win32/system_message.h"

namespace host {
namespace {

bool writeAll(HANDLE h, std::string_view data) {
    while (!data.empty()) {
        const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!WriteFile(h, data.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::optional<OutputFile> OutputFile::open(const std::filesystem::path& file, std::string& error) {
    OutputFile out;
    out.file_ = file;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = cannotWrite(file, "it is a folder");
        return std::nullopt;
    }
    // What the name is, from a handle on it when it is there: a disk file is replaced, a
    // device or a pipe written into.
    HANDLE existing = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            out.handle_ = existing;
            return out;
        }
        CloseHandle(existing);
    }
    DWORD why = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < TemporaryTries; ++attempt) {
        out.temporary_ = temporaryName(file, GetCurrentProcessId());
        HANDLE h = CreateFileW(out.temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            out.handle_ = h;
            return out;
        }
        why = GetLastError();
        if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) break;
    }
    error = cannotWrite(file, systemMessage(why));
    out.temporary_.clear();
    return std::nullopt;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      handle_(std::exchange(other.handle_, nullptr)) {
    other.temporary_.clear();
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (handle_) CloseHandle(static_cast<HANDLE>(std::exchange(handle_, nullptr)));
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::commit(std::string_view data, std::string& error) {
    if (!handle_) {
        error = cannotWrite(file_, "it was written once already");
        return false;
    }
    HANDLE h = static_cast<HANDLE>(std::exchange(handle_, nullptr));
    bool ok = writeAll(h, data) && (temporary_.empty() || FlushFileBuffers(h));
    DWORD why = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(h) && ok) ok = false, why = GetLastError();
    if (ok && !temporary_.empty() &&
        !MoveFileExW(temporary_.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = false, why = GetLastError();
    if (!ok) {
        error = cannotWrite(file_, systemMessage(why));
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace host
