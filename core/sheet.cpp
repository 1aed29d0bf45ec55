// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the [OPTION] section together, and the grid built with them.
#include "core/sheet.h"

#include "core/adjustment_options.h"
#include "core/analysis_options.h"
#include "engine/blank_margin.h"
#include "engine/error.h"

#include <limits>

namespace ombrelo {

// The analysis options have to be read before the machine, which is given their maxHits. One list
// of warnings is handed to each reader in turn.
SheetOptions ReadSheetOptions(const ProfileFile& ini) {
    SheetOptions options;
    options.analysis = ReadAnalysisOptions(ini, options.warnings);
    options.adjustments = ReadAdjustmentOptions(ini, options.warnings);
    options.drawing = ReadDrawingOptions(ini, options.warnings);
    options.machine = ReadChosenMachine(ini, options.analysis.maxHits, options.warnings);
    return options;
}

// The margin works on the finished grid, so it comes after the picture's adjustments have had
// their effect on the holes.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options) {
    HoleGrid grid = BuildHoleGrid(picture, conditions, options.adjustments);
    ApplyBlankMargin(grid, conditions, options.analysis.margin);
    return grid;
}

// The plan when no machine is chosen: one zone without limits in either direction, holding the
// hits of all dies together, so counts of 120 and 30 add 150.
ZonePlan WholeSheetZone(const HoleGrid& grid) {
    ZonePlan plan;
    Zone zone;
    zone.reachFrom = zone.from = -std::numeric_limits<double>::infinity();
    zone.reachTo = zone.to = std::numeric_limits<double>::infinity();
    for (const std::int32_t count : grid.counts) zone.hits += count;
    plan.zones.push_back(zone);
    return plan;
}

HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                        ZonePlan& zones) {
    // A machine that could not be read stops the work here, before the grid is built. The caller's
    // zones are assigned only after the grid and the plan have succeeded, so an Error from the
    // build leaves them as they were.
    if (!options.machine.error.empty()) throw Error(options.machine.error);
    HoleGrid grid = BuildSheetGrid(picture, conditions, options);
    zones = options.machine.machine ? PlanZones(grid, conditions, *options.machine.machine) : WholeSheetZone(grid);
    return grid;
}

}  // namespace ombrelo
