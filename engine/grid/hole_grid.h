// SPDX-License-Identifier: GPL-3.0-or-later
// The hole grid: candidate hole positions over the sheet, each with the die level that the
// picture's gray level under it selects. One walk serves both writers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/fixing_holes.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_fit.h"
#include "engine/grid/sheet_dies.h"

namespace ombrelo {

// (red + green + blue) / 3 of the three low bytes; the top byte is ignored.
inline int GrayLevel(std::uint32_t colour) {
    return static_cast<int>(((colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)) / 3u);
}

// Values derived from the conditions and the picture's width, in the order they are computed.
struct GridGeometry {
    double rowPitch = 0.0;
    std::int32_t band = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    double scale = 0.0;
    double pitchPx = 0.0;
    double rowPitchPx = 0.0;
    std::int32_t dieCount = 0;
    bool honeycomb = false;  // odd rows shifted by half a pitch
    // Where the picture lies on the sheet, and the same as a map from the grid's pixels (mm /
    // scale, the classic rule's own) to the picture's: (x - pictureX0) * pictureKX across,
    // (y - pictureY0) * pictureKY down. The classic rule's map is exactly x and y themselves.
    PictureFrame frame;
    double pictureX0 = 0.0, pictureKX = 1.0;
    double pictureY0 = 0.0, pictureKY = 1.0;
    double PictureX(double x) const { return (x - pictureX0) * pictureKX; }
    double PictureY(double y) const { return (y - pictureY0) * pictureKY; }
};

// Rows 1, 3, 5, ... of the honeycomb layout lie half a pitch to the right.
inline bool IsShiftedRow(const GridGeometry& geometry, std::int32_t r) { return geometry.honeycomb && r % 2 != 0; }

struct HolePoint {
    double X = 0.0;      // mm from the sheet's left edge
    double Y = 0.0;      // mm from the sheet's top edge, growing downwards
    std::int32_t Level = 0;  // 0: no hole; k: the k-th entry of Dies
};

// Rows x columns points in row-major order (index r * columns + c). A point's X depends only on
// its column and on whether its row is shifted, its Y only on its row, so the grid keeps those
// once and one level byte per point: a million points take a megabyte, not 24.
struct HoleGrid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<double> evenRowX;  // X of each column in rows 0, 2, 4, ...
    std::vector<double> oddRowX;   // in rows 1, 3, 5, ...: shifted in the honeycomb layout
    std::vector<double> rowY;      // Y of each row
    std::vector<std::uint8_t> levels;  // 0 to N; N is at most 255
    std::vector<std::int32_t> counts;  // counts[k - 1]: points of level k
    GridGeometry geometry;             // what the grid was laid out from
    FixingHoles fixings;               // punched after the grid's holes; none unless asked for
    SheetDies dies;                    // the dies the levels stand for, read once by the build

    std::size_t size() const { return levels.size(); }
    double X(std::int32_t r, std::int32_t c) const {
        return (IsShiftedRow(geometry, r) ? oddRowX : evenRowX)[static_cast<std::size_t>(c)];
    }
    double Y(std::int32_t r) const { return rowY[static_cast<std::size_t>(r)]; }
    HolePoint Point(std::int32_t r, std::int32_t c) const {
        return {X(r, c), Y(r), levels[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]};
    }
    // Every point in grid order; for callers that want them as records.
    std::vector<HolePoint> Points() const;
};

// The grid's dies, for a step that also holds the conditions the grid was built from: a grid whose
// dies are not those of the conditions' list (one made by hand without them) is the caller's
// fault, refused rather than drawn without its holes.
const SheetDies& DiesOf(const HoleGrid& grid, const PunchConditions& conditions);

// Largest grid we agree to build: beyond it the counts and the memory are at risk.
inline constexpr long long MaxGridPoints = 100'000'000;


// Computes the geometry, refusing with an Error (before anything is allocated) a pitch of zero,
// 256 dies or more, values that are not finite or out of the 32-bit range, and grids larger than
// MaxGridPoints.
GridGeometry ComputeGridGeometry(const Picture& picture, const PunchConditions& conditions);

HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions);

// The same with the picture adjusted before the levels are chosen (engine/grid/picture_adjust.h); at
// the defaults the grid is the classic one, byte for byte, and as fast.
struct PictureAdjustments;
HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions,
                       const PictureAdjustments& adjustments);

}  // namespace ombrelo
