// The state console (see state_console.h): its rows, set-ups, drawing, typing and dragging.
#include "host/window/state_console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frame/tokens.h"
#include "frame/readings.h"
#include "host/host_flight.h"
#include "host/names.h"
#include "host/window/record.h"
#include "world/simulated_flight.h"

namespace host {
namespace {

// ----- set-ups ---------------------------------------------------------------------------------------
constexpr const char* PowerOn[] = {"token 769 1", "token 363 1", "token 0x2F3 1", "token 752 28"};
constexpr const char* EnginesRunning[] = {"token 0x10B 4", "token 0x236 1", "token 0x240 1", "token 0x24A 1",
                                          "token 0x254 1"};
constexpr const char* OnTheGround[] = {"token 60 1", "token 61 0", "token 65 0", "token 73 0", "token 0x266 0",
                                       "token 0x227 0"};
// 250 knots at 3000 feet, level.
constexpr const char* Airborne[] = {"token 60 0", "token 61 250", "token 65 0", "token 73 914.4",
                                    "token 0x266 914.4", "token 0x227 422"};

constexpr ConsoleSetup Setups[] = {
    {"Ctrl+P", "aircraft power on (main and standby buses, traffic display, brake lamps)", PowerOn, 'P'},
    {"Ctrl+E", "engines running (four)", EnginesRunning, 'E'},
    {"Ctrl+G", "on the ground, stopped", OnTheGround, 'G'},
    {"Ctrl+A", "airborne: 250 knots, 3000 feet", Airborne, 'A'},
};

constexpr double AirborneKt = 250, AirborneHeightFt = 3000;

// The aircraft a set-up acts on: the simulated one once it flies (null while none flies);
// `foreign` when the aircraft comes from elsewhere.
world::SimulatedFlight* flyingAircraft(Host& host, bool& foreign) {
    foreign = false;
    HostFlight* flight = findFlight(host);
    if (!flight || !flight->source || !flight->source->hasAircraft()) return nullptr;
    world::SimulatedFlight* simulated = flight->source->simulated();
    foreign = simulated == nullptr;
    return simulated;
}

std::string placeLine(const aircraft::Aircraft& a, double altitudeFt, double speedKt) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "aircraft at %.7f %.7f alt %.1f heading %.2f speed %.0f", a.position.latitude,
                  a.position.longitude, altitudeFt, a.trueHeading, speedKt);
    return buf;
}

constexpr const char* ForeignAircraft = "the aircraft comes from elsewhere: ";

void setRgb(cairo_t* cr, std::uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

std::string shown(double v, bool integer) {
    char buf[48];
    if (integer)
        std::snprintf(buf, sizeof buf, "%d", frame::truncated(v));
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string hex(std::int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(n));
    return buf;
}

// Text cut to fit a width, with an ellipsis.
std::string fitted(cairo_t* cr, std::string text, double width) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    if (te.x_advance <= width) return text;
    while (!text.empty()) {
        text.pop_back();
        cairo_text_extents(cr, (text + "…").c_str(), &te);
        if (te.x_advance <= width) break;
    }
    return text + "…";
}

}  // namespace

std::vector<ConsoleRow> consoleRows(Host& host) {
    std::vector<ConsoleRow> rows;
    // The named variables first: they are few, and known once the gauges are installed.
    for (const std::string& name : host.vars.names()) {
        ConsoleRow r;
        r.token = false;
        r.name = name;
        r.value = host.vars.read(name).value_or(0);
        if (const VariableName* info = findVariable(name)) r.unit = info->meaning;
        rows.push_back(std::move(r));
    }
    for (std::int32_t n : host.tokens.readTokens()) {
        const TokenName* info = findToken(n);
        if (!info) continue;
        ConsoleRow r;
        r.number = n;
        r.name = info->name;
        r.unit = info->unit;
        r.integer = info->integer;
        r.value = host.tokens.get(n).value_or(0);
        r.keptByHost = info->hostKept;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string settingLine(const ConsoleRow& row, double value) {
    std::string v = shown(value, row.integer);
    return row.token ? "token " + hex(row.number) + " " + v : "var " + quotedWord(row.name) + " " + v;
}

std::span<const ConsoleSetup> consoleSetups() { return Setups; }

SetupAction setupAction(Host& host, const ConsoleSetup& setup) {
    bool foreign = false;
    world::SimulatedFlight* flying = flyingAircraft(host, foreign);
    SetupAction action;
    if (foreign) {
        action.note = std::string(ForeignAircraft) + setup.key + " (" + setup.name + ") does not apply";
        return action;
    }
    if (!flying) {
        action.lines.assign(setup.lines.begin(), setup.lines.end());
        action.note = setup.name;
        return action;
    }
    const aircraft::Aircraft a = flying->snapshot();
    switch (setup.letter) {
    case 'P':
        action.lines = {"aircraft-switch power 1"};
        action.note = "the aircraft's power on (main and standby buses, traffic display, brake lamps)";
        break;
    case 'E':
        action.lines = {"aircraft-switch engines 1"};
        action.note = "the aircraft's engines running (" + std::to_string(a.performance.engineCount) + ")";
        break;
    case 'G':
        action.lines = {placeLine(a, a.groundElevationFt, 0)};
        action.note = "the aircraft on the ground where it was, stopped";
        break;
    default: {
        const double altitude = a.groundElevationFt + AirborneHeightFt;
        // Placed at 250 knots true, holding 250 indicated from there.
        action.lines = {placeLine(a, altitude, AirborneKt), "autopilot speed " + shown(AirborneKt, true)};
        action.note = "the aircraft airborne where it was: 250 knots, 3000 feet above the ground";
        break;
    }
    }
    return action;
}

SetupAction nightAction(Host& host) {
    bool foreign = false;
    world::SimulatedFlight* flying = flyingAircraft(host, foreign);
    SetupAction action;
    if (foreign) {
        action.note = std::string(ForeignAircraft) + "Ctrl+N (night) does not apply: its panel lights are its own";
    } else if (flying) {
        const bool lit = flying->change([](aircraft::Aircraft& a) { return a.systems.panelLights; });
        action.lines = {lit ? "aircraft-switch lights 0" : "aircraft-switch lights 1"};
        action.note = lit ? "the aircraft's panel lights off" : "the aircraft's panel lights on";
    } else {
        action.lines = {nightLine(host)};
        action.note = action.lines[0] == "token 10 1" ? "panel lights on (token 10)" : "panel lights off (token 10)";
    }
    return action;
}

std::string nightLine(Host& host) {
    double lights = host.tokens.get(frame::token::PanelLights).value_or(0);
    return lights != 0 ? "token 10 0" : "token 10 1";
}

// ----- drawing ---------------------------------------------------------------------------------------
void StateConsole::draw(cairo_t* cr, int x, int y, int height) const {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, Width, height);
    cairo_clip(cr);
    setRgb(cr, 0x17191C);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    setRgb(cr, 0xFFFFFF);
    cairo_move_to(cr, x + 8, y + 16);
    cairo_show_text(cr, "State (click a value to type, drag it to change)");
    setRgb(cr, message.rfind("error", 0) == 0 ? 0xF08070 : 0xA0C8A0);
    cairo_move_to(cr, x + 8, y + 34);
    cairo_show_text(cr, fitted(cr, message, Width - 16).c_str());
    int shownRows = std::max(0, (height - HeaderHeight) / RowHeight);
    for (int i = 0; i < shownRows; ++i) {
        std::size_t k = static_cast<std::size_t>(scroll + i);
        if (k >= rows_.size()) break;
        const ConsoleRow& r = rows_[k];
        double ry = y + HeaderHeight + i * RowHeight;
        if (i % 2) {
            setRgb(cr, 0x1E2125);
            cairo_rectangle(cr, x, ry, Width, RowHeight);
            cairo_fill(cr);
        }
        double base = ry + RowHeight - 5;
        setRgb(cr, 0x8090A0);
        cairo_move_to(cr, x + 8, base);
        cairo_show_text(cr, r.token ? hex(r.number).c_str() : "var");
        setRgb(cr, r.keptByHost ? 0x808080 : 0xE0E0E0);
        cairo_move_to(cr, x + 62, base);
        std::string label = r.unit.empty() ? r.name : r.name + " (" + r.unit + ")";
        cairo_show_text(cr, fitted(cr, label, 210).c_str());
        bool editingThis = edit_ >= 0 && static_cast<std::size_t>(edit_) == k;
        std::string value = editingThis ? text_ + "_" : shown(r.value, r.integer);
        if (editingThis) {
            setRgb(cr, 0x304860);
            cairo_rectangle(cr, x + 278, ry + 1, Width - 284, RowHeight - 2);
            cairo_fill(cr);
        }
        setRgb(cr, editingThis ? 0xFFFFFF : 0xF0C060);
        cairo_move_to(cr, x + 282, base);
        cairo_show_text(cr, fitted(cr, value, Width - 290).c_str());
    }
    cairo_restore(cr);
}

int StateConsole::rowAt(int y) const {
    if (y < HeaderHeight) return -1;
    int k = scroll + (y - HeaderHeight) / RowHeight;
    return k < static_cast<int>(rows_.size()) ? k : -1;
}

// ----- changes ---------------------------------------------------------------------------------------
void StateConsole::beginEdit(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    edit_ = row;
    target_ = rows_[static_cast<std::size_t>(row)];
    text_.clear();
}

void StateConsole::type(const std::string& text) {
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || c == 'x' ||
            c == 'X' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            if (text_.size() < 32) text_ += c;
}

void StateConsole::backspace() {
    if (!text_.empty()) text_.pop_back();
}

std::optional<std::string> StateConsole::commit() {
    if (edit_ < 0) return std::nullopt;
    edit_ = -1;
    if (auto n = parseInteger(text_)) return settingLine(target_, static_cast<double>(*n));
    char* end = nullptr;
    double v = std::strtod(text_.c_str(), &end);
    if (text_.empty() || end != text_.c_str() + text_.size() || !std::isfinite(v)) {
        message = "error: \"" + text_ + "\" is not a number";
        return std::nullopt;
    }
    return settingLine(target_, v);
}

void StateConsole::beginDrag(int row, int x) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    drag_ = row;
    target_ = rows_[static_cast<std::size_t>(row)];
    dragX_ = x;
}

std::optional<std::string> StateConsole::dragTo(int x, bool coarse) {
    if (drag_ < 0) return std::nullopt;
    double step = (target_.integer ? 1.0 : 0.1) * (coarse ? 10.0 : 1.0);
    return settingLine(target_, target_.value + (x - dragX_) * step);
}

}  // namespace host
