// SPDX-License-Identifier: GPL-3.0-or-later
// Punch order names, and the nearest order found with the grid itself as the bucket grid.
#include "engine/punch_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/error.h"
#include "engine/message.h"

namespace ombrelo {

const char* PunchOrderName(PunchOrder order) {
    switch (order) {
        case PunchOrder::Rows: return "rows";
        case PunchOrder::Serpentine: return "serpentine";
        case PunchOrder::Nearest: return "nearest";
    }
    return "rows";
}

std::optional<PunchOrder> PunchOrderNamed(std::string_view name) {
    for (PunchOrder order : {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest}) {
        if (name == PunchOrderName(order)) return order;
    }
    return std::nullopt;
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

    std::vector<std::uint32_t> Run() {
        std::vector<std::uint32_t> order;
        std::size_t total = 0;
        for (std::int32_t count : grid_.counts) total += static_cast<std::size_t>(count);
        order.reserve(total);
        bool started = false;
        std::int32_t r0 = 0, c0 = 0;
        for (std::size_t level = 1; level <= grid_.counts.size(); ++level) {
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

}  // namespace

std::vector<std::uint32_t> NearestOrder(const HoleGrid& grid) {
    if (grid.size() == 0) return {};
    try {
        return NearestSearch(grid).Run();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the nearest punch order."));
    }
}

}  // namespace ombrelo
