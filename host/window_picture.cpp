// The standing picture of each panel window: painted in full for a new layout or a change of
// day and night, otherwise only in the boxes of elements whose look or place changed; the
// one paint path behind the interactive window, snapshots and the platform's pixel reads.
//
// Reads token 10 (panel lights) for night; writes PNG files for snapshots.
#include <algorithm>
#include <filesystem>

#include "frame/panel_constants.h"
#include "host/host.h"
#include "host/renderer.h"

namespace host {
namespace {

// Boxes this close together are painted as one.
constexpr int NearBoxes = 8;

void paintBackground(cairo_t* cr) {
    cairo_set_source_rgb(cr, ((WindowBackground >> 16) & 0xFF) / 255.0, ((WindowBackground >> 8) & 0xFF) / 255.0,
                         (WindowBackground & 0xFF) / 255.0);
    cairo_paint(cr);
}

// Merges overlapping or nearby boxes so a frame paints a few rectangles, not dozens.
void mergeDamage(std::vector<PixelBox>& boxes, int width, int height) {
    for (auto& b : boxes) {
        b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, width), b.y1 = std::min(b.y1, height);
    }
    std::erase_if(boxes, [](const PixelBox& b) { return b.empty(); });
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                PixelBox& a = boxes[i];
                const PixelBox& b = boxes[j];
                if (a.x0 > b.x1 + NearBoxes || b.x0 > a.x1 + NearBoxes || a.y0 > b.y1 + NearBoxes ||
                    b.y0 > a.y1 + NearBoxes)
                    continue;
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

}  // namespace

bool Host::night() const {
    if (nightForced_) return true;
    auto lights = tokens.get(frame::PanelLightsToken);
    return lights && *lights != 0;
}

WindowPicture* Host::paintWindow(std::uint32_t ident, bool full) {
    PanelWindow* w = findWindow(ident);
    if (!w) return nullptr;
    int width = std::max(1, w->config.width), height = std::max(1, w->config.height);
    if (!w->picture) w->picture = std::make_unique<WindowPicture>();
    WindowPicture& pic = *w->picture;
    if (!pic.surface) {
        pic.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        pic.valid = false;
    }
    bool dark = night();
    // A new layout or a change of day and night repaints everything; otherwise only the
    // elements whose look or place changed.
    bool everything = full || !pic.valid || pic.layout != layout_ || pic.night != dark;
    std::vector<PixelBox>& boxes = pic.repaint;
    boxes.clear();
    for (Placement* p : w->placements)
        if (p->installed) measurePlacement(*p, dark, everything, boxes);
    if (everything) {
        boxes.clear();
        boxes.push_back({0, 0, width, height});
    } else {
        mergeDamage(boxes, width, height);
    }
    pic.layout = layout_;
    pic.night = dark;
    pic.valid = true;
    if (boxes.empty()) return &pic;
    repaint(*w, everything);
    pic.damage.insert(pic.damage.end(), boxes.begin(), boxes.end());
    mergeDamage(pic.damage, width, height);
    return &pic;
}

// Paints the picture's repaint boxes: the background, then every gauge of the window over
// it (with `everything`, every element of it; otherwise those that meet the box).
void Host::repaint(PanelWindow& w, bool everything) {
    WindowPicture& pic = *w.picture;
    cairo_t* cr = cairo_create(pic.surface.get());
    for (const PixelBox& box : pic.repaint) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        cairo_clip(cr);
        paintBackground(cr);
        for (Placement* p : w.placements) {
            if (!p->installed) continue;
            cairo_save(cr);
            cairo_translate(cr, p->x, p->y);
            cairo_scale(cr, p->scaleX, p->scaleY);
            drawPlacement(cr, *p, pic.night, everything ? nullptr : &box);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(pic.surface.get());
}

bool Host::snapshot(std::uint32_t ident, const std::filesystem::path& file) {
    const WindowPicture* pic = paintWindow(ident);
    if (!pic) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return cairo_surface_write_to_png(pic->surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace host
