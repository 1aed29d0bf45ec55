// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which each die's hits are punched; one definition that the punch data writer and
// the travel of the sheet report both walk, so the travel is that of the file written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/press/machine.h"

namespace ombrelo {

// How each die's hits follow each other.
//   Rows        the grid's order: rows from the top, each from the left (the classic order).
//   Serpentine  the die's rows from the top, every other one of them from the right; rows without
//               a hit of the die do not count, so the die never runs back along an empty row.
//   Nearest     from each hit to the nearest one of the die not yet punched; the first die starts
//               at its first hit in grid order, every later die at its hit nearest to the last hit
//               of the die before. Ties go to the hit first in grid order.
//   Shortest    the nearest path, then shortened by chains of moves that reverse a stretch of it
//               (2-opt), by moves that carry up to three hits elsewhere (Or-opt), and by kicks
//               kept where the moves after them end shorter; each die keeps its first hit.
//   Spread      each die's points in classes of which no two points are grid neighbours (two in
//               the square layout, by whether row + column is even; three in the honeycomb one),
//               class after class, each in serpentine order: a hit never follows its neighbour
//               directly except where a class ends and the next begins.
enum class PunchOrder { Rows, Serpentine, Nearest, Shortest, Spread };

// "rows", "serpentine", "nearest", "shortest", "spread".
const char* PunchOrderName(PunchOrder order);
std::optional<PunchOrder> PunchOrderNamed(std::string_view name);
inline constexpr PunchOrder AllPunchOrders[] = {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest,
                                                PunchOrder::Shortest, PunchOrder::Spread};

// The order of the dies: their list order (the classic one), or by the number of their command
// (T10 before T20), which on most presses is the turret's station order. Commands without a
// number come after the numbered ones; equal numbers keep their list order.
enum class DieOrder { List, Turret };
const char* DieOrderName(DieOrder order);  // "list", "turret"
std::optional<DieOrder> DieOrderNamed(std::string_view name);

// The number of a selection command: its first run of digits (T10 -> 10, T305A -> 305).
std::optional<std::uint64_t> CommandNumber(std::string_view command);

// The levels 1 to dies.size() in the order the dies are punched.
std::vector<std::uint8_t> DieSequence(const std::vector<DieEntry>& dies, DieOrder order);

// The default OrderBudget: what the shortest order may spend on a sheet, in seconds of a
// nominal machine. The budget counts work, not time, so the path is the same on every machine.
inline constexpr double DefaultOrderBudget = 2.0;

// Everything the walk goes by.
struct PunchPlan {
    PunchPlan() = default;
    explicit PunchPlan(PunchOrder walk) : order(walk) {}
    PunchOrder order = PunchOrder::Rows;
    std::vector<std::uint8_t> dies;  // levels in the order they are punched; empty: list order
    double budget = DefaultOrderBudget;
    const Machine* machine = nullptr;  // the shortest order weighs moves by its time; none: by length
    // Looked at now and then by the shortest order: once set, it ends its moves at the next look,
    // with the path as far as it got (every hit in it, never longer than the nearest path).
    const std::atomic<bool>* stop = nullptr;
};

// The plan for these dies.
PunchPlan MakePunchPlan(PunchOrder order, DieOrder dieOrder, const std::vector<DieEntry>& dies,
                        double budget = DefaultOrderBudget, const Machine* machine = nullptr);

// The levels in the plan's order, every die of the grid once.
std::vector<std::uint8_t> PlannedDies(const HoleGrid& grid, const PunchPlan& plan);

// The grid indices (r * columns + c) of every hit in the nearest order, die after die.
std::vector<std::uint32_t> NearestOrder(const HoleGrid& grid);
// The same, and the other orders that go hit by hit (nearest, shortest, spread), in the plan's
// die order.
std::vector<std::uint32_t> ListedOrder(const HoleGrid& grid, const PunchPlan& plan);
inline bool IsListedOrder(PunchOrder order) { return order != PunchOrder::Rows && order != PunchOrder::Serpentine; }

// Whether two points are neighbours in the grid: beside each other in a row, or in the next row
// straight below or above (square layout) or half a pitch aside (honeycomb layout).
bool GridNeighbours(const GridGeometry& geometry, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);

// The way each die's hits run along a row in the two rows orders, by level: in the rows order
// always from the left; in the serpentine order from the left in the die's first row with a hit,
// turning after every row it has a hit in. Level 0 (no hole) runs neither way.
class RowDirections {
public:
    RowDirections(PunchOrder order, std::size_t dieCount)
        : turns_(order == PunchOrder::Serpentine), fromLeft_(dieCount + 1, 1), fromRight_(dieCount + 1, 0) {
        fromLeft_[0] = 0;
    }
    const std::uint8_t* FromLeft() const { return fromLeft_.data(); }
    const std::uint8_t* FromRight() const { return fromRight_.data(); }
    bool AnyFromRight() const { return fromRightCount_ > 0; }
    // After a row in which the die at `level` had a hit.
    void RowDone(std::size_t level) {
        if (!turns_) return;
        fromLeft_[level] ^= 1;
        fromRight_[level] ^= 1;
        if (fromRight_[level]) ++fromRightCount_;
        else --fromRightCount_;
    }

private:
    bool turns_;
    std::vector<std::uint8_t> fromLeft_, fromRight_;
    std::size_t fromRightCount_ = 0;
};

// Calls visit(level, row, column, index) once for every hit of the grid. The calls for one die
// come in the order its hits are punched; calls for different dies may interleave, as the rows
// orders take every die in one walk. With EmptyPointsToo the rows order also calls visit(0, ...)
// for every point without a hole, in its place: a visitor that can take level 0 along then runs
// without a branch per point, which noisy pictures make hard to predict. The other orders never
// visit such points. The walk is as fast as its visitor is inlined into its loops; a visitor
// called from that many places may need __attribute__((always_inline)) for it.
template <bool EmptyPointsToo = false, typename Visit>
void VisitHits(const HoleGrid& grid, PunchOrder order, Visit&& visit) {
    const std::int32_t rows = grid.rows;
    const std::int32_t columns = grid.columns;
    const std::uint8_t* levels = grid.levels.data();
    switch (order) {
        case PunchOrder::Rows: {
            std::size_t index = 0;
            for (std::int32_t r = 0; r < rows; ++r) {
                for (std::int32_t c = 0; c < columns; ++c, ++index) {
                    if (EmptyPointsToo || levels[index] != 0) visit(static_cast<std::int32_t>(levels[index]), r, c, index);
                }
            }
            return;
        }
        case PunchOrder::Serpentine: {
            // Each row is swept from the left for the dies running that way, then from the right
            // for the others.
            RowDirections directions(order, grid.counts.size());
            const std::uint8_t* fromLeft = directions.FromLeft();
            const std::uint8_t* fromRight = directions.FromRight();
            std::vector<std::int32_t> lastRow(grid.counts.size() + 1, -1);  // with a hit, by level
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::size_t start = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
                const std::uint8_t* row = levels + start;
                for (std::int32_t c = 0; c < columns; ++c) {
                    const std::uint8_t level = row[c];
                    lastRow[level] = r;
                    if (fromLeft[level]) visit(static_cast<std::int32_t>(level), r, c, start + static_cast<std::size_t>(c));
                }
                if (directions.AnyFromRight()) {
                    for (std::int32_t c = columns - 1; c >= 0; --c) {
                        const std::uint8_t level = row[c];
                        if (fromRight[level]) visit(static_cast<std::int32_t>(level), r, c, start + static_cast<std::size_t>(c));
                    }
                }
                for (std::size_t level = 1; level < lastRow.size(); ++level) {
                    if (lastRow[level] == r) directions.RowDone(level);
                }
            }
            return;
        }
        case PunchOrder::Nearest:
        case PunchOrder::Shortest:
        case PunchOrder::Spread: {
            const std::size_t stride = static_cast<std::size_t>(columns);
            for (const std::uint32_t index : ListedOrder(grid, PunchPlan{order})) {
                visit(static_cast<std::int32_t>(levels[index]), static_cast<std::int32_t>(index / stride),
                      static_cast<std::int32_t>(index % stride), static_cast<std::size_t>(index));
            }
            return;
        }
    }
}

// The same in the plan's order. The rows orders visit the dies interleaved as above; the caller
// takes them in the plan's die order. The others visit die after die in that order.
template <bool EmptyPointsToo = false, typename Visit>
void VisitHits(const HoleGrid& grid, const PunchPlan& plan, Visit&& visit) {
    if (!IsListedOrder(plan.order)) {
        VisitHits<EmptyPointsToo>(grid, plan.order, visit);
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(grid.columns);
    const std::uint8_t* levels = grid.levels.data();
    for (const std::uint32_t index : ListedOrder(grid, plan)) {
        visit(static_cast<std::int32_t>(levels[index]), static_cast<std::int32_t>(index / stride),
              static_cast<std::int32_t>(index % stride), static_cast<std::size_t>(index));
    }
}

}  // namespace ombrelo
