// "Kesto_INS.dat": its exact text, save and load through the keys, the atomic replace, and
// the reading of short, damaged and out-of-range files.
#include "waynav/route_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/support/pipe_guard.h"
#include "waynav/controls.h"
#include "waynav/ins_panel.h"
#include "working_folder.h"

namespace {

using namespace waynav;
using waynavtest::fileText;

// Fifteen latitudes come first, then fifteen longitudes, both in waypoint order, so waypoint 1 is
// the 1st and 16th number: 51.453 and 359.122. Longitudes are on the route's 0 to 360 east scale.
constexpr const char* Route1Text =
    "51.453000 51.490000 51.590000 51.400000 50.500000 51.000000 50.500000 49.000000 47.000000 44.000000 "
    "40.000000 40.000000 40.000000 40.300000 40.543000 359.122000 358.780000 357.940000 356.170000 350.000000 "
    "340.000000 330.000000 320.000000 310.000000 300.000000 294.000000 289.000000 288.000000 287.000000 "
    "286.461000";

// Each test starts with the edit switch on, because the Load and Save keys do nothing while it is
// off.
class RouteFile : public waynavtest::WorkingFolder {
protected:
    void SetUp() override {
        // The base set-up must come first: it empties the test's folder and makes it the working
        // folder that the keys use.
        WorkingFolder::SetUp();
        panel.waypointNumber = 1;
        operate(panel, Control::Edit);
    }
    // The stream is a temporary, so the file is closed before the next statement reads or replaces
    // it.
    void write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
    InsPanel panel;
};

TEST_F(RouteFile, SavedAsThirtyNumbersWithSixDecimalsOneSpaceApartAndNoLineEnd) {
    // The formatting is checked by itself first, then through the key; an untouched panel holds
    // route 1.
    EXPECT_EQ(routeFileText(presetRoute(1).waypoints), Route1Text);
    operate(panel, Control::Save);
    EXPECT_EQ(fileText(file()), Route1Text);
    EXPECT_EQ(panel.saveLamp, 1);
    // Only the file itself is left in the folder: the temporary was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(RouteFile, SaveThenLoadRestoresEveryValueToSixDecimals) {
    // The values stay inside the accepted ranges, or load would drop them: latitudes run from
    // about -89.12 to 83.72, longitudes from about 0 to 335.83. The extra decimals make the
    // rounding visible.
    for (int i = 0; i < WaypointCount; ++i)
        panel.route[static_cast<std::size_t>(i)] = {-89.1234564 + 12.3456789 * i, 0.0000004 + 23.9876543 * i};
    const Route saved = panel.route;
    operate(panel, Control::Save);
    // Without this change of route, a load that did nothing would still pass the comparison below.
    operate(panel, Control::Preset5);  // another route in between
    ASSERT_EQ(panel.routeNumber, 5);
    operate(panel, Control::Load);
    EXPECT_EQ(panel.routeNumber, CustomRoute);
    EXPECT_STREQ(routeLabel(panel.routeNumber), "CUSTOM ROUTE");
    EXPECT_EQ(panel.loadLamp, 1);
    EXPECT_EQ(panel.saveLamp, 0);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // Rounding to six decimals moves a value by at most half a unit of the last place, 5e-7.
        EXPECT_NEAR(panel.route[i].latitude, saved[i].latitude, 5e-7) << i;
        EXPECT_NEAR(panel.route[i].longitude, saved[i].longitude, 5e-7) << i;
    }
}

TEST_F(RouteFile, TheLampsToggleAndPutEachOtherOut) {
    operate(panel, Control::Save);
    operate(panel, Control::Load);
    EXPECT_EQ(panel.loadLamp, 1);
    EXPECT_EQ(panel.saveLamp, 0);
    operate(panel, Control::Load);
    EXPECT_EQ(panel.loadLamp, 0);
    operate(panel, Control::Save);
    operate(panel, Control::Save);
    EXPECT_EQ(panel.saveLamp, 0);
    EXPECT_EQ(fileText(file()), Route1Text);  // the second save wrote the file again
}

TEST_F(RouteFile, AMissingFileChangesOnlyTheLamps) {
    operate(panel, Control::Load);
    EXPECT_EQ(panel.loadLamp, 1);
    // The route keeps its number, where a successful load would make it the custom route. The lit
    // lamp therefore does not prove that a file was read.
    EXPECT_EQ(panel.routeNumber, 1);
    EXPECT_EQ(panel.route, presetRoute(1).waypoints);
}

TEST_F(RouteFile, AFailedSaveLeavesThePreviousFileAndLightsNoLamp) {
    write("1 2 3");
    plat::testing::failFiles(plat::testing::FileOp::Write, RouteFileName);
    operate(panel, Control::Save);
    EXPECT_EQ(panel.saveLamp, 0);
    EXPECT_EQ(fileText(file()), "1 2 3");

    // A save that cannot rename over the file (a folder in its place) leaves nothing behind.
    plat::testing::clearFileFailures();
    std::filesystem::remove(file());
    // The folder takes the route file's own name, and its inner folder keeps it from being empty.
    std::filesystem::create_directories(file() / "inside");
    operate(panel, Control::Save);
    EXPECT_EQ(panel.saveLamp, 0);
    // The one entry is the blocking folder; a leftover temporary would make two. The iterator does
    // not descend, so the inner folder is not counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

// A file longer than the load reads (4096 bytes): the numbers lying whole within those bytes
// are taken; one the bound cuts may go on beyond it, so it keeps its value, as every entry
// after it would.
TEST_F(RouteFile, ALongFileIsReadForTheNumbersWithinItsFirst4096Bytes) {
    std::string first29;
    for (int i = 0; i < 29; ++i) first29 += (i < 15 ? "10 " : "20 ");
    const std::string last = "123.456789";
    const struct {
        std::size_t lastEndsAt;  // where the thirtieth number ends
        std::string after;       // and what follows it
        bool taken;
    } cases[] = {
        {4096, " and more", true},
        {4096, "", true},                         // the file ends with the bound
        {4096, std::string("\0\0\0", 3), true},  // a byte that ends a number, as a blank does
        {4097, "", false},
        {4100, "          ", false},
        {4500, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastEndsAt);
        std::string text = first29;
        text.resize(c.lastEndsAt - last.size(), '\n');
        text += last + c.after;
        write(text);
        panel.route = presetRoute(1).waypoints;
        operate(panel, Control::Load);
        EXPECT_EQ(panel.route[14].latitude, 10);
        EXPECT_EQ(panel.route[13].longitude, 20);
        EXPECT_EQ(panel.route[14].longitude, c.taken ? 123.456789 : presetRoute(1).waypoints[14].longitude);
    }
    // Past the bound nothing is read at all: thirty numbers of a file that begins with 4096
    // blanks leave the route as it was.
    write(std::string(4096, ' ') + Route1Text);
    panel.route = presetRoute(3).waypoints;
    operate(panel, Control::Load);
    EXPECT_EQ(panel.route, presetRoute(3).waypoints);
}

// A pipe named as the file, which nothing writes into: refused as a missing file, at once.
TEST_F(RouteFile, APipeAtTheFileNameLoadsAsAMissingFile) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    testsupport::underPipeGuard(file(), [this] { operate(panel, Control::Load); });
    EXPECT_EQ(panel.loadLamp, 1);
    EXPECT_EQ(panel.routeNumber, 1);
    EXPECT_EQ(panel.route, presetRoute(1).waypoints);
    EXPECT_TRUE(std::filesystem::is_fifo(file()));
}

TEST(ReadRouteText, AnyWhiteSpaceSeparatesTheNumbers) {
    Route r = presetRoute(2).waypoints;
    std::string text;
    // Latitudes are 0 to 14 and longitudes 115 to 129, with three kinds of separator taking turns.
    // The text also ends in white space, which must not disturb the count.
    for (int i = 0; i < 30; ++i) text += std::to_string(i < 15 ? i : 100 + i) + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\t " : "\r\n  ");
    EXPECT_EQ(readRouteText(text, r), 30u);
    EXPECT_EQ(r[0], (Position{0, 115}));
    EXPECT_EQ(r[14], (Position{14, 129}));
}

TEST(ReadRouteText, ShortDamagedAndOutOfRangeFilesKeepTheEntriesTheyDoNotGive) {
    const Route before = presetRoute(1).waypoints;
    struct Case {
        const char* text;
        // Counts the numbers stored, not those read. In "1e400 1e-5 +7.25" the first is too large
        // for a double and keeps its entry, yet reading goes on, so 2 are taken.
        std::size_t taken;
        double lat1, lat2, lat3;
    } cases[] = {
        {"", 0, 51.453, 51.49, 51.59},
        {"   ", 0, 51.453, 51.49, 51.59},
        {"10 20", 2, 10, 20, 51.59},
        {"10 abc 30", 1, 10, 51.49, 51.59},          // unreadable: it and the rest stay
        {"10 nan 30", 2, 10, 51.49, 30},             // not finite: only it stays
        {"inf -inf 30", 1, 51.453, 51.49, 30},
        {"90.5 -90 -90.000001", 1, 51.453, -90, 51.59},
        {"1e400 1e-5 +7.25", 2, 51.453, 0.00001, 7.25},
        {"-.5 5. 0x10", 3, -0.5, 5, 0},              // hexadecimal is not read past its 0
        {"+-5 6", 0, 51.453, 51.49, 51.59},
        {"12,5 6", 1, 12, 51.49, 51.59},
    };
    for (const Case& c : cases) {
        Route r = before;
        EXPECT_EQ(readRouteText(c.text, r), c.taken) << c.text;
        EXPECT_EQ(r[0].latitude, c.lat1) << c.text;
        EXPECT_EQ(r[1].latitude, c.lat2) << c.text;
        EXPECT_EQ(r[2].latitude, c.lat3) << c.text;
        // No text here has more than three numbers, so later waypoints and all longitudes must
        // stay as they were.
        for (std::size_t i = 3; i < r.size(); ++i) EXPECT_EQ(r[i], before[i]) << c.text;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r[i].longitude, before[i].longitude) << c.text;
    }
}

TEST(ReadRouteText, LongitudesMustLieOnTheZeroTo360Scale) {
    Route r = presetRoute(1).waypoints;
    std::string text;
    // Fills the latitude half, so that the next number is the longitude of waypoint 1.
    for (int i = 0; i < 15; ++i) text += "1 ";
    text += "-0.5 360 360.5 0 180 nan";
    // The fifteen latitudes plus 360, 0 and 180 make 18. Both ends of the scale are accepted, and
    // a refused number still uses up its place, so later ones do not shift.
    EXPECT_EQ(readRouteText(text, r), 18u);
    EXPECT_EQ(r[0].longitude, presetRoute(1).waypoints[0].longitude);
    EXPECT_EQ(r[1].longitude, 360);
    EXPECT_EQ(r[2].longitude, presetRoute(1).waypoints[2].longitude);
    EXPECT_EQ(r[3].longitude, 0);
    EXPECT_EQ(r[4].longitude, 180);
    EXPECT_EQ(r[5].longitude, presetRoute(1).waypoints[5].longitude);
    // Numbers past the thirtieth are not read.
    EXPECT_EQ(readRouteText(std::string(Route1Text) + " 5 5 5", r), 30u);
    // Exact equality holds because the preset's values have at most three decimals, so six lose
    // nothing.
    EXPECT_EQ(r, presetRoute(1).waypoints);
}

}  // namespace
