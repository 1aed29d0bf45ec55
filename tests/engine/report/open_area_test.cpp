// SPDX-License-Identifier: GPL-3.0-or-later
// The open area as the union of the holes: against a fine raster of the sheet, for holes apart,
// in pairs and three or more over each other, every shape, both layouts and the sheet's edges.
#include "engine/report/open_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/layout/blank_margin.h"
#include "engine/base/parallel.h"
#include "engine/report/sheet_report.h"
#include "engine/grid/written_positions.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

// Takes the offset from the hole's centre and folds it into one quadrant, which is enough because
// every shape here is symmetric about both axes. A point on the edge counts as inside, and an
// unknown shape holds no point.
bool Inside(const DieShape& shape, double dx, double dy) {
    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
    dx = std::abs(dx);
    dy = std::abs(dy);
    switch (shape.kind) {
        case DieShapeKind::Round: return dx * dx + dy * dy <= hx * hx;
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: return dx <= hx && dy <= hy;
        // A bar with round ends: past the straight core only the distance to the nearest core
        // point matters. With sizes 9 and 4, r is 2 and the core reaches 2.5 along x and 0 along
        // y. A point at (4, 1) then has ex 1.5 and ey 1, and 3.25 <= 4 puts it inside.
        case DieShapeKind::Obround: {
            const double r = std::min(hx, hy);
            const double ex = std::max(dx - (hx - r), 0.0), ey = std::max(dy - (hy - r), 0.0);
            return ex * ex + ey * ey <= r * r;
        }
        case DieShapeKind::Unknown: break;
    }
    return false;
}

// The plain way: the sheet sampled every `step` mm, each sample open when any hole holds it.
double RasterOpenPercent(const HoleGrid& grid, const PunchConditions& conditions, double step) {
    const WrittenPositions at = WrittenPositionsOf(grid, conditions.Height);
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    // Rounded up so that a part step at the far edge still gets samples; those whose middle lies
    // past the sheet are refused below.
    const auto nx = static_cast<std::size_t>(std::ceil(conditions.Width / step));
    const auto ny = static_cast<std::size_t>(std::ceil(conditions.Height / step));
    std::vector<char> open(nx * ny, 0);
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const int k = grid.Point(r, c).Level;
            // Level 0 is a point without a hole. The other levels index the shapes directly, with
            // no shift by one.
            if (k == 0 || !shapes[static_cast<std::size_t>(k)].Known()) continue;
            const DieShape& shape = shapes[static_cast<std::size_t>(k)];
            const double x = at.X(grid, r, c), y = at.y[static_cast<std::size_t>(r)];
            // Clamped before the cast, since a hole reaching past the edge gives a negative
            // number, which has no defined value as an unsigned index. A 20 mm hole at x = 3 with
            // step 0.02 would start at -350 and starts at 0 instead.
            const auto i0 = static_cast<std::size_t>(std::max(0.0, std::floor((x - shape.sizeX / 2) / step)));
            const auto j0 = static_cast<std::size_t>(std::max(0.0, std::floor((y - shape.sizeY / 2) / step)));
            // Only the samples in the hole's bounding box are visited, so the work follows the
            // holes' sizes and not the sheet's for each hole.
            for (std::size_t j = j0; j < ny && (double(j) + 0.5) * step <= y + shape.sizeY / 2; ++j)
                for (std::size_t i = i0; i < nx && (double(i) + 0.5) * step <= x + shape.sizeX / 2; ++i) {
                    const double sx = (double(i) + 0.5) * step, sy = (double(j) + 0.5) * step;
                    // Set, not added to: a sample under several holes counts once, which makes the
                    // sum the area of the union.
                    if (sx < conditions.Width && sy < conditions.Height && Inside(shape, sx - x, sy - y)) open[j * nx + i] = 1;
                }
        }
    double count = 0;
    for (char o : open) count += o;
    return count * step * step / (conditions.Width * conditions.Height) * 100.0;
}

double ReportPercent(const HoleGrid& grid, const PunchConditions& conditions) {
    return MakeSheetReport(grid, conditions, AnalysisOptions{}).openAreaPercent;
}

// The sizes follow from the distance between a gap's middle and the nearest centres. On the square
// layout at pitch 6 that is 4.24 mm, so D7 (radius 3.5) leaves metal and D20 covers it. Staggered
// it is about 3.46 mm, so with D8 (radius 4) three holes meet there.
TEST(OpenArea, TheUnionOfTheHolesAgainstAFineRaster) {
    const struct {
        std::vector<DieEntry> dies;
        double pitch;
        bool honeycomb;
        const char* what;
    } cases[] = {
        {{"D20=T1"}, 6, false, "D20 at pitch 6: many over each other, the whole sheet open"},
        {{"D20=T1"}, 6, true, "the same staggered"},
        {{"D7=T1"}, 6, false, "pairs overlap, metal left between four holes"},
        {{"D8=T1"}, 6, true, "three over each other in every triangle"},
        {{"D6=T1"}, 6, true, "neighbours touching, rows written 5.1 and 5.2 apart"},
        {{"D12=T1"}, 10, false, "holes apart, reaching past the edges"},
        {{"SQ7=T1"}, 6, false, "squares overlapping"},
        {{"OB9x4=T1"}, 6, true, "obrounds overlapping along the rows"},
        {{"RE3x9=T1"}, 5, true, "rectangles overlapping across the rows"},
        {{"D2=T1", "SQ5=T2", "OB8x3=T3", "D9=T4"}, 6, false, "four dies at random"},
        {{"D2=T1", "SQ5=T2", "OB8x3=T3", "D9=T4"}, 6, true, "four dies at random, staggered"},
        {{"D1=T1", "D2=T2", "D3=T3", "D4=T4", "D5=T5"}, 1, false, "twenty over each other, at random"},
        {{"D1.5=T1", "D2.5=T2", "D3.5=T3"}, 1.3, true, "a pitch whose tenths fall unevenly, staggered"},
    };
    // One generator runs through all the cases, so adding or moving a case with several dies
    // changes the pictures of those after it. Cases with one die draw nothing from it.
    std::mt19937 random(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither side is a whole multiple of any pitch in the table, while both are whole
        // multiples of the raster's 0.02 mm step.
        const PunchConditions conditions = test::Conditions(61.3, 47.9, c.pitch, c.honeycomb, c.dies);
        Raster picture(30, 24);
        std::uniform_int_distribution<int> gray(0, 255);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) {
                // One die gets a plain black picture; several get random grays, so that holes of
                // different sizes lie side by side.
                const auto g = static_cast<std::uint8_t>(c.dies.size() > 1 ? gray(random) : 0);
                picture.SetPixel(x, y, g, g, g);
            }
        const HoleGrid grid = BuildHoleGrid(picture, conditions);
        const double report = ReportPercent(grid, conditions);
        // The tolerance is in percentage points of the sheet: 0.1 is about 2.9 mm² here, some 7300
        // samples.
        EXPECT_NEAR(report, RasterOpenPercent(grid, conditions, 0.02), 0.1);
        // The tolerance above would let a total slightly over the whole sheet pass.
        EXPECT_LE(report, 100.0);
    }
}

Raster RandomGrays(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gray(0, 255);
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto g = static_cast<std::uint8_t>(gray(random));
            picture.SetPixel(x, y, g, g, g);
        }
    return picture;
}

TEST(OpenArea, MoreDiesThanTheTablesTakeAreMeasuredCellByCell) {
    std::vector<DieEntry> dies;
    // Gives D1.0=T1 up to D7.9=T70, in steps of 0.1 mm.
    for (int k = 0; k < 70; ++k) dies.push_back("D" + std::to_string(1 + k / 10) + "." + std::to_string(k % 10) + "=T" + std::to_string(k + 1));
    const PunchConditions conditions = test::Conditions(61.3, 47.9, 3, false, dies);
    const HoleGrid grid = BuildHoleGrid(RandomGrays(30, 24, 70), conditions);
    // Listing 70 dies is not enough: the picture must really use more than 64 of them, or the
    // comparison below would no longer test what the name says.
    EXPECT_GT(std::count_if(grid.counts.begin(), grid.counts.end(), [](std::int32_t n) { return n > 0; }), 64);
    EXPECT_NEAR(ReportPercent(grid, conditions), RasterOpenPercent(grid, conditions, 0.02), 0.1);
}

TEST(OpenArea, ASheetOfManyCellsAlikeAgainstARaster) {
    // Enough cells alike that are not covered by one hole for their kind to be looked up by the
    // eighths of the cell.
    const PunchConditions conditions = test::Conditions(120, 90, 1, false, {"D1=T1", "D2=T2", "D3=T3", "D4=T4", "D5=T5"});
    const HoleGrid grid = BuildHoleGrid(RandomGrays(40, 30, 8), conditions);
    // A step of 0.05 mm keeps the raster to 2400 x 1800 samples; 0.02 would take 27 million.
    EXPECT_NEAR(ReportPercent(grid, conditions), RasterOpenPercent(grid, conditions, 0.05), 0.1);
}

TEST(OpenArea, TheSameOnOneThreadAsOnMany) {
    // A sheet large enough to be measured on several threads, and measured again from within a
    // piece of other work, where it runs on that thread alone.
    const PunchConditions conditions = test::Conditions(600, 400, 1, false, {"D1=T1", "D2=T2", "D3=T3", "D4=T4", "D5=T5"});
    const HoleGrid grid = BuildHoleGrid(RandomGrays(60, 40, 5), conditions);
    const WrittenPositions at = WrittenPositionsOf(grid, conditions.Height);
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
    const double many = OpenAreaOf(grid, at, shapes, conditions.Width, conditions.Height);
    std::vector<double> alone(2, 0.0);
    // Each piece writes only its own element, so the results need no lock.
    ParallelFor(alone.size(), 2, [&](std::size_t i) { alone[i] = OpenAreaOf(grid, at, shapes, conditions.Width, conditions.Height); });
    // Compared exactly, so the sum may not depend on how the work is split: adding the same parts
    // in another order can change a double's last bits.
    EXPECT_EQ(alone[0], many);
    EXPECT_EQ(alone[1], many);
    // The area is in mm², not percent. More than half the sheet open shows that the equalities
    // above do not merely compare zeros.
    EXPECT_GT(many, 0.5 * 600 * 400);
    // The report measures it beside its other work on its own thread, or inline within a piece.
    std::vector<double> reported(2, 0.0);
    reported[0] = ReportPercent(grid, conditions);
    // Piece 0 does nothing; two pieces are asked for so that the report runs inside a parallel
    // loop.
    ParallelFor(2, 2, [&](std::size_t i) {
        if (i == 1) reported[1] = ReportPercent(grid, conditions);
    });
    // Also exact, so the division comes before the factor 100; another order could round
    // differently.
    EXPECT_EQ(reported[0], many / (600.0 * 400.0) * 100.0);
    EXPECT_EQ(reported[1], reported[0]);
}

TEST(OpenArea, NeverAboveTheSheetAndNothingWithoutHoles) {
    const PunchConditions conditions = test::Conditions(300, 200, 6, true, {"D20=T1"});
    const HoleGrid grid = BuildHoleGrid(test::UniformRaster(30, 20, 0), conditions);
    EXPECT_NEAR(ReportPercent(grid, conditions), 100.0, 1e-6);
    const HoleGrid white = BuildHoleGrid(test::UniformRaster(30, 20, 255), conditions);
    // Exactly zero: a white picture punches nothing, so there is no rounding to allow for, unlike
    // the full sheet above.
    EXPECT_EQ(ReportPercent(white, conditions), 0.0);
}

}  // namespace
}  // namespace ombrelo
