// Private to the platform library: the system's sleep on a word, under the baton (one
// backend per system).
#pragma once

#include <atomic>
#include <cstdint>

namespace plat::detail {

// Sleeps while `word` holds `value`; returns at once when it does not, and may return early.
void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t value) noexcept;
// Wakes the thread sleeping on `word`, after the word has been changed.
void wakeSleeper(std::atomic<std::uint32_t>& word) noexcept;

}  // namespace plat::detail
