// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest punch order: each die's nearest path improved by chains of 2-opt moves and by
// Or-opt moves over lists of each hit's nearest neighbours, then by kicks kept where they end
// shorter, with the work counted against the budget.
#include "engine/order/shortest_order.h"
#include "engine/base/stop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <limits>
#include <optional>
#include <tuple>

#include "engine/base/parallel.h"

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
// Hits moved by turning round a stretch of the array per unit of work: a move looked at costs as
// much as moving this many.
constexpr std::size_t TurnCost = 16;
constexpr std::size_t LongestSegment = 3;  // hits an Or-opt move carries
// The chain of 2-opt moves: how many of the best next moves are tried at each depth (its length
// is that of the list), the rest of the chain going on from there.
constexpr std::array<std::size_t, 5> ChainBreadth = {5, 3, 2, 1, 1};
// A kick turns round three stretches of the path of up to this many hits each, next to each other.
constexpr std::uint32_t KickStretch = 30;
// Kicks tried at most per hit of the window: on a small sheet the search ends before the budget.
constexpr std::uint64_t KicksPerHit = 5;
// Stretches of up to this many hits between their fixed ends are solved exactly (Held and Karp's
// way: the best path through every subset of them ending at each of them).
constexpr std::size_t ExactUpTo = 12;
// Hits from which the dies are shortened side by side.
constexpr std::size_t ParallelFrom = 1u << 15;
// Work between two looks at the stop flag.
constexpr std::uint64_t StopLookEvery = 1u << 14;

// A cycle of nodes as a list of segments of about the square root of its length each, every
// segment with a bit that turns it round: turning round a stretch of the cycle moves at most
// half a segment's nodes at its two ends and turns round whole segments in between, so it costs
// about the square root of the cycle's length however far it reaches. Each node has its rank in
// its segment (consecutive numbers), each segment its rank in the cycle, so that which of three
// nodes comes first going round is known at once.
class SegmentCycle {
public:
    static constexpr std::uint32_t NoNode = std::numeric_limits<std::uint32_t>::max();
    // Stretches within a segment up to this many nodes are turned round node by node.
    static constexpr std::size_t ShortWithin = 24;

    // The nodes in this order round the cycle.
    void Lay(const std::vector<std::uint32_t>& order) {
        const std::size_t n = order.size();
        const std::size_t side = std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::sqrt(static_cast<double>(n))), n / 4));
        const std::size_t count = (n + side - 1) / side;
        segments_.assign(count, Segment{});
        segmentOf_.assign(n, 0);
        rank_.assign(n, 0);
        after_.assign(n, NoNode);
        before_.assign(n, NoNode);
        for (std::size_t k = 0; k < count; ++k) {
            Segment& segment = segments_[k];
            const std::size_t from = k * side, to = std::min(n, from + side);
            segment.first = order[from], segment.last = order[to - 1];
            segment.rank = static_cast<std::uint32_t>(k);
            segment.next = static_cast<std::uint32_t>((k + 1) % count);
            segment.previous = static_cast<std::uint32_t>((k + count - 1) % count);
            for (std::size_t i = from; i < to; ++i) {
                const std::uint32_t node = order[i];
                segmentOf_[node] = static_cast<std::uint32_t>(k);
                rank_[node] = static_cast<std::int64_t>(i - from);
                if (i > from) before_[node] = order[i - 1];
                if (i + 1 < to) after_[node] = order[i + 1];
            }
        }
    }

    std::uint32_t Next(std::uint32_t a) const {
        const Segment& s = segments_[segmentOf_[a]];
        if (!s.turned) return a == s.last ? Head(segments_[s.next]) : after_[a];
        return a == s.first ? Head(segments_[s.next]) : before_[a];
    }
    std::uint32_t Previous(std::uint32_t a) const {
        const Segment& s = segments_[segmentOf_[a]];
        if (!s.turned) return a == s.first ? Tail(segments_[s.previous]) : before_[a];
        return a == s.last ? Tail(segments_[s.previous]) : after_[a];
    }
    // Whether b lies on the way from a forward to c (a and c included).
    bool Between(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        const auto ka = Key(a), kb = Key(b), kc = Key(c);
        if (ka <= kc) return ka <= kb && kb <= kc;
        return kb >= ka || kb <= kc;
    }

    // Turns round the stretch from a forward to b; returns the nodes and segments handled.
    std::uint64_t TurnRound(std::uint32_t a, std::uint32_t b) {
        work_ = 0;
        TurnRound(a, b, true);
        return work_;
    }

private:
    struct Segment {
        std::uint32_t first = 0, last = 0;  // by the segment's own ranks, whatever its bit
        std::uint32_t next = 0, previous = 0;  // going forward round the cycle
        std::uint32_t rank = 0;
        bool turned = false;
    };
    std::uint32_t Head(const Segment& s) const { return s.turned ? s.last : s.first; }
    std::uint32_t Tail(const Segment& s) const { return s.turned ? s.first : s.last; }
    std::pair<std::uint32_t, std::int64_t> Key(std::uint32_t x) const {
        const Segment& s = segments_[segmentOf_[x]];
        return {s.rank, s.turned ? -rank_[x] : rank_[x]};
    }
    std::size_t Size(const Segment& s) const { return static_cast<std::size_t>(rank_[s.last] - rank_[s.first] + 1); }
    // The place of x in its segment going forward, from 0.
    std::size_t Place(std::uint32_t x) const {
        const Segment& s = segments_[segmentOf_[x]];
        return static_cast<std::size_t>(s.turned ? rank_[s.last] - rank_[x] : rank_[x] - rank_[s.first]);
    }

    void TurnRound(std::uint32_t a, std::uint32_t b, bool mayTurnTheRest) {
        if (a == b || Next(b) == a) return;  // one node, or the whole cycle: the same cycle
        const std::uint32_t sa = segmentOf_[a], sb = segmentOf_[b];
        if (sa == sb) {
            if (Place(a) > Place(b)) return TurnRound(Next(b), Previous(a), false);
            // A short stretch node by node; a long one made a segment of its own and turned.
            if (Place(b) - Place(a) < ShortWithin) return TurnWithin(a, b);
            MakeHead(a);
            MakeTail(b, segmentOf_[a]);
            return TurnSegments(a, b);
        }
        const std::size_t k = segments_.size();
        const std::size_t spanned = (segments_[sb].rank + k - segments_[sa].rank) % k + 1;
        if (mayTurnTheRest && 2 * spanned > k + 2) {
            TurnRound(Next(b), Previous(a), false);
            return;
        }
        MakeHead(a);
        if (segmentOf_[a] == segmentOf_[b]) return TurnWithin(a, b);
        MakeTail(b, segmentOf_[a]);
        TurnSegments(a, b);
    }

    // Turns round the whole segments from a's, which a starts, to b's, which b ends: their order
    // and each of them.
    void TurnSegments(std::uint32_t a, std::uint32_t b) {
        const std::size_t k = segments_.size();
        std::vector<std::uint32_t>& run = run_;
        run.clear();
        for (std::uint32_t x = segmentOf_[a];; x = segments_[x].next) {
            run.push_back(x);
            if (x == segmentOf_[b]) break;
        }
        work_ += run.size();
        const std::uint32_t before = segments_[run.front()].previous, after = segments_[run.back()].next;
        const std::uint32_t firstRank = segments_[run.front()].rank;
        const std::size_t r = run.size();
        for (std::size_t i = 0; i < r; ++i) {
            Segment& s = segments_[run[i]];
            s.turned = !s.turned;
            s.rank = static_cast<std::uint32_t>((firstRank + (r - 1 - i)) % k);
            s.next = i == 0 ? after : run[i - 1];
            s.previous = i + 1 == r ? before : run[i + 1];
        }
        segments_[before].next = run.back();
        segments_[after].previous = run.front();
    }

    // Turns round a stretch that lies in one segment, a before b going forward.
    void TurnWithin(std::uint32_t a, std::uint32_t b) {
        Segment& s = segments_[segmentOf_[a]];
        std::uint32_t u = a, v = b;  // by the segment's own ranks
        if (s.turned) std::swap(u, v);
        std::vector<std::uint32_t>& nodes = run_;
        nodes.clear();
        for (std::uint32_t x = u;; x = after_[x]) {
            nodes.push_back(x);
            if (x == v) break;
        }
        work_ += nodes.size();
        const std::uint32_t outBefore = before_[u], outAfter = after_[v];
        const std::int64_t firstRank = rank_[u];
        std::reverse(nodes.begin(), nodes.end());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::uint32_t x = nodes[i];
            rank_[x] = firstRank + static_cast<std::int64_t>(i);
            before_[x] = i == 0 ? outBefore : nodes[i - 1];
            after_[x] = i + 1 == nodes.size() ? outAfter : nodes[i + 1];
        }
        if (outBefore != NoNode) after_[outBefore] = nodes.front();
        else s.first = nodes.front();
        if (outAfter != NoNode) before_[outAfter] = nodes.back();
        else s.last = nodes.back();
    }

    // Adds x at the forward end, or the forward start, of segment t.
    void Append(std::uint32_t x, std::uint32_t t) {
        Segment& s = segments_[t];
        segmentOf_[x] = t;
        if (!s.turned) {
            after_[s.last] = x, before_[x] = s.last, after_[x] = NoNode;
            rank_[x] = rank_[s.last] + 1, s.last = x;
        } else {
            before_[s.first] = x, after_[x] = s.first, before_[x] = NoNode;
            rank_[x] = rank_[s.first] - 1, s.first = x;
        }
    }
    void Prepend(std::uint32_t x, std::uint32_t t) {
        Segment& s = segments_[t];
        segmentOf_[x] = t;
        if (!s.turned) {
            before_[s.first] = x, after_[x] = s.first, before_[x] = NoNode;
            rank_[x] = rank_[s.first] - 1, s.first = x;
        } else {
            after_[s.last] = x, before_[x] = s.last, after_[x] = NoNode;
            rank_[x] = rank_[s.last] + 1, s.last = x;
        }
    }
    // Takes the forward stretch from x to y off its segment's start or end.
    void Detach(std::uint32_t x, std::uint32_t y) {
        Segment& s = segments_[segmentOf_[x]];
        const std::uint32_t head = Head(s), tail = Tail(s);
        if (x == head) {  // the forward start: the segment begins after y
            const std::uint32_t rest = Next(y);
            if (!s.turned) s.first = rest, before_[rest] = NoNode;
            else s.last = rest, after_[rest] = NoNode;
        } else {  // y is the forward end: the segment ends before x
            (void)tail;
            const std::uint32_t rest = Previous(x);
            if (!s.turned) s.last = rest, after_[rest] = NoNode;
            else s.first = rest, before_[rest] = NoNode;
        }
    }

    // Moves nodes to the neighbouring segments until a is the forward start of its segment.
    void MakeHead(std::uint32_t a) {
        const std::uint32_t t = segmentOf_[a];
        const Segment& s = segments_[t];
        const std::size_t place = Place(a), size = Size(s);
        if (place == 0) return;
        std::vector<std::uint32_t>& nodes = run_;
        nodes.clear();
        if (place <= size / 2) {
            for (std::uint32_t x = Head(s); x != a; x = Next(x)) nodes.push_back(x);
            Detach(nodes.front(), nodes.back());
            const std::uint32_t to = s.previous;
            for (std::uint32_t x : nodes) Append(x, to);
        } else {
            MoveOnToNext(a, s);
        }
        work_ += nodes.size();
    }
    // Moves nodes to the neighbouring segments until b is the forward end of its segment, never
    // taking nodes off the segment `keep` (whose forward start must stay).
    void MakeTail(std::uint32_t b, std::uint32_t keep) {
        const std::uint32_t t = segmentOf_[b];
        const Segment& s = segments_[t];
        const std::size_t place = Place(b), size = Size(s);
        if (place + 1 == size) return;
        std::vector<std::uint32_t>& nodes = run_;
        nodes.clear();
        if (place + 1 <= size / 2 && t != keep) {
            for (std::uint32_t x = Head(s);; x = Next(x)) {
                nodes.push_back(x);
                if (x == b) break;
            }
            Detach(nodes.front(), nodes.back());
            const std::uint32_t to = s.previous;
            for (std::uint32_t x : nodes) Append(x, to);
        } else {
            MoveOnToNext(Next(b), s);
        }
        work_ += nodes.size();
    }

    // Moves the nodes from `from` to the forward end of segment s onto the start of the segment
    // after it, in their order; they are left in run_.
    void MoveOnToNext(std::uint32_t from, const Segment& s) {
        std::vector<std::uint32_t>& nodes = run_;
        for (std::uint32_t x = from;; x = Next(x)) {
            nodes.push_back(x);
            if (x == Tail(s)) break;
        }
        Detach(nodes.front(), nodes.back());
        const std::uint32_t to = s.next;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) Prepend(*it, to);
    }

    std::vector<Segment> segments_;
    std::vector<std::uint32_t> segmentOf_, after_, before_;  // after_/before_: by the segment's own ranks
    std::vector<std::int64_t> rank_;
    std::vector<std::uint32_t> run_;
    std::uint64_t work_ = 0;
};

// One stretch of the path as a cycle. Node 0 is its first hit and stays first; with a fixed end,
// the last node is the hit that follows the stretch (the next window's or die's first) and stays
// last, closing the cycle by an edge no move removes. Without one, a node of no place, at no
// distance from any other, closes it: its edge to node 0 is the one no move removes, its other
// edge is free, and so is the end of the path.
//
// The cycle lies in an array that a 2-opt move turns round on the shorter side of the two, so
// that no move is limited in how far it reaches. Each node is looked at again once an edge of it
// changed (a queue in place of don't-look bits); once no move gains, kicks of four edges near each
// other are tried and kept where the moves after them end shorter, while work remains.
class Improver {
public:
    Improver(std::vector<Point> points, bool fixedEnd, const MoveCost& cost, std::uint64_t budget,
             const std::atomic<bool>* stop)
        : p_(std::move(points)), fixedEnd_(fixedEnd), cost_(cost), budget_(budget), stop_(stop), m_(p_.size()) {
        n_ = fixedEnd_ ? m_ : m_ + 1;
        std::vector<std::uint32_t> order(n_);
        for (std::uint32_t i = 0; i < n_; ++i) order[i] = i;
        cycle_.Lay(order);
        closing_ = static_cast<std::uint32_t>(n_ - 1);
    }

    // Returns the units of work spent.
    std::uint64_t Run(std::uint64_t& moves) {
        if (n_ < 4 || m_ < (fixedEnd_ ? 4u : 3u)) return 0;
        if (m_ - (fixedEnd_ ? 2 : 1) <= ExactUpTo) {
            Exact(moves);
            return work_;
        }
        FindNeighbours();
        queued_.assign(n_, 0);
        queue_.clear();
        for (std::uint32_t i = 0; i < m_; ++i) Push(i);
        Improve(moves);
        Kicks(moves);
        return work_;
    }

    // The path: node 0 first, then every other node of the stretch in order (with a fixed end,
    // the last node last).
    std::vector<std::uint32_t> Path() const {
        std::vector<std::uint32_t> path;
        path.reserve(m_);
        const bool forward = Next(0) != closing_;
        std::uint32_t node = 0;
        for (std::size_t i = 0; i < m_; ++i) {
            path.push_back(node);
            node = forward ? Next(node) : Previous(node);
        }
        return path;
    }

    bool Stopped() const { return stopped_; }

private:
    // The shortest path from node 0 through nodes 1 .. k (and on to the fixed end), if it is
    // shorter than the path as it stands.
    void Exact(std::uint64_t& moves) {
        const std::size_t k = m_ - (fixedEnd_ ? 2 : 1);
        const std::size_t subsets = std::size_t{1} << k;
        work_ += subsets * k * k;
        if (work_ > budget_) return;
        constexpr double Far = std::numeric_limits<double>::infinity();
        // best[s * k + j]: the shortest path from node 0 through the set s, ending at node j + 1.
        std::vector<double> best(subsets * k, Far);
        std::vector<std::uint8_t> from(subsets * k, 0);
        for (std::size_t j = 0; j < k; ++j) best[(std::size_t{1} << j) * k + j] = D(0, static_cast<std::uint32_t>(j + 1));
        for (std::size_t set = 1; set < subsets; ++set) {
            for (std::size_t j = 0; j < k; ++j) {
                const double here = best[set * k + j];
                if (!(set >> j & 1) || here == Far) continue;
                for (std::size_t i = 0; i < k; ++i) {
                    if (set >> i & 1) continue;
                    const std::size_t to = (set | std::size_t{1} << i) * k + i;
                    const double length = here + D(static_cast<std::uint32_t>(j + 1), static_cast<std::uint32_t>(i + 1));
                    if (length < best[to]) best[to] = length, from[to] = static_cast<std::uint8_t>(j);
                }
            }
        }
        const std::size_t all = subsets - 1;
        const auto end = static_cast<std::uint32_t>(m_ - 1);
        std::size_t last = 0;
        double shortest = Far;
        for (std::size_t j = 0; j < k; ++j) {
            const double length = best[all * k + j] + (fixedEnd_ ? D(static_cast<std::uint32_t>(j + 1), end) : 0.0);
            if (length < shortest) shortest = length, last = j;
        }
        double now = 0.0;
        const std::vector<std::uint32_t> path = Path();
        for (std::size_t i = 1; i < path.size(); ++i) now += D(path[i - 1], path[i]);
        if (!(shortest < now - cost_.Tolerance())) return;
        std::vector<std::uint32_t> order(k);
        for (std::size_t set = all, j = last, at = k; at-- > 0;) {
            order[at] = static_cast<std::uint32_t>(j + 1);
            const std::size_t before = from[set * k + j];
            set &= ~(std::size_t{1} << j);
            j = before;
        }
        order.insert(order.begin(), 0);
        order.push_back(closing_);
        cycle_.Lay(order);
        ++moves;
    }


private:
    static constexpr std::uint32_t NoNode = std::numeric_limits<std::uint32_t>::max();

    double D(std::uint32_t a, std::uint32_t b) const { return a >= m_ || b >= m_ ? 0.0 : cost_(p_[a], p_[b]); }
    bool Fixed(std::uint32_t a, std::uint32_t b) const {
        return (a == 0 && b == closing_) || (b == 0 && a == closing_);
    }
    std::uint32_t Next(std::uint32_t a) const { return cycle_.Next(a); }
    std::uint32_t Previous(std::uint32_t a) const { return cycle_.Previous(a); }
    const std::uint32_t* Near(std::uint32_t a) const { return neighbours_.data() + static_cast<std::size_t>(a) * Neighbours; }
    const double* NearCost(std::uint32_t a) const { return nearCost_.data() + static_cast<std::size_t>(a) * Neighbours; }

    bool OutOfWork() {
        if (work_ >= budget_ || stopped_) return true;
        if (stop_ && work_ >= nextStopLook_) {
            nextStopLook_ = work_ + StopLookEvery;
            if (stop_->load(std::memory_order_relaxed)) stopped_ = true;
        }
        return stopped_;
    }

    void Push(std::uint32_t node) {
        if (node >= m_ || queued_[node]) return;
        queued_[node] = 1;
        queue_.push_back(node);
    }

    // Turns round the path from a forward to b (or the rest of the cycle: the same cycle).
    void TurnRound(std::uint32_t a, std::uint32_t b) { work_ += cycle_.TurnRound(a, b) / TurnCost + 1; }

    // The 2-opt move that takes out the edges x1-x2 and y1-y2, which run the same way round the
    // cycle (x2 after x1 as y2 after y1), and puts in x1-y1 and x2-y2.
    void Exchange(std::uint32_t x1, std::uint32_t x2, std::uint32_t y1, std::uint32_t y2) {
        Swap(x1, x2, y1, y2);
        if (journal_) journal_->push_back({x1, x2, y1, y2});
        for (std::uint32_t x : {x1, x2, y1, y2}) touched_.push_back(x);
    }
    void Swap(std::uint32_t x1, std::uint32_t x2, std::uint32_t y1, std::uint32_t y2) {
        if (Next(x1) == x2) TurnRound(x2, y1);
        else TurnRound(x1, y2);
    }
    void Undo(const std::array<std::uint32_t, 4>& e) { Swap(e[0], e[2], e[1], e[3]); }
    void Commit() {
        for (std::uint32_t x : touched_) Push(x);
        touched_.clear();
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
        nearCost_.assign(m_ * Neighbours, 0.0);
        std::array<std::pair<double, std::uint32_t>, Neighbours> best;
        for (std::uint32_t i = 0; i < m_ && !OutOfWork(); ++i) {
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
            // By the cost of the move to them, nearest first: a search over them ends at the first
            // too far.
            std::array<std::pair<double, std::uint32_t>, Neighbours> byCost;
            for (std::size_t k = 0; k < found; ++k) byCost[k] = {D(i, best[k].second), best[k].second};
            // Insertion of at most Neighbours entries, each after those not above it (the order
            // std::sort gives so few).
            for (std::size_t k = 1; k < found; ++k) {
                const std::pair<double, std::uint32_t> entry = byCost[k];
                std::size_t at = k;
                for (; at > 0 && entry < byCost[at - 1]; --at) byCost[at] = byCost[at - 1];
                byCost[at] = entry;
            }
            for (std::size_t k = 0; k < found; ++k) {
                neighbours_[i * Neighbours + k] = byCost[k].second;
                nearCost_[i * Neighbours + k] = byCost[k].first;
            }
        }
    }

    // Every node in the queue looked at, and again after a move changed an edge of it, until no
    // move gains. Returns the length gained.
    double Improve(std::uint64_t& moves) {
        double gained = 0.0;
        std::size_t head = 0;
        while (head < queue_.size() && !OutOfWork()) {
            const std::uint32_t a = queue_[head++];
            queued_[a] = 0;
            const double gain = ImproveAt(a);
            if (gain > 0.0) {
                ++moves;
                gained += gain;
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
        return gained;
    }

    // A chain of 2-opt moves from `a`, else carrying a few hits beside a neighbour of `a`; the
    // gain of the move made, 0 for none.
    double ImproveAt(std::uint32_t a) {
        touched_.clear();
        for (const std::uint32_t t2 : {Next(a), Previous(a)}) {
            if (Fixed(a, t2)) continue;
            const double gain = Chain(a, t2);
            if (gain > 0.0) {
                Commit();
                return gain;
            }
            touched_.clear();
        }
        const double gain = Carry(a);
        if (gain > 0.0) Commit();
        touched_.clear();
        return gain;
    }

    // The chain of 2-opt moves from the edge t1-t2 (Lin-Kernighan's way, each step a 2-opt move):
    // t2 is joined to a neighbour t3 and the edge t3-t4 taken out where t1-t4 then closes the
    // cycle, and so on from t4. The first two steps are weighed without being made (the best few
    // at the first, all at the second): the best of them that closes shorter is made. Else the
    // best open pair of steps is made and the chain goes on from there, one best step at a time,
    // made and turned back where it ends without a gain.
    double Chain(std::uint32_t t1, std::uint32_t t2) {
        if (t2 >= m_) return 0.0;
        const double tolerance = cost_.Tolerance();
        const bool forward = Next(t1) == t2;
        auto ahead = [&](std::uint32_t x) { return forward ? Next(x) : Previous(x); };
        auto behind = [&](std::uint32_t x) { return forward ? Previous(x) : Next(x); };
        const double gained = D(t1, t2);
        // The first steps: the best few by what they leave open.
        constexpr std::size_t breadth = ChainBreadth[0];
        std::array<std::tuple<double, std::uint32_t, std::uint32_t>, breadth> first;
        std::size_t found = 0;
        const std::uint32_t t2Ahead = ahead(t2), t2Behind = behind(t2);
        const std::uint32_t* near = Near(t2);
        const double* nearCost = NearCost(t2);
        for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
            ++work_;  // a neighbour looked at, a move or not
            const double open = gained - nearCost[k];
            if (open <= tolerance) break;  // and so for every neighbour after it
            const std::uint32_t t3 = near[k];
            if (t3 == t1 || t3 == t2Ahead || t3 == t2Behind) continue;
            const std::uint32_t t4 = behind(t3);
            if (Fixed(t3, t4)) continue;
            const double value = open + D(t3, t4);
            if (found == breadth && !(value > std::get<0>(first[found - 1]))) continue;
            std::size_t at = found < breadth ? found++ : breadth - 1;
            while (at > 0 && value > std::get<0>(first[at - 1])) {
                first[at] = first[at - 1];
                --at;
            }
            first[at] = {value, t3, t4};
        }
        // Whether x lies from t2 on to y, going the chain's way round.
        auto along = [&](std::uint32_t x, std::uint32_t y) { return forward ? cycle_.Between(t2, x, y) : cycle_.Between(y, x, t2); };
        double bestClosed = tolerance, bestOpen = tolerance;
        std::array<std::uint32_t, 4> closedAt{NoNode, NoNode, NoNode, NoNode}, openAt{};
        for (std::size_t k = 0; k < found; ++k) {
            // Named one by one: a lambda below reads them, and a structured binding cannot be
            // captured before C++20 compilers caught up (clang 15).
            const auto value = std::get<0>(first[k]);
            const auto t3 = std::get<1>(first[k]);
            const auto t4 = std::get<2>(first[k]);
            const double closed = value - D(t4, t1);
            if (closed > bestClosed) bestClosed = closed, closedAt = {t3, t4, NoNode, NoNode};
            if (t4 >= m_) continue;
            // After the first step the way round reads t1 t4 .. t2 t3 ..: the stretch t2..t4
            // turned round.
            auto behindAfter = [&](std::uint32_t x) {
                if (x == t4) return t1;
                if (x == t3) return t2;
                return along(x, t4) ? ahead(x) : behind(x);
            };
            const std::uint32_t t4Ahead = t4 == t2 ? t3 : behind(t4);
            const std::uint32_t* near4 = Near(t4);
            const double* near4Cost = NearCost(t4);
            for (std::size_t j = 0; j < Neighbours && near4[j] != NoNode; ++j) {
                ++work_;
                const double open = value - near4Cost[j];
                if (open <= tolerance) break;
                const std::uint32_t t5 = near4[j];
                if (t5 == t1 || t5 == t4Ahead) continue;
                const std::uint32_t t6 = behindAfter(t5);
                if (t6 == t4 || Fixed(t5, t6) || (t5 == t3 && t6 == t2)) continue;
                const double value2 = open + D(t5, t6);
                const double closed2 = value2 - D(t6, t1);
                if (closed2 > bestClosed) bestClosed = closed2, closedAt = {t3, t4, t5, t6};
                if (value2 > bestOpen) bestOpen = value2, openAt = {t3, t4, t5, t6};
            }
        }
        if (closedAt[0] != NoNode) {
            Exchange(t1, t2, closedAt[1], closedAt[0]);
            if (closedAt[2] != NoNode) Exchange(t1, closedAt[1], closedAt[3], closedAt[2]);
            return bestClosed;
        }
        if (bestOpen <= tolerance || ChainBreadth.size() < 3 || OutOfWork()) return 0.0;
        const auto [t3, t4, t5, t6] = openAt;
        Exchange(t1, t2, t4, t3);
        Exchange(t1, t4, t6, t5);
        added_.clear();
        added_.push_back({t2, t3});
        added_.push_back({t4, t5});
        const double gain = ChainOn(t1, t6, bestOpen, 2);
        if (gain > 0.0) return gain;
        Step back{*this};
        back(t1, t6, t4, t5);
        back(t1, t4, t2, t3);
        return 0.0;
    }
    // Turns back a step of the chain made and not kept.
    struct Step {
        Improver& self;
        void operator()(std::uint32_t t1, std::uint32_t t4, std::uint32_t t2, std::uint32_t t3) {
            self.Swap(t1, t4, t2, t3);
            self.touched_.resize(self.touched_.size() - 4);
            if (self.journal_) self.journal_->pop_back();
        }
    };

    // The chain from its third step on: the edge t1-t2k is out, `gained` so far.
    double ChainOn(std::uint32_t t1, std::uint32_t t2k, double gained, std::size_t depth) {
        if (t2k >= m_) return 0.0;
        const double tolerance = cost_.Tolerance();
        const bool forward = Next(t1) == t2k;
        double bestValue = tolerance;
        std::uint32_t bestT3 = NoNode, bestT4 = NoNode;
        const std::uint32_t* near = Near(t2k);
        const double* nearCost = NearCost(t2k);
        const std::uint32_t t2kNext = Next(t2k), t2kPrevious = Previous(t2k);
        for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
            ++work_;
            const double open = gained - nearCost[k];
            if (open <= tolerance) break;
            const std::uint32_t t3 = near[k];
            if (t3 == t1 || t3 == t2kNext || t3 == t2kPrevious) continue;
            const std::uint32_t t4 = forward ? Previous(t3) : Next(t3);
            if (t4 == t2k || Fixed(t3, t4) || Added(t3, t4)) continue;
            const double value = open + D(t3, t4);
            if (value > bestValue) bestValue = value, bestT3 = t3, bestT4 = t4;
        }
        if (bestT3 == NoNode) return 0.0;
        const double closed = bestValue - D(bestT4, t1);
        if (closed <= tolerance && (depth + 1 >= ChainBreadth.size() || OutOfWork())) return 0.0;
        Exchange(t1, t2k, bestT4, bestT3);
        if (closed > tolerance) return closed;
        added_.push_back({t2k, bestT3});
        const double gain = ChainOn(t1, bestT4, bestValue, depth + 1);
        if (gain > 0.0) return gain;
        added_.pop_back();
        Step{*this}(t1, bestT4, t2k, bestT3);
        return 0.0;
    }
    bool Added(std::uint32_t a, std::uint32_t b) const {
        for (const auto& [x, y] : added_) {
            if ((x == a && y == b) || (x == b && y == a)) return true;
        }
        return false;
    }

    // Or-opt: up to three hits with `a` at one end carried beside a neighbour of `a`, turned round
    // where that is shorter.
    double Carry(std::uint32_t a) {
        const double tolerance = cost_.Tolerance();
        if (n_ < LongestSegment + 4) return 0.0;
        double bestGain = tolerance;
        std::array<std::uint32_t, 6> best{};  // p, s, e, n, c, d
        bool bestSAtC = false;
        const std::uint32_t* near = Near(a);
        const double* nearCost = NearCost(a);
        for (int side = 0; side < 2; ++side) {
            const bool forward = side == 0;
            auto ahead = [&](std::uint32_t x) { return forward ? Next(x) : Previous(x); };
            auto behind = [&](std::uint32_t x) { return forward ? Previous(x) : Next(x); };
            const std::uint32_t p = behind(a);
            if (Fixed(p, a)) continue;
            std::uint32_t e = a;
            for (std::size_t length = 1; length <= LongestSegment; ++length) {
                if (length > 1) {
                    const std::uint32_t x = ahead(e);
                    if (Fixed(e, x) || x == p) break;
                    e = x;
                }
                if (side == 1 && length == 1) continue;  // the single hit is tried once
                const std::uint32_t n = ahead(e);
                if (n == p || Fixed(e, n)) continue;
                const double removed = D(p, a) + D(e, n) - D(p, n);
                if (removed <= tolerance) continue;
                for (std::size_t k = 0; k < Neighbours && near[k] != NoNode; ++k) {
                    ++work_;  // a neighbour looked at, a move or not
                    if (!(nearCost[k] < removed)) break;
                    const std::uint32_t c = near[k];
                    if (InStretch(c, a, e, forward)) continue;
                    for (const std::uint32_t d : {Next(c), Previous(c)}) {
                        if (d == a || d == e || Fixed(c, d)) continue;
                        if ((c == p && d == n) || (c == n && d == p)) continue;
                        ++work_;
                        // a beside c, the stretch a..e then to d; or e beside c and a beside d.
                        const double closed = D(c, d);
                        const double aAtC = D(c, a) + D(e, d) - closed, eAtC = D(c, e) + D(a, d) - closed;
                        const double gain = removed - std::min(aAtC, eAtC);
                        if (gain > bestGain) {
                            bestGain = gain;
                            best = {p, a, e, n, c, d};
                            bestSAtC = aAtC <= eAtC;
                        }
                    }
                }
            }
        }
        if (bestGain <= tolerance) return 0.0;
        MakeCarry(best[0], best[1], best[2], best[3], best[4], best[5], bestSAtC);
        return bestGain;
    }
    // Whether x is one of the hits from a on to e, going forward or backward.
    bool InStretch(std::uint32_t x, std::uint32_t a, std::uint32_t e, bool forward) const {
        for (std::uint32_t y = a;; y = forward ? Next(y) : Previous(y)) {
            if (y == x) return true;
            if (y == e) return false;
        }
    }

    // Carries the stretch s..e, between p and n, to between c and d; s beside c where sAtC.
    void MakeCarry(std::uint32_t p, std::uint32_t s, std::uint32_t e, std::uint32_t n, std::uint32_t c, std::uint32_t d, bool sAtC) {
        // Going round from p over s, e and n: c before d, else the two change places.
        const bool forward = Next(p) == s;
        if ((forward ? Next(c) : Previous(c)) != d) {
            std::swap(c, d);
            sAtC = !sAtC;
        }
        // The edge c-d just behind p: the same, seen the other way round.
        if (d == p) {
            const std::uint32_t before = c;
            std::swap(p, n);
            std::swap(s, e);
            c = n, d = before;  // the new e (the old s) stays beside the new d (the old c)
        }
        if (c == n) {
            Exchange(p, s, n, d);  // p n e..s d
        } else {
            Exchange(p, s, c, d);  // p c..n e..s d
            Exchange(p, c, n, e);  // p n..c e..s d
        }
        if (sAtC) Exchange(c, e, s, d);  // c s..e d
    }

    // Kicks tried while work remains: three short stretches next to each other after a node taken
    // at random, laid the other way round (a B C D e to a D C B e), then the moves from the eight
    // nodes whose edges changed; kept where the path ends shorter, else undone.
    void Kicks(std::uint64_t& moves) {
        const std::uint64_t kicks = KicksPerHit * m_;
        const std::uint32_t longest = static_cast<std::uint32_t>(std::min<std::size_t>(KickStretch, (n_ - 2) / 3));
        if (longest < 1 || n_ < 8) return;
        std::vector<std::array<std::uint32_t, 4>> journal;
        std::uint64_t random = 0x9E3779B97F4A7C15ull;
        auto draw = [&random](std::uint64_t below) {
            random = random * 6364136223846793005ull + 1442695040888963407ull;
            return (random >> 33) % below;
        };
        for (std::uint64_t kick = 0; kick < kicks && !OutOfWork(); ++kick) {
            // a, then three stretches of random lengths.
            const auto a = static_cast<std::uint32_t>(draw(n_));
            std::uint32_t bEnd = a, cEnd = a, dEnd = a, x = a;
            for (std::uint32_t* end : {&bEnd, &cEnd, &dEnd}) {
                const std::uint32_t length = 1 + static_cast<std::uint32_t>(draw(longest));
                for (std::uint32_t k = 0; k < length; ++k) x = Next(x);
                *end = x;
            }
            work_ += 4;
            // a B C D e, going forward.
            const std::uint32_t b1 = Next(a), c1 = Next(bEnd), d1 = Next(cEnd), e = Next(dEnd);
            if (e == a || Fixed(a, b1) || Fixed(bEnd, c1) || Fixed(cEnd, d1) || Fixed(dEnd, e)) continue;
            const double before = D(a, b1) + D(bEnd, c1) + D(cEnd, d1) + D(dEnd, e);
            const double after = D(a, d1) + D(dEnd, c1) + D(cEnd, b1) + D(bEnd, e);
            journal.clear();
            journal_ = &journal;
            touched_.clear();
            Exchange(a, b1, dEnd, e);      // a Dend..D1 Cend..C1 Bend..B1 e
            Exchange(a, dEnd, d1, cEnd);   // a D1..Dend Cend..C1 ...
            Exchange(dEnd, cEnd, c1, bEnd);  // ... Dend C1..Cend Bend..B1 e
            Exchange(cEnd, bEnd, b1, e);   // ... Cend B1..Bend e
            Commit();
            std::uint64_t kickMoves = 0;
            const double gained = Improve(kickMoves);
            journal_ = nullptr;
            if (gained - (after - before) > cost_.Tolerance()) {
                moves += kickMoves;
                continue;
            }
            for (auto it = journal.rbegin(); it != journal.rend(); ++it) Undo(*it);
        }
    }

    std::vector<Point> p_;
    bool fixedEnd_;
    const MoveCost& cost_;
    std::uint64_t budget_;
    const std::atomic<bool>* stop_;
    std::uint64_t work_ = 0;
    std::uint64_t nextStopLook_ = 0;
    bool stopped_ = false;
    std::size_t m_;   // hits, with a fixed end the hit after the stretch too
    std::size_t n_;   // nodes of the cycle
    std::uint32_t closing_;  // the node before node 0 on the cycle, whose edge to it stays
    SegmentCycle cycle_;
    std::vector<std::uint32_t> neighbours_;   // Neighbours per node, nearest first, NoNode past the last
    std::vector<double> nearCost_;            // the cost of the move to each of them
    std::vector<std::uint32_t> queue_;
    std::vector<std::uint8_t> queued_;
    std::vector<std::uint32_t> touched_;  // the nodes of the edges the move under way changed
    std::vector<std::pair<std::uint32_t, std::uint32_t>> added_;  // edges put in by the chain under way
    std::vector<std::array<std::uint32_t, 4>>* journal_ = nullptr;  // the 2-opt moves since the kick
};

}  // namespace

ShortenCount ShortenPath(const HoleGrid& grid, const PunchPlan& plan, std::vector<std::uint32_t>& order) {
    ShortenCount count;
    const double units = plan.budget * ShortestWorkPerSecond;
    count.budget = units > 0.0 ? (units < 1e18 ? static_cast<std::uint64_t>(units) : std::uint64_t{1} << 60) : 0;
    if (order.size() < 3 || count.budget == 0) return count;
    // Without a flag of the plan's own, the one of the work on this thread (a preview's): seen set,
    // that work is given up as a whole, the path with it.
    const std::atomic<bool>* stop = plan.stop ? plan.stop : ThreadStopFlag();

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

    // Each die on its own: its hits counted once more where a second round of windows goes
    // over them, shifted by half a window, so that no hit stays at a window's edge in both.
    const std::size_t dies = dieStart.size() - 1;
    std::vector<std::size_t> weight(dies);
    std::size_t weights = 0;
    for (std::size_t d = 0; d < dies; ++d) {
        const std::size_t hits = dieStart[d + 1] - dieStart[d];
        weight[d] = hits + (hits > Window ? hits - Window / 2 : 0);
        weights += weight[d];
    }
    // The budget shared out by those counts, what a window leaves over going on to the die's
    // next: a die's path depends on its own share alone, and the dies may run side by side, the
    // path the same however many at once. Each die keeps its first hit and the next die's first
    // hit closes its last window, so no die changes what another starts from.
    std::vector<ShortenCount> counts(dies);
    auto shortenDie = [&](std::size_t d) {
        ShortenCount& dieCount = counts[d];
        std::uint64_t left = static_cast<std::uint64_t>(static_cast<long double>(count.budget) * weight[d] / weights);
        std::size_t hitsLeft = weight[d];
        std::vector<Point> points;
        std::vector<std::uint32_t> stretch;
        const std::size_t begin = dieStart[d], end = dieStart[d + 1];
        for (int round = 0; round < 2; ++round) {
            std::size_t from = begin;
            if (round == 1) {
                if (end - begin <= Window) break;
                from = begin + Window / 2;
            }
            while (from < end) {
                const std::size_t to = std::min(end, from + Window);
                const std::size_t hits = to - from;
                const std::uint64_t share =
                    hitsLeft > 0 ? static_cast<std::uint64_t>(static_cast<long double>(left) * hits / hitsLeft) : left;
                hitsLeft -= std::min(hitsLeft, hits);
                if (share == 0) {
                    from = to;
                    continue;
                }
                const bool fixedEnd = to < order.size();
                points.clear();
                for (std::size_t i = from; i < to; ++i) points.push_back(pointOf(order[i]));
                if (fixedEnd) points.push_back(pointOf(order[to]));
                Improver improver(std::move(points), fixedEnd, cost, share, stop);
                const std::uint64_t spent = improver.Run(dieCount.moves);
                dieCount.work += spent;
                left -= std::min(left, spent);
                stretch.assign(order.begin() + static_cast<std::ptrdiff_t>(from), order.begin() + static_cast<std::ptrdiff_t>(to));
                const std::vector<std::uint32_t> path = improver.Path();
                for (std::size_t i = 0; i < hits; ++i) order[from + i] = stretch[path[i]];
                points = std::vector<Point>();
                if (improver.Stopped()) {
                    dieCount.stopped = true;
                    return;
                }
                from = to;
            }
        }
    };
    // Side by side on a large sheet only: a small one is done before threads would pay.
    const unsigned threads = order.size() >= ParallelFrom ? static_cast<unsigned>(std::min<std::size_t>(DefaultJobs(), dies)) : 1u;
    ParallelFor(dies, threads, shortenDie);
    for (const ShortenCount& c : counts) {
        count.work += c.work;
        count.moves += c.moves;
        count.stopped = count.stopped || c.stopped;
    }
    // Stopped by the flag of the work on this thread: that work is given up, the path with it.
    if (count.stopped && !plan.stop) ThrowIfStopRequested();
    return count;
}

}  // namespace ombrelo
