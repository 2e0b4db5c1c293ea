// resgen OUT.cpp FILE.svg...
// resgen --rc OUT.rc FILE.svg...
//
// Renders each picture at its own pixel size into a 24-bit bitmap. The first form writes a
// C++ source that carries the bitmaps (PNG-encoded) inside a module as its GaugeResources
// table; the second writes each bitmap as a Windows bitmap file (<id>.bmp beside OUT.rc) and
// a resource script that names them as BITMAP resources under their ids, for windres. The
// resource id is the file's stem ("1000.svg", "0x1100.svg"); Windows resource ids are 16-bit,
// so a larger id is refused in the second form.
//
// Colour key: the host treats pure black as transparent for elements that ask for it, so
// uncovered (transparent) parts of a picture become pure black, and visible pixels that
// would come out pure black are lifted to 0x010101.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/picture_key.h"

namespace {

struct Rendered {
    long id;
    int width, height;
    std::vector<unsigned char> png;
    std::string svg;
    std::vector<unsigned char> bmp;  // a whole bitmap file, 24 bits, bottom-up rows
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "resgen: %s\n", what.c_str());
    std::exit(1);
}

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// A Windows bitmap file of 0x00RRGGBB pixels: file header, BITMAPINFOHEADER, 24-bit rows
// bottom-up, each padded to four bytes.
std::vector<unsigned char> bitmapFile(const unsigned char* pixels, int stride, int width, int height) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<unsigned char>(row[x]));
            out.push_back(static_cast<unsigned char>(row[x] >> 8));
            out.push_back(static_cast<unsigned char>(row[x] >> 16));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

Rendered render(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    char* end = nullptr;
    long id = std::strtol(stem.c_str(), &end, 0);
    if (stem.empty() || *end != '\0') fail(file.string() + ": the file name must be the resource id");

    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) fail(file.string() + ": " + (error ? error->message : "cannot read"));
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1)
        fail(file.string() + ": the picture must give its width and height in pixels");
    int width = static_cast<int>(std::lround(w)), height = static_cast<int>(std::lround(h));

    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error))
        fail(file.string() + ": " + (error ? error->message : "cannot render"));
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_flush(argb);

    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const unsigned char* src = cairo_image_surface_get_data(argb);
    unsigned char* dst = cairo_image_surface_get_data(rgb);
    int srcStride = cairo_image_surface_get_stride(argb), dstStride = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < height; ++y) {
        auto* s = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < width; ++x) d[x] = frame::keyedPixel(s[x]);
    }
    cairo_surface_destroy(argb);
    cairo_surface_mark_dirty(rgb);

    Rendered r{id, width, height, {}, {}, {}};
    std::ifstream art(file, std::ios::binary);
    r.svg.assign(std::istreambuf_iterator<char>(art), std::istreambuf_iterator<char>());
    if (cairo_surface_write_to_png_stream(rgb, appendBytes, &r.png) != CAIRO_STATUS_SUCCESS)
        fail(file.string() + ": cannot encode");
    r.bmp = bitmapFile(cairo_image_surface_get_data(rgb), dstStride, width, height);
    cairo_surface_destroy(rgb);
    return r;
}

void writeFile(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write " + file.string());
}

// The resource script and the bitmap files beside it.
void writeResourceScript(const std::filesystem::path& rc, const std::vector<Rendered>& all) {
    std::string text = "// Generated by resgen from the module's pictures. Do not edit.\n";
    for (const auto& r : all) {
        if (r.id < 1 || r.id > 0xFFFF) fail(std::to_string(r.id) + ": a Windows resource id lies from 1 to 65535");
        const std::filesystem::path bmp = rc.parent_path() / (std::to_string(r.id) + ".bmp");
        writeFile(bmp, r.bmp.data(), r.bmp.size());
        text += std::to_string(r.id) + " BITMAP \"" + std::filesystem::absolute(bmp).generic_string() + "\"\n";
    }
    writeFile(rc, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: resgen OUT.cpp FILE.svg... | resgen --rc OUT.rc FILE.svg...");
    const bool script = std::string(argv[1]) == "--rc";
    if (script && argc < 3) fail("usage: resgen --rc OUT.rc FILE.svg...");
    std::vector<Rendered> all;
    for (int i = script ? 3 : 2; i < argc; ++i) all.push_back(render(argv[i]));
    if (script) {
        writeResourceScript(argv[2], all);
        return 0;
    }

    std::string text = "// Generated by resgen from the module's pictures. Do not edit.\n"
                       "#include \"frame/gauge_records.h\"\n\nnamespace {\n";
    char buf[64];
    for (const auto& r : all) {
        std::snprintf(buf, sizeof buf, "const unsigned char png_%ld[] = {", r.id);
        text += buf;
        for (std::size_t i = 0; i < r.png.size(); ++i) {
            if (i % 24 == 0) text += "\n";
            std::snprintf(buf, sizeof buf, "%u,", r.png[i]);
            text += buf;
        }
        text += "\n};\n";
        // The art itself, for a host that draws the bitmap larger than its size.
        std::snprintf(buf, sizeof buf, "const char svg_%ld[] = {", r.id);
        text += buf;
        for (std::size_t i = 0; i < r.svg.size(); ++i) {
            if (i % 24 == 0) text += "\n";
            std::snprintf(buf, sizeof buf, "%d,", static_cast<signed char>(r.svg[i]));
            text += buf;
        }
        text += "0\n};\n";
    }
    text += "const ResourceBitmap bitmaps[] = {\n";
    for (const auto& r : all) {
        std::snprintf(buf, sizeof buf, "    {%ld, %d, %d, png_%ld, %zu, svg_%ld, %zu},\n", r.id, r.width, r.height, r.id,
                      r.png.size(), r.id, r.svg.size());
        text += buf;
    }
    if (all.empty()) text += "    {0, 0, 0, nullptr, 0, nullptr, 0},\n";
    text += "};\n}  // namespace\n\n";
    std::snprintf(buf, sizeof buf, "%zu", all.size());
    text += "extern \"C\" __attribute__((visibility(\"default\"))) const ResourceTable GaugeResources = {";
    text += buf;
    text += ", bitmaps};\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) fail(std::string("cannot write ") + argv[1]);
    return 0;
}
