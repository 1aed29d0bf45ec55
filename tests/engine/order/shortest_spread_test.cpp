// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest and spread orders and the turret die order: never longer than nearest, near the
// minimum spanning tree, the same path every run, no neighbour right after its neighbour within a
// class, the dies by their station, the press's time weighed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/order/cycle_time.h"
#include "engine/press/machine.h"
#include "engine/write/punch_data.h"
#include "engine/order/punch_order.h"
#include "engine/report/sheet_report.h"
#include "engine/order/shortest_order.h"
#include "engine/base/stop.h"
#include "engine/press/zoning.h"
#include "tests/engine/engine_fixtures.h"
#include "support/punch_reader.h"

namespace ombrelo {
namespace {

using test::Conditions;

// Builds small sheets from generated pictures, runs them through the punch orders and checks the
// resulting paths against figures worked out separately here. A row of the sheet table becomes a
// picture and then a hole grid; the walk flattens a plan over that grid into a list of hits, which
// the tests compare with spanning trees, lattice classes, the report's measures or the written
// punch data. Grid and press conditions are built separately from the same row, so their sizes,
// pitch and dies must stay in step. Seeded pictures keep repeated runs comparable.
struct Hit {
    std::int32_t level, r, c;
};

// The hits come in the sequence VisitHits calls back, so neighbouring entries are consecutive
// strokes. Levels count from 1, which is why the tests read a die's count at level - 1.
std::vector<Hit> Walk(const HoleGrid& grid, const PunchPlan& plan) {
    std::vector<Hit> hits;
    VisitHits(grid, plan, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t) { hits.push_back({level, r, c}); });
    return hits;
}

// A picture of `kind`: a gradient from light to dark, seeded noise, or sparse dots on white.
enum class Kind { Gradient, Noise, Sparse };
// One generator is drawn from row by row, so equal arguments give an equal picture. Changing the
// order or number of draws changes every noise and sparse sheet.
Raster Picture(Kind kind, int width, int height, unsigned seed) {
    Raster picture(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gray(0, 230);
    std::bernoulli_distribution dot(0.03);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // White stands where no kind sets a gray, as between the dots of a sparse picture.
            int g = 255;
            // The first column is 255 and the last 0; at width 90, x 45 gives 255 - 128 = 127. The
            // max keeps a picture one pixel wide from dividing by zero.
            if (kind == Kind::Gradient) g = 255 - x * 255 / std::max(1, width - 1);
            if (kind == Kind::Noise) g = gray(random);
            // The dot is drawn for every sparse pixel, the gray just where a dot fell. Halving
            // keeps the dots dark, 0 to 115.
            if (kind == Kind::Sparse && dot(random)) g = gray(random) / 2;
            const auto v = static_cast<std::uint8_t>(g);
            picture.SetPixel(x, y, v, v, v);
        }
    return picture;
}

// Dies(3) gives D1=T10, D2=T20, D3=T30. The command numbers rise with the list, so these dies come
// in the same sequence by list and by turret.
std::vector<DieEntry> Dies(int n) {
    std::vector<DieEntry> dies;
    for (int k = 1; k <= n; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(10 * k));
    return dies;
}

struct Sheet {
    const char* what;
    Kind kind;
    int width, height, dies;
    bool honeycomb;
};

// Some tests pick rows by index (0, 2, 3 and 4), so a new row belongs at the end.
const Sheet Sheets[] = {
    {"dense gradient, 3 dies", Kind::Gradient, 90, 60, 3, false},
    {"dense gradient, honeycomb", Kind::Gradient, 90, 60, 3, true},
    {"noise, 5 dies", Kind::Noise, 80, 70, 5, false},
    {"noise, one die", Kind::Noise, 60, 60, 1, false},
    {"noise, honeycomb, 4 dies", Kind::Noise, 70, 60, 4, true},
    {"sparse, 2 dies", Kind::Sparse, 200, 150, 2, false},
    {"sparse, honeycomb, many dies", Kind::Sparse, 200, 150, 12, true},
};

// Honeycomb rows lie closer together, about √3/2 of the pitch, so the height shrinks with them: 60
// picture rows at pitch 1 become 51.96.
double HeightOf(const Sheet& sheet) { return sheet.height * (sheet.honeycomb ? 0.866 : 1.0); }

HoleGrid GridOf(const Sheet& sheet, unsigned seed = 7) {
    return BuildHoleGrid(Picture(sheet.kind, sheet.width, sheet.height, seed),
                         Conditions(sheet.width, HeightOf(sheet), 1.0, sheet.honeycomb, Dies(sheet.dies)));
}

TEST(ShortestOrder, NeverLongerThanNearestAndTheSamePathEveryRun) {
    for (const Sheet& sheet : Sheets) {
        const HoleGrid grid = GridOf(sheet);
        // The same arguments as in GridOf: the grid's levels refer to this die list, and the Y
        // positions to this height.
        const PunchConditions conditions =
            Conditions(sheet.width, HeightOf(sheet), 1.0, sheet.honeycomb, Dies(sheet.dies));
        const double nearest = MeasurePunchPath(grid, conditions.Height, PunchOrder::Nearest, AnalysisOptions{}).travel;
        const double shortest = MeasurePunchPath(grid, conditions.Height, PunchOrder::Shortest, AnalysisOptions{}).travel;
        // Equality is allowed, since on a dense gradient the nearest path may leave nothing to
        // gain.
        EXPECT_LE(shortest, nearest) << sheet.what;
        // Where the nearest path leaves hits behind, the moves gain.
        if (sheet.kind != Kind::Gradient) {
            EXPECT_LT(shortest, nearest * 0.99) << sheet.what << ": the moves gain nothing";
        }
        PunchDataOptions options;
        options.order = PunchOrder::Shortest;
        std::string first, second;
        // Both bodies are built from scratch and compared as text, so a path that depended on
        // anything but its input would show up as a difference.
        MakePunchBody(first, grid, conditions, options);
        MakePunchBody(second, grid, conditions, options);
        EXPECT_EQ(first, second) << sheet.what;
        EXPECT_LE(first.size(), PunchBodySizeBound(grid, conditions, options)) << sheet.what;
    }
}

// The minimum spanning tree of each die's hits (Prim's, every pair looked at), on the grid's
// lattice, which the shortest order is shortened on: no path through the die's hits can be shorter.
double SpanningTrees(const HoleGrid& grid) {
    const bool honeycomb = grid.geometry.honeycomb;
    // Honeycomb columns are counted in half pitches, so that the shift of the odd rows stays a
    // whole number: column 3 is at 6 in row 0 and at 7 in row 1.
    const double step = grid.geometry.pitchPx * grid.geometry.scale * (honeycomb ? 0.5 : 1.0);
    const double rowStep = grid.geometry.rowPitchPx * grid.geometry.scale;
    double total = 0.0;
    for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
        std::vector<std::pair<double, double>> points;
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c)
                if (grid.Point(r, c).Level == static_cast<std::int32_t>(level))
                    points.emplace_back((honeycomb ? 2 * c + (r & 1) : c) * step, r * rowStep);
        // A die without hits adds nothing, and best[0] below needs at least one point.
        if (points.empty()) continue;
        std::vector<double> best(points.size(), std::numeric_limits<double>::infinity());
        std::vector<bool> in(points.size(), false);
        // The first point costs nothing, so the first round picks it and adds 0 to the total.
        best[0] = 0.0;
        // Each round joins the open point closest to the tree, then lets it lower the distances of
        // those still open. The time grows with the square of a die's hits, which keeps this to
        // small sheets.
        for (std::size_t n = 0; n < points.size(); ++n) {
            std::size_t next = 0;
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < points.size(); ++i)
                if (!in[i] && best[i] < nearest) nearest = best[i], next = i;
            in[next] = true;
            total += nearest;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (in[i]) continue;
                const double d = std::hypot(points[i].first - points[next].first, points[i].second - points[next].second);
                best[i] = std::min(best[i], d);
            }
        }
    }
    // A path through all of a die's hits is itself a spanning tree, so its length cannot fall
    // below the minimum one. Each die has its own tree, with no joins between dies, as in
    // WithinDies.
    return total;
}

// The travel within the dies, the joins between them left out.
double WithinDies(const HoleGrid& grid, PunchOrder order) {
    const std::vector<Hit> hits = Walk(grid, PunchPlan(order));
    double travel = 0.0;
    for (std::size_t i = 1; i < hits.size(); ++i) {
        // A change of level is the join from one die to the next, which the spanning trees do not
        // count either.
        if (hits[i].level != hits[i - 1].level) continue;
        travel += std::hypot(grid.X(hits[i].r, hits[i].c) - grid.X(hits[i - 1].r, hits[i - 1].c), grid.Y(hits[i].r) - grid.Y(hits[i - 1].r));
    }
    return travel;
}

TEST(ShortestOrder, WithinAFewPercentOfTheSpanningTreeOnADenseGradient) {
    const Sheet sheet{"dense gradient", Kind::Gradient, 120, 80, 4, false};
    const HoleGrid grid = GridOf(sheet);
    const double bound = SpanningTrees(grid);
    const double nearest = WithinDies(grid, PunchOrder::Nearest), shortest = WithinDies(grid, PunchOrder::Shortest);
    // Five percent is within reach on solid blocks: 10 by 80 holes at pitch 1 need 799 steps in
    // the tree, and a back and forth path takes 799 too.
    EXPECT_LE(shortest, 1.05 * bound) << "nearest " << nearest / bound << "x, shortest " << shortest / bound << "x";
}

TEST(ShortestOrder, NoBudgetLeavesTheNearestPath) {
    const HoleGrid grid = GridOf(Sheets[2]);
    PunchPlan plan(PunchOrder::Shortest);
    plan.budget = 0.0;
    std::vector<std::uint32_t> order = NearestOrder(grid);
    // ShortenPath changes the order in place, so the nearest path is kept aside for comparison.
    const std::vector<std::uint32_t> nearest = order;
    EXPECT_EQ(ShortenPath(grid, plan, order).work, 0u);
    EXPECT_EQ(order, nearest);
    EXPECT_EQ(ListedOrder(grid, plan), nearest);
    // The default budget is not reached on sheets of this size: the path is the moves' own end.
    plan.budget = DefaultOrderBudget;
    // The order still holds the nearest path here, because the run with no budget left it alone.
    const ShortenCount count = ShortenPath(grid, plan, order);
    EXPECT_GT(count.moves, 0u);
    // Strictly less: a run cut off by the budget would not show that the moves had come to their
    // own end.
    EXPECT_LT(count.work, count.budget);
}

TEST(ShortestOrder, ARaisedStopFlagStopsItAndALoweredOneChangesNothing) {
    for (const Sheet& sheet : {Sheets[0], Sheets[2], Sheets[3]}) {
        SCOPED_TRACE(sheet.what);
        const HoleGrid grid = GridOf(sheet);
        PunchPlan plan(PunchOrder::Shortest);
        // The path without any flag: what a lowered one must leave as it is.
        std::vector<std::uint32_t> free = NearestOrder(grid);
        ShortenPath(grid, plan, free);
        std::atomic<bool> flag{false};
        {
            // The flag counts for as long as this scope object lives, hence the inner block.
            const StopScope scope(&flag);
            std::vector<std::uint32_t> order = NearestOrder(grid);
            ShortenPath(grid, plan, order);
            EXPECT_EQ(order, free);
            flag = true;
            // Starts again from the nearest path, so that there is work left to be stopped.
            order = NearestOrder(grid);
            EXPECT_THROW(ShortenPath(grid, plan, order), WorkStopped);
            // The listed orders go through it: the report's and the program's too.
            EXPECT_THROW(ListedOrder(grid, plan), WorkStopped);
        }
        // Outside the scope the flag is nobody's.
        EXPECT_FALSE(StopRequested());
        // The flag is still raised here, so finishing without a throw shows that the scope's end
        // detached it.
        std::vector<std::uint32_t> order = NearestOrder(grid);
        EXPECT_NO_THROW(ShortenPath(grid, plan, order));
    }
}

TEST(ShortestOrder, WithAPressNeverSlowerThanByLengthByTheCycleTime) {
    Machine machine;
    machine.speedX = 20.0, machine.speedY = 5.0;  // m/min: Y four times slower
    machine.acceleration = 2.0;
    // Strokes take 0.1 s at step 0 and 0.3 s from step 5 on, so the length of a step costs time
    // even where the move itself is quick.
    machine.hitRate = {{0.0, 600.0}, {5.0, 200.0}};
    for (const Sheet& sheet : Sheets) {
        const HoleGrid grid = GridOf(sheet);
        const PunchConditions conditions =
            Conditions(sheet.width, sheet.height * (sheet.honeycomb ? 0.866 : 1.0), 1.0, sheet.honeycomb, Dies(sheet.dies));
        // One zone made by hand with every hit in it, so that no hit is lost or moved to another
        // zone and the times differ by path alone.
        const ZonePlan zones = [&] {
            ZonePlan plan;
            Zone zone;
            for (std::int32_t count : grid.counts) zone.hits += count;
            plan.zones.push_back(zone);
            return plan;
        }();
        PunchPlan byLength(PunchOrder::Shortest), byTime(PunchOrder::Shortest);
        // The plan holds a pointer, so the machine must outlive it. Without one, the path is
        // shortened by length.
        byTime.machine = &machine;
        const double lengthTime = MeasureCycleTime(grid, conditions, machine, zones, byLength).Total();
        const double timeTime = MeasureCycleTime(grid, conditions, machine, zones, byTime).Total();
        const double nearestTime = MeasureCycleTime(grid, conditions, machine, zones, PunchPlan(PunchOrder::Nearest)).Total();
        EXPECT_LE(timeTime, lengthTime + 1e-9) << sheet.what;
        // A shorter path need not be a faster one when Y is four times slower than X, so this is
        // checked on each sheet and does not follow from the lengths.
        EXPECT_LE(lengthTime, nearestTime + 1e-9) << sheet.what;
        // Every hit is still there.
        std::vector<std::uint32_t> a = ListedOrder(grid, byLength), b = ListedOrder(grid, byTime);
        // Sorting drops the sequence, so the comparison finds a hit that one list has lost or
        // repeated against the other.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << sheet.what;
    }
}

TEST(SpreadOrder, NoHitFollowsItsNeighbourWithinAClass) {
    for (const Sheet& sheet : Sheets) {
        const HoleGrid grid = GridOf(sheet);
        const bool honeycomb = grid.geometry.honeycomb;
        // Neighbours differ in class. On the square lattice a step to the side changes the parity.
        // On the honeycomb, row 2 column 3 has 6 % 3 = 0, while its neighbours at row 2 column 4,
        // row 3 column 3 and row 3 column 2 have 2, 1 and 2.
        auto classOf = [&](const Hit& h) { return honeycomb ? (2 * h.c + (h.r & 1)) % 3 : (h.r + h.c) % 2; };
        const std::vector<Hit> hits = Walk(grid, PunchPlan(PunchOrder::Spread));
        std::size_t total = 0;
        for (std::int32_t count : grid.counts) total += static_cast<std::size_t>(count);
        // Stops here if hits are missing or doubled, since the pair checks below would pass on an
        // incomplete walk.
        ASSERT_EQ(hits.size(), total) << sheet.what;
        std::int64_t follows = 0, classChanges = 0;
        for (std::size_t i = 1; i < hits.size(); ++i) {
            const Hit& a = hits[i - 1];
            const Hit& b = hits[i];
            const bool neighbours = GridNeighbours(grid.geometry, a.r, a.c, b.r, b.c);
            follows += neighbours;
            if (a.level == b.level && classOf(a) == classOf(b)) {
                EXPECT_FALSE(neighbours) << sheet.what << " at hit " << i;
                // Rows from the top within a class.
                EXPECT_GE(b.r, a.r) << sheet.what << " at hit " << i;
            } else {
                // Counts changes of die as well as changes of class within a die.
                ++classChanges;
                // The classes of a die come in their order.
                if (a.level == b.level) {
                    EXPECT_GT(classOf(b), classOf(a)) << sheet.what;
                }
            }
        }
        // Neighbours may meet just where one class or die gives way to the next, so such changes
        // are the upper limit.
        EXPECT_LE(follows, classChanges) << sheet.what;
        EXPECT_EQ(MeasurePunchPath(grid, HeightOf(sheet), PunchOrder::Spread, AnalysisOptions{}).neighbourFollows, follows) << sheet.what;
    }
}

TEST(SpreadOrder, TheReportCountsNeighboursInEveryOrder) {
    // One square sheet and one honeycomb, since the two lattices have different neighbours.
    for (const Sheet& sheet : {Sheets[0], Sheets[4]}) {
        const HoleGrid grid = GridOf(sheet);
        for (PunchOrder order : AllPunchOrders) {
            const std::vector<Hit> hits = Walk(grid, PunchPlan(order));
            // Die after die as the file has them.
            std::vector<Hit> written;
            // A walk may mix the dies, so the hits are gathered level by level, each die keeping
            // its walk sequence. Pairs across two dies count as well.
            for (std::size_t level = 1; level <= grid.counts.size(); ++level)
                for (const Hit& h : hits)
                    if (h.level == static_cast<std::int32_t>(level)) written.push_back(h);
            std::int64_t follows = 0;
            for (std::size_t i = 1; i < written.size(); ++i)
                follows += GridNeighbours(grid.geometry, written[i - 1].r, written[i - 1].c, written[i].r, written[i].c);
            AnalysisOptions counted;
            // Comparing the orders must leave the count of the order asked for unchanged.
            counted.compareOrders = true;
            EXPECT_EQ(MeasurePunchPath(grid, HeightOf(sheet), order, counted).neighbourFollows, follows)
                << sheet.what << " " << PunchOrderName(order);
        }
    }
}

TEST(GridNeighbours, SquareAndHoneycomb) {
    // Nothing but the kind of lattice is set, so the answer has to come from rows and columns
    // alone.
    GridGeometry square, honeycomb;
    honeycomb.honeycomb = true;
    struct Case {
        const GridGeometry* geometry;
        std::int32_t r1, c1, r2, c2;
        bool neighbours;
    };
    // Odd honeycomb rows sit half a pitch to the right: row 2 column 3 touches columns 2 and 3 of
    // row 3, while row 3 column 3 touches columns 3 and 4 of row 4. Two rows apart is too far even
    // in the same column.
    const Case cases[] = {
        {&square, 3, 3, 3, 4, true},      {&square, 3, 3, 4, 3, true},     {&square, 3, 3, 4, 4, false},
        {&square, 3, 3, 3, 5, false},     {&honeycomb, 2, 3, 2, 4, true},  {&honeycomb, 2, 3, 3, 3, true},
        {&honeycomb, 2, 3, 3, 2, true},   {&honeycomb, 2, 3, 3, 4, false}, {&honeycomb, 3, 3, 4, 4, true},
        {&honeycomb, 3, 3, 4, 3, true},   {&honeycomb, 3, 3, 4, 2, false}, {&honeycomb, 2, 3, 4, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridNeighbours(*c.geometry, c.r1, c.c1, c.r2, c.c2), c.neighbours) << c.r1 << "," << c.c1 << " " << c.r2 << "," << c.c2;
        // The relation must hold both ways, so each pair is asked in reverse too.
        EXPECT_EQ(GridNeighbours(*c.geometry, c.r2, c.c2, c.r1, c.c1), c.neighbours);
    }
}

TEST(DieOrder, TurretOrdersTheDiesByTheirCommandsNumber) {
    const std::vector<DieEntry> dies = {"D5=T20", "D3=T10", "SQ4=TX", "D8=T10A", "D2=T9", "RE3x8=T105"};
    // The sequence holds positions in the die list, counted from 1.
    EXPECT_EQ(DieSequence(dies, DieOrder::List), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    // T9, T10 and T10A (equal numbers in list order), T20, T105; TX has no number and comes last.
    EXPECT_EQ(DieSequence(dies, DieOrder::Turret), (std::vector<std::uint8_t>{5, 2, 4, 1, 6, 3}));
    // A number too large for 64 bits stops at the maximum and does not wrap round to a small one,
    // which would sort the die early.
    EXPECT_EQ(CommandNumber("T99999999999999999999999"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(DieOrderNamed("turret"), DieOrder::Turret);
    // Names match by exact case, and an unknown one gives no value.
    EXPECT_EQ(DieOrderNamed("Turret"), std::nullopt);
}

TEST(DieOrder, EveryOrderWritesTheDiesInTurretOrderWithTheSameHits) {
    const Sheet sheet{"noise", Kind::Noise, 50, 40, 3, false};
    const HoleGrid grid = GridOf(sheet);
    // The sizes are those the grid was built with, so its levels still fit, but the commands now
    // run against the list: by turret it is D2, D3, D1.
    PunchConditions conditions = Conditions(50, 40, 1.0, false, {"D1=T30", "D2=T10", "D3=T20"});
    for (PunchOrder order : AllPunchOrders) {
        PunchDataOptions list, turret;
        list.order = turret.order = order;
        turret.dieOrder = DieOrder::Turret;
        std::string listBody, turretBody;
        MakePunchBody(listBody, grid, conditions, list);
        MakePunchBody(turretBody, grid, conditions, turret);
        const test::PunchedBody listRead = test::ReadPunchedBody(listBody), turretRead = test::ReadPunchedBody(turretBody);
        std::vector<std::string> commands;
        // commandLines holds indices into hits, one for each place where a command is written.
        for (std::size_t line : turretRead.commandLines) commands.push_back(turretRead.hits[line].command);
        // Three entries in all, so each die is called once and not taken up again later.
        EXPECT_EQ(commands, (std::vector<std::string>{"T10", "T20", "T30"})) << PunchOrderName(order);
        // Compared sorted, since the two bodies hold the same hits in different die sequences.
        std::vector<test::PunchedHit> a = listRead.hits, b = turretRead.hits;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << PunchOrderName(order);
        // Each die's hits keep their order where it does not depend on the die before.
        if (order == PunchOrder::Rows || order == PunchOrder::Serpentine || order == PunchOrder::Spread) {
            auto ofDie = [](const test::PunchedBody& body, const std::string& command) {
                std::vector<test::PunchedHit> hits;
                for (const test::PunchedHit& h : body.hits)
                    if (h.command == command) hits.push_back(h);
                return hits;
            };
            for (const char* command : {"T10", "T20", "T30"})
                EXPECT_EQ(ofDie(listRead, command), ofDie(turretRead, command)) << PunchOrderName(order) << " " << command;
        }
        // The report's path goes the same way as the file, between its words as written.
        AnalysisOptions analysis;
        analysis.order = order;
        analysis.dieOrder = DieOrder::Turret;
        // The plan needs these conditions for the dies' commands, from which the turret sequence
        // comes.
        const PunchPath path = MeasurePunchPath(grid, conditions.Height, PlanOf(analysis, conditions), analysis);
        double travel = 0.0;
        for (std::size_t i = 1; i < turretRead.hits.size(); ++i)
            travel += std::hypot(turretRead.hits[i].x - turretRead.hits[i - 1].x, turretRead.hits[i].y - turretRead.hits[i - 1].y);
        // The tolerance grows with the travel, as the rounding of a long sum does.
        EXPECT_NEAR(path.travel, travel, 1e-9 * travel) << PunchOrderName(order);
    }
}

}  // namespace
}  // namespace ombrelo
