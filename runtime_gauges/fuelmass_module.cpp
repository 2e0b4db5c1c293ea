// "fuelmass": two lines in kilograms on a small plate, the first from one host fuel
// reading, the second from the sum of four (fuel_mass.h). Built on the generated runtime;
// no statements and no state of its own.
//
// Reads: tokens 638, 657, 676, 695, 791 (declared readings, refreshed at every PreUpdate).
#include "frame/tokens.h"
#include "runtime_gauges/fuel_mass.h"
#include "runtime_gauges/module_glue.h"

namespace {

frame::CycleState cycle;
// Declared token readings, in declaration order.
using frame::token::FuelQuantity;
using frame::token::FuelQuantities;
TokenVar readings[] = {frame::tokenSource(frame::token::FuelQuantities[0]),
                       frame::tokenSource(frame::token::FuelQuantities[1]),
                       frame::tokenSource(frame::token::FuelQuantities[2]),
                       frame::tokenSource(frame::token::FuelQuantities[3]),
                       frame::tokenSource(frame::token::FuelQuantity)};
enum Reading { SecondLine1, SecondLine2, SecondLine3, SecondLine4, FirstLine };

double reading(Reading r) noexcept { return frame::readingValue(readings[r]); }

// The lines' buffers hold every digit a line shows (fuel_mass.h); the element's character
// count is the same, so the host reads the whole text and sizes the font for it.
char firstText[fuelmass::MassTextChars + 1];
char secondText[fuelmass::MassTextChars + 1];
constexpr auto LineChars = static_cast<std::int32_t>(fuelmass::MassTextChars);

// Each line writes its own buffer, the one its record carries.
double showMass(fuelmass::MassText text, float kilograms) noexcept {
    fuelmass::writeMass(text, kilograms);
    return kilograms;
}
double firstLine(StringElementRecord*) noexcept {
    return showMass(firstText, fuelmass::firstLineMass(reading(FirstLine)));
}
double secondLine(StringElementRecord*) noexcept {
    return showMass(secondText, fuelmass::secondLineMass(reading(SecondLine1), reading(SecondLine2),
                                                         reading(SecondLine3), reading(SecondLine4)));
}

constexpr std::uint32_t RightAlignedLine = 0x26;  // right, vertically centred, single line
// 100 pixels wide from x 14: the box ends inside the plate's windows (x 13 to 117), so the
// last digit, drawn against the box's right edge, is whole on the 120-pixel plate.
constexpr PixelSize LineBox{100, 18};

constexpr generated::TextDeclaration lineText(TokenVar source, TextCallback callback, char* text) {
    return {.source = source, .callback = callback, .box = LineBox, .fontName = "Arial", .fontWeight = 600,
            .charset = 1, .textColour = generated::colourRef(0x0000FF),
            .backgroundColour = generated::colourRef(0x000040), .highlightColour = generated::colourRef(0x000040),
            .drawFlags = RightAlignedLine, .text = text, .maxChars = LineChars};
}

extern StringElementRecord first;
extern StringElementRecord second;
ElementHeader* underFirst[] = {&second.header, nullptr};
ElementHeader* onPlate[] = {&first.header, nullptr};

StaticImageElement plate = generated::staticImage(0x1100, {0, 0}, onPlate);
StringElementRecord first = generated::stringElement(
    {14, 12}, underFirst, lineText(frame::tokenSource(frame::token::FuelQuantity), firstLine, firstText));
StringElementRecord second = generated::stringElement({14, 28}, nullptr, lineText(frame::tokenSource(0), secondLine, secondText));
ElementHeader* root = &plate.header;

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    generated::runGaugeCallback(cycle, readings, {}, frame::moduleHost(), gauge, service);
}

extern GaugeHeader gauge;
GaugeHeader gauge = generated::OneGauge<&root, &gauge>::header("fuelmass", callback);

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
