// SPDX-License-Identifier: GPL-3.0-or-later
// The hole positions as the punch data writes them (one decimal), for the checks and measures
// that must hold for the file rather than for the unrounded grid.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/hole_grid.h"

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

// A number as the program writes it, counted in its last digit: 12.34 written with one decimal
// ("12.3") is 123, with two 1234. One decimal is the punch data's "%.1lf", other counts (0 to 4)
// a post's fixed decimals; both round the exact binary value to the nearest, exact halves to
// even (0.25 is "0.2", 0.05 is "0.1"), and "-0.0" counts 0. A whole number, held as a double so
// that sheets of any size are counted without overflow (exact up to 2^53 steps).
double WrittenSteps(double value, int decimals = 1);

// The X and Y words of the hole positions, counted in their last digit: X of each column in the
// rows without and with the half-pitch shift, Y of each row (from the sheet's bottom edge, as
// written). A move of the program is the difference of two words, exact as whole numbers;
// Mm() turns steps into millimetres. The tables are made once per sheet, so a walk over the
// hits reads a word per hit and rounds nothing.
struct WrittenWords {
    std::vector<double> evenX, oddX, y;
    int decimals = 1;
    double stepsPerMm = 10.0;  // 10^decimals

    const std::vector<double>& RowX(const GridGeometry& geometry, std::int32_t r) const {
        return IsShiftedRow(geometry, r) ? oddX : evenX;
    }
    double X(const GridGeometry& geometry, std::int32_t r, std::int32_t c) const {
        return RowX(geometry, r)[static_cast<std::size_t>(c)];
    }
    double Y(std::int32_t r) const { return y[static_cast<std::size_t>(r)]; }
    double Mm(double steps) const { return steps / stepsPerMm; }
};

// The words of the grid's positions on a sheet `height` high, with `decimals` digits after the
// point (the classic punch data: 1). `offsetX` is taken off every X before it is written, as a
// zone's X words are measured from where its clamps grip.
WrittenWords WrittenWordsOf(const HoleGrid& grid, double height, int decimals = 1, double offsetX = 0.0);

// Below this (mm) two outlines touch rather than overlap, and a hole meets an edge rather than
// reaching past it: the file's positions are tenths, the outlines' sizes hundredths at most.
inline constexpr double WrittenTolerance = 0.001;

}  // namespace ombrelo
