// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle time walked hit by hit in the order written, at the positions as the punch data
// writes them; moves along a row, the most common by far, are looked up by their length.
#include "engine/order/cycle_time.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "engine/base/byte_masks.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "engine/base/portable.h"
#include "engine/grid/written_positions.h"

namespace ombrelo {

namespace {

// Moves along a row of up to this many steps of the written X (tenths of a mm in the classic
// punch data) are looked up.
constexpr std::int64_t RowTableSize = std::int64_t{1} << 16;
// The rows order walks bit masks of the hits with up to this many dies used and zones.
constexpr std::size_t MaskedMost = 16;
// A move along a row not looked up yet.
constexpr double NotYet = std::numeric_limits<double>::quiet_NaN();
// The rows order's bit-mask walk takes the rows in bands of this many, on several threads for a
// large sheet; the bands are the same however many threads there are, and so are the sums.
constexpr std::int32_t RowBand = 32;

// An entry of the table of moves along a row, which the threads of one walk fill as they meet
// moves not yet looked up: every thread stores the same value, so relaxed loads and stores do.
inline double LoadMove(const double& entry) {
    return RelaxedLoad(entry);
}
inline void StoreMove(double& entry, double seconds) {
    RelaxedStore(entry, seconds);
}

struct DieRun {
    std::int32_t firstRow = -1, firstColumn = 0;  // row -1: no hit yet
    std::int32_t lastRow = -1, lastColumn = 0;
    double seconds = 0.0;  // of its hits after its first
    double travel = 0.0;   // mm, from its first hit
};

// The written X and Y of a zone's hits in the press's coordinates: X less the zone's grip, each
// as the punch data writes it, in steps of its last digit.
struct ZoneWords {
    WrittenWords words;
    std::vector<std::int64_t> x[2];  // by column, without and with the shift: whole steps
};

class ZoneMeter {
public:
    ZoneMeter(const Machine& machine, const HoleGrid& grid, const PunchConditions& conditions, const ZonePlan& plan,
              std::size_t zoneCount, int decimals)
        : machine_(machine), geometry_(grid.geometry) {
        std::int64_t longest = 0;
        for (std::size_t z = 0; z < zoneCount; ++z) {
            ZoneWords& zone = zones_.emplace_back();
            zone.words = WrittenWordsOf(grid, conditions.Height, decimals, z < plan.zones.size() ? plan.zones[z].offsetX : 0.0);
            for (int shifted = 0; shifted < 2; ++shifted) {
                const std::vector<double>& words = shifted ? zone.words.oddX : zone.words.evenX;
                std::vector<std::int64_t>& x = zone.x[shifted];
                x.assign(words.begin(), words.end());
                if (!x.empty()) longest = std::max(longest, x.back() - x.front());
                // Moves along a row are looked up without a check only where X grows column by column.
                for (std::size_t c = 1; c < x.size(); ++c) wide_ = wide_ || x[c] < x[c - 1];
            }
        }
        mmPerStep_ = 1.0 / zones_.front().words.stepsPerMm;
        // Filled as the moves come, so that a wide sheet costs no more than the moves it has.
        alongRow_.assign(static_cast<std::size_t>(std::min(RowTableSize, longest + 1)), NotYet);
        wide_ = wide_ || longest >= RowTableSize;
    }

    // Where a hit of zone z is on the press, in mm.
    double X(std::size_t z, std::int32_t r, std::int32_t c) const {
        return static_cast<double>(Words(z, r)[static_cast<std::size_t>(c)]) * mmPerStep_;
    }
    double Y(std::size_t z, std::int32_t r) const { return zones_[z].words.Y(r) * mmPerStep_; }

    // The runs of every die through zone z's grid.
    std::vector<DieRun> Walk(const HoleGrid& grid, const PunchPlan& walk, std::size_t z) {
        std::vector<DieRun> runs(grid.counts.size() + 1);
        VisitHits(grid, walk, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                   __attribute__((always_inline)) { Take(runs[static_cast<std::size_t>(level)], r, c, z); });
        return runs;
    }

    // The runs of every die in every zone at once in the rows order, which takes each zone's
    // hits in grid order: one walk over the grid instead of one per zone. By zone * (N + 1) +
    // level; without zones (an empty zoneOf), by level.
    std::vector<DieRun> WalkRows(const HoleGrid& grid, const std::vector<std::uint8_t>& zoneOf, std::size_t zoneCount) {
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
                if (zone >= zoneCount) continue;
                Take(runs[zone * stride + level], r, static_cast<std::int32_t>(c), zone);
            }
        }
        return runs;
    }

    // The rows order with few dies used and few zones: each row's hits as bit masks by die and
    // by zone, a die's moves along the row found from the gaps between its bits with the sums
    // kept in registers. By zone * (N + 1) + level, as WalkRows; with one zone, zones is null.
    std::vector<DieRun> WalkMasked(const HoleGrid& grid, const std::vector<std::uint8_t>& used, const ZoneBytes* zones,
                                   std::size_t zoneCount) {
        const std::size_t stride = grid.counts.size() + 1;
        const auto columns = static_cast<std::size_t>(grid.columns);
        const std::size_t words = MaskWords(columns);
        std::vector<std::uint64_t> clearZones[2];
        std::uint8_t zoneValues[MaskedMost];
        for (std::size_t z = 0; z < MaskedMost; ++z) zoneValues[z] = static_cast<std::uint8_t>(z);
        if (zones != nullptr) {
            for (int shifted = 0; shifted < 2; ++shifted) {
                clearZones[shifted].resize(zoneCount * words);
                EqualMasks(zones->byColumn[shifted].data(), columns, zoneValues, zoneCount, clearZones[shifted].data(), words);
            }
        }
        // Each band's runs of its own, then joined band after band: a run going on in a later
        // band moves there from its last hit in the bands before.
        const auto bands = static_cast<std::size_t>((grid.rows + RowBand - 1) / RowBand);
        std::vector<std::vector<DieRun>> banded(bands);
        const unsigned threads =
            static_cast<unsigned>(std::min<std::size_t>(DefaultJobs(), grid.size() / 65536 + 1));
        ParallelFor(bands, threads, [&](std::size_t b) {
            std::vector<DieRun>& runs = banded[b];
            runs.resize(zoneCount * stride);
            std::vector<std::uint64_t> dieMasks(used.size() * words), rowZones(zoneCount * words);
            const auto first = static_cast<std::int32_t>(b) * RowBand;
            for (std::int32_t r = first; r < std::min(grid.rows, first + RowBand); ++r) {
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
                        if (wide_) {
                            RunRow<true>(run, r, die, zone, words, z);
                        } else {
                            RunRow<false>(run, r, die, zone, words, z);
                        }
                    }
                }
            }
        });
        std::vector<DieRun> runs(zoneCount * stride);
        for (const std::vector<DieRun>& band : banded) {
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const DieRun& part = band[i];
                if (part.firstRow < 0) continue;
                DieRun& run = runs[i];
                if (run.lastRow < 0) {
                    run = part;
                    continue;
                }
                Between(run, part.firstRow, part.firstColumn, i / stride);
                run.seconds += part.seconds;
                run.travel += part.travel;
                run.lastRow = part.lastRow;
                run.lastColumn = part.lastColumn;
            }
        }
        return runs;
    }

private:
    const std::int64_t* Words(std::size_t z, std::int32_t r) const {
        return zones_[z].x[IsShiftedRow(geometry_, r) ? 1 : 0].data();
    }

    // One die's hits in row r: the set bits of its mask (and of the zone's, if any).
    template <bool Wide>
    void RunRow(DieRun& run, std::int32_t r, const std::uint64_t* die, const std::uint64_t* zone, std::size_t words,
                std::size_t z) {
        std::size_t w = 0;
        std::uint64_t m = 0;
        for (; w < words; ++w) {
            m = die[w] & (zone != nullptr ? zone[w] : ~std::uint64_t{0});
            if (m != 0) break;
        }
        if (w == words) return;
        const auto first = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
        m &= m - 1;
        const DieRun before = run;
        if (run.lastRow < 0) {
            run.firstRow = r;
            run.firstColumn = first;
        } else {
            Between(run, r, first, z);
        }
        // Two sums in turn, so each addition need not wait for the one before. A move not
        // looked up yet makes the sum NaN, and the row is gone through again hit by hit.
        double even = 0.0, odd = 0.0;
        const std::int64_t* x = Words(z, r);
        std::int64_t last = x[first];
        std::int32_t lastColumn = first;
        const double* table = alongRow_.data();
        const std::uint64_t size = alongRow_.size();
        for (;;) {
            while (m != 0) {
                const auto c = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
                m &= m - 1;
                const std::int64_t du = x[c] - last;
                even += !Wide || static_cast<std::uint64_t>(du) < size ? LoadMove(table[du]) : Far(du);
                last = x[c];
                lastColumn = c;
                if (m == 0) break;
                const auto c2 = static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m)));
                m &= m - 1;
                const std::int64_t du2 = x[c2] - last;
                odd += !Wide || static_cast<std::uint64_t>(du2) < size ? LoadMove(table[du2]) : Far(du2);
                last = x[c2];
                lastColumn = c2;
            }
            if (++w == words) break;
            m = die[w] & (zone != nullptr ? zone[w] : ~std::uint64_t{0});
        }
        const double seconds = even + odd;
        if (std::isnan(seconds)) {
            run = before;
            SlowRow(run, r, die, zone, words, z);
            return;
        }
        run.seconds += seconds;
        run.travel += static_cast<double>(last - x[first]) * mmPerStep_;
        run.lastRow = r;
        run.lastColumn = lastColumn;
    }

    // The same hit by hit, looking up what is not yet.
    [[gnu::noinline]] void SlowRow(DieRun& run, std::int32_t r, const std::uint64_t* die, const std::uint64_t* zone,
                                   std::size_t words, std::size_t z) {
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t m = die[w] & (zone != nullptr ? zone[w] : ~std::uint64_t{0}); m != 0; m &= m - 1) {
                Take(run, r, static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(m))), z);
            }
        }
    }

    // A move along a row longer than the table.
    [[gnu::noinline]] double Far(std::int64_t du) const {
        return HitSeconds(machine_, static_cast<double>(du) * mmPerStep_, 0.0);
    }

    // A move of du steps along a row.
    double Along(std::int64_t du) {
        if (du >= static_cast<std::int64_t>(alongRow_.size())) return Far(du);
        double& entry = alongRow_[static_cast<std::size_t>(du)];
        double seconds = LoadMove(entry);
        if (std::isnan(seconds)) {
            seconds = HitSeconds(machine_, static_cast<double>(du) * mmPerStep_, 0.0);
            StoreMove(entry, seconds);
        }
        return seconds;
    }

    __attribute__((always_inline)) void Take(DieRun& run, std::int32_t r, std::int32_t c, std::size_t z) {
        if (run.lastRow == r) {
            const std::int64_t* x = Words(z, r);
            const std::int64_t du = std::abs(x[c] - x[run.lastColumn]);
            run.seconds += Along(du);
            run.travel += static_cast<double>(du) * mmPerStep_;
        } else if (run.lastRow < 0) {
            run.firstRow = r;
            run.firstColumn = c;
        } else {
            Between(run, r, c, z);
        }
        run.lastRow = r;
        run.lastColumn = c;
    }

    // A move to another row: far rarer than moves along one.
    [[gnu::noinline]] void Between(DieRun& run, std::int32_t r, std::int32_t c, std::size_t z) const {
        const double dx = X(z, r, c) - X(z, run.lastRow, run.lastColumn), dy = Y(z, r) - Y(z, run.lastRow);
        run.seconds += HitSeconds(machine_, dx, dy);
        run.travel += std::hypot(dx, dy);
    }

    const Machine& machine_;
    GridGeometry geometry_;
    std::vector<ZoneWords> zones_;
    std::vector<double> alongRow_;  // by steps of the written X: HitSeconds, or NotYet
    double mmPerStep_ = 0.1;
    bool wide_ = false;  // some move along a row may lie outside the table
};

}  // namespace

CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, PunchOrder order, int decimals) {
    return MeasureCycleTime(grid, conditions, machine, plan, PunchPlan(order), decimals);
}

CycleTime MeasureCycleTime(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                           const ZonePlan& plan, const PunchPlan& walk, int decimals) {
    CycleTime time;
    try {
        time.dieSeconds.assign(grid.counts.size(), 0.0);
        time.load = machine.sheetLoad;
        time.repositionCount = static_cast<std::int64_t>(plan.Repositions());
        time.repositions = static_cast<double>(time.repositionCount) * machine.reposition;
        if (grid.size() == 0) return time;
        const std::size_t zoneCount = std::max<std::size_t>(plan.zones.size(), 1);
        ZoneMeter meter(machine, grid, conditions, plan, zoneCount, decimals);
        bool started = false;
        std::size_t lastLevel = 0;
        double lastX = 0.0, lastY = 0.0;  // the hit before, in the press's coordinates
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
            std::vector<DieRun> zoneRuns;
            if (allRuns.empty()) {
                if (zoneCount > 1) {
                    zoneRuns = meter.Walk(ZoneGrid(grid, conditions, machine, plan, z), walk, z);
                } else {
                    zoneRuns = meter.Walk(grid, walk, z);
                }
            }
            const DieRun* runs = allRuns.empty() ? zoneRuns.data() : allRuns.data() + z * stride;
            if (z > 0 && !machine.Parks()) {
                time.afterReposition.push_back(started ? lastX - plan.zones[z].reposition : std::numeric_limits<double>::quiet_NaN());
            }
            if (z > 0 && started && machine.Parks()) {
                // To the park position before the reposition; the zone starts from there.
                const double parkX = *machine.parkX, parkY = *machine.parkY;
                time.repositions += MoveSeconds(machine, parkX - lastX, parkY - lastY);
                time.travel += std::hypot(parkX - lastX, parkY - lastY);
                lastX = parkX;
                lastY = parkY;
            }
            for (const std::size_t level : dies) {
                const DieRun& run = runs[level];
                if (run.firstRow < 0) continue;
                const double x = meter.X(z, run.firstRow, run.firstColumn), y = meter.Y(z, run.firstRow);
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
                lastX = meter.X(z, run.lastRow, run.lastColumn);
                lastY = meter.Y(z, run.lastRow);
            }
        }
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the sheet report."));
    }
    return time;
}

}  // namespace ombrelo
