// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's pictures in the web module. The preview is drawn by the same code as the
// desktop's (engine/report/sheet_drawing.h) and written unencoded for the page's canvas: its width
// and height (32 bits each, little-endian), then the pixels' R, G, B, A bytes row by row. The
// pictures the page does not show are refused.
#include "batch/preview_output.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/report/sheet_drawing.h"
#include "platform/safe_file.h"

namespace ombrelo {

void WritePreviewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, double margin,
                         int fitWidth, int fitHeight, bool backlit, const Machine* machine, const ZonePlan& zones,
                         const PreviewExtras& extras) {
    const SheetScene scene = PreviewScene(grid, conditions, margin, machine, zones, extras);
    const PictureSize size = SheetPictureSize(scene.width, scene.height, fitWidth, fitHeight);
    if (size.width < 1) throw Error("The preview picture " + path + " has no pixels.");
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    const double scale = std::min(fitWidth / scene.width, fitHeight / scene.height);
    DrawSheetPixels({pixels.data(), size.width, size.height, static_cast<std::size_t>(size.width)}, scene, scale, 0.0, 0.0,
                    backlit ? Lighting::Backlit : Lighting::Front);
    std::string bytes(8 + pixels.size() * 4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(size.width) >> (8 * i)) & 0xFFu);
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((static_cast<std::uint32_t>(size.height) >> (8 * i)) & 0xFFu);
    }
    // 0xAARRGGBB to the canvas's R, G, B, A.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bytes[8 + 4 * i] = static_cast<char>((pixels[i] >> 16) & 0xFFu);
        bytes[8 + 4 * i + 1] = static_cast<char>((pixels[i] >> 8) & 0xFFu);
        bytes[8 + 4 * i + 2] = static_cast<char>(pixels[i] & 0xFFu);
        bytes[8 + 4 * i + 3] = static_cast<char>(0xFF);
    }
    WriteFileReplacing(path, bytes);
}

void WriteOpenMapPicture(const std::string& path, const OpenMap&) {
    throw Error("The open-fraction map " + path + " is drawn by the desktop program and ombrelo-batch only.");
}

void WriteAcousticPlot(const std::string& path, const SheetAcoustics&) {
    throw Error("The absorption plot " + path + " is drawn by the desktop program and ombrelo-batch only.");
}

void WriteViewPicture(const std::string& path, const HoleGrid&, const PunchConditions&, const Picture&, const PictureAdjustments&, double,
                      int, int, const std::vector<Lighting>&) {
    throw Error("The view from a distance " + path + " is drawn by the desktop program and ombrelo-batch only.");
}

}  // namespace ombrelo
