// SPDX-License-Identifier: GPL-3.0-or-later
// The hole positions as the punch data writes them (one decimal), for the checks and measures
// that must hold for the file rather than for the unrounded grid.
#pragma once

#include <vector>

#include "engine/hole_grid.h"

namespace ombrelo {

// X of each column in the rows without and with the half-pitch shift, and Y of each row, in mm
// from the sheet's left and top edges: the punch data's X as written, and the sheet's height less
// its Y as written (it counts from the bottom edge).
struct WrittenPositions {
    std::vector<double> evenX, oddX, y;

    double X(const HoleGrid& grid, std::int32_t r, std::int32_t c) const {
        return (IsShiftedRow(grid.geometry, r) ? oddX : evenX)[static_cast<std::size_t>(c)];
    }
    const std::vector<double>& RowX(const HoleGrid& grid, std::int32_t r) const {
        return IsShiftedRow(grid.geometry, r) ? oddX : evenX;
    }
};

WrittenPositions WrittenPositionsOf(const HoleGrid& grid, double height);

// Below this (mm) two outlines touch rather than overlap, and a hole meets an edge rather than
// reaching past it: the file's positions are tenths, the outlines' sizes hundredths at most.
inline constexpr double WrittenTolerance = 0.001;

}  // namespace ombrelo
