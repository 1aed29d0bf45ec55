// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest punch order: windows of the nearest path improved by 2-opt and Or-opt moves over
// lists of each hit's nearest neighbours, with the work counted against the budget.
#include "engine/order/shortest_order.h"
#include "engine/base/stop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ombrelo {

namespace {

struct Point {
    double x, y;  // mm
};

// The cost of a move: its length, or with a press its time.
class MoveCost {
public:
    explicit MoveCost(const Machine* machine) : machine_(machine) {}
    double operator()(const Point& a, const Point& b) const {
        const double dx = a.x - b.x, dy = a.y - b.y;
        return machine_ ? HitSeconds(*machine_, dx, dy) : std::sqrt(dx * dx + dy * dy);
    }
    // Gains below this are rounding, not gains.
    double Tolerance() const { return machine_ ? 1e-9 : 1e-7; }

private:
    const Machine* machine_;
};

constexpr std::size_t Neighbours = 8;    // per hit
constexpr std::size_t Window = 1u << 18;  // hits improved together at most
// Nodes looked at between two looks at the stop flag: a few microseconds of work.
constexpr std::uint32_t StopPoll = 1024;
constexpr std::size_t LongestSegment = 3;  // hits an Or-opt move carries
// The most positions one move may shift: a move that gains a little but turns round half the
// window costs more than many short ones that gain as much.
constexpr std::size_t LongestShift = 1000;

// One stretch of the path: node 0 is its first hit and stays first; with a fixed end, the last
// node is the hit that follows the stretch (the next window's or die's first) and stays last.
class Improver {
public:
    Improver(std::vector<Point> points, bool fixedEnd, const MoveCost& cost, std::uint64_t budget)
        : p_(std::move(points)), fixedEnd_(fixedEnd), cost_(cost), budget_(budget), m_(p_.size()) {
        tour_.resize(m_);
        pos_.resize(m_);
        for (std::uint32_t i = 0; i < m_; ++i) tour_[i] = pos_[i] = i;
        last_ = fixedEnd_ ? m_ - 2 : m_ - 1;
    }

    // Returns the units of work spent.
    std::uint64_t Run(std::uint64_t& moves) {
        if (m_ < 3 || last_ < 1) return 0;
        FindNeighbours();
        queued_.assign(m_, 0);
        // Hits carried any distance first, which the nearest path needs most where it left a hit
        // behind and came back for it much later; then the short moves of both kinds.
        CarryFar(moves);
        Improve(moves, [this](std::uint32_t a) { return ImproveNear(a); });
        return work_;
    }

    const std::vector<std::uint32_t>& Tour() const { return tour_; }

private:
    double D(std::uint32_t a, std::uint32_t b) const { return cost_(p_[a], p_[b]); }
    // The edge from position i to the next; none after the end.
    double Edge(std::size_t i) const { return i + 1 < m_ ? D(tour_[i], tour_[i + 1]) : 0.0; }

    void Push(std::uint32_t node) {
        if (queued_[node]) return;
        queued_[node] = 1;
        queue_.push_back(node);
    }
    void PushAround(std::size_t i) {
        if (i < m_) Push(tour_[i]);
        if (i + 1 < m_) Push(tour_[i + 1]);
    }

    // The nearest few of every node by length, from cells holding about three nodes each.
    void FindNeighbours() {
        double minX = p_[0].x, maxX = minX, minY = p_[0].y, maxY = minY;
        for (const Point& q : p_) {
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
        const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
        const double cells = std::max(1.0, static_cast<double>(m_) / 3.0);
        double side = std::sqrt(w * h / cells);
        side = std::max({side, w / cells, h / cells});
        const auto nx = static_cast<std::int64_t>(std::min(w / side, cells)) + 1;
        const auto ny = static_cast<std::int64_t>(std::min(h / side, cells)) + 1;
        auto cellX = [&](double x) { return std::min(nx - 1, static_cast<std::int64_t>((x - minX) / side)); };
        auto cellY = [&](double y) { return std::min(ny - 1, static_cast<std::int64_t>((y - minY) / side)); };
        std::vector<std::uint32_t> start(static_cast<std::size_t>(nx * ny) + 1, 0), members(m_);
        std::vector<std::uint32_t> cellOf(m_);
        for (std::uint32_t i = 0; i < m_; ++i) {
            cellOf[i] = static_cast<std::uint32_t>(cellY(p_[i].y) * nx + cellX(p_[i].x));
            ++start[cellOf[i] + 1];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t i = 0; i < m_; ++i) members[fill[cellOf[i]]++] = i;

        neighbours_.assign(m_ * Neighbours, NoNode);
        std::array<std::pair<double, std::uint32_t>, Neighbours> best;
        for (std::uint32_t i = 0; i < m_ && work_ < budget_; ++i) {
            if ((i & (StopPoll - 1)) == 0) ThrowIfStopRequested();
            std::size_t found = 0;
            const std::int64_t cx = cellX(p_[i].x), cy = cellY(p_[i].y);
            auto look = [&](std::int64_t x, std::int64_t y) {
                if (x < 0 || y < 0 || x >= nx || y >= ny) return;
                const auto cell = static_cast<std::size_t>(y * nx + x);
                // A node looked at here costs a small part of a move looked at: one unit per cell.
                ++work_;
                for (std::uint32_t k = start[cell]; k < start[cell + 1]; ++k) {
                    const std::uint32_t j = members[k];
                    if (j == i) continue;
                    const double dx = p_[i].x - p_[j].x, dy = p_[i].y - p_[j].y;
                    const double d = dx * dx + dy * dy;
                    if (found == Neighbours && !(d < best[found - 1].first)) continue;
                    std::size_t at = found < Neighbours ? found++ : Neighbours - 1;
                    while (at > 0 && d < best[at - 1].first) {
                        best[at] = best[at - 1];
                        --at;
                    }
                    best[at] = {d, j};
                }
            };
            const std::int64_t rings = std::max(nx, ny);
            for (std::int64_t ring = 0; ring <= rings; ++ring) {
                if (ring == 0) {
                    look(cx, cy);
                } else {
                    for (std::int64_t x = cx - ring; x <= cx + ring; ++x) {
                        look(x, cy - ring);
                        look(x, cy + ring);
                    }
                    for (std::int64_t y = cy - ring + 1; y <= cy + ring - 1; ++y) {
                        look(cx - ring, y);
                        look(cx + ring, y);
                    }
                }
                // Nodes in later rings lie at least `ring` cells away.
                const double reach = static_cast<double>(ring) * side;
                if (found == Neighbours && best[found - 1].first <= reach * reach) break;
            }
            for (std::size_t k = 0; k < found; ++k) neighbours_[i * Neighbours + k] = best[k].second;
        }
    }

    // Every node looked at, and again after a move changed an edge of it, until no move gains.
    template <typename Try>
    void Improve(std::uint64_t& moves, Try&& improve) {
        queue_.clear();
        for (std::uint32_t i = 0; i < m_; ++i) Push(tour_[i]);
        std::size_t head = 0;
        std::uint32_t polled = 0;
        while (head < queue_.size() && work_ < budget_) {
            if ((++polled & (StopPoll - 1)) == 0) ThrowIfStopRequested();
            const std::uint32_t a = queue_[head++];
            queued_[a] = 0;
            if (improve(a)) {
                ++moves;
                Push(a);
            }
            // The front of the queue is dropped once it is the larger part.
            if (head > m_ && head * 2 > queue_.size()) {
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head));
                head = 0;
            }
        }
        for (std::uint32_t a : queue_) queued_[a] = 0;
        queue_.clear();
    }

    // Or-opt over the path as a linked list, where carrying a segment any distance costs the same.
    void CarryFar(std::uint64_t& moves) {
        next_.assign(m_, NoNode);
        previous_.assign(m_, NoNode);
        for (std::size_t i = 0; i + 1 < m_; ++i) {
            next_[tour_[i]] = tour_[i + 1];
            previous_[tour_[i + 1]] = tour_[i];
        }
        Improve(moves, [this](std::uint32_t a) { return CarryFrom(a); });
        std::uint32_t node = tour_[0];
        for (std::size_t i = 0; i < m_; ++i, node = next_[node]) {
            tour_[i] = node;
            pos_[node] = static_cast<std::uint32_t>(i);
        }
        next_ = std::vector<std::uint32_t>();
        previous_ = std::vector<std::uint32_t>();
    }

    bool Movable(std::uint32_t node) const { return node != NoNode && node != tour_[0] && !(fixedEnd_ && node == m_ - 1); }

    bool CarryFrom(std::uint32_t a) {
        const double tolerance = cost_.Tolerance();
        double bestGain = tolerance;
        std::uint32_t bestS = NoNode, bestE = NoNode, bestLeft = NoNode, bestRight = NoNode;
        bool bestReversed = false;
        const std::uint32_t* near = neighbours_.data() + static_cast<std::size_t>(a) * Neighbours;
        for (std::size_t length = 1; length <= LongestSegment; ++length) {
            for (int side = 0; side < (length == 1 ? 1 : 2); ++side) {
                std::uint32_t s = a, e = a;
                bool ok = Movable(a);
                for (std::size_t k = 1; k < length && ok; ++k) {
                    if (side == 0) e = next_[e], ok = Movable(e);
                    else s = previous_[s], ok = Movable(s);
                }
                if (!ok) continue;
                const std::uint32_t p = previous_[s], n = next_[e];
                double removed = D(p, s);
                if (n != NoNode) removed += D(e, n) - D(p, n);
                if (removed <= tolerance) continue;
                auto inSegment = [&](std::uint32_t x) {
                    for (std::uint32_t y = s;; y = next_[y]) {
                        if (y == x) return true;
                        if (y == e) return false;
                    }
                };
                for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
                    ++work_;  // a neighbour looked at, a move or not
                    const std::uint32_t c = near[k];
                    if (!(D(a, c) < removed) || inSegment(c)) continue;
                    // Between c and the node after it, or the node before it and c.
                    for (int place = 0; place < 2; ++place) {
                        std::uint32_t left = c, right = next_[c];
                        if (place == 1) left = previous_[c], right = c;
                        if (left == NoNode || left == p || (place == 1 && c == n)) continue;
                        if (fixedEnd_ && left == m_ - 1) continue;
                        if (place == 0 && right == s) continue;
                        ++work_;
                        double forward = D(left, s), backward = D(left, e), closed = 0.0;
                        if (right != NoNode) {
                            forward += D(e, right);
                            backward += D(s, right);
                            closed = D(left, right);
                        }
                        const double gain = removed - (std::min(forward, backward) - closed);
                        if (gain > bestGain) {
                            bestGain = gain, bestS = s, bestE = e, bestLeft = left, bestRight = right;
                            bestReversed = backward < forward;
                        }
                    }
                }
            }
        }
        if (bestS == NoNode) return false;
        const std::uint32_t p = previous_[bestS], n = next_[bestE];
        next_[p] = n;
        if (n != NoNode) previous_[n] = p;
        std::uint32_t first = bestS, lastNode = bestE;
        if (bestReversed) {
            // Turn the segment round: each node's links swap.
            for (std::uint32_t y = bestS, stop = next_[bestE];;) {
                const std::uint32_t after = next_[y];
                std::swap(next_[y], previous_[y]);
                if (y == bestE) break;
                y = after;
                (void)stop;
            }
            std::swap(first, lastNode);
        }
        next_[bestLeft] = first;
        previous_[first] = bestLeft;
        next_[lastNode] = bestRight;
        if (bestRight != NoNode) previous_[bestRight] = lastNode;
        work_ += 4;
        for (std::uint32_t x : {p, n, bestS, bestE, bestLeft, bestRight}) {
            if (x != NoNode) Push(x);
        }
        return true;
    }

    // The best move that makes an edge from `a` to one of its neighbours; made if it gains.
    bool ImproveNear(std::uint32_t a) {
        const std::size_t pa = pos_[a];
        const double tolerance = cost_.Tolerance();
        double bestGain = tolerance;
        enum class Kind { None, Reverse, Carry } kind = Kind::None;
        std::size_t bestLo = 0, bestHi = 0, bestQ = 0;
        bool bestReversed = false;
        const double toNext = pa + 1 < m_ ? D(a, tour_[pa + 1]) : 0.0;
        const double toPrevious = pa >= 1 ? D(tour_[pa - 1], a) : 0.0;

        // 2-opt: reverse positions lo..hi, so that lo-1 meets hi and lo meets hi+1.
        auto tryReverse = [&](std::size_t lo, std::size_t hi) {
            if (lo < 1 || hi > last_ || lo >= hi || hi - lo > LongestShift) return;
            ++work_;
            const std::uint32_t before = tour_[lo - 1], first = tour_[lo], lastNode = tour_[hi];
            double gain = D(before, first) + Edge(hi) - D(before, lastNode);
            if (hi + 1 < m_) gain -= D(first, tour_[hi + 1]);
            if (gain > bestGain) {
                bestGain = gain, kind = Kind::Reverse, bestLo = lo, bestHi = hi;
            }
        };
        // Or-opt: carry positions s..e to between q and q+1, turned round when that is shorter.
        auto tryCarry = [&](std::size_t s, std::size_t e, double removed, std::size_t q) {
            if (q + 1 >= s && q <= e) return;
            if (q + 1 > (fixedEnd_ ? m_ - 1 : m_)) return;
            if ((q > e ? q - s : e - q) > LongestShift) return;
            ++work_;
            const std::uint32_t from = tour_[q];
            const bool hasNext = q + 1 < m_;
            const std::uint32_t to = hasNext ? tour_[q + 1] : 0;
            double forward = D(from, tour_[s]), backward = D(from, tour_[e]);
            double closed = 0.0;
            if (hasNext) {
                forward += D(tour_[e], to);
                backward += D(tour_[s], to);
                closed = D(from, to);
            }
            const bool reversed = backward < forward;
            const double gain = removed - (std::min(forward, backward) - closed);
            if (gain > bestGain) {
                bestGain = gain, kind = Kind::Carry, bestLo = s, bestHi = e, bestQ = q, bestReversed = reversed;
            }
        };

        const std::uint32_t* near = neighbours_.data() + static_cast<std::size_t>(a) * Neighbours;
        for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
            ++work_;  // a neighbour looked at, a move or not
            const std::uint32_t c = near[k];
            const std::size_t pc = pos_[c];
            const double ac = D(a, c);
            if (pa + 1 < m_ && ac < toNext) {
                if (pc > pa) tryReverse(pa + 1, pc);
                else tryReverse(pc + 1, pa);
            }
            if (pa >= 1 && ac < toPrevious) {
                if (pc < pa) tryReverse(pc, pa - 1);
                else tryReverse(pa, pc - 1);
            }
        }
        // Segments of up to three hits with `a` at one end, carried beside a neighbour of `a`.
        for (std::size_t length = 1; length <= LongestSegment; ++length) {
            for (int side = 0; side < (length == 1 ? 1 : 2); ++side) {
                if (side == 0 && pa + length - 1 > last_) continue;
                if (side == 1 && pa + 1 < length) continue;
                const std::size_t s = side == 0 ? pa : pa + 1 - length;
                const std::size_t e = s + length - 1;
                if (s < 1 || e > last_) continue;
                double removed = D(tour_[s - 1], tour_[s]) + Edge(e);
                if (e + 1 < m_) removed -= D(tour_[s - 1], tour_[e + 1]);
                if (removed <= tolerance) continue;
                for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
                    ++work_;  // a neighbour looked at, a move or not
                    const std::uint32_t c = near[k];
                    if (!(D(a, c) < removed)) continue;
                    const std::size_t pc = pos_[c];
                    tryCarry(s, e, removed, pc);
                    if (pc >= 1) tryCarry(s, e, removed, pc - 1);
                }
            }
        }

        if (kind == Kind::None) return false;
        if (kind == Kind::Reverse) {
            Reverse(bestLo, bestHi);
            PushAround(bestLo - 1);
            PushAround(bestHi);
        } else {
            Carry(bestLo, bestHi, bestQ, bestReversed);
        }
        return true;
    }

    void Reverse(std::size_t lo, std::size_t hi) {
        work_ += hi - lo + 1;
        std::reverse(tour_.begin() + static_cast<std::ptrdiff_t>(lo), tour_.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
        for (std::size_t i = lo; i <= hi; ++i) pos_[tour_[i]] = static_cast<std::uint32_t>(i);
    }

    void Carry(std::size_t s, std::size_t e, std::size_t q, bool reversed) {
        const std::size_t length = e - s + 1;
        auto at = [&](std::size_t i) { return tour_.begin() + static_cast<std::ptrdiff_t>(i); };
        PushAround(s - 1);
        PushAround(e);
        std::size_t from, to, first;  // the positions that changed, and the segment's new first
        if (q > e) {
            std::rotate(at(s), at(e + 1), at(q + 1));
            from = s, to = q, first = q + 1 - length;
        } else {
            std::rotate(at(q + 1), at(s), at(e + 1));
            from = q + 1, to = e, first = q + 1;
        }
        if (reversed) std::reverse(at(first), at(first + length));
        work_ += to - from + 1;
        for (std::size_t i = from; i <= to; ++i) pos_[tour_[i]] = static_cast<std::uint32_t>(i);
        if (first >= 1) PushAround(first - 1);
        PushAround(first + length - 1);
    }

    static constexpr std::uint32_t NoNode = std::numeric_limits<std::uint32_t>::max();

    std::vector<Point> p_;
    bool fixedEnd_;
    const MoveCost& cost_;
    std::uint64_t budget_;
    std::uint64_t work_ = 0;
    std::size_t m_;
    std::size_t last_ = 0;  // the last position a move may change
    std::vector<std::uint32_t> tour_, pos_;  // node at each position; position of each node
    std::vector<std::uint32_t> next_, previous_;  // while carrying far: the path as a linked list
    std::vector<std::uint32_t> neighbours_;   // Neighbours per node, nearest first, NoNode past the last
    std::vector<std::uint32_t> queue_;
    std::vector<std::uint8_t> queued_;
};

}  // namespace

ShortenCount ShortenPath(const HoleGrid& grid, const PunchPlan& plan, std::vector<std::uint32_t>& order) {
    ShortenCount count;
    const double units = plan.budget * ShortestWorkPerSecond;
    count.budget = units > 0.0 ? (units < 1e18 ? static_cast<std::uint64_t>(units) : std::uint64_t{1} << 60) : 0;
    if (order.size() < 3 || count.budget == 0) return count;

    // Positions on the layout's lattice, as the sheet report measures them.
    const bool honeycomb = grid.geometry.honeycomb;
    const double step = grid.geometry.pitchPx * grid.geometry.scale * (honeycomb ? 0.5 : 1.0);
    const double rowStep = grid.geometry.rowPitchPx * grid.geometry.scale;
    const std::size_t columns = static_cast<std::size_t>(grid.columns);
    auto pointOf = [&](std::uint32_t index) {
        const std::size_t r = index / columns, c = index % columns;
        const double u = honeycomb ? static_cast<double>(2 * c + (r & 1)) : static_cast<double>(c);
        return Point{u * step, static_cast<double>(r) * rowStep};
    };
    const MoveCost cost(plan.machine);

    // The dies' stretches of the path.
    std::vector<std::size_t> dieStart;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || grid.levels[order[i]] != grid.levels[order[i - 1]]) dieStart.push_back(i);
    }
    dieStart.push_back(order.size());

    // Two rounds of windows, the second shifted by half a window, so that no hit stays at a
    // window's edge in both. The budget is shared out by hits, what a window leaves over going on.
    std::uint64_t left = count.budget;
    std::size_t hitsLeft = order.size();
    for (std::size_t d = 0; d + 1 < dieStart.size(); ++d) {
        const std::size_t hits = dieStart[d + 1] - dieStart[d];
        if (hits > Window) hitsLeft += hits - Window / 2;
    }
    std::vector<Point> points;
    std::vector<std::uint32_t> stretch;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t d = 0; d + 1 < dieStart.size(); ++d) {
            const std::size_t begin = dieStart[d], end = dieStart[d + 1];
            std::size_t from = begin;
            if (round == 1) {
                if (end - begin <= Window) continue;
                from = begin + Window / 2;
            }
            while (from < end) {
                ThrowIfStopRequested();
                const std::size_t to = std::min(end, from + Window);
                const std::size_t hits = to - from;
                const std::uint64_t share =
                    hitsLeft > 0 ? static_cast<std::uint64_t>(static_cast<long double>(left) * hits / hitsLeft) : left;
                if (share == 0) {
                    hitsLeft -= std::min(hitsLeft, hits);
                    from = to;
                    continue;
                }
                const bool fixedEnd = to < order.size();
                points.clear();
                for (std::size_t i = from; i < to; ++i) points.push_back(pointOf(order[i]));
                if (fixedEnd) points.push_back(pointOf(order[to]));
                Improver improver(std::move(points), fixedEnd, cost, share);
                const std::uint64_t spent = improver.Run(count.moves);
                count.work += spent;
                left -= std::min(left, spent);
                hitsLeft -= std::min(hitsLeft, hits);
                stretch.assign(order.begin() + static_cast<std::ptrdiff_t>(from), order.begin() + static_cast<std::ptrdiff_t>(to));
                const std::vector<std::uint32_t>& tour = improver.Tour();
                for (std::size_t i = 0; i < hits; ++i) order[from + i] = stretch[tour[i]];
                points = std::vector<Point>();
                from = to;
            }
        }
    }
    return count;
}

}  // namespace ombrelo
