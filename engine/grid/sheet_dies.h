// SPDX-License-Identifier: GPL-3.0-or-later
// The dies of one sheet as every step after the grid sees them: read once from the conditions'
// die list when the grid is built, and handed on with it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"

namespace ombrelo {

// By level: [0] stands for "no hole" (unknown shape, no outline, no area); [k] is the k-th die of
// the list.
struct SheetDies {
    std::vector<DieShape> shapes;
    std::vector<DieOutline> outlines;  // DieOutlineOf of each shape
    std::vector<double> areas;         // HoleArea of each shape, mm²

    std::size_t Levels() const { return shapes.size(); }
    // Whether these are the dies of a list of `dies` entries.
    bool Of(std::size_t dies) const { return shapes.size() == dies + 1; }
};

SheetDies ReadSheetDies(const std::vector<DieEntry>& dies);

}  // namespace ombrelo
