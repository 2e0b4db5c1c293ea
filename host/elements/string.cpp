// String elements: the text callback's text, at most the element's character count, read
// in its character set, drawn in a font sized as the panel system sizes it (cell height the
// box height, average character width the box width over the character count) and laid out
// as the Windows text drawing the format names does: the draw flags align it, break lines
// at words, expand tabs, clip it to its box or not, and underline "&x". The background
// colour fills the box unless image flag 0x1 is set. The highlight colour is not used.
//
// Reads the element's three token sources and its text callback every frame, and the
// text buffer the callback fills.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/elements/code_pages.h"
#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"
#if SOLVANE_HOST_DRAWING
#include "host/fonts.h"
#endif

namespace host {
namespace {

// Windows text-drawing flags the string elements use.
constexpr std::uint32_t DtCenter = 0x1, DtRight = 0x2, DtVCenter = 0x4, DtBottom = 0x8, DtWordBreak = 0x10,
                        DtSingleLine = 0x20, DtExpandTabs = 0x40, DtNoClip = 0x100, DtNoPrefix = 0x800;

StringElementRecord& record(const ElementState& s) { return *reinterpret_cast<StringElementRecord*>(s.element); }

// ----- reading the text -------------------------------------------------------------------------
void update(const ElementUpdate& up, ElementState& s) {
    StringElementRecord& str = record(s);
    for (auto& src : str.sources) refreshSource(up.host, src);
    if (str.callback) {
        s.value = str.callback(&str);
        str.value = s.value;
    }
    if (!str.text) {
        s.text.clear();
        s.shownText.clear();
        return;
    }
    // At most the element's character count; decoded again only when it changed.
    std::size_t limit = str.maxChars > 0 ? static_cast<std::size_t>(str.maxChars) : 0;
    std::string_view now(str.text, strnlen(str.text, limit));
    if (now != s.text || (s.shownText.empty() && !now.empty())) {
        s.text.assign(now);
        s.shownText = decodeText(now, str.charset);
    }
}

#if SOLVANE_HOST_DRAWING
// ----- laying it out ----------------------------------------------------------------------------
// One line of a string element after the prefix rule: the text, and where an underlined
// character (from "&x") sits, or npos.
struct TextLine {
    std::string text;
    std::size_t underline = std::string::npos;  // byte offset of the underlined character
};

// Splits a string element's text into the lines Windows would draw, before word wrapping.
void splitLines(std::string_view text, std::uint32_t flags, std::vector<TextLine>& out) {
    out.clear();
    out.emplace_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        TextLine& line = out.back();
        if ((c == '\r' || c == '\n') && !(flags & DtSingleLine)) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
            continue;
        }
        if (c == '\r' || c == '\n') c = ' ';
        if (c == '\t') {
            if (flags & DtExpandTabs) {
                do line.text += ' ';
                while (line.text.size() % 8 != 0);
            } else {
                line.text += ' ';
            }
            continue;
        }
        if (c == '&' && !(flags & DtNoPrefix)) {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                line.text += '&';
                ++i;
            } else if (i + 1 < text.size()) {
                line.underline = line.text.size();
            }
            continue;
        }
        line.text += c;
    }
}

struct TextLayout {
    double ascent = 0, cell = 0;  // baseline below the cell's top; the cell's height
};

// The string element's font as Windows would size it: the cell height is the box height and
// the average character width is the box width shared among the element's characters.
void setStringFont(cairo_t* cr, const StringElementRecord& str, TextLayout& layout) {
    const FontFace& f = fontFace(str.fontName, str.fontWeight);
    double height = std::max(1, str.box.height);
    double size = height / std::max(0.05, f.ascent + f.descent);
    double stretch = 1;
    if (str.maxChars > 0 && str.box.width > 0)
        stretch = std::clamp((static_cast<double>(str.box.width) / str.maxChars) / (f.averageWidth * size), 0.05, 20.0);
    cairo_set_font_face(cr, f.face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, size * stretch, size);
    cairo_set_font_matrix(cr, &m);
    layout.ascent = f.ascent * size;
    layout.cell = height;
}

double textAdvance(cairo_t* cr, std::string_view text) {
    if (text.empty()) return 0;
    thread_local std::string z;
    z.assign(text);
    cairo_text_extents_t te;
    cairo_text_extents(cr, z.c_str(), &te);
    return te.x_advance;
}

// Greedy word wrap for DT_WORDBREAK: breaks at spaces so each line fits the width.
void wrapLines(cairo_t* cr, double width, std::vector<TextLine>& lines) {
    std::vector<TextLine> out;
    for (auto& line : lines) {
        std::string_view rest = line.text;
        bool first = true;
        while (!rest.empty() || first) {
            first = false;
            std::size_t cut = rest.size();
            if (textAdvance(cr, rest) > width) {
                std::size_t space = std::string_view::npos;
                for (std::size_t i = 1; i < rest.size(); ++i) {
                    if (rest[i] != ' ') continue;
                    if (textAdvance(cr, rest.substr(0, i)) > width) break;
                    space = i;
                }
                if (space != std::string_view::npos) cut = space;
            }
            TextLine piece;
            piece.text.assign(rest.substr(0, cut));
            if (line.underline != std::string::npos && out.size() == 0) piece.underline = line.underline;
            out.push_back(std::move(piece));
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
    }
    lines = std::move(out);
}

// A string's colour (0x00RRGGBB), dimmed at night as pictures are.
void setColour(cairo_t* cr, std::uint32_t c, bool dim) {
    double keep = dim ? 1 - NightAlpha : 1, tint = dim ? NightAlpha : 0;
    cairo_set_source_rgb(cr, keep * ((c >> 16) & 0xFF) / 255.0 + tint * NightRed,
                         keep * ((c >> 8) & 0xFF) / 255.0 + tint * NightGreen,
                         keep * (c & 0xFF) / 255.0 + tint * NightBlue);
}

// One line at its baseline, with its underlined character.
void drawLine(cairo_t* cr, const TextLine& line, double tx, double baseline, const TextLayout& layout) {
    cairo_move_to(cr, tx, baseline);
    cairo_show_text(cr, line.text.c_str());
    if (line.underline == std::string::npos || line.underline >= line.text.size()) return;
    std::size_t len = 1;  // the whole UTF-8 sequence of the character
    while (line.underline + len < line.text.size() && (line.text[line.underline + len] & 0xC0) == 0x80) ++len;
    double ux = tx + textAdvance(cr, std::string_view(line.text).substr(0, line.underline));
    double uw = textAdvance(cr, std::string_view(line.text).substr(line.underline, len));
    double thickness = std::max(1.0, layout.cell / 16);
    cairo_rectangle(cr, ux, baseline + thickness, uw, thickness);
    cairo_fill(cr);
}

#endif

// ----- the element kind's rules -------------------------------------------------------------------
bool shows(const ElementState&) { return true; }

void bounds(const ElementState& s, ElementBounds& b) {
    const StringElementRecord& str = record(s);
    double x = originX(str.header), y = originY(str.header);
    b.rect(x, y, std::max(0, str.box.width), std::max(0, str.box.height));
    if (str.drawFlags & DtNoClip) {
        // Unclipped text may run past its box: allow a box's width and height around it.
        double w = std::max(1, str.box.width), h = std::max(1, str.box.height);
        b.rect(x - w, y - h, 3 * w, 3 * h);
    }
}

void digest(const ElementState& s, LookDigest& d) {
    const StringElementRecord& str = record(s);
    d.text(s.shownText);
    const char* font = str.fontName;
    d.text(font ? std::string_view(font) : std::string_view());
    std::int32_t weight = str.fontWeight, chars = str.maxChars, bw = str.box.width, bh = str.box.height;
    std::uint32_t text = str.textColour, back = str.backgroundColour, draw = str.drawFlags;
    d.add(weight), d.add(chars), d.add(bw), d.add(bh), d.add(text), d.add(back), d.add(draw);
}

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    const StringElementRecord& str = record(s);
    double x = originX(str.header), y = originY(str.header);
    double w = std::max(0, str.box.width), h = std::max(0, str.box.height);
    std::uint32_t flags = str.drawFlags;
    cairo_save(cr);
    if (!(str.header.imageFlags & ImageTransparent)) {
        setColour(cr, str.backgroundColour, dim);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    if (s.shownText.empty()) {
        cairo_restore(cr);
        return;
    }
    if (!(flags & DtNoClip)) {
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
    }
    TextLayout layout;
    setStringFont(cr, str, layout);
    thread_local std::vector<TextLine> lines;
    splitLines(s.shownText, flags, lines);
    if ((flags & DtWordBreak) && !(flags & DtSingleLine)) wrapLines(cr, w, lines);
    double top = y;
    if (flags & DtSingleLine) {
        if (flags & DtBottom)
            top = y + h - layout.cell;
        else if (flags & DtVCenter)
            top = y + (h - layout.cell) / 2;
    }
    setColour(cr, str.textColour, dim);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double width = textAdvance(cr, lines[i].text);
        double tx = (flags & DtCenter) ? x + (w - width) / 2 : (flags & DtRight) ? x + w - width : x;
        drawLine(cr, lines[i], tx, top + static_cast<double>(i) * layout.cell + layout.ascent, layout);
    }
    cairo_restore(cr);
}
#endif

}  // namespace

constexpr ElementKindRules StringRules{.kind = StringElement, .name = "string",
    .update = update, .shows = shows, .bounds = bounds, .digest = digest, .draw = HOST_DRAW(draw)};

}  // namespace host
