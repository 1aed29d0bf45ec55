// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle time walked hit by hit in the order written; moves along a row, the most common by
// far, are looked up by their number of columns.
#include "engine/cycle_time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/byte_masks.h"
#include "engine/error.h"
#include "engine/message.h"

namespace ombrelo {

namespace {

// Moves along a row of up to this many columns are looked up.
constexpr std::size_t RowTableSize = 4096;
// The rows order walks bit masks of the hits with up to this many dies used and zones.
constexpr std::size_t MaskedMost = 16;

struct DieRun {
    std::int32_t firstRow = -1, firstColumn = 0;  // row -1: no hit yet
    std::int32_t lastRow = -1, lastColumn = 0;
    double seconds = 0.0;  // of its hits after its first
    double travel = 0.0;   // mm, from its first hit
};

class ZoneMeter {
public:
    ZoneMeter(const Machine& machine, const HoleGrid& grid) : machine_(machine) {
        const double step = grid.geometry.pitchPx * grid.geometry.scale;
        const std::size_t size = std::min<std::size_t>(RowTableSize, static_cast<std::size_t>(std::max(grid.columns, 1)) + 1);
        alongRow_.resize(size);
        for (std::size_t du = 0; du < size; ++du) alongRow_[du] = HitSeconds(machine, static_cast<double>(du) * step, 0.0);
        step_ = step;
    }

    // The runs of every die through one zone's grid.
    std::vector<DieRun> Walk(const HoleGrid& grid, const PunchPlan& walk) const {
        std::vector<DieRun> runs(grid.counts.size() + 1);
        VisitHits(grid, walk, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                   __attribute__((always_inline)) { Take(grid, runs[static_cast<std::size_t>(level)], r, c); });
        return runs;
    }

    // The runs of every die in every zone at once in the rows order, which takes each zone's
    // hits in grid order: one walk over the grid instead of one per zone. By zone * (N + 1) +
    // level; without zones (an empty zoneOf), by level.
    std::vector<DieRun> WalkRows(const HoleGrid& grid, const std::vector<std::uint8_t>& zoneOf, std::size_t zoneCount) const {
        const std::size_t stride = grid.counts.size() + 1;
        std::vector<DieRun> runs(zoneCount * stride);
        const auto columns = static_cast<std::size_t>(grid.columns);
        const std::uint8_t* levels = grid.levels.data();
        const std::uint8_t* zones = zoneOf.empty() ? nullptr : zoneOf.data();
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::size_t start = static_cast<std::size_t>(r) * columns;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::uint8_t level = levels[start + c];
                if (level == 0) continue;
                const std::size_t zone = zones ? zones[start + c] : 0;
                Take(grid, runs[zone * stride + level], r, static_cast<std::int32_t>(c));
            }
        }
        return runs;
    }

    // The rows order with few dies used and few zones: each row's hits as bit masks by die and
    // by zone, a die's moves along the row found from the gaps between its bits with the sums
    // kept in registers. By zone * (N + 1) + level, as WalkRows; with one zone, zones is null.
    std::vector<DieRun> WalkMasked(const HoleGrid& grid, const std::vector<std::uint8_t>& used, const ZoneBytes* zones,
                                   std::size_t zoneCount) const {
        const std::size_t stride = grid.counts.size() + 1;
        std::vector<DieRun> runs(zoneCount * stride);
        const auto columns = static_cast<std::size_t>(grid.columns);
        const std::size_t words = MaskWords(columns);
        std::vector<std::uint64_t> dieMasks(used.size() * words), rowZones(zoneCount * words), clearZones[2];
        std::uint8_t zoneValues[MaskedMost];
        for (std::size_t z = 0; z < MaskedMost; ++z) zoneValues[z] = static_cast<std::uint8_t>(z);
        // Rows with moves longer than the table: each move looked up only after a check.
        const bool wide = alongRow_.size() <= columns;
        if (zones != nullptr) {
            for (int shifted = 0; shifted < 2; ++shifted) {
                clearZones[shifted].resize(zoneCount * words);
                EqualMasks(zones->byColumn[shifted].data(), columns, zoneValues, zoneCount, clearZones[shifted].data(), words);
            }
        }
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::uint64_t* zoneMasks = nullptr;
            if (zones != nullptr) {
                const std::int64_t start = zones->rowStart[static_cast<std::size_t>(r)];
                if (start == ZoneBytes::Beyond) continue;
                if (start == ZoneBytes::ByColumn) {
                    zoneMasks = clearZones[IsShiftedRow(grid.geometry, r) ? 1 : 0].data();
                } else {
                    EqualMasks(zones->own.data() + start, columns, zoneValues, zoneCount, rowZones.data(), words);
                    zoneMasks = rowZones.data();
                }
            }
            EqualMasks(grid.levels.data() + static_cast<std::size_t>(r) * columns, columns, used.data(), used.size(),
                       dieMasks.data(), words);
            for (std::size_t z = 0; z < zoneCount; ++z) {
                for (std::size_t k = 0; k < used.size(); ++k) {
                    DieRun& run = runs[z * stride + used[k]];
                    const std::uint64_t* die = dieMasks.data() + k * words;
                    const std::uint64_t* zone = zoneMasks != nullptr ? zoneMasks + z * words : nullptr;
                    if (wide) {
                        RunRow<true>(grid, run, r, die, zone, words);
                    } else {
                        RunRow<false>(grid, run, r, die, zone, words);
                    }
                }
            }
        }
        return runs;
    }

private:
    // One die's hits in row r: the set bits of its mask (and of the zone's, if any).
    template <bool Wide>
    void RunRow(const HoleGrid& grid, DieRun& run, std::int32_t r, const std::uint64_t* die, const std::uint64_t* zone,
                std::size_t words) const {
        std::size_t w = 0;
        std::uint64_t m = 0;
        for (; w < words; ++w) {
            m = die[w] & (zone != nullptr ? zone[w] : ~std::uint64_t{0});
            if (m != 0) break;
        }
        if (w == words) return;
        const auto first = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
        m &= m - 1;
        if (run.lastRow < 0) {
            run.firstRow = r;
            run.firstColumn = first;
        } else {
            Between(grid, run, r, first);
        }
        // Two sums in turn, so each addition need not wait for the one before.
        double even = 0.0, odd = 0.0;
        std::int32_t last = first;
        const double* table = alongRow_.data();
        const std::size_t size = alongRow_.size();
        for (;;) {
            while (m != 0) {
                const auto c = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
                m &= m - 1;
                const auto du = static_cast<std::size_t>(c - last);
                even += !Wide || du < size ? table[du] : Far(du);
                last = c;
                if (m == 0) break;
                const auto c2 = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
                m &= m - 1;
                const auto du2 = static_cast<std::size_t>(c2 - last);
                odd += !Wide || du2 < size ? table[du2] : Far(du2);
                last = c2;
            }
            if (++w == words) break;
            m = die[w] & (zone != nullptr ? zone[w] : ~std::uint64_t{0});
        }
        run.seconds += even + odd;
        run.travel += static_cast<double>(last - first) * step_;
        run.lastRow = r;
        run.lastColumn = last;
    }

    [[gnu::noinline]] double Far(std::size_t du) const { return HitSeconds(machine_, static_cast<double>(du) * step_, 0.0); }

    __attribute__((always_inline)) void Take(const HoleGrid& grid, DieRun& run, std::int32_t r, std::int32_t c) const {
        if (run.lastRow == r) {
            const auto du = static_cast<std::size_t>(std::abs(c - run.lastColumn));
            run.seconds += du < alongRow_.size() ? alongRow_[du] : HitSeconds(machine_, static_cast<double>(du) * step_, 0.0);
            run.travel += static_cast<double>(du) * step_;
        } else if (run.lastRow < 0) {
            run.firstRow = r;
            run.firstColumn = c;
        } else {
            Between(grid, run, r, c);
        }
        run.lastRow = r;
        run.lastColumn = c;
    }

    // A move to another row: far rarer than moves along one.
    [[gnu::noinline]] void Between(const HoleGrid& grid, DieRun& run, std::int32_t r, std::int32_t c) const {
        const double dx = grid.X(r, c) - grid.X(run.lastRow, run.lastColumn), dy = grid.Y(r) - grid.Y(run.lastRow);
        run.seconds += HitSeconds(machine_, dx, dy);
        run.travel += std::hypot(dx, dy);
    }

    const Machine& machine_;
    std::vector<double> alongRow_;
    double step_ = 0.0;
};

}  // namespace

CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, PunchOrder order) {
    return MeasureCycleTime(grid, conditions, machine, plan, PunchPlan(order));
}

CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, const PunchPlan& walk) {
    CycleTime time;
    try {
        time.dieSeconds.assign(grid.counts.size(), 0.0);
        time.load = machine.sheetLoad;
        time.repositionCount = static_cast<std::int64_t>(plan.Repositions());
        time.repositions = static_cast<double>(time.repositionCount) * machine.reposition;
        if (grid.size() == 0) return time;
        const ZoneMeter meter(machine, grid);
        bool started = false;
        std::size_t lastLevel = 0;
        double lastX = 0.0, lastY = 0.0;  // the hit before, in the press's coordinates
        const std::size_t zoneCount = std::max<std::size_t>(plan.zones.size(), 1);
        const std::size_t stride = grid.counts.size() + 1;
        // The rows order of several zones in one walk; every other walk zone by zone.
        std::vector<DieRun> allRuns;
        if (walk.order == PunchOrder::Rows) {
            std::vector<std::uint8_t> used;
            for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
                if (grid.counts[level - 1] > 0) used.push_back(static_cast<std::uint8_t>(level));
            }
            const bool fits = zoneCount == 1 || plan.bytes.Fits(grid);
            if (used.size() <= MaskedMost && zoneCount <= MaskedMost && fits) {
                allRuns = meter.WalkMasked(grid, used, zoneCount > 1 ? &plan.bytes : nullptr, zoneCount);
            } else {
                allRuns = meter.WalkRows(grid, zoneCount > 1 ? ZoneOfHits(grid, conditions, machine, plan) : std::vector<std::uint8_t>{},
                                         zoneCount);
            }
        }
        const std::vector<std::uint8_t> dies = PlannedDies(grid, walk);
        for (std::size_t z = 0; z < zoneCount; ++z) {
            const double offset = z < plan.zones.size() ? plan.zones[z].offsetX : 0.0;
            HoleGrid own;
            if (zoneCount > 1 && allRuns.empty()) own = ZoneGrid(grid, conditions, machine, plan, z);
            const HoleGrid& zoneGrid = zoneCount > 1 && allRuns.empty() ? own : grid;
            std::vector<DieRun> zoneRuns;
            if (allRuns.empty()) zoneRuns = meter.Walk(zoneGrid, walk);
            const DieRun* runs = allRuns.empty() ? zoneRuns.data() : allRuns.data() + z * stride;
            for (const std::size_t level : dies) {
                const DieRun& run = runs[level];
                if (run.firstRow < 0) continue;
                const double x = zoneGrid.X(run.firstRow, run.firstColumn) - offset, y = zoneGrid.Y(run.firstRow);
                double seconds = run.seconds;
                seconds += started ? HitSeconds(machine, x - lastX, y - lastY) : 60.0 / HitRateAt(machine, 0.0);
                time.travel += run.travel + (started ? std::hypot(x - lastX, y - lastY) : 0.0);
                if (!started || level != lastLevel) {
                    ++time.changes;
                    time.toolChanges += machine.toolChange;
                    time.dieSeconds[level - 1] += machine.toolChange;
                }
                time.hits += seconds;
                time.dieSeconds[level - 1] += seconds;
                started = true;
                lastLevel = level;
                lastX = zoneGrid.X(run.lastRow, run.lastColumn) - offset;
                lastY = zoneGrid.Y(run.lastRow);
            }
        }
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the sheet report."));
    }
    return time;
}

}  // namespace ombrelo
