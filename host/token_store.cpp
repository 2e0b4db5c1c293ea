// The token values, by the host's table of tokens (host/names.cpp).
#include "host/token_store.h"

#include "frame/readings.h"
#include "host/names.h"

namespace host {
namespace {

// The tokens are host/names.cpp's table, sorted by number; the values sit at the same index.
std::span<const TokenName> tokenTable() { return tokenNames(); }

// Subtracting the table's start from the found pointer gives the index that values_ and read_
// share. An unknown number gives the table's size, one past the last index, so callers test for
// that before they index.
std::size_t indexOf(std::int32_t number) {
    const TokenName* t = findToken(number);
    return t ? static_cast<std::size_t>(t - tokenTable().data()) : tokenTable().size();
}

}  // namespace

TokenStore::TokenStore() : values_(tokenTable().size(), 0.0), read_(new std::atomic<bool>[tokenTable().size()]) {
    for (std::size_t i = 0; i < tokenTable().size(); ++i) read_[i].store(false, std::memory_order_relaxed);
}

std::vector<std::int32_t> TokenStore::readTokens() const {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < tokenTable().size(); ++i)
        if (read_[i].load(std::memory_order_relaxed)) out.push_back(tokenTable()[i].number);
    return out;
}

bool TokenStore::set(std::int32_t number, double value) {
    std::size_t i = indexOf(number);
    if (i >= tokenTable().size()) return false;
    std::lock_guard lock(mutex_);
    values_[i] = value;
    return true;
}

std::optional<double> TokenStore::get(std::int32_t number) const {
    std::size_t i = indexOf(number);
    if (i >= tokenTable().size()) return std::nullopt;
    std::lock_guard lock(mutex_);
    return values_[i];
}

// Marks the token as read even though the method is const; readTokens() lists these marks, and
// get() leaves none. The record's own last value becomes its previous one, so a change is measured
// between two fills of that record, not between two calls of set().
bool TokenStore::fill(TokenVar& var) const {
    std::size_t i = indexOf(var.token);
    if (i >= tokenTable().size()) return false;
    // Testing first keeps repeated reads from writing the shared flag again.
    if (!read_[i].load(std::memory_order_relaxed)) read_[i].store(true, std::memory_order_relaxed);
    double v;
    {
        std::lock_guard lock(mutex_);
        v = values_[i];
    }
    var.previous = var.value;
    if (tokenTable()[i].integer) {
        var.type = TokenTypeInteger;
        var.value.d = 0;
        var.value.n = frame::truncated(v);
    } else {
        var.type = TokenTypeFloat;
        var.value.d = v;
    }
    return true;
}

}  // namespace host
