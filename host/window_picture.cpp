// The standing picture of each panel window: painted in full for a new layout or a change of
// day and night, otherwise only in the boxes of elements whose look or place changed; the
// one paint path behind the interactive window, snapshots and the platform's pixel reads.
//
// Reads token 10 (panel lights) for night; writes PNG files for snapshots (host/output_file.h).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/tokens.h"
#include "host/host.h"
#include "host/elements/pictures.h"
#include "host/output_file.h"
#include "host/renderer.h"

namespace host {
namespace {

// Accumulated damage beyond this many rectangles is kept as the box around them.
constexpr int MaxDamageRectangles = 64;

// A window picture of the size. Rows a multiple of 1 KiB apart (windows 256, 512, 1024
// pixels wide) would put the pixels of one column of every few rows in the same cache set,
// and make a row's reads wait on the writes of a row above (their addresses alike in their
// low 12 bits): painting down a needle, a few pixels a row, is then slower by half. Such rows
// are laid a cache line further apart.
cairo_surface_t* pictureSurface(int width, int height) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || height <= 0 || stride % 1024 != 0) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    stride += 64;
    auto* data = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 1));
    if (!data) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
    static const cairo_user_data_key_t owned{};
    if (cairo_surface_set_user_data(s, &owned, data, [](void* d) { std::free(d); }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        std::free(data);
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    return s;
}

void paintBackground(cairo_t* cr) {
    cairo_set_source_rgb(cr, ((WindowBackground >> 16) & 0xFF) / 255.0, ((WindowBackground >> 8) & 0xFF) / 255.0,
                         (WindowBackground & 0xFF) / 255.0);
    cairo_paint(cr);
}

// Painting a rectangle has a cost of its own, about that of a few hundred pixels: boxes
// are painted as their common box when that adds no more than this many pixels.
constexpr long MergeWaste = 512;

long area(const PixelBox& b) { return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0); }

// Fewer boxes for about the same pixels. The boxes come in runs that lie together (the
// bands along one needle, before and after it turned), so each is tried against the few
// kept last.
void coarsen(std::vector<PixelBox>& boxes) {
    constexpr std::size_t Look = 8;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox b = boxes[i];
        bool merged = false;
        for (std::size_t j = kept; j > 0 && kept - j < Look && !merged; --j) {
            PixelBox& k = boxes[j - 1];
            const PixelBox u = k.around(b);
            const PixelBox both{std::max(k.x0, b.x0), std::max(k.y0, b.y0), std::min(k.x1, b.x1), std::min(k.y1, b.y1)};
            const long waste = area(u) - area(k) - area(b) + (both.empty() ? 0 : area(both));
            if (waste <= MergeWaste) k = u, merged = true;
        }
        if (!merged) boxes[kept++] = b;
    }
    boxes.resize(kept);
}

// The box around each `n` boxes in turn, cut to `within`, into `out`.
void aroundEach(std::span<const PixelBox> boxes, std::size_t n, const PixelBox& within, std::vector<PixelBox>& out) {
    for (std::size_t i = 0; i < boxes.size(); i += n) {
        PixelBox b = boxes[i];
        for (std::size_t j = i + 1; j < std::min(boxes.size(), i + n); ++j) b = b.around(boxes[j]);
        b = {std::max(b.x0, within.x0), std::max(b.y0, within.y0), std::min(b.x1, within.x1), std::min(b.y1, within.y1)};
        if (!b.empty()) out.push_back(b);
    }
}

// Beyond MaxDamageRectangles rectangles the region becomes the box around them.
void keepFew(RegionRef& region) {
    if (cairo_region_num_rectangles(region.get()) <= MaxDamageRectangles) return;
    cairo_rectangle_int_t all;
    cairo_region_get_extents(region.get(), &all);
    region.reset(cairo_region_create_rectangle(&all));
}

// The region's rectangles, into `boxes`.
void boxesOf(const cairo_region_t* region, std::vector<PixelBox>& boxes) {
    boxes.clear();
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        boxes.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
}

}  // namespace

WindowPicture* Host::paintWindow(std::uint32_t ident, bool full, const PixelBox* only) {
    PanelWindow* w = findWindow(ident);
    if (!w) return nullptr;
    int width = zoomed(w->config.width), height = zoomed(w->config.height);
    if (!w->picture) w->picture = std::make_unique<WindowPicture>();
    WindowPicture& pic = *w->picture;
    if (!pic.surface) {
        pic.surface.reset(pictureSurface(width, height));
        pic.valid = false;
    }
    bool dark = night();
    // A new layout or a change of day and night repaints everything; otherwise only the
    // elements whose look or place changed.
    bool everything = full || !pic.valid || pic.layout != layout_ || pic.night != dark;
    std::vector<PixelBox>& boxes = pic.repaint;
    boxes.clear();
    // A needle that turned on its own is repainted over what it kept of what lay under it;
    // not for a read of a few pixels, which paints only those.
    std::vector<MovedAlone>& alone = pic.alone;
    alone.clear();
    for (Placement* p : w->placements)
        if (p->installed) measurePlacement(*p, dark, everything, boxes, only ? nullptr : &alone);
    if (everything) {
        boxes.clear();
        boxes.push_back({0, 0, width, height});
    }
    pic.layout = layout_;
    pic.night = dark;
    pic.valid = true;
    if (everything) pic.pending.clear();
    // The boxes overlap (a needle's bands, before and after it turned): their union is
    // painted in one pass, each pixel once.
    coarsen(boxes);
    while (!alone.empty() && settleMovedAlone(pic.surface.get(), w->placements, alone, boxes, pic.pending)) coarsen(boxes);
    if (boxes.empty() && pic.pending.empty() && alone.empty()) return &pic;
    const PixelBox whole{0, 0, width, height};
    // Only needles that turned alone: no region to work out.
    RegionRef region{boxes.empty() && pic.pending.empty() ? nullptr : regionOf(boxes, &whole).release()};
    if (!pic.pending.empty()) cairo_region_union(region.get(), regionOf(pic.pending).get());
    pic.pending.clear();
    if (only) {
        // A read of a few pixels paints just those; the rest of what changed waits for the
        // next paint that needs it (the traffic display reads one pixel of its panel a
        // second, which must not cost a repaint of every moving card on that panel).
        RegionRef rest{cairo_region_copy(region.get())};
        RegionRef wanted = regionOf(std::span<const PixelBox>(only, 1), &whole);
        cairo_region_subtract(rest.get(), wanted.get());
        cairo_region_intersect(region.get(), wanted.get());
        keepFew(rest);
        boxesOf(rest.get(), pic.pending);
        everything = false;
    }
    if (region && !cairo_region_is_empty(region.get())) repaint(*w, region.get(), everything);
    if (!alone.empty()) {
        std::vector<PixelBox> late;  // what could not be painted so: painted the usual way
        repaintMovedAlone(pic.surface.get(), alone, dark, late);
        if (!late.empty()) repaint(*w, regionOf(late, &whole).get(), false);
        // Shown with the rest: each one's boxes before and after, four bands to a box (they
        // lie along the needle), which may overlap: a few more pixels in a few pieces, where
        // working out the region of them would cost as much as painting the needle.
        boxes.clear();
        if (region) boxesOf(region.get(), boxes);
        for (const MovedAlone& m : alone) {
            aroundEach(std::span(m.was.data(), static_cast<std::size_t>(m.wasCount)), 4, whole, boxes);
            const PaintedElement& now = m.element->painted;
            aroundEach(std::span(now.cover.data(), static_cast<std::size_t>(now.coverCount)), 4, whole, boxes);
        }
        pic.damage.insert(pic.damage.end(), boxes.begin(), boxes.end());
        if (pic.damage.size() > MaxDamageRectangles) {
            PixelBox all = pic.damage.front();
            for (const PixelBox& b : pic.damage) all = all.around(b);
            pic.damage.assign(1, all);
        }
        return &pic;
    }
    boxesOf(region.get(), boxes);
    if (boxes.empty()) return &pic;
    // Added to what was not yet shown; kept to a few rectangles for whoever shows it.
    if (!pic.damage.empty()) cairo_region_union(region.get(), regionOf(pic.damage).get());
    keepFew(region);
    boxesOf(region.get(), pic.damage);
    return &pic;
}

// Paints the region: the background, then every gauge of the window over it (with
// `everything`, every element of it; otherwise those whose boxes meet the region).
void Host::repaint(PanelWindow& w, const cairo_region_t* region, bool everything) {
    WindowPicture& pic = *w.picture;
    cairo_t* cr = cairo_create(pic.surface.get());
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    paintBackground(cr);
    for (Placement* p : w.placements) {
        if (!p->installed) continue;
        cairo_save(cr);
        cairo_translate(cr, p->x, p->y);
        cairo_scale(cr, p->scaleX, p->scaleY);
        // The gauge's art is rendered at the size it is drawn, at every zoom and whatever
        // size the panel line gives it; at the bitmaps' own size they are drawn as the
        // module carries them.
        PictureScale scale(p->scaleX, p->scaleY);
        drawPlacement(cr, *p, pic.night, everything ? nullptr : region);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(pic.surface.get());
}

std::optional<std::string> pngBytes(cairo_surface_t* picture) {
    std::string bytes;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) noexcept -> cairo_status_t {
        try {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        } catch (...) {
            return CAIRO_STATUS_NO_MEMORY;
        }
    };
    if (cairo_surface_write_to_png_stream(picture, append, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return bytes;
}

bool Host::snapshot(std::uint32_t ident, const std::filesystem::path& file, std::string& error) {
    const WindowPicture* pic = paintWindow(ident);
    if (!pic) {
        error = "no panel window with ident " + std::to_string(ident);
        return false;
    }
    auto png = pngBytes(pic->surface.get());
    if (!png) {
        error = "cannot write " + file.string() + ": the picture cannot be encoded";
        return false;
    }
    return writeOutputFile(file, *png, error);
}

}  // namespace host
