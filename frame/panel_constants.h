// Numbers of the panel system that modules and the host share: the panel-window key events,
// fired with a panel window identifier as the value, and the tokens every panel has.
#pragma once

#include <cstdint>

namespace frame {

// Key events that open and close panel windows (the value names the window).
constexpr std::uint32_t PanelWindowToggleKey = 66506;
constexpr std::uint32_t PanelWindowOpenKey = 66507;
constexpr std::uint32_t PanelWindowCloseKey = 66508;

// The host's tick counter (18 per second), the panel lights (1 at night) and the simulator
// clock in seconds.
constexpr std::int32_t TickCountToken = 1;
constexpr std::int32_t PanelLightsToken = 10;
constexpr std::int32_t SimSecondsToken = 0x25C;

}  // namespace frame
