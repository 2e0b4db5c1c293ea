// libFuzzer target: arbitrary bytes as FlightGear's answer to panelhost's batches, cut into
// chunks where the input's first byte says, read line by line as the bridge reads them
// (ReplyLines, BatchAnswer), every whole answer taken into the property values, and the
// tokens written from them.
//
// Checks: no line handed on is longer than MaxReplyLine; an answer counts only with exactly
// the lines asked for; every number taken is finite; every token written is finite and the
// count is that of the token table but the clock.
//
// Files: none (the bytes are read in memory).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/tokens.h"
#include "world/flightgear/property_map.h"
#include "world/flightgear/property_reply.h"

namespace fg = world::flightgear;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    std::span<const char> bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fg::ReplyLines lines;
    fg::BatchAnswer<fg::BatchPathCount> answer;
    fg::PropertyValues values;
    std::uint64_t batch = 1;
    answer.start(fg::BatchPathCount, "b1");
    std::size_t count = 0;
    auto take = [&](std::string_view line) {
        if (line.size() > fg::MaxReplyLine) __builtin_trap();
        if (auto n = fg::replyNumber(line); n && !std::isfinite(*n)) __builtin_trap();
        ++count;
        const auto took = answer.take(line);
        if (took == fg::BatchAnswer<fg::BatchPathCount>::Took::Value) return;
        if (took == fg::BatchAnswer<fg::BatchPathCount>::Took::Complete) {
            if (count != answer.lines() + 1) __builtin_trap();
            for (std::size_t k = 0; k < answer.lines(); ++k)
                if (answer[k].kind == fg::ReplyValue::Number) {
                    if (!std::isfinite(answer[k].number)) __builtin_trap();
                    values.value[k] = answer[k].number;
                    values.heard[k] = true;
                }
        }
        // The next batch, as the bridge asks it; a short one now and then.
        ++batch;
        const char marker[] = {'b', static_cast<char>('0' + batch % 10), '\0'};
        answer.start(batch % 3 == 0 ? 2 : fg::BatchPathCount, marker);
        count = 0;
    };
    for (std::size_t at = 0; at < bytes.size(); at += chunk) lines.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)), take);
    std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> out;
    const std::size_t n = fg::writeTokens(values, {fg::dmeReading(values, 0), fg::dmeReading(values, 1)}, out);
    if (n != frame::Tokens.size() - 2) __builtin_trap();
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(out[i].value)) __builtin_trap();
    return 0;
}
