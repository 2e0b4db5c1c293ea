// The script language's commands, one row each as docs/scripts.md's command table lists them:
// {word, arguments, handler}. A new command is a row here and its handler above it; the
// test of the script language checks that the page lists every row as it stands here.
//
// Writes host tokens, named variables, panel windows, the platform keyboard, outside
// shared blocks and snapshot files as the commands say; reads the host's event log, tokens,
// named variables, elements and the recorded sound calls for the expectations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/tokens.h"
#include "host/aircraft_commands.h"
#include "host/elements/element_kind.h"
#include "host/outside_commands.h"
#include "host/outside_services.h"
#include "host/script_run.h"
#include "platform/keyboard.h"
#include "platform/quoted_input.h"
#include "platform/random.h"
#include "platform/threads.h"

namespace host {
namespace {

bool nearlyEqual(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

// A turn (degrees) or travel (pixels) read by a script matches within this: a hundredth is
// far below what a picture shows, and above the rounding of a reading times its scale.
constexpr double MovingPartTolerance = 0.01;

std::string show(double v) {
    char buf[64];
    if (v == std::floor(v) && std::abs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// ----- commands ------------------------------------------------------------------------------------
void setToken(ScriptRun& r) {
    std::int32_t n = r.integer(1);
    if (n == frame::token::TickCount || n == frame::token::SimSeconds)
        r.fail("token " + std::to_string(n) + " is kept by the host (it follows simulated time)");
    if (!r.host.setToken(n, r.number(2))) r.fail("unknown token " + plat::excerpt(r.word(1)));
}

// Frame counts are 64-bit; a count beyond MaxFramesPerStep stops the run rather than
// running some other number of frames.
void runFrames(ScriptRun& r) {
    double k = r.size() > 1 ? r.number(1) : 1;
    if (k < 0) r.fail("frame count must not be negative");
    if (k != std::floor(k)) r.fail("frame count must be a whole number");
    if (k > static_cast<double>(MaxFramesPerStep))
        r.fail("frame " + plat::excerpt(r.word(1)) + " is more than " + std::to_string(MaxFramesPerStep) + " frames");
    r.host.runFrames(static_cast<std::int64_t>(k));
}

void waitSeconds(ScriptRun& r) {
    double s = r.number(1);
    if (s < 0) r.fail("wait must not be negative");
    auto frames = r.host.framesFor(s);
    if (!frames)
        r.fail("wait " + plat::excerpt(r.word(1)) + " is more than " + std::to_string(MaxFramesPerStep) + " frames at " +
               std::to_string(r.host.frameRate()) + " frames a second");
    r.host.runFrames(*frames);
}

std::uint32_t windowIdent(ScriptRun& r, std::size_t i) {
    auto ident = static_cast<std::uint32_t>(r.integer(i));
    if (!r.host.windowExists(ident)) r.fail("no panel window with ident " + plat::excerpt(r.word(i)));
    return ident;
}

void changeWindow(ScriptRun& r, WindowChange change) {
    std::uint32_t ident = windowIdent(r, 1);
    if (change == WindowChange::Toggle)
        r.host.toggleWindow(ident);
    else
        r.host.openWindow(ident, change == WindowChange::Open);
    r.host.applyWindowRequests();
}
void openWindow(ScriptRun& r) { changeWindow(r, WindowChange::Open); }
void closeWindow(ScriptRun& r) { changeWindow(r, WindowChange::Close); }
void toggleWindow(ScriptRun& r) { changeWindow(r, WindowChange::Toggle); }

void click(ScriptRun& r) {
    Placement& p = r.gauge(1);
    if (!p.connected)
        r.fail("gauge " + plat::excerpt(r.word(1)) + " is on panel window " + std::to_string(p.window) + ", which is closed");
    std::uint32_t bits = MouseLeftSingle;
    if (r.size() > 4) {
        bits = 0;
        for (const ClickKind& k : ClickKinds)
            if (r.word(4) == k.word) bits = k.bits;
        if (!bits) r.fail("click kind must be left, right, drag or release");
    }
    r.host.click(p, r.integer(2), r.integer(3), bits);
}

void key(ScriptRun& r) {
    int scan = r.integer(1);
    if (scan < 0 || scan > 255) r.fail("scan code out of range");
    std::string how = r.size() > 2 ? r.word(2) : "press";
    if (how != "press" && how != "down" && how != "up") r.fail("key must be press, down or up");
    if (how != "up") plat::pushKey(static_cast<std::uint8_t>(scan), true);
    if (how != "down") plat::pushKey(static_cast<std::uint8_t>(scan), false);
}

void focus(ScriptRun& r) { plat::setKeyboardFocus(r.flag(1)); }

// Night whatever token 10 says (1), or as token 10 says (0).
void night(ScriptRun& r) { r.host.forceNight(r.flag(1)); }

void writeVar(ScriptRun& r) { r.host.vars.write(r.word(1), r.integer(2)); }

void reload(ScriptRun& r) { r.host.reload(false); }
void unload(ScriptRun& r) { r.host.reload(true); }

void snapshot(ScriptRun& r) {
    std::uint32_t ident = windowIdent(r, 1);
    // The file's folder is checked alike where the host cannot draw, so both say the same.
    const std::filesystem::path file = r.outputFile(2, HostDraws);
    if (!HostDraws) return r.skip(NoDrawing);
    std::string error;
    if (!r.host.snapshot(ident, file, error)) r.fail(error);
}

// An outside component's shared block: created at its first write (here or by the panel
// file), kept for the host's life.
void writeBlock(ScriptRun& r) {
    std::string error;
    OutsideServices* outside = outsideServices(r.host);
    if (!outside) r.fail("the outside components are not running");
    if (!outside->blocks.writeWord(r.word(1), r.integer(2), static_cast<std::uint32_t>(r.integer(3)), error))
        r.fail(error);
}

// Fault injection: the next N thread starts of the platform fail.
void failThreads(ScriptRun& r) {
    if (r.word(1) != "thread") r.fail("fail takes \"thread N\"");
    int n = r.integer(2);
    if (n < 0) r.fail("fail thread needs a count of 0 or more");
    plat::testing::failThreadStarts(n);
}

// The run's random seed: every module's generator starts again from it at its next draw.
void seedRandom(ScriptRun& r) {
    const double seed = r.number(1);
    if (!(seed >= 0 && seed <= 4294967295.0) || seed != std::floor(seed))
        r.fail("seed must be a whole number from 0 to 4294967295");
    plat::setRandomSeed(static_cast<std::uint32_t>(seed));
}

void echo(ScriptRun& r) { std::fprintf(r.out, "%s\n", r.wordsFrom(1).c_str()); }

void expect(ScriptRun& r) { r.dispatch(scriptExpectations(), 1, "unknown expectation"); }

// ----- expectations --------------------------------------------------------------------------------
std::string describe(const FiredEvent& e) {
    return "event " + std::to_string(e.event) + " value " + std::to_string(e.value);
}

void expectEvent(ScriptRun& r) {
    auto event = static_cast<std::uint32_t>(r.integer(2));
    auto e = r.host.events.next();
    if (!e) return r.check(false, "no event");
    bool ok = e->event == event && (r.size() < 4 || e->value == static_cast<std::uint32_t>(r.integer(3)));
    r.check(ok, describe(*e));
}

void expectNoEvent(ScriptRun& r) {
    auto e = r.host.events.next();
    r.check(!e, e ? describe(*e) : "");
}

void expectVar(ScriptRun& r) {
    auto v = r.host.vars.read(r.word(2));
    if (!v) r.fail("no named variable " + plat::inQuotes(r.word(2)));
    r.check(*v == r.integer(3), std::to_string(*v));
}

// expect token N V [within D]: the value, or within D of it.
void expectToken(ScriptRun& r) {
    auto v = r.host.tokens.get(r.integer(2));
    if (!v) r.fail("unknown token " + plat::excerpt(r.word(2)));
    if (r.size() == 4) return r.check(nearlyEqual(*v, r.number(3)), show(*v));
    if (r.size() != 6 || r.word(4) != "within") r.fail("expect token N V [within D]");
    const double d = r.number(5);
    if (!(d >= 0)) r.fail("within must not be negative");
    r.check(std::abs(*v - r.number(3)) <= d, show(*v));
}

// Element I (word `at` + 1) of gauge G (word `at`).
const ElementState& elementOf(ScriptRun& r, std::size_t at) {
    Placement& p = r.gauge(at);
    int index = r.integer(at + 1);
    if (index < 0 || index >= static_cast<int>(p.elements.size()))
        r.fail("gauge " + plat::excerpt(r.word(at)) + " has no element " + plat::excerpt(r.word(at + 1)) + " (it has " +
               std::to_string(p.elements.size()) + ")");
    return p.elements[static_cast<std::size_t>(index)];
}

// What an element shows of one property: `x` (and `y` for a shift) or `text`, and `shown`,
// as a script's output says it.
struct ElementReading {
    double x = 0, y = 0;
    std::string text, shown;
};
ElementReading readElement(ScriptRun& r, const ElementState& s, const std::string& property, const std::string& word) {
    ElementReading v;
    if (property == "hidden") {
        const bool hidden = (s.element->imageFlags & ImageHidden) || (s.element->kind == Icon && s.picture < 0);
        v.x = hidden;
        v.shown = std::string(1, hidden ? '1' : '0');
    } else if (property == "picture") {
        if (s.element->kind != Icon) r.fail("element " + plat::excerpt(word) + " is not an icon");
        v.x = s.picture;
        v.shown = std::to_string(s.picture);
    } else if (property == "value") {
        v.x = s.value;
        v.shown = show(s.value);
    } else if (property == "text") {
        v.text = s.text;
        v.shown = "\"" + s.text + "\"";
    } else if (property == "turn") {
        const ElementKindRules& kind = kindRules(s.element->kind);
        if (!kind.turn) r.fail("element " + plat::excerpt(word) + " (" + kind.name + ") does not turn");
        v.x = kind.turn(s);
        v.shown = show(v.x);
    } else if (property == "shift") {
        const ElementKindRules& kind = kindRules(s.element->kind);
        if (!kind.shift) r.fail("element " + plat::excerpt(word) + " (" + kind.name + ") does not move");
        kind.shift(s, v.x, v.y);
        v.shown = show(v.x) + " " + show(v.y);
    } else {
        r.fail("element property must be hidden, picture, value, text, turn or shift");
    }
    return v;
}

void expectElement(ScriptRun& r) {
    const ElementState& s = elementOf(r, 2);
    const std::string& property = r.word(4);
    if (property != "shift" && r.size() > 6) r.fail(plat::inQuotes("expect element G I " + property) + " takes one value");
    if (property == "shift" && r.size() < 7) r.fail("\"expect element G I shift\" takes X and Y");
    const ElementReading v = readElement(r, s, property, r.word(3));
    if (property == "hidden")
        r.check(v.x == r.flag(5), v.shown);
    else if (property == "picture")
        r.check(v.x == r.integer(5), v.shown);
    else if (property == "value")
        r.check(nearlyEqual(v.x, r.number(5)), v.shown);
    else if (property == "text")
        r.check(v.text == r.word(5), v.shown);
    else if (property == "turn")
        r.check(std::abs(v.x - r.number(5)) <= MovingPartTolerance, v.shown);
    else
        r.check(std::abs(v.x - r.number(5)) <= MovingPartTolerance && std::abs(v.y - r.number(6)) <= MovingPartTolerance,
                v.shown);
}

// print token N …: one line "token N = V" for each; print element G I PROP: "element G I PROP = V".
void printTokens(ScriptRun& r) {
    if (r.size() == 5 && r.word(1) == "element") {
        const std::string shown = readElement(r, elementOf(r, 2), r.word(4), r.word(3)).shown;
        std::fprintf(r.out, "element %s %s %s = %s\n", r.word(2).c_str(), r.word(3).c_str(), r.word(4).c_str(),
                     shown.c_str());
        return;
    }
    if (r.size() < 3 || r.word(1) != "token") r.fail("print token N … | print element G I PROP");
    for (std::size_t i = 2; i < r.size(); ++i) {
        auto v = r.host.tokens.get(r.integer(i));
        if (!v) r.fail("unknown token " + plat::excerpt(r.word(i)));
        char line[64];
        std::snprintf(line, sizeof line, "%.10g", *v);
        std::fprintf(r.out, "token %s = %s\n", r.word(i).c_str(), line);
    }
}

std::string describe(const plat::SoundCall& s) { return s.stop ? "stop" : "\"" + s.path + "\""; }

void expectSound(ScriptRun& r) {
    auto s = r.nextSound();
    if (!s) return r.check(false, "no sound");
    r.check(!s->stop && s->path == r.word(2), describe(*s));
}

void expectNoSound(ScriptRun& r) {
    auto s = r.nextSound();
    r.check(!s, s ? describe(*s) : "");
}

// ----- the tables ----------------------------------------------------------------------------------
constexpr ScriptCommandRule Commands[] = {
    {"token", "N V", setToken},
    {"frame", "[K]", runFrames},
    {"wait", "S", waitSeconds},
    {"open", "W", openWindow},
    {"close", "W", closeWindow},
    {"toggle", "W", toggleWindow},
    {"click", "G X Y [left|right|drag|release]", click},
    {"key", "SCAN [press|down|up]", key},
    {"focus", "0|1", focus},
    {"var", "NAME V", writeVar},
    {"reload", "", reload},
    {"unload", "", unload},
    {"expect", "WHAT …", expect},  // the expectations below
    {"snapshot", "W FILE.png", snapshot},
    {"night", "0|1", night},
    {"block", "NAME OFFSET V", writeBlock},
    {"fail", "thread N", failThreads},
    {"seed", "N", seedRandom},
    {"echo", "TEXT…", echo},
    {"print", "token|element …", printTokens},
    {"intruder", "ID at|near A B C HDG GS VS", placeIntruder},
    {"remove-intruder", "ID", removeIntruder},
    {"uipcmain", "present|absent|version|identity|reply [V]", serviceState},
    {"aps", "V", panelLighting},
    {"aircraft", "at LAT LON alt FT heading DEG speed KT", placeAircraft},
    {"aircraft-switch", "power|engines|lights 0|1", switchAircraft},
    {"autopilot", "altitude|vertical-speed|speed|true-speed|mach|heading|hold V", setAutopilot},
    {"toga", "", takeOffGoAround},
    {"land", "[AIRPORT] [RWY]", landAircraft},
    {"wind", "DIR KT", setWind},
    {"variation", "DEG", setVariation},
    {"world", "FILE", loadWorldFile},
    {"dme", "1|2 IDENT|off", tuneReceiver},
    {"fly", "S", fly},
    {"until", "G I PROP V within S", flyUntil},
    {"watch", "NAME WHAT …", addWatch},
    {"route", "LAT LON LAT LON …", setRoute},
    {"position", "NAME G LAT S LON W", addPosition},
    {"report", "[FILE]", writeReport},
};

constexpr ScriptCommandRule Expectations[] = {
    {"event", "N [V]", expectEvent},
    {"no-event", "", expectNoEvent},
    {"var", "NAME V", expectVar},
    {"token", "N V [within D]", expectToken},
    {"element", "G I PROP V [Y]", expectElement},
    {"sound", "\"PATH\"", expectSound},
    {"no-sound", "", expectNoSound},
    {"pixels", "W X Y WIDTH HEIGHT RGB MIN [MAX]", expectPixels},
    {"uipcmain", "client|requests V", expectService},
    {"aircraft", "near|heading|landed …", expectAircraft},
    {"position", "NAME within NM", expectPosition},
};

}  // namespace

std::span<const ScriptCommandRule> scriptCommands() { return Commands; }
std::span<const ScriptCommandRule> scriptExpectations() { return Expectations; }

}  // namespace host
