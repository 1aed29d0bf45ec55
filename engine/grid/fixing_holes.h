// SPDX-License-Identifier: GPL-3.0-or-later
// The fixing holes a sheet carries besides its grid: where they lie and with which die. They are
// laid out with the panel (engine/layout/fixing.h) and matched to a press's zones by
// engine/press/fixing_press.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"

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
    // With a press (engine/press/fixing_press.h): the zone that punches each hole, and those none can.
    // Without one: none.
    std::vector<std::uint8_t> zone;
    std::vector<LostFixing> lost;

    std::size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
};

}  // namespace ombrelo
