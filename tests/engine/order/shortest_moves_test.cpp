// SPDX-License-Identifier: GPL-3.0-or-later
// The moves of the shortest order against references of the test's own: every order tried on
// small sheets, a plain 2-opt from many starts on middling ones, the spanning trees of a
// photo-like sheet, serpentines that the path has to be turned round or carried across far,
// and the stop flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>

#include "engine/base/parallel.h"
#include "engine/order/punch_order.h"
#include "engine/order/shortest_order.h"
#include "engine/write/punch_data.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

using test::Conditions;

struct Spot {
    double x, y;
};

// A grid index on the lattice the order is shortened on: half pitches across in the honeycomb
// layout, rows by their pitch.
Spot SpotOf(const HoleGrid& grid, std::uint32_t index) {
    const bool honeycomb = grid.geometry.honeycomb;
    const double step = grid.geometry.pitchPx * grid.geometry.scale * (honeycomb ? 0.5 : 1.0);
    const double rowStep = grid.geometry.rowPitchPx * grid.geometry.scale;
    const std::size_t columns = static_cast<std::size_t>(grid.columns);
    const std::size_t r = index / columns, c = index % columns;
    return {(honeycomb ? static_cast<double>(2 * c + (r & 1)) : static_cast<double>(c)) * step, static_cast<double>(r) * rowStep};
}
double Between(const Spot& a, const Spot& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The length of an order, the joins between dies included.
double LengthOf(const HoleGrid& grid, const std::vector<std::uint32_t>& order) {
    double length = 0.0;
    for (std::size_t i = 1; i < order.size(); ++i) length += Between(SpotOf(grid, order[i - 1]), SpotOf(grid, order[i]));
    return length;
}

// The hits of each die in the order, die after die.
std::vector<std::vector<std::uint32_t>> ByDie(const HoleGrid& grid, const std::vector<std::uint32_t>& order) {
    std::vector<std::vector<std::uint32_t>> dies;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || grid.levels[order[i]] != grid.levels[order[i - 1]]) dies.emplace_back();
        dies.back().push_back(order[i]);
    }
    return dies;
}

// A white picture with `dots` pixels of random grey levels.
Raster Dots(int width, int height, int dots, unsigned seed) {
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.SetPixel(x, y, 255, 255, 255);
    std::mt19937 random(seed);
    for (int k = 0; k < dots; ++k) {
        const auto g = static_cast<std::uint8_t>(random() % 150);
        picture.SetPixel(static_cast<int>(random() % static_cast<unsigned>(width)), static_cast<int>(random() % static_cast<unsigned>(height)), g, g, g);
    }
    return picture;
}

std::vector<DieEntry> Dies(int n) {
    std::vector<DieEntry> dies;
    for (int k = 1; k <= n; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
    return dies;
}

// Every order of each die's hits after its first, its end joined to the next die's first hit.
double BestByEveryOrder(const HoleGrid& grid, const std::vector<std::uint32_t>& nearest) {
    const auto dies = ByDie(grid, nearest);
    double total = 0.0;
    for (std::size_t d = 0; d < dies.size(); ++d) {
        std::vector<std::uint32_t> rest(dies[d].begin() + 1, dies[d].end());
        std::sort(rest.begin(), rest.end());
        double best = std::numeric_limits<double>::infinity();
        do {
            double length = 0.0;
            Spot at = SpotOf(grid, dies[d][0]);
            for (std::uint32_t index : rest) {
                const Spot next = SpotOf(grid, index);
                length += Between(at, next);
                at = next;
            }
            if (d + 1 < dies.size()) length += Between(at, SpotOf(grid, dies[d + 1][0]));
            best = std::min(best, length);
        } while (std::next_permutation(rest.begin(), rest.end()));
        total += best;
    }
    return total;
}

TEST(ShortestMoves, ReachTheBestOrderOnSmallSheets) {
    int tried = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const int dies = 1 + static_cast<int>(seed % 3);
        const bool honeycomb = seed % 2 == 0;
        const HoleGrid grid = BuildHoleGrid(Dots(14, 12, 6 + static_cast<int>(seed % 9), seed),
                                            Conditions(14, honeycomb ? 12 * 0.866 : 12, 1.0, honeycomb, Dies(dies)));
        const std::vector<std::uint32_t> nearest = NearestOrder(grid);
        bool small = nearest.size() >= 3;
        for (const auto& die : ByDie(grid, nearest)) small = small && die.size() <= 10;
        if (!small) continue;
        ++tried;
        const std::vector<std::uint32_t> shortest = ListedOrder(grid, PunchPlan(PunchOrder::Shortest));
        std::vector<std::uint32_t> a = shortest, b = nearest;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a, b) << "seed " << seed;
        EXPECT_NEAR(LengthOf(grid, shortest), BestByEveryOrder(grid, nearest), 1e-6) << "seed " << seed;
    }
    EXPECT_GE(tried, 20);
}

// A plain 2-opt over every pair of edges, with Or-opt moves of single hits, from the given path
// and from random ones; the best it finds. The first hit stays first; the end is free.
double PlainBest(std::vector<Spot> spots, unsigned starts) {
    std::mt19937 random(5);
    auto length = [&](const std::vector<std::size_t>& path) {
        double total = 0.0;
        for (std::size_t i = 1; i < path.size(); ++i) total += Between(spots[path[i - 1]], spots[path[i]]);
        return total;
    };
    const std::size_t n = spots.size();
    double best = std::numeric_limits<double>::infinity();
    for (unsigned start = 0; start < starts; ++start) {
        std::vector<std::size_t> path(n);
        std::iota(path.begin(), path.end(), 0);
        if (start > 0) std::shuffle(path.begin() + 1, path.end(), random);
        for (bool better = true; better;) {
            better = false;
            double now = length(path);
            for (std::size_t i = 1; i < n; ++i)
                for (std::size_t j = i + 1; j < n; ++j) {
                    std::reverse(path.begin() + static_cast<std::ptrdiff_t>(i), path.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                    const double tried = length(path);
                    if (tried < now - 1e-9) now = tried, better = true;
                    else std::reverse(path.begin() + static_cast<std::ptrdiff_t>(i), path.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                }
            for (std::size_t i = 1; i < n; ++i)
                for (std::size_t j = 1; j < n; ++j) {
                    if (i == j) continue;
                    std::vector<std::size_t> moved = path;
                    const std::size_t node = moved[i];
                    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
                    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(j), node);
                    const double tried = length(moved);
                    if (tried < now - 1e-9) path = moved, now = tried, better = true;
                }
        }
        best = std::min(best, length(path));
    }
    return best;
}

TEST(ShortestMoves, WithinThreePercentOfAPlainSearchFromManyStarts) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const HoleGrid grid = BuildHoleGrid(Dots(40, 30, 60, seed), Conditions(40, 30, 1.0, seed % 2 == 0, Dies(1)));
        const std::vector<std::uint32_t> shortest = ListedOrder(grid, PunchPlan(PunchOrder::Shortest));
        ASSERT_GT(shortest.size(), 30u);
        std::vector<Spot> spots;
        for (std::uint32_t index : shortest) spots.push_back(SpotOf(grid, index));
        const double reference = PlainBest(spots, 30);
        EXPECT_LE(LengthOf(grid, shortest), 1.03 * reference) << "seed " << seed << ", " << shortest.size() << " hits";
    }
}

// A rectangle of one die, every point a hit: its serpentine is as short as any path through it,
// (hits - 1) pitches, the length of its spanning tree.
struct Block {
    HoleGrid grid;
    std::vector<std::uint32_t> serpentine;
};
Block FullBlock(int columns, int rows) {
    Raster black(columns, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) black.SetPixel(x, y, 0, 0, 0);
    Block block{BuildHoleGrid(black, Conditions(columns, rows, 1.0, false, Dies(1))), {}};
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) block.serpentine.push_back(static_cast<std::uint32_t>(r * columns + (r % 2 ? columns - 1 - k : k)));
    return block;
}

TEST(ShortestMoves, CloseDetoursFarAlongThePath) {
    const int columns = 60, rows = 80;  // 4800 hits
    const Block block = FullBlock(columns, rows);
    const double best = static_cast<double>(columns * rows - 1);
    ASSERT_EQ(block.grid.counts.size(), 1u);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> order;
    };
    std::vector<Case> cases;
    {
        // The second hit left out and taken last: it has to be carried back across the sheet.
        std::vector<std::uint32_t> order = block.serpentine;
        std::rotate(order.begin() + 1, order.begin() + 2, order.end());
        cases.push_back({"a hit taken last", order});
    }
    {
        // The lower half walked from the bottom up: turned round, 2400 hits at once.
        std::vector<std::uint32_t> order(block.serpentine.begin(), block.serpentine.begin() + columns * rows / 2);
        order.insert(order.end(), block.serpentine.rbegin(), block.serpentine.rbegin() + columns * rows / 2);
        cases.push_back({"the lower half from the bottom", order});
    }
    {
        // A stretch of three rows in the middle walked last.
        std::vector<std::uint32_t> order = block.serpentine;
        const auto from = order.begin() + 20 * columns, to = from + 3 * columns;
        std::rotate(from, to, order.end());
        cases.push_back({"three rows walked last", order});
    }
    for (Case& c : cases) {
        std::vector<std::uint32_t> order = c.order;
        const double before = LengthOf(block.grid, order);
        ASSERT_GT(before, best + 10.0) << c.what;
        ShortenPath(block.grid, PunchPlan(PunchOrder::Shortest), order);
        EXPECT_EQ(order.front(), c.order.front()) << c.what;
        std::vector<std::uint32_t> a = order, b = c.order;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a, b) << c.what;
        EXPECT_LT(LengthOf(block.grid, order), best + 1.0) << c.what << ": from " << before;
    }
}

// A picture of soft light and dark areas, a lighter oval in the middle and a grain over it all.
Raster PhotoLike() {
    const int width = 600, height = 400;
    Raster picture(width, height);
    std::mt19937 random(39);
    std::normal_distribution<double> grain(0.0, 14.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double g = 130 + 100 * std::sin(x / 83.0 + 0.5) * std::cos(y / 57.0) + 35 * std::sin((x + y) / 31.0) - 0.1 * (y - 200);
            const double fx = (x - 300) / 110.0, fy = (y - 190) / 140.0;
            if (fx * fx + fy * fy < 1.0) g = 185 - 75 * (fx * fx + fy * fy);
            g += grain(random);
            const auto v = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            picture.SetPixel(x, y, v, v, v);
        }
    return picture;
}

// The minimum spanning tree of the spots (Prim's, every pair looked at).
double SpanningTree(const std::vector<Spot>& spots) {
    std::vector<double> best(spots.size(), std::numeric_limits<double>::infinity());
    std::vector<char> in(spots.size(), 0);
    double total = 0.0;
    std::size_t next = 0;
    best[0] = 0.0;
    for (std::size_t n = 0; n < spots.size(); ++n) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < spots.size(); ++i)
            if (!in[i] && best[i] < nearest) nearest = best[i], next = i;
        in[next] = 1;
        total += nearest;
        for (std::size_t i = 0; i < spots.size(); ++i)
            if (!in[i]) best[i] = std::min(best[i], Between(spots[i], spots[next]));
    }
    return total;
}

TEST(ShortestMoves, NearTheSpanningTreesOnAPhotoLikeSheetAndTheSameEveryRun) {
    const PunchConditions conditions = Conditions(600, 400, 4.0, true, {"D1.5=T1", "D2.5=T2", "D3.5=T3"});
    const HoleGrid grid = BuildHoleGrid(PhotoLike(), conditions);
    ASSERT_EQ(grid.counts.size(), 3u);
    const std::vector<std::uint32_t> nearest = NearestOrder(grid);
    const std::vector<std::uint32_t> shortest = ListedOrder(grid, PunchPlan(PunchOrder::Shortest));
    double trees = 0.0, nearestLength = 0.0, shortestLength = 0.0;
    const auto nearestDies = ByDie(grid, nearest), shortestDies = ByDie(grid, shortest);
    ASSERT_EQ(shortestDies.size(), 3u);
    for (std::size_t d = 0; d < 3; ++d) {
        ASSERT_GT(shortestDies[d].size(), 2000u);
        std::vector<Spot> spots;
        for (std::uint32_t index : shortestDies[d]) spots.push_back(SpotOf(grid, index));
        trees += SpanningTree(spots);
        nearestLength += LengthOf(grid, nearestDies[d]);
        shortestLength += LengthOf(grid, shortestDies[d]);
    }
    EXPECT_LE(shortestLength, 1.04 * trees) << "nearest " << nearestLength / trees << "x, shortest " << shortestLength / trees << "x";
    EXPECT_LE(LengthOf(grid, shortest), LengthOf(grid, nearest));
    // The same bytes every run.
    PunchDataOptions options;
    options.order = PunchOrder::Shortest;
    std::string first, second;
    MakePunchBody(first, grid, conditions, options);
    MakePunchBody(second, grid, conditions, options);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ListedOrder(grid, PunchPlan(PunchOrder::Shortest)), shortest);
}

TEST(ShortestMoves, TheSamePathOnOneThreadAsOnMany) {
    // Noise of five dies, large enough for the dies to be shortened side by side.
    Raster noise(220, 200);
    std::mt19937 random(11);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 220; ++x) {
            const auto g = static_cast<std::uint8_t>(random() % 230);
            noise.SetPixel(x, y, g, g, g);
        }
    const HoleGrid grid = BuildHoleGrid(noise, Conditions(220, 200, 1.0, false, Dies(5)));
    const std::vector<std::uint32_t> nearest = NearestOrder(grid);
    ASSERT_GT(nearest.size(), 40000u);
    PunchPlan plan(PunchOrder::Shortest);
    plan.budget = 0.3;  // spent before the moves end: each die stops where its share does
    std::vector<std::uint32_t> many = nearest, one = nearest;
    const ShortenCount manyCount = ShortenPath(grid, plan, many);
    // A piece of a loop on several threads runs what it calls on its own thread alone.
    ParallelFor(2, 2, [&](std::size_t piece) {
        if (piece == 0) ShortenPath(grid, plan, one);
    });
    EXPECT_EQ(one, many);
    EXPECT_LT(LengthOf(grid, many), LengthOf(grid, nearest));
    EXPECT_GE(manyCount.work, manyCount.budget * 9 / 10);
}

TEST(ShortestMoves, AStopFlagEndsTheSearchWithEveryHitAndNoLongerPath) {
    const Block block = FullBlock(200, 150);
    std::vector<std::uint32_t> start = block.serpentine;
    std::mt19937 random(3);
    std::shuffle(start.begin() + 1, start.end(), random);
    std::atomic<bool> stop{false};
    PunchPlan plan(PunchOrder::Shortest);
    plan.stop = &stop;
    // Not set: looked at, and the search runs as without it.
    std::vector<std::uint32_t> free = start, unflagged = start;
    const ShortenCount ran = ShortenPath(block.grid, plan, free);
    ShortenPath(block.grid, PunchPlan(PunchOrder::Shortest), unflagged);
    EXPECT_FALSE(ran.stopped);
    EXPECT_EQ(free, unflagged);
    // Set: the search ends at its first look, a small part of the budget spent.
    stop = true;
    std::vector<std::uint32_t> stopped = start;
    const ShortenCount count = ShortenPath(block.grid, plan, stopped);
    EXPECT_TRUE(count.stopped);
    EXPECT_LT(count.work, count.budget / 100);
    EXPECT_EQ(stopped.front(), start.front());
    EXPECT_LE(LengthOf(block.grid, stopped), LengthOf(block.grid, start));
    std::sort(stopped.begin(), stopped.end());
    std::vector<std::uint32_t> all = start;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(stopped, all);
}

}  // namespace
}  // namespace ombrelo
