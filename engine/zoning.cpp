// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the zones and giving each hit its zone: by column wherever the clamps are out of
// reach of the row, hole by hole in the rows near them.
#include "engine/zoning.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/blank_margin.h"
#include "engine/error.h"
#include "engine/grid_walk.h"
#include "engine/message.h"

namespace ombrelo {

namespace {

// Splits the sheet into zones along X, each reached after one more reposition, and gives each hit
// a zone or strikes it from the grid. PlanZones lays out the zones from the rightmost hit, then
// walks the rows through a ZoneMap, counting hits and losses. ZoneGrid repeats that assignment to
// copy out one zone, so it expects the grid as PlanZones left it, with the same plan, conditions
// and machine.
constexpr double Infinite = std::numeric_limits<double>::infinity();

// What a point's zone byte holds besides a zone's index.
constexpr std::uint8_t StrikesClamp = 254;
constexpr std::uint8_t OutOfReach = 255;
// Indices run to 253 at most, which keeps them apart from the two marks above.
constexpr std::size_t MostZones = 254;

// Scans each row from the right and stops at its first hole, which relies on X rising with the
// column. A grid without holes gives minus infinity.
double LargestHitX(const HoleGrid& grid) {
    double largest = -Infinite;
    const auto columns = static_cast<std::size_t>(grid.columns);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * columns;
        for (std::size_t c = columns; c-- > 0;) {
            if (row[c] == 0) continue;
            largest = std::max(largest, grid.X(r, static_cast<std::int32_t>(c)));
            break;
        }
    }
    return largest;
}

// With travelX 2500, repositionMax 1000 and the last hit at 4200, 1700 is missing. That takes 1 +
// ceil(1.7) = 3 zones with a step of 850, at offsets 0, 850 and 1700, and the last one reaches
// exactly 4200.
std::vector<Zone> LayOutZones(const HoleGrid& grid, const Machine& machine) {
    const double largest = LargestHitX(grid);
    const double need = largest - machine.travelX;
    // A step longer than the travel would leave a gap between neighbouring zones that neither
    // reaches.
    const double longest = std::min(machine.repositionMax, machine.travelX);
    std::size_t count = 1;
    if (need > EdgeTolerance && longest > 0.0) {
        const double wanted = 1.0 + std::ceil((need - EdgeTolerance) / longest);
        // When the machine allows fewer repositions than wanted, the zones end short, and hits
        // beyond the last reach are later counted as lost.
        const double allowed = std::min<double>(static_cast<double>(machine.repositions) + 1.0, MostZones);
        count = static_cast<std::size_t>(std::min(wanted, allowed));
    }
    double step = 0.0;
    // Steps are rounded up to whole millimetres. The 1e-9 keeps a quotient such as 850.0000000001
    // from becoming 851, and the cap keeps the rounding within the longest step.
    if (count > 1) step = std::min(longest, std::ceil(need / static_cast<double>(count - 1) - 1e-9));
    std::vector<Zone> zones(count);
    for (std::size_t i = 0; i < count; ++i) {
        Zone& zone = zones[i];
        zone.offsetX = static_cast<double>(i) * step;
        zone.reposition = i == 0 ? 0.0 : step;
        zone.reachFrom = zone.offsetX;
        zone.reachTo = zone.offsetX + machine.travelX;
        // Neighbouring zones share the middle of what both reach.
        zone.from = i == 0 ? -Infinite : (zones[i - 1].reachTo + zone.reachFrom) / 2.0;
        // Each zone ends where the next begins, and the outer ends are infinite, so every position
        // lies in one part. In the example above the borders are 1675 and 2525.
        if (i > 0) zones[i - 1].to = zone.from;
        zone.to = Infinite;
    }
    return zones;
}

// The zone byte of every point of a row: a zone's index, StrikesClamp or OutOfReach; and the
// part each column lies in, where a lost hit is counted.
class ZoneMap {
public:
    // Keeps references to the grid, the machine and the zones, so all three must outlive the map.
    ZoneMap(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, const std::vector<Zone>& zones)
        : grid_(grid), height_(conditions.Height), machine_(machine), zones_(zones), shapes_(DieShapesOf(conditions)) {
        for (std::size_t z = 0; z < zones.size(); ++z) deadZones_.push_back(DeadZones(machine, zones[z].offsetX));
        double reachY = 0.0;
        // Starts at 1 because shape 0 stands for no hole. The largest reach of all dies is taken,
        // so one limit serves every row.
        for (std::size_t k = 1; k < shapes_.size(); ++k) reachY = std::max(reachY, HoleReachY(shapes_[k]));
        // Rows whose holes' lowest points lie this high or higher cannot meet a clamp.
        clearFrom_ = machine.clamps.empty() ? -Infinite : machine.clampDepth + machine.clampClear + reachY;
        // Away from the clamps the zone depends only on the column and on whether the row is
        // shifted, so both cases are worked out once and Row can copy them.
        for (int shifted = 0; shifted < 2; ++shifted) {
            const std::vector<double>& x = shifted ? grid.oddRowX : grid.evenRowX;
            part_[shifted].resize(x.size());
            clearZone_[shifted].resize(x.size());
            for (std::size_t c = 0; c < x.size(); ++c) {
                part_[shifted][c] = PartOf(x[c]);
                clearZone_[shifted][c] = ZoneReaching(x[c], part_[shifted][c]);
            }
        }
    }

    std::size_t Part(std::int32_t r, std::int32_t c) const {
        return part_[IsShiftedRow(grid_.geometry, r) ? 1 : 0][static_cast<std::size_t>(c)];
    }

    // The zone bytes of row r, one per column; points without a hole get any value.
    void Row(std::int32_t r, std::uint8_t* out) const {
        const auto columns = static_cast<std::size_t>(grid_.columns);
        const double y = height_ - grid_.Y(r);
        // The grid counts Y from the top edge, the machine from the bottom, hence the height less
        // Y. Written as a negation so that a NaN also counts as out of reach.
        if (!(y <= machine_.travelY + EdgeTolerance)) {
            std::fill(out, out + columns, OutOfReach);
            return;
        }
        const int shifted = IsShiftedRow(grid_.geometry, r) ? 1 : 0;
        // Compares the hole's centre, as the reach of the largest hole is already part of the
        // limit: 50 of depth, 5 of clearance and a reach of 20 make it 75.
        if (y >= clearFrom_) {
            std::copy(clearZone_[shifted].begin(), clearZone_[shifted].end(), out);
            return;
        }
        const std::uint8_t* levels = grid_.levels.data() + static_cast<std::size_t>(r) * columns;
        const std::vector<double>& x = shifted ? grid_.oddRowX : grid_.evenRowX;
        for (std::size_t c = 0; c < columns; ++c) {
            out[c] = levels[c] == 0 ? OutOfReach : ZoneClearOfClamps(x[c], y, shapes_[levels[c]], part_[shifted][c]);
        }
    }

private:
    // A position right on a border belongs to the zone on its right.
    std::size_t PartOf(double x) const {
        std::size_t z = 0;
        while (z + 1 < zones_.size() && x >= zones_[z].to) ++z;
        return z;
    }
    // Both ends are widened by the tolerance, so a hit on the edge of the travel is not lost to
    // rounding.
    bool Reaches(std::size_t z, double x) const {
        return x >= zones_[z].reachFrom - EdgeTolerance && x <= zones_[z].reachTo + EdgeTolerance;
    }
    // Calls take(z) for the zone of the part, then its neighbours nearest first, until it says yes.
    template <typename Take>
    static bool NearestFirst(std::size_t part, std::size_t count, Take&& take) {
        if (take(part)) return true;
        // The lower neighbour goes first at equal distance: part 2 of 5 zones tries 2, 1, 3, 0, 4.
        for (std::size_t d = 1; d < count; ++d) {
            if (part >= d && take(part - d)) return true;
            if (part + d < count && take(part + d)) return true;
        }
        return false;
    }
    std::uint8_t ZoneReaching(double x, std::size_t part) const {
        std::uint8_t found = OutOfReach;
        NearestFirst(part, zones_.size(), [&](std::size_t z) {
            if (!Reaches(z, x)) return false;
            found = static_cast<std::uint8_t>(z);
            return true;
        });
        return found;
    }
    // Tries the same order as ZoneReaching, but a zone must also keep the hole out of its clamps'
    // dead zones.
    std::uint8_t ZoneClearOfClamps(double x, double y, const DieShape& shape, std::size_t part) const {
        std::uint8_t found = OutOfReach;
        NearestFirst(part, zones_.size(), [&](std::size_t z) {
            if (!Reaches(z, x)) return false;
            for (const DeadZone& dead : deadZones_[z]) {
                if (HoleEntersDeadZone(dead, shape, x, y)) {
                    // Returning false goes on to the next zone, and a later clear one overwrites
                    // the mark. It remains only when some zone reaches the hit and each that does
                    // is blocked.
                    found = StrikesClamp;
                    return false;
                }
            }
            found = static_cast<std::uint8_t>(z);
            return true;
        });
        return found;
    }

    const HoleGrid& grid_;
    double height_;
    const Machine& machine_;
    const std::vector<Zone>& zones_;
    std::vector<DieShape> shapes_;
    std::vector<std::vector<DeadZone>> deadZones_;  // by zone
    // Minus infinity without clamps, so that every row within the Y travel takes the quick copy.
    double clearFrom_ = 0.0;  // mm from the sheet's bottom edge
    std::vector<std::size_t> part_[2];          // by column, in unshifted and shifted rows
    std::vector<std::uint8_t> clearZone_[2];    // the zone of a hit in a row clear of the clamps
};

}  // namespace

ZonePlan PlanZones(HoleGrid& grid, const PunchConditions& conditions, const Machine& machine) {
    ZonePlan plan;
    try {
        // The zones are laid out from all hits, before any is removed, and then stay fixed.
        plan.zones = LayOutZones(grid, machine);
        if (grid.size() == 0) return plan;
        const ZoneMap map(grid, conditions, machine, plan.zones);
        const auto columns = static_cast<std::size_t>(grid.columns);
        std::vector<std::uint8_t> zoneOf(columns);
        std::vector<std::int64_t> hits(plan.zones.size(), 0);
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            map.Row(r, zoneOf.data());
            std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * columns;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::uint8_t level = levels[c];
                if (level == 0) continue;
                const std::uint8_t z = zoneOf[c];
                // Both marks are above any zone index, so this one comparison tells a placed hit
                // from a lost one.
                if (z < plan.zones.size()) {
                    ++hits[z];
                    continue;
                }
                // A lost hit has no zone, so it is counted with the part its column lies in.
                Zone& part = plan.zones[map.Part(r, static_cast<std::int32_t>(c))];
                ++(z == StrikesClamp ? part.clampLost : part.reachLost);
                // The point and its die's count are changed together, so the counts keep matching
                // the levels.
                levels[c] = 0;
                --grid.counts[level - 1u];
            }
        }
        for (std::size_t z = 0; z < hits.size(); ++z) plan.zones[z].hits = hits[z];
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the zones of the sheet."));
    }
    return plan;
}

HoleGrid ZoneGrid(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                  const ZonePlan& plan, std::size_t zone) {
    try {
        HoleGrid own = grid;
        // A single zone is the whole grid, copied without a filter; hits out of reach are taken to
        // be gone already.
        if (plan.zones.size() <= 1 || own.size() == 0) return own;
        const ZoneMap map(grid, conditions, machine, plan.zones);
        const auto columns = static_cast<std::size_t>(grid.columns);
        std::vector<std::uint8_t> zoneOf(columns);
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            // The map reads the given grid and not the copy, so clearing points in the copy cannot
            // affect it.
            map.Row(r, zoneOf.data());
            std::uint8_t* levels = own.levels.data() + static_cast<std::size_t>(r) * columns;
            for (std::size_t c = 0; c < columns; ++c) {
                if (zoneOf[c] != zone) levels[c] = 0;
            }
        }
        // The counts copied from the whole sheet no longer fit once points are cleared, so they
        // are taken anew.
        CountLevels(own.levels, own.counts);
        return own;
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the zones of the sheet."));
    }
}

}  // namespace ombrelo
