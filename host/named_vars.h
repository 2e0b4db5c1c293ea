// Named variables: 32-bit integers that one gauge publishes by name and others bind to.
// A script may also write a name nobody publishes; the host then owns that integer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

class NamedVars {
public:
    void publish(const std::string& name, std::int32_t* storage);
    void withdraw(const std::string& name);
    // The storage a binder reads and writes; nullptr when nobody has the name.
    std::int32_t* storage(const std::string& name);
    // Writes the value; registers a host-owned integer when nobody has the name.
    void write(const std::string& name, std::int32_t value);
    std::optional<std::int32_t> read(const std::string& name);
    // Withdraws every name published from module storage (the module is going away).
    void withdrawModuleNames();
    // Every name published, written or asked for by a binder so far, in name order.
    std::vector<std::string> names();

private:
    struct Entry {
        std::int32_t* storage = nullptr;
        std::unique_ptr<std::int32_t> owned;  // host-owned
    };
    std::mutex mutex_;
    std::map<std::string, Entry> vars_;
    std::set<std::string> asked_;  // names binders asked for, published or not
};

}  // namespace host
