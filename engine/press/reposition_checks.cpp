// SPDX-License-Identifier: GPL-3.0-or-later
// The clamps of the later zones against the holes punched before them, row by row near the edge
// the clamps hold.
#include "engine/press/reposition_checks.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/base/message.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

std::string OneDecimal(double value) {
    // The longest fixed-notation double has 309 digits before the point; with a sign, the point
    // and one decimal that makes 312 characters, so the buffer holds any finite value and only the
    // end pointer is read.
    char buffer[400];
    return std::string(buffer, ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr);
}

}  // namespace

// Takes each later zone's jaws in turn and counts the holes of lower-numbered zones that
// HoleEntersDeadZone finds under them. The row and column limits only skip holes too far off to
// touch. A hole is counted once per jaw, so it can appear again under a later zone's clamp.
std::vector<ClampOverHoles> ClampsOverPunchedHoles(const HoleGrid& grid, const PunchConditions& conditions,
                                                   const Machine& machine, const ZonePlan& plan) {
    std::vector<ClampOverHoles> found;
    if (!plan.NeedsReposition() || machine.clamps.empty()) return found;
    Machine jaws = machine;
    // Changed on a copy, so the caller's machine keeps its clearance.
    jaws.clampClear = 0.0;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    std::vector<DieOutline> outlines;
    double reachY = 0.0, reachX = 0.0;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        // Level 0 means no hole, yet it gets an outline too, so that outlines can be indexed by
        // level directly; only the reaches leave it out.
        outlines.push_back(HoleOutlineOf(shapes[k]));
        if (k > 0) reachY = std::max(reachY, HoleReachY(shapes[k])), reachX = std::max(reachX, HoleReachX(shapes[k]));
    }
    // Only the columns whose holes can reach a jaw along X are looked at, where the row's columns
    // run from left to right (they do, as the grid lays them); a millimetre more either side.
    const bool ordered = std::is_sorted(grid.evenRowX.begin(), grid.evenRowX.end()) && std::is_sorted(grid.oddRowX.begin(), grid.oddRowX.end());
    // Gives a half-open range of columns. With a jaw from 100 to 180 and reachX 5, it spans the
    // columns at 94 to 186 inclusive. A binary search needs sorted positions, one per column;
    // otherwise all columns are returned.
    const auto columnsNear = [&](std::int32_t r, const DeadZone& jaw) {
        const std::vector<double>& xs = IsShiftedRow(grid.geometry, r) ? grid.oddRowX : grid.evenRowX;
        if (!ordered || xs.size() != static_cast<std::size_t>(grid.columns)) return std::pair<std::size_t, std::size_t>{0, static_cast<std::size_t>(grid.columns)};
        const auto from = std::lower_bound(xs.begin(), xs.end(), jaw.x0 - reachX - 1.0);
        const auto to = std::upper_bound(from, xs.end(), jaw.x1 + reachX + 1.0);
        return std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(from - xs.begin()), static_cast<std::size_t>(to - xs.begin())};
    };
    const DieOutline fixingOutline = grid.fixings.empty() ? DieOutline{} : HoleOutlineOf(grid.fixings.shape);
    if (!grid.fixings.empty()) reachY = std::max(reachY, HoleReachY(grid.fixings.shape));
    // The zone of every hit, where the plan does not keep it row by row.
    std::vector<std::uint8_t> zoneOf;
    if (!plan.bytes.Fits(grid) && grid.size() > 0) zoneOf = ZoneOfHits(grid, conditions, machine, plan);
    const auto columns = static_cast<std::size_t>(grid.columns);
    const auto zoneCount = plan.zones.size();
    for (std::size_t z = 1; z < zoneCount; ++z) {
        const std::vector<DeadZone> clamps = DeadZones(jaws, plan.zones[z].offsetX);
        for (std::size_t k = 0; k < clamps.size(); ++k) {
            const DeadZone& jaw = clamps[k];
            std::int64_t holes = 0;
            // Starts at the last row, nearest the clamps, where y is smallest. The break relies on
            // y growing from there: with jaw.y1 60 and reachY 5, it stops at y 65.
            for (std::int32_t r = grid.rows; r-- > 0;) {
                const double y = conditions.Height - grid.Y(r);
                if (y - reachY >= jaw.y1) break;  // the rows above lie clear of every jaw
                const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * columns;
                const std::uint8_t* zones = zoneOf.empty() ? plan.bytes.Row(grid, r) : zoneOf.data() + static_cast<std::size_t>(r) * columns;
                // No zone punches a row beyond the table's reach, so it has no holes to grip over.
                if (zones == nullptr) continue;
                const auto [first, last] = columnsNear(r, jaw);
                for (std::size_t c = first; c < last; ++c) {
                    // One comparison drops both the hits of this zone or later ones and the bytes
                    // meaning no zone, which lie above every zone index.
                    if (levels[c] == 0 || zones[c] >= z) continue;
                    const double x = grid.X(r, static_cast<std::int32_t>(c));
                    if (HoleEntersDeadZone(jaw, outlines[levels[c]], x, y)) ++holes;
                }
            }
            // Fixing holes carry their own zone list; those past its end are left out.
            for (std::size_t i = 0; i < grid.fixings.size() && i < grid.fixings.zone.size(); ++i) {
                if (grid.fixings.zone[i] >= z) continue;
                if (HoleEntersDeadZone(jaw, fixingOutline, grid.fixings.x[i], conditions.Height - grid.fixings.y[i])) ++holes;
            }
            // The dead zones must come in the order of machine.clamps, as k picks the clamp in
            // both. A clamp at 400 with an offset of 1000 is reported at 1400.
            if (holes > 0) found.push_back({z, machine.clamps[k] + plan.zones[z].offsetX, holes});
        }
    }
    return found;
}

std::vector<std::string> ClampOverHolesMessages(const std::vector<ClampOverHoles>& found) {
    std::vector<std::string> messages;
    for (const ClampOverHoles& clamp : found) {
        // Zones are numbered from 1 for the reader, so index 1 prints as zone 2.
        messages.push_back(Message::TrCodePage("zone %1: the clamp at X%2 grips over %3 holes already punched",
                                               {std::to_string(clamp.zone + 1), OneDecimal(clamp.clampX), std::to_string(clamp.holes)}));
    }
    return messages;
}

}  // namespace ombrelo
