// SPDX-License-Identifier: GPL-3.0-or-later
// Zones of a sheet longer than the table reaches: which hits are punched with the clamps where,
// the repositions between zones, and the hits no zone can punch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/press/machine.h"

namespace ombrelo {

// One grip of the clamps on the sheet. The clamps move with the sheet: in a zone they stand
// offsetX further along it than at the start, and so do the table's reach and the dead zones
// (DeadZones(machine, offsetX)). Lengths in mm along the sheet's X.
struct Zone {
    double offsetX = 0.0;     // from the first zone's grip; 0 for the first zone
    double reposition = 0.0;  // the reposition that leads into this zone, from the zone before; 0 for the first
    double reachFrom = 0.0, reachTo = 0.0;  // hole centres it reaches: offsetX .. offsetX + TravelX
    double from = 0.0, to = 0.0;  // the part of the sheet whose hits it takes first; the ends are infinite
    std::int64_t hits = 0;        // hits it punches
    std::int64_t clampLost = 0;   // hits of its part in a dead zone of every zone that reaches them
    std::int64_t reachLost = 0;   // hits of its part beyond TravelY, or beyond every zone's reach in X
};

// The zone of every point of a grid, kept row by row as PlanZones found it: a row clear of the
// clamps takes its zones by column alone (one table for the rows without the half-pitch shift and
// one for those with it), a row near the clamps has bytes of its own, a row beyond the table's
// reach has none. A byte that is not a zone's index: no zone punches the point.
struct ZoneBytes {
    static constexpr std::int64_t ByColumn = -1, Beyond = -2;

    std::int32_t rows = 0, columns = 0;
    std::vector<std::uint8_t> byColumn[2];  // without and with the shift
    std::vector<std::int64_t> rowStart;     // by row: where its bytes start in own, or ByColumn, Beyond
    std::vector<std::uint8_t> own;          // the bytes of the rows near the clamps, row after row

    bool Fits(const HoleGrid& grid) const {
        return rows == grid.rows && columns == grid.columns && rowStart.size() == static_cast<std::size_t>(rows) &&
               byColumn[0].size() == static_cast<std::size_t>(columns) && byColumn[1].size() == static_cast<std::size_t>(columns);
    }
    // The zone bytes of row r, nullptr for a row beyond reach.
    const std::uint8_t* Row(const HoleGrid& grid, std::int32_t r) const {
        const std::int64_t start = rowStart[static_cast<std::size_t>(r)];
        if (start == ByColumn) return byColumn[IsShiftedRow(grid.geometry, r) ? 1 : 0].data();
        if (start == Beyond) return nullptr;
        return own.data() + start;
    }
};

// The zones in the order they are punched.
struct ZonePlan {
    std::vector<Zone> zones;
    ZoneBytes bytes;  // of the grid PlanZones was given; left empty with one zone
    bool NeedsReposition() const { return zones.size() > 1; }
    std::size_t Repositions() const { return zones.empty() ? 0 : zones.size() - 1; }
};

// Splits the sheet into as few zones as the machine's Repositions allow so that every hit lies
// within some zone's reach, the zones spread evenly with each reposition a whole number of mm up
// to RepositionMax (and TravelX, which leaves no gap between zones). Hits lying no further than
// TravelX take one zone. Every hit goes to exactly one zone: the one whose part it lies in when
// that zone reaches it clear of its clamps, else the nearest zone that does. Hits no zone can
// punch are taken off the grid (their points get no hole, the counts follow) and counted in the
// zone whose part they lie in.
// With `furtherZone` and fewer zones than Repositions allow, the hits the clamps strike in every
// zone are given a further zone, punched last, that takes them alone: the shortest reposition (a
// whole number of mm up to RepositionMax either way) that moves the clamps off them all with the
// sheet gripped by MinClamps, else the one that takes the most. Its part of the sheet is empty
// (from and to infinite).
ZonePlan PlanZones(HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, bool furtherZone = true);

// What ZoneOfHits gives a point that no zone punches: one without a hole.
inline constexpr std::uint8_t NoZone = 255;

// The zone of every point of the grid PlanZones was given, one byte per point in grid order
// (r * columns + c): the index of the zone that punches its hit, NoZone for a point without one.
std::vector<std::uint8_t> ZoneOfHits(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                                     const ZonePlan& plan);

// The hits of one zone of the plan as a grid of their own (the other points without a hole, the
// counts of this zone's hits), for a writer that punches the zones one after another. The grid
// must be the one PlanZones was given.
HoleGrid ZoneGrid(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                  const ZonePlan& plan, std::size_t zone);

}  // namespace ombrelo
