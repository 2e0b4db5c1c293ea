#include "host/script.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "frame/panel_constants.h"
#include "outside/mm_master/mm_master.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/threads.h"

namespace host {

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptCommand c;
        c.line = number;
        std::size_t i = 0;
        while (i < line.size()) {
            char ch = line[i];
            if (ch == ' ' || ch == '\t' || ch == '\r') {
                ++i;
                continue;
            }
            if (ch == '#') break;  // a comment starts at a word boundary
            ScriptWord w;
            if (ch == '"') {
                std::size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    error = name + ":" + std::to_string(number) + ": unterminated text";
                    return false;
                }
                w.text = line.substr(i + 1, end - i - 1);
                w.quoted = true;
                i = end + 1;
                if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    // A placement suffix may follow a quoted gauge name: "a!b c"#2
                    std::size_t e2 = line.find_first_of(" \t\r", i);
                    w.text += line.substr(i, e2 == std::string::npos ? std::string::npos : e2 - i);
                    i = e2 == std::string::npos ? line.size() : e2;
                }
            } else {
                std::size_t end = line.find_first_of(" \t\r", i);
                w.text = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? line.size() : end;
            }
            c.words.push_back(std::move(w));
        }
        if (!c.words.empty()) out.push_back(std::move(c));
    }
    return true;
}

namespace {

struct ScriptError {
    std::string message;
};

std::optional<double> parseNumber(const std::string& t) {
    if (auto n = parseInteger(t)) return static_cast<double>(*n);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool close(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

std::string show(double v) {
    char buf[64];
    if (v == std::floor(v) && std::abs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

class Runner {
public:
    Runner(Host& h, const std::string& name, std::FILE* out) : host_(h), name_(name), out_(out) {}

    void run(const ScriptCommand& c) {
        cmd_ = &c;
        const std::string& verb = c.words[0].text;
        if (verb == "token") {
            need(3, 3);
            std::int32_t n = integer(1);
            if (n == frame::TickCountToken || n == frame::SimSecondsToken)
                fail("token " + std::to_string(n) + " is kept by the host (it follows simulated time)");
            if (!host_.setToken(n, number(2))) fail("unknown token " + c.words[1].text);
        } else if (verb == "frame") {
            need(1, 2);
            int k = c.words.size() > 1 ? integer(1) : 1;
            if (k < 0) fail("frame count must not be negative");
            host_.runFrames(k);
        } else if (verb == "wait") {
            need(2, 2);
            double s = number(1);
            if (s < 0) fail("wait must not be negative");
            host_.wait(s);
        } else if (verb == "open" || verb == "close" || verb == "toggle") {
            need(2, 2);
            auto ident = static_cast<std::uint32_t>(integer(1));
            if (!host_.windowExists(ident)) fail("no panel window with ident " + c.words[1].text);
            if (verb == "toggle")
                host_.toggleWindow(ident);
            else
                host_.openWindow(ident, verb == "open");
            host_.applyWindowRequests();
        } else if (verb == "click") {
            need(4, 5);
            Placement& p = gauge(1);
            if (!p.connected)
                fail("gauge " + c.words[1].text + " is on panel window " + std::to_string(p.window) +
                     ", which is closed");
            std::uint32_t bits = MouseLeftSingle;
            if (c.words.size() > 4) {
                const std::string& k = c.words[4].text;
                bits = k == "left" ? MouseLeftSingle : k == "right" ? MouseRightSingle
                       : k == "drag" ? MouseLeftDrag : k == "release" ? MouseLeftRelease : 0;
                if (!bits) fail("click kind must be left, right, drag or release");
            }
            host_.click(p, integer(2), integer(3), bits);
        } else if (verb == "key") {
            need(2, 3);
            int scan = integer(1);
            if (scan < 0 || scan > 255) fail("scan code out of range");
            std::string how = c.words.size() > 2 ? c.words[2].text : "press";
            if (how != "press" && how != "down" && how != "up") fail("key must be press, down or up");
            if (how != "up") plat::pushKey(static_cast<std::uint8_t>(scan), true);
            if (how != "down") plat::pushKey(static_cast<std::uint8_t>(scan), false);
        } else if (verb == "focus") {
            need(2, 2);
            plat::setKeyboardFocus(flag(1));
        } else if (verb == "night") {
            // Night whatever token 10 says (1), or as token 10 says (0).
            need(2, 2);
            host_.forceNight(flag(1));
        } else if (verb == "var") {
            need(3, 3);
            host_.vars.write(c.words[1].text, integer(2));
        } else if (verb == "reload" || verb == "unload") {
            need(1, 1);
            host_.reload(verb == "unload");
        } else if (verb == "snapshot") {
            need(3, 3);
            auto ident = static_cast<std::uint32_t>(integer(1));
            if (!host_.windowExists(ident)) fail("no panel window with ident " + c.words[1].text);
            if (!host_.snapshot(ident, c.words[2].text)) fail("cannot write " + c.words[2].text);
        } else if (verb == "block") {
            // An outside component's shared block: created at its first write, kept for the run.
            need(4, 4);
            std::string error;
            if (!blocks_.writeWord(c.words[1].text, integer(2), static_cast<std::uint32_t>(integer(3)), error))
                fail(error);
        } else if (verb == "fail") {
            // Fault injection: the next N thread starts of the platform fail.
            need(3, 3);
            if (c.words[1].text != "thread") fail("fail takes \"thread N\"");
            int n = integer(2);
            if (n < 0) fail("fail thread needs a count of 0 or more");
            plat::testing::failThreadStarts(n);
        } else if (verb == "echo") {
            std::string text;
            for (std::size_t i = 1; i < c.words.size(); ++i) text += (i > 1 ? " " : "") + c.words[i].text;
            std::fprintf(out_, "%s\n", text.c_str());
        } else if (verb == "expect") {
            need(2, 99);
            expect();
        } else {
            fail("unknown command \"" + verb + "\"");
        }
    }

    ScriptResult result;

private:
    [[noreturn]] void fail(const std::string& message) { throw ScriptError{message}; }

    void need(std::size_t min, std::size_t max) {
        std::size_t n = cmd_->words.size();
        if (n < min || n > max) fail("\"" + cmd_->words[0].text + "\" takes " +
                                     (min == max ? std::to_string(min - 1) : std::to_string(min - 1) + " to " +
                                      std::to_string(max - 1)) + " arguments");
    }

    double number(std::size_t i) {
        auto v = parseNumber(cmd_->words[i].text);
        if (!v) fail("\"" + cmd_->words[i].text + "\" is not a number");
        return *v;
    }

    int integer(std::size_t i) {
        auto v = parseInteger(cmd_->words[i].text);
        if (!v || *v < -2147483648LL || *v > 4294967295LL) fail("\"" + cmd_->words[i].text + "\" is not an integer");
        return static_cast<int>(static_cast<std::uint32_t>(*v));
    }

    bool flag(std::size_t i) {
        int v = integer(i);
        if (v != 0 && v != 1) fail("expected 0 or 1");
        return v == 1;
    }

    Placement& gauge(std::size_t i) {
        std::string label = cmd_->words[i].text;
        int ordinal = 1;
        std::size_t hash = label.rfind('#');
        if (hash != std::string::npos && hash + 1 < label.size() &&
            label.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
            ordinal = std::atoi(label.c_str() + hash + 1);
            label.resize(hash);
        }
        Placement* p = host_.findPlacement(label, ordinal);
        if (!p) fail("no placed gauge " + cmd_->words[i].text);
        return *p;
    }

    void check(bool ok, const std::string& seen) {
        if (ok) {
            ++result.passed;
            return;
        }
        ++result.failed;
        std::string expectation;
        for (std::size_t i = 1; i < cmd_->words.size(); ++i) expectation += (i > 1 ? " " : "") + cmd_->words[i].text;
        std::fprintf(out_, "%s:%d: expect %s: saw %s\n", name_.c_str(), cmd_->line, expectation.c_str(), seen.c_str());
    }

    void takeSounds() {
        for (auto& s : plat::takeRecordedSounds()) sounds_.push_back(std::move(s));
    }

    void expect() {
        const auto& w = cmd_->words;
        const std::string& what = w[1].text;
        if (what == "event") {
            need(3, 4);
            auto event = static_cast<std::uint32_t>(integer(2));
            auto e = host_.events.next();
            if (!e) return check(false, "no event");
            bool ok = e->event == event && (w.size() < 4 || e->value == static_cast<std::uint32_t>(integer(3)));
            check(ok, "event " + std::to_string(e->event) + " value " + std::to_string(e->value));
        } else if (what == "no-event") {
            need(2, 2);
            auto e = host_.events.next();
            check(!e, e ? "event " + std::to_string(e->event) + " value " + std::to_string(e->value) : "");
        } else if (what == "var") {
            need(4, 4);
            auto v = host_.vars.read(w[2].text);
            if (!v) fail("no named variable \"" + w[2].text + "\"");
            check(*v == integer(3), std::to_string(*v));
        } else if (what == "token") {
            need(4, 4);
            auto v = host_.tokens.get(integer(2));
            if (!v) fail("unknown token " + w[2].text);
            check(close(*v, number(3)), show(*v));
        } else if (what == "element") {
            need(6, 6);
            Placement& p = gauge(2);
            int index = integer(3);
            if (index < 0 || index >= static_cast<int>(p.elements.size()))
                fail("gauge " + w[2].text + " has no element " + w[3].text + " (it has " +
                     std::to_string(p.elements.size()) + ")");
            ElementState& s = p.elements[static_cast<std::size_t>(index)];
            const std::string& prop = w[4].text;
            if (prop == "hidden") {
                bool hidden = (s.element->imageFlags & ImageHidden) || (s.element->kind == Icon && s.picture < 0);
                check(hidden == flag(5), hidden ? "1" : "0");
            } else if (prop == "picture") {
                if (s.element->kind != Icon) fail("element " + w[3].text + " is not an icon");
                check(s.picture == integer(5), std::to_string(s.picture));
            } else if (prop == "value") {
                check(close(s.value, number(5)), show(s.value));
            } else if (prop == "text") {
                check(s.text == w[5].text, "\"" + s.text + "\"");
            } else {
                fail("element property must be hidden, picture, value or text");
            }
        } else if (what == "sound") {
            need(3, 3);
            takeSounds();
            if (sounds_.empty()) return check(false, "no sound");
            auto s = sounds_.front();
            sounds_.erase(sounds_.begin());
            check(!s.stop && s.path == w[2].text, s.stop ? "stop" : "\"" + s.path + "\"");
        } else if (what == "no-sound") {
            need(2, 2);
            takeSounds();
            bool none = sounds_.empty();
            std::string seen = none ? "" : sounds_.front().stop ? "stop" : "\"" + sounds_.front().path + "\"";
            if (!none) sounds_.erase(sounds_.begin());
            check(none, seen);
        } else {
            fail("unknown expectation \"" + what + "\"");
        }
    }

    Host& host_;
    std::string name_;
    std::FILE* out_;
    const ScriptCommand* cmd_ = nullptr;
    std::vector<plat::SoundCall> sounds_;
    outside::BlockPublisher blocks_;
};

}  // namespace

ScriptResult runScript(Host& host, const std::vector<ScriptCommand>& commands, const std::string& name,
                       std::FILE* out) {
    Runner r(host, name, out);
    for (const auto& c : commands) {
        try {
            r.run(c);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), c.line, e.message.c_str());
            r.result.scriptError = true;
            break;
        }
    }
    std::fprintf(out, "%d passed, %d failed\n", r.result.passed, r.result.failed);
    return r.result;
}

}  // namespace host
