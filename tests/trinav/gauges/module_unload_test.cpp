// The trinav module unloaded by a host that frees the library without calling ModuleDeinit
// first, while the worker runs: the module's own end stops the worker, waits for it within
// its bound and releases the module's state, so the unload returns. On Windows that end
// runs under the loader's lock, which a thread needs to end: a join of the worker's system
// thread there never returned. Built for Linux (trinav_gauge_tests) and for Windows
// (module_load_tests, under 32-bit Wine, on the simulator's build of the module); the module is loaded from SOLVANE_MODULE_UNLOAD_DIR.
#include "frame/gauge_records.h"
#include "frame/panel_services.h"
#include "platform/library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace {

// The host of this test: every token the units read answers as an aircraft parked on
// aircraft power at 15 degrees C, except the simulator clock, which counts the reads; the
// first read from a thread other than the test's tells the test that the worker updates.
struct Host {
    std::thread::id panelThread = std::this_thread::get_id();
    std::atomic<int> clockReads{0};
    std::promise<void> workerUpdated;
    std::atomic<bool> told{false};
};
Host* g_host = nullptr;

std::int32_t lookupVar(TokenVar* var) noexcept {
    if (g_host == nullptr) return 0;
    double value = 0.0;
    switch (var->token) {
    case 0x3C: value = 1; break;       // on the ground
    case 0x143: value = 32767; break;  // parking brake set
    case 0x10B: value = 4; break;      // engines
    case 0x155: value = 15; break;     // temperature
    case 0x1F: case 0x23: value = -1; break;  // no DME reception
    case 0x25C:
        value = g_host->clockReads.fetch_add(1) * 0.25;
        if (std::this_thread::get_id() != g_host->panelThread && !g_host->told.exchange(true))
            g_host->workerUpdated.set_value();
        break;
    default: break;
    }
    var->type = TokenTypeFloat;
    var->previous = var->value;
    var->value.d = value;
    return 0;
}
std::int32_t triggerKeyEvent(std::uint32_t, std::uint32_t) noexcept { return 0; }

GaugeHeader* gaugeNamed(const Linkage& linkage, const char* name) {
    for (GaugeHeader* const* g = linkage.gauges; *g != nullptr; ++g)
        if (std::strcmp((*g)->name, name) == 0) return *g;
    return nullptr;
}

// Clicks the area of `gauge` whose tooltip is `tip`, as the host would (left click).
bool clickArea(GaugeHeader& gauge, const char* tip) {
    bool tipSeen = false;
    for (MouseArea* m = gauge.mouseList; m->kind != MouseEnd; ++m) {
        if (m->kind == MouseTooltip) tipSeen = std::strcmp(m->action.tooltip, tip) == 0;
        if (m->kind == MouseChild && tipSeen && m->action.callback != nullptr) {
            PixelPoint at{1, 1};
            m->action.callback(&at, MouseLeftSingle);
            return true;
        }
    }
    return false;
}

TEST(ModuleUnload, TheTripleInsUnloadsWithoutModuleDeinitWhileItsWorkerRuns) {
    Host host;
    g_host = &host;
    std::future<void> workerUpdated = host.workerUpdated.get_future();
    plat::setLibrarySearchPath({SOLVANE_MODULE_UNLOAD_DIR});
    plat::Library* lib = plat::loadLibrary("trinav");
    ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
    auto* linkage = static_cast<Linkage*>(plat::findSymbol(lib, "Linkage"));
    auto* imports = static_cast<ImportTable*>(plat::findSymbol(lib, "ImportTable"));
    ASSERT_TRUE(linkage && imports);
    PanelServices table{};
    table.lookup_var = lookupVar;
    table.trigger_key_event = triggerKeyEvent;
    imports->panels.services = &table;
    linkage->moduleInit();

    GaugeHeader* msu = gaugeNamed(*linkage, "MSU1");
    ASSERT_NE(msu, nullptr);
    msu->callback(msu, ConnectToWindow, 0);
    // STBY: the worker starts.
    ASSERT_TRUE(clickArea(*msu, "Rotate ModeSelector Knob one position to the RIGHT"));
    workerUpdated.wait();

    // No ModuleDeinit: the library goes while the worker runs, and the unload returns.
    plat::releaseLibrary(lib);
    plat::setLibrarySearchPath({});
    g_host = nullptr;
}

}  // namespace
