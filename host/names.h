// The host's names for what the shipped gauges read and fire: every token (with its unit,
// its sign and whether it carries an integer) and every key event (with what its value
// means). The token store keeps exactly these tokens; `--trace` names events by this table;
// `panelhost --list-tokens` prints it as docs/tokens.md, which a test keeps current.
//
// Reads and writes nothing: constant tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

struct TokenName {
    std::int32_t number;
    std::string_view name;
    std::string_view unit;  // with the sign where it has one
    bool integer;           // carries a 32-bit integer in the low half of the value
    bool hostKept = false;  // the host writes it every frame; a script cannot set it
};

struct EventName {
    std::uint32_t number;
    std::string_view name;
    std::string_view value;  // what the value fired with it means
};

// Sorted by number.
std::span<const TokenName> tokenNames();
std::span<const EventName> eventNames();
// nullptr when the host has no such token / knows no name for the event.
const TokenName* findToken(std::int32_t number);
const EventName* findEvent(std::uint32_t number);

// The tables as the Markdown page docs/tokens.md holds them.
std::string tokensPage();

}  // namespace host
