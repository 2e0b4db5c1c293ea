// The font faces of string elements: the host's font configuration loaded into fontconfig,
// faces matched by name and weight, measured once and cached.
//
// Reads the font configuration (SOLVANE_FONTS_CONF, next to the build's programs, or the
// sources' host/fonts/fonts.conf) and the installed fonts.
#include "host/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace host {
namespace {

struct FontCache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, FontFace> faces;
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
void measureFace(FontFace& f) {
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

}  // namespace

const FontFace& fontFace(const char* name, int weight) {
    FontCache& cache = fontCache();
    std::lock_guard lock(cache.mutex);
    std::string family = name && *name ? name : "Arial";
    weight = std::clamp(weight <= 0 ? 400 : weight, 1, 1000);
    auto key = std::make_pair(family, weight);
    auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return found->second;
    FontFace f;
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

}  // namespace host
