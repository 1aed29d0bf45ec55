// SPDX-License-Identifier: GPL-3.0-or-later
// Fixing holes: the holes along a panel's edges that it is fastened by, punched with a die of
// their own after the perforation.
#pragma once

#include "engine/grid/conditions.h"
#include "engine/grid/fixing_holes.h"

#include <functional>
#include <optional>
#include <vector>

namespace ombrelo {

// Where the fixing holes of a sheet width x height lie: `inset` in from each edge, a hole in every
// corner first, then as few holes between the corners of each edge as keep them at most `spacing`
// apart, evenly. They go round the sheet from its bottom-left corner, to the right along the
// bottom edge, up the right edge, back along the top edge and down the left one. Throws Error when
// the die has no known size or the sheet is too small for the inset.
FixingHoles LayOutFixingHoles(const DieEntry& die, double width, double height, double inset, double spacing);

// Whether a fixing hole may not stand at (x, y), in the grid's coordinates (y from the top edge).
using FixingBlocked = std::function<bool(double x, double y)>;

// A fixing hole for which no clear place was found: where it stands, in the grid's coordinates.
struct FixingConflict {
    std::size_t index = 0;
    double x = 0.0, y = 0.0;
};

// Moves every hole of a layout LayOutFixingHoles made for a sheet width x height with `inset` that
// `blocked` refuses along its edge (a corner's along either of its two edges) to the nearest place
// it does not refuse, in steps of 0.1 mm: within the edge's ends, at most `spacing` from the holes
// before and after it round the sheet (as they stand by then) and no nearer to them than
// `nearest`. The holes are taken in their order. Returns the first hole for which there is no
// such place (it and the holes after it left where they were), nullopt when every hole is clear.
std::optional<FixingConflict> MoveBlockedFixings(FixingHoles& holes, double width, double height, double inset, double spacing,
                                                 double nearest, const FixingBlocked& blocked);

// The stations along one edge from `from` to `to`, both ends included: the fewest equal steps of
// at most `spacing`. A length within a rounding step of a whole number of spacings takes that many.
std::vector<double> FixingStations(double from, double to, double spacing);

}  // namespace ombrelo
