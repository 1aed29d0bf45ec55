// SPDX-License-Identifier: GPL-3.0-or-later
// The blank margin along the sheet's edges.
#include "engine/layout/blank_margin.h"

namespace ombrelo {

void ApplyBlankMargin(HoleGrid& grid, const PunchConditions& conditions, double margin) {
    if (!(margin > 0.0)) return;
    ForEachHitNearEdge(grid, conditions.Width, conditions.Height, DiesOf(grid, conditions).shapes, margin,
                       [&grid](std::uint8_t level, std::size_t index) {
                           grid.levels[index] = 0;
                           --grid.counts[level - 1u];
                       });
}

}  // namespace ombrelo
