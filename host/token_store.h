// The host's token variables: every token a gauge of this set reads, by number, with its
// type. Thread-safe: the INS worker reads tokens from its own thread. Unknown numbers are
// refused loudly (a script error, a one-time warning for a module), never read as 0 silently.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "frame/gauge_records.h"

namespace host {

class TokenStore {
public:
    TokenStore();
    // false when the token is unknown.
    bool set(std::int32_t number, double value);
    std::optional<double> get(std::int32_t number) const;
    // Fills a module's record (type word, current and previous value); false when unknown.
    bool fill(TokenVar& var) const;

private:
    mutable std::mutex mutex_;
    std::vector<double> values_;  // parallel to tokenNames()
};

}  // namespace host
