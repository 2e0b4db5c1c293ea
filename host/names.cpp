// The tokens, key events and named variables of the shipped gauges, with their names, units and signs, and
// the page docs/tokens.md made from them.
//
// Reads and writes nothing.
#include "host/names.h"

#include <cstdio>

#include "frame/tokens.h"

namespace host {
namespace {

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

constexpr VariableName Variables[] = {
    {"Ins.Var1", "whole NM to go", false},
    {"stop", "wipers 1 on, 0 off", false},
    {"wipspeed", "wipers 5 slow, 10 fast", true},
};

}  // namespace

std::span<const VariableName> variableNames() { return Variables; }
const VariableName* findVariable(std::string_view name) {
    for (const VariableName& v : Variables)
        if (v.name == name) return &v;
    return nullptr;
}

std::span<const TokenName> tokenNames() { return frame::Tokens; }
std::span<const EventName> eventNames() { return frame::Events; }
const TokenName* findToken(std::int32_t number) { return frame::findToken(number); }
const EventName* findEvent(std::uint32_t number) { return frame::findEvent(number); }

std::string tokensPage() {
    std::string page =
        "# Tokens and key events\n\n"
        "What panelhost offers the shipped gauges: the tokens they read, with their units and\n"
        "signs, and the key events they fire. Made by `panelhost --list-tokens` from\n"
        "`frame/tokens.h`; a test fails when this page and the table differ. A script sets a\n"
        "token with `token N V` (except the two the host keeps), and `--trace` names the events.\n\n"
        "## Tokens\n\n"
        "| token | name | unit and sign | kind |\n|---|---|---|---|\n";
    for (const TokenName& t : frame::Tokens)
        page += "| " + numbers(t.number) + " | " + std::string(t.name) + " | " + std::string(t.unit) + " | " +
                (t.hostKept ? "kept by the host" : t.integer ? "integer" : "number") + " |\n";
    page += "\n## Key events\n\n| event | name | value |\n|---|---|---|\n";
    for (const EventName& e : frame::Events)
        page += "| " + numbers(e.number) + " | " + std::string(e.name) + " | " + std::string(e.value) + " |\n";
    page +=
        "\n## Named variables\n\n"
        "Set with `var NAME V` in a script or in the window's state console. One published by a\n"
        "gauge outside this set is owned by panelhost from the start, so the gauges that bind it\n"
        "find it.\n\n"
        "| name | values | published by |\n|---|---|---|\n";
    for (const VariableName& v : Variables)
        page += "| " + std::string(v.name) + " | " + std::string(v.meaning) + " | " +
                (v.outside ? "panelhost (outside gauge)" : "a shipped gauge") + " |\n";
    page += "\n";
    page += Directions;
    return page;
}

}  // namespace host
