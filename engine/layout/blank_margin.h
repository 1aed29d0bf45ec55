// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's edges: which holes come close to them or reach past them, and the blank margin
// that keeps holes away from them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {

// Positions from the grid's arithmetic may miss the exact value by a rounding step; a hole that
// only touches an edge, a margin or a neighbour is not counted as crossing it.
inline constexpr double EdgeTolerance = 1e-6;  // mm

// Calls near(level, index) for every hit whose outline comes closer than `limit` (mm) to a sheet
// edge: nearer than limit - tolerance, the holes at the positions given (by column for the rows
// without and with the shift, by row). Holes of unknown size count as points. Only the rows and
// columns near the edges are looked at.
template <typename Near>
void ForEachHitNearEdgeAt(const HoleGrid& grid, const std::vector<double>& evenX, const std::vector<double>& oddX,
                          const std::vector<double>& rowY, double width, double height, const std::vector<DieShape>& shapes,
                          double limit, double tolerance, Near&& near) {
    if (grid.size() == 0) return;
    std::vector<double> halfX(shapes.size(), 0.0), halfY(shapes.size(), 0.0);
    double reach = 0.0;
    for (std::size_t k = 1; k < shapes.size(); ++k) {
        if (!shapes[k].Known() || grid.counts[k - 1] <= 0) continue;
        halfX[k] = shapes[k].sizeX / 2.0;
        halfY[k] = shapes[k].sizeY / 2.0;
        reach = std::max({reach, halfX[k], halfY[k]});
    }
    const double bound = limit - tolerance;
    const double strip = bound + reach;  // no hole further in than this can be near an edge
    auto nearEdge = [&](double from, double to) { return from < strip || to < strip; };
    std::vector<std::int32_t> edgeColumns[2];
    for (int shifted = 0; shifted < 2; ++shifted) {
        const std::vector<double>& x = shifted && grid.geometry.honeycomb ? oddX : evenX;
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            if (nearEdge(x[static_cast<std::size_t>(c)], width - x[static_cast<std::size_t>(c)])) edgeColumns[shifted].push_back(c);
        }
    }
    auto check = [&](std::int32_t r, std::int32_t c) {
        const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c);
        const std::uint8_t level = grid.levels[index];
        if (level == 0) return;
        const double x = (IsShiftedRow(grid.geometry, r) ? oddX : evenX)[static_cast<std::size_t>(c)];
        const double y = rowY[static_cast<std::size_t>(r)];
        const double hx = halfX[level], hy = halfY[level];
        if (x - hx < bound || width - x - hx < bound || y - hy < bound || height - y - hy < bound) near(level, index);
    };
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const double y = rowY[static_cast<std::size_t>(r)];
        if (nearEdge(y, height - y)) {
            for (std::int32_t c = 0; c < grid.columns; ++c) check(r, c);
        } else {
            for (std::int32_t c : edgeColumns[IsShiftedRow(grid.geometry, r) ? 1 : 0]) check(r, c);
        }
    }
}

// The same at the grid's own positions, within EdgeTolerance.
template <typename Near>
void ForEachHitNearEdge(const HoleGrid& grid, double width, double height, const std::vector<DieShape>& shapes,
                        double limit, Near&& near) {
    ForEachHitNearEdgeAt(grid, grid.evenRowX, grid.oddRowX, grid.rowY, width, height, shapes, limit, EdgeTolerance,
                         std::forward<Near>(near));
}

// Takes the hole away from every point whose hole would come closer than `margin` (mm) to a sheet
// edge, and brings the counts up to date. A margin of 0 or less changes nothing.
void ApplyBlankMargin(HoleGrid& grid, const PunchConditions& conditions, double margin);

}  // namespace ombrelo
