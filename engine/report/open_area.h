// SPDX-License-Identifier: GPL-3.0-or-later
// The open area of a sheet: the metal its holes remove, each place counted once.
#pragma once

#include <vector>

#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/written_positions.h"

namespace ombrelo {

// The area (mm²) of the union of the holes within the sheet of width x height, the holes at their
// written positions, in their shapes by level ([0] stands for "no hole"; unknown shapes count as
// points). Never more than the sheet.
//
// The sheet is cut into one cell per point (between the midpoints to its neighbours, the outer
// cells ending at the sheet's edges) and the covered part of each cell is summed. Where every
// hole lies inside its own cell, a hole's area is its die's, and only the cells along the edges
// are measured. Otherwise a cell is whole when one hole covers it, or when each of its quarters
// (or their quarters, down to eighths of its sides) is covered by one hole: both are looked up in
// tables made once for each kind of cell (the same bounds and the same points around it at the
// same offsets). The other cells are measured, however many holes overlap there: the covered
// length of each line across the cell is exact (the union of the holes' spans), and the lines are
// integrated over the cell's height between the holes' tops, bottoms and corners with a rule
// that follows their round ends. Cells laid out alike (the same holes at the same offsets) are
// measured once within each band of rows; a large sheet's bands are measured on several threads
// (PoolFor), the sum the same however many there are.
// `jobs` bounds the threads of a large sheet's bands (0: one per core); the sum is the same.
double OpenAreaOf(const HoleGrid& grid, const WrittenPositions& at, const std::vector<DieShape>& shapes, double width,
                  double height, unsigned jobs = 0);

}  // namespace ombrelo
