// SPDX-License-Identifier: GPL-3.0-or-later
// The open-fraction map and the weight worked by hand on small sheets, and the sound of a panel
// of uniform holes through its map: the uniform plate's, and Maa's published figures.
#include "engine/report/open_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <numbers>
#include <vector>

#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

constexpr double Pi = std::numbers::pi;

// A grid laid out by hand: the columns' X, the rows' Y, the levels row by row.
HoleGrid HandGrid(std::vector<double> x, std::vector<double> y, std::vector<std::uint8_t> levels) {
    HoleGrid grid;
    grid.columns = static_cast<std::int32_t>(x.size());
    grid.rows = static_cast<std::int32_t>(y.size());
    grid.evenRowX = x;
    grid.oddRowX = std::move(x);
    grid.rowY = std::move(y);
    grid.levels = std::move(levels);
    return grid;
}

// The map of a hand-made grid, given the dies its levels stand for.
OpenMap MapOf(HoleGrid grid, const PunchConditions& conditions, double cell = DefaultOpenMapCell) {
    grid.dies = ReadSheetDies(conditions.Dies);
    return MakeOpenMap(grid, conditions, cell);
}

// Evenly spaced from half a step in: `n` of them.
std::vector<double> Spaced(int n, double step) {
    std::vector<double> at;
    for (int i = 0; i < n; ++i) at.push_back((i + 0.5) * step);
    return at;
}

TEST(OpenMap, CellsWorkedByHand) {
    // 250 x 150 mm in 100 mm cells: three columns (100, 100, 50 mm) and two rows (100, 50 mm).
    // Holes at X 50, 150, 225 and Y 50, 125: D10 (78.540 mm²) and SQ20 (400 mm²); one fixing
    // hole D9 (63.617 mm²) at (240, 140), in the corner cell of 2500 mm².
    HoleGrid grid = HandGrid({50, 150, 225}, {50, 125}, {1, 2, 0, 2, 1, 2});
    grid.fixings.die = "D9=T9";
    grid.fixings.shape = ParseDieShape("D9");
    grid.fixings.x = {240};
    grid.fixings.y = {140};
    const OpenMap map = MapOf(grid, test::Conditions(250, 150, 10, false, {"D10=T1", "SQ20=T2"}));
    ASSERT_EQ(map.columns, 3);
    ASSERT_EQ(map.rows, 2);
    const double expected[2][3] = {{78.5398 / 10000, 400.0 / 10000, 0.0}, {400.0 / 5000, 78.5398 / 5000, (400.0 + 63.6173) / 2500}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(map.Open(r, c), expected[r][c], 1e-6) << r << "," << c;
    EXPECT_EQ(map.Least(), 0.0);
    EXPECT_NEAR(map.Largest(), 463.6173 / 2500, 1e-6);
    EXPECT_FALSE(map.partial);
}

TEST(OpenMap, SizesAndUnknownDies) {
    const struct {
        double width, height, cell;
        std::int32_t columns, rows;
        std::vector<DieEntry> dies;
        bool partial;
    } cases[] = {
        {300, 300, 100, 3, 3, {"D5=T1"}, false},       // whole cells
        {301, 99, 100, 4, 1, {"D5=T1"}, false},        // a sliver of a cell; one row shorter than a cell
        {300, 300, 50, 6, 6, {"DIE=T1"}, true},        // a die with no known size
    };
    for (const auto& c : cases) {
        const HoleGrid grid = HandGrid({c.width / 2}, {c.height / 2}, {1});
        const OpenMap map = MapOf(grid, test::Conditions(c.width, c.height, 10, false, c.dies), c.cell);
        EXPECT_EQ(map.columns, c.columns) << c.width;
        EXPECT_EQ(map.rows, c.rows) << c.height;
        EXPECT_EQ(map.partial, c.partial) << c.dies[0];
        double area = 0;
        for (double a : map.area) area += a;
        EXPECT_NEAR(area, c.width * c.height, 1e-9);
    }
}

TEST(OpenMap, CountsEveryHoleInTheCellOfItsCentre) {
    // Against the plain way: every point looked at once, its cell found by division. Seeded
    // sheets of up to nine dies (the counters per level) and sheets of twelve (the histogram),
    // both layouts; a fine pitch puts more than 255 rows into one row of cells.
    std::mt19937 random(36);
    std::vector<std::pair<test::SeededSheet, double>> sheets;
    for (int i = 0; i < 40; ++i) sheets.emplace_back(test::MakeSeededSheet(random), std::vector<double>{7, 100, 33.3}[i % 3]);
    std::vector<DieEntry> twelve;
    for (int k = 1; k <= 12; ++k) twelve.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
    sheets.push_back({{test::UniformRaster(12, 10, 90), test::Conditions(120, 100, 0.3, false, {"D0.2=T1", "D0.25=T2"})}, 100});
    sheets.push_back({{test::UniformRaster(12, 10, 90), test::Conditions(120, 100, 0.3, true, twelve)}, 100});
    for (int i = 0; i < 6; ++i) {
        test::SeededSheet sheet = test::MakeSeededSheet(random);
        sheet.conditions.Dies = twelve;
        sheets.emplace_back(std::move(sheet), 50);
    }
    for (const auto& [sheet, cell] : sheets) {
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        const OpenMap map = MakeOpenMap(grid, sheet.conditions, cell);
        const std::size_t kinds = map.kinds.size();
        std::vector<std::int64_t> plain(map.holes.size(), 0);
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c) {
                const HolePoint p = grid.Point(r, c);
                if (p.Level == 0) continue;
                const auto column = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(p.X / cell)), 0, map.columns - 1);
                const auto row = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(p.Y / cell)), 0, map.rows - 1);
                ++plain[static_cast<std::size_t>(row * map.columns + column) * kinds + static_cast<std::size_t>(p.Level - 1)];
            }
        EXPECT_EQ(map.holes, plain) << sheet.conditions.Width << " x " << sheet.conditions.Height << " at " << sheet.conditions.Pitch
                                    << ", " << sheet.conditions.Dies.size() << " dies, cells of " << cell;
    }
}

TEST(OpenMap, AUniformPanelSoundsAsTheUniformPlate) {
    const struct {
        int holes;
        double pitch, thickness, depth;
        DieEntry die;
        double radius;  // mm
    } cases[] = {
        {100, 10.0, 1.5, 0.05, "D5=T1", 2.5},      // 100 holes a cell: 19.6 % open
        {40, 2.5, 0.2, 0.06, "D0.2=T1", 0.1},      // Maa's micro-perforated panel
        {30, 10.0, 1.0, 0.10, "SQ3=T1", 3.0 / std::sqrt(Pi)},  // a square hole as the circle of its area
    };
    for (const auto& c : cases) {
        const HoleGrid grid = HandGrid(Spaced(c.holes, c.pitch), Spaced(c.holes, c.pitch),
                                       std::vector<std::uint8_t>(static_cast<std::size_t>(c.holes * c.holes), 1));
        const double side = c.holes * c.pitch;
        const OpenMap map = MapOf(grid, test::Conditions(side, side, c.pitch, false, {c.die}));
        const double open = Pi * c.radius * c.radius / (c.pitch * c.pitch);
        EXPECT_NEAR(map.Least(), open, 1e-12);
        EXPECT_NEAR(map.Largest(), open, 1e-12);
        const SheetAcoustics sound = MakeSheetAcoustics(map, c.thickness, Backing{c.depth});
        for (std::size_t i = 0; i < ThirdOctaveCentres.size(); ++i) {
            const double f = ThirdOctaveCentres[i];
            EXPECT_NEAR(sound.alpha[i], UniformPlateAbsorption(f, c.thickness / 1000, c.radius / 1000, open, Backing{c.depth}), 1e-9)
                << c.die << " " << f << " Hz";
        }
    }
    // Maa 1998 Fig. 5, exact form (phonometry's reference data): 0.365, 0.864, 0.809, 0.298.
    const HoleGrid grid = HandGrid(Spaced(40, 2.5), Spaced(40, 2.5), std::vector<std::uint8_t>(1600, 1));
    const SheetAcoustics maa = MakeSheetAcoustics(MapOf(grid, test::Conditions(100, 100, 2.5, false, {"D0.2=T1"})), 0.2, Backing{0.06});
    EXPECT_NEAR(maa.alpha[4], 0.365, 0.005);
    EXPECT_NEAR(maa.alpha[7], 0.864, 0.005);
    EXPECT_NEAR(maa.alpha[10], 0.809, 0.005);
    EXPECT_NEAR(maa.alpha[13], 0.298, 0.005);
}

TEST(Weight, WorkedByHand) {
    const struct {
        double width, height, open, thickness, density, kg, kgPerM2;
    } cases[] = {
        {1000, 2000, 25, 2.0, 7850, 23.55, 11.775},       // steel: 7850 × 0.002 × 2 m² × 0.75
        {1250, 2500, 40, 1.5, 2700, 7.59375, 2.43},       // aluminium: 2700 × 0.0015 × 3.125 × 0.6
        {500, 500, 0, 3.0, 7900, 5.925, 23.7},            // unpunched stainless: 7900 × 0.003 × 0.25
        {500, 500, 100, 3.0, 7900, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const SheetWeight weight = WeightOf(c.width, c.height, c.open, c.thickness, c.density);
        EXPECT_NEAR(weight.kg, c.kg, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(weight.kgPerSquareMetre, c.kgPerM2, 1e-9) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace ombrelo
