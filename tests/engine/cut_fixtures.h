// SPDX-License-Identifier: GPL-3.0-or-later
// A hole grid laid out by hand for the tests of the dies' drawings and cutting programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo::test {

// `levels` row by row from the top; the points at (pitch / 2 + c * pitch, pitch / 2 + r * pitch),
// Y from the top edge as the grid keeps it; the levels stand for `dies`.
inline HoleGrid HandGrid(const std::vector<std::vector<int>>& levels, double pitch, const std::vector<DieEntry>& dies) {
    const int dieCount = static_cast<int>(dies.size());
    HoleGrid grid;
    grid.dies = ReadSheetDies(dies);
    grid.rows = static_cast<std::int32_t>(levels.size());
    grid.columns = grid.rows ? static_cast<std::int32_t>(levels[0].size()) : 0;
    grid.geometry.rows = grid.rows;
    grid.geometry.columns = grid.columns;
    grid.geometry.dieCount = dieCount;
    grid.geometry.pitchPx = pitch;
    grid.geometry.scale = 1.0;
    for (std::int32_t c = 0; c < grid.columns; ++c) grid.evenRowX.push_back(pitch / 2 + c * pitch);
    grid.oddRowX = grid.evenRowX;
    for (std::int32_t r = 0; r < grid.rows; ++r) grid.rowY.push_back(pitch / 2 + r * pitch);
    grid.counts.assign(static_cast<std::size_t>(dieCount), 0);
    for (const auto& row : levels) {
        for (int level : row) {
            grid.levels.push_back(static_cast<std::uint8_t>(level));
            if (level > 0) ++grid.counts[static_cast<std::size_t>(level) - 1];
        }
    }
    return grid;
}

// Every shape once: round, square, rectangle, obround long in X, obround long in Y, unknown.
inline const std::vector<DieEntry> EveryShape = {"D5.0=T50", "SQ4=T51", "RE3x6=T52", "OB8x3=T53", "OB3x8=T54", "KEY=T55"};

// A 70 x 30 mm sheet at a pitch of 10 with each of those dies (or six others) a few times.
inline HoleGrid EveryShapeGrid(const std::vector<DieEntry>& dies = EveryShape) {
    return HandGrid({{1, 2, 3, 0, 4, 5, 6}, {6, 0, 5, 4, 3, 2, 1}, {0, 1, 0, 1, 0, 4, 0}}, 10.0, dies);
}

inline PunchConditions EveryShapeConditions() {
    PunchConditions conditions;
    conditions.Width = 70;
    conditions.Height = 30;
    conditions.Pitch = 10;
    conditions.Dies = EveryShape;
    return conditions;
}

}  // namespace ombrelo::test
