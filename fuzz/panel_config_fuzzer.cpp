// libFuzzer target: the panel file reader. Any text is read into windows and gauge lines
// without a crash, and what it keeps holds to the reader's own limits: every window within
// 8192 a side and the panel's windows within their pixel budget together, every gauge line
// with a bare module name, a gauge name, a position in range and a positive size.
//
// Reads only the input it is given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/panel_config.h"

namespace {

// A broken promise of the reader: stop here, as a crash libFuzzer keeps.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::PanelConfig cfg = host::parsePanelConfig(text, "fuzz.cfg");
    long long pixels = 0;
    for (const host::WindowConfig& w : cfg.windows) {
        require(w.width > 0 && w.height > 0 && w.width <= host::MaxWindowSide && w.height <= host::MaxWindowSide);
        pixels += static_cast<long long>(w.width) * w.height;
        for (const host::GaugeLine& g : w.gauges) {
            require(!g.module.empty() && !g.gauge.empty());
            require(g.module.find_first_of("/\\") == std::string::npos && g.module.find("..") == std::string::npos);
            require(!g.width || *g.width > 0);
            require(!g.height || *g.height > 0);
            require(g.line >= 1);
        }
    }
    require(pixels <= host::MaxPanelPixels);
    for (const std::string& p : cfg.problems) require(p.starts_with("fuzz.cfg:"));
    return 0;
}
