#!/usr/bin/env python3
"""Writes the pictures of the CDU gauges ("CDU1".."CDU3") as SVG files beside this script,
one per bitmap resource, named by resource id (6000.svg ... 6208.svg).

Run it after changing a picture here: python3 resources/trinav/cdu_pictures.py
The build renders the SVG files; this script is not part of the build.

Pure black (#000000) is the transparency key of the lights and the keypad lighting: what
must show is drawn in near-black or lighter.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = 'font-family="DejaVu Sans" font-weight="bold"'
CONDENSED = 'font-family="DejaVu Sans Condensed" font-weight="bold"'

PLATE_TOP, PLATE_BOTTOM = "#3a3e44", "#2a2d32"
LEGEND = "#e8e8e8"
SUBTLE = "#b8bcc2"
WINDOW = "#1a0f0a"  # the displays' dark glass, warm under the amber segments

# What the data selector knob points at, in its positions 0..7.
SELECTOR = ["TK/GS", "HDG/DA", "XTK/TKE", "POS", "WAYPT", "DIS/TIME", "WIND", "DSRTK/STS"]
# The knob's centre and the angles (degrees clockwise from up) of its eight positions.
KNOB_CENTRE = (50.0, 42.0)
KNOB_ANGLES = [-90 + 30 * i for i in range(8)]

# Keypad: digit -> (x, y) of its key; the compass letters of keys 2, 4, 6 and 8.
KEYS = {1: (214, 113), 2: (258, 113), 3: (301, 113), 4: (214, 156), 5: (258, 156), 6: (301, 156),
        7: (214, 201), 8: (258, 201), 9: (301, 201), 0: (214, 245)}
COMPASS = {2: "N", 4: "W", 6: "E", 8: "S"}
KEYPAD_ORIGIN = (211, 109)

# Legend glow of an unlit light at brightness 1..4, and of the keypad lighting.
GLOW = ["#4a4a46", "#6a6a64", "#8c8c84", "#b0b0a6"]


def write(resource, width, height, body, defs=""):
    with open(os.path.join(HERE, f"{resource}.svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n')
        if defs:
            f.write(f"<defs>{defs}</defs>\n")
        f.write(body)
        f.write("</svg>\n")


def text(x, y, s, size, fill=LEGEND, anchor="middle", extra="", font=None):
    return (f'<text x="{x:.1f}" y="{y:.1f}" {font or FONT} font-size="{size}" fill="{fill}" '
            f'text-anchor="{anchor}" {extra}>{s}</text>\n')


def screw(x, y):
    return (f'<circle cx="{x}" cy="{y}" r="3.2" fill="#1e2024" stroke="#6b7078" stroke-width="0.8"/>\n'
            f'<line x1="{x - 2}" y1="{y - 1}" x2="{x + 2}" y2="{y + 1}" stroke="#6b7078" stroke-width="0.8"/>\n')


def key_cap(x, y, w, h):
    """A square key cap at x, y (its area's top left), raised from the plate."""
    return (f'<rect x="{x + 1}" y="{y + 1}" width="{w - 2}" height="{h - 2}" rx="3" fill="#121315"/>\n'
            f'<rect x="{x + 2}" y="{y + 2}" width="{w - 4}" height="{h - 4}" rx="2.5" fill="url(#cap)" '
            f'stroke="#55595f" stroke-width="0.6"/>\n')


def key_legend(digit, ox, oy, fill):
    """The legend of a digit key, relative to an origin."""
    x, y = KEYS[digit]
    x, y = x - ox, y - oy
    out = ""
    if digit in COMPASS:
        out += text(x + 18, y + 13, COMPASS[digit], 9, fill)
        out += text(x + 18, y + 28, str(digit), 13, fill)
    else:
        out += text(x + 18, y + 23, str(digit), 14, fill)
    return out


def clear_legend(ox, oy, fill):
    return text(273 + 27.5 - ox, 245 + 22 - oy, "CLR", 11, fill)


def selector_legends(ox, oy, size=8):
    """The eight data-selector legends around the knob, relative to an origin: condensed bold,
    large enough to read at the gauge's own size, each standing off its index mark (above
    the marks at the top, beside them at the sides, below them at the bottom)."""
    cx, cy = KNOB_CENTRE[0] + 26 - ox, KNOB_CENTRE[1] + 177 - oy
    cap = 0.73 * size  # the face's capital height
    out = ""
    for name, angle in zip(SELECTOR, KNOB_ANGLES):
        a = math.radians(angle)
        r = 31.0
        x, y = cx + r * math.sin(a), cy - r * math.cos(a)
        anchor = "end" if math.sin(a) < -0.3 else "start" if math.sin(a) > 0.3 else "middle"
        dx = -1.0 if anchor == "end" else 1.0 if anchor == "start" else 0
        baseline = y + cap / 2 - math.cos(a) * cap / 2
        out += text(x + dx, baseline, name, size, LEGEND, anchor, font=CONDENSED)
        # the index mark of the position
        x1, y1 = cx + 26.5 * math.sin(a), cy - 26.5 * math.cos(a)
        x2, y2 = cx + 29.0 * math.sin(a), cy - 29.0 * math.cos(a)
        out += f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{LEGEND}" stroke-width="1"/>\n'
    return out


CAP_DEFS = ('<linearGradient id="cap" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5b6068"/>'
            '<stop offset="1" stop-color="#3c4046"/></linearGradient>')
PLATE_DEFS = (f'<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{PLATE_TOP}"/>'
              f'<stop offset="1" stop-color="{PLATE_BOTTOM}"/></linearGradient>' + CAP_DEFS)


def plate_under(ox, oy, w, h):
    """The face's plate as it lies under a picture at ox, oy, so the picture's edges do not show."""
    defs = (f'<linearGradient id="under" gradientUnits="userSpaceOnUse" x1="0" y1="{-oy}" x2="0" y2="{300 - oy}">'
            f'<stop offset="0" stop-color="{PLATE_TOP}"/><stop offset="1" stop-color="{PLATE_BOTTOM}"/></linearGradient>')
    return defs, f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#under)"/>\n'


def display_window(x, y, w, h):
    return (f'<rect x="{x - 2}" y="{y - 2}" width="{w + 4}" height="{h + 4}" rx="4" fill="#17181b" '
            f'stroke="#5a5f66" stroke-width="0.8"/>\n'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2.5" fill="{WINDOW}"/>\n'
            f'<rect x="{x + 1}" y="{y + 1}" width="{w - 2}" height="{h * 0.35:.1f}" rx="2" fill="#ffffff" opacity="0.04"/>\n')


def lever_assembly(man):
    """The AUTO/MAN lever with the TEST switch between its positions, in gauge pixels (below
    the data selector knob's picture, which ends at y 261)."""
    out = ('<rect x="122" y="262" width="65" height="37" rx="3" fill="#24262a" stroke="#55595f" stroke-width="0.8"/>\n'
           + text(131, 295, "AUTO", 5.5, LEGEND) + text(178, 295, "MAN", 5.5, LEGEND)
           # TEST push button in the middle
           + '<rect x="147" y="276" width="16" height="15" rx="2" fill="url(#cap)" stroke="#6b7078" stroke-width="0.6"/>\n'
           + text(155, 286, "TEST", 4.5, LEGEND)
           # the lever's slot and pivot
           + '<rect x="128" y="266" width="53" height="5" rx="2.5" fill="#0e0f11"/>\n'
           + '<circle cx="154.5" cy="268.5" r="3" fill="#7a7f86"/>\n')
    tip = 176 if man else 133
    out += (f'<line x1="154.5" y1="268.5" x2="{tip}" y2="268.5" stroke="#c9ccd1" stroke-width="4" stroke-linecap="round"/>\n'
            f'<circle cx="{tip}" cy="268.5" r="4.2" fill="#e2e4e8" stroke="#8a8f96" stroke-width="0.6"/>\n')
    return out


def face():
    b = ('<rect x="0" y="0" width="379" height="300" rx="5" fill="url(#plate)"/>\n'
         '<rect x="1.5" y="1.5" width="376" height="297" rx="4.5" fill="none" stroke="#5a5f66" stroke-width="1"/>\n')
    for x, y in [(8, 292), (371, 8), (371, 292), (200, 292)]:
        b += screw(x, y)
    # PC keyboard mode: lamp and push button
    b += '<rect x="6" y="10" width="13" height="9" rx="1.5" fill="#101411" stroke="#55595f" stroke-width="0.6"/>\n'
    b += '<rect x="6" y="22" width="13" height="22" rx="2" fill="url(#cap)" stroke="#55595f" stroke-width="0.6"/>\n'
    b += text(12.5, 35.5, "PC", 5, LEGEND)
    # the two numeric displays and their letters' places
    b += display_window(36, 13, 136, 44)
    b += display_window(184, 13, 156, 44)
    # the light row: frames around every light
    for x, w in [(39, 37), (85, 36), (142, 54), (215, 36), (258, 36), (301, 36)]:
        b += f'<rect x="{x - 1.5}" y="64.5" width="{w + 3}" height="38" rx="3" fill="#141517" stroke="#55595f" stroke-width="0.6"/>\n'
    for x, w, s in [(39, 37, "HOLD"), (85, 36, "REMOTE"), (142, 54, "INSERT"),
                    (215, 36, "ALERT"), (258, 36, "BAT"), (301, 36, "WARN")]:
        b += light_body(w, 35, s, "#2a2b2e", "#55585e", x, 66)
    # waypoint thumbwheel: window over the digit, the roller, the legend
    b += '<rect x="31" y="108" width="102" height="40" rx="3" fill="#24262a" stroke="#55595f" stroke-width="0.8"/>\n'
    b += text(46, 121, "WPT", 7, LEGEND) + text(118, 121, "&#9650;", 7, SUBTLE) + text(46, 142, "&#9660;", 7, SUBTLE)
    b += '<rect x="73" y="109.5" width="17" height="17" rx="1.5" fill="#0e0f11"/>\n'
    b += '<rect x="61" y="124" width="49" height="15" rx="2" fill="#0e0f11"/>\n'
    # FROM-TO display
    b += text(171.5, 116, "FROM  TO", 6, LEGEND)
    b += display_window(151, 119, 41, 30)
    # waypoint change key
    b += key_cap(171, 162, 37, 35)
    b += text(189.5, 177, "WPT", 6.5, LEGEND) + text(189.5, 187, "CHG", 6.5, LEGEND)
    # data selector and brightness rocker
    b += selector_legends(0, 0)
    cx, cy = KNOB_CENTRE[0] + 26, KNOB_CENTRE[1] + 177
    b += f'<circle cx="{cx}" cy="{cy}" r="25" fill="#1b1c1f" stroke="#55595f" stroke-width="0.8"/>\n'
    b += text(75, 172, "DATA SELECTOR", 6.5, SUBTLE)
    # the lever assembly at AUTO
    b += lever_assembly(man=False)
    # keypad
    for d in KEYS:
        x, y = KEYS[d]
        b += key_cap(x, y, 36, 35)
        b += key_legend(d, 0, 0, LEGEND)
    b += key_cap(273, 245, 55, 35) + clear_legend(0, 0, LEGEND)
    # the unit's name plate
    b += text(55, 280, "INERTIAL", 6, SUBTLE) + text(55, 288, "NAVIGATION", 6, SUBTLE)
    write(6000, 379, 300, b, PLATE_DEFS)


def light_body(w, h, legend, face_fill, legend_fill, ox=0, oy=0, glow=None):
    """A square light: its face and legend (split on a space into two lines)."""
    out = f'<rect x="{ox + 1}" y="{oy + 1}" width="{w - 2}" height="{h - 2}" rx="2" fill="{face_fill}"/>\n'
    if glow:
        out += f'<rect x="{ox + 1}" y="{oy + 1}" width="{w - 2}" height="{h - 2}" rx="2" fill="url(#{glow})"/>\n'
    lines = legend.split(" ")
    size = 7 if max(len(s) for s in lines) <= 6 else 6
    y0 = oy + h / 2 + 2.5 - (len(lines) - 1) * 4.5
    for i, s in enumerate(lines):
        out += text(ox + w / 2, y0 + i * 9, s, size, legend_fill)
    return out


def lights():
    # id, width, legend, lit face colour, lit legend colour
    table = [(6005, 37, "HOLD", "#f2f0e6", "#2a2616"), (6010, 36, "REMOTE", "#f2f0e6", "#2a2616"),
             (6015, 54, "INSERT", "#f2f0e6", "#2a2616"), (6020, 36, "ALERT", "#ffb21e", "#3a2200"),
             (6025, 36, "BAT", "#ffb21e", "#3a2200"), (6100, 36, "WARN", "#ff3526", "#3a0800"),
             (6105, 35, "WPT CHG", "#f2f0e6", "#2a2616")]
    for first, w, legend, lit_face, lit_legend in table:
        for level in range(4):
            if first == 6105:
                # the waypoint change key: its cap, the legend lit from behind
                write(first + level, w, 35, key_cap(0, 0, w, 35) + light_body(w, 35, legend, "none", GLOW[level]),
                      CAP_DEFS)
                continue
            write(first + level, w, 35, light_body(w, 35, legend, "#1d1e21", GLOW[level]))
        glow = ('<radialGradient id="g" cx="0.5" cy="0.45" r="0.7"><stop offset="0" stop-color="#ffffff" '
                'stop-opacity="0.45"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
        write(first + 4, w, 35, light_body(w, 35, legend, lit_face, lit_legend, glow="g"), glow)


def knob():
    ox, oy = 26, 177
    for pos in range(8):
        under, b = plate_under(ox, oy, 112, 84)
        b += selector_legends(ox, oy)
        cx, cy = KNOB_CENTRE
        b += (f'<circle cx="{cx}" cy="{cy}" r="25" fill="#1b1c1f" stroke="#55595f" stroke-width="0.8"/>\n'
              f'<circle cx="{cx}" cy="{cy}" r="22" fill="url(#knob)" stroke="#1a1b1e" stroke-width="1"/>\n')
        # knurls around the knob's rim
        for i in range(36):
            a = math.radians(i * 10)
            b += (f'<line x1="{cx + 19.5 * math.sin(a):.1f}" y1="{cy - 19.5 * math.cos(a):.1f}" '
                  f'x2="{cx + 22 * math.sin(a):.1f}" y2="{cy - 22 * math.cos(a):.1f}" stroke="#26282c" stroke-width="1"/>\n')
        a = math.radians(KNOB_ANGLES[pos])
        b += (f'<line x1="{cx + 9 * math.sin(a):.1f}" y1="{cy - 9 * math.cos(a):.1f}" '
              f'x2="{cx + 21 * math.sin(a):.1f}" y2="{cy - 21 * math.cos(a):.1f}" stroke="#f4f4f4" '
              f'stroke-width="2.4" stroke-linecap="round"/>\n')
        # the brightness rocker in the knob's centre
        b += (f'<rect x="{cx - 6}" y="{cy - 13}" width="12" height="26" rx="3" fill="#2c2e33" stroke="#7a7f86" stroke-width="0.6"/>\n'
              + text(cx, cy - 5, "+", 7, LEGEND) + text(cx, cy + 10, "&#8211;", 7, LEGEND))
        defs = under + ('<radialGradient id="knob" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#6a6e75"/>'
                '<stop offset="1" stop-color="#34373c"/></radialGradient>')
        write(6110 + pos, 112, 84, b, defs)


def thumbwheel():
    for d in range(10):
        b = ('<rect x="0" y="0" width="13" height="14" fill="#e9e6dc"/>\n'
             '<rect x="0" y="0" width="13" height="2" fill="#b9b6ac"/><rect x="0" y="12" width="13" height="2" fill="#b9b6ac"/>\n'
             + text(6.5, 11.5, str(d), 11, "#141414"))
        write(6118 + d, 13, 14, b)
    for phase in range(3):
        b = '<rect x="0" y="0" width="45" height="13" rx="2" fill="#3d4046"/>\n'
        b += '<rect x="0" y="0" width="45" height="4" rx="2" fill="#555960"/>\n'
        for i in range(-1, 16):
            x = i * 3 + phase
            b += f'<rect x="{x}" y="1" width="1.4" height="11" fill="#202226"/>\n'
        write(6128 + phase, 45, 13, b)


def lever():
    ox, oy = 131, 251
    under, b = plate_under(ox, oy, 66, 49)
    b += f'<g transform="translate({-ox},{-oy})">' + lever_assembly(man=True) + "</g>\n"
    write(6206, 66, 49, b, under + CAP_DEFS)


def keypad_lighting():
    ox, oy = KEYPAD_ORIGIN
    lit = "#fff3c8"
    b = ""
    for d in KEYS:
        b += key_legend(d, ox, oy, lit)
    b += clear_legend(ox, oy, lit)
    write(6207, 127, 174, b)


def keyboard_lamp():
    write(6208, 11, 7, '<rect x="0" y="0" width="11" height="7" rx="1.5" fill="#5dff6a"/>\n'
                       '<rect x="2" y="1" width="7" height="2" rx="1" fill="#d8ffdc"/>\n')


if __name__ == "__main__":
    face()
    lights()
    knob()
    thumbwheel()
    lever()
    keypad_lighting()
    keyboard_lamp()
