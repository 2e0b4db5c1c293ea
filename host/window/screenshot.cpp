// The screenshot key: the screen window as it shows now, written as a PNG file into the
// screenshot folder under a name with the local time and a count.
//
// Writes PNG files into the screenshot folder.
#include "host/window/session.h"

#include <cstdio>
#include <filesystem>

#include "host/output_file.h"
#include "platform/clock.h"

namespace host::window {

void screenshot(Session& s) {
    if (s.dirty) present(s);  // with what the keys and clicks before it did
    plat::LocalTime t = plat::clock().localTime();
    char name[96];
    std::snprintf(name, sizeof name, "panelhost-%04d%02d%02d-%02d%02d%02d-%d.png", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, ++s.shots);
    std::error_code ec;
    std::filesystem::create_directories(s.options.screenshotDir, ec);
    auto file = s.options.screenshotDir / name;
    cairo_surface_flush(s.screen.picture.get());
    auto png = pngBytes(s.screen.picture.get());
    std::string error = "cannot write " + file.string() + ": the picture cannot be encoded";
    if (png && writeOutputFile(file, *png, error))
        std::printf("panelhost: screenshot %s\n", file.c_str());
    else
        std::fprintf(stderr, "panelhost: %s\n", error.c_str());
    std::fflush(stdout);
}

}  // namespace host::window
