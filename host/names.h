// The host's names for what the shipped gauges read and fire: every token (with its unit,
// its sign and whether it carries an integer) and every key event (with what its value
// means), as frame/tokens.h writes them. The token store keeps exactly these tokens;
// `--trace` names events by this table; `panelhost --list-tokens` prints it as
// docs/tokens.md, which a test keeps current.
//
// Reads and writes nothing: constant tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/tokens.h"

namespace host {

using frame::EventName;
using frame::TokenName;

// A named variable the shipped gauges publish or bind, with what its values mean. An outside
// one is published, in the simulator, by a gauge outside this set; panelhost owns it instead.
struct VariableName {
    std::string_view name;
    std::string_view meaning;
    bool outside = false;
};

// Sorted by number.
std::span<const TokenName> tokenNames();
std::span<const EventName> eventNames();
// nullptr when the host has no such token / knows no name for the event.
const TokenName* findToken(std::int32_t number);
const EventName* findEvent(std::uint32_t number);
// Sorted by name; nullptr when no shipped gauge uses the name.
std::span<const VariableName> variableNames();
const VariableName* findVariable(std::string_view name);

// The tables as the Markdown page docs/tokens.md holds them.
std::string tokensPage();

}  // namespace host
