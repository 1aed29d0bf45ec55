// The one walk over the hole grid that both writers share: placement, sampling and level.
#pragma once

#include <array>
#include <cstdint>

#include "engine/hole_grid.h"
#include "engine/picture.h"

namespace ombrelo {

// Level by red + green + blue (0 to 765): the same integer arithmetic as GrayLevel and the band
// division, looked up instead of divided at every point.
class LevelTable {
public:
    explicit LevelTable(const GridGeometry& geometry) {
        for (int sum = 0; sum < static_cast<int>(levels_.size()); ++sum) {
            const std::int32_t level = (255 - sum / 3) / geometry.band;
            levels_[static_cast<std::size_t>(sum)] = level > geometry.dieCount ? geometry.dieCount : level;
        }
    }
    std::int32_t operator()(std::uint32_t colour) const {
        return levels_[(colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)];
    }

private:
    std::array<std::int32_t, 766> levels_{};
};

// Cuts a pixel coordinate toward zero; false when the cut lies outside 0 .. limit - 1, NaN and
// infinities included, so no out-of-range conversion can happen.
inline bool PixelIndex(double coordinate, long long limit, long long& index) {
    if (!(coordinate > -1.0 && coordinate < static_cast<double>(limit))) return false;
    index = static_cast<long long>(coordinate);
    return true;
}

// Calls visit(X, Y, level) for every grid point, rows from the top and columns from the left,
// X and Y in mm from the sheet's top-left corner. The geometry must come from
// ComputeGridGeometry for this picture.
template <typename Visit>
void ForEachGridPoint(const GridGeometry& geometry, const Picture& picture, Visit&& visit) {
    if (geometry.rows <= 0 || geometry.columns <= 0) return;
    const LevelTable levelOf(geometry);
    const long long width = picture.Width();
    const long long height = picture.Height();
    const std::uint32_t* pixels = picture.Pixels();
    const double evenOffset = geometry.pitchPx * 0.5;
    for (std::int32_t r = 0; r < geometry.rows; ++r) {
        const double offset = geometry.honeycomb && (r % 2 != 0) ? geometry.pitchPx * 1.0 : evenOffset;
        const double yPx = 0.5 * geometry.pitchPx + r * geometry.rowPitchPx;
        const double y = yPx * geometry.scale;
        long long row = 0;
        const bool rowInside = PixelIndex(yPx, height, row);
        const std::uint32_t* rowPixels =
            pixels != nullptr && rowInside ? pixels + row * width : nullptr;
        for (std::int32_t c = 0; c < geometry.columns; ++c) {
            const double xPx = c * geometry.pitchPx + offset;
            std::uint32_t colour = InvalidColour;
            long long column = 0;
            if (rowInside && PixelIndex(xPx, width, column)) {
                colour = rowPixels != nullptr ? rowPixels[column] & 0x00FFFFFFu : picture.Pixel(column, row);
            }
            visit(xPx * geometry.scale, y, levelOf(colour));
        }
    }
}

}  // namespace ombrelo
