// SPDX-License-Identifier: GPL-3.0-or-later
// What a reposition of the clamps leaves to be told of: clamps that grip the sheet again over
// holes an earlier zone has punched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"

namespace ombrelo {

// A clamp of a zone after the first that grips over holes punched in the zones before it.
struct ClampOverHoles {
    std::size_t zone = 0;     // from 0
    double clampX = 0.0;      // the clamp's middle on the sheet, mm from its left edge
    std::int64_t holes = 0;   // holes (fixing holes among them) whose outline the clamp's jaw covers
};

// Every clamp of every zone after the first whose jaw (ClampWidth by ClampDepth, without
// ClampClear) covers part of a hole punched before that zone's reposition, in zone and clamp
// order. The grid must be the one PlanZones was given, its fixing holes placed.
std::vector<ClampOverHoles> ClampsOverPunchedHoles(const HoleGrid& grid, const PunchConditions& conditions,
                                                   const Machine& machine, const ZonePlan& plan);

// One warning for each (code page 932): "zone 2: the clamp at X1400.0 grips over 189 holes
// already punched".
std::vector<std::string> ClampOverHolesMessages(const std::vector<ClampOverHoles>& found);

}  // namespace ombrelo
