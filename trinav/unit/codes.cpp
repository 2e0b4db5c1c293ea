#include "trinav/unit/codes.h"

#include "trinav/unit/error_modes.h"

namespace trinav {

namespace {

bool validGroup(std::int32_t group) { return group >= 1 && group <= 9; }

bool activeOrSevere(CodeState state) { return state == CodeState::Active || state == CodeState::Severe; }

void writeTwoDigits(char (&text)[3], std::int32_t n) {
    const std::int32_t v = n < 0 ? 0 : n % 100;
    text[0] = static_cast<char>('0' + v / 10);
    text[1] = static_cast<char>('0' + v % 10);
    text[2] = '\0';
}

int findCode(const CodeGroup& g, std::int32_t code) {
    for (int i = 0; i < g.count && i < 4; ++i)
        if (g.entries[i].code == code) return i;
    return -1;
}

void emptyGroup(CodeGroup& g) { g = CodeGroup{}; }

// The alignment stops where it stands: the unit keeps the position it held at the end of
// fine alignment.
void endAlignmentAtOnce(InsUnit& unit) {
    unit.positions.inertialPosition = unit.positions.alignedPosition;
    unit.positions.indicatedPosition = unit.positions.alignedPosition;
    unit.nav.alignmentOffset = offsetBetween({unit.sim.latitude, unit.sim.longitude}, unit.positions.alignedPosition);
    unit.nav.updateCorrection = {};
    unit.alignment.alignmentComplete = 1;
}

void acknowledgeDisplayedGroup(InsUnit& unit) {
    CodeGroup& g = unit.codes.codeGroups[unit.codes.displayedCodeGroup];
    int kept = 0;
    for (int i = 0; i < g.count && i < 4; ++i) {
        const CodeEntry e = g.entries[i];
        if (activeOrSevere(e.state) || (unit.codes.displayedCodeGroup == Code::CorrectionExcess.group() &&
                                         e.code == Code::CorrectionExcess.number()))
            g.entries[kept++] = e;
    }
    for (int i = kept; i < 4; ++i) g.entries[i] = CodeEntry{};
    g.count = kept;
    g.displayIndex = -1;
    // Time spent reading codes does not count toward the alignment.
    Alignment& a = unit.alignment;
    if (a.errorMode >= row::Align9 && a.errorMode <= row::Align50 && a.alignmentComplete == 0)
        a.errorModeClock = unit.simSeconds;
    if (kept != 0) return;
    unit.codes.displayedCodeGroup = 0;
    unit.codes.malfunctionSeverity = 0;
    unit.codes.malfunctionPresent = 0;
    for (int n = 1; n <= 9; ++n) {
        CodeGroup& next = unit.codes.codeGroups[n];
        if (next.count == 0) continue;
        unit.codes.displayedCodeGroup = n;
        unit.codes.malfunctionSeverity = 1;
        unit.codes.malfunctionPresent = 1;
        for (int i = 0; i < next.count && i < 4; ++i) {
            if (next.entries[i].state == CodeState::Severe) {
                unit.lamps.navReadyLight = 0;
                unit.codes.malfunctionSeverity = 2;
            }
        }
        next.displayIndex = -1;
        break;
    }
}

}  // namespace

void raiseCode(InsUnit& unit, Code raised, CodeState state) {
    const std::int32_t group = raised.group(), code = raised.number();
    if (!validGroup(group) || code < 0 || code > 99 || state < CodeState::Recorded || state > CodeState::Severe) return;
    if (activeOrSevere(state)) unit.lamps.navReadyLight = 0;
    CodeGroup& g = unit.codes.codeGroups[group];
    const auto entryOf = [&](CodeEntry& e) {
        writeTwoDigits(e.text, code);
        e.code = static_cast<std::uint8_t>(code);
        e.state = state;
    };
    if (g.count <= 0) {
        g.groupNumber = group;
        writeTwoDigits(g.groupText, group);
        entryOf(g.entries[0]);
        g.count = 1;
        g.displayIndex = -1;
    } else if (int i = findCode(g, code); i >= 0) {
        g.entries[i].state = state;
    } else if (g.count < 4) {
        entryOf(g.entries[g.count]);
        g.count += 1;
        if (activeOrSevere(state) && group != 3 && group != 6 && unit.alignment.alignmentComplete == 0)
            endAlignmentAtOnce(unit);
    }
    unit.codes.displayedCodeGroup = group;
    if (group != 3) unit.codes.malfunctionPresent = 1;
    unit.codes.malfunctionSeverity = state == CodeState::Severe ? 2 : 1;
}

void setCodeState(InsUnit& unit, Code code, CodeState state) {
    if (!validGroup(code.group()) || state < CodeState::Recorded || state > CodeState::Severe) return;
    CodeGroup& g = unit.codes.codeGroups[code.group()];
    if (int i = findCode(g, code.number()); i >= 0) g.entries[i].state = state;
}

CodeState codeState(const InsUnit& unit, Code code) {
    if (!validGroup(code.group())) return CodeState::None;
    const CodeGroup& g = unit.codes.codeGroups[code.group()];
    const int i = findCode(g, code.number());
    return i >= 0 ? g.entries[i].state : CodeState::None;
}

bool displayedGroupHas(const InsUnit& unit, Code code) {
    const CodeStore& c = unit.codes;
    return validGroup(code.group()) && c.displayedCodeGroup == code.group() &&
           findCode(c.codeGroups[code.group()], code.number()) >= 0;
}

void stepCodeDisplay(InsUnit& unit) {
    if (unit.power.computing == 0) return;
    CodeStore& c = unit.codes;
    if (!validGroup(c.displayedCodeGroup)) {
        c.displayedCodeGroup = 0;
        if (c.malfunctionPresent == 0) unit.lamps.lampTest = 1;
        return;
    }
    CodeGroup& g = c.codeGroups[c.displayedCodeGroup];
    if (g.count - g.displayIndex <= 1) {
        acknowledgeDisplayedGroup(unit);
        if (validGroup(c.displayedCodeGroup)) c.codeGroups[c.displayedCodeGroup].displayIndex = -1;
        return;
    }
    g.displayIndex += 1;
    // An update-correction notice alone does not keep the warning lit once it has been read.
    if (g.displayIndex == 0 && c.malfunctionPresent != 0 && c.displayedCodeGroup == Code::CorrectionExcess.group() &&
        g.count == 1 && g.entries[0].code == Code::CorrectionExcess.number())
        c.malfunctionPresent = 0;
}

void clearCodesFromGroup2(InsUnit& unit) {
    for (int n = 2; n <= 9; ++n) emptyGroup(unit.codes.codeGroups[n]);
    if (unit.codes.codeGroups[1].count == 0) {
        unit.codes.displayedCodeGroup = 0;
        unit.codes.malfunctionPresent = 0;
        unit.codes.malfunctionSeverity = 0;
    }
}

void clearAllCodes(InsUnit& unit) {
    unit.codes = CodeStore{};
}

}  // namespace trinav
