// "fuelmass": two lines in kilograms on a small plate, the first from one host fuel
// reading, the second from the sum of four (fuel_mass.h). Built on the generated runtime;
// no statements and no state of its own.
//
// Reads: tokens 638, 657, 676, 695, 791 (declared readings, refreshed at every PreUpdate).
#include "generated/fuel_mass.h"
#include "generated/module_glue.h"

namespace {

frame::CycleState cycle;
// Declared token readings, in declaration order.
using fuelmass::FirstLineFuelToken;
using fuelmass::SecondLineFuelTokens;
TokenVar readings[] = {frame::token(SecondLineFuelTokens[0]), frame::token(SecondLineFuelTokens[1]),
                       frame::token(SecondLineFuelTokens[2]), frame::token(SecondLineFuelTokens[3]),
                       frame::token(FirstLineFuelToken)};
enum Reading { SecondLine1, SecondLine2, SecondLine3, SecondLine4, FirstLine };

double reading(Reading r) noexcept { return frame::readingValue(readings[r]); }

// Each line's box is laid out for 14 characters: the eight of the format and room for the
// field to widen. The buffers hold any number a float can give (39 digits and a sign); the
// host shows the first 14 characters of the text.
constexpr std::int32_t BoxChars = 14;
constexpr std::size_t TextCapacity = 48;
char firstText[TextCapacity];
char secondText[TextCapacity];

double showMass(StringElementRecord* line, float kilograms) noexcept {
    if (line && line->text) fuelmass::writeMass(line->text, TextCapacity, kilograms);
    return kilograms;
}
double firstLine(StringElementRecord* line) noexcept {
    return showMass(line, fuelmass::firstLineMass(reading(FirstLine)));
}
double secondLine(StringElementRecord* line) noexcept {
    return showMass(line, fuelmass::secondLineMass(reading(SecondLine1), reading(SecondLine2), reading(SecondLine3),
                                                   reading(SecondLine4)));
}

constexpr std::uint32_t RightAlignedLine = 0x26;  // right, vertically centred, single line

constexpr generated::TextDeclaration lineText(TokenVar source, TextCallback callback, char* text) {
    return {.source = source, .callback = callback, .box = {108, 18}, .fontName = "Arial", .fontWeight = 600,
            .charset = 1, .textColour = generated::colourRef(0x0000FF),
            .backgroundColour = generated::colourRef(0x000040), .highlightColour = generated::colourRef(0x000040),
            .drawFlags = RightAlignedLine, .text = text, .maxChars = BoxChars};
}

extern StringElementRecord first;
extern StringElementRecord second;
ElementHeader* underFirst[] = {&second.header, nullptr};
ElementHeader* onPlate[] = {&first.header, nullptr};

StaticImageElement plate = generated::staticImage(0x1100, {0, 0}, onPlate);
StringElementRecord first = generated::stringElement({14, 12}, underFirst, lineText(frame::token(FirstLineFuelToken), firstLine, firstText));
StringElementRecord second = generated::stringElement({14, 28}, nullptr, lineText(frame::token(0), secondLine, secondText));
ElementHeader* root = &plate.header;

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    generated::runGaugeCallback(cycle, readings, {}, frame::moduleHost(), gauge, service);
}

extern GaugeHeader gauge;
GaugeHeader gauge = generated::OneGauge<&root, &gauge>::header("fuelmass", callback);

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
