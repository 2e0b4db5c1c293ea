// Loading gauge modules by name from the gauges folder: checks the two exports, fills the
// import table before ModuleInit, decodes the module's bitmaps, and calls ModuleDeinit
// before the module goes. Decoded bitmaps outlive the module life that decoded them, in
// the host's BitmapCache, so a module unloaded and loaded again does not decode them anew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"
#include "host/drawing_types.h"

namespace plat { struct Library; }

namespace host {

// A band of a picture's columns and the rows in which its colour-keyed form shows anything
// there (y0 >= y1: nothing). A picture turned on the panel (a needle) repaints only the
// boxes of its bands, not the box of the whole turned picture.
struct PictureBand {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
constexpr int PictureBands = 16;

// A module's picture. Its size and bands are known from the start; its pixels are decoded
// from the PNG bytes when a form is first asked for, each form on its own, and let go again
// when no open window shows it (release), so that memory follows what is open.
struct Bitmap {
    int width = 0, height = 0;
    // The picture cut across its width into bands of equal width (fewer for a narrow one),
    // each with the rows its keyed form covers.
    std::vector<PictureBand> keyedBands;
    // RGB24 as the module carries it.
    cairo_surface_t* rgb() const;
    // ARGB32 with black made transparent.
    cairo_surface_t* keyed() const;
    // The forms drawn at `sx` by `sy` window pixels a picture pixel: at any other size than
    // the bitmap's own, when the module carries the art, rendered from it at that size, with
    // the surface's device scale set so that it is drawn in picture pixels like the forms
    // above; otherwise those forms.
    cairo_surface_t* rgbAt(double sx, double sy) const;
    cairo_surface_t* keyedAt(double sx, double sy) const;
    // Lets go of the decoded and rendered forms; the next use makes them again.
    void release() const;
    bool decoded() const { return rgb_ || keyed_ || !scaled_.empty(); }
    // The PNG bytes, decoded once to learn the size and bands, and the art they were
    // rendered from (may be empty); nullptr when the bytes do not decode.
    static std::shared_ptr<Bitmap> fromPng(std::string png, std::string svg = {});
    const std::string& png() const { return png_; }

    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

private:
    struct Scaled {
        int width = 0, height = 0;  // in window pixels
        cairo_surface_t* rgb = nullptr;
        cairo_surface_t* keyed = nullptr;  // made from `rgb` when first asked for
    };
    Scaled* scaledForm(double sx, double sy) const;

    std::string png_, svg_;
    mutable cairo_surface_t* rgb_ = nullptr;
    mutable cairo_surface_t* keyed_ = nullptr;
    mutable std::vector<Scaled> scaled_;  // the last few sizes asked for
};

// Decoded bitmaps by the PNG bytes they were decoded from. A host keeps one for all its
// module lives: after a script's `unload` the modules carry the same bytes, which are looked
// up (hashed and compared whole) instead of decoded again; a rebuilt module with changed
// pictures carries other bytes and gets them decoded. The bitmaps are never written to.
class BitmapCache {
public:
    // The bitmap of these PNG bytes, decoded on first use; nullptr when they do not decode.
    // `svg` is the art the bitmap was rendered from, when the module carries it.
    std::shared_ptr<const Bitmap> decode(const unsigned char* png, std::size_t size, const char* svg = nullptr,
                                         std::size_t svgSize = 0);
    // Lets go of the bitmaps no module holds any more.
    void prune();
    std::size_t size() const { return byPng_.size(); }

private:
    std::unordered_map<std::string_view, std::shared_ptr<const Bitmap>> byPng_;
};

struct Module {
    std::string name;
    std::filesystem::path file;
    plat::Library* library = nullptr;
    struct Linkage* linkage = nullptr;
    struct ImportTable* imports = nullptr;
    const ResourceTable* resources = nullptr;
    BitmapCache* cache = nullptr;  // the host's, where the bitmaps are decoded
    // Windows: a DLL of the simulator's build, with a copy of the platform of its own (it does
    // not import the host's platform DLL); its drawing contexts are the system's.
    bool ownPlatform = false;
    std::map<std::int32_t, std::shared_ptr<const Bitmap>> bitmaps;  // by resource id, taken on first use

    GaugeHeader* findGauge(const std::string& gaugeName) const;
    // The name of a gauge of this module that differs from `gaugeName` only in case, or
    // empty: what a panel line that names no gauge most likely meant.
    std::string gaugeNamedAlike(const std::string& gaugeName) const;
    // The bitmap of a resource id, or nullptr when the module has none under that id.
    const Bitmap* bitmap(std::int32_t id);
};

// Finds "<dir>/<name>.so" in the first folder that has it, loads it and checks its exports.
// On failure returns nullptr and sets `error` to a message naming the module. Its bitmaps
// are decoded through `cache`.
std::unique_ptr<Module> loadModule(const std::vector<std::filesystem::path>& gaugeDirs, const std::string& name,
                                   PanelServices* services, BitmapCache& cache, std::string& error);
void unloadModule(Module& module);

// A picture's pixels as a surface drawn one pixel a unit: for a form rendered at another
// size (Bitmap::rgbAt), a view of its pixels without its device scale; otherwise the picture.
cairo_surface_t* pixelsOf(cairo_surface_t* picture);
// Makes a surface with black pixels transparent (the colour key).
cairo_surface_t* keyedCopy(cairo_surface_t* rgb);
// Copies an RGB24 picture into an ARGB32 one with black pixels made transparent.
void copyColourKeyed(cairo_surface_t* rgb, cairo_surface_t* keyed);
// The bands of a colour-keyed picture, or of the keyed form of a plain one (see PictureBand).
std::vector<PictureBand> keyedBandsOf(cairo_surface_t* keyed);

}  // namespace host
