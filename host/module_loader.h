// Loading gauge modules by name from the gauges folder: checks the two exports, fills the
// import table before ModuleInit, decodes the module's bitmaps, and calls ModuleDeinit
// before the module goes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"

namespace plat { struct Library; }

namespace host {

struct Bitmap {
    cairo_surface_t* rgb = nullptr;    // RGB24 as the module carries it
    cairo_surface_t* keyed = nullptr;  // ARGB32 with black made transparent
    int width = 0, height = 0;
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();
};

struct Module {
    std::string name;
    std::filesystem::path file;
    plat::Library* library = nullptr;
    struct Linkage* linkage = nullptr;
    struct ImportTable* imports = nullptr;
    const ResourceTable* resources = nullptr;
    std::map<std::int32_t, std::unique_ptr<Bitmap>> bitmaps;  // decoded on first use

    GaugeHeader* findGauge(const std::string& gaugeName) const;
    // The bitmap of a resource id, or nullptr when the module has none under that id.
    const Bitmap* bitmap(std::int32_t id);
};

// Finds "<dir>/<name>.so" in the first folder that has it, loads it and checks its exports.
// On failure returns nullptr and sets `error` to a message naming the module.
std::unique_ptr<Module> loadModule(const std::vector<std::filesystem::path>& gaugeDirs, const std::string& name,
                                   PanelServices* services, std::string& error);
void unloadModule(Module& module);

// Makes a surface with black pixels transparent (the colour key).
cairo_surface_t* keyedCopy(cairo_surface_t* rgb);
// Copies an RGB24 picture into an ARGB32 one with black pixels made transparent.
void copyColourKeyed(cairo_surface_t* rgb, cairo_surface_t* keyed);

}  // namespace host
