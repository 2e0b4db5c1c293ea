// A module's own code, run under the system's loader: the "747Toga" gauge of goaround.dll
// is installed through a host table of this test's own (the element and mouse lists
// recorded, nothing drawn), and its lamp follows token 124 as the switches panel's script
// sees it on Linux: hidden at 0 and -0.0, shown at 1, 2.5 and 0.001.
#include "frame/gauge_records.h"
#include "frame/panel_services.h"
#include "platform/library.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorded {
    std::vector<ElementHeader*> installedRoots;
    std::vector<MouseArea*> registeredMice;
};
Recorded g_host;

std::int32_t installList(ElementHeader* root, std::uint32_t) noexcept {
    g_host.installedRoots.push_back(root);
    return 0;
}
std::int32_t noElementOp(ElementHeader*) noexcept { return 0; }
std::int32_t installMice(MouseArea*, GaugeHeader*, PixelSize*) noexcept { return 0; }
std::int32_t registerMice(MouseArea* list, GaugeHeader*) noexcept {
    g_host.registeredMice.push_back(list);
    return 0;
}
std::int32_t unregisterMice(MouseArea*, GaugeHeader*) noexcept { return 0; }

PanelServices hostTable() {
    PanelServices s{};
    s.element_list_install = installList;
    s.element_list_kill = noElementOp;
    s.mouse_list_install = installMice;
    s.mouse_list_register = registerMice;
    s.mouse_list_unregister = unregisterMice;
    return s;
}

TEST(ModuleCycle, TheTogaLampFollowsItsTokenInTheWindowsModule) {
    plat::setLibrarySearchPath({SOLVANE_WIN_GAUGES_DIR});
    plat::Library* lib = plat::loadLibrary("goaround");
    ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
    auto* linkage = static_cast<Linkage*>(plat::findSymbol(lib, "Linkage"));
    auto* imports = static_cast<ImportTable*>(plat::findSymbol(lib, "ImportTable"));
    ASSERT_TRUE(linkage && imports);
    PanelServices table = hostTable();
    imports->panels.services = &table;
    linkage->moduleInit();

    GaugeHeader* toga = linkage->gauges[0];
    ASSERT_NE(toga, nullptr);
    EXPECT_STREQ(toga->name, "747Toga");
    ASSERT_NE(toga->install, nullptr);
    toga->install(0);
    ASSERT_EQ(g_host.installedRoots.size(), 1u);
    EXPECT_EQ(g_host.registeredMice.size(), 1u);  // the older header registers its own

    ElementHeader* background = g_host.installedRoots[0];
    ASSERT_TRUE(background->next && background->next[0]);
    auto* lamp = reinterpret_cast<IconElement*>(background->next[0]);
    ASSERT_EQ(lamp->header.kind, Icon);
    EXPECT_EQ(lamp->source.token, 124);
    ASSERT_NE(lamp->callback.reading, nullptr);

    const struct {
        double value;
        bool hidden;
    } readings[] = {{0, true}, {1, false}, {-0.0, true}, {2.5, false}, {0.001, false}, {0, true}};
    for (const auto& r : readings) {
        lamp->source.type = TokenTypeFloat;
        lamp->source.value.d = r.value;
        lamp->callback.reading(&lamp->source);
        EXPECT_EQ((lamp->header.imageFlags & ImageHidden) != 0, r.hidden) << r.value;
    }

    toga->kill();
    linkage->moduleDeinit();
    imports->panels.services = nullptr;
    plat::releaseLibrary(lib);
    plat::setLibrarySearchPath({});
}

}  // namespace
