// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage part of drawing the sheet, in standard C++ so that every front end draws the same
// pixels: the window's preview and the batch command's picture (preview/, which adds what it
// draws as paths) and the web page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {

// 32-bit pixels 0xAARRGGBB, `stride` pixels from one row to the next.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;
    std::size_t stride = 0;
};

struct SheetPixelColours {
    std::uint32_t metal = 0, hole = 0, background = 0;
};
// Light metal with dark holes, or against the light dark metal with light holes; the same
// background around the sheet.
SheetPixelColours SheetPixelColoursFor(bool backlit);

// The outline of each level: a known die shape at its real size; for any other die the DXF
// drawing's circle, radius level / N x 0.4 x pitch, worked out as that writer does.
std::vector<DieShape> HoleOutlines(const HoleGrid& grid, const PunchConditions& conditions);

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
    bool Empty() const { return left >= right || top >= bottom; }
};

// What CoverSheet leaves to a path renderer: the sheet's pixels in the image, and the holes (row,
// column) too large to stamp, drawn in the hole's colour over the sheet's pixels only.
struct CoveredSheet {
    PixelRect sheet;
    std::vector<std::pair<std::int32_t, std::int32_t>> large;
};

// Draws a sheet of sheetWidth x sheetHeight mm whose top-left corner lies at image point (x0, y0),
// `scale` pixels per mm: the background around it, the metal, and every hole that reaches into the
// image at its level's outline (outlines[level]; [0] stands for "no hole"). Holes up to 96 pixels
// across are stamped from masks made once per outline, their sum of coverage the hole's true area.
CoveredSheet CoverSheet(const PixelView& image, const HoleGrid* grid, double sheetWidth, double sheetHeight,
                        const std::vector<DieShape>& outlines, double scale, double x0, double y0,
                        const SheetPixelColours& colours);

// Whether a point dx, dy (mm) from a hole's centre lies inside the outline.
bool InsideOutline(const DieShape& outline, double dx, double dy);

}  // namespace ombrelo
