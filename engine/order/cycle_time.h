// SPDX-License-Identifier: GPL-3.0-or-later
// The time a press takes for a sheet: every hit with the move that leads to it, the changes of
// die, the repositions and the loading of the sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/order/punch_order.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"

namespace ombrelo {

struct CycleTime {
    double hits = 0.0;         // s: every hit, each the longer of its move and a stroke
    double toolChanges = 0.0;  // s
    double repositions = 0.0;  // s: the repositions, and the moves to the park position before them
    double load = 0.0;         // s
    std::int64_t changes = 0;  // changes of die, the first die's selection included
    std::int64_t repositionCount = 0;
    double travel = 0.0;       // mm: straight from hit to hit on the press, as the hits follow each other
    std::vector<double> dieSeconds;  // by die in list order: its hits and its changes
    // A press that does not park: by reposition, where the punch stands in the new grip (mm along
    // X in its press coordinates) over the point of the sheet of the zone's last hit, its X less
    // the reposition's distance; NaN before any hit.
    std::vector<double> afterReposition;

    double Total() const { return hits + toolChanges + repositions + load; }
};

// The sheet punched zone after zone, every die of a zone in list order and each die's hits in
// the given order. Each hit after the first takes HitSeconds of the move from the hit before, in
// the press's own coordinates (a reposition shifts the sheet by its distance) at the positions
// as the program writes them with `decimals` digits (the classic punch data: 1; a post's
// Decimals), each zone's X less its grip; the first takes one stroke. ToolChange is added at every change of die (the first selection counts, so one zone
// has as many as dies used), Reposition for every reposition, SheetLoad once. A press that parks
// (ParkX, ParkY) moves the punch from the zone's last hit to the park position before each
// reposition (in `repositions`, and in the travel), and the next zone's first hit from there.
CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, PunchOrder order, int decimals = 1);
// The same with the dies of each zone in the walk's die order, and its hits in its order.
CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, const PunchPlan& walk, int decimals = 1);

}  // namespace ombrelo
