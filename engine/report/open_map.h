// SPDX-License-Identifier: GPL-3.0-or-later
// What a sheet does besides its picture: the open fraction over it cell by cell (its light), the
// plate those cells make for the sound, and the sheet's weight.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/report/acoustics.h"

namespace ombrelo {

inline constexpr double DefaultOpenMapCell = 100.0;  // mm

// The sheet cut into square cells from its top-left corner (those along the right and bottom
// edges cut short by them), each hole counted whole in the cell that holds its centre: the grid's
// holes and the fixing holes.
struct OpenMap {
    double cell = DefaultOpenMapCell;  // mm
    std::int32_t columns = 0, rows = 0;
    std::vector<DieShape> kinds;           // the dies by level, then the fixing die when there is one
    std::vector<double> area;              // mm² of each cell, row-major, the top row first
    std::vector<std::int64_t> holes;       // of each cell and kind: [cell * kinds.size() + kind]
    std::vector<double> open;              // of each cell, 0 to 1: its holes' area over its own
    bool partial = false;                  // a die used has no known size: its holes count no area

    double Least() const;
    double Largest() const;
    double Open(std::int32_t row, std::int32_t column) const {
        return open[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
    }
};

// The map of a grid laid out for these conditions; `cell` mm square (more than 0).
OpenMap MakeOpenMap(const HoleGrid& grid, const PunchConditions& conditions, double cell = DefaultOpenMapCell);

// The map's cells as the parts of a plate for PlateAbsorption: each hole a round one of its
// area (a square, rectangular or obround hole the circle of the same area), in metres.
std::vector<PlateRegion> PlateRegionsOf(const OpenMap& map);

// The absorption of a sheet `thickness` mm thick over its backing at the ThirdOctaveCentres,
// and its ratings.
struct SheetAcoustics {
    Backing backing;
    std::vector<double> alpha;  // at each of the ThirdOctaveCentres
    AbsorptionRating rating;
};
SheetAcoustics MakeSheetAcoustics(const OpenMap& map, double thickness, const Backing& backing, const Air& air = {});

// The punched sheet's mass: the metal of width x height mm less its open area, `thickness` mm
// thick, of `density` kg/m³.
struct SheetWeight {
    double kg = 0.0;
    double kgPerSquareMetre = 0.0;  // of the sheet's whole area
};
SheetWeight WeightOf(double width, double height, double openAreaPercent, double thickness, double density);

}  // namespace ombrelo
