// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the zones and giving each hit its zone: by column wherever the clamps are out of
// reach of the row, hole by hole in the rows near them.
#include "engine/press/zoning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "engine/base/byte_masks.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/grid_walk.h"
#include "engine/layout/blank_margin.h"

namespace ombrelo {

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// What a point's zone byte holds besides a zone's index.
constexpr std::uint8_t StrikesClamp = 254;
constexpr std::uint8_t OutOfReach = 255;
constexpr std::uint8_t NoHole = 253;
constexpr std::size_t MostZones = 250;
// Up to this many zones, the hits of a row are counted by zone from bit masks.
constexpr std::size_t MaskedZones = 16;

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

std::vector<Zone> LayOutZones(const HoleGrid& grid, const Machine& machine) {
    const double largest = LargestHitX(grid);
    const double need = largest - machine.travelX;
    const double longest = std::min(machine.repositionMax, machine.travelX);
    std::size_t count = 1;
    if (need > EdgeTolerance && longest > 0.0) {
        const double wanted = 1.0 + std::ceil((need - EdgeTolerance) / longest);
        const double allowed = std::min<double>(static_cast<double>(machine.repositions) + 1.0, MostZones);
        count = static_cast<std::size_t>(std::min(wanted, allowed));
    }
    double step = 0.0;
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
        if (i > 0) zones[i - 1].to = zone.from;
        zone.to = Infinite;
    }
    return zones;
}

enum class RowKind { Beyond, Clear, Near };

// The zone byte of every point of a row: a zone's index, StrikesClamp or OutOfReach; and the
// part each column lies in, where a lost hit is counted.
class ZoneMap {
public:
    ZoneMap(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, const std::vector<Zone>& zones)
        : grid_(grid), height_(conditions.Height), machine_(machine), zones_(zones), shapes_(DiesOf(grid, conditions).shapes),
          beyond_(static_cast<std::size_t>(grid.columns), OutOfReach) {
        for (std::size_t z = 0; z < zones.size(); ++z) deadZones_.push_back(DeadZones(machine, zones[z].offsetX));
        for (const DieShape& shape : shapes_) outlines_.push_back(HoleOutlineOf(shape));
        double reachX = 0.0, reachY = 0.0;
        for (std::size_t k = 1; k < shapes_.size(); ++k) {
            reachX = std::max(reachX, HoleReachX(shapes_[k]));
            reachY = std::max(reachY, HoleReachY(shapes_[k]));
        }
        reachX_ = reachX;
        // Rows whose holes' lowest points lie this high or higher cannot meet a clamp.
        clearFrom_ = machine.clamps.empty() ? -Infinite : machine.clampDepth + machine.clampClear + reachY;
        for (int shifted = 0; shifted < 2; ++shifted) {
            const std::vector<double>& x = shifted ? grid.oddRowX : grid.evenRowX;
            part_[shifted].resize(x.size());
            clearZone_[shifted].resize(x.size());
            nearClamps_[shifted].assign(x.size(), 0);
            for (std::size_t c = 0; c < x.size(); ++c) {
                part_[shifted][c] = PartOf(x[c]);
                clearZone_[shifted][c] = ZoneReaching(x[c], part_[shifted][c]);
                // The zones whose dead zones a hole here could reach along X; beyond 64 zones, all.
                for (std::size_t z = 0; z < zones.size(); ++z) {
                    bool near = z >= 64;
                    for (const DeadZone& dead : deadZones_[z]) {
                        near = near || (x[c] > dead.x0 - reachX - 1.0 && x[c] < dead.x1 + reachX + 1.0);
                    }
                    if (near) nearClamps_[shifted][c] |= std::uint64_t{1} << std::min<std::size_t>(z, 63);
                }
            }
        }
    }

    std::size_t Part(std::int32_t r, std::int32_t c) const {
        return part_[IsShiftedRow(grid_.geometry, r) ? 1 : 0][static_cast<std::size_t>(c)];
    }

    std::size_t ZoneCount() const { return zones_.size(); }
    // The zone bytes of the rows clear of the clamps, by column, without and with the shift.
    const std::vector<std::uint8_t>& ClearRow(int shifted) const { return clearZone_[shifted]; }

    // The zone bytes of row r, one per column; points without a hole get any value. The rows
    // clear of the clamps and those out of reach share a table; only the rows near the clamps
    // are filled into out.
    const std::uint8_t* Row(std::int32_t r, std::uint8_t* out, RowKind& kind) const {
        const auto columns = static_cast<std::size_t>(grid_.columns);
        const double y = height_ - grid_.Y(r);
        if (!(y <= machine_.travelY + EdgeTolerance)) {
            kind = RowKind::Beyond;
            return beyond_.data();
        }
        const int shifted = IsShiftedRow(grid_.geometry, r) ? 1 : 0;
        kind = RowKind::Clear;
        if (y >= clearFrom_) return clearZone_[shifted].data();
        kind = RowKind::Near;
        const std::uint8_t* levels = grid_.levels.data() + static_cast<std::size_t>(r) * columns;
        const std::vector<double>& x = shifted ? grid_.oddRowX : grid_.evenRowX;
        const std::uint8_t* clear = clearZone_[shifted].data();
        const std::uint64_t* near = nearClamps_[shifted].data();
        for (std::size_t c = 0; c < columns; ++c) {
            // The zone the column goes to when the row is clear of the clamps is the answer
            // whenever none of that zone's clamps is near.
            const std::uint8_t z = clear[c];
            if (levels[c] == 0) {
                out[c] = OutOfReach;
            } else if (z >= zones_.size() || !(near[c] >> std::min<std::uint8_t>(z, 63) & 1u)) {
                out[c] = z;
            } else {
                out[c] = ZoneClearOfClamps(x[c], y, outlines_[levels[c]], part_[shifted][c], near[c]);
            }
        }
        return out;
    }

    void Row(std::int32_t r, std::uint8_t* out) const {
        RowKind kind;
        const std::uint8_t* zones = Row(r, out, kind);
        if (zones != out) std::copy(zones, zones + grid_.columns, out);
    }

private:
    std::size_t PartOf(double x) const {
        std::size_t z = 0;
        while (z + 1 < zones_.size() && x >= zones_[z].to) ++z;
        return z;
    }
    bool Reaches(std::size_t z, double x) const {
        return x >= zones_[z].reachFrom - EdgeTolerance && x <= zones_[z].reachTo + EdgeTolerance;
    }
    // Calls take(z) for the zone of the part, then its neighbours nearest first, until it says yes.
    template <typename Take>
    static bool NearestFirst(std::size_t part, std::size_t count, Take&& take) {
        if (take(part)) return true;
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
    std::uint8_t ZoneClearOfClamps(double x, double y, const DieOutline& outline, std::size_t part, std::uint64_t near) const {
        std::uint8_t found = OutOfReach;
        NearestFirst(part, zones_.size(), [&](std::size_t z) {
            if (!Reaches(z, x)) return false;
            if (!(near >> std::min<std::size_t>(z, 63) & 1u)) {
                found = static_cast<std::uint8_t>(z);
                return true;
            }
            for (const DeadZone& dead : deadZones_[z]) {
                // Most clamps of the zone lie too far along X to be looked at closely.
                if (x < dead.x0 - reachX_ - 1.0 || x > dead.x1 + reachX_ + 1.0) continue;
                if (HoleEntersDeadZone(dead, outline, x, y)) {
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
    std::vector<DieOutline> outlines_;  // by level, as its holes are checked
    std::vector<std::vector<DeadZone>> deadZones_;  // by zone
    double clearFrom_ = 0.0;  // mm from the sheet's bottom edge
    double reachX_ = 0.0;     // the farthest any die's hole reaches from its centre along X
    std::vector<std::size_t> part_[2];          // by column, in unshifted and shifted rows
    std::vector<std::uint8_t> clearZone_[2];    // the zone of a hit in a row clear of the clamps
    std::vector<std::uint64_t> nearClamps_[2];  // by column: bit z, zone z's clamps may be in reach
    std::vector<std::uint8_t> beyond_;          // the zone bytes of a row out of reach
};

}  // namespace

namespace {

// A hit that strikes a clamp in every zone that reaches it: its point and its level.
struct StruckHit {
    std::size_t index = 0;
    std::uint8_t level = 0;
};

// A further zone that punches hits every other zone's clamps strike: the reposition from the last
// zone, a whole number of mm up to RepositionMax either way, that moves the clamps off them with
// the sheet still gripped by MinClamps and them within the table's reach. The shortest that takes
// them all, else the one that takes the most (the shorter of those); none when no reposition
// takes any. Its part of the sheet is empty: it punches only what the others cannot.
std::optional<Zone> FurtherZone(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                                const std::vector<Zone>& zones, const std::vector<StruckHit>& struck) {
    const std::vector<DieShape> shapes = DiesOf(grid, conditions).shapes;
    std::vector<DieOutline> outlines;
    for (const DieShape& shape : shapes) outlines.push_back(HoleOutlineOf(shape));
    struct Place {
        double x, y;
        const DieOutline* outline;
    };
    std::vector<Place> places;
    const auto columns = static_cast<std::size_t>(grid.columns);
    for (const StruckHit& hit : struck) {
        const auto r = static_cast<std::int32_t>(hit.index / columns), c = static_cast<std::int32_t>(hit.index % columns);
        places.push_back({grid.X(r, c), conditions.Height - grid.Y(r), &outlines[hit.level]});
    }
    const double from = zones.back().offsetX;
    const double longest = std::min(machine.repositionMax, conditions.Width + machine.travelX);
    const std::int32_t needed = MinClampsOf(machine);
    const auto takes = [&](double offset, std::size_t& taken, std::size_t enough) {
        const std::vector<DeadZone> dead = DeadZones(machine, offset);
        taken = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& place = places[i];
            bool clear = place.x >= offset - EdgeTolerance && place.x <= offset + machine.travelX + EdgeTolerance;
            for (std::size_t k = 0; clear && k < dead.size(); ++k) clear = !HoleEntersDeadZone(dead[k], *place.outline, place.x, place.y);
            if (clear) ++taken;
            else if (taken + (places.size() - i - 1) < enough) return;  // cannot reach `enough` any more
        }
    };
    std::optional<double> best;
    std::size_t bestTaken = 0;
    for (int pass = 0; pass < 2 && bestTaken < places.size(); ++pass) {
        // First the shortest reposition that takes them all; failing that, the one taking the most.
        for (double step = 1.0; step <= longest + 1e-9; step += 1.0) {
            for (const double signed_ : {step, -step}) {
                const double offset = from + signed_;
                if (GrippingClamps(machine, offset, conditions.Width) < needed) continue;
                std::size_t taken = 0;
                takes(offset, taken, pass == 0 ? places.size() : bestTaken + 1);
                if (pass == 0 ? taken == places.size() : taken > bestTaken) {
                    best = offset;
                    bestTaken = taken;
                    if (pass == 0) break;
                }
            }
            if (pass == 0 && best) break;
        }
    }
    if (!best || bestTaken == 0) return std::nullopt;
    Zone zone;
    zone.offsetX = *best;
    zone.reposition = *best - from;
    zone.reachFrom = *best;
    zone.reachTo = *best + machine.travelX;
    zone.from = zone.to = Infinite;
    return zone;
}

// Gives every hit of the grid a zone of plan.zones (their counts added to), taking the hits no zone
// can punch off the grid; those that strike a clamp go to `struck` as well, when given.
void AssignZones(HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, ZonePlan& plan,
                 std::vector<StruckHit>* struck) {
    {
        const ZoneMap map(grid, conditions, machine, plan.zones);
        const auto columns = static_cast<std::size_t>(grid.columns);
        const std::size_t count = plan.zones.size();
        std::vector<std::uint8_t> zoneOf(columns);
        ZoneBytes& bytes = plan.bytes;
        if (count > 1) {
            bytes.rows = grid.rows;
            bytes.columns = grid.columns;
            bytes.byColumn[0] = map.ClearRow(0);
            bytes.byColumn[1] = map.ClearRow(1);
            bytes.rowStart.assign(static_cast<std::size_t>(grid.rows), ZoneBytes::ByColumn);
        }
        // With few zones, a row's hits are counted by zone from bit masks of its holes and of its
        // zone bytes; the rows clear of the clamps share their masks.
        const bool masked = count <= MaskedZones;
        const std::size_t words = MaskWords(columns);
        std::uint8_t zoneValues[MaskedZones];
        for (std::size_t z = 0; z < MaskedZones; ++z) zoneValues[z] = static_cast<std::uint8_t>(z);
        std::vector<std::uint64_t> empty(words), rowZones, clearZones[2];
        if (masked) {
            rowZones.resize(count * words);
            for (int shifted = 0; shifted < 2; ++shifted) {
                clearZones[shifted].resize(count * words);
                EqualMasks(map.ClearRow(shifted).data(), columns, zoneValues, count, clearZones[shifted].data(), words);
            }
        }
        const std::uint8_t zero = 0;
        // Without masks, hits counted by their zone byte in a tally, without a branch per point.
        // Four tallies taken in turn: neighbouring points mostly share a zone, and one tally would
        // make every count wait for the one before.
        std::array<std::array<std::int64_t, 256>, 4> tallies{};
        auto lost = [&tallies] {
            std::int64_t sum = 0;
            for (const auto& tally : tallies) sum += tally[StrikesClamp] + tally[OutOfReach];
            return sum;
        };
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            RowKind kind;
            const std::uint8_t* zones = map.Row(r, zoneOf.data(), kind);
            std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * columns;
            if (count > 1 && kind != RowKind::Clear) {
                if (kind == RowKind::Beyond) {
                    bytes.rowStart[static_cast<std::size_t>(r)] = ZoneBytes::Beyond;
                } else {
                    bytes.rowStart[static_cast<std::size_t>(r)] = static_cast<std::int64_t>(bytes.own.size());
                    bytes.own.insert(bytes.own.end(), zones, zones + columns);
                }
            }
            bool rowLost = false;
            if (masked) {
                EqualMasks(levels, columns, &zero, 1, empty.data(), words);
                const std::uint64_t* zoneMasks = nullptr;
                if (kind == RowKind::Clear) {
                    zoneMasks = clearZones[IsShiftedRow(grid.geometry, r) ? 1 : 0].data();
                } else if (kind == RowKind::Near) {
                    EqualMasks(zones, columns, zoneValues, count, rowZones.data(), words);
                    zoneMasks = rowZones.data();
                }
                std::int64_t holes = 0, inZones = 0;
                for (std::size_t w = 0; w < words; ++w) {
                    const std::size_t valid = std::min<std::size_t>(64, columns - 64 * w);
                    const std::uint64_t keep = valid < 64 ? (std::uint64_t{1} << valid) - 1 : ~std::uint64_t{0};
                    holes += CountBits(~empty[w] & keep);
                }
                if (zoneMasks != nullptr) {
                    for (std::size_t z = 0; z < count; ++z) {
                        std::int64_t hits = 0;
                        for (std::size_t w = 0; w < words; ++w) hits += CountBits(~empty[w] & zoneMasks[z * words + w]);
                        plan.zones[z].hits += hits;
                        inZones += hits;
                    }
                }
                rowLost = inZones != holes;
            } else {
                const std::int64_t lostBefore = lost();
                std::size_t c = 0;
                for (; c + 4 <= columns; c += 4) {
                    for (std::size_t i = 0; i < 4; ++i) ++tallies[i][levels[c + i] != 0 ? zones[c + i] : NoHole];
                }
                for (; c < columns; ++c) ++tallies[0][levels[c] != 0 ? zones[c] : NoHole];
                rowLost = lost() != lostBefore;
            }
            if (!rowLost) continue;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::uint8_t level = levels[c];
                const std::uint8_t z = zones[c];
                if (level == 0 || z < count) continue;
                Zone& part = plan.zones[map.Part(r, static_cast<std::int32_t>(c))];
                ++(z == StrikesClamp ? part.clampLost : part.reachLost);
                if (struck != nullptr && z == StrikesClamp) struck->push_back({static_cast<std::size_t>(r) * columns + c, level});
                levels[c] = 0;
                --grid.counts[level - 1u];
            }
        }
        for (std::size_t z = 0; z < count; ++z) {
            for (const auto& tally : tallies) plan.zones[z].hits += tally[z];
        }
    }
}

}  // namespace

ZonePlan PlanZones(HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, bool furtherZone) {
    ZonePlan plan;
    try {
        plan.zones = LayOutZones(grid, machine);
        if (grid.size() == 0) return plan;
        // With a reposition to spare, the hits under the clamps are kept for a further zone.
        const auto allowed = static_cast<std::size_t>(std::clamp<std::int64_t>(machine.repositions, 0, static_cast<std::int64_t>(MostZones) - 1)) + 1;
        const bool spare = furtherZone && !machine.clamps.empty() && plan.zones.size() < allowed;
        std::vector<StruckHit> struck;
        AssignZones(grid, conditions, machine, plan, spare ? &struck : nullptr);
        if (struck.empty()) return plan;
        const std::optional<Zone> further = FurtherZone(grid, conditions, machine, plan.zones, struck);
        if (!further) return plan;
        // Again with the further zone: the hits beyond reach stay taken off and counted.
        for (const StruckHit& hit : struck) {
            grid.levels[hit.index] = hit.level;
            ++grid.counts[hit.level - 1u];
        }
        ZonePlan again;
        again.zones = plan.zones;
        for (Zone& zone : again.zones) zone.hits = zone.clampLost = 0;
        again.zones.push_back(*further);
        AssignZones(grid, conditions, machine, again, nullptr);
        return again;
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the zones of the sheet."));
    }
}


std::vector<std::uint8_t> ZoneOfHits(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                                     const ZonePlan& plan) {
    try {
        std::vector<std::uint8_t> zones(grid.size(), NoZone);
        if (grid.size() == 0) return zones;
        const auto columns = static_cast<std::size_t>(grid.columns);
        if (plan.zones.size() <= 1) {
            for (std::size_t i = 0; i < zones.size(); ++i) zones[i] = grid.levels[i] != 0 ? 0 : NoZone;
            return zones;
        }
        const auto count = static_cast<std::uint8_t>(plan.zones.size());
        if (plan.bytes.Fits(grid)) {
            for (std::int32_t r = 0; r < grid.rows; ++r) {
                const std::size_t start = static_cast<std::size_t>(r) * columns;
                const std::uint8_t* row = plan.bytes.Row(grid, r);
                if (row == nullptr) continue;
                const std::uint8_t* levels = grid.levels.data() + start;
                for (std::size_t c = 0; c < columns; ++c) zones[start + c] = levels[c] != 0 && row[c] < count ? row[c] : NoZone;
            }
            return zones;
        }
        const ZoneMap map(grid, conditions, machine, plan.zones);
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::size_t start = static_cast<std::size_t>(r) * columns;
            std::uint8_t* out = zones.data() + start;
            const std::uint8_t* levels = grid.levels.data() + start;
            map.Row(r, out);
            for (std::size_t c = 0; c < columns; ++c) {
                const std::uint8_t z = out[c];
                out[c] = levels[c] != 0 && z < count ? z : NoZone;
            }
        }
        return zones;
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the zones of the sheet."));
    }
}

HoleGrid ZoneGrid(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                  const ZonePlan& plan, std::size_t zone) {
    try {
        HoleGrid own = grid;
        if (plan.zones.size() <= 1 || own.size() == 0) return own;
        const ZoneMap map(grid, conditions, machine, plan.zones);
        const auto columns = static_cast<std::size_t>(grid.columns);
        std::vector<std::uint8_t> zoneOf(columns);
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            map.Row(r, zoneOf.data());
            std::uint8_t* levels = own.levels.data() + static_cast<std::size_t>(r) * columns;
            for (std::size_t c = 0; c < columns; ++c) {
                if (zoneOf[c] != zone) levels[c] = 0;
            }
        }
        CountLevels(own.levels, own.counts);
        return own;
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the zones of the sheet."));
    }
}

}  // namespace ombrelo
