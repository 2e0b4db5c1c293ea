// The tokens and key events of the shipped gauges, with their names, units and signs, and
// the page docs/tokens.md made from them.
//
// Reads and writes nothing.
#include "host/names.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "frame/panel_constants.h"

namespace host {
namespace {

// Extend this table when a gauge reads a new token. Angles in degrees; "positive" says which
// way a positive value points.
constexpr std::array Tokens{
    TokenName{frame::TickCountToken, "tick count", "ticks, 18 a second", true, true},
    TokenName{2, "ground elevation", "feet x 76", false},
    TokenName{frame::PanelLightsToken, "panel lights", "1 on (night)", true},
    TokenName{0x1F, "DME 1 distance", "nautical miles; -1 without reception", false},
    TokenName{0x23, "DME 2 distance", "nautical miles; -1 without reception", false},
    TokenName{60, "on the ground", "1 on the ground", true},
    TokenName{61, "indicated airspeed", "knots", false},
    TokenName{64, "Mach", "Mach x 65536 / 3.2", false},
    TokenName{65, "vertical speed", "feet per minute / 0.76875; climb positive", false},
    TokenName{0x47, "latitude", "degrees / 8.998425275459816e-06; north positive", false},
    TokenName{0x48, "longitude", "degrees / 1.278976924368144e-12; east positive, west negative", false},
    TokenName{73, "altitude above sea level", "metres", false},
    TokenName{0x4E, "pitch", "degrees; nose up positive", false},
    TokenName{0x50, "bank", "degrees; right wing down (a right bank) positive", false},
    TokenName{0x52, "magnetic variation", "degrees east, 0 up to 360 (5 degrees west is 355)", false},
    TokenName{0x56, "true heading", "degrees, 0 up to 360 clockwise from true north", false},
    TokenName{103, "warning lamp 1", "picture number", true},
    TokenName{0x6B, "autopilot heading select", "degrees magnetic, 1 to 360", false},
    TokenName{123, "warning lamp 2", "picture number", true},
    TokenName{124, "take-off/go-around lamp", "1 lit", false},
    TokenName{0x10B, "number of engines", "engines", true},
    TokenName{320, "left brake", "0 (off) to 16384 (full)", true},
    TokenName{321, "right brake", "0 (off) to 16384 (full)", true},
    TokenName{0x143, "parking brake position", "0 off, 32767 set", true},
    TokenName{331, "height correction", "feet", false},
    TokenName{0x155, "outside air temperature", "degrees Celsius", false},
    TokenName{0x157, "wind speed", "knots", false},
    TokenName{0x158, "wind direction", "degrees true, the direction it blows from", false},
    TokenName{363, "instrument power (standby bus)", "1 powered", true},
    TokenName{0x227, "ground speed", "feet per second", false},
    TokenName{0x22A, "velocity north", "feet per second; north positive", false},
    TokenName{0x22B, "velocity east", "feet per second; east positive", false},
    TokenName{0x22C, "velocity up", "feet per second; up positive", false},
    TokenName{558, "brake heat threshold divider", "the heat threshold divides by this / 20 + 1", false},
    TokenName{0x236, "engine 1 running", "1 running", true},
    TokenName{0x240, "engine 2 running", "1 running", true},
    TokenName{0x24A, "engine 3 running", "1 running", true},
    TokenName{0x254, "engine 4 running", "1 running", true},
    TokenName{frame::SimSecondsToken, "simulated seconds", "seconds", false, true},
    TokenName{0x266, "height above the ground", "metres", false},
    TokenName{638, "fuel quantity 1", "pounds", false},
    TokenName{657, "fuel quantity 2", "pounds", false},
    TokenName{676, "fuel quantity 3", "pounds", false},
    TokenName{695, "fuel quantity 4", "pounds", false},
    TokenName{752, "brake lamp supply", "volts", false},
    TokenName{0x2F3, "traffic display power", "1 powered", true},
    TokenName{769, "instrument power (main bus)", "1 powered", true},
    TokenName{791, "fuel quantity", "pounds, all tanks", false},
    TokenName{792, "flight director", "1 on", true},
    TokenName{805, "visor warning", "picture number, 0 to 3", false},
    TokenName{806, "visor position", "0 (up) to 1.75 (down)", false},
    TokenName{807, "droop nose position", "0 (up) to 70 (fully down)", false},
    TokenName{43836, "master warning", "1 lit", false},
};

// Rows stand in ascending number, which is hard to see because decimal and hexadecimal are mixed:
// 0x101FA is 66042 and so belongs between 65876 and 66432. The array's length is deduced from the
// rows, so a new row needs no count changed, and tokensPage lists it without further work.
constexpr std::array Events{
    EventName{65564, "pause", "0; pauses or runs the simulation"},
    EventName{0x10100, "autopilot on", "0"},
    EventName{0x1010F, "autopilot heading hold", "0; heading hold on"},
    EventName{65861, "take-off/go-around", "0"},
    EventName{65876, "cabin door", "0; opens or closes the door"},
    EventName{0x101FA, "autopilot heading select", "the heading, degrees magnetic"},
    EventName{66432, "simulator sound", "0; sound on or off"},
    EventName{frame::PanelWindowToggleKey, "panel window toggle", "the panel window's ident"},
    EventName{frame::PanelWindowOpenKey, "panel window open", "the panel window's ident"},
    EventName{frame::PanelWindowCloseKey, "panel window close", "the panel window's ident"},
};

// Works for the rows of either table, since both types have a `number`. It has to stay strictly
// less-than: std::is_sorted would take two equal neighbours for out of order with <=.
constexpr bool byNumber(const auto& a, const auto& b) { return a.number < b.number; }
// The binary search in find relies on this order, so a misplaced row stops the build instead of
// making lookups miss at run time. Equal neighbours pass: of two rows with one number, find
// returns the first, while tokensPage lists both. The lambda is there because byNumber takes auto
// parameters, and its bare name would give std::is_sorted no type to deduce.
static_assert(std::is_sorted(Tokens.begin(), Tokens.end(), [](auto& a, auto& b) { return byNumber(a, b); }));
static_assert(std::is_sorted(Events.begin(), Events.end(), [](auto& a, auto& b) { return byNumber(a, b); }));

// Binary search shared by both tables. `Number` is deduced from the argument, so tokens are
// compared as signed and events as unsigned numbers, each matching its row's field. The pointer
// returned leads into the constant table itself, so it stays valid for the whole run and the
// caller frees nothing.
template <class Row, std::size_t N, class Number>
const Row* find(const std::array<Row, N>& table, Number n) {
    // lower_bound gives the first row not below n, which need not be n's own, hence the equality
    // test. Looking for token 62 stops at the row of 64, the next after 61, and yields nullptr. A
    // number above the last row gives end(), which must be ruled out before `it` is dereferenced.
    auto it = std::lower_bound(table.begin(), table.end(), n, [](const Row& r, Number k) { return r.number < k; });
    return it != table.end() && it->number == n ? &*it : nullptr;
}

// Shows a number both ways, as the tables' sources use either: 65861 becomes "65861 (0x10145)".
// The long long parameter holds the signed token numbers and the unsigned event numbers alike
// without loss.
std::string numbers(long long n) {
    // The longest result, a 20-character decimal with 16 hexadecimal digits, takes 41 characters
    // and the terminator, so nothing is cut off.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld (0x%llX)", n, n);
    return buf;
}

// The sign conventions of angles, as the host draws them.
constexpr std::string_view Directions = R"(## Angles and turns

- Pitch (token 0x4E) is positive nose up, bank (token 0x50) positive right wing down, true
  heading (token 0x56) runs clockwise from true north, 0 up to 360.
- A needle's picture points along +x (to the right) at 0 degrees and turns clockwise on the
  screen as its angle grows. A sprite turns clockwise on the screen by its rotation reading
  times the rotation scale (degrees). A slider or sprite travels right and down (a sprite
  along its own, turned axes) by its readings times their scales; a moving image travels
  from its place at the minimum of its range toward the mask's bottom-right at the maximum.
- So the attitude indicator, whose sprites turn by the bank times -1, turns its pitch card
  counter-clockwise in a right bank: the horizon's right side rises, as seen from a cockpit
  banking right. A wiper blade whose rotation scale is -1 turns counter-clockwise as its
  blade position grows.
- `expect element G I turn V` reads the clockwise turn a script sees (a sprite's reading times
  its scale, a needle's angle), `expect element G I shift X Y` the travel in gauge pixels.
)";

}  // namespace

// Views of the constant arrays, not copies: they may be kept for as long as the program runs.
std::span<const TokenName> tokenNames() { return Tokens; }
std::span<const EventName> eventNames() { return Events; }
const TokenName* findToken(std::int32_t number) { return find(Tokens, number); }
const EventName* findEvent(std::uint32_t number) { return find(Events, number); }

// Builds the page in table order, so its rows come out ascending by number. The introduction is
// fixed text, including its "except the two the host keeps": that count matches the rows with
// `hostKept` set, tick count and simulated seconds, and has to be edited by hand if another row
// gets the flag.
std::string tokensPage() {
    std::string page =
        "# Tokens and key events\n\n"
        "What panelhost offers the shipped gauges: the tokens they read, with their units and\n"
        "signs, and the key events they fire. Made by `panelhost --list-tokens` from\n"
        "`host/names.cpp`; a test fails when this page and the table differ. A script sets a\n"
        "token with `token N V` (except the two the host keeps), and `--trace` names the events.\n\n"
        "## Tokens\n\n"
        "| token | name | unit and sign | kind |\n|---|---|---|---|\n";
    // `hostKept` is asked before `integer`, so the tick count, which has both, is shown as kept by
    // the host. Names and units go in unescaped; a | in one would start a new table cell.
    for (const TokenName& t : Tokens)
        page += "| " + numbers(t.number) + " | " + std::string(t.name) + " | " + std::string(t.unit) + " | " +
                (t.hostKept ? "kept by the host" : t.integer ? "integer" : "number") + " |\n";
    page += "\n## Key events\n\n| event | name | value |\n|---|---|---|\n";
    for (const EventName& e : Events)
        page += "| " + numbers(e.number) + " | " + std::string(e.name) + " | " + std::string(e.value) + " |\n";
    page += "\n";
    // Directions brings its own heading and ends with a line break, so nothing is added after it.
    page += Directions;
    return page;
}

}  // namespace host
