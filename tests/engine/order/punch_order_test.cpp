// SPDX-License-Identifier: GPL-3.0-or-later
// Punch orders: every order writes the hits of rows, read back from the file by our own reader;
// the serpentine and nearest sequences of small hand-worked sheets; nearest against a plain
// search over all hits; the path's travel and time, hand-worked and against a plain measure.
#include "engine/order/punch_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>

#include "engine/layout/fixing.h"
#include "engine/base/number_format.h"
#include "engine/write/punch_data.h"
#include "engine/report/sheet_report.h"
#include "tests/engine/engine_fixtures.h"
#include "support/punch_reader.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::UniformRaster;

constexpr auto& AllOrders = AllPunchOrders;

struct Visited {
    std::int32_t level, r, c;
    bool operator==(const Visited&) const = default;
};

void PrintTo(const Visited& v, std::ostream* os) { *os << "die " << v.level << " (" << v.r << ", " << v.c << ")"; }

// The hits die after die, each die's in the order the walk gives them.
std::vector<Visited> Sequence(const HoleGrid& grid, PunchOrder order) {
    std::vector<std::vector<Visited>> dies(grid.counts.size() + 1);
    VisitHits(grid, order, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t index) {
        EXPECT_EQ(index, static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c));
        dies[static_cast<std::size_t>(level)].push_back({level, r, c});
    });
    std::vector<Visited> all;
    for (const auto& die : dies) all.insert(all.end(), die.begin(), die.end());
    return all;
}

// A grid whose levels are given row by row (digits, "." for no hole), on a sheet of one pitch per
// point.
HoleGrid GridOf(const std::vector<std::string>& rows, double pitch, bool honeycomb, int dies) {
    std::vector<DieEntry> entries;
    for (int k = 1; k <= dies; ++k) entries.push_back("D1=T" + std::to_string(k));
    const auto columns = static_cast<double>(rows.front().size());
    const double rowPitch = honeycomb ? pitch * 0.866 : pitch;
    HoleGrid grid = BuildHoleGrid(UniformRaster(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 255),
                                  Conditions(columns * pitch, (static_cast<double>(rows.size()) + 0.5) * rowPitch, pitch,
                                             honeycomb, entries));
    EXPECT_EQ(grid.rows, static_cast<std::int32_t>(rows.size()));
    std::fill(grid.counts.begin(), grid.counts.end(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const int level = rows[r][c] == '.' ? 0 : rows[r][c] - '0';
            grid.levels[r * rows[r].size() + c] = static_cast<std::uint8_t>(level);
            if (level > 0) ++grid.counts[static_cast<std::size_t>(level - 1)];
        }
    }
    return grid;
}

std::vector<Visited> Hits(std::initializer_list<std::tuple<int, int, int>> hits) {
    std::vector<Visited> v;
    for (auto [level, r, c] : hits) v.push_back({level, r, c});
    return v;
}

TEST(PunchOrder, NamesReadBack) {
    for (PunchOrder order : AllOrders) EXPECT_EQ(PunchOrderNamed(PunchOrderName(order)), order);
    EXPECT_EQ(PunchOrderNamed("Rows"), std::nullopt);
    EXPECT_EQ(PunchOrderNamed(""), std::nullopt);
}

TEST(PunchOrder, HandWorkedSequences) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool honeycomb;
        PunchOrder order;
        std::vector<Visited> expected;
    };
    const std::vector<Case> cases = {
        {"rows: grid order, die after die", {"12.", "21."}, false, PunchOrder::Rows,
         Hits({{1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}})},
        {"serpentine: every other row of the die from the right", {"111", "111", "111"}, false, PunchOrder::Serpentine,
         Hits({{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 1, 2}, {1, 1, 1}, {1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {1, 2, 2}})},
        // Row 1 holds no hit of die 1, so its row 2 is its second row and runs from the right.
        {"serpentine: rows without the die do not count", {"1.1", ".2.", "1.1"}, false, PunchOrder::Serpentine,
         Hits({{1, 0, 0}, {1, 0, 2}, {1, 2, 2}, {1, 2, 0}, {2, 1, 1}})},
        {"serpentine: each die turns on its own", {"1122", "2211", "1111"}, false, PunchOrder::Serpentine,
         Hits({{1, 0, 0}, {1, 0, 1}, {1, 1, 3}, {1, 1, 2}, {1, 2, 0}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3},
               {2, 0, 2}, {2, 0, 3}, {2, 1, 1}, {2, 1, 0}})},
        // From (0,0) the nearest are (0,1) and (1,0), both a pitch away: the first in grid order wins.
        {"nearest: ties go to grid order", {"11", "11"}, false, PunchOrder::Nearest,
         Hits({{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}})},
        // Die 1 ends at (2,0); die 2 starts at its hit nearest to that, not at its first in grid order.
        {"nearest: a die starts nearest to the die before", {"1...2", ".....", "12..."}, false, PunchOrder::Nearest,
         Hits({{1, 0, 0}, {1, 2, 0}, {2, 2, 1}, {2, 0, 4}})},
        // Honeycomb: rows 0.866 pitch apart, odd rows half a pitch right. From (0,0) the point
        // below right, (1,0), is 0.99998 pitch away, nearer than (0,1) at one pitch.
        {"nearest: honeycomb distances", {"11", "1."}, true, PunchOrder::Nearest, Hits({{1, 0, 0}, {1, 1, 0}, {1, 0, 1}})},
    };
    for (const Case& c : cases) {
        const HoleGrid grid = GridOf(c.rows, 10.0, c.honeycomb, 2);
        EXPECT_EQ(Sequence(grid, c.order), c.expected) << c.what;
    }
}

// What the writer must put in the file for a sequence: the one-decimal words and the command.
std::vector<test::PunchedHit> Expected(const HoleGrid& grid, const PunchConditions& conditions,
                                       const std::vector<Visited>& sequence) {
    std::vector<test::PunchedHit> hits;
    for (const Visited& v : sequence) {
        hits.push_back({std::stod(OneDecimal(grid.X(v.r, v.c))), std::stod(OneDecimal(conditions.Height - grid.Y(v.r))),
                        std::string(SelectionCommand(conditions.Dies[static_cast<std::size_t>(v.level - 1)]))});
    }
    return hits;
}

TEST(PunchOrder, EveryOrderWritesTheHitsOfRowsAndReadsBackToItsSequence) {
    std::mt19937 random(1212);
    for (int i = 0; i < 120; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        std::vector<test::PunchedHit> rowsHits;
        std::vector<std::string> rowsComments;
        for (PunchOrder order : AllOrders) {
            PunchDataOptions options;
            options.order = order;
            std::string body;
            MakePunchBody(body, grid, sheet.conditions, options);
            const test::PunchedBody read = test::ReadPunchedBody(body);
            const std::vector<Visited> sequence = Sequence(grid, order);
            ASSERT_EQ(read.hits, Expected(grid, sheet.conditions, sequence)) << i << " " << PunchOrderName(order);
            // A command on each die's first hit and nowhere else.
            std::vector<std::size_t> firsts;
            for (std::size_t h = 0; h < sequence.size(); ++h) {
                if (h == 0 || sequence[h].level != sequence[h - 1].level) firsts.push_back(h);
            }
            EXPECT_EQ(read.commandLines, firsts) << i << " " << PunchOrderName(order);
            std::vector<test::PunchedHit> sorted = read.hits;
            std::sort(sorted.begin(), sorted.end());
            if (order == PunchOrder::Rows) {
                rowsHits = sorted;
                rowsComments = read.comments;
            } else {
                EXPECT_EQ(sorted, rowsHits) << i << " " << PunchOrderName(order);
                EXPECT_EQ(read.comments, rowsComments) << i << " " << PunchOrderName(order);
            }
        }
    }
}

TEST(PunchOrder, TheRowsOrderIsTheClassicBody) {
    std::mt19937 random(77);
    for (int i = 0; i < 40; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        std::string classic, rows;
        MakePunchBody(classic, sheet.picture, sheet.conditions, PunchDataOptions{});
        PunchDataOptions options;
        options.order = PunchOrder::Rows;
        MakePunchBody(rows, BuildHoleGrid(sheet.picture, sheet.conditions), sheet.conditions, options);
        EXPECT_EQ(rows, classic) << i;
    }
}

// The nearest order the plain way: every remaining hit of the die looked at for every step, on
// the layout's nominal positions (the stored ones differ from them by rounding only), in steps
// across: whole pitches in the square layout, where the distances are then exact and their ties
// true ones, half pitches in the honeycomb layout.
std::vector<Visited> PlainNearest(const HoleGrid& grid) {
    const bool honeycomb = grid.geometry.honeycomb;
    const double across = 1.0;
    const double down = grid.geometry.rowPitchPx / (grid.geometry.pitchPx * (honeycomb ? 0.5 : 1.0));
    auto u = [&](std::int32_t r, std::int32_t c) { return honeycomb ? 2 * c + (r & 1) : c; };
    std::vector<Visited> order;
    bool started = false;
    Visited at{};
    for (std::int32_t level = 1; level <= static_cast<std::int32_t>(grid.counts.size()); ++level) {
        std::vector<Visited> left;
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c)
                if (grid.Point(r, c).Level == level) left.push_back({level, r, c});
        while (!left.empty()) {
            std::size_t best = 0;
            if (started) {
                double bestDistance = std::numeric_limits<double>::infinity();
                for (std::size_t i = 0; i < left.size(); ++i) {  // in grid order: the first of equals stays
                    const double dx = (u(left[i].r, left[i].c) - u(at.r, at.c)) * across;
                    const double dy = (left[i].r - at.r) * down;
                    if (dx * dx + dy * dy < bestDistance) {
                        bestDistance = dx * dx + dy * dy;
                        best = i;
                    }
                }
            }
            started = true;
            at = left[best];
            order.push_back(at);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
    return order;
}

TEST(NearestOrder, EqualsThePlainSearch) {
    std::mt19937 random(4242);
    // Small dense sheets, then larger sparse ones whose hits lie beyond the close neighbourhood
    // and the bucket cells, so the search has to reach out far.
    for (int i = 0; i < 80; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        EXPECT_EQ(Sequence(grid, PunchOrder::Nearest), PlainNearest(grid)) << i;
    }
    for (const double density : {0.0005, 0.002, 0.005, 0.02, 0.2}) {
        for (const bool honeycomb : {false, true}) {
            Raster picture(180, 130);
            std::bernoulli_distribution dark(density);
            std::uniform_int_distribution<int> gray(0, 120);
            for (int y = 0; y < 130; ++y)
                for (int x = 0; x < 180; ++x) {
                    const auto g = static_cast<std::uint8_t>(dark(random) ? gray(random) : 255);
                    picture.SetPixel(x, y, g, g, g);
                }
            const HoleGrid grid = BuildHoleGrid(picture, Conditions(180, 130, 1.5, honeycomb, {"D1=T1", "D2=T2", "D3=T3"}));
            EXPECT_EQ(Sequence(grid, PunchOrder::Nearest), PlainNearest(grid)) << density << " " << honeycomb;
        }
    }
}

// Travel and time the plain way, from the hits as the punch data file has them: its own X and Y
// words, read back, line after line.
PunchPath PlainPath(const test::PunchedBody& body, const AnalysisOptions& options) {
    const double speed = options.axisSpeed * 1000.0 / 60.0;
    const double cycle = 60.0 / options.hitsPerMinute;
    PunchPath path;
    for (std::size_t i = 0; i < body.hits.size(); ++i) {
        if (i == 0) {
            path.seconds += cycle;
            continue;
        }
        const test::PunchedHit &v = body.hits[i], &w = body.hits[i - 1];
        const double dx = std::abs(v.x - w.x), dy = std::abs(v.y - w.y);
        path.travel += std::sqrt(dx * dx + dy * dy);
        path.seconds += std::max(cycle, std::max(dx, dy) / speed);
    }
    path.seconds += options.dieChange * static_cast<double>(body.commandLines.size());  // a command per die
    return path;
}

TEST(MeasurePunchPath, EqualsTheFilesOwnWordsInEveryOrder) {
    std::mt19937 random(99);
    AnalysisOptions slow;  // moves beyond a hit cycle from 1.2 mm on
    slow.axisSpeed = 0.36;
    slow.hitsPerMinute = 300;
    AnalysisOptions quick;  // a cycle covers 50 mm: rows can be measured a row at a time
    quick.axisSpeed = 120;
    quick.hitsPerMinute = 240;
    quick.dieChange = 3.5;
    auto check = [&](const HoleGrid& grid, const PunchConditions& conditions, const std::string& what) {
        for (PunchOrder order : AllOrders) {
            PunchDataOptions written;
            written.order = order;
            std::string text;
            MakePunchBody(text, grid, conditions, written);
            const test::PunchedBody body = test::ReadPunchedBody(text);
            for (const AnalysisOptions& options : {slow, quick, AnalysisOptions{}}) {
                const PunchPath plain = PlainPath(body, options);
                for (const PunchPath& path : {MeasurePunchPath(grid, conditions.Height, order, options),
                                              MeasurePunchPathHitByHit(grid, conditions.Height, order, options)}) {
                    EXPECT_NEAR(path.travel, plain.travel, 1e-9 * (1.0 + plain.travel)) << what << " " << PunchOrderName(order);
                    EXPECT_NEAR(path.seconds, plain.seconds, 1e-9 * (1.0 + plain.seconds)) << what << " " << PunchOrderName(order);
                }
            }
        }
    };
    for (int i = 0; i < 60; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        check(BuildHoleGrid(sheet.picture, sheet.conditions), sheet.conditions, "seeded " + std::to_string(i));
    }
    // Wide rows with long empty stretches: the moves beyond a cycle within a row.
    for (const bool honeycomb : {false, true}) {
        Raster picture(400, 60);
        std::bernoulli_distribution dark(0.01);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x) {
                const auto g = static_cast<std::uint8_t>(dark(random) ? (x % 3) * 60 : 255);
                picture.SetPixel(x, y, g, g, g);
            }
        const PunchConditions conditions = Conditions(400, 60, 1, honeycomb, {"D1=T1", "D2=T2", "D3=T3"});
        check(BuildHoleGrid(picture, conditions), conditions, honeycomb ? "sparse honeycomb" : "sparse square");
    }
    // Honeycomb at pitch 1.37 on a sheet 50.03 high, rows 1.18642 apart: the written X and Y
    // stray from the grid's by up to 0.05 mm, the rows written 1.1, 1.2 or 1.3 apart.
    Raster noise(60, 40);
    std::uniform_int_distribution<int> gray(0, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const auto g = static_cast<std::uint8_t>(gray(random));
            noise.SetPixel(x, y, g, g, g);
        }
    const PunchConditions rounded = Conditions(82.2, 50.03, 1.37, true, {"D1=T1", "D1.2=T2"});
    check(BuildHoleGrid(noise, rounded), rounded, "rounded honeycomb");
}

TEST(MeasurePunchPath, TheReportsTravelWithFixingHolesIsTheFiles) {
    // Fixing holes 25.03 mm in from the edges of a sheet 200.03 x 150.07, at pitch 1.37 honeycomb:
    // neither the holes nor the fixing holes lie on tenths.
    std::mt19937 random(5);
    Raster noise(40, 30);
    std::uniform_int_distribution<int> gray(0, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto g = static_cast<std::uint8_t>(gray(random));
            noise.SetPixel(x, y, g, g, g);
        }
    const PunchConditions conditions = Conditions(200.03, 150.07, 1.37, true, {"D1=T1", "D1.2=T2"});
    HoleGrid grid = BuildHoleGrid(noise, conditions);
    grid.fixings = LayOutFixingHoles("D9.0=T20", conditions.Width, conditions.Height, 25.03, 47.0);
    for (const PunchOrder order : {PunchOrder::Rows, PunchOrder::Nearest}) {
        PunchDataOptions written;
        written.order = order;
        std::string text;
        MakePunchBody(text, grid, conditions, written);
        const test::PunchedBody body = test::ReadPunchedBody(text);
        AnalysisOptions options;
        options.order = order;
        const SheetReport report = MakeSheetReport(grid, conditions, options);
        // The file's travel, less the move from the perforation's last hit to the first fixing hole.
        double travel = 0.0;
        for (std::size_t i = 1; i < body.hits.size(); ++i) {
            const test::PunchedHit &v = body.hits[i], &w = body.hits[i - 1];
            if (v.command == "T20" && w.command != "T20") continue;
            travel += std::hypot(v.x - w.x, v.y - w.y);
        }
        EXPECT_NEAR(report.path.travel, travel, 1e-9 * travel) << PunchOrderName(order);
    }
}

TEST(MeasurePunchPath, HandWorked) {
    // Pitch 10 on a sheet 25 high: die 1 at (5, 5) and (15, 15), die 2 at (25, 5) and (5, 15), in
    // mm from the top left.
    const HoleGrid grid = GridOf({"1.2", "21."}, 10.0, false, 2);
    AnalysisOptions options;
    options.axisSpeed = 0.6;  // 10 mm/s: a 10 mm move takes 1 s, longer than the 0.2 s cycle
    const PunchPath path = MeasurePunchPath(grid, 25.0, PunchOrder::Rows, options);
    // (5,5)-(15,15): 14.142; on to (25,5): 14.142; on to (5,15): 22.361.
    EXPECT_NEAR(path.travel, 2 * std::sqrt(200.0) + std::sqrt(500.0), 1e-9);
    // The first hit one cycle; then moves of 10, 10 and 20 mm along the slower axis; two dies.
    EXPECT_NEAR(path.seconds, 0.2 + 1 + 1 + 2 + 2 * 2.0, 1e-9);
    options.axisSpeed = 60;  // every move within a cycle
    EXPECT_NEAR(MeasurePunchPath(grid, 25.0, PunchOrder::Rows, options).seconds, 4 * 0.2 + 2 * 2.0, 1e-9);

    // Two rows of four: rows runs back along the sheet, serpentine and nearest do not.
    const HoleGrid block = GridOf({"1111", "1111"}, 10.0, false, 1);
    EXPECT_NEAR(MeasurePunchPath(block, 25.0, PunchOrder::Rows, options).travel, 60 + std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(MeasurePunchPath(block, 25.0, PunchOrder::Serpentine, options).travel, 70, 1e-9);
    EXPECT_NEAR(MeasurePunchPath(block, 25.0, PunchOrder::Nearest, options).travel, 70, 1e-9);

    const HoleGrid empty = GridOf({"...", "..."}, 10.0, false, 1);
    const PunchPath none = MeasurePunchPath(empty, 25.0, PunchOrder::Nearest, options);
    EXPECT_EQ(none.travel, 0.0);
    EXPECT_EQ(none.seconds, 0.0);
}

TEST(MeasurePunchPath, HandWorkedBetweenTheWrittenRows) {
    // Honeycomb at pitch 6, 2 x 4 holes: X 3 and 9 in the even rows, 6 and 12 in the odd ones;
    // rows 5.196 apart from Y 3 down. On a sheet 23.048 high the Y words are 20.0, 14.9, 9.7 and
    // 4.5 (from 20.048, 14.852, 9.656, 4.46): the rows are written 5.1, 5.2 and 5.2 apart.
    HoleGrid grid = GridOf({"11", "11", "11", "11"}, 6.0, true, 1);
    const double height = 23.048;
    AnalysisOptions options;
    options.axisSpeed = 0.6;  // 10 mm/s, a cycle of 0.2 s: every move is longer
    // Rows: 6 along each row, then back 3, 9 and 3 across to the next.
    const double written = 4 * 6.0 + std::hypot(3.0, 5.1) + std::hypot(9.0, 5.2) + std::hypot(3.0, 5.2);
    const double unrounded = 4 * 6.0 + 2 * std::hypot(3.0, 5.196) + std::hypot(9.0, 5.196);
    ASSERT_GT(std::abs(written - unrounded), 0.05);
    for (const PunchPath& path : {MeasurePunchPath(grid, height, PunchOrder::Rows, options),
                                  MeasurePunchPathHitByHit(grid, height, PunchOrder::Rows, options)}) {
        EXPECT_NEAR(path.travel, written, 1e-9);
        // One cycle, then each move along its slower axis: 6, 5.1, 6, 9, 6, 5.2, 6 mm at 10 mm/s.
        EXPECT_NEAR(path.seconds, 0.2 + (6 + 5.1 + 6 + 9 + 6 + 5.2 + 6) / 10.0 + 2.0, 1e-9);
    }
    // Serpentine: along the rows, and 3 across to the next each time.
    EXPECT_NEAR(MeasurePunchPath(grid, height, PunchOrder::Serpentine, options).travel,
                4 * 6.0 + std::hypot(3.0, 5.1) + 2 * std::hypot(3.0, 5.2), 1e-9);
    // A post's two decimals write the rows 5.2 (20.05, 14.85), 5.19 and 5.2 apart.
    options.positionDecimals = 2;
    EXPECT_NEAR(MeasurePunchPath(grid, height, PunchOrder::Serpentine, options).travel,
                4 * 6.0 + std::hypot(3.0, 5.2) + std::hypot(3.0, 5.19) + std::hypot(3.0, 5.2), 1e-9);
}

}  // namespace
}  // namespace ombrelo
