// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the picture reader of the build without Qt (our own BMP rows, libjpeg), on any
// bytes named .bmp or .jpg (the first byte chooses), which must either give a picture or an
// Error, never crash.
#include <cstddef>
#include <cstdint>

#include "engine/base/error.h"
#include "fuzz/targets/temp_file.h"
#include "platform/picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* name = (data[0] & 1) ? "picture.jpg" : "picture.bmp";
    const auto path = ombrelo::fuzz::WriteTempFile(name, data + 1, size - 1);
    try {
        const ombrelo::Raster raster = ombrelo::ReadPictureFileWithoutQt(path);
        if (raster.Width() < 1 || raster.Height() < 1) __builtin_trap();
        volatile std::uint32_t corner = raster.Pixel(raster.Width() - 1, raster.Height() - 1);
        (void)corner;
    } catch (const ombrelo::Error&) {
    }
    return 0;
}
