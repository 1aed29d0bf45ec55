// SPDX-License-Identifier: GPL-3.0-or-later
// The report's checks at the positions the punch data writes: webs and overlaps of neighbours
// against the plain way at those positions, touching outlines, holes at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/layout/blank_margin.h"
#include "engine/base/number_format.h"
#include "engine/report/sheet_report.h"
#include "engine/grid/written_positions.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

struct Finding {
    std::int64_t places = 0;
    double web = 1e9;
};

// Every neighbouring pair looked at one by one, X and Y read back from the one-decimal words.
void PlainFindings(const HoleGrid& grid, const PunchConditions& conditions, double minWeb, Finding& overlap, Finding& thin) {
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    auto x = [&](std::int32_t r, std::int32_t c) { return std::stod(OneDecimal(grid.X(r, c))); };
    auto y = [&](std::int32_t r) { return conditions.Height - std::stod(OneDecimal(conditions.Height - grid.Y(r))); };
    auto pair = [&](std::int32_t r, std::int32_t c, std::int32_t r2, std::int32_t c2) {
        if (r2 >= grid.rows || c2 < 0 || c2 >= grid.columns) return;
        const int a = grid.Point(r, c).Level, b = grid.Point(r2, c2).Level;
        if (a == 0 || b == 0) return;
        double web = Web(shapes[static_cast<std::size_t>(a)], shapes[static_cast<std::size_t>(b)], x(r2, c2) - x(r, c), y(r2) - y(r));
        if (std::abs(web) <= 0.001) web = 0.0;
        Finding* finding = web < 0.0 ? &overlap : web < minWeb - 0.001 ? &thin : nullptr;
        if (!finding) return;
        ++finding->places;
        finding->web = std::min(finding->web, web);
    };
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            pair(r, c, r, c + 1);
            pair(r, c, r + 1, c);
            if (conditions.Honeycomb) pair(r, c, r + 1, r % 2 == 0 ? c - 1 : c + 1);
        }
}

const SheetWarning* Warning(const SheetReport& report, WarningKind kind) {
    for (const SheetWarning& warning : report.warnings)
        if (warning.kind == kind) return &warning;
    return nullptr;
}

TEST(WrittenChecks, TouchingNeighboursHaveNoWebAndRowsWrittenCloserOverlap) {
    // Honeycomb at pitch 6 with D6.0: neighbours along a row touch; the rows, 5.196 apart, are
    // written 5.1, 5.2 or 5.3 apart, and where 5.1 the holes overlap by 0.083 mm.
    const PunchConditions conditions = test::Conditions(600, 400, 6, true, {"D6.0=T1"});
    const HoleGrid grid = BuildHoleGrid(test::UniformRaster(60, 40, 0), conditions);
    Finding overlap, thin;
    PlainFindings(grid, conditions, 1.0, overlap, thin);
    ASSERT_GT(overlap.places, 0);
    EXPECT_NEAR(-overlap.web, 6.0 - std::hypot(3.0, 5.1), 1e-9);
    EXPECT_EQ(thin.web, 0.0);

    const SheetReport report = MakeSheetReport(grid, conditions, AnalysisOptions{});
    const SheetWarning* overlaps = Warning(report, WarningKind::Overlap);
    ASSERT_NE(overlaps, nullptr);
    EXPECT_EQ(overlaps->places, overlap.places);
    EXPECT_EQ(overlaps->message, "neighbouring D6.0 holes overlap by up to 0.09 mm at " + std::to_string(overlap.places) +
                                     " places: the sheet would fall apart there");
    const SheetWarning* webs = Warning(report, WarningKind::Web);
    ASSERT_NE(webs, nullptr);
    EXPECT_EQ(webs->places, thin.places);
    EXPECT_EQ(webs->message, "web of 0 mm between neighbouring D6.0 holes, less than the minimum 1 mm, at " +
                                 std::to_string(thin.places) + " places");

    // The square layout at pitch 6: every neighbour touches, none overlaps.
    const PunchConditions square = test::Conditions(600, 400, 6, false, {"D6.0=T1"});
    const SheetReport touching = MakeSheetReport(BuildHoleGrid(test::UniformRaster(60, 40, 0), square), square, AnalysisOptions{});
    EXPECT_EQ(Warning(touching, WarningKind::Overlap), nullptr);
    ASSERT_NE(Warning(touching, WarningKind::Web), nullptr);
    EXPECT_EQ(Warning(touching, WarningKind::Web)->places, 100 * 66 - 100 + 100 * 66 - 66);
}

TEST(WrittenChecks, WebsEqualThePlainWayAtTheWrittenPositionsOnSeededSheets) {
    std::mt19937 random(7);
    for (const bool honeycomb : {false, true}) {
        for (const double pitch : {1.5, 2.3, 4.0}) {
            const PunchConditions conditions =
                test::Conditions(97.3, 61.9, pitch, honeycomb, {"D1.2=T1", "SQ1.8=T2", "OB2.9x1.4=T3", "D2.2=T4"});
            Raster picture(50, 32);
            std::uniform_int_distribution<int> gray(0, 255);
            for (int py = 0; py < 32; ++py)
                for (int px = 0; px < 50; ++px) {
                    const auto g = static_cast<std::uint8_t>(gray(random));
                    picture.SetPixel(px, py, g, g, g);
                }
            const HoleGrid grid = BuildHoleGrid(picture, conditions);
            AnalysisOptions options;
            options.minWeb = 0.6;
            std::int64_t overlaps = 0, webs = 0;
            for (const SheetWarning& w : MakeSheetReport(grid, conditions, options).warnings) {
                if (w.kind == WarningKind::Overlap) overlaps += w.places;
                if (w.kind == WarningKind::Web) webs += w.places;
            }
            Finding overlap, thin;
            PlainFindings(grid, conditions, 0.6, overlap, thin);
            EXPECT_EQ(overlaps, overlap.places) << pitch << (honeycomb ? " honeycomb" : "");
            EXPECT_EQ(webs, thin.places) << pitch << (honeycomb ? " honeycomb" : "");
        }
    }
}

TEST(WrittenChecks, EdgesAtTheWrittenPositions) {
    // D10 at pitch 10: touching the left, right and bottom edges; the top row, 5 mm from the top,
    // is written at Y 75.1 of a sheet 80.06 high: 4.96 mm from it, past the edge.
    const PunchConditions conditions = test::Conditions(100, 80.06, 10, false, {"D10=T1"});
    const HoleGrid grid = BuildHoleGrid(test::UniformRaster(100, 80, 0), conditions);
    ASSERT_EQ(grid.columns, 10);
    const SheetReport report = MakeSheetReport(grid, conditions, AnalysisOptions{});
    const SheetWarning* edge = Warning(report, WarningKind::Edge);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->places, 10);
    EXPECT_EQ(WrittenPositionsOf(grid, conditions.Height).y[0], 80.06 - 75.1);
}

TEST(WrittenWords, CountTheLastDigitAsTheWritersRound) {
    struct Case {
        double value;
        int decimals;
        double steps;
    };
    const Case cases[] = {
        {12.34, 1, 123},   {12.35, 1, 123},  // 12.35 is 12.3499999... in binary
        {0.25, 1, 2},      {0.75, 1, 8},     // exact halves to even
        {0.05, 1, 1},      {-0.05, 1, -1},   // 0.05 is 0.0500000000000000027...
        {-0.04, 1, 0},     {0.0, 1, 0},      // "-0.0" counts 0
        {2.5, 0, 2},       {3.5, 0, 4},      {1.23456, 4, 12346}, {0.125, 2, 12},
        {1e20, 1, 1e21},   {1234567.85, 1, 12345679},  // 1234567.8500000001
    };
    for (const Case& c : cases) {
        const double steps = WrittenSteps(c.value, c.decimals);
        EXPECT_EQ(steps, c.steps) << c.value << " at " << c.decimals;
        EXPECT_EQ(std::signbit(steps), c.steps < 0) << c.value;  // no negative zero
    }
    // The same count as the punch data's own word read back, on values of every kind.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> any(-3000.0, 3000.0);
    for (int i = 0; i < 20000; ++i) {
        const double value = i < 10000 ? any(random) : std::round(any(random) * 100.0) / 100.0;
        EXPECT_EQ(WrittenSteps(value) / 10.0 + 0.0, std::stod(OneDecimal(value)) + 0.0) << value;
    }
}

TEST(WrittenWords, TheGridsWordsAsThePunchDataWritesThem) {
    // Honeycomb D6 at pitch 6 on a sheet 400.06 high: rows 5.196 apart, written to tenths.
    const PunchConditions conditions = test::Conditions(600, 400.06, 6, true, {"D6.0=T1"});
    const HoleGrid grid = BuildHoleGrid(test::UniformRaster(60, 40, 0), conditions);
    const WrittenWords words = WrittenWordsOf(grid, conditions.Height);
    const WrittenPositions at = WrittenPositionsOf(grid, conditions.Height);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        EXPECT_EQ(words.Y(r) / 10.0, std::stod(OneDecimal(conditions.Height - grid.Y(r)))) << r;
        EXPECT_EQ(conditions.Height - words.Mm(words.Y(r)), at.y[static_cast<std::size_t>(r)]) << r;
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            EXPECT_EQ(words.Mm(words.X(grid.geometry, r, c)), at.X(grid, r, c)) << r << " " << c;
        }
    }
    // A post's two decimals, and a zone's X measured from its grip 250.25 mm along.
    const WrittenWords post = WrittenWordsOf(grid, conditions.Height, 2, 250.25);
    EXPECT_EQ(post.stepsPerMm, 100.0);
    for (std::int32_t c = 0; c < grid.columns; ++c) {
        EXPECT_EQ(post.oddX[static_cast<std::size_t>(c)], WrittenSteps(grid.oddRowX[static_cast<std::size_t>(c)] - 250.25, 2));
    }
    EXPECT_EQ(post.y[5], WrittenSteps(conditions.Height - grid.rowY[5], 2));
}

}  // namespace
}  // namespace ombrelo
