// The fixed figures of the traffic display: colours, the vertical speed scale (its marks,
// labels and the angle of a vertical speed), the ranges, the rounding rules, and the sizes
// that follow from the size of the picture.
//
// Pure data and functions; no host call.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace trafficvsi {

// Colours, 0x00RRGGBB.
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t LightBlue = 0x63B5E8;  // 99, 181, 232
constexpr std::uint32_t Yellow = 0xFFFF00;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Ground = 0x000010;  // screen background and halo

constexpr const char* TagFont = "Lucida Console";
constexpr const char* FailureText = "TCAS FAIL";

// Display ranges in nautical miles, by range index.
constexpr std::array<int, 5> RangeTable{6, 12, 18, 24, 40};

constexpr double FeetToNauticalMiles = 0.00016457883369330455;

// Round half away from zero; truncation is a plain cast.
inline int roundAway(double v) { return static_cast<int>(std::lround(v)); }
inline int trunc(double v) { return static_cast<int>(v); }
inline int makeOdd(int v) { return v | 1; }
inline int makeEven(int v) { return v & ~1; }

// ----- the vertical speed scale --------------------------------------------------------------------
struct ScaleKind {
    double inner, outer, labelHeight;  // fractions of the size; label height 0: no label
};
constexpr std::array<ScaleKind, 3> ScaleKinds{{{0.39, 0.41, 0}, {0.39, 0.42, 0.1}, {0.39, 0.44, 0.12}}};

struct ScaleMark {
    int feetPerMinute;
    int kind;
    const char* label;  // null: none
    double dx, dy;      // label offsets, fractions of the size
};

constexpr int markKind(int v) {
    const int a = v < 0 ? -v : v;
    if (a % 1000 == 0) return 2;
    if (a % 500 == 0) return 1;
    return 0;
}

struct ScaleLabel {
    int feetPerMinute;
    const char* text;
    double dx, dy;
};
// The two "6"s stand beside their ticks' ends, below and above them, so that the nearly level
// tick does not run into the numeral and read as a minus sign.
constexpr std::array<ScaleLabel, 11> ScaleLabels{{
    {-6000, "6", 0.035, 0.05},  {-4000, "4", 0.05, 0.01},  {-2000, "2", 0.05, 0.02}, {-1000, "1", -0.04, 0.02},
    {-500, ".5", -0.08, 0.02},  {0, "0", -0.02, 0},        {500, ".5", -0.08, -0.03}, {1000, "1", -0.04, -0.02},
    {2000, "2", 0.05, -0.02},   {4000, "4", 0.05, -0.01},  {6000, "6", 0.035, -0.05},
}};

// 41 marks: every 100 ft/min from -900 to +900, every 500 from +-1000 to +-6000.
constexpr std::array<ScaleMark, 41> makeScaleMarks() {
    std::array<ScaleMark, 41> marks{};
    std::size_t n = 0;
    auto add = [&](int v) {
        ScaleMark m{v, markKind(v), nullptr, 0, 0};
        for (const ScaleLabel& l : ScaleLabels)
            if (l.feetPerMinute == v) m.label = l.text, m.dx = l.dx, m.dy = l.dy;
        marks[n++] = m;
    };
    for (int v = -6000; v <= -1000; v += 500) add(v);
    for (int v = -900; v <= 900; v += 100) add(v);
    for (int v = 1000; v <= 6000; v += 500) add(v);
    return marks;
}
constexpr std::array<ScaleMark, 41> ScaleMarks = makeScaleMarks();

// Degrees counter-clockwise from the right at |v| = 0, 1000, ... 6000 ft/min.
constexpr std::array<double, 7> ScaleDegrees{180, 109.5, 70.5, 51.3, 35.9, 21.3, 9.5};

// The scale angle of a vertical speed, radians: 180 degrees (left) at zero climb, positive
// angles above the horizontal.
inline double scaleAngle(double v) {
    if (!(v == v)) v = 0;
    const double c = v < -6000 ? -6000 : v > 6000 ? 6000 : v;
    const double a = std::fabs(c) / 1000.0;
    const int i = a >= 6 ? 5 : static_cast<int>(a);
    const double deg = ScaleDegrees[static_cast<std::size_t>(i)] +
                       (ScaleDegrees[static_cast<std::size_t>(i) + 1] - ScaleDegrees[static_cast<std::size_t>(i)]) * (a - i);
    return (c < 0 ? -deg : deg) * 3.14159265358979323846 / 180.0;
}

struct ScreenPoint {
    int x, y;
    bool operator==(const ScreenPoint&) const = default;
};
// The point at radius rho and angle theta about (px, py), y growing downward.
inline ScreenPoint polar(int px, int py, double rho, double theta) {
    return {px + roundAway(rho * std::cos(theta)), py - roundAway(rho * std::sin(theta))};
}

// ----- sizes ----------------------------------------------------------------------------------------
// Everything the display's drawing measures from: the surfaces' size and the lengths that
// are fractions of it.
struct DisplayGeometry {
    bool smooth = false;
    int ws = 0, hs = 0;       // surface size
    int size = 0;             // S = min(ws, hs)
    int cx = 0, cy = 0;       // centre of the scale and picture
    int pivotX = 0, pivotY = 0;
    int radius = 0;           // R
    int ownOffset = 0;        // e
    int ox = 0, oy = 0;       // own aircraft
    int rangeDistance = 0;    // D
    int thin = 0;             // c
    int halo = 0;
    int needleWidth = 0;      // n
    int symbol = 0;           // s
    int arrowOffset = 0;      // a
    int gapBelow = 0, gapAbove = 0;
    int tagHeight = 0;        // cell height of the tag font
};

DisplayGeometry displayGeometry(int width, int height, bool smooth);

}  // namespace trafficvsi
