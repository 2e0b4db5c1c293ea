// The files the host writes for its user: a script's snapshots and reports, the window's
// screenshots and a recorded session. Each is written whole or not at all: into a temporary
// file beside it under a fresh name of its own (created only where no file of that name is,
// so that no two writers ever share one), flushed to the disk and closed, every step
// checked, and then renamed over it. A failure at any step says why, removes the temporary
// and leaves an earlier file of the name as it was; a full disk or folder never truncates
// an earlier picture. A device or a pipe (/dev/stdout, /dev/null) is written straight into,
// with the same checks, so a full device (/dev/full) is found too.
//
// Writes the file named and its temporary beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
public:
    // Gets the file ready to be written: its temporary made (or the device opened). nullopt
    // with `error` set ("cannot write FILE: why") when it cannot be: a folder of that name,
    // a missing or unwritable folder.
    static std::optional<OutputFile> open(const std::filesystem::path& file, std::string& error);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    // A temporary that was never put in place is removed.
    ~OutputFile();

    // Writes `data` as the file's whole content and puts the file in place; false with
    // `error` set when any step fails. Once only.
    bool commit(std::string_view data, std::string& error);
    const std::filesystem::path& path() const { return file_; }

private:
    OutputFile() = default;
    void discard();

    std::filesystem::path file_;
    std::filesystem::path temporary_;  // empty when writing straight into a device or pipe
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// open and commit in one.
bool writeOutputFile(const std::filesystem::path& file, std::string_view data, std::string& error);

}  // namespace host
