// A working folder of the test's own, so that load and save touch no other file; file
// failures injected by a test are cleared after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tests/support/process_id.h"
#include "waynav/route_file.h"

namespace waynavtest {

class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("waynav-" + testsupport::processId() + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        plat::setWorkingFolder(dir_);
    }
    void TearDown() override {
        plat::testing::clearFileFailures();
        plat::setWorkingFolder({});
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path file() const { return dir_ / waynav::RouteFileName; }
    std::filesystem::path dir_;
};


// The whole content of a file, or "(missing)".
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace waynavtest
