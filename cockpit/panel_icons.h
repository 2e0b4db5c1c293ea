// The panel selection icons: three icon bars, the full-window selection picture and the
// pilot-panel overlay. Each click area fires a fixed sequence of key events, most of them
// the panel-window events (toggle 66506, open 66507, close 66508, the value being the
// window identifier). Nothing is remembered between clicks; no token is read.
//
// Fires: the panel-window key events of each area, and key events 65876, 65564 and 66432.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

#include "frame/gauge_records.h"
#include "frame/host_link.h"
#include "frame/tokens.h"

namespace cockpit {

struct KeyPress {
    std::uint32_t event;
    std::uint32_t value;
    friend constexpr bool operator==(const KeyPress&, const KeyPress&) = default;
};

// A fixed-capacity list of key events, fired in order. The lists are built at compile time;
// one that would outgrow its capacity does not compile.
struct KeySequence {
    static constexpr std::size_t Capacity = 20;
    std::array<KeyPress, Capacity> presses{};
    std::size_t count = 0;

    consteval void add(std::uint32_t event, std::uint32_t value) {
        if (count == Capacity) throw std::length_error("a key sequence holds at most KeySequence::Capacity events");
        presses[count++] = {event, value};
    }
    constexpr std::span<const KeyPress> view() const { return {presses.data(), count}; }
};

// A window set, its identifiers in firing order; built at compile time like the sequences.
struct WindowSet {
    static constexpr std::size_t Capacity = 16;
    std::array<std::uint32_t, Capacity> ids{};
    std::size_t count = 0;

    consteval WindowSet(std::initializer_list<std::uint32_t> list) {
        if (list.size() > Capacity) throw std::length_error("a window set holds at most WindowSet::Capacity windows");
        for (std::uint32_t id : list) ids[count++] = id;
    }
    consteval WindowSet without(std::uint32_t id) const {
        WindowSet out{};
        for (std::size_t i = 0; i < count; ++i)
            if (ids[i] != id) out.ids[out.count++] = ids[i];
        return out;
    }
};

// The windows the areas name.
inline constexpr WindowSet openSet6{16, 26, 36, 56};
inline constexpr WindowSet openSet7{17, 27, 37, 57, 117};
inline constexpr WindowSet openSet8{18, 28, 38, 58};
inline constexpr WindowSet openSet9{19, 29, 39, 59};
inline constexpr WindowSet closeM{17, 27, 37, 50, 57, 77, 87, 97, 117, 135, 137, 200};
inline constexpr WindowSet closeP{18, 28, 38, 50, 58, 78, 88, 97, 118, 135, 138, 200};
inline constexpr WindowSet closePPrime = closeP.without(88);
inline constexpr WindowSet closeC{19, 29, 39, 50, 59, 79, 89, 97, 119, 135, 139, 200};
inline constexpr WindowSet closeCPrime = closeC.without(89);
inline constexpr WindowSet mainPanel{0};
inline constexpr WindowSet mainSeatTop{17, 27, 37};
inline constexpr WindowSet pilotSeatTop{18, 28, 38};

// "toggle n"
consteval KeySequence toggle(std::uint32_t window) {
    KeySequence s;
    s.add(frame::PanelWindowToggleKey, window);
    return s;
}

// "close list X, open set Y": every close of X, then every open of Y.
consteval KeySequence closeThenOpen(const WindowSet& close, const WindowSet& open) {
    KeySequence s;
    for (std::size_t i = 0; i < close.count; ++i) s.add(frame::PanelWindowCloseKey, close.ids[i]);
    for (std::size_t i = 0; i < open.count; ++i) s.add(frame::PanelWindowOpenKey, open.ids[i]);
    return s;
}

// Another host key event with its value.
consteval KeySequence keyEvent(std::uint32_t event, std::uint32_t value) {
    KeySequence s;
    s.add(event, value);
    return s;
}

struct IconArea {
    std::int32_t x, y, width, height;
    KeySequence action;
    std::int32_t cursor = CursorHand;
};

// A click: the area's events, one after the other in order.
inline void fireSequence(const KeySequence& s, frame::HostLink& host) noexcept {
    for (const KeyPress& k : s.view()) host.triggerKeyEvent(k.event, k.value);
}

// Besides the panel windows the icon bars fire frame::CabinDoorKey, PauseKey and
// SimulatorSoundKey, on the buttons for the cabin door, pausing the simulation and the
// simulator's sound.
inline constexpr IconArea iconMainAreas[] = {
    {3, 5, 28, 27, toggle(135)},
    {4, 42, 27, 26, closeThenOpen(closeM, openSet6)},
    {4, 77, 27, 28, closeThenOpen(closeM, openSet8)},
    {4, 114, 26, 28, closeThenOpen(closeM, openSet9)},
    {3, 231, 27, 28, toggle(77)},
    {3, 159, 28, 27, toggle(50)},
    {3, 195, 28, 28, toggle(200)},
    {2, 498, 29, 28, toggle(27)},
    {4, 547, 28, 29, keyEvent(frame::CabinDoorKey, 0)},
    {3, 584, 28, 28, keyEvent(frame::PauseKey, 0)},
    {3, 620, 27, 27, keyEvent(frame::SimulatorSoundKey, 0)},
    {3, 308, 26, 26, toggle(97)},
};

inline constexpr IconArea iconPilotAreas[] = {
    {3, 5, 28, 27, toggle(135)},
    {4, 42, 27, 26, closeThenOpen(closeP, openSet6)},
    {4, 77, 27, 28, closeThenOpen(closePPrime, openSet7)},
    {4, 114, 26, 28, closeThenOpen(closeP, openSet9)},
    {3, 264, 27, 28, toggle(78)},
    {3, 193, 27, 27, toggle(50)},
    {4, 230, 25, 26, toggle(200)},
    {2, 529, 29, 26, toggle(28)},
    {3, 157, 29, 28, toggle(118)},
    {3, 579, 28, 27, keyEvent(frame::CabinDoorKey, 0), CursorUpArrow},
    {3, 614, 28, 28, keyEvent(frame::PauseKey, 0)},
    {3, 651, 29, 27, keyEvent(frame::SimulatorSoundKey, 0)},
    {4, 336, 26, 29, toggle(97)},
};

inline constexpr IconArea iconCopilotAreas[] = {
    {3, 5, 28, 27, toggle(135)},
    {4, 42, 27, 26, closeThenOpen(closeC, openSet6)},
    {4, 77, 27, 28, closeThenOpen(closeCPrime, openSet7)},
    {4, 114, 26, 28, closeThenOpen(closeC, openSet8)},
    {3, 265, 28, 27, toggle(79)},
    {3, 193, 27, 27, toggle(50)},
    {4, 230, 25, 26, toggle(200)},
    {3, 528, 27, 27, toggle(29)},
    {4, 157, 27, 28, toggle(119)},
    {3, 577, 28, 29, keyEvent(frame::CabinDoorKey, 0)},
    {3, 614, 28, 28, keyEvent(frame::PauseKey, 0)},
    {3, 650, 29, 28, keyEvent(frame::SimulatorSoundKey, 0)},
    {4, 337, 27, 28, toggle(97)},
};

inline constexpr IconArea selectPanelAreas[] = {
    {69, 237, 202, 153, closeThenOpen(mainPanel, openSet6)},
    {295, 236, 202, 152, closeThenOpen(mainPanel, openSet7)},
    {515, 237, 209, 156, closeThenOpen(mainPanel, openSet8)},
    {743, 237, 207, 155, closeThenOpen(mainPanel, openSet9)},
};

inline constexpr IconArea panelToggleAreas[] = {
    {842, 127, 90, 98, closeThenOpen(mainSeatTop, mainPanel)},
    {266, 650, 111, 116, toggle(27)},
    {197, 239, 151, 87, closeThenOpen(mainSeatTop, pilotSeatTop)},
};

// The five gauges: image, flags, tooltip, whether the sound library is bound, the areas.
struct IconGaugeConstants {
    const char* module;
    std::int32_t image;
    std::uint32_t imageFlags;
    const char* tooltip;  // null: no tooltip entry
    bool bindsSound;
    std::span<const IconArea> areas;
};

inline constexpr IconGaugeConstants iconmain{"iconmain", 0x1800, 0x83, "Main Icons", true, iconMainAreas};
inline constexpr IconGaugeConstants iconpilot{"iconpilot", 0x1900, 0x83, "Pilot Icons", true, iconPilotAreas};
inline constexpr IconGaugeConstants iconcopilot{"iconcopilot", 0x2000, 0x83, "Copilot Icons", true, iconCopilotAreas};
inline constexpr IconGaugeConstants selectpanel{"selectpanel", 0x1800, 0x4083, "Select Panel", true, selectPanelAreas};
inline constexpr IconGaugeConstants paneltoggle{"paneltoggle", 0x2000, 0x83, nullptr, false, panelToggleAreas};

}  // namespace cockpit
