// element_ids MODULE.so
//
// Prints, one a line in ascending order, every bitmap resource id that the element tables
// of a built module name: each element's own picture, every picture of an icon (its
// picture list, or consecutive ids from its own), and the mask of a moving image or a
// sprite. The Linux build of a module carries the same tables as its Windows DLL, so the
// DLL check compares these ids with the DLL's bitmap resources. Exit code 1 with a message
// when the module cannot be read.
#include "frame/gauge_records.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr int MaxDepth = 64;          // a deeper tree is taken for a loop
constexpr int MaxIconPictures = 64;   // as the host takes an icon's count

void add(std::set<std::int32_t>& ids, std::int32_t id) {
    if (id != NoResource) ids.insert(id);
}

void visit(const ElementHeader* e, std::set<std::int32_t>& ids, int depth) {
    if (!e || depth > MaxDepth) return;
    add(ids, e->resourceId);
    switch (e->kind) {
    case Icon: {
        const auto* icon = reinterpret_cast<const IconElement*>(e);
        const int count = std::clamp(icon->imageCount, 1, MaxIconPictures);
        for (int k = 0; k < count; ++k)
            add(ids, icon->pictureIds ? icon->pictureIds[k] : (e->resourceId == NoResource ? NoResource : e->resourceId + k));
        break;
    }
    case MovingImage:
        add(ids, reinterpret_cast<const MovingImageElement*>(e)->maskResourceId);
        break;
    case Sprite:
        add(ids, reinterpret_cast<const SpriteElement*>(e)->maskResourceId);
        break;
    default:
        break;
    }
    if (e->next)
        for (ElementHeader* const* n = e->next; *n; ++n) visit(*n, ids, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: element_ids MODULE.so\n");
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "element_ids: %s\n", dlerror());
        return 1;
    }
    const auto* linkage = static_cast<const Linkage*>(dlsym(lib, "Linkage"));
    if (!linkage) {
        std::fprintf(stderr, "element_ids: %s exports no Linkage\n", argv[1]);
        return 1;
    }
    std::set<std::int32_t> ids;
    for (int g = 0; g < MaxGaugesPerModule && linkage->gauges[g]; ++g) {
        const GaugeHeader* gauge = linkage->gauges[g];
        if (gauge->elementRoot) visit(*gauge->elementRoot, ids, 0);
    }
    for (std::int32_t id : ids) std::printf("%d\n", id);
    return 0;
}
