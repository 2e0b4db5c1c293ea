// Windows backend of the library loader: LoadLibraryExW (a library's own folder is searched
// for what it imports), GetProcAddress and FreeLibrary; a library's image from its PE
// header; its file version from the VERSIONINFO resource of its file (version.dll).
#include "platform/library_internal.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace plat::detail {

namespace {

std::string systemReason(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = n && text ? std::string(text, n) : std::string();
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    char code_text[32];
    std::snprintf(code_text, sizeof code_text, "error %lu", static_cast<unsigned long>(code));
    return reason.empty() ? std::string(code_text) : reason + " (" + code_text + ")";
}

}  // namespace

std::vector<std::string> libraryFileNames(std::string_view name) { return {std::string(name) + ".dll"}; }

std::optional<std::filesystem::path> systemLibrarySearch(std::string_view name) {
    // The name passed the bare-name checks; SearchPathW with no path walks the system's
    // order for a program's files. Library names are ASCII; another one is not looked for.
    std::wstring file;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        file += static_cast<wchar_t>(c);
    }
    file += L".dll";
    wchar_t found[MAX_PATH];
    const DWORD n = SearchPathW(nullptr, file.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH) return std::nullopt;
    return std::filesystem::path(found);
}

void* openLibraryFile(const std::filesystem::path& canonical, std::string& error) {
    // No error box for a library that cannot be loaded: the caller reports it.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryExW(canonical.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetErrorMode(mode);
    if (!h) error = systemReason(code);
    return reinterpret_cast<void*>(h);
}

bool closeLibraryHandle(void* handle, std::string& error) {
    if (FreeLibrary(static_cast<HMODULE>(handle))) return true;
    error = systemReason(GetLastError());
    return false;
}

void* librarySymbol(void* handle, const char* symbol, std::string& error) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(handle), symbol);
    if (!address) {
        error = systemReason(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<void*>(address);
}

std::optional<LibraryImage> libraryImageOf(void* handle) {
    // A module handle is its load address, where the image starts with its headers.
    const auto* base = static_cast<const unsigned char*>(handle);
    if (!base) return std::nullopt;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return std::nullopt;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;
    return LibraryImage{reinterpret_cast<std::uintptr_t>(base), nt->OptionalHeader.SizeOfImage};
}

std::optional<FileVersion> fileVersionOf(Library& lib, bool& malformed) {
    const std::wstring& file = lib.file.native();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;  // the file carries no version
    std::vector<unsigned char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BDu) {
        malformed = true;
        return std::nullopt;
    }
    FileVersion v;
    v.major = HIWORD(fixed->dwFileVersionMS);
    v.minor = LOWORD(fixed->dwFileVersionMS);
    v.build = HIWORD(fixed->dwFileVersionLS);
    v.revision = LOWORD(fixed->dwFileVersionLS);
    return v;
}

}  // namespace plat::detail
