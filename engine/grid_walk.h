// The one walk over the hole grid that both writers share: placement, sampling and level.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
            levels_[static_cast<std::size_t>(sum)] =
                static_cast<std::uint8_t>(level > geometry.dieCount ? geometry.dieCount : level);
        }
    }
    std::uint8_t operator()(std::uint32_t colour) const {
        return levels_[(colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)];
    }

private:
    std::array<std::uint8_t, 766> levels_{};
};

// Cuts a pixel coordinate toward zero; -1 when the cut lies outside 0 .. limit - 1, NaN and
// infinities included, so no out-of-range conversion can happen.
inline long long PixelIndex(double coordinate, long long limit) {
    if (!(coordinate > -1.0 && coordinate < static_cast<double>(limit))) return -1;
    return static_cast<long long>(coordinate);
}

// Where the points lie, worked out once per column and row with the grid's own arithmetic:
// x in pixels = c * pitch in pixels + the row's offset, X = x in pixels * scale; y in pixels =
// 0.5 * pitch in pixels + r * row pitch in pixels, Y = y in pixels * scale. Pixel indices are -1
// outside the picture.
class GridLayout {
public:
    GridLayout(const GridGeometry& geometry, const Picture& picture) {
        if (geometry.rows <= 0 || geometry.columns <= 0) return;
        const auto columns = static_cast<std::size_t>(geometry.columns);
        LayOutColumns(geometry, picture, geometry.pitchPx * 0.5, evenX_, evenColumn_, columns);
        if (geometry.honeycomb && geometry.rows > 1) {
            LayOutColumns(geometry, picture, geometry.pitchPx * 1.0, oddX_, oddColumn_, columns);
        }
        y_.resize(static_cast<std::size_t>(geometry.rows));
        pixelRow_.resize(y_.size());
        for (std::int32_t r = 0; r < geometry.rows; ++r) {
            const double yPx = 0.5 * geometry.pitchPx + r * geometry.rowPitchPx;
            y_[static_cast<std::size_t>(r)] = yPx * geometry.scale;
            pixelRow_[static_cast<std::size_t>(r)] = PixelIndex(yPx, picture.Height());
        }
    }

    const std::vector<double>& X(bool shifted) const { return shifted ? oddX_ : evenX_; }
    const std::vector<long long>& PixelColumns(bool shifted) const { return shifted ? oddColumn_ : evenColumn_; }
    const std::vector<double>& Y() const { return y_; }
    long long PixelRow(std::int32_t r) const { return pixelRow_[static_cast<std::size_t>(r)]; }

    std::vector<double> TakeX(bool shifted) { return std::move(shifted ? oddX_ : evenX_); }
    std::vector<double> TakeY() { return std::move(y_); }

private:
    static void LayOutColumns(const GridGeometry& geometry, const Picture& picture, double offset,
                              std::vector<double>& x, std::vector<long long>& pixelColumn, std::size_t columns) {
        x.resize(columns);
        pixelColumn.resize(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const double xPx = static_cast<double>(c) * geometry.pitchPx + offset;
            x[c] = xPx * geometry.scale;
            pixelColumn[c] = PixelIndex(xPx, picture.Width());
        }
    }

    std::vector<double> evenX_, oddX_, y_;
    std::vector<long long> evenColumn_, oddColumn_, pixelRow_;
};

// The levels of row r, one byte per column, from the pixels under its points; points outside the
// picture read the invalid colour, which is white.
inline void SampleRow(const GridGeometry& geometry, const GridLayout& layout, const Picture& picture,
                      const LevelTable& levelOf, std::int32_t r, std::uint8_t* levels) {
    const auto columns = static_cast<std::size_t>(geometry.columns);
    const std::vector<long long>& pixelColumns = layout.PixelColumns(IsShiftedRow(geometry, r));
    const long long row = layout.PixelRow(r);
    const std::uint8_t white = levelOf(InvalidColour);
    if (row < 0) {
        for (std::size_t c = 0; c < columns; ++c) levels[c] = white;
        return;
    }
    if (const std::uint32_t* pixels = picture.Pixels()) {
        const std::uint32_t* rowPixels = pixels + row * static_cast<long long>(picture.Width());
        for (std::size_t c = 0; c < columns; ++c) {
            const long long column = pixelColumns[c];
            levels[c] = column < 0 ? white : levelOf(rowPixels[column]);
        }
        return;
    }
    for (std::size_t c = 0; c < columns; ++c) {
        const long long column = pixelColumns[c];
        levels[c] = column < 0 ? white : levelOf(picture.Pixel(column, row));
    }
}

}  // namespace ombrelo
