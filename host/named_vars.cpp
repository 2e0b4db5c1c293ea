/*
 * Maps each name to one integer, held either by its publisher or, after a write to an unknown
 * name, by the host. An entry's `owned` tells the two apart: publishing clears it, and both ways
 * of withdrawing spare entries that have it. The mutex guards the table, not the integers reached
 * through pointers that storage hands out.
 */
#include "host/named_vars.h"

namespace host {

void NamedVars::publish(const std::string& name, std::int32_t* storage) {
    if (!storage) return;
    std::lock_guard lock(mutex_);
    Entry& e = vars_[name];
    // A host-owned value written before the publisher arrived carries over.
    if (e.owned) *storage = *e.owned;
    // Frees the host's integer, so its value has to be copied out first.
    e.owned.reset();
    e.storage = storage;
}

void NamedVars::withdraw(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = vars_.find(name);
    if (it != vars_.end() && !it->second.owned) vars_.erase(it);
}

std::int32_t* NamedVars::storage(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (!asked_.contains(name)) asked_.insert(name);
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : it->second.storage;
}

void NamedVars::write(const std::string& name, std::int32_t value) {
    std::lock_guard lock(mutex_);
    Entry& e = vars_[name];
    if (!e.storage) {
        e.owned = std::make_unique<std::int32_t>(0);
        e.storage = e.owned.get();
    }
    *e.storage = value;
}

std::optional<std::int32_t> NamedVars::read(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = vars_.find(name);
    if (it == vars_.end()) return std::nullopt;
    // Needs no null test: publish refuses null, and write fills `storage` under the lock.
    return *it->second.storage;
}

void NamedVars::withdrawModuleNames() {
    std::lock_guard lock(mutex_);
    std::erase_if(vars_, [](const auto& kv) { return !kv.second.owned; });
}

std::vector<std::string> NamedVars::names() {
    std::lock_guard lock(mutex_);
    std::set<std::string> all = asked_;
    for (const auto& kv : vars_) all.insert(kv.first);
    return {all.begin(), all.end()};
}

}  // namespace host
