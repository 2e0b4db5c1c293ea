#include "trafficvsi/tcas_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "trafficvsi/smoothing.h"

namespace trafficvsi {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double BezierCircle = 0.5522848;

using plat::LineCap;
using plat::LineJoin;

std::uint32_t levelColour(int level, std::uint32_t traffic) {
    return level == ThreatAdvisory ? Yellow : level == ThreatResolution ? Red : traffic;
}

}  // namespace

// With blueplane the two colours change places, so own aircraft and traffic still differ. Without
// a connection failed_ is set: build writes FailureText instead of the range box, updateTraffic
// returns at once and draw leaves the overlay out.
TcasDisplay::TcasDisplay(Key, const DisplayGeometry& g, const DisplayOptions& o)
    : g_(g),
      options_(o),
      failed_(!o.connected),
      ownColour_(o.blueplane ? LightBlue : White),
      trafficColour_(o.blueplane ? White : LightBlue),
      full_{0, 0, g.ws - 1, g.hs - 1} {}

TcasDisplay::~TcasDisplay() = default;

// Returns null for a width or height outside 1 to 4096, when a surface cannot be made and when
// memory runs out, so the caller has to test the result. The first build assumes power; a first
// draw without it builds again.
std::unique_ptr<TcasDisplay> TcasDisplay::create(int width, int height, const DisplayOptions& options, int range) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    const DisplayGeometry g = displayGeometry(width, height, options.smooth);
    try {
        auto d = std::make_unique<TcasDisplay>(Key{}, g, options);
        d->picture_ = plat::Surface::create(g.ws, g.hs);
        d->overlay_ = plat::Surface::create(g.ws, g.hs);
        if (!d->picture_ || !d->overlay_) return nullptr;
        d->pictureCanvas_ = std::make_unique<plat::Canvas>(*d->picture_);
        d->overlayCanvas_ = std::make_unique<plat::Canvas>(*d->overlay_);
        // A second canvas on the same picture, because build leaves a circular clip on
        // pictureCanvas_ that the needle must not inherit.
        d->needleCanvas_ = std::make_unique<plat::Canvas>(*d->picture_);
        d->clean_.assign(static_cast<std::size_t>(g.ws) * static_cast<std::size_t>(g.hs), Ground);
        // Integer coordinates are pixel centres, and nothing is blended: the picture is
        // drawn hard-edged, as the double resolution's filter then smooths it.
        for (plat::Canvas* c : {d->pictureCanvas_.get(), d->overlayCanvas_.get(), d->needleCanvas_.get()}) {
            c->antialias(false);
            c->translate(0.5, 0.5);
        }
        const plat::Canvas::FontMetrics m = d->overlayCanvas_->fontMetrics(TagFont, 100);
        if (m.ascent + m.descent > 0) {
            // Text heights are given as a cell, ascent plus descent, while the canvas takes an em
            // size. An ascent of 90 and a descent of 35 at em 100 make a cell of 125 and an
            // emPerCell_ of 0.8.
            const double cell = m.ascent + m.descent;
            d->emPerCell_ = 100 / cell;
            d->ascentPerCell_ = m.ascent / cell;
            d->descentPerCell_ = m.descent / cell;
        }
        // Set once and kept, since build resets only the clip of pictureCanvas_. A symbol centred
        // on the circle therefore shows only its inner part.
        d->clipToCircle(*d->overlayCanvas_);
        d->build(true, range);
        return d;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void TcasDisplay::clipToCircle(plat::Canvas& c) {
    // Four Bezier quarters stand in for the circle, their control points k away from the quarter's
    // ends: a radius of 60 gives k = 33.1.
    const double x = g_.cx, y = g_.cy, r = g_.radius, k = BezierCircle * g_.radius;
    c.newPath();
    c.moveTo(x + r, y);
    c.curveTo(x + r, y - k, x + k, y - r, x, y - r);
    c.curveTo(x - k, y - r, x - r, y - k, x - r, y);
    c.curveTo(x - r, y + k, x - k, y + r, x, y + r);
    c.curveTo(x + k, y + r, x + r, y + k, x + r, y);
    c.closePath();
    c.clipToPath();
}

// ----- Build ---------------------------------------------------------------------------------------
void TcasDisplay::build(bool powered, int range) {
    // The overlay is wiped too, so after a change of range or power no traffic shows until the
    // next updateTraffic.
    overlay_->fill(0);
    picture_->fill(Ground);
    builtPowered_ = powered;
    builtRange_ = range;
    if (powered) {
        // An earlier powered build left the circle clip on this canvas, where it would also apply
        // to the scale and the range box.
        pictureCanvas_->resetClip();
        drawScale();
        if (failed_) {
            pictureCanvas_->setBrush(Red);
            pictureCanvas_->text(g_.cx, g_.cy + g_.radius / 2, FailureText, TagFont, fontSize(g_.tagHeight), 400,
                                 plat::TextAlign::Centre);
        } else {
            drawRangeBox(range);
        }
        clipToCircle(*pictureCanvas_);
    }
    // The copy is taken before any needle or overlay reaches the picture, which restore relies on.
    // clean_ is packed at ws pixels a row while the surface has its own stride, hence the copy row
    // by row.
    const std::uint32_t* from = picture_->row(0);
    const std::ptrdiff_t pitch = picture_->stride() / 4;
    for (int y = 0; y < g_.hs; ++y)
        std::memcpy(&clean_[static_cast<std::size_t>(y) * static_cast<std::size_t>(g_.ws)], from + y * pitch,
                    static_cast<std::size_t>(g_.ws) * 4);
    pending_ = full_;
}

void TcasDisplay::drawScale() {
    plat::Canvas& c = *pictureCanvas_;
    const double s = g_.size;
    for (const ScaleMark& m : ScaleMarks) {
        const ScaleKind& k = ScaleKinds[static_cast<std::size_t>(m.kind)];
        const double theta = scaleAngle(m.feetPerMinute);
        const ScreenPoint a = polar(g_.cx, g_.cy, k.inner * s, theta);
        const ScreenPoint b = polar(g_.cx, g_.cy, k.outer * s, theta);
        c.setPen(White, g_.thin, LineCap::Flat, LineJoin::Bevel);
        c.newPath();
        c.moveTo(a.x, a.y);
        c.lineTo(b.x, b.y);
        c.stroke();
        if (!m.label) continue;
        const int cell = trunc(s * k.labelHeight);
        const int x = trunc(s * m.dx + b.x);
        // Text is placed by its baseline, so the label is lowered by about a third of its height
        // to centre it on the offset point: 6.6 pixels for a labelHeight of 0.1 at size 200.
        const int y = trunc(s * m.dy + b.y + 0.33 * k.labelHeight * s);
        c.setBrush(White);
        c.text(x, y, m.label, TagFont, fontSize(cell), 400, plat::TextAlign::Centre);
    }
}

void TcasDisplay::drawRangeBox(int range) {
    plat::Canvas& c = *pictureCanvas_;
    char text[16];
    std::snprintf(text, sizeof text, "%d", range);
    int x0 = roundAway(g_.ws * 0.88), y0 = roundAway(g_.hs * 0.05);
    if (g_.smooth) x0 = makeOdd(x0), y0 = makeOdd(y0);
    const double em = fontSize(g_.tagHeight);
    int width = static_cast<int>(std::ceil(c.textWidth(text, TagFont, em)));
    int height = g_.tagHeight;
    // With x0 and y0 odd, an even width, height and margin keep all four sides on odd coordinates,
    // where a pen 3 wide just covers the filter of one output pixel.
    if (g_.smooth) width = (width + 1) & ~1, height = (height + 1) & ~1;
    c.setBrush(White);
    c.text(x0, y0 + ascentPerCell_ * g_.tagHeight, text, TagFont, em, 400, plat::TextAlign::Right);
    const int m = g_.smooth ? 2 : 1;
    c.setPen(White, g_.smooth ? 3 : 1, LineCap::Square, LineJoin::Miter);
    c.newPath();
    c.moveTo(x0 + m, y0 - m);
    c.lineTo(x0 + m, y0 + height);
    c.lineTo(x0 - width - m, y0 + height);
    c.lineTo(x0 - width - m, y0 - m);
    c.closePath();
    c.stroke();
}

// ----- UpdateTraffic -------------------------------------------------------------------------------
void TcasDisplay::updateTraffic(double heading, const TrafficPicture& traffic, int range) {
    if (failed_) return;
    overlay_->fill(0);
    const double h = (std::isfinite(heading) ? heading : 0) * Pi / 180;
    // rangeDistance pixels stand for range nautical miles: 60 pixels at range 10 make 6 pixels a
    // mile. The lower limit of 1 prevents a division by zero.
    const double pixelsPerFoot = static_cast<double>(g_.rangeDistance) / std::max(1, range) * FeetToNauticalMiles;
    const bool advisories = traffic.advisoryCount != 0 || traffic.resolutionCount != 0;
    const double r = g_.radius;
    for (const TrafficTarget* t : traffic.order) {
        if (!t || t->id == 0 || t->level <= ThreatNone || t->level > ThreatResolution) continue;
        if (t->level == ThreatOther && advisories) continue;
        // Turns the offset so that the heading points up. At heading 90 a target with dx = 100 and
        // dy = 0 gets fx = 0 and ff = 100 before scaling, straight ahead.
        double fx = (t->dx * std::cos(h) - t->dy * std::sin(h)) * pixelsPerFoot;
        double ff = (t->dx * std::sin(h) + t->dy * std::cos(h)) * pixelsPerFoot;
        if (!std::isfinite(fx) || !std::isfinite(ff)) continue;
        // Far beyond the picture only the bearing matters.
        if (const double far = std::max(std::fabs(fx), std::fabs(ff)); far > 1e6) fx *= 1e6 / far, ff *= 1e6 / far;
        // Both values are now within about 1e6, so they fit an int.
        const int px = roundAway(fx), fwd = roundAway(ff);
        int x = g_.ox + px, y = g_.oy - fwd;
        // An odd coordinate is the centre of a reduction filter, so the symbol is halved evenly on
        // both sides.
        if (g_.smooth) x = makeOdd(x), y = makeOdd(y);
        const long long ex = x - g_.cx, ey = y - g_.cy;
        const bool visible = x >= 0 && x < g_.ws && y >= 0 && y < g_.hs && ex * ex + ey * ey < static_cast<long long>(r * r);
        if (!visible) {
            // Outside the circle only advisories and resolutions are kept, moved to the rim along
            // their bearing from the own aircraft.
            if (t->level < ThreatAdvisory) continue;
            const double bearing = std::atan2(px, fwd);
            // The own aircraft sits oy - cy below the circle's centre, so the sine rule turns its
            // bearing into an angle at the centre. With an offset of 30, a radius of 60 and a
            // bearing of 90 degrees, phi is 120 degrees, which puts the symbol level with the own
            // aircraft.
            const double phi = bearing + std::asin(std::sin(bearing) * (g_.oy - g_.cy) / r);
            x = g_.ox + roundAway(r * std::sin(phi));
            y = g_.cy - roundAway(r * std::cos(phi));
            if (g_.smooth) x = makeOdd(x), y = makeOdd(y);
        }
        const double hundreds = std::round(static_cast<double>(t->dz) * 0.01);
        // The limit counts in hundreds, like the tag, and is inclusive.
        if (!(hundreds >= -options_.altitudeLimit && hundreds <= options_.altitudeLimit)) continue;
        const int tag = static_cast<int>(hundreds);
        char text[8];
        // The format would give zero a sign. A dz of 1240 becomes "+12", -300 becomes "-03" and 40
        // becomes "00".
        if (tag == 0)
            std::memcpy(text, "00", 3);
        else
            std::snprintf(text, sizeof text, "%+03d", tag);
        drawSymbol(t->level, x, y, text, t->vs);
    }
    // Drawn after the targets, so the own aircraft lies over them; the box is measured last, when
    // the overlay is complete.
    drawOwnAircraft(range);
    updateOverlayBox();
}

void TcasDisplay::drawSymbol(int level, int x, int y, const char* tag, int vs) {
    plat::Canvas& c = *overlayCanvas_;
    const int s = g_.symbol, thin = g_.thin, a = g_.arrowOffset;
    const std::uint32_t colour = levelColour(level, trafficColour_);
    const bool arrow = vs >= 500 || vs <= -500;

    // The tag, outlined with the halo, then over it in the level's colour. It is the one part
    // of a symbol not kept inside the circle: a tag beside the scale lies whole over the
    // ticks, its halo their backing, instead of being cut off where the ticks begin.
    const double tx = arrow ? x + (thin + a - s) / 2 : x;
    const double em = fontSize(g_.tagHeight);
    const double baseline = tag[0] == '-' ? y + g_.gapBelow + ascentPerCell_ * g_.tagHeight
                                          : y - g_.gapAbove - descentPerCell_ * g_.tagHeight;
    const double width = c.textWidth(tag, TagFont, em);
    c.resetClip();
    c.newPath();
    c.textPath(tx - width / 2, baseline, tag, TagFont, em);
    c.setPen(Ground, g_.halo, LineCap::Square, LineJoin::Miter);
    c.stroke();
    c.setBrush(colour);
    c.text(tx, baseline, tag, TagFont, em, 400, plat::TextAlign::Centre);
    clipToCircle(c);

    auto shape = [&] {
        c.newPath();
        if (level == ThreatAdvisory) {
            c.arc(x, y, s, 0, 2 * Pi);
        } else if (level == ThreatResolution) {
            c.rectangle(x - s, y - s, 2 * s, 2 * s);
        } else {
            c.moveTo(x, y - s);
            c.lineTo(x - s, y);
            c.lineTo(x, y + s);
            c.lineTo(x + s, y);
        }
        c.closePath();
    };
    const int ax = x + a;
    auto trend = [&] {
        c.newPath();
        const int dir = vs > 0 ? 1 : -1;  // the head up when climbing
        const int tip = y - dir * s, base = tip + dir * thin, tail = y + dir * s;
        c.moveTo(ax, tail);
        c.lineTo(ax, base);
        c.lineTo(ax + thin, base);
        c.lineTo(ax, tip);
        c.lineTo(ax - thin, base);
        c.lineTo(ax, base);
        c.lineTo(ax, tail);
        c.closePath();
    };
    // The shape is filled with the level's colour except for other traffic, whose diamond
    // is an outline; every arrow head is filled.
    const bool filled = level != ThreatOther;
    c.setBrush(colour);
    for (const std::uint32_t pen : {Ground, colour}) {
        c.setPen(pen, pen == Ground ? g_.halo : thin, LineCap::Square, LineJoin::Miter);
        shape();
        if (filled) c.fillPreserve();
        c.stroke();
        if (arrow) {
            trend();
            c.fillPreserve();
            c.stroke();
        }
    }
}

void TcasDisplay::drawOwnAircraft(int range) {
    plat::Canvas& c = *overlayCanvas_;
    // Pixels per nautical mile: the aircraft is drawn to scale, with wings 0.7 miles to each side
    // and the tail 1 mile behind, so it shrinks as the range grows.
    const double p = static_cast<double>(g_.rangeDistance) / std::max(1, range);
    // Even offsets leave the parity of ox and oy unchanged, so points stay aligned with the
    // reduction filter.
    auto offset = [&](double v) { return g_.smooth ? makeEven(roundAway(v)) : roundAway(v); };
    c.setPen(ownColour_, g_.thin, LineCap::Round, LineJoin::Round);
    c.newPath();
    const int ox = g_.ox, oy = g_.oy;
    c.moveTo(ox - offset(0.7 * p), oy);
    c.lineTo(ox + offset(0.7 * p), oy);
    c.moveTo(ox - offset(0.2 * p), oy + offset(p));
    c.lineTo(ox + offset(0.2 * p), oy + offset(p));
    c.moveTo(ox, oy - offset(0.3 * p));
    c.lineTo(ox, oy + offset(p));
    c.stroke();
    for (const int nm : {2, 5}) {
        // The division is a whole-number one, so the 5-mile ring appears from a range of 12: 10 /
        // 2 and 11 / 2 both give 5.
        if (nm == 5 && !(range / 2 > 5)) continue;
        c.newPath();
        for (int k = 0; k < 12; ++k) {
            const double angle = k * 30 * Pi / 180;
            const int x = ox + offset(nm * p * std::cos(angle)), y = oy - offset(nm * p * std::sin(angle));
            c.moveTo(x, y);
            // A line of no length, which the round cap turns into a dot.
            c.lineTo(x, y);
        }
        c.stroke();
    }
}

void TcasDisplay::updateOverlayBox() {
    // The old box is added before it is replaced, so pixels that symbols have left are repainted
    // as well.
    pending_ = unite(pending_, overlayBox_);
    PixelBox box;
    for (int y = 0; y < g_.hs; ++y) {
        const std::uint32_t* row = overlay_->row(y);
        int first = -1, last = -1;
        for (int x = 0; x < g_.ws; ++x)
            if (row[x] & 0xFFFFFFu) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) box.add(first, y), box.add(last, y);
    }
    // The margin takes in each output pixel whose filter touches the box: 11 to 20 becomes 10 to
    // 22. At the edge it can pass the picture, for example to -2, hence the intersection.
    if (g_.smooth) box = widenToEven(box);
    overlayBox_ = box.empty() ? box : intersect(box, full_);
    pending_ = unite(pending_, overlayBox_);
}

// ----- Draw ----------------------------------------------------------------------------------------
void TcasDisplay::restore(const PixelBox& box) {
    if (box.empty()) return;
    std::uint32_t* to = picture_->row(0);
    const std::ptrdiff_t pitch = picture_->stride() / 4;
    const std::size_t n = static_cast<std::size_t>(box.x1 - box.x0 + 1) * 4;
    for (int y = box.y0; y <= box.y1; ++y)
        std::memcpy(to + y * pitch + box.x0, &clean_[static_cast<std::size_t>(y) * g_.ws + box.x0], n);
    picture_->markDirty();
}

void TcasDisplay::layOverlay(const PixelBox& box) {
    if (box.empty()) return;
    std::uint32_t* to = picture_->row(0);
    const std::uint32_t* from = overlay_->row(0);
    const std::ptrdiff_t pitch = picture_->stride() / 4, overlayPitch = overlay_->stride() / 4;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (const std::uint32_t o = from[y * overlayPitch + x] & 0xFFFFFFu) to[y * pitch + x] = o;
    picture_->markDirty();
}

void TcasDisplay::draw(plat::Surface& target, const PixelRegion* clip, int x, int y, double verticalSpeed,
                       bool powered, int range) {
    // A rebuild marks the whole picture as pending, so it must come before the repaint box is
    // formed.
    if (powered != builtPowered_ || range != builtRange_) build(powered, range);
    PixelBox needle, repaint;
    if (powered) {
        const double s = g_.size, theta = scaleAngle(verticalSpeed);
        // A size of 200 gives t = 60, l = 78 and k = 6: a bar from the pivot to 60, then a point
        // that narrows from 6 on each side to nothing at 76.
        const int t = roundAway(s * 0.3), l = roundAway(s * 0.39), k = roundAway(s * 0.03), half = g_.needleWidth / 2;
        const ScreenPoint outline[] = {{0, -half}, {t, -half}, {t, -k}, {l - 2, 0}, {t, k}, {t, half}, {0, half}};
        ScreenPoint turned[7];
        const double cs = std::cos(theta), sn = std::sin(theta);
        for (std::size_t i = 0; i < 7; ++i) {
            const ScreenPoint& p = outline[i];
            // The outline has y upwards and the screen downwards, hence the minus: at a theta of
            // 90 degrees the needle points up.
            turned[i] = {g_.pivotX + roundAway(p.x * cs - p.y * sn), g_.pivotY - roundAway(p.y * cs + p.x * sn)};
            needle.add(turned[i].x, turned[i].y);
        }
        if (g_.smooth) needle = widenToEven(needle);
        needle = intersect(needle, full_);
        repaint = unite(needle, pending_);
        // The box covers the last needle, changed traffic and the new needle. With smoothing on,
        // the previous reduction was also written over part of the picture, so nothing in the box
        // can be reused unrestored.
        restore(repaint);
        plat::Canvas& c = *needleCanvas_;
        c.newPath();
        c.moveTo(turned[0].x, turned[0].y);
        for (std::size_t i = 1; i < 7; ++i) c.lineTo(turned[i].x, turned[i].y);
        c.closePath();
        c.setBrush(White);
        c.setPen(White, 1, LineCap::Square, LineJoin::Miter);
        c.fillPreserve();
        c.stroke();
        // Laid after the needle, so traffic stays visible on top of it.
        if (!failed_) layOverlay(intersect(repaint, overlayBox_));
    } else {
        // No needle is drawn, so pending_ ends up empty and further calls without power copy
        // nothing until build or updateTraffic marks pixels again.
        repaint = pending_;
    }
    if (!repaint.empty()) {
        if (!g_.smooth) {
            copyPixels(*picture_, 0, 0, g_.ws, g_.hs, target, x, y, clip);
        } else {
            // Only the box is reduced and copied, so the target must still hold the earlier
            // frame's pixels elsewhere.
            reduceToHalf(*picture_, repaint);
            copyPixels(*picture_, repaint.x0 / 2, repaint.y0 / 2, (repaint.x1 - repaint.x0 + 1) / 2,
                       (repaint.y1 - repaint.y0 + 1) / 2, target, x + repaint.x0 / 2, y + repaint.y0 / 2, clip);
        }
    }
    // The needle just drawn has to be erased by the next call.
    pending_ = needle;
}

}  // namespace trafficvsi
