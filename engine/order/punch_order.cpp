// SPDX-License-Identifier: GPL-3.0-or-later
// Punch order names, the die order, the nearest order found with the grid itself as the bucket
// grid, and the spread order.
#include "engine/order/punch_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/order/shortest_order.h"

namespace ombrelo {

const char* PunchOrderName(PunchOrder order) {
    switch (order) {
        case PunchOrder::Rows: return "rows";
        case PunchOrder::Serpentine: return "serpentine";
        case PunchOrder::Nearest: return "nearest";
        case PunchOrder::Shortest: return "shortest";
        case PunchOrder::Spread: return "spread";
    }
    return "rows";
}

std::optional<PunchOrder> PunchOrderNamed(std::string_view name) {
    for (PunchOrder order : AllPunchOrders) {
        if (name == PunchOrderName(order)) return order;
    }
    return std::nullopt;
}

const char* DieOrderName(DieOrder order) { return order == DieOrder::Turret ? "turret" : "list"; }

std::optional<DieOrder> DieOrderNamed(std::string_view name) {
    if (name == "list") return DieOrder::List;
    if (name == "turret") return DieOrder::Turret;
    return std::nullopt;
}

std::optional<std::uint64_t> CommandNumber(std::string_view command) {
    std::size_t i = 0;
    while (i < command.size() && (command[i] < '0' || command[i] > '9')) ++i;
    if (i == command.size()) return std::nullopt;
    std::uint64_t number = 0;
    for (; i < command.size() && command[i] >= '0' && command[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(command[i] - '0');
        // Beyond any station a press has: all such numbers count alike, after every smaller one.
        number = number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10 ? std::numeric_limits<std::uint64_t>::max()
                                                                                  : number * 10 + digit;
    }
    return number;
}

std::vector<std::uint8_t> DieSequence(const std::vector<DieEntry>& dies, DieOrder order) {
    std::vector<std::uint8_t> levels;
    for (std::size_t k = 1; k <= dies.size() && k <= 255; ++k) levels.push_back(static_cast<std::uint8_t>(k));
    if (order == DieOrder::Turret) {
        std::vector<std::optional<std::uint64_t>> numbers(levels.size() + 1);
        for (std::uint8_t level : levels) numbers[level] = CommandNumber(SelectionCommand(dies[level - 1]));
        std::stable_sort(levels.begin(), levels.end(), [&](std::uint8_t a, std::uint8_t b) {
            if (!numbers[b]) return numbers[a].has_value();
            return numbers[a] && *numbers[a] < *numbers[b];
        });
    }
    return levels;
}

PunchPlan MakePunchPlan(PunchOrder order, DieOrder dieOrder, const std::vector<DieEntry>& dies, double budget,
                        const Machine* machine) {
    PunchPlan plan;
    plan.order = order;
    if (dieOrder != DieOrder::List) plan.dies = DieSequence(dies, dieOrder);
    plan.budget = budget;
    plan.machine = machine;
    return plan;
}

std::vector<std::uint8_t> PlannedDies(const HoleGrid& grid, const PunchPlan& plan) {
    const std::size_t n = grid.counts.size();
    std::vector<std::uint8_t> levels;
    std::vector<bool> taken(n + 1, false);
    for (std::uint8_t level : plan.dies) {
        if (level == 0 || level > n || taken[level]) continue;
        taken[level] = true;
        levels.push_back(level);
    }
    for (std::size_t level = 1; level <= n; ++level) {
        if (!taken[level]) levels.push_back(static_cast<std::uint8_t>(level));
    }
    return levels;
}

bool GridNeighbours(const GridGeometry& geometry, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    const std::int64_t dr = std::int64_t{r2} - r1;
    if (!geometry.honeycomb) {
        const std::int64_t dc = std::int64_t{c2} - c1;
        return (dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1));
    }
    const std::int64_t du = (2 * std::int64_t{c2} + (r2 & 1)) - (2 * std::int64_t{c1} + (r1 & 1));
    return (dr == 0 && (du == 2 || du == -2)) || ((dr == 1 || dr == -1) && (du == 1 || du == -1));
}

namespace {

// Distances between grid points, measured on the lattice the grid is laid out on rather than on
// the stored positions, so that points the same number of steps apart tie exactly. u counts steps
// across (half pitches in the honeycomb layout, where shifted rows sit between, whole pitches in
// the square one), r counts rows; the squared distance is du² + q dr² in steps of u.
class Lattice {
public:
    explicit Lattice(const GridGeometry& geometry) : honeycomb_(geometry.honeycomb) {
        const double across = geometry.pitchPx * (honeycomb_ ? 0.5 : 1.0);
        const double rowRatio = geometry.rowPitchPx / across;
        q_ = rowRatio * rowRatio;
    }
    std::int32_t U(std::int32_t r, std::int32_t c) const { return honeycomb_ ? 2 * c + (r & 1) : c; }
    double Metric(std::int64_t du, std::int64_t dr) const {
        return static_cast<double>(du * du) + q_ * static_cast<double>(dr * dr);
    }
    bool Honeycomb() const { return honeycomb_; }
    double Q() const { return q_; }

private:
    bool honeycomb_;
    double q_ = 1.0;
};

// Points within this many pitches are looked up by position, nearest first; beyond, the search
// goes through cells of CellSide x CellSide points that count what is left in them.
constexpr double LocalPitches = 5.0;
constexpr std::int32_t CellSide = 16;

struct Offset {
    std::int32_t dr, dc;
    double metric;
};

class NearestSearch {
public:
    NearestSearch(const HoleGrid& grid)
        : grid_(grid), lattice_(grid.geometry), rows_(grid.rows), columns_(grid.columns),
          cellRows_((grid.rows + CellSide - 1) / CellSide), cellColumns_((grid.columns + CellSide - 1) / CellSide),
          left_(grid.levels), cellCount_(static_cast<std::size_t>(cellRows_) * static_cast<std::size_t>(cellColumns_), 0) {
        const double steps = LocalPitches * (lattice_.Honeycomb() ? 2.0 : 1.0);
        localLimit_ = steps * steps;
        for (int parity = 0; parity < 2; ++parity) local_[parity] = LocalOffsets(parity);
    }

    std::vector<std::uint32_t> Run(const std::vector<std::uint8_t>& dies) {
        std::vector<std::uint32_t> order;
        std::size_t total = 0;
        for (std::int32_t count : grid_.counts) total += static_cast<std::size_t>(count);
        order.reserve(total);
        bool started = false;
        std::int32_t r0 = 0, c0 = 0;
        for (const std::uint8_t level : dies) {
            const auto holes = static_cast<std::size_t>(grid_.counts[level - 1]);
            if (holes == 0) continue;
            const auto k = static_cast<std::uint8_t>(level);
            CountCells(k);
            for (std::size_t taken = 0; taken < holes; ++taken) {
                std::size_t index;
                if (!started) {
                    index = static_cast<std::size_t>(
                        static_cast<const std::uint8_t*>(std::memchr(left_.data(), k, left_.size())) - left_.data());
                    started = true;
                } else {
                    index = Nearest(k, r0, c0);
                }
                r0 = static_cast<std::int32_t>(index / static_cast<std::size_t>(columns_));
                c0 = static_cast<std::int32_t>(index % static_cast<std::size_t>(columns_));
                left_[index] = 0;
                --cellCount_[CellOf(r0, c0)];
                order.push_back(static_cast<std::uint32_t>(index));
            }
        }
        return order;
    }

private:
    std::vector<Offset> LocalOffsets(int parity) const {
        std::vector<Offset> offsets;
        const auto reachRows = static_cast<std::int32_t>(std::sqrt(localLimit_ / lattice_.Q())) + 1;
        const auto reachColumns = static_cast<std::int32_t>(LocalPitches) + 1;
        for (std::int32_t dr = -reachRows; dr <= reachRows; ++dr) {
            for (std::int32_t dc = -reachColumns; dc <= reachColumns; ++dc) {
                const std::int32_t du = lattice_.U(parity + dr, dc) - lattice_.U(parity, 0);
                const double metric = lattice_.Metric(du, dr);
                if (metric <= localLimit_) offsets.push_back({dr, dc, metric});
            }
        }
        // Among equal distances, (dr, dc) order is grid order for every point inside the grid.
        std::sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) {
            if (a.metric != b.metric) return a.metric < b.metric;
            if (a.dr != b.dr) return a.dr < b.dr;
            return a.dc < b.dc;
        });
        return offsets;
    }

    std::size_t CellOf(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(r / CellSide) * static_cast<std::size_t>(cellColumns_) +
               static_cast<std::size_t>(c / CellSide);
    }

    void CountCells(std::uint8_t k) {
        const std::uint8_t* row = left_.data();
        for (std::int32_t r = 0; r < rows_; ++r, row += columns_) {
            std::int32_t* counts = cellCount_.data() + static_cast<std::size_t>(r / CellSide) * static_cast<std::size_t>(cellColumns_);
            for (std::int32_t c = 0, cell = 0; c < columns_; c += CellSide, ++cell) {
                const std::int32_t end = std::min(columns_, c + CellSide);
                std::int32_t n = 0;
                for (std::int32_t i = c; i < end; ++i) n += row[i] == k;
                counts[cell] += n;
            }
        }
    }

    std::size_t Nearest(std::uint8_t k, std::int32_t r0, std::int32_t c0) const {
        for (const Offset& offset : local_[lattice_.Honeycomb() && (r0 & 1) != 0 ? 1 : 0]) {
            const std::int32_t r = r0 + offset.dr, c = c0 + offset.dc;
            if (r < 0 || r >= rows_ || c < 0 || c >= columns_) continue;
            const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
            if (left_[index] == k) return index;
        }
        return Far(k, r0, c0);
    }

    // The nearest hit of die k left anywhere: rings of cells around the cell of (r0, c0), each
    // ring searched only while it may hold a hit as near as the best one found.
    std::size_t Far(std::uint8_t k, std::int32_t r0, std::int32_t c0) const {
        const std::int32_t u0 = lattice_.U(r0, c0);
        const std::int32_t cellRow = r0 / CellSide, cellColumn = c0 / CellSide;
        const std::int32_t lastRing = std::max({cellRow, cellRows_ - 1 - cellRow, cellColumn, cellColumns_ - 1 - cellColumn});
        double best = std::numeric_limits<double>::infinity();
        std::size_t bestIndex = std::numeric_limits<std::size_t>::max();
        auto searchCell = [&](std::int32_t cr, std::int32_t cc) {
            if (cr < 0 || cr >= cellRows_ || cc < 0 || cc >= cellColumns_) return;
            if (cellCount_[static_cast<std::size_t>(cr) * static_cast<std::size_t>(cellColumns_) + static_cast<std::size_t>(cc)] == 0) return;
            const std::int32_t rFirst = cr * CellSide, rLast = std::min(rows_, rFirst + CellSide) - 1;
            const std::int32_t cFirst = cc * CellSide, cLast = std::min(columns_, cFirst + CellSide) - 1;
            const std::int64_t dr = std::max({0, rFirst - r0, r0 - rLast});
            const std::int64_t du = std::max({0, lattice_.U(0, cFirst) - u0, u0 - lattice_.U(1, cLast)});
            if (lattice_.Metric(du, dr) > best) return;
            for (std::int32_t r = rFirst; r <= rLast; ++r) {
                const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
                for (std::int32_t c = cFirst; c <= cLast; ++c) {
                    const std::size_t index = rowStart + static_cast<std::size_t>(c);
                    if (left_[index] != k) continue;
                    const double metric = lattice_.Metric(lattice_.U(r, c) - u0, r - r0);
                    if (metric < best || (metric == best && index < bestIndex)) {
                        best = metric;
                        bestIndex = index;
                    }
                }
            }
        };
        for (std::int32_t ring = 0; ring <= lastRing; ++ring) {
            if (ring > 0) {
                // Every point of ring `ring` lies that many cells away across or down, less one.
                const std::int64_t steps = static_cast<std::int64_t>(ring - 1) * CellSide + 1;
                const std::int64_t across = lattice_.Honeycomb() ? 2 * steps - 1 : steps;
                if (std::min(lattice_.Metric(across, 0), lattice_.Metric(0, steps)) > best) break;
            }
            for (std::int32_t cc = cellColumn - ring; cc <= cellColumn + ring; ++cc) {
                searchCell(cellRow - ring, cc);
                if (ring > 0) searchCell(cellRow + ring, cc);
            }
            for (std::int32_t cr = cellRow - ring + 1; cr <= cellRow + ring - 1; ++cr) {
                searchCell(cr, cellColumn - ring);
                searchCell(cr, cellColumn + ring);
            }
        }
        if (bestIndex == std::numeric_limits<std::size_t>::max()) throw Error(Message::Tr("The nearest punch order lost a hit."));
        return bestIndex;
    }

    const HoleGrid& grid_;
    Lattice lattice_;
    std::int32_t rows_, columns_, cellRows_, cellColumns_;
    std::vector<std::uint8_t> left_;  // levels of the hits not yet taken, 0 for the rest
    std::vector<std::int32_t> cellCount_;  // hits of the die under way left in each cell
    double localLimit_ = 0.0;
    std::vector<Offset> local_[2];  // by the parity of the row searched from
};

// The spread order: the hits counted by die and class, then laid out die after die, class after
// class, each class's hits in grid order, and every other row of a class turned round.
std::vector<std::uint32_t> SpreadOrder(const HoleGrid& grid, const std::vector<std::uint8_t>& dies) {
    const bool honeycomb = grid.geometry.honeycomb;
    const std::size_t classes = honeycomb ? 3 : 2;
    const std::size_t n = grid.counts.size();
    const std::size_t columns = static_cast<std::size_t>(grid.columns);
    // A point's class: (r + c) mod 2 in the square layout; in the honeycomb layout, whose
    // neighbours lie 2 half pitches aside or one row and one half pitch away, u mod 3 with u the
    // position in half pitches.
    auto classOf = [&](std::size_t r, std::size_t c) {
        return honeycomb ? (2 * c + (r & 1)) % 3 : (r + c) & 1;
    };
    std::vector<std::size_t> start((n + 1) * classes + 1, 0);
    for (std::size_t r = 0; r < static_cast<std::size_t>(grid.rows); ++r) {
        const std::uint8_t* row = grid.levels.data() + r * columns;
        for (std::size_t c = 0; c < columns; ++c) {
            if (row[c] != 0) ++start[row[c] * classes + classOf(r, c) + 1];
        }
    }
    // The blocks of (die, class) in the order they are punched.
    std::vector<std::size_t> blockOrder;
    for (std::uint8_t level : dies)
        for (std::size_t k = 0; k < classes; ++k) blockOrder.push_back(level * classes + k);
    std::vector<std::size_t> at(start.size() - 1, 0);
    std::size_t total = 0;
    for (std::size_t block : blockOrder) {
        at[block] = total;
        total += start[block + 1];
    }
    std::vector<std::uint32_t> order(total);
    std::vector<std::size_t> first = at;
    for (std::size_t r = 0; r < static_cast<std::size_t>(grid.rows); ++r) {
        const std::uint8_t* row = grid.levels.data() + r * columns;
        for (std::size_t c = 0; c < columns; ++c) {
            if (row[c] != 0) order[at[row[c] * classes + classOf(r, c)]++] = static_cast<std::uint32_t>(r * columns + c);
        }
    }
    // Each block's rows, every other one of those it has a hit in from the right.
    for (std::size_t block : blockOrder) {
        bool fromRight = false;
        std::size_t i = first[block];
        const std::size_t end = at[block];
        while (i < end) {
            const std::size_t row = order[i] / columns;
            std::size_t j = i;
            while (j < end && order[j] / columns == row) ++j;
            if (fromRight) std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            fromRight = !fromRight;
            i = j;
        }
    }
    return order;
}

}  // namespace

std::vector<std::uint32_t> NearestOrder(const HoleGrid& grid) { return ListedOrder(grid, PunchPlan{PunchOrder::Nearest}); }

std::vector<std::uint32_t> ListedOrder(const HoleGrid& grid, const PunchPlan& plan) {
    if (grid.size() == 0) return {};
    const std::vector<std::uint8_t> dies = PlannedDies(grid, plan);
    try {
        if (plan.order == PunchOrder::Spread) return SpreadOrder(grid, dies);
        std::vector<std::uint32_t> order = NearestSearch(grid).Run(dies);
        if (plan.order == PunchOrder::Shortest) {
            // By length first, then with a press by its time from there: the path is then never
            // slower than the shortest one.
            PunchPlan byLength = plan;
            byLength.machine = nullptr;
            const ShortenCount spent = ShortenPath(grid, byLength, order);
            if (plan.machine && spent.work < spent.budget && !spent.stopped) {
                PunchPlan byTime = plan;
                byTime.budget = plan.budget * (1.0 - static_cast<double>(spent.work) / static_cast<double>(spent.budget));
                ShortenPath(grid, byTime, order);
            }
        }
        return order;
    } catch (const std::bad_alloc&) {
        throw Error(plan.order == PunchOrder::Nearest ? Message::Tr("Not enough memory for the nearest punch order.")
                                                      : Message::Tr("Not enough memory for the %1 punch order.", {PunchOrderName(plan.order)}));
    }
}

}  // namespace ombrelo
