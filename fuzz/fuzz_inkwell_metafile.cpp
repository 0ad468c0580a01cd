// Inkwell's metafile reader and player: the input is a metafile file, loaded
// as the PrintMetaFile command loads it (enhanced, then plain with or without
// the placeable header) and played onto a small image surface as a printed
// page is; what the loader refuses is played as well. A damaged file may draw
// less, but the drawing context must come back as it was given: still
// usable, with its own transformation, so that the rest of the page prints.
#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "metafile_player.h"
#include "scratch_folder.h"

namespace {

void Check(cairo_t* cr, const cairo_matrix_t& entry, const char* what) {
    cairo_matrix_t after;
    cairo_get_matrix(cr, &after);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s leaves the context broken: %s\n", what, cairo_status_to_string(cairo_status(cr)));
        __builtin_trap();
    }
    if (after.xx != entry.xx || after.yy != entry.yy || after.x0 != entry.x0 || after.y0 != entry.y0 ||
        after.xy != entry.xy || after.yx != entry.yx) {
        std::fprintf(stderr, "%s leaves another transformation behind\n", what);
        __builtin_trap();
    }
}

}  // namespace

// Fontconfig keeps its font cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inkwell;
    {
        std::ofstream file("input.mf", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 48);
    cairo_t* cr = cairo_create(surface);
    // As on a page: moved to the printable corner and scaled.
    cairo_translate(cr, 3, 2);
    cairo_scale(cr, 0.25, 0.25);
    cairo_matrix_t entry;
    cairo_get_matrix(cr, &entry);
    for (bool enhanced : {true, false}) {
        auto loaded = LoadMetafile("input.mf", enhanced);
        LoadedMetafile metafile;
        if (auto* accepted = std::get_if<LoadedMetafile>(&loaded)) {
            metafile = std::move(*accepted);
        } else {
            // What the loader refuses (a truncated or damaged file) is played too:
            // the player must be safe on any bytes.
            metafile.enhanced = enhanced;
            metafile.bytes.assign(data, data + size);
            if (!enhanced) metafile.placeable = ReadPlaceableHeader(metafile.bytes);
        }
        if (enhanced) {
            // The frame's size at 96 dots per inch, as the page is laid out.
            std::optional<EmfHeader> header = ReadEmfHeader(metafile.bytes);
            if (!header) continue;
            const double width = (static_cast<double>(header->frameRight) - header->frameLeft) / 2540.0 * 96;
            const double height = (static_cast<double>(header->frameBottom) - header->frameTop) / 2540.0 * 96;
            PlayEnhancedMetafile(cr, metafile.bytes, 0, 0, std::fmin(std::fabs(width), 1e6),
                                 std::fmin(std::fabs(height), 1e6));
            Check(cr, entry, "the enhanced metafile");
            PlayEnhancedMetafile(cr, metafile.bytes, 0, 0, 180, 180);
            Check(cr, entry, "the enhanced metafile in a fixed box");
        } else {
            PlayPlainMetafile(cr, metafile, 96, 96);
            Check(cr, entry, "the plain metafile");
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
