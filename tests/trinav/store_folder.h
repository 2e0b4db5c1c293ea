// A working folder of the test's own with an empty "vantor" folder, where the state store
// lives, so that a load or save touches no other file; file failures a test injected are
// cleared after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tests/support/process_id.h"

namespace trinavtest {

class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("trinav-" + testsupport::processId() + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "vantor");
        plat::setWorkingFolder(dir_);
    }
    void TearDown() override {
        plat::testing::clearFileFailures();
        plat::setWorkingFolder({});
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path file(const char* name = "default.isd") const { return dir_ / "vantor" / name; }
    // The whole content of a store file ("" when there is none).
    std::string bytes(const char* name = "default.isd") const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

}  // namespace trinavtest
