// The host without drawing, as the Windows test build makes it (no drawing library or
// window toolkit is built for that compiler): the modules' pictures are known by their size
// alone, no window picture is ever painted, and there is no interactive window. Gauges,
// clicks, tokens, events, sounds and scripts run as they do where the host draws; what needs
// pixels says so (NoDrawing) or reads as nothing.
//
// Reads the size from a picture's PNG header.
#include <cstdint>

#include "host/host.h"
#include "host/module_loader.h"
#include "host/placement.h"
#include "host/window/window.h"

namespace host {

// Nothing of the drawing library is ever made here, so there is nothing to destroy.
void SurfaceDeleter::operator()(cairo_surface_t*) const noexcept {}
void RegionDeleter::operator()(cairo_region_t*) const noexcept {}

Bitmap::~Bitmap() { release(); }

namespace {

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

// The width and height of the PNG's header chunk, which comes first after the signature.
// Bytes that are no PNG, or a size beyond what the drawing host would make, are refused as
// that host refuses bytes that do not decode.
std::shared_ptr<Bitmap> Bitmap::fromPng(std::string png, std::string svg) {
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::uint32_t MaxSide = 32767;
    if (png.size() < 33) return nullptr;
    for (std::size_t i = 0; i < sizeof Signature; ++i)
        if (static_cast<unsigned char>(png[i]) != Signature[i]) return nullptr;
    if (bigEndian(png, 8) != 13 || png.compare(12, 4, "IHDR") != 0) return nullptr;
    const std::uint32_t w = bigEndian(png, 16), h = bigEndian(png, 20);
    if (w == 0 || h == 0 || w > MaxSide || h > MaxSide) return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->png_ = std::move(png);
    b->svg_ = std::move(svg);
    b->width = static_cast<int>(w);
    b->height = static_cast<int>(h);
    return b;
}

cairo_surface_t* Bitmap::rgb() const { return nullptr; }
cairo_surface_t* Bitmap::keyed() const { return nullptr; }
cairo_surface_t* Bitmap::rgbAt(double, double) const { return nullptr; }
cairo_surface_t* Bitmap::keyedAt(double, double) const { return nullptr; }
void Bitmap::release() const {}

WindowPicture* Host::paintWindow(std::uint32_t, bool, const PixelBox*) { return nullptr; }
bool Host::snapshot(std::uint32_t, const std::filesystem::path&, std::string& error) {
    error = NoDrawing;
    return false;
}

bool displayAvailable(std::string& why) {
    why = NoDrawing;
    return false;
}

int runWindow(Host&, const WindowOptions&) { return 2; }

}  // namespace host
