// Drawing on Windows until the GDI backend (win32/surface.cpp) is in the tree: no surface
// can be made, as when memory runs out, so a gauge that draws its own picture takes its
// fallback. Nothing else here is reachable without a surface.
#include "platform/surface.h"

namespace plat {

std::unique_ptr<Surface> Surface::create(int, int) { return nullptr; }
Surface::Surface(cairo_surface_t* s, int w, int h) : surface_(s), width_(w), height_(h) {}
Surface::~Surface() = default;
int Surface::stride() const { return 0; }
std::uint32_t* Surface::row(int) { return nullptr; }
const std::uint32_t* Surface::row(int) const { return nullptr; }
std::uint32_t Surface::pixel(int, int) const { return 0; }
void Surface::setPixel(int, int, std::uint32_t) {}
void Surface::fill(std::uint32_t) {}
void Surface::markDirty() {}
bool Surface::writePng(const std::filesystem::path&) const { return false; }

Canvas::Canvas(Surface& target) : target_(target), cr_(nullptr) {}
Canvas::~Canvas() = default;
void Canvas::save() {}
void Canvas::restore() {}
void Canvas::translate(double, double) {}
void Canvas::rotate(double) {}
void Canvas::newPath() {}
void Canvas::moveTo(double, double) {}
void Canvas::lineTo(double, double) {}
void Canvas::arc(double, double, double, double, double) {}
void Canvas::rectangle(double, double, double, double) {}
void Canvas::closePath() {}
void Canvas::curveTo(double, double, double, double, double, double) {}
void Canvas::setPen(std::uint32_t, double, LineCap, LineJoin) {}
void Canvas::setBrush(std::uint32_t) {}
void Canvas::stroke() {}
void Canvas::fill() {}
void Canvas::fillPreserve() {}
void Canvas::clipToPath() {}
void Canvas::resetClip() {}
void Canvas::antialias(bool) {}
void Canvas::text(double, double, std::string_view, std::string_view, double, int, TextAlign) {}
void Canvas::textPath(double, double, std::string_view, std::string_view, double, int) {}
double Canvas::textWidth(std::string_view, std::string_view, double, int) { return 0; }
Canvas::FontMetrics Canvas::fontMetrics(std::string_view, double, int) { return {}; }

namespace testing {
void failSurfaceCreation(int) {}
}  // namespace testing

}  // namespace plat
