// `waynav`: "Kesto INS", the single inertial navigator with ten preset routes and a custom
// route kept in "Kesto_INS.dat". Older header; its install and kill also handle the mouse
// list and "Ins.Var1".
//
// Reads: tokens 0x47, 0x48, 0x52, 0x40 and 1 (navigation.h, displays.h). Fires: key events
// 0x101FA, 0x10100, 0x1010F (coupled steering). Publishes: "Ins.Var1". Files:
// "Kesto_INS.dat" (load and save keys).
//
// Element tree (pre-order from the root, 0): 1 mode knob, 2 coupling switch, 3 edit switch,
// 4 left display, 5 right display, 6 waypoint number, 7 route label, 8..17 route keys 1..10,
// 18 blank switch, 19 route label switch, 20 load lamp, 21 save lamp.
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "waynav/controls.h"
#include "waynav/displays.h"
#include "waynav/navigation.h"

namespace {

using namespace waynav;

// The one state behind every callback below. Mouse presses change it through operate, while the
// coupling and waypoint-number callbacks also advance it as they run. It has static storage
// because the host is given the address of milesToGo at install.
InsPanel panel;

// ----- elements ------------------------------------------------------------------------------------
constexpr std::uint32_t Amber = 0xE49619;  // red 228, green 150, blue 25
constexpr std::uint32_t CentredOneLine = 0x25;
constexpr std::uint32_t IconFlags = 0x7, TextFlags = 0x6;

// Declared ahead because the callbacks name their elements and the elements, further down, name
// their callbacks. The switch callbacks also take an element's address as a template argument,
// which needs the declaration first.
extern IconElement knob, coupling, edit, blank, routeLabelSwitch, loadLamp, saveLamp;
extern IconElement routeKeys[PresetCount];

// The blanking rule, applied by every switch, lamp, route key and display to itself first.
void applyBlanking(ElementHeader& e) { frame::setHidden(e, blanked(panel)); }

// The knob and the blank switch have no callback: the host shows their values as they are.
void showValues() {
    // These two values are copies, so they must be refreshed after anything that may change the
    // mode or the blank switch. applyBlanking is not called for either element, so blanking leaves
    // both as they are.
    knob.source.value.d = panel.displayMode;
    blank.source.value.d = panel.blankSwitch;
}

// This callback is also the steering step: without it no heading would reach the autopilot. The
// picture returned is the switch after steering has run.
double couplingPicture(TokenVar*) noexcept {
    applyBlanking(coupling.header);
    return steerAutopilot(panel, frame::moduleHost());
}
// A callback receives no hint of which element it serves, so the element and the panel field are
// fixed as template arguments and each switch or lamp gets a function of its own.
template <IconElement* E, double InsPanel::*Value>
double switchPicture(TokenVar*) noexcept {
    applyBlanking(E->header);
    return panel.*Value;
}
// K is the route number, 1..10, and its element sits at K - 1. A custom route has number 0, which
// matches no key, so all ten go dark.
template <std::int32_t K>
double routeKeyLamp(TokenVar*) noexcept {
    applyBlanking(routeKeys[K - 1].header);
    return routeKeyPicture(panel, K);
}

// maxChars leaves out the terminating zero, so the span is one longer. The left display has
// maxChars 9 and a buffer of 10, and the text functions write at most 9 characters and the zero.
std::span<char> textOf(StringElementRecord* e) { return {e->text, static_cast<std::size_t>(e->maxChars) + 1}; }

// The text is written afresh on every call; the value returned is the knob's mode and says nothing
// of whether the text changed.
double showLeft(StringElementRecord* e) noexcept {
    applyBlanking(e->header);
    leftDisplayText(panel, frame::moduleHost(), textOf(e));
    return panel.displayMode;
}
double showRight(StringElementRecord* e) noexcept {
    applyBlanking(e->header);
    rightDisplayText(panel, frame::moduleHost(), textOf(e));
    return panel.displayMode;
}
// Waypoint sequencing and "Ins.Var1" advance here, so both depend on this callback being run. The
// step comes before the text so that the new number shows at once: 1.5 miles from waypoint 3, the
// same call already writes "04".
double showWaypointNumber(StringElementRecord* e) noexcept {
    applyBlanking(e->header);
    const double w = sequenceWaypoint(panel, frame::moduleHost());
    waypointNumberText(w, textOf(e));
    return w;
}
// The label has two reasons to hide, its own switch and blanking, so it uses routeLabelShown.
// applyBlanking alone would bring the label back while its switch is off.
double showRouteLabel(StringElementRecord* e) noexcept {
    frame::setHidden(e->header, !routeLabelShown(panel));
    routeLabelText(panel, textOf(e));
    return panel.routeNumber;
}

// Picture ids run in steps of 3 from the base: pictures<4>(1100) gives 1100, 1103, 1106 and 1109,
// and a pair from 1200 gives 1200 and 1203.
template <std::size_t N>
constexpr std::array<std::int32_t, N> pictures(std::int32_t base) {
    std::array<std::int32_t, N> ids{};
    for (std::size_t k = 0; k < N; ++k) ids[k] = base + 3 * static_cast<std::int32_t>(k);
    return ids;
}

constexpr auto knobPictures = pictures<4>(1100);
constexpr auto couplingPictures = pictures<2>(1200);
constexpr auto editPictures = pictures<2>(1300);
constexpr auto blankPictures = pictures<2>(2500);
constexpr auto labelSwitchPictures = pictures<2>(2600);
constexpr auto loadPictures = pictures<2>(2700);
constexpr auto savePictures = pictures<2>(2800);
// Entry k - 1 belongs to route k. The table is a named constant because the icons keep pointers
// into it.
constexpr std::array<std::array<std::int32_t, 2>, PresetCount> routeKeyPictures = {
    pictures<2>(1500), pictures<2>(1600), pictures<2>(1700), pictures<2>(1800), pictures<2>(1900),
    pictures<2>(2000), pictures<2>(2100), pictures<2>(2200), pictures<2>(2300), pictures<2>(2400)};

// The record keeps ids.data() and not a copy, so ids must outlive the icon; a temporary array
// would leave it pointing at nothing. ids[0] is both the icon's own resource and the picture for
// value 0.
constexpr IconElement twoPictureIcon(const std::array<std::int32_t, 2>& ids, PixelPoint at, ValueCallback callback) {
    return frame::icon({.resource = ids[0], .position = at, .flags = IconFlags},
                       {.callback = callback, .imageCount = 2, .pictureIds = ids.data()});
}

// Four pictures, one for each mode 0..3. With no callback, the knob turns only when showValues
// writes its value.
IconElement knob = frame::icon({.resource = knobPictures[0], .position = {20, 184}, .flags = 0x3},
                               {.imageCount = 4, .pictureIds = knobPictures.data()});
IconElement coupling = twoPictureIcon(couplingPictures, {10, 77}, {.reading = couplingPicture});
IconElement edit = twoPictureIcon(editPictures, {88, 77}, {.reading = switchPicture<&edit, &InsPanel::editSwitch>});

// Each buffer has one place more than its display's character count, for the terminating zero. The
// elements hold pointers to these arrays, so they live as long as the module.
char leftText[LeftDisplayChars + 1], rightText[RightDisplayChars + 1];
char waypointText[WaypointNumberChars + 1], labelText[RouteLabelChars + 1];

// Holds what the four displays share, so that font, colour and alignment stay alike. The buffer
// behind text must have at least chars + 1 places, because textOf hands out that many.
constexpr StringElementRecord display(PixelPoint at, PixelSize box, TextCallback callback, char* text, int chars) {
    return frame::stringElement({.position = at, .flags = TextFlags},
                                {.callback = callback, .box = box, .fontName = "Quartz", .fontWeight = 400,
                                 .charset = 1, .textColour = Amber, .backgroundColour = 0, .highlightColour = Amber,
                                 .drawFlags = CentredOneLine, .text = text, .maxChars = chars});
}

StringElementRecord leftDisplayElement = display({9, 26}, {113, 27}, showLeft, leftText, LeftDisplayChars);
StringElementRecord rightDisplayElement = display({146, 23}, {113, 32}, showRight, rightText, RightDisplayChars);
StringElementRecord waypointElement =
    display({82, 126}, {40, 26}, showWaypointNumber, waypointText, WaypointNumberChars);
StringElementRecord labelElement = display({30, 3}, {210, 14}, showRouteLabel, labelText, RouteLabelChars);

// Each row's picture table, callback and place in the array must name the same route.
// routeKeyLamp<4> hides and shows routeKeys[3], so a callback put in another row would leave its
// own key unblanked and act on its neighbour.
IconElement routeKeys[PresetCount] = {
    twoPictureIcon(routeKeyPictures[0], {146, 120}, {.reading = routeKeyLamp<1>}),
    twoPictureIcon(routeKeyPictures[1], {186, 120}, {.reading = routeKeyLamp<2>}),
    twoPictureIcon(routeKeyPictures[2], {227, 120}, {.reading = routeKeyLamp<3>}),
    twoPictureIcon(routeKeyPictures[3], {146, 155}, {.reading = routeKeyLamp<4>}),
    twoPictureIcon(routeKeyPictures[4], {186, 155}, {.reading = routeKeyLamp<5>}),
    twoPictureIcon(routeKeyPictures[5], {227, 155}, {.reading = routeKeyLamp<6>}),
    twoPictureIcon(routeKeyPictures[6], {146, 190}, {.reading = routeKeyLamp<7>}),
    twoPictureIcon(routeKeyPictures[7], {186, 190}, {.reading = routeKeyLamp<8>}),
    twoPictureIcon(routeKeyPictures[8], {227, 190}, {.reading = routeKeyLamp<9>}),
    twoPictureIcon(routeKeyPictures[9], {146, 225}, {.reading = routeKeyLamp<10>}),
};

// Like the knob, this icon has no callback and gets its value from showValues.
IconElement blank = frame::icon({.resource = blankPictures[0], .position = {227, 77}, .flags = IconFlags},
                                {.imageCount = 2, .pictureIds = blankPictures.data()});
// The two arguments share a name but differ: the first is this element, the second the panel's
// field.
IconElement routeLabelSwitch = twoPictureIcon(labelSwitchPictures, {49, 77},
                                              {.reading = switchPicture<&routeLabelSwitch, &InsPanel::routeLabelSwitch>});
IconElement loadLamp = twoPictureIcon(loadPictures, {146, 76}, {.reading = switchPicture<&loadLamp, &InsPanel::loadLamp>});
IconElement saveLamp = twoPictureIcon(savePictures, {186, 76}, {.reading = switchPicture<&saveLamp, &InsPanel::saveLamp>});

// The order sets the element numbers given at the top, from 1 for the knob to 21 for the save
// lamp. The null pointer ends the list, so a new element goes before it.
ElementHeader* panelElements[] = {
    &knob.header, &coupling.header, &edit.header, &leftDisplayElement.header, &rightDisplayElement.header,
    &waypointElement.header, &labelElement.header,
    &routeKeys[0].header, &routeKeys[1].header, &routeKeys[2].header, &routeKeys[3].header, &routeKeys[4].header,
    &routeKeys[5].header, &routeKeys[6].header, &routeKeys[7].header, &routeKeys[8].header, &routeKeys[9].header,
    &blank.header, &routeLabelSwitch.header, &loadLamp.header, &saveLamp.header, nullptr,
};

// The background is the root, and the other elements hang from it through next.
StaticImageElement background = frame::staticImage({.resource = 1000, .flags = 0x1, .next = panelElements});
// A variable and not just an expression, because both the forwarding routines and the gauge header
// take its address.
ElementHeader* root = &background.header;

// ----- mouse areas ---------------------------------------------------------------------------------
// Keys show a hand; of each stepping pair, the lower half a down arrow and the upper an up
// arrow. The stepping areas repeat while the button is held.
struct ControlArea {
    // One row holds all that is needed for an area: where it is, how it looks and responds, and
    // which control it works.
    frame::Box box;
    std::int32_t cursor;
    std::uint32_t mask;
    Control control;
    const char* tooltip;
};

constexpr std::int32_t Key = CursorHand, Lower = CursorDownArrow, Upper = CursorUpArrow;
// Held adds repeat to the click, so a coordinate keeps stepping while the button is down. The
// thumbwheel areas use Click and move one waypoint for each press.
constexpr std::uint32_t Click = MouseLeftSingle, Held = MouseLeftSingle | MouseRepeat;

// A row's place in the table is also the number of its press callback. The row carries its own
// control, so rows can be moved without changing what they do. A box is left, top, width and
// height: the lower thumbwheel half starts at 93 and is 16 wide, so the upper half starts at 109.
constexpr ControlArea Areas[] = {
    {{10, 239, 26, 15}, Key, Click, Control::ModePresentPosition, "Present position"},
    {{0, 214, 28, 15}, Key, Click, Control::ModeWaypoint, "Waypoint position"},
    {{7, 182, 32, 27}, Key, Click, Control::ModeDistanceBearing, "Distance and bearing to the waypoint"},
    {{42, 168, 28, 24}, Key, Click, Control::ModeSpeedTime, "Speed and time to go"},
    {{93, 168, 16, 27}, Lower, Click, Control::WaypointDown, "Waypoint number down"},
    {{109, 168, 16, 27}, Upper, Click, Control::WaypointUp, "Waypoint number up"},
    {{10, 78, 31, 26}, Key, Click, Control::Coupling, "Autopilot coupling"},
    {{89, 78, 45, 26}, Key, Click, Control::Edit, "Edit waypoints"},
    {{12, 26, 12, 26}, Lower, Held, Control::LatitudeDegreesDown, "Latitude degrees down"},
    {{24, 26, 12, 26}, Upper, Held, Control::LatitudeDegreesUp, "Latitude degrees up"},
    {{48, 26, 12, 26}, Lower, Held, Control::LatitudeMinutesDown, "Latitude minutes down"},
    {{61, 26, 12, 26}, Upper, Held, Control::LatitudeMinutesUp, "Latitude minutes up"},
    {{79, 26, 12, 26}, Lower, Held, Control::LatitudeTenthsDown, "Latitude tenths of a minute down"},
    {{91, 26, 12, 26}, Upper, Held, Control::LatitudeTenthsUp, "Latitude tenths of a minute up"},
    {{146, 23, 17, 32}, Lower, Held, Control::LongitudeDegreesDown, "Longitude degrees down"},
    {{163, 23, 17, 32}, Upper, Held, Control::LongitudeDegreesUp, "Longitude degrees up"},
    {{190, 23, 11, 32}, Lower, Held, Control::LongitudeMinutesDown, "Longitude minutes down"},
    {{201, 23, 11, 32}, Upper, Held, Control::LongitudeMinutesUp, "Longitude minutes up"},
    {{218, 23, 11, 32}, Lower, Held, Control::LongitudeTenthsDown, "Longitude tenths of a minute down"},
    {{229, 23, 11, 32}, Upper, Held, Control::LongitudeTenthsUp, "Longitude tenths of a minute up"},
    {{105, 26, 18, 26}, Key, Click, Control::NorthSouth, "North / south"},
    {{242, 23, 18, 32}, Key, Click, Control::EastWest, "East / west"},
    {{227, 77, 32, 27}, Key, Click, Control::Blank, "Blank the displays"},
    {{146, 121, 32, 26}, Key, Click, Control::Preset1, "Route 1: LHR TO JFK"},
    {{187, 121, 32, 26}, Key, Click, Control::Preset2, "Route 2: JFK TO LHR"},
    {{227, 121, 32, 26}, Key, Click, Control::Preset3, "Route 3: LHR TO BARBADOS"},
    {{146, 156, 32, 26}, Key, Click, Control::Preset4, "Route 4: BARBADOS TO LHR"},
    {{187, 156, 32, 26}, Key, Click, Control::Preset5, "Route 5: LHR TO CAIRO"},
    {{227, 156, 32, 26}, Key, Click, Control::Preset6, "Route 6: CAIRO TO LHR"},
    {{146, 191, 32, 26}, Key, Click, Control::Preset7, "Route 7: LHR TO KEFLAVIK"},
    {{187, 191, 32, 26}, Key, Click, Control::Preset8, "Route 8: KEFLAVIK TO LHR"},
    {{227, 191, 32, 26}, Key, Click, Control::Preset9, "Route 9: LHR TO BAHRAIN"},
    {{146, 226, 32, 26}, Key, Click, Control::Preset10, "Route 10: BAHRAIN TO LHR"},
    {{197, 226, 57, 26}, Key, Click, Control::Insert, "Insert the present position"},
    {{49, 77, 32, 26}, Key, Click, Control::RouteLabel, "Route label"},
    {{146, 77, 32, 26}, Key, Click, Control::Load, "Load the custom route"},
    {{187, 77, 32, 26}, Key, Click, Control::Save, "Save the custom route"},
};
constexpr std::size_t AreaCount = std::size(Areas);

// A mouse callback is given only a point and flags, so the row number is built into the function
// as I.
template <std::size_t I>
std::int32_t press(PixelPoint*, std::uint32_t) noexcept {
    operate(panel, Areas[I].control);
    // Needed after every control and not just the knob's own: the edit key, for one, can move the
    // knob to mode 1.
    showValues();
    return 0;
}

// Expands 0, 1, 2 and so on into press<0>, press<1>, press<2>, so that callback i belongs to row i
// of Areas.
template <std::size_t... I>
constexpr std::array<MouseCallback, sizeof...(I)> pressCallbacks(std::index_sequence<I...>) {
    return {&press<I>...};
}

// One parent over the whole gauge with its tooltip; each child followed by its own tooltip.
constexpr std::array<MouseArea, 2 * AreaCount + 4> mouseList() {
    // The list has two entries for the parent, two for each area and two to close it. With 37
    // areas that makes 2 x 37 + 4 = 78, exactly the size of the array, so an entry added here
    // needs the size raised in the return type and in mouse too.
    constexpr auto callbacks = pressCallbacks(std::make_index_sequence<AreaCount>());
    std::array<MouseArea, 2 * AreaCount + 4> list{};
    std::size_t n = 0;
    list[n++] = frame::wholeGaugeParent();
    list[n++] = frame::mouseTooltip("Kesto INS");
    for (std::size_t i = 0; i < AreaCount; ++i) {
        list[n++] = frame::mouseChild(Areas[i].box, {.cursor = Areas[i].cursor, .mask = Areas[i].mask,
                                                     .callback = callbacks[i]});
        list[n++] = frame::mouseTooltip(Areas[i].tooltip);
    }
    // The parent is closed first, then the list itself.
    list[n++] = frame::mouseEndParent();
    list[n++] = frame::mouseEnd();
    return list;
}

// Built once and kept for the life of the module, since install and kill must name the same list.
std::array<MouseArea, 2 * AreaCount + 4> mouse = mouseList();

// ----- the gauge ---------------------------------------------------------------------------------
extern GaugeHeader gauge;
using Forward = frame::OlderHeaderRoutines<&root, &gauge>;

// The result is the element list's alone; the later steps do not alter it. The closing showValues
// gives the knob and blank switch their values before any key has been pressed.
std::int32_t install(std::uint32_t arg) noexcept {
    const std::int32_t result = frame::elementListInstall(root, arg);
    frame::installMouseList(mouse.data(), &gauge, root);
    publishMilesToGo(panel, frame::moduleHost());
    showValues();
    return result;
}

// The mouse list goes before the elements its keys act on. "Ins.Var1" is withdrawn too, so that
// the host does not keep the address of a field in a module that is going away.
std::int32_t kill() noexcept {
    frame::unregisterMouseList(mouse.data(), &gauge);
    const std::int32_t result = frame::elementListKill(root);
    withdrawMilesToGo(frame::moduleHost());
    return result;
}

// Starts from the forwarding routines and replaces just install and kill, which have the mouse
// list and "Ins.Var1" to handle as well.
constexpr frame::Routines routines() {
    frame::Routines r = frame::routinesOf<Forward>();
    r.install = install;
    r.kill = kill;
    return r;
}

// Defined last because it needs the routines, which in turn refer to the gauge through its earlier
// declaration.
GaugeHeader gauge = frame::gaugeHeader({
    .version = OlderHeaderVersion,
    .name = "Kesto INS",
    .root = &root,
    .designWidthMm = 275,
    .routines = routines(),
});

}  // namespace

SOLVANE_MODULE_EXPORTS(0, &gauge);
