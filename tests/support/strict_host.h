// The one test double of frame::HostLink, for every subsystem's logic tests.
//
// Strict: a test declares each token it lets the logic read (with its type) and each named
// variable the logic may bind; a read of any other token, or a bind of an undeclared name,
// fails the test at once (ADD_FAILURE) and reads 0, so a wrong token number can never pass
// as a silent zero. Key events and window toggles are recorded in order; the tokens read
// are recorded only when a test asks for it (recordLookups).
//
// The clocks follow the platform clock (so the virtual clock of a test drives them) unless
// a test fixes them with setWallSeconds / setTickMs.
//
// Thread-safe: the triple INS calls it from its worker thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/host_link.h"
#include "frame/readings.h"
#include "platform/clock.h"

namespace testsupport {

struct KeyEventFired {
    std::uint32_t event = 0;
    std::uint32_t value = 0;
    bool operator==(const KeyEventFired&) const = default;
};

class StrictHost final : public frame::HostLink {
public:
    enum class Kind { Float, Integer };

    // ----- what the test declares -------------------------------------------------------------
    // Lets the logic read `number`; an integer token carries its value in the low half.
    void declareToken(std::int32_t number, double value = 0.0, Kind kind = Kind::Float) {
        std::lock_guard lock(mutex_);
        tokens_[number] = {value, kind};
    }
    // Sets a declared token; setting an undeclared one is a fault of the test.
    void set(std::int32_t number, double value) {
        std::lock_guard lock(mutex_);
        auto it = tokens_.find(number);
        if (it == tokens_.end()) {
            ADD_FAILURE() << "test sets token " << number << " (0x" << std::hex << number << ") it did not declare";
            return;
        }
        it->second.value = value;
    }
    double token(std::int32_t number) const {
        std::lock_guard lock(mutex_);
        auto it = tokens_.find(number);
        return it == tokens_.end() ? 0.0 : it->second.value;
    }

    // A named variable that some other gauge publishes, with its storage owned by the fake.
    std::int32_t& publish(const std::string& name, std::int32_t value = 0) {
        std::lock_guard lock(mutex_);
        owned_.push_back(std::make_unique<std::int32_t>(value));
        named_[name] = {owned_.back().get(), true};
        return *owned_.back();
    }
    // A name the logic may bind although nobody publishes it (it binds to nothing).
    void allowUnpublished(const std::string& name) {
        std::lock_guard lock(mutex_);
        named_.try_emplace(name, NamedSlot{nullptr, true});
    }
    // The storage a gauge registered under `name`, or null.
    std::int32_t* registered(const std::string& name) const {
        std::lock_guard lock(mutex_);
        auto it = named_.find(name);
        return it == named_.end() ? nullptr : it->second.storage;
    }

    // ----- clocks ------------------------------------------------------------------------------
    void setWallSeconds(double seconds) {
        std::lock_guard lock(mutex_);
        wall_ = seconds;
    }
    void setTickMs(std::uint32_t ms) {
        std::lock_guard lock(mutex_);
        tick_ = ms;
    }
    void followPlatformClock() {
        std::lock_guard lock(mutex_);
        wall_.reset();
        tick_.reset();
    }

    // ----- what the logic did ------------------------------------------------------------------
    std::vector<KeyEventFired> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The events fired since the last call.
    std::vector<KeyEventFired> takeEvents() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    std::vector<std::uint32_t> windowToggles() const {
        std::lock_guard lock(mutex_);
        return toggles_;
    }
    // The tokens read, in order, while recording is on (it is off unless a test turns it
    // on: a logic that runs for long, such as the triple INS's worker, reads millions).
    void recordLookups(bool on) {
        std::lock_guard lock(mutex_);
        recordLookups_ = on;
    }
    std::vector<std::int32_t> lookups() const {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    void clearLookups() {
        std::lock_guard lock(mutex_);
        lookups_.clear();
    }

    // ----- frame::HostLink ---------------------------------------------------------------------
    void lookupVar(TokenVar& var) noexcept override {
        std::lock_guard lock(mutex_);
        if (recordLookups_) lookups_.push_back(var.token);
        var.previous = var.value;
        auto it = tokens_.find(var.token);
        if (it == tokens_.end()) {
            ADD_FAILURE() << "the logic read token " << var.token << " (0x" << std::hex << var.token
                          << "), which the test did not declare";
            var.type = TokenTypeFloat;
            var.value.d = 0.0;
            return;
        }
        if (it->second.kind == Kind::Integer) {
            var.type = TokenTypeInteger;
            var.value.d = 0.0;
            var.value.n = frame::truncated(it->second.value);
        } else {
            var.type = TokenTypeFloat;
            var.value.d = it->second.value;
        }
    }
    void triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept override {
        std::lock_guard lock(mutex_);
        events_.push_back({event, value});
    }
    void panelWindowToggle(std::uint32_t window) noexcept override {
        std::lock_guard lock(mutex_);
        toggles_.push_back(window);
    }
    void registerVarByName(std::int32_t* storage, const char* name) noexcept override {
        std::lock_guard lock(mutex_);
        named_[name ? name : ""] = {storage, true};
    }
    void initializeVarByName(TokenVar& var, const char* name) noexcept override {
        std::lock_guard lock(mutex_);
        const std::string key = name ? name : "";
        auto it = named_.find(key);
        var.type = NamedVarType;
        if (it == named_.end()) {
            ADD_FAILURE() << "the logic binds the named variable \"" << key << "\", which the test did not declare";
            var.storage = nullptr;
            var.value.n = 0;
            return;
        }
        var.storage = it->second.storage;
        var.value.n = var.storage ? *static_cast<std::int32_t*>(var.storage) : 0;
    }
    void unregisterVarByName(const char* name) noexcept override {
        std::lock_guard lock(mutex_);
        auto it = named_.find(name ? name : "");
        if (it != named_.end()) it->second.storage = nullptr;
    }
    double wallSeconds() noexcept override {
        {
            std::lock_guard lock(mutex_);
            if (wall_) return *wall_;
        }
        return plat::clock().wallSeconds();
    }
    std::uint32_t tickMs() noexcept override {
        {
            std::lock_guard lock(mutex_);
            if (tick_) return *tick_;
        }
        return plat::clock().tickMs();
    }

private:
    struct TokenSlot {
        double value = 0.0;
        Kind kind = Kind::Float;
    };
    struct NamedSlot {
        std::int32_t* storage = nullptr;
        bool declared = false;
    };

    mutable std::mutex mutex_;
    std::map<std::int32_t, TokenSlot> tokens_;
    std::map<std::string, NamedSlot> named_;
    std::vector<std::unique_ptr<std::int32_t>> owned_;
    std::vector<KeyEventFired> events_;
    std::vector<std::uint32_t> toggles_;
    std::vector<std::int32_t> lookups_;
    bool recordLookups_ = false;
    std::optional<double> wall_;
    std::optional<std::uint32_t> tick_;
};

}  // namespace testsupport
