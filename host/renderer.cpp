// Drawing a gauge's element tree from the module's own bitmaps, as the panel format means
// each kind: static images (with the pixels a gauge may paint into), icons, needles turned
// about their centre, strings laid out like the Windows text drawing the format names,
// sliders, moving images seen through their mask, and sprites turned and moved inside
// theirs. Element positions are in the gauge's own pixels; the next-element lists give the
// drawing order. At night the panel is dimmed and elements with the lighting flag stay lit.
//
// The window's standing picture is repainted only where something changed: for every
// element the host keeps the box it last covered and a digest of what decides its pixels
// (measurePlacement), so a frame in which nothing moved costs a walk over the elements.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>

#include "host/host.h"

namespace host {
namespace {

constexpr double Degrees = std::numbers::pi / 180.0;

// Night: what is not lit is drawn at 40 % under a faint blue.
constexpr double NightRed = 0.0, NightGreen = 0.0, NightBlue = 0.04, NightAlpha = 0.6;

// Windows text-drawing flags the string elements use.
constexpr std::uint32_t DtCenter = 0x1, DtRight = 0x2, DtVCenter = 0x4, DtBottom = 0x8, DtWordBreak = 0x10,
                        DtSingleLine = 0x20, DtExpandTabs = 0x40, DtNoClip = 0x100, DtNoPrefix = 0x800;

// ----- fonts ---------------------------------------------------------------------------------------
struct Face {
    cairo_font_face_t* face = nullptr;
    std::string family;
    double ascent = 0.8, descent = 0.2;  // per unit of font size
    double averageWidth = 0.5;           // the face's average character width, per unit of size
};

struct FontCache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, Face> faces;
    ~FontCache() {
        for (auto& [key, f] : faces)
            if (f.face) cairo_font_face_destroy(f.face);
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

std::filesystem::path fontsConfigFile() {
    if (const char* env = std::getenv("SOLVANE_FONTS_CONF"); env && *env) return env;
    // Next to the build's programs (build/<preset>/fonts/fonts.conf), else in the sources.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const auto& dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
            auto candidate = dir / "fonts" / "fonts.conf";
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
#ifdef SOLVANE_HOST_FONTS_CONF
    return SOLVANE_HOST_FONTS_CONF;
#else
    return {};
#endif
}

// Measures a face once: its line metrics and average character width per unit of size.
void measureFace(Face& f) {
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 100, 100);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(f.face, &size, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(scaled, &fe);
        if (fe.ascent + fe.descent > 1) {
            f.ascent = fe.ascent / 100;
            f.descent = fe.descent / 100;
        }
        // The average character width as the face states it (what Windows sizes by), else
        // the width of an "x" or a "0".
        double average = 0;
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
            auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            if (os2 && os2->xAvgCharWidth > 0 && ft->units_per_EM > 0)
                average = static_cast<double>(os2->xAvgCharWidth) / ft->units_per_EM;
            cairo_ft_scaled_font_unlock_face(scaled);
        }
        if (!(average > 0)) {
            cairo_text_extents_t te;
            cairo_scaled_font_text_extents(scaled, "x", &te);
            if (!(te.x_advance > 0)) cairo_scaled_font_text_extents(scaled, "0", &te);
            average = te.x_advance / 100;
        }
        if (average > 0.02) f.averageWidth = average;
    }
    cairo_scaled_font_destroy(scaled);
}

const Face& fontFace(const char* name, int weight) {
    FontCache& cache = fontCache();
    std::lock_guard lock(cache.mutex);
    std::string family = name && *name ? name : "Arial";
    weight = std::clamp(weight <= 0 ? 400 : weight, 1, 1000);
    auto key = std::make_pair(family, weight);
    auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return found->second;
    Face f;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
            f.family = reinterpret_cast<const char*>(matched);
        f.face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (!f.face || cairo_font_face_status(f.face) != CAIRO_STATUS_SUCCESS) {
        // No font at all on this machine: Cairo's own fallback still draws something.
        if (f.face) cairo_font_face_destroy(f.face);
        f.face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                            weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        f.family = "sans-serif";
    }
    measureFace(f);
    return cache.faces.emplace(key, f).first->second;
}

// ----- text ----------------------------------------------------------------------------------------
// The upper halves of the two code pages the gauges' texts come in.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
constexpr std::array<char16_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr std::int32_t OemCharset = 255;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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
    const Face& f = fontFace(str.fontName, str.fontWeight);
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

void drawString(cairo_t* cr, const StringElementRecord& str, const ElementState& s, double x, double y, bool dim) {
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
        const TextLine& line = lines[i];
        double width = textAdvance(cr, line.text);
        double tx = (flags & DtCenter) ? x + (w - width) / 2 : (flags & DtRight) ? x + w - width : x;
        double baseline = top + static_cast<double>(i) * layout.cell + layout.ascent;
        cairo_move_to(cr, tx, baseline);
        cairo_show_text(cr, line.text.c_str());
        if (line.underline != std::string::npos && line.underline < line.text.size()) {
            std::size_t len = 1;
            while (line.underline + len < line.text.size() && (line.text[line.underline + len] & 0xC0) == 0x80) ++len;
            double ux = tx + textAdvance(cr, std::string_view(line.text).substr(0, line.underline));
            double uw = textAdvance(cr, std::string_view(line.text).substr(line.underline, len));
            double thickness = std::max(1.0, layout.cell / 16);
            cairo_rectangle(cr, ux, baseline + thickness, uw, thickness);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// ----- pictures ------------------------------------------------------------------------------------
// Refreshes the colour-keyed copy of a static image's own pixels when the gauge changed them.
cairo_surface_t* keyedOwn(ElementState& s) {
    cairo_surface_t* own = s.own->cairoSurface();
    int w = s.own->width(), h = s.own->height();
    if (!s.ownKeyed) {
        s.ownKeyed.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        s.keyedVersion = ~0u;
    }
    if (s.keyedVersion != s.version) {
        cairo_surface_flush(own);
        cairo_surface_flush(s.ownKeyed.get());
        const unsigned char* src = cairo_image_surface_get_data(own);
        unsigned char* dst = cairo_image_surface_get_data(s.ownKeyed.get());
        int ss = cairo_image_surface_get_stride(own), ds = cairo_image_surface_get_stride(s.ownKeyed.get());
        if (src && dst) {
            for (int row = 0; row < h; ++row) {
                auto* a = reinterpret_cast<const std::uint32_t*>(src + row * ss);
                auto* b = reinterpret_cast<std::uint32_t*>(dst + row * ds);
                for (int col = 0; col < w; ++col) {
                    std::uint32_t px = a[col] & 0xFFFFFFu;
                    b[col] = px == 0 ? 0u : (0xFF000000u | px);
                }
            }
        }
        cairo_surface_mark_dirty(s.ownKeyed.get());
        s.keyedVersion = s.version;
    }
    return s.ownKeyed.get();
}

cairo_surface_t* pictureOf(const ElementHeader* e, const Bitmap* b) {
    if (!b) return nullptr;
    return (e->imageFlags & ImageTransparent) ? b->keyed : b->rgb;
}

// The picture a static image shows: its own pixels (which the gauge may paint), keyed when
// the element asks for transparency.
cairo_surface_t* staticPicture(ElementState& s) {
    if (s.own) return (s.element->imageFlags & ImageTransparent) ? keyedOwn(s) : s.own->cairoSurface();
    return pictureOf(s.element, s.bitmap);
}

void darken(cairo_t* cr) { cairo_set_source_rgba(cr, NightRed, NightGreen, NightBlue, NightAlpha); }

// Paints a picture with its top-left at (x, y) of the current user space, dimmed at night.
void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, bool dim) {
    if (!pic) return;
    cairo_set_source_surface(cr, pic, x, y);
    cairo_paint(cr);
    if (dim) {
        darken(cr);
        cairo_mask_surface(cr, pic, x, y);
    }
}

// Paints the source set by `setSource` only through the mask's window: where the second
// image is not the colour key. The source is fixed in whatever space `setSource` chose.
template <class SetSource>
void paintThroughMask(cairo_t* cr, const Bitmap& mask, double mx, double my, bool dim, SetSource setSource) {
    cairo_save(cr);
    cairo_rectangle(cr, mx, my, mask.width, mask.height);
    cairo_clip(cr);
    if (dim) cairo_push_group(cr);
    setSource();
    cairo_mask_surface(cr, mask.keyed, mx, my);
    if (dim) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        darken(cr);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// How far along its range a moving image's reading is, 0 to 1.
double rangeFraction(double v, double minimum, double maximum) {
    if (!std::isfinite(v) || !std::isfinite(minimum) || !std::isfinite(maximum) || maximum == minimum) return 0;
    return std::clamp((v - minimum) / (maximum - minimum), 0.0, 1.0);
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Where a moving image's picture sits relative to its origin: at the range's minimum its
// top-left meets the mask's top-left, at the maximum its bottom-right the mask's.
void movingOffset(const MovingImageElement& m, const ElementState& s, double& dx, double& dy) {
    dx = dy = 0;
    if (!s.bitmap || !s.mask) return;
    dx = rangeFraction(s.moveX, m.x.minimum, m.x.maximum) * (s.mask->width - s.bitmap->width);
    dy = rangeFraction(s.moveY, m.y.minimum, m.y.maximum) * (s.mask->height - s.bitmap->height);
}

// The texture scale counts texture pixels per gauge pixel: 0.5 draws the texture at twice
// its size. (The attitude indicator's pitch card, at 0.75, must still fill the case at its
// 43 degree stop.)
double textureScale(float v) { return std::isfinite(v) && v > 0 ? 1.0 / v : 1.0; }

// A sprite's texture: its centre at the element's texture centre (relative to the element's
// origin), moved by the readings times their scales along its own axes, turned by the
// rotation reading times its scale in degrees (clockwise), and sized by 1 / texture scale.
void spriteTransform(cairo_t* cr, const SpriteElement& sp, const ElementState& s, double ox, double oy) {
    double turn = finiteOr(s.turn * sp.rotation.scale, 0);
    cairo_translate(cr, ox + sp.textureCentre.x, oy + sp.textureCentre.y);
    cairo_rotate(cr, turn * Degrees);
    cairo_translate(cr, finiteOr(s.moveX * sp.x.scale, 0), finiteOr(s.moveY * sp.y.scale, 0));
    cairo_scale(cr, textureScale(sp.textureScaleX), textureScale(sp.textureScaleY));
    if (s.bitmap) cairo_translate(cr, -s.bitmap->width / 2.0, -s.bitmap->height / 2.0);
}

bool drawn(const ElementState& s) {
    const ElementHeader* e = s.element;
    if (e->imageFlags & ImageHidden) return false;
    if (e->kind == Icon) return s.picture >= 0 && s.picture < static_cast<int>(s.pictures.size()) && s.pictures[s.picture];
    if (e->kind == StringElement) return true;
    return s.bitmap != nullptr;
}

void drawElement(cairo_t* cr, ElementState& s, bool night) {
    const ElementHeader* e = s.element;
    bool dim = night && !(e->imageFlags & ImageLit);
    double x = e->position.x - e->offset.x, y = e->position.y - e->offset.y;
    switch (e->kind) {
    case StaticImage:
        paintPicture(cr, staticPicture(s), x, y, dim);
        break;
    case Icon:
        paintPicture(cr, pictureOf(e, s.pictures[static_cast<std::size_t>(s.picture)]), x, y, dim);
        break;
    case Needle: {
        cairo_save(cr);
        cairo_translate(cr, e->position.x, e->position.y);
        cairo_rotate(cr, s.angle * Degrees);
        paintPicture(cr, pictureOf(e, s.bitmap), -e->offset.x, -e->offset.y, dim);
        cairo_restore(cr);
        break;
    }
    case StringElement:
        drawString(cr, *reinterpret_cast<const StringElementRecord*>(e), s, x, y, dim);
        break;
    case Slider: {
        auto* sl = reinterpret_cast<const SliderElement*>(e);
        paintPicture(cr, pictureOf(e, s.bitmap), x + finiteOr(s.moveX * sl->x.scale, 0),
                     y + finiteOr(s.moveY * sl->y.scale, 0), dim);
        break;
    }
    case MovingImage: {
        auto* mi = reinterpret_cast<const MovingImageElement*>(e);
        double dx, dy;
        movingOffset(*mi, s, dx, dy);
        cairo_surface_t* pic = pictureOf(e, s.bitmap);
        if (s.mask)
            paintThroughMask(cr, *s.mask, x, y, dim, [&] { cairo_set_source_surface(cr, pic, x + dx, y + dy); });
        else
            paintPicture(cr, pic, x + dx, y + dy, dim);
        break;
    }
    case Sprite: {
        auto* sp = reinterpret_cast<const SpriteElement*>(e);
        cairo_surface_t* pic = pictureOf(e, s.bitmap);
        if (s.mask) {
            paintThroughMask(cr, *s.mask, x, y, dim, [&] {
                cairo_matrix_t gauge;
                cairo_get_matrix(cr, &gauge);
                spriteTransform(cr, *sp, s, x, y);
                cairo_set_source_surface(cr, pic, 0, 0);  // fixed to the texture's space
                cairo_set_matrix(cr, &gauge);
            });
        } else {
            cairo_save(cr);
            spriteTransform(cr, *sp, s, x, y);
            paintPicture(cr, pic, 0, 0, dim);
            cairo_restore(cr);
        }
        break;
    }
    default:
        break;
    }
}

// ----- where elements lie, and what decides their pixels ------------------------------------------
struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(double x, double y) {
        if (!any) {
            x0 = x1 = x, y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void rect(double x, double y, double w, double h) {
        add(x, y);
        add(x + w, y + h);
    }
};

// The corners of a w x h picture under the current transform, in the cairo context's
// user space at the time `base` was taken.
void addTransformed(Bounds& b, const cairo_matrix_t& m, double w, double h) {
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& c : corners) {
        double px = c[0], py = c[1];
        cairo_matrix_transform_point(&m, &px, &py);
        b.add(px, py);
    }
}

Bounds elementBounds(const ElementState& s) {
    Bounds b;
    const ElementHeader* e = s.element;
    double x = e->position.x - e->offset.x, y = e->position.y - e->offset.y;
    switch (e->kind) {
    case StaticImage:
        if (s.own)
            b.rect(x, y, s.own->width(), s.own->height());
        else if (s.bitmap)
            b.rect(x, y, s.bitmap->width, s.bitmap->height);
        break;
    case Icon: {
        const Bitmap* pic = s.pictures[static_cast<std::size_t>(s.picture)];
        b.rect(x, y, pic->width, pic->height);
        break;
    }
    case Needle: {
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, e->position.x, e->position.y);
        cairo_matrix_rotate(&m, s.angle * Degrees);
        cairo_matrix_translate(&m, -e->offset.x, -e->offset.y);
        addTransformed(b, m, s.bitmap->width, s.bitmap->height);
        break;
    }
    case StringElement: {
        auto* str = reinterpret_cast<const StringElementRecord*>(e);
        b.rect(x, y, std::max(0, str->box.width), std::max(0, str->box.height));
        if (str->drawFlags & DtNoClip) {
            // Unclipped text may run past its box: allow a box's width and height around it.
            double w = std::max(1, str->box.width), h = std::max(1, str->box.height);
            b.rect(x - w, y - h, 3 * w, 3 * h);
        }
        break;
    }
    case Slider: {
        auto* sl = reinterpret_cast<const SliderElement*>(e);
        b.rect(x + finiteOr(s.moveX * sl->x.scale, 0), y + finiteOr(s.moveY * sl->y.scale, 0), s.bitmap->width,
               s.bitmap->height);
        break;
    }
    case MovingImage: {
        if (s.mask) {
            b.rect(x, y, s.mask->width, s.mask->height);
        } else {
            b.rect(x, y, s.bitmap->width, s.bitmap->height);
        }
        break;
    }
    case Sprite: {
        if (s.mask) {
            b.rect(x, y, s.mask->width, s.mask->height);
        } else {
            auto* sp = reinterpret_cast<const SpriteElement*>(e);
            cairo_matrix_t m;
            double turn = finiteOr(s.turn * sp->rotation.scale, 0);
            cairo_matrix_init_translate(&m, x + sp->textureCentre.x, y + sp->textureCentre.y);
            cairo_matrix_rotate(&m, turn * Degrees);
            cairo_matrix_translate(&m, finiteOr(s.moveX * sp->x.scale, 0), finiteOr(s.moveY * sp->y.scale, 0));
            cairo_matrix_scale(&m, textureScale(sp->textureScaleX), textureScale(sp->textureScaleY));
            cairo_matrix_translate(&m, -s.bitmap->width / 2.0, -s.bitmap->height / 2.0);
            addTransformed(b, m, s.bitmap->width, s.bitmap->height);
        }
        break;
    }
    default:
        break;
    }
    return b;
}

// FNV-1a over the values that decide an element's pixels.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view t) {
        add(t.size());
        bytes(t.data(), t.size());
    }
};

std::uint64_t lookDigest(const ElementState& s, bool night) {
    Digest d;
    const ElementHeader* e = s.element;
    d.add(e->kind);
    std::int32_t px = e->position.x, py = e->position.y, ox = e->offset.x, oy = e->offset.y;
    d.add(px), d.add(py), d.add(ox), d.add(oy);
    std::uint32_t flags = e->imageFlags & (ImageTransparent | ImageLit);
    d.add(flags);
    d.add(night);
    d.add(s.version);
    d.add(s.bitmap);
    switch (e->kind) {
    case Icon:
        d.add(s.pictures[static_cast<std::size_t>(s.picture)]);
        break;
    case Needle:
        d.add(s.angle);
        break;
    case StringElement: {
        auto* str = reinterpret_cast<const StringElementRecord*>(e);
        d.text(s.shownText);
        const char* font = str->fontName;
        d.text(font ? std::string_view(font) : std::string_view());
        std::int32_t weight = str->fontWeight, chars = str->maxChars, bw = str->box.width, bh = str->box.height;
        std::uint32_t text = str->textColour, back = str->backgroundColour, draw = str->drawFlags;
        d.add(weight), d.add(chars), d.add(bw), d.add(bh), d.add(text), d.add(back), d.add(draw);
        break;
    }
    case Slider:
    case MovingImage:
    case Sprite:
        d.add(s.moveX), d.add(s.moveY), d.add(s.turn), d.add(s.mask);
        break;
    default:
        break;
    }
    return d.h;
}

bool meets(const PixelBox& a, const PixelBox& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

// ----- the renderer's entry points -----------------------------------------------------------------
void loadHostFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto file = fontsConfigFile();
        if (file.empty()) return;
        FcConfig* config = FcConfigCreate();
        if (!config) return;
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
            !FcConfigBuildFonts(config)) {
            std::fprintf(stderr, "panelhost: cannot load the font configuration %s; system fonts are used\n",
                         file.c_str());
            FcConfigDestroy(config);
            return;
        }
        FcConfigSetCurrent(config);  // the current configuration holds its own reference
        FcConfigDestroy(config);
    });
}

std::string resolveFontFamily(const char* name, int weight) { return fontFace(name, weight).family; }

std::string decodeText(std::string_view bytes, std::int32_t charset) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (charset == OemCharset) {
            appendUtf8(out, Cp437High[b - 0x80]);
        } else if (b < 0xA0) {
            appendUtf8(out, Cp1252High[b - 0x80]);
        } else {
            appendUtf8(out, b);  // the rest of code page 1252 is Latin-1
        }
    }
    return out;
}

void measurePlacement(Placement& p, bool night, bool reset, std::vector<PixelBox>& damage) {
    for (auto& s : p.elements) {
        PixelBox box;
        std::uint64_t digest = 0;
        if (drawn(s)) {
            Bounds b = elementBounds(s);
            if (b.any) {
                // To window pixels, with a margin for smoothing at the edges.
                constexpr int Margin = 2;
                box.x0 = static_cast<int>(std::floor(p.x + b.x0 * p.scaleX)) - Margin;
                box.y0 = static_cast<int>(std::floor(p.y + b.y0 * p.scaleY)) - Margin;
                box.x1 = static_cast<int>(std::ceil(p.x + b.x1 * p.scaleX)) + Margin;
                box.y1 = static_cast<int>(std::ceil(p.y + b.y1 * p.scaleY)) + Margin;
            }
            digest = lookDigest(s, night);
        }
        PaintedElement& painted = s.painted;
        bool changed = reset || digest != painted.digest || box.x0 != painted.box.x0 || box.y0 != painted.box.y0 ||
                       box.x1 != painted.box.x1 || box.y1 != painted.box.y1;
        if (changed) {
            if (!painted.box.empty()) damage.push_back(painted.box);
            if (!box.empty()) damage.push_back(box);
            painted.box = box;
            painted.digest = digest;
        }
    }
}

void drawPlacement(cairo_t* cr, Placement& p, bool night, const PixelBox* clip) {
    // A gauge paints only inside its own rectangle, as each gauge on the panel is a surface
    // of its own: a sprite larger than its gauge (the attitude indicator's pitch card) ends
    // at the gauge's edge.
    cairo_save(cr);
    if (p.scaleX > 0 && p.scaleY > 0) {
        cairo_rectangle(cr, 0, 0, p.width / p.scaleX, p.height / p.scaleY);
        cairo_clip(cr);
    }
    // Pre-order is the drawing order: an element, then what hangs below it. The hidden flag
    // leaves out the element itself; the elements below it keep their own flags.
    for (auto& s : p.elements) {
        if (!drawn(s)) continue;
        if (clip && !meets(s.painted.box, *clip)) continue;
        drawElement(cr, s, night);
    }
    cairo_restore(cr);
}

void prepareNeedleTable(NeedleElement& n) {
    if (!n.table || n.tableCount <= 0) return;
    double previous = 0;
    for (int i = 0; i < n.tableCount; ++i) {
        NeedlePoint& pt = n.table[i];
        double d = std::atan2(pt.point.y - n.header.position.y, pt.point.x - n.header.position.x) / Degrees;
        if (i > 0) {
            // Keep the scale continuous across the +-180 degree seam.
            while (d - previous > 180) d -= 360;
            while (d - previous <= -180) d += 360;
        }
        pt.degrees = d;
        previous = d;
    }
}

double needleAngle(const NeedleElement& n, double value) {
    if (!std::isfinite(value)) value = 0;
    if (!n.table || n.tableCount <= 0) return value;
    const NeedlePoint* t = n.table;
    if (n.tableCount == 1) return t[0].degrees;
    for (int i = 0; i + 1 < n.tableCount; ++i) {
        double a = t[i].value, b = t[i + 1].value;
        if ((value >= a && value <= b) || (value <= a && value >= b)) {
            double f = b == a ? 0 : (value - a) / (b - a);
            return t[i].degrees + f * (t[i + 1].degrees - t[i].degrees);
        }
    }
    // Beyond the table: the nearer end.
    const NeedlePoint& first = t[0];
    const NeedlePoint& last = t[n.tableCount - 1];
    return std::abs(value - first.value) <= std::abs(value - last.value) ? first.degrees : last.degrees;
}

}  // namespace host
