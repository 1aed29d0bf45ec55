// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report: dies and totals, the open area against the textbook figures, webs and
// overlaps of neighbouring holes in both layouts, edges, small dies, long programs and refused
// settings; the web between two outlines; the blank margin.
#include "engine/report/sheet_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/layout/blank_margin.h"
#include "engine/base/number_format.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::UniformRaster;

struct Sheet {
    PunchConditions conditions;
    HoleGrid grid;
};

// A sheet of rows x columns points one pitch apart, every point dark: the last die everywhere.
// In the honeycomb layout the sheet is half a pitch wider, room for the shifted rows.
Sheet DarkSheet(int columns, int rows, double pitch, bool honeycomb, std::vector<DieEntry> dies) {
    const double rowPitch = honeycomb ? pitch * 0.866 : pitch;
    const double extra = honeycomb ? 0.5 * pitch : 0.0;
    Sheet sheet;
    sheet.conditions = Conditions(columns * pitch + extra, rows * rowPitch + extra, pitch, honeycomb, std::move(dies));
    sheet.grid = BuildHoleGrid(UniformRaster(columns, rows, 0), sheet.conditions);
    EXPECT_EQ(sheet.grid.rows, rows);
    EXPECT_EQ(sheet.grid.columns, columns);
    return sheet;
}

// Gives every point the level the pattern has at its row and column (patterns repeat).
void Paint(HoleGrid& grid, const std::vector<std::string>& pattern) {
    std::fill(grid.counts.begin(), grid.counts.end(), 0);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const std::string& line = pattern[static_cast<std::size_t>(r) % pattern.size()];
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const char ch = line[static_cast<std::size_t>(c) % line.size()];
            const int level = ch == '.' ? 0 : ch - '0';
            grid.levels[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(level);
            if (level > 0) ++grid.counts[static_cast<std::size_t>(level - 1)];
        }
    }
}

const SheetWarning* Find(const SheetReport& report, WarningKind kind, std::size_t nth = 0) {
    for (const SheetWarning& w : report.warnings) {
        if (w.kind == kind && nth-- == 0) return &w;
    }
    return nullptr;
}

std::size_t CountOf(const SheetReport& report, WarningKind kind) {
    std::size_t n = 0;
    for (const SheetWarning& w : report.warnings) n += w.kind == kind;
    return n;
}

TEST(SheetReport, DiesAndTotals) {
    Sheet sheet = DarkSheet(10, 8, 10.0, false, {"D5.0=T50", "SQ4=T51", "P1=T5=A"});
    Paint(sheet.grid, {"1123", "3..2"});
    const SheetReport report = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{});
    EXPECT_EQ(report.width, 100.0);
    EXPECT_EQ(report.height, 80.0);
    EXPECT_EQ(report.pitch, 10.0);
    EXPECT_FALSE(report.honeycomb);
    ASSERT_EQ(report.dies.size(), 3u);
    EXPECT_EQ(report.dies[0].description, "D5.0");
    EXPECT_EQ(report.dies[0].command, "T50");
    EXPECT_EQ(report.dies[0].shape, (DieShape{DieShapeKind::Round, 5, 5}));
    EXPECT_EQ(report.dies[1].shape, (DieShape{DieShapeKind::Square, 4, 4}));
    EXPECT_EQ(report.dies[2].command, "T5=A");
    EXPECT_FALSE(report.dies[2].shape.Known());
    // Columns 0-9 repeat 1123: even rows 1,1,2,3,1,1,2,3,1,1; odd rows 3,.,.,2,3,.,.,2,3,.
    EXPECT_EQ(report.dies[0].holes, 4 * 6);
    EXPECT_EQ(report.dies[1].holes, 4 * 2 + 4 * 2);
    EXPECT_EQ(report.dies[2].holes, 4 * 2 + 4 * 3);
    EXPECT_EQ(report.hits, 60);
    EXPECT_EQ(report.diesUsed, 3);
    EXPECT_DOUBLE_EQ(report.dies[0].share, 0.4);
    EXPECT_DOUBLE_EQ(report.holesPerSquareMetre, 60 / 0.008);
    // The hole areas of the known dies over the sheet; the third die has no known size.
    EXPECT_NEAR(report.openAreaPercent, (24 * std::numbers::pi * 6.25 + 16 * 16) / 8000 * 100, 1e-9);
    EXPECT_TRUE(report.openAreaPartial);
    EXPECT_EQ(report.order, PunchOrder::Rows);
    EXPECT_EQ(report.path.travel, MeasurePunchPath(sheet.grid, sheet.conditions.Height, PunchOrder::Rows, AnalysisOptions{}).travel);

    // A die without holes is listed but not used, and does not make the area partial.
    Paint(sheet.grid, {"1"});
    const SheetReport one = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{});
    EXPECT_EQ(one.diesUsed, 1);
    EXPECT_EQ(one.dies[2].holes, 0);
    EXPECT_FALSE(one.openAreaPartial);
    EXPECT_EQ(one.dies[2].share, 0.0);
}

TEST(SheetReport, OpenAreaOfADarkSheetIsTheTextbookFigure) {
    // Round holes of diameter d at pitch p: 78.54 d²/p² percent in the square layout, 90.69 d²/p²
    // staggered; the sheet's last points fall a little short of that at its edges.
    const struct {
        const char* die;
        double d, pitch;
        bool honeycomb;
        double textbook;
        double edge;  // how far below the textbook figure the finite sheet may fall
    } cases[] = {
        {"D5=T1", 5, 10, false, 78.54 * 0.25, 0.001},
        {"D8=T1", 8, 10, false, 78.54 * 0.64, 0.001},
        {"D3=T1", 3, 4, false, 78.54 * 9 / 16, 0.001},
        {"D5=T1", 5, 10, true, 90.69 * 0.25, 0.015},
        {"D9=T1", 9, 10, true, 90.69 * 0.81, 0.015},
        {"SQ6=T1", 6, 10, false, 36.0, 0.001},
    };
    for (const auto& c : cases) {
        const Sheet sheet = DarkSheet(100, c.honeycomb ? 115 : 100, c.pitch, c.honeycomb, {c.die});
        const SheetReport report = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{});
        EXPECT_LE(report.openAreaPercent, c.textbook * 1.001) << c.die << " " << c.honeycomb;
        EXPECT_GE(report.openAreaPercent, c.textbook * (1 - c.edge)) << c.die << " " << c.honeycomb;
        EXPECT_FALSE(report.openAreaPartial);
    }
}

TEST(Web, BetweenOutlines) {
    using K = DieShapeKind;
    const DieShape d5{K::Round, 5, 5}, d8{K::Round, 8, 8}, sq4{K::Square, 4, 4}, re2x6{K::Rectangle, 2, 6},
        ob4x10{K::Obround, 4, 10};
    const struct {
        DieShape a, b;
        double dx, dy, web;
    } cases[] = {
        {d5, d5, 10, 0, 5},
        {d5, d8, 10, 0, 3.5},
        {d8, d8, 6, 0, -2},
        {d5, d5, 3, 4, 0},                             // centres 5 apart
        {sq4, sq4, 10, 0, 6},
        {sq4, sq4, 3, 8.66, 4.66},                     // side by side across: the rows' gap
        {sq4, sq4, 5, 8.66, std::hypot(1.0, 4.66)},
        {sq4, sq4, 6, 7, std::hypot(2.0, 3.0)},        // corner to corner
        {d5, sq4, 10, 0, 5.5},
        {d5, sq4, 5, 5, std::hypot(3.0, 3.0) - 2.5},   // the circle against the square's corner
        {re2x6, re2x6, 10, 0, 8},
        {re2x6, re2x6, 0, 5, -1},
        {ob4x10, ob4x10, 5, 0, 1},
        {ob4x10, ob4x10, 0, 12, 2},
        {ob4x10, ob4x10, 4, 10, std::hypot(4.0, 4.0) - 4},  // the round ends face each other
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Web(c.a, c.b, c.dx, c.dy), c.web, 1e-12) << c.dx << " " << c.dy;
        EXPECT_NEAR(Web(c.b, c.a, -c.dx, c.dy), c.web, 1e-12) << c.dx << " " << c.dy;
    }
}

TEST(SheetReport, WebsAndOverlapsOfNeighbours) {
    const struct {
        const char* what;
        std::vector<DieEntry> dies;
        bool honeycomb;
        std::vector<std::string> pattern;
        double minWeb;
        std::vector<std::string> expected;  // "kind: message", in order
    } cases[] = {
        {"round dies with room", {"D8=T1"}, false, {"1"}, 1.0, {}},
        {"a thin web across and below", {"D8=T1"}, false, {"1"}, 3.0,
         {"web: web of 2 mm between neighbouring D8 holes, less than the minimum 3 mm, at 17 places"}},
        {"holes that just touch", {"D10=T1"}, false, {"1"}, 1.0,
         {"web: web of 0 mm between neighbouring D10 holes, less than the minimum 1 mm, at 17 places"}},
        {"overlapping holes", {"D12=T1"}, false, {"1"}, 1.0,
         {"overlap: neighbouring D12 holes overlap by up to 2 mm at 17 places: the sheet would fall apart there",
          "edge: D12 reaches past a sheet edge at 10 places"}},
        // Columns alternate D5, D9: across the pair has 10 - 7 = 3 mm, below each die its own 5 or 1 mm.
        {"two dies side by side", {"D5=T1", "D9=T2"}, false, {"12"}, 2.0,
         {"web: web of 1 mm between neighbouring D9 holes, less than the minimum 2 mm, at 4 places"}},
        {"two dies side by side, a larger minimum", {"D5=T1", "D9=T2"}, false, {"12"}, 4.0,
         {"web: web of 3 mm between D5 and D9, less than the minimum 4 mm, at 9 places",
          "web: web of 1 mm between neighbouring D9 holes, less than the minimum 4 mm, at 4 places"}},
        // Rectangles standing on end: 8 mm apart across, overlapping by 2 mm below.
        {"a rectangle's two webs", {"RE2x12=T1"}, false, {"1"}, 1.0,
         {"overlap: neighbouring RE2x12 holes overlap by up to 2 mm at 8 places: the sheet would fall apart there",
          "edge: RE2x12 reaches past a sheet edge at 8 places"}},
        // Honeycomb: the rows, 8.66 mm apart, are written at Y 26.0, 17.3 and 8.7 of a sheet 30.98
        // high: 8.7 and 8.6 mm apart. D9 has 1 mm across, 1.035 mm to the row 8.7 mm below and
        // 0.948 mm to the row 8.6 mm below (4 + 3 pairs).
        {"honeycomb, the neighbours at 60 degrees", {"D9=T1"}, true, {"1"}, 1.0,
         {"web: web of 0.94 mm between neighbouring D9 holes, less than the minimum 1 mm, at 7 places"}},
        {"honeycomb, squares", {"SQ8=T1"}, true, {"1"}, 1.0,
         {"web: web of 0.6 mm between neighbouring SQ8 holes, less than the minimum 1 mm, at 14 places"}},
        {"unknown sizes are not measured", {"P1=T1"}, false, {"1"}, 100.0, {}},
    };
    for (const auto& c : cases) {
        // 4 columns x 3 rows: 9 pairs across; below 8 (square) or 3 + 4 + 4 + 3 (honeycomb).
        Sheet sheet = DarkSheet(4, 3, 10.0, c.honeycomb, c.dies);
        Paint(sheet.grid, c.pattern);
        AnalysisOptions options;
        options.minWeb = c.minWeb;
        std::vector<std::string> found;
        for (const SheetWarning& w : MakeSheetReport(sheet.grid, sheet.conditions, options).warnings) {
            found.push_back(std::string(WarningKindName(w.kind)) + ": " + w.message);
        }
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

// Webs the plain way: every pair of hits one pitch apart, measured at the positions the punch
// data writes (X and Y to a tenth); outlines within 0.001 mm touch.
TEST(SheetReport, WebsEqualThePlainWayOnSeededSheets) {
    std::mt19937 random(1203);
    for (int i = 0; i < 60; ++i) {
        test::SeededSheet sheet = test::MakeSeededSheet(random);
        if (i % 4 == 0) {  // too many dies to key a point's neighbours all at once
            sheet.conditions.Dies.clear();
            for (int k = 1; k <= 50; ++k) sheet.conditions.Dies.push_back("D" + std::to_string(k * 0.2) + "=T" + std::to_string(k));
        }
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        AnalysisOptions options;
        options.minWeb = sheet.conditions.Pitch * 0.3;
        const std::vector<DieShape> shapes = ReadSheetDies(sheet.conditions.Dies).shapes;
        struct Hit {
            std::size_t level;
            double x, y;
        };
        std::vector<Hit> hits;
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c)
                if (const HolePoint p = grid.Point(r, c); p.Level > 0) hits.push_back({static_cast<std::size_t>(p.Level), p.X, p.Y});
        const double height = sheet.conditions.Height;
        auto writtenX = [](double x) { return std::stod(OneDecimal(x)); };
        auto writtenY = [height](double y) { return height - std::stod(OneDecimal(height - y)); };
        std::map<std::pair<WarningKind, std::vector<std::string>>, std::int64_t> expected, found;
        const double pitch = sheet.conditions.Pitch;
        for (std::size_t a = 0; a < hits.size(); ++a) {
            for (std::size_t b = a + 1; b < hits.size(); ++b) {
                const double dx = hits[b].x - hits[a].x, dy = hits[b].y - hits[a].y;
                if (std::abs(std::hypot(dx, dy) - pitch) > 0.01 * pitch) continue;
                const DieShape &p = shapes[hits[a].level], &q = shapes[hits[b].level];
                if (!p.Known() || !q.Known()) continue;
                double web = Web(p, q, writtenX(hits[b].x) - writtenX(hits[a].x), writtenY(hits[b].y) - writtenY(hits[a].y));
                if (std::abs(web) <= 0.001) web = 0.0;
                if (web >= options.minWeb - 0.001) continue;
                const std::size_t low = std::min(hits[a].level, hits[b].level), high = std::max(hits[a].level, hits[b].level);
                std::vector<std::string> dies = {std::string(DieDescription(sheet.conditions.Dies[low - 1]))};
                if (high != low) dies.emplace_back(DieDescription(sheet.conditions.Dies[high - 1]));
                ++expected[{web < 0.0 ? WarningKind::Overlap : WarningKind::Web, dies}];
            }
        }
        for (const SheetWarning& w : MakeSheetReport(grid, sheet.conditions, options).warnings) {
            if (w.kind == WarningKind::Web || w.kind == WarningKind::Overlap) found[{w.kind, w.dies}] += w.places;
        }
        EXPECT_EQ(found, expected) << i;
    }
}

TEST(SheetReport, WarningsNameTheirDiesAndCountTheirPlaces) {
    Sheet sheet = DarkSheet(6, 5, 10.0, false, {"D0.5=T1", "D16=T2", "D5=T3"});
    Paint(sheet.grid, {"123", "333"});
    AnalysisOptions options;
    options.maxHits = 29;
    const SheetReport report = MakeSheetReport(sheet.grid, sheet.conditions, options, {"[OPTION] MinWeb=x: not a number"});
    // Rows 0, 2, 4 hold D0.5 D16 D5 D0.5 D16 D5, rows 1 and 3 only D5. D16 and D5 overlap by
    // half a millimetre, beside each other and above and below each other.
    EXPECT_EQ(CountOf(report, WarningKind::Overlap), 1u);
    EXPECT_EQ(CountOf(report, WarningKind::Web), 0u);
    const SheetWarning* overlap = Find(report, WarningKind::Overlap);
    ASSERT_NE(overlap, nullptr);
    EXPECT_EQ(overlap->dies, (std::vector<std::string>{"D16", "D5"}));
    EXPECT_EQ(overlap->places, 3 * 2 + 4 * 2);
    const SheetWarning* edge = Find(report, WarningKind::Edge);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->dies, (std::vector<std::string>{"D16"}));
    EXPECT_EQ(edge->places, 2 + 2);  // in the top and bottom rows
    const SheetWarning* small = Find(report, WarningKind::SmallHole);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->message, "D0.5 (0.5 mm) is smaller than the minimum hole size 1 mm: 6 holes");
    EXPECT_EQ(small->dies, (std::vector<std::string>{"D0.5"}));
    EXPECT_EQ(small->places, 6);
    const SheetWarning* many = Find(report, WarningKind::TooManyHits);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->message, "30 hits, more than the 29 allowed (MaxHits): the program may be too long for the control");
    EXPECT_EQ(many->places, 30);
    EXPECT_TRUE(many->dies.empty());
    const SheetWarning* setting = Find(report, WarningKind::Setting);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->message, "[OPTION] MinWeb=x: not a number");
    EXPECT_EQ(setting->places, 0);
    EXPECT_EQ(report.warnings.back().kind, WarningKind::Setting);

    options.maxHits = 30;
    options.minHole = 0.5;
    const SheetReport quieter = MakeSheetReport(sheet.grid, sheet.conditions, options);
    EXPECT_EQ(CountOf(quieter, WarningKind::TooManyHits), 0u);
    EXPECT_EQ(CountOf(quieter, WarningKind::SmallHole), 0u);
    EXPECT_EQ(CountOf(quieter, WarningKind::Setting), 0u);
}

TEST(SheetReport, AnEmptyGridHasNothingToWarnAbout) {
    Sheet sheet = DarkSheet(4, 3, 10.0, true, {"D12=T1"});
    Paint(sheet.grid, {"."});
    const SheetReport report = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{});
    EXPECT_EQ(report.hits, 0);
    EXPECT_EQ(report.openAreaPercent, 0.0);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.path.seconds, 0.0);

    const PunchConditions negative = Conditions(40, 30, -10, false);
    const SheetReport none = MakeSheetReport(BuildHoleGrid(UniformRaster(4, 3, 0), negative), negative, AnalysisOptions{});
    EXPECT_EQ(none.hits, 0);
    EXPECT_TRUE(none.warnings.empty());
}

TEST(ApplyBlankMargin, KeepsHolesAwayFromTheEdges) {
    // 10 x 10 points 10 mm apart on a sheet of 100 x 100: the outer ring lies 5 mm from the edges.
    const struct {
        const char* die;
        double margin;
        bool honeycomb;
        std::int32_t kept;
    } cases[] = {
        {"D5=T1", 0.0, false, 100},
        {"D5=T1", -3.0, false, 100},
        {"D5=T1", 2.5, false, 100},   // 5 - 2.5 is not closer than 2.5
        {"D5=T1", 2.6, false, 64},
        {"D5=T1", 12.5, false, 64},
        {"D5=T1", 12.6, false, 36},
        {"P1=T1", 5.0, false, 100},   // unknown size: a point
        {"P1=T1", 5.1, false, 64},
        {"RE2x6=T1", 2.5, false, 80}, // 1 mm to the sides, 3 mm up and down: only the top and bottom rows go
        {"RE2x6=T1", 4.5, false, 64}, // 4 mm to the sides too
        {"D1000=T1", 0.1, false, 0},
        // Honeycomb rows 8.66 apart: the last (row 9, shifted) at 82.94 on a sheet 87.1 high, its
        // holes 3.16 from the bottom edge. The shifted rows' last points, on the right edge, lie
        // beside the picture and have no hole anyway.
        {"D2=T1", 3.5, true, 100 - 5 - 9},
    };
    for (const auto& c : cases) {
        const double height = c.honeycomb ? 87.1 : 100;
        const PunchConditions conditions = Conditions(100, height, 10, c.honeycomb, {c.die});
        HoleGrid grid = BuildHoleGrid(UniformRaster(100, static_cast<int>(height), 0), conditions);
        ASSERT_EQ(grid.rows, 10);
        const std::int32_t before = grid.counts[0];
        ApplyBlankMargin(grid, conditions, c.margin);
        std::int32_t left = 0;
        for (std::uint8_t level : grid.levels) left += level;
        EXPECT_EQ(grid.counts[0], left) << c.die << " " << c.margin;
        EXPECT_EQ(left, c.kept) << c.die << " " << c.margin << " (of " << before << ")";
    }
}

}  // namespace
}  // namespace ombrelo
