// A host on a panel written for the test, with the shipped and the test-only gauges.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script.h"

#include "tests/support/process_id.h"

namespace hosttest {

// The process id keeps two runs of the same test apart (two build trees tested at once).
inline std::filesystem::path tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("solvane-" + name + "-" + testsupport::processId() + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(&name) & 0xFFFF));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs a script's text on a started host as `name`; returns its exit code, with what it
// printed (or its syntax error) in `output`.
inline int runScriptText(host::Host& h, const std::string& text, const std::string& name, std::string& output,
                         host::ScriptOptions options = {}) {
    std::vector<host::ScriptCommand> commands;
    std::string error;
    if (!host::parseScript(text, name, commands, error)) {
        output = error;
        return 2;
    }
    std::FILE* f = std::tmpfile();
    auto r = host::runScript(h, commands, name, f, options);
    std::rewind(f);
    output.clear();
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) output += buf;
    std::fclose(f);
    return r.exitCode();
}

class HostTest : public ::testing::Test {
protected:
    void startPanel(const std::string& panelText, int frameRate = 18) {
        dir_ = tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::ofstream(dir_ / "panel.cfg") << panelText;
        host::HostOptions o;
        o.panel = dir_ / "panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR, SOLVANE_TEST_GAUGES_DIR};
        o.root = dir_;
        o.frameRate = frameRate;
        host_ = std::make_unique<host::Host>(o);
        host_->start();
    }
    void TearDown() override {
        host_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Drains the event log into a list of (event, value).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> events() {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        while (auto e = host_->events.next()) out.emplace_back(e->event, e->value);
        return out;
    }
    // Only the service codes the probe reported, in order.
    std::vector<int> services() {
        std::vector<int> out;
        for (auto [e, v] : events())
            if (e >= 0x30000 && e < 0x30010) out.push_back(static_cast<int>(e - 0x30000));
        return out;
    }
    bool reported(const std::string& fragment) const {
        for (const auto& p : host_->problems)
            if (p.find(fragment) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<host::Host> host_;
};

}  // namespace hosttest
