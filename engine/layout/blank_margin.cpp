// SPDX-License-Identifier: GPL-3.0-or-later
// The blank margin along the sheet's edges.
#include "engine/layout/blank_margin.h"

namespace ombrelo {

std::vector<DieShape> DieShapesOf(const PunchConditions& conditions) {
    std::vector<DieShape> shapes(conditions.Dies.size() + 1);
    for (std::size_t k = 0; k < conditions.Dies.size(); ++k) shapes[k + 1] = ParseDieShape(DieDescription(conditions.Dies[k]));
    return shapes;
}

void ApplyBlankMargin(HoleGrid& grid, const PunchConditions& conditions, double margin) {
    if (!(margin > 0.0)) return;
    ForEachHitNearEdge(grid, conditions.Width, conditions.Height, DieShapesOf(conditions), margin,
                       [&grid](std::uint8_t level, std::size_t index) {
                           grid.levels[index] = 0;
                           --grid.counts[level - 1u];
                       });
}

}  // namespace ombrelo
