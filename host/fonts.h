// The faces behind the font names gauges ask for ("LCD", "Arial", ...): the host's font
// configuration (host/fonts/fonts.conf, or SOLVANE_FONTS_CONF) maps them to installed faces
// through fontconfig, and each face is measured once for the string elements' sizing.
//
// Reads the font configuration file and the installed fonts.
#pragma once

#include <cairo.h>

#include <string>

namespace host {

// A face with the measures string elements are sized by.
struct FontFace {
    cairo_font_face_t* face = nullptr;
    std::string family;
    double ascent = 0.8, descent = 0.2;  // per unit of font size
    double averageWidth = 0.5;           // the face's average character width, per unit of size
};

// Loads the host's font configuration, once per process.
void loadHostFonts();
// The face for a gauge's font name and weight (400 normal; 0 or less counts as 400),
// looked up once and kept for the life of the process.
const FontFace& fontFace(const char* name, int weight);
// The family fontconfig picks for a gauge's font name and weight.
std::string resolveFontFamily(const char* name, int weight);

}  // namespace host
