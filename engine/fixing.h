// SPDX-License-Identifier: GPL-3.0-or-later
// Fixing holes: the holes along a panel's edges that it is fastened by, punched with a die of
// their own after the perforation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/conditions.h"
#include "engine/die_shape.h"

namespace ombrelo {

// The fixing holes of one sheet in the grid's coordinates (x from the left edge, y from the top
// edge, growing downwards), in the order they are punched. No die: no fixing holes.
// A fixing hole the chosen press cannot punch, taken off the sheet's holes: where it lies (mm from
// the sheet's bottom-left corner) and why, in a dead zone of every zone that reaches it (`clamp`)
// or out of every zone's reach.
struct LostFixing {
    double x = 0.0, y = 0.0;
    bool clamp = false;
};

struct FixingHoles {
    DieEntry die;    // "D9.0=T20", code page 932
    DieShape shape;  // of the die's description: always a known one
    std::vector<double> x, y;
    // With a press (engine/fixing_press.h): the zone that punches each hole, and those none can.
    // Without one: none.
    std::vector<std::uint8_t> zone;
    std::vector<LostFixing> lost;

    std::size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
};

// Where the fixing holes of a sheet width x height lie: `inset` in from each edge, a hole in every
// corner first, then as few holes between the corners of each edge as keep them at most `spacing`
// apart, evenly. They go round the sheet from its bottom-left corner, to the right along the
// bottom edge, up the right edge, back along the top edge and down the left one. Throws Error when
// the die has no known size or the sheet is too small for the inset.
FixingHoles LayOutFixingHoles(const DieEntry& die, double width, double height, double inset, double spacing);

}  // namespace ombrelo
