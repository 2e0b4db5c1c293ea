// A guard for cases that read through a pipe that nothing writes into: a read that blocked
// on it would hang the test for good. The read runs on a thread of its own; when it has not
// ended within 20 seconds the case fails, and a writer opened on the pipe lets the blocked
// open go on, so that the test still ends. (POSIX only: on Windows no pipe lies in a folder.)
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

namespace testsupport {

template <class F>
void underPipeGuard(const std::filesystem::path& pipe, F&& read) {
    auto reading = std::async(std::launch::async, std::forward<F>(read));
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the read of the pipe " << pipe << " blocked";
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        reading.wait();
        if (writer >= 0) ::close(writer);
    }
    reading.get();
}

}  // namespace testsupport
