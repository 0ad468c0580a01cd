// Bitmaps. Nothing in the project reads a BMP file: the bitmaps that come
// from outside are the screen pictures Capture and PrintWindow turn into BMP
// files, and the device-independent bitmaps inside metafiles, which the
// metafile player decodes. The input's first bytes give a picture's width,
// height and colour depth, then its pixels (three bytes each); it is made into
// a bitmap as Capture does, written as a BMP file and read back here by a
// reader of our own, which must find the picture (full colour) or the
// bitmap's own colours (reduced). The bytes after the pixels are a bitmap
// header and bits of any shape, drawn by the metafile player from an
// enhanced metafile record.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "capture_image.h"
#include "dibsubs.h"
#include "metafile_player.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U32(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) __builtin_trap();
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned U16(const Bytes& b, std::size_t at) {
    if (at + 2 > b.size()) __builtin_trap();
    return b[at] | b[at + 1] << 8;
}

void Fail(const char* what) {
    std::fprintf(stderr, "the BMP file: %s\n", what);
    __builtin_trap();
}

// The colours of a BMP file of 1, 4, 8 or 24 bits, top row first.
std::vector<unsigned> ReadBmp(const Bytes& file, int width, int height) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') Fail("no file header");
    if (U32(file, 2) != file.size()) Fail("the file size is not the size of the file");
    if (U32(file, 14) != 40) Fail("the information header is not 40 bytes");
    if (static_cast<int>(U32(file, 18)) != width || static_cast<int>(U32(file, 22)) != height) Fail("another size");
    if (U16(file, 26) != 1) Fail("not one plane");
    const unsigned bits = U16(file, 28);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Fail("an unexpected depth");
    if (U32(file, 30) != 0) Fail("compressed");
    const std::size_t entries = bits == 24 ? 0 : std::size_t{1} << bits;
    const std::size_t offset = U32(file, 10);
    if (offset != 54 + 4 * entries) Fail("the bits are not after the colour table");
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    if (offset + stride * static_cast<std::size_t>(height) != file.size()) Fail("the rows do not end the file");
    std::vector<unsigned> colours;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = offset + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t xs = static_cast<std::size_t>(x);
            if (bits == 24) {
                colours.push_back(file[row + 3 * xs + 2] << 16 | file[row + 3 * xs + 1] << 8 | file[row + 3 * xs]);
                continue;
            }
            const std::size_t bit = xs * bits;
            const unsigned index = file[row + bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
            const std::size_t entry = 54 + 4 * static_cast<std::size_t>(index);
            colours.push_back(file[entry + 2] << 16 | file[entry + 1] << 8 | file[entry]);
        }
    }
    return colours;
}

// An enhanced metafile of one STRETCHDIBITS record holding `bitmap` (header,
// colours, bits) and an end record.
Bytes MetafileWith(const Bytes& bitmap, std::uint32_t headerBytes) {
    Bytes out;
    auto put = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t padded = static_cast<std::uint32_t>((bitmap.size() + 3) / 4 * 4);
    const std::uint32_t recordSize = 80 + padded;
    const std::uint32_t total = 88 + recordSize + 20;
    for (std::uint32_t v : {1u,       88u,   0u, 0u, 99u, 99u, 0u, 0u,  2540u, 2540u, 0x464D4520u,
                            0x10000u, total, 3u, 1u, 0u,  0u,  0u, 96u, 96u,   25u,   25u})
        put(v);
    // STRETCHDIBITS: bounds, destination, source, offsets and sizes, usage, operation, destination size.
    for (std::uint32_t v : {81u,
                            recordSize,
                            0u,
                            0u,
                            99u,
                            99u,
                            10u,
                            10u,
                            0u,
                            0u,
                            0u,
                            0u,
                            80u,
                            headerBytes,
                            80u + headerBytes,
                            static_cast<std::uint32_t>(bitmap.size()) - headerBytes,
                            0u,
                            0x00CC0020u,
                            70u,
                            60u})
        put(v);
    out.insert(out.end(), bitmap.begin(), bitmap.end());
    out.resize(88 + recordSize, 0);
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put(v);
    return out;
}

void Play(const Bytes& metafile) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(surface);
    inkwell::PlayEnhancedMetafile(cr, metafile, 0, 0, 40, 40);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "a bitmap leaves the context broken: %s\n", cairo_status_to_string(cairo_status(cr)));
        __builtin_trap();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const int kDepths[] = {24, 1, 3, 4, 8};
    inkwell::ScreenPicture picture;
    picture.width = 1 + data[0] % 40;
    picture.height = 1 + data[1] % 40;
    const int depth = kDepths[data[2] % 5];
    std::size_t at = 3;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        unsigned rgb = 0;
        for (int c = 0; c < 3; ++c) rgb = rgb << 8 | (at < size ? data[at++] : 0);
        picture.rgb.push_back(rgb);
    }
    std::optional<imagelib::Dib> dib =
        depth == 24 ? inkwell::FullColourDib(picture) : inkwell::SplitIntoColourPlanes(picture, depth);
    if (!dib) Fail("no bitmap for a picture of a few pixels");
    const Bytes file = imagelib::BmpFileBytes(*dib);
    const std::vector<unsigned> read = ReadBmp(file, picture.width, picture.height);
    if (read != (depth == 24 ? picture.rgb : inkwell::DibColours(*dib))) Fail("other colours than the bitmap's");
    // The bitmap as a metafile holds it.
    Play(MetafileWith(Bytes(file.begin() + 14, file.end()), static_cast<std::uint32_t>(U32(file, 10) - 14)));

    // The rest: a bitmap header, colours and bits as they come.
    if (at < size) {
        // Its first byte: the length of the header and colours, in words.
        const Bytes bitmap(data + at + 1, data + size);
        const std::uint32_t headerBytes =
            std::min<std::uint32_t>(data[at] * 4u, static_cast<std::uint32_t>(bitmap.size()));
        Play(MetafileWith(bitmap, headerBytes));
    }
    return 0;
}
