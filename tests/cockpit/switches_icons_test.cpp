// The master warning and flight-director switches, and the panel selection icons' key
// event sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cockpit/flight_director.h"
#include "cockpit/master_warning.h"
#include "cockpit/panel_icons.h"
#include "tests/support/strict_host.h"

namespace {

using namespace cockpit;
using Presses = std::vector<KeyPress>;

// Copies the presses in use into a vector, so that one comparison checks their number, order and
// contents.
Presses pressesOf(const KeySequence& s) { return {s.view().begin(), s.view().end()}; }

TEST(MasterWarn, ShowsTheSecondPictureOnlyAtExactlyOne) {
    EXPECT_EQ(masterWarnPicture(1.0), 1);
    // 0.999 rules out rounding, and 2.0 and -1.0 rule out a plain test for nonzero.
    for (double v : {0.0, 0.5, 0.999, 2.0, -1.0}) EXPECT_EQ(masterWarnPicture(v), 0) << v;
}

TEST(FlightDirector, ClicksSetTheSwitchAndItsOwnTokenCopy) {
    FlightDirectorState s;
    TokenVar reading{792, nullptr, TokenTypeInteger, {0.0}, {0.0}};
    EXPECT_EQ(s.switchPosition, 0) << "before any click";
    initializeFlightDirector(s);
    EXPECT_EQ(s.stop, 1);
    setFlightDirector(s, true, reading);
    EXPECT_EQ(s.switchPosition, 1);
    EXPECT_EQ(frame::readingValue(reading), 1.0);
    // The same click again must leave the switch at 1: the call sets a position and does not
    // toggle it.
    setFlightDirector(s, true, reading);
    EXPECT_EQ(s.switchPosition, 1);
    setFlightDirector(s, false, reading);
    EXPECT_EQ(s.switchPosition, 0);
    // The reading passed in is written together with the state, so code that looks at the token
    // sees the new position without waiting for a fresh reading.
    EXPECT_EQ(frame::readingValue(reading), 0.0);
    EXPECT_EQ(s.stop, 1) << "the switch does not touch \"stop\"";
}

TEST(FlightDirector, PublishesStopFromInstallationUntilItsKill) {
    testsupport::StrictHost host;
    FlightDirectorState s;
    publishStop(s, host);
    // The host holds the address of the field, not a copy. That is why the value set by the later
    // initialisation is visible without publishing again, and why the state must outlive the
    // registration.
    ASSERT_EQ(host.registered("stop"), &s.stop);
    initializeFlightDirector(s);
    EXPECT_EQ(*host.registered("stop"), 1);
    // Withdrawing removes the pointer while the state still exists, so the host keeps no address
    // of a state that is gone.
    withdrawStop(host);
    EXPECT_EQ(host.registered("stop"), nullptr);
}

TEST(PanelIcons, TheSecondAreaOfTheMainBarFiresSixteenEventsInOrder) {
    testsupport::StrictHost host;
    fireSequence(iconMainAreas[1].action, host);
    std::vector<testsupport::KeyEventFired> expected;
    // Twelve closing events come first, then four opening ones, sixteen in all. The vectors are
    // compared element by element, so a swapped pair fails as well as a lost one.
    for (std::uint32_t w : {17, 27, 37, 50, 57, 77, 87, 97, 117, 135, 137, 200}) expected.push_back({66508, w});
    for (std::uint32_t w : {16, 26, 36, 56}) expected.push_back({66507, w});
    EXPECT_EQ(host.events(), expected);
}

// Both the event and the window must match: a press that opens the same window with 66507 does not
// count as closing it.
bool closes(const KeySequence& s, std::uint32_t window) {
    const auto v = s.view();
    return std::any_of(v.begin(), v.end(), [&](const KeyPress& k) { return k == KeyPress{66508, window}; });
}

TEST(PanelIcons, SeatBarsKeepTheirOverheadOpenOnlyWhenGoingToTheMainSeat) {
    // iconpilot / iconcopilot: areas 2 to 4 are the seat sets; the one opening set 7 spares
    // window 88 (pilot) or 89 (copilot).
    for (auto [areas, spared] : {std::pair{std::span<const IconArea>(iconPilotAreas), 88u},
                                 std::pair{std::span<const IconArea>(iconCopilotAreas), 89u}}) {
        // Indexes 1 to 3 are areas 2 to 4, and index 2 is the one that spares the overhead. Its
        // neighbours must close the same window, which shows that the exception belongs to that
        // area alone.
        EXPECT_TRUE(closes(areas[1].action, spared));
        EXPECT_FALSE(closes(areas[2].action, spared));
        EXPECT_TRUE(closes(areas[3].action, spared));
        // The checks on single presses would miss one dropped or added in the middle of the
        // sequence; the count of 16 catches it.
        EXPECT_EQ(areas[2].action.count, 11u + 5u);
        EXPECT_EQ(pressesOf(areas[2].action).back(), (KeyPress{66507, 117}));
    }
}

TEST(PanelIcons, SelectionPictureClosesTheMainWindowFirstAndTheOverlayReopensIt) {
    // Window 0 has to be the first press of every area here, whatever the area opens afterwards.
    for (const IconArea& a : selectPanelAreas) EXPECT_EQ(pressesOf(a.action).front(), (KeyPress{66508, 0}));
    EXPECT_EQ(pressesOf(selectPanelAreas[1].action),
              (Presses{{66508, 0}, {66507, 17}, {66507, 27}, {66507, 37}, {66507, 57}, {66507, 117}}));
    // Undoes part of the selection above: windows 17, 27 and 37 are closed again before window 0
    // opens, while 57 and 117 are left alone.
    EXPECT_EQ(pressesOf(panelToggleAreas[0].action), (Presses{{66508, 17}, {66508, 27}, {66508, 37}, {66507, 0}}));
    EXPECT_EQ(pressesOf(panelToggleAreas[1].action), (Presses{{66506, 27}}));
    // Swaps 17, 27 and 37 for 18, 28 and 38, with every close ahead of the first open.
    EXPECT_EQ(pressesOf(panelToggleAreas[2].action),
              (Presses{{66508, 17}, {66508, 27}, {66508, 37}, {66507, 18}, {66507, 28}, {66507, 38}}));
}

TEST(PanelIcons, EveryBarEndsWithTheThreeHostKeysAndTheStandbyToggle) {
    for (std::span<const IconArea> bar : {std::span<const IconArea>(iconMainAreas),
                                          std::span<const IconArea>(iconPilotAreas),
                                          std::span<const IconArea>(iconCopilotAreas)}) {
        // Counting back from the end lets one loop check all three bars whatever their length. The
        // size is unsigned, so a bar of fewer than four areas would wrap to a huge index.
        const std::size_t n = bar.size();
        EXPECT_EQ(pressesOf(bar[n - 4].action), (Presses{{65876, 0}}));
        EXPECT_EQ(pressesOf(bar[n - 3].action), (Presses{{65564, 0}}));
        EXPECT_EQ(pressesOf(bar[n - 2].action), (Presses{{66432, 0}}));
        EXPECT_EQ(pressesOf(bar[n - 1].action), (Presses{{66506, 97}}));
        EXPECT_EQ(pressesOf(bar[0].action), (Presses{{66506, 135}}));
    }
    EXPECT_EQ(iconPilotAreas[9].cursor, 1) << "the pilot bar's first key area has the up arrow";
}

}  // namespace
