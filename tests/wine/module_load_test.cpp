// Every DLL of the simulator's build (the package's) loads under the system's loader, by
// name from its gauges folder, and presents its records: a Linkage with the module id, its
// gauges (each named, with an element tree), an ImportTable waiting for the host's
// services, no GaugeResources table, and a BITMAP resource for every picture its element
// tables name. Unloading runs its static destructors; a second load starts the module afresh.
#include "frame/gauge_records.h"
#include "platform/library.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> shippedModules() {
    std::vector<std::string> names;
    std::istringstream list(SOLVANE_WIN_MODULES);
    for (std::string name; list >> name;) names.push_back(name);
    return names;
}

void collectIds(const ElementHeader* e, std::set<std::int32_t>& ids, int depth) {
    if (!e || depth > 64) return;
    if (e->resourceId != NoResource) ids.insert(e->resourceId);
    if (e->next)
        for (ElementHeader* const* n = e->next; *n; ++n) collectIds(*n, ids, depth + 1);
}

class ModuleLoad : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { plat::setLibrarySearchPath({SOLVANE_WIN_GAUGES_DIR}); }
    void TearDown() override { plat::setLibrarySearchPath({}); }
};

TEST_P(ModuleLoad, PresentsItsRecordsAndUnloads) {
    for (int round = 0; round < 2; ++round) {
        plat::Library* lib = plat::loadLibrary(GetParam());
        ASSERT_NE(lib, nullptr) << plat::lastLibraryError();
        const auto* linkage = static_cast<const Linkage*>(plat::findSymbol(lib, "Linkage"));
        const auto* imports = static_cast<const ImportTable*>(plat::findSymbol(lib, "ImportTable"));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
        EXPECT_EQ(plat::findSymbol(lib, "GaugeResources"), nullptr);  // the simulator reads the resources
        EXPECT_EQ(linkage->moduleId, ModuleId);
        EXPECT_EQ(imports->panels.id, PanelServicesImportId);
        EXPECT_EQ(imports->panels.services, nullptr);  // the host's to fill
        EXPECT_EQ(imports->end.id, 0u);
        ASSERT_NE(linkage->gauges[0], nullptr);

        std::set<std::int32_t> named;
        for (int g = 0; g < MaxGaugesPerModule && linkage->gauges[g]; ++g) {
            const GaugeHeader* gauge = linkage->gauges[g];
            ASSERT_NE(gauge->name, nullptr);
            EXPECT_NE(std::string(gauge->name), "");
            ASSERT_NE(gauge->elementRoot, nullptr) << gauge->name;
            collectIds(*gauge->elementRoot, named, 0);
        }
        const std::optional<plat::LibraryImage> image = plat::libraryImage(lib);
        ASSERT_TRUE(image);
        auto* module = reinterpret_cast<HMODULE>(image->base);
        for (std::int32_t id : named)
            EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2)), nullptr)
                << GetParam() << ": no bitmap " << id;

        plat::releaseLibrary(lib);
        EXPECT_EQ(plat::libraryReferenceCount(GetParam()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ModuleLoad, ::testing::ValuesIn(shippedModules()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
