// The test process's id, for scratch folders that two runs of the same test (two build
// trees tested at once on one machine) must not share.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <string>

namespace testsupport {

inline std::string processId() {
#ifdef _WIN32
    return std::to_string(::_getpid());
#else
    return std::to_string(static_cast<long>(::getpid()));
#endif
}

}  // namespace testsupport
