// SPDX-License-Identifier: GPL-3.0-or-later
// The one walk over the hole grid that both writers share: placement, sampling and level.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/message.h"

#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"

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
    // Level by the gray level that (red + green + blue) / 3 gives, for a tone adjusted beforehand.
    explicit LevelTable(const std::array<std::uint8_t, 256>& levelOfGray) {
        for (int sum = 0; sum < static_cast<int>(levels_.size()); ++sum) {
            levels_[static_cast<std::size_t>(sum)] = levelOfGray[static_cast<std::size_t>(sum / 3)];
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
    if (!(coordinate >= 0.0 && coordinate < static_cast<double>(limit))) return -1;
    return static_cast<long long>(coordinate);
}

// x in pixels of column c in a row with or without the half-pitch shift, and y in pixels of row r.
inline double ColumnPixel(const GridGeometry& geometry, bool shifted, std::size_t c) {
    return static_cast<double>(c) * geometry.pitchPx + (shifted ? geometry.pitchPx * 1.0 : geometry.pitchPx * 0.5);
}
inline double RowPixel(const GridGeometry& geometry, std::int32_t r) {
    return 0.5 * geometry.pitchPx + r * geometry.rowPitchPx;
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
        LayOutColumns(geometry, picture, false, evenX_, evenColumn_, columns);
        if (geometry.honeycomb && geometry.rows > 1) {
            LayOutColumns(geometry, picture, true, oddX_, oddColumn_, columns);
        }
        y_.resize(static_cast<std::size_t>(geometry.rows));
        pixelRow_.resize(y_.size());
        for (std::int32_t r = 0; r < geometry.rows; ++r) {
            const double yPx = RowPixel(geometry, r);
            y_[static_cast<std::size_t>(r)] = yPx * geometry.scale;
            pixelRow_[static_cast<std::size_t>(r)] = PixelIndex(geometry.PictureY(yPx), picture.Height());
        }
    }

    const std::vector<double>& X(bool shifted) const { return shifted ? oddX_ : evenX_; }
    const std::vector<long long>& PixelColumns(bool shifted) const { return shifted ? oddColumn_ : evenColumn_; }
    const std::vector<double>& Y() const { return y_; }
    long long PixelRow(std::int32_t r) const { return pixelRow_[static_cast<std::size_t>(r)]; }

    std::vector<double> TakeX(bool shifted) { return std::move(shifted ? oddX_ : evenX_); }
    std::vector<double> TakeY() { return std::move(y_); }

private:
    static void LayOutColumns(const GridGeometry& geometry, const Picture& picture, bool shifted,
                              std::vector<double>& x, std::vector<long long>& pixelColumn, std::size_t columns) {
        x.resize(columns);
        pixelColumn.resize(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const double xPx = ColumnPixel(geometry, shifted, c);
            x[c] = xPx * geometry.scale;
            pixelColumn[c] = PixelIndex(geometry.PictureX(xPx), picture.Width());
        }
    }

    std::vector<double> evenX_, oddX_, y_;
    std::vector<long long> evenColumn_, oddColumn_, pixelRow_;
};

// The levels of `count` points of row r from column `first` on (all within the grid's columns),
// one byte each, from the pixels under them. Points outside the picture get no hole: the classic
// rule reads them as white, and an adjusted tone (an inverted one, say) must not punch the sheet
// beyond the picture's edge.
inline void SampleColumns(const GridLayout& layout, const GridGeometry& geometry, const Picture& picture,
                          const LevelTable& levelOf, std::int32_t r, std::size_t first, std::size_t count,
                          std::uint8_t* levels) {
    const long long* pixelColumns = layout.PixelColumns(IsShiftedRow(geometry, r)).data() + first;
    const long long row = layout.PixelRow(r);
    constexpr std::uint8_t white = 0;
    if (row < 0) {
        for (std::size_t c = 0; c < count; ++c) levels[c] = white;
        return;
    }
    if (const std::uint32_t* pixels = picture.Pixels()) {
        const std::uint32_t* rowPixels = pixels + row * static_cast<long long>(picture.Width());
        for (std::size_t c = 0; c < count; ++c) {
            const long long column = pixelColumns[c];
            levels[c] = column < 0 ? white : levelOf(rowPixels[column]);
        }
        return;
    }
    for (std::size_t c = 0; c < count; ++c) {
        const long long column = pixelColumns[c];
        levels[c] = column < 0 ? white : levelOf(picture.Pixel(column, row));
    }
}

// The levels of the whole of row r.
inline void SampleRow(const GridGeometry& geometry, const GridLayout& layout, const Picture& picture,
                      const LevelTable& levelOf, std::int32_t r, std::uint8_t* levels) {
    SampleColumns(layout, geometry, picture, levelOf, r, 0, static_cast<std::size_t>(geometry.columns), levels);
}

// The counts of levels 1 to N from the grid's levels. Four tallies taken in turn: neighbouring
// points often share a level, and one tally would make every count wait for the one before.
inline void CountLevels(const std::vector<std::uint8_t>& levels, std::vector<std::int32_t>& counts) {
    std::array<std::array<std::int32_t, 256>, 4> tally{};
    const std::size_t size = levels.size();
    const std::size_t size4 = size / 4 * 4;
    for (std::size_t i = 0; i < size4; i += 4) {
        ++tally[0][levels[i]];
        ++tally[1][levels[i + 1]];
        ++tally[2][levels[i + 2]];
        ++tally[3][levels[i + 3]];
    }
    for (std::size_t i = size4; i < size; ++i) ++tally[0][levels[i]];
    for (std::size_t k = 1; k <= counts.size(); ++k) counts[k - 1] = tally[0][k] + tally[1][k] + tally[2][k] + tally[3][k];
}

// What every grid build shares: the layout, the level bytes, the positions kept and the counts.
// fillRow(layout, r, levels) gives row r its levels; it is called for the rows in order, from the
// top, so a caller may carry state from one row to the next.
template <typename FillRow>
HoleGrid FillHoleGrid(const GridGeometry& geometry, const Picture& picture, FillRow&& fillRow) {
    HoleGrid grid;
    grid.geometry = geometry;
    grid.counts.assign(static_cast<std::size_t>(geometry.dieCount), 0);
    if (geometry.rows <= 0 || geometry.columns <= 0) return grid;
    const std::size_t size = static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.columns);
    try {
        GridLayout layout(geometry, picture);
        grid.levels.resize(size);
        std::uint8_t* levels = grid.levels.data();
        for (std::int32_t r = 0; r < geometry.rows; ++r, levels += geometry.columns) fillRow(layout, r, levels);
        grid.evenRowX = layout.TakeX(false);
        grid.oddRowX = geometry.honeycomb && geometry.rows > 1 ? layout.TakeX(true) : grid.evenRowX;
        grid.rowY = layout.TakeY();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for a hole grid of %1 points.", {std::to_string(size)}));
    }
    grid.rows = geometry.rows;
    grid.columns = geometry.columns;
    CountLevels(grid.levels, grid.counts);
    return grid;
}

}  // namespace ombrelo
