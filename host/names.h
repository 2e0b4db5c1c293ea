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

// Sorted by number.
std::span<const TokenName> tokenNames();
std::span<const EventName> eventNames();
// nullptr when the host has no such token / knows no name for the event.
const TokenName* findToken(std::int32_t number);
const EventName* findEvent(std::uint32_t number);

// The tables as the Markdown page docs/tokens.md holds them.
std::string tokensPage();

}  // namespace host
