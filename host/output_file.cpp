// What the two backends of the output files share (host/posix/output_file.cpp,
// host/win32/output_file.cpp): the temporaries' names and the one-step write.
#include "host/output_file.h"

#include <atomic>

#include "host/output_file_internal.h"

namespace host {

std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned long processId) {
    // The process and a count of its own: two writers never pick the same name, and a
    // leftover of an ended process that had the same number is stepped over when the
    // temporary is created.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter.fetch_add(1));
    return temporary;
}

bool writeOutputFile(const std::filesystem::path& file, std::string_view data, std::string& error) {
    auto out = OutputFile::open(file, error);
    return out && out->commit(data, error);
}

}  // namespace host
