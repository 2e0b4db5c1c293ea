// Writing the user's session as a script (see record.h).
#include "host/window/record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "frame/gauge_records.h"
#include "host/script.h"

namespace host {
namespace {

// The shortest digits that read back as the same number.
std::string exact(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string number(double v) {
    char buf[40];
    if (v == std::floor(v) && std::abs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

std::string quotedWord(const std::string& text) {
    if (text.find_first_of(" \t") == std::string::npos) return text;
    std::string word;
    word.reserve(text.size() + 2);
    word.push_back('"');
    word.append(text);
    word.push_back('"');
    return word;
}

std::string gaugeWord(const Placement& p) {
    std::string word = quotedWord(p.label);
    if (p.ordinal > 1) word.append("#").append(std::to_string(p.ordinal));
    return word;
}

std::string clickLine(const Placement& p, int x, int y, std::uint32_t bits) {
    for (const ClickKind& c : ClickKinds)
        if (c.bits == bits)
            return "click " + gaugeWord(p) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::string(c.word);
    return {};
}

namespace {

bool holds(const PixelBox& b, int x, int y) { return !b.empty() && x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }
long area(const PixelBox& b) { return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0); }

}  // namespace

int elementAt(const Placement& p, int windowX, int windowY) {
    int found = -1;
    for (std::size_t i = p.elements.size(); i-- > 0;) {
        const ElementState& s = p.elements[i];
        if (!(s.element->imageFlags & ImageHidden) && holds(s.painted.box, windowX, windowY)) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found < 0 || p.elements[static_cast<std::size_t>(found)].element->kind != StringElement) return found;
    // Where texts overlap, the largest is the display a pilot reads; the smaller ones are its
    // parts (a decimal point, a sign) or lie over its edge.
    for (std::size_t i = 0; i < p.elements.size(); ++i) {
        const ElementState& s = p.elements[i];
        if (s.element->kind == StringElement && !(s.element->imageFlags & ImageHidden) &&
            holds(s.painted.box, windowX, windowY) &&
            area(s.painted.box) > area(p.elements[static_cast<std::size_t>(found)].painted.box))
            found = static_cast<int>(i);
    }
    return found;
}

SessionRecorder::SessionRecorder(Host& host, const std::string& title) : host_(host) {
    lines_.push_back("# A session in panelhost's window on " + title + ", replayed as it was flown.");
    for (auto& l : firedLines()) lines_.push_back(std::move(l));  // what the panel fired as it started
}

std::vector<std::string> SessionRecorder::firedLines() {
    std::vector<std::string> out;
    while (auto e = host_.events.next())
        out.push_back("expect event " + std::to_string(e->event) + " " + std::to_string(e->value));
    return out;
}

void SessionRecorder::flownIn(const std::filesystem::path& file, const std::optional<aircraft::Placement>& start) {
    action("world " + quotedWord(file.string()));
    if (start)
        action("aircraft at " + exact(start->position.latitude) + " " + exact(start->position.longitude) + " alt " +
               exact(start->altitudeFt) + " heading " + exact(start->trueHeading) + " speed " + exact(start->speedKt));
}

void SessionRecorder::framesRan(std::int64_t count) {
    pending_ += count;
    for (auto& l : firedLines()) afterWait_.push_back(std::move(l));
}

void SessionRecorder::catchUp() {
    if (pending_ > 0) {
        double seconds = static_cast<double>(pending_) / host_.frameRate();
        auto back = host_.framesFor(std::stod(number(seconds)));
        lines_.push_back(back && *back == pending_ ? "wait " + number(seconds) : "frame " + std::to_string(pending_));
        pending_ = 0;
    }
    for (auto& l : afterWait_) lines_.push_back(std::move(l));
    afterWait_.clear();
}

void SessionRecorder::action(const std::string& line) {
    std::vector<std::string> own = firedLines();
    catchUp();
    lines_.push_back(line);
    for (auto& l : own) lines_.push_back(std::move(l));
}

void SessionRecorder::mark(const Placement& p, int index) {
    if (index < 0 || index >= static_cast<int>(p.elements.size())) return;
    catchUp();
    const ElementState& s = p.elements[static_cast<std::size_t>(index)];
    std::string at = "expect element " + gaugeWord(p) + " " + std::to_string(index) + " ";
    bool hidden = (s.element->imageFlags & ImageHidden) || (s.element->kind == Icon && s.picture < 0);
    lines_.push_back(at + "hidden " + (hidden ? "1" : "0"));
    if (s.element->kind == Icon) lines_.push_back(at + "picture " + std::to_string(s.picture));
    if (s.element->kind == StringElement) {
        // A text with a quote cannot be written as one word of the script.
        if (s.text.find('"') == std::string::npos) lines_.push_back(at + "text \"" + s.text + "\"");
    } else {
        lines_.push_back(at + "value " + number(s.value));
    }
}

std::string SessionRecorder::script() {
    catchUp();
    std::string text;
    for (const auto& l : lines_) text += l + "\n";
    return text;
}

bool ScriptedChanges::perform(const std::string& line, std::string& error, bool record) {
    std::vector<ScriptCommand> commands;
    error.clear();
    if (!parseScript(line, "window", commands, error) || commands.size() != 1) {
        if (error.empty()) error = "not one command: " + line;
        return false;
    }
    try {
        run_.run(commands.front());
    } catch (const ScriptError& e) {
        error = e.message;
        return false;
    }
    run_.host.applyWindowRequests();
    if (record && recorder_) recorder_->action(line);
    return true;
}

}  // namespace host
