// The package as the simulator loads it: the 28 shipped 32-bit DLLs of the simulator's
// build, the very files the package carries, in one 32-bit process under the system's
// loader (simulator.h). Every gauge of every module is placed once, installed and
// connected in either order the panel system may use (installed before its window opens,
// or connected first and installed then), run for a few hundred frames with every element
// on a bitmap of the module's own resources, every mouse area clicked; the triple INS's
// worker is started by a mode selector's knob and must be gone once the module is
// unloaded (kill, ModuleDeinit, FreeLibrary). Then the whole set is loaded and unloaded a
// hundred times: the process's private memory stays within a small margin of where it
// settled after the first ten, and no thread, thread-local storage index or handle is left
// behind. (Wine counts no GDI or window
// objects, GetGuiResources answers 0, so the GDI objects show only in the memory.)
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "frame/tokens.h"
#include "tests/simulator_load/simulator.h"

namespace {

using simload::Placement;
using simload::Simulator;

// The parameter strings the shipped panels give (panels/*/panel.cfg); every other gauge
// is placed without one.
const std::map<std::string, std::string> Parameters = {
    {"trinav!MsuPanelIcon", "135"},
    {"trinav!CduPanelIcon", "200"},
};

enum class Order { InstallThenConnect, ConnectThenInstall };

// Loads every shipped module and places each of its gauges once; the number of modules.
int loadPackage(Simulator& sim) {
    int loaded = 0;
    for (const std::string& name : simload::shippedModules()) {
        simload::Module* m = sim.load(name);
        if (!m) continue;
        ++loaded;
        for (int g = 0; g < m->gaugeCount(); ++g) {
            Placement& p = sim.place(*m, g);
            if (auto it = Parameters.find(p.label); it != Parameters.end()) p.parameters = it->second;
        }
    }
    return loaded;
}

void start(Simulator& sim, Order order) {
    for (auto& p : sim.placements()) {
        if (order == Order::ConnectThenInstall) sim.connect(*p, true);
        sim.install(*p);
        sim.connect(*p, true);
    }
}

void frames(Simulator& sim, int n) {
    for (int f = 0; f < n; ++f) {
        sim.advance(1.0 / 18);
        for (auto& p : sim.placements()) sim.frame(*p);
    }
}

// The mode selector's knob one stop right: unit 1 from OFF to STBY, which starts the worker.
bool switchOnUnit1(Simulator& sim) {
    Placement* msu = sim.find("trinav!MSU1");
    return msu && sim.click(*msu, 110, 50);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// One load of the whole package: loaded, placed, installed and connected, a few frames with
// the worker started, killed and unloaded.
// The problems, empty when there were none. (No assertion inside: GoogleTest's checks of
// a nested call start a thread of GoogleTest's own, which the count would take for a leak.)
std::string cycle(int round);

// The process's first load of the package starts threads of the system's own that stay
// (Wine's), so every test counts threads from after one load.
class FirstLoad : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(cycle(0), ""); }
};
const auto* const firstLoad = ::testing::AddGlobalTestEnvironment(new FirstLoad);

class SimulatorOrder : public ::testing::TestWithParam<Order> {};

TEST_P(SimulatorOrder, EveryGaugeRunsClicksAndUnloadsWithTheWorkerStopped) {
    const int threadsBefore = simload::threadCount();
    ASSERT_GT(threadsBefore, 0);
    {
        Simulator sim(SOLVANE_SIMULATOR_GAUGES_DIR);
        ASSERT_EQ(loadPackage(sim), static_cast<int>(simload::shippedModules().size())) << joined(sim.problems());
        ASSERT_EQ(sim.modules().size(), 28u);
        start(sim, GetParam());
        for (auto& p : sim.placements()) {
            EXPECT_TRUE(p->installed && p->connected) << p->label;
            EXPECT_FALSE(p->elements.empty()) << p->label << ": no elements installed";
            for (const auto& e : p->elements) {
                if (e.element->resourceId != NoResource && e.element->kind != Icon) {
                    EXPECT_NE(e.element->image, nullptr) << p->label << ": element without its image record";
                }
            }
            EXPECT_GT(p->header.pixelWidth, 0) << p->label;
        }
        frames(sim, 100);
        EXPECT_EQ(simload::threadCount(), threadsBefore) << "a thread before any unit is on";

        ASSERT_TRUE(switchOnUnit1(sim));
        EXPECT_EQ(simload::threadCount(), threadsBefore + 1) << "the triple INS's worker";
        frames(sim, 100);

        // Every area with a callback or key event, with each event its mask names (the
        // wipers' and lamps' lists carry only their tooltips).
        int clicked = 0;
        for (auto& p : sim.placements()) clicked += sim.clickEvery(*p);
        std::printf("%d mouse areas clicked\n", clicked);
        EXPECT_GT(clicked, 0);
        frames(sim, 100);
        EXPECT_GT(sim.keyEvents(), 0u);
        EXPECT_GT(sim.windowRequests(), 0);  // the icon bars and panel toggles
        EXPECT_GE(sim.namedVariables(), 2u);  // "stop" and "Ins.Var1" at least
        EXPECT_TRUE(sim.problems().empty()) << joined(sim.problems());
        const auto unknown = sim.unknownTokens();
        for (std::int32_t t : unknown) ADD_FAILURE() << "a gauge reads token " << t << ", which no table names";

        sim.unloadAll();
        EXPECT_EQ(sim.namedVariables(), 0u) << "every published name withdrawn at kill";
        EXPECT_EQ(simload::threadCount(), threadsBefore) << "a thread left after the unload";
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, SimulatorOrder,
                         ::testing::Values(Order::InstallThenConnect, Order::ConnectThenInstall),
                         [](const ::testing::TestParamInfo<Order>& o) {
                             return o.param == Order::InstallThenConnect ? std::string("InstallThenConnect")
                                                                         : std::string("ConnectThenInstall");
                         });

std::string cycle(int round) {
    Simulator sim(SOLVANE_SIMULATOR_GAUGES_DIR);
    sim.compose = false;  // the gauges' own drawing only: the host's composing costs time here
    if (loadPackage(sim) != 28) return joined(sim.problems());
    start(sim, round % 2 ? Order::ConnectThenInstall : Order::InstallThenConnect);
    frames(sim, 3);
    if (!switchOnUnit1(sim)) return "no MSU1 knob to turn";
    frames(sim, 3);
    sim.unloadAll();
    return joined(sim.problems());
}

TEST(SimulatorLoad, AHundredLoadsOfThePackageLeaveMemoryFlatAndNoThread) {
    // Loads 1 to 10 settle the process (the heap, Wine's own caches). Loads 11 to 100 grow it
    // only by what each image's runtime keeps for good and no call gives back, about 0.4 KB a
    // DLL a load (its atexit table, the threads library's record of the calling thread on that
    // library's free list, two mutexes made on first use): some 12 KB a load of the set, 1.1 MB
    // in 90 loads. The margin passes that and the heap's fragments; half a kilobyte more a DLL
    // a load (14 KB a load of the set) does not, nor the C++ runtime's reserve for
    // exceptions left at each unload (18.5 KB a DLL, some 4 KB of it touched).
    constexpr int Settle = 10, Loads = 100;
    constexpr std::size_t Margin = 2u << 20;
    const int threads = simload::threadCount();
    const unsigned long tlsBefore = simload::nextTlsIndex();
    const std::uintptr_t handleBefore = simload::nextHandle();
    std::size_t settled = 0, highest = 0, lowest = SIZE_MAX;
    for (int round = 1; round <= Loads; ++round) {
        const std::string problems = cycle(round);
        ASSERT_EQ(problems, "") << "load " << round;
        ASSERT_EQ(simload::threadCount(), threads) << "load " << round << " left a thread";
        // The system has 1088 thread-local storage indexes for a process: a module that keeps
        // one after its unload takes the process to none left within a few dozen loads (and a
        // module's runtime that cannot get one ends the process).
        const unsigned long tls = simload::nextTlsIndex();
        ASSERT_EQ(tls, tlsBefore) << "load " << round << " left " << (tls - tlsBefore)
                                  << " thread-local storage indexes taken";
        // The threads library's record of each thread that called it holds two handles.
        ASSERT_EQ(simload::nextHandle(), handleBefore) << "load " << round << " left handles open";
        const std::size_t now = simload::privateBytes();
        std::printf("load %3d: private %zu KiB\n", round, now >> 10);
        if (round == Settle) settled = now;
        if (round >= Settle) {
            highest = std::max(highest, now);
            lowest = std::min(lowest, now);
        }
    }
    const std::size_t last = simload::privateBytes();
    const simload::AddressSpace space = simload::addressSpace();
    std::printf("private bytes after load %d: %zu KiB; after load %d: %zu KiB (lowest %zu, highest %zu KiB); "
                "working set %zu KiB; address space in use %zu KiB\n",
                Settle, settled >> 10, Loads, last >> 10, lowest >> 10, highest >> 10, simload::workingSet() >> 10,
                space.reservedBytes >> 10);
    ASSERT_GT(settled, 0u) << "GetProcessMemoryInfo gives no private bytes here";
    EXPECT_LE(highest, settled + Margin);
    EXPECT_LE(last, settled + Margin);
}

}  // namespace
