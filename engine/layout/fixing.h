// SPDX-License-Identifier: GPL-3.0-or-later
// Fixing holes: the holes along a panel's edges that it is fastened by, punched with a die of
// their own after the perforation.
#pragma once

#include "engine/grid/conditions.h"
#include "engine/grid/fixing_holes.h"

#include <vector>

namespace ombrelo {

// Where the fixing holes of a sheet width x height lie: `inset` in from each edge, a hole in every
// corner first, then as few holes between the corners of each edge as keep them at most `spacing`
// apart, evenly. They go round the sheet from its bottom-left corner, to the right along the
// bottom edge, up the right edge, back along the top edge and down the left one. Throws Error when
// the die has no known size or the sheet is too small for the inset.
FixingHoles LayOutFixingHoles(const DieEntry& die, double width, double height, double inset, double spacing);

// The stations along one edge from `from` to `to`, both ends included: the fewest equal steps of
// at most `spacing`. A length within a rounding step of a whole number of spacings takes that many.
std::vector<double> FixingStations(double from, double to, double spacing);

}  // namespace ombrelo
