// A fake host and a fake library loader for the cockpit logic: tokens by number, named
// variables by name, the key events fired, and a sound library whose loading, unloading and
// entry points a test controls, with every call recorded in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cockpit/cockpit_template.h"

namespace cockpittest {

struct FakeHost {
    std::map<std::int32_t, double> tokens;
    std::map<std::string, std::int32_t*> named;         // registered names and their storage
    std::vector<std::unique_ptr<std::int32_t>> owned;   // storage of the names a test publishes
    std::vector<std::pair<std::uint32_t, std::uint32_t>> events;
    std::vector<std::int32_t> lookups;  // token numbers in lookup order

    std::int32_t& publish(const std::string& name, std::int32_t value) {
        owned.push_back(std::make_unique<std::int32_t>(value));
        named[name] = owned.back().get();
        return *owned.back();
    }

    static FakeHost*& current() {
        static FakeHost* host = nullptr;
        return host;
    }

    static std::int32_t lookupVar(TokenVar& var) {
        FakeHost& h = *current();
        h.lookups.push_back(var.token);
        var.previous = var.value;
        auto it = h.tokens.find(var.token);
        var.type = TokenTypeFloat;
        var.value.d = it == h.tokens.end() ? 0.0 : it->second;
        return 0;
    }
    static void triggerKeyEvent(std::uint32_t event, std::uint32_t value) { current()->events.emplace_back(event, value); }
    static void initializeVarByName(TokenVar& var, const char* name) {
        FakeHost& h = *current();
        auto it = h.named.find(name ? name : "");
        var.type = NamedVarType;
        var.storage = it == h.named.end() ? nullptr : it->second;
        var.value.n = var.storage ? *static_cast<std::int32_t*>(var.storage) : 0;
    }
    static void registerVarByName(std::int32_t* storage, const char* name) {
        current()->named[name] = storage;
    }
    static void unregisterVarByName(const char* name) { current()->named.erase(name); }

    cockpit::HostCalls calls() const {
        return {&lookupVar, &triggerKeyEvent, &initializeVarByName, &registerVarByName, &unregisterVarByName};
    }
};

// What the fake sound library was asked, in order: "play PATH", "stop NAME", "terminate".
struct FakeSoundLibrary {
    bool present = true;             // a load finds the file
    bool loaded = false;
    int references = 0;
    int loads = 0;                   // load attempts
    int generation = 0;              // counts the times it was loaded
    std::vector<std::string> missingEntries;
    std::vector<std::string> calls;
    plat::Library* handle() const {
        // A distinct fake handle per load, as a reloaded library may land elsewhere.
        return reinterpret_cast<plat::Library*>(static_cast<std::uintptr_t>(0x1000 + generation * 16));
    }

    static FakeSoundLibrary*& current() {
        static FakeSoundLibrary* lib = nullptr;
        return lib;
    }

    static plat::Library* load(std::string_view name) {
        FakeSoundLibrary& l = *current();
        ++l.loads;
        if (name != "GaugeSound" || !l.present) return nullptr;
        if (!l.loaded) {
            l.loaded = true;
            ++l.generation;
        }
        ++l.references;
        return l.handle();
    }
    static plat::Library* findLoaded(std::string_view name) {
        FakeSoundLibrary& l = *current();
        return name == "GaugeSound" && l.loaded ? l.handle() : nullptr;
    }
    // A call through an entry of a library that is not loaded any more would be a fault.
    void record(std::string call) { calls.push_back(loaded ? std::move(call) : "call while unloaded: " + call); }
    static std::int32_t play(const char* path, const char*, std::int32_t) {
        current()->record(std::string("play ") + path);
        return 1;
    }
    static std::int32_t stop(const char* name) {
        current()->record(std::string("stop ") + name);
        return 1;
    }
    static std::int32_t terminate() {
        current()->record("terminate");
        return 1;
    }
    static void* findSymbol(plat::Library* lib, const char* symbol) {
        FakeSoundLibrary& l = *current();
        // A handle from before an unload finds nothing, as the platform refuses it.
        if (!l.loaded || lib != l.handle()) return nullptr;
        const std::string s = symbol;
        if (std::find(l.missingEntries.begin(), l.missingEntries.end(), s) != l.missingEntries.end()) return nullptr;
        if (s == "GaugePlaySound") return reinterpret_cast<void*>(&play);
        if (s == "GaugeStopSound") return reinterpret_cast<void*>(&stop);
        if (s == "TerminateSounds") return reinterpret_cast<void*>(&terminate);
        return nullptr;
    }
    static void release(plat::Library* lib) {
        FakeSoundLibrary& l = *current();
        if (!l.loaded || lib != l.handle()) return;
        if (--l.references == 0) l.loaded = false;
    }

    cockpit::LibraryCalls libraryCalls() const { return {&load, &findLoaded, &findSymbol, &release}; }
};

// Installs a fake host and sound library for the length of a test.
class FakeWorld {
public:
    FakeWorld() {
        FakeHost::current() = &host;
        FakeSoundLibrary::current() = &sound;
        hostCalls = host.calls();
        libraryCalls = sound.libraryCalls();
        env = {&hostCalls, &libraryCalls};
    }
    ~FakeWorld() {
        FakeHost::current() = nullptr;
        FakeSoundLibrary::current() = nullptr;
    }
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    FakeHost host;
    FakeSoundLibrary sound;
    cockpit::HostCalls hostCalls{};
    cockpit::LibraryCalls libraryCalls{};
    cockpit::Environment env{};
};

}  // namespace cockpittest
