// SPDX-License-Identifier: GPL-3.0-or-later
// Picture adjustments: the tone table, area sampling, error diffusion and tone by hole area, and
// the classic grid at the defaults.
#include "engine/grid/picture_adjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/grid/die_shape.h"
#include "engine/base/error.h"
#include "engine/grid/grid_walk.h"
#include "engine/grid/hole_grid.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/straightforward.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::MakeSeededSheet;
using test::PixelOnlyPicture;
using test::UniformRaster;

// Compares the grids field by field with EXPECT rather than ASSERT, so one run shows every field
// that differs. The geometry is not compared. The text in what must name the case, since most
// callers run this in a loop and the failing line alone would not tell which sheet it was.
void ExpectSameGrid(const HoleGrid& a, const HoleGrid& b, const std::string& what) {
    EXPECT_EQ(a.rows, b.rows) << what;
    EXPECT_EQ(a.columns, b.columns) << what;
    EXPECT_EQ(a.evenRowX, b.evenRowX) << what;
    EXPECT_EQ(a.oddRowX, b.oddRowX) << what;
    EXPECT_EQ(a.rowY, b.rowY) << what;
    EXPECT_EQ(a.levels, b.levels) << what;
    EXPECT_EQ(a.counts, b.counts) << what;
}

// Averages over every grid point, including those without a hole, which count as level 0. A point
// off the picture would therefore pull the mean down, so callers need a sheet whose points all lie
// on the picture. An empty grid would divide zero by zero.
double MeanLevel(const HoleGrid& grid) {
    double sum = 0;
    for (std::uint8_t level : grid.levels) sum += level;
    return sum / static_cast<double>(grid.levels.size());
}

// The open area of the holes over the sheet's area, from the counts and the dies' hole areas.
double OpenArea(const HoleGrid& grid, const PunchConditions& conditions) {
    // counts[k] belongs to Dies[k], so the conditions must be the ones the grid was built with.
    // Level 0 has no entry in counts: level 1 is tallied in counts[0].
    double area = 0;
    for (std::size_t k = 0; k < conditions.Dies.size(); ++k)
        area += grid.counts[k] * HoleArea(ParseDieShape(DieDescription(conditions.Dies[k])));
    return area / (conditions.Width * conditions.Height);
}

// Squares of a single pixel, black at (0, 0), so neighbours along a row or column always differ
// and a cell's mean lies far from any single pixel in it.
Raster Checkerboard(int width, int height) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t gray = (x + y) % 2 == 0 ? 0 : 255;
            raster.SetPixel(x, y, gray, gray, gray);
        }
    return raster;
}

// Takes a plain function pointer, to which a lambda without captures converts. Each table row can
// then state just the settings it changes and leave the rest at their defaults.
PictureAdjustments With(void (*change)(PictureAdjustments&)) {
    PictureAdjustments adjustments;
    change(adjustments);
    return adjustments;
}

TEST(ToneTable, EndPointsAndMidpoint) {
    // Brightness adds 2.55 gray steps a unit: 50 lifts 0 to 127.5, rounded to 128. Contrast c
    // scales the distance from 127.5 by (100 + c) / (100 - c): at -50 that is 1/3, so 0 becomes
    // 127.5 - 42.5 = 85. Gamma 2 takes a square root: 255 * sqrt(128 / 255) = 181. The last row
    // pins the order invert, brightness, gamma: 255 turns to 0, then 51, then 255 * sqrt(0.2) =
    // 114; gamma ahead of brightness would give 51.
    const struct {
        const char* name;
        PictureAdjustments adjustments;
        int at0, at128, at255;
    } cases[] = {
        {"defaults", {}, 0, 128, 255},
        {"invert", With([](PictureAdjustments& a) { a.invert = true; }), 255, 127, 0},
        {"brightness 50", With([](PictureAdjustments& a) { a.brightness = 50; }), 128, 255, 255},
        {"brightness -50", With([](PictureAdjustments& a) { a.brightness = -50; }), 0, 0, 128},
        {"brightness -100", With([](PictureAdjustments& a) { a.brightness = -100; }), 0, 0, 0},
        {"contrast 50", With([](PictureAdjustments& a) { a.contrast = 50; }), 0, 129, 255},
        {"contrast -50", With([](PictureAdjustments& a) { a.contrast = -50; }), 85, 128, 170},
        {"contrast -100", With([](PictureAdjustments& a) { a.contrast = -100; }), 128, 128, 128},
        {"contrast 100", With([](PictureAdjustments& a) { a.contrast = 100; }), 0, 255, 255},
        {"gamma 2", With([](PictureAdjustments& a) { a.gamma = 2; }), 0, 181, 255},
        {"gamma 0.5", With([](PictureAdjustments& a) { a.gamma = 0.5; }), 0, 64, 255},
        {"invert, brightness 20, gamma 2",
         With([](PictureAdjustments& a) { a.invert = true, a.brightness = 20, a.gamma = 2; }), 255, 213, 114},
    };
    for (const auto& c : cases) {
        const ToneTable table = MakeToneTable(c.adjustments);
        EXPECT_EQ(table[0], c.at0) << c.name;
        EXPECT_EQ(table[128], c.at128) << c.name;
        EXPECT_EQ(table[255], c.at255) << c.name;
    }
    // The whole table is checked here, because the three sampled entries above would not show a
    // step that is off by one in between.
    const ToneTable identity = MakeToneTable({});
    for (int g = 0; g < 256; ++g) EXPECT_EQ(identity[static_cast<std::size_t>(g)], g);
}

TEST(ToneTable, RefusesValuesOutOfRange) {
    // NAN needs its own row: it compares false with any bound, so a check written as "below the
    // minimum or above the maximum" would let it through.
    const PictureAdjustments cases[] = {
        With([](PictureAdjustments& a) { a.brightness = 100.5; }),
        With([](PictureAdjustments& a) { a.contrast = -101; }),
        With([](PictureAdjustments& a) { a.gamma = 0.05; }),
        With([](PictureAdjustments& a) { a.gamma = NAN; }),
    };
    for (const auto& c : cases) EXPECT_THROW(MakeToneTable(c), Error);
}

// Against the classic rules written out plainly, one pixel read per point.
TEST(AdjustedGrid, AtTheDefaultsIsTheClassicGrid) {
    // The fixed seed yields the same sequence on each run, so the sheet number in a failure
    // message is enough to find the case again.
    std::mt19937 random(1301);
    for (int i = 0; i < 200; ++i) {
        const test::SeededSheet sheet = MakeSeededSheet(random);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions, PictureAdjustments{});
        const plain::PlainGrid expected = plain::BuildPlainGrid(sheet.picture, sheet.conditions);
        const std::string what = "sheet " + std::to_string(i);
        ASSERT_EQ(grid.counts, std::vector<std::int32_t>(expected.counts.begin(), expected.counts.end())) << what;
        const std::vector<HolePoint> points = grid.Points();
        // Has to be an ASSERT: the loop below indexes expected.points with the size of points.
        ASSERT_EQ(points.size(), expected.points.size()) << what;
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Positions are compared exactly, with no tolerance, so even a reordered
            // floating-point calculation in the engine can fail here.
            EXPECT_EQ(points[k].X, expected.points[k].X) << what << ", point " << k;
            EXPECT_EQ(points[k].Y, expected.points[k].Y) << what << ", point " << k;
            EXPECT_EQ(points[k].Level, expected.points[k].Level) << what << ", point " << k;
        }
    }
}

TEST(AdjustedGrid, InvertIsTheClassicGridOfTheNegative) {
    std::mt19937 random(1302);
    PictureAdjustments invert;
    invert.invert = true;
    for (int i = 0; i < 200; ++i) {
        const test::SeededSheet sheet = MakeSeededSheet(random);  // gray: red = green = blue
        Raster negative(sheet.picture.Width(), sheet.picture.Height());
        for (int y = 0; y < negative.Height(); ++y)
            for (int x = 0; x < negative.Width(); ++x) {
                // The negative is taken of the gray level and written to all three channels: 200
                // becomes 55. The picture goes through the adjustment and its negative through the
                // call without one, so the two grids must meet.
                const auto gray = static_cast<std::uint8_t>(255 - GrayLevel(sheet.picture.Pixel(x, y)));
                negative.SetPixel(x, y, gray, gray, gray);
            }
        ExpectSameGrid(BuildHoleGrid(sheet.picture, sheet.conditions, invert),
                       BuildHoleGrid(negative, sheet.conditions), "sheet " + std::to_string(i));
    }
}

TEST(AdjustedGrid, PointsOffThePictureGetNoHoleWhateverTheTone) {
    // White inverted is black; the shifted rows' last points lie on the sheet's right edge.
    PictureAdjustments invert;
    invert.invert = true;
    for (Sampling sampling : {Sampling::Point, Sampling::Area}) {
        for (bool diffusion : {false, true}) {
            invert.sampling = sampling;
            invert.diffusion = diffusion;
            const HoleGrid grid = BuildHoleGrid(UniformRaster(640, 480, 255), Conditions(640, 480, 10, true, {"A=T1", "B=T2"}), invert);
            // The first point of a shifted row lies at 10 mm, so its 64th lies at 10 + 63 * 10 =
            // 640, one past the last pixel column, 639. Inverting a value made up for that spot
            // could turn it into a hole.
            EXPECT_EQ(grid.Point(1, 63).Level, 0);
            // 64 columns by 55 rows, less one point in each of the 27 odd rows. Elsewhere darkness
            // 255 over a band of 85 gives 3, capped at the highest level, 2, so all holes fall to
            // the second die.
            EXPECT_EQ(grid.counts, (std::vector<std::int32_t>{0, 64 * 55 - 27}));
        }
    }
}

TEST(AreaSampling, OnAUniformPictureEqualsPointSampling) {
    // The sheets cover cells of several pixels, cells smaller than a pixel (pitch 0.7), cells one
    // pixel wide (640 mm over 64 pixels at pitch 10) and a sheet of another shape than the
    // picture.
    const struct {
        double width, height, pitch;
        bool honeycomb;
    } sheets[] = {
        {64, 48, 4, false}, {64, 48, 4, true}, {64, 48, 0.7, false}, {640, 480, 10, true}, {64, 60, 3.3, true},
    };
    for (const auto& s : sheets) {
        // 84, 85 and 86 straddle a threshold for two dies, whose band is 256 / 3 = 85: gray 85 has
        // darkness 170, exactly level 2, while 86 has 169 and stays at level 1. With 255 dies the
        // band is 1, so a mean off by one gray step shows up.
        for (int gray : {0, 1, 84, 85, 86, 128, 200, 254, 255}) {
            for (int dies : {1, 2, 5, 255}) {
                const Raster picture = UniformRaster(64, 48, static_cast<std::uint8_t>(gray));
                const PunchConditions conditions = Conditions(s.width, s.height, s.pitch, s.honeycomb, std::vector<DieEntry>(dies, "D=T"));
                PictureAdjustments area;
                area.sampling = Sampling::Area;
                ExpectSameGrid(BuildHoleGrid(picture, conditions, area), BuildHoleGrid(picture, conditions),
                               "gray " + std::to_string(gray) + ", " + std::to_string(dies) + " dies, pitch " +
                                   std::to_string(s.pitch));
            }
        }
    }
}

TEST(AreaSampling, OnAOnePixelCheckerboardGivesTheMiddleLevel) {
    // Cells of 5 x 5 pixels: 12 or 13 black pixels of 25. The points lie on both colours.
    const Raster board = Checkerboard(40, 40);
    for (bool honeycomb : {false, true}) {
        const PunchConditions conditions = Conditions(40, 40, 5, honeycomb, {"A=T1", "B=T2"});
        const HoleGrid point = BuildHoleGrid(board, conditions);
        PictureAdjustments area;
        area.sampling = Sampling::Area;
        const HoleGrid mean = BuildHoleGrid(board, conditions, area);
        for (std::size_t i = 0; i < point.levels.size(); ++i) {
            // There are 8 columns, so i % 8 == 7 is a row's last point. In shifted rows it lies at
            // 40 mm, on the right edge and off the picture, where neither sampling has a pixel to
            // read.
            const bool onPicture = !(honeycomb && i % 8 == 7 && (i / 8) % 2 == 1);
            if (!onPicture) continue;
            // Single pixels are black or white, so level 1 cannot occur. The mean can: 12 black
            // pixels of 25 make darkness 122.4 and 13 make 132.6, both between the thresholds 85
            // and 170.
            EXPECT_TRUE(point.levels[i] == 0 || point.levels[i] == 2) << i;
            EXPECT_EQ(mean.levels[i], 1) << i;
        }
        EXPECT_GT(point.counts[1], 0);
        EXPECT_EQ(point.counts[0], 0);
    }
}

// The mean gray level of the pixels whose centres lie in the cell, the plain way.
int PlainAreaLevel(const Picture& picture, const GridGeometry& g, double xPx, double yPx) {
    if (xPx < 0 || yPx < 0 || xPx >= picture.Width() || yPx >= picture.Height()) return 0;
    long long sum = 0, count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // The cell is half open, so a pixel centre on the border of two cells counts in one
            // only: around 2 with pitch 3 it spans 0.5 to 3.5 and takes pixels 0, 1 and 2, leaving
            // 3 to its neighbour. An axis whose pitch is under one pixel uses the pixel under the
            // point instead, each axis deciding for itself.
            const bool inX = g.pitchPx < 1 ? x == static_cast<int>(xPx) : x + 0.5 >= xPx - g.pitchPx / 2 && x + 0.5 < xPx + g.pitchPx / 2;
            const bool inY = g.rowPitchPx < 1 ? y == static_cast<int>(yPx) : y + 0.5 >= yPx - g.rowPitchPx / 2 && y + 0.5 < yPx + g.rowPitchPx / 2;
            if (inX && inY) sum += GrayLevel(picture.Pixel(x, y)), ++count;
        }
    if (count == 0) return -1;  // not a case the seeded sheets reach
    const double darkness = 255.0 - static_cast<double>(sum) / static_cast<double>(count);
    // Rounding to quarters comes before the division, so a mean just short of a threshold can
    // still reach it. With band 85, darkness 84.9 gives 340 / 340 = 1, while 84.8 gives 339 / 340
    // = 0.
    const int level = static_cast<int>(std::lround(darkness * 4)) / (g.band * 4);  // in quarter steps
    return level > g.dieCount ? g.dieCount : level;
}

TEST(AreaSampling, IsTheMeanOfTheCellsPixels) {
    std::mt19937 random(1303);
    PictureAdjustments area;
    area.sampling = Sampling::Area;
    for (int i = 0; i < 150; ++i) {
        const test::SeededSheet sheet = MakeSeededSheet(random);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions, area);
        // Records each pixel asked for in reads, which stays empty until the build on the next
        // line has run.
        const PixelOnlyPicture reading(sheet.picture);
        EXPECT_EQ(BuildHoleGrid(reading, sheet.conditions, area).levels, grid.levels) << "sheet " << i;
        const GridGeometry& g = grid.geometry;
        // Below one pixel, neighbouring points can fall on the same pixel, so repeated reads are
        // legitimate and the check is skipped.
        if (g.pitchPx >= 1 && g.rowPitchPx >= 1) {
            // Cells side by side share no pixel: each is read once at most.
            std::set<std::pair<long long, long long>> once(reading.reads.begin(), reading.reads.end());
            EXPECT_EQ(once.size(), reading.reads.size()) << "sheet " << i;
        }
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c) {
                // Positions come from the grid's own geometry, so this test judges the averaging
                // and not where the points lie.
                const double xPx = ColumnPixel(g, IsShiftedRow(g, r), static_cast<std::size_t>(c));
                const double yPx = RowPixel(g, r);
                const int expected = PlainAreaLevel(sheet.picture, g, xPx, yPx);
                // -1 means the cell holds no pixel centre. It must stay distinct from 0, which is
                // a real answer: no hole.
                if (expected < 0) continue;
                ASSERT_EQ(grid.Point(r, c).Level, expected) << "sheet " << i << ", row " << r << ", column " << c;
            }
    }
}

TEST(AreaSampling, ACellSmallerThanAPixelReadsThePixelUnderThePoint) {
    std::mt19937 random(1304);
    PictureAdjustments area;
    area.sampling = Sampling::Area;
    Raster picture(40, 30);
    // The order in which the three random() calls are evaluated is unspecified, so compilers may
    // deal the channels differently. The test does not depend on it, since both grids read the
    // same picture.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, random() & 0xFF, random() & 0xFF, random() & 0xFF);
    for (bool honeycomb : {false, true}) {
        // One millimetre is one pixel here, so pitch 0.9 is a cell of 0.9 pixels. Nine dies make a
        // narrow band of 256 / 10 = 25, which lets a wrongly chosen pixel show as another level.
        const PunchConditions conditions = Conditions(40, 30, 0.9, honeycomb, std::vector<DieEntry>(9, "D=T"));
        ExpectSameGrid(BuildHoleGrid(picture, conditions, area), BuildHoleGrid(picture, conditions),
                       honeycomb ? "honeycomb" : "square");
    }
}

TEST(Diffusion, MeanLevelOnMidGrayIsTheWantedOneOnEveryRun) {
    // 401 pixels over 200.5 mm: every point lies on the picture, in both layouts.
    const Raster gray = UniformRaster(401, 401, 128);
    PictureAdjustments diffusion;
    diffusion.diffusion = true;
    for (bool honeycomb : {false, true}) {
        for (int dies : {1, 2, 3, 5, 8, 30}) {
            const PunchConditions conditions = Conditions(200.5, 200.5, 2, honeycomb, std::vector<DieEntry>(dies, "D=T"));
            const HoleGrid grid = BuildHoleGrid(gray, conditions, diffusion);
            // The integer division is needed, as the engine's band is a whole number. For 30 dies
            // it is 8 and the wanted mean 127 / 8 = 15.875; dividing exactly would ask for 15.38,
            // outside the tolerance.
            const double band = 256 / (dies + 1);
            EXPECT_NEAR(MeanLevel(grid), (255 - 128) / band, 0.1) << dies << " dies" << (honeycomb ? ", honeycomb" : "");
            // Equal means are not enough: the second run must place every hole alike, so no state
            // or randomness may carry over between builds.
            ExpectSameGrid(BuildHoleGrid(gray, conditions, diffusion), grid, "second run");
        }
    }
}

TEST(AdjustedGrid, PixelArrayAndPixelReadsAgree) {
    std::mt19937 random(1305);
    for (int i = 0; i < 100; ++i) {
        const test::SeededSheet sheet = MakeSeededSheet(random);
        for (int variant = 0; variant < 8; ++variant) {
            PictureAdjustments adjustments;
            // The bits of variant switch the settings independently, giving all eight
            // combinations: 5, for example, is area sampling with gamma 1.7 and no diffusion.
            adjustments.sampling = variant & 1 ? Sampling::Area : Sampling::Point;
            adjustments.diffusion = (variant & 2) != 0;
            adjustments.gamma = variant & 4 ? 1.7 : 1.0;
            ExpectSameGrid(BuildHoleGrid(sheet.picture, sheet.conditions, adjustments),
                           BuildHoleGrid(PixelOnlyPicture(sheet.picture), sheet.conditions, adjustments),
                           "sheet " + std::to_string(i) + ", variant " + std::to_string(variant));
        }
    }
}

TEST(Diffusion, FollowsAGradientWithoutBanding) {
    // Across a horizontal gradient every column's mean level tracks its darkness.
    Raster ramp(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) ramp.SetPixel(x, y, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x));
    PictureAdjustments diffusion;
    diffusion.diffusion = true;
    // One pixel to the millimetre and pitch 1 put grid column c on pixel column c, which the sums
    // below rely on.
    const PunchConditions conditions = Conditions(256, 64, 1, false, std::vector<DieEntry>(3, "D=T"));
    const HoleGrid grid = BuildHoleGrid(ramp, conditions, diffusion);
    // Starts at 64 because three dies give a band of 64: columns further left have darkness 192 or
    // more and want a level of 3 or above, which the highest level, 3, cannot average out to.
    for (int from = 64; from < 256; from += 32) {
        double sum = 0;
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (int c = from; c < from + 32; ++c) sum += grid.Point(r, c).Level;
        // from + 15.5 is the mean gray of the 32 columns. For from = 64 the wanted level is (255 -
        // 79.5) / 64 = 2.74.
        const double wanted = (255 - (from + 15.5)) / 64.0;
        EXPECT_NEAR(sum / (32.0 * grid.rows), wanted, 0.1) << "columns from " << from;
    }
}

TEST(ToneByArea, ChoosesTheNearestOpenFraction) {
    // Pitch 10, square: D5 opens 0.196 of its cell, D8 0.503.
    const struct {
        int gray;
        int level;
    } cases[] = {{255, 0}, {230, 0}, {229, 1}, {204, 1}, {166, 1}, {165, 2}, {0, 2}};
    PictureAdjustments tone;
    tone.tone = ToneRule::Area;
    for (Sampling sampling : {Sampling::Point, Sampling::Area}) {
        tone.sampling = sampling;
        for (const auto& c : cases) {
            const HoleGrid grid = BuildHoleGrid(UniformRaster(20, 20, static_cast<std::uint8_t>(c.gray)),
                                                Conditions(20, 20, 10, false, {"D5=T1", "D8=T2"}), tone);
            // The 20 x 20 sheet at pitch 10 has four points, all of which must take the same
            // level.
            EXPECT_EQ(grid.levels, std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(c.level))) << "gray " << c.gray;
        }
    }
}

TEST(ToneByArea, WithDiffusionTheOpenAreaFollowsTheDarkness) {
    // Gray 178: darkness 77 / 255 = 0.302.
    const std::vector<std::vector<DieEntry>> dieSets = {
        {"D5=T1", "D8=T2"}, {"D7=T1"}, {"SQ3=T1", "SQ6=T2", "SQ9=T3"}, {"RE4x8=T1", "OB6x9=T2"}, {"D2=T1", "D4=T2", "D6=T3", "D8=T4"},
    };
    PictureAdjustments adjustments;
    adjustments.tone = ToneRule::Area;
    adjustments.diffusion = true;
    for (bool honeycomb : {false, true}) {
        // The cells cover the sheet: 20 columns and 20 rows.
        const PunchConditions sheet = honeycomb ? Conditions(200.01, 20 * 8.66 + 0.01, 10, true) : Conditions(200, 200, 10, false);
        // About two pixels to the millimetre: 173.21 mm of honeycomb sheet needs 347 rows. The
        // extra 0.01 mm in width puts the shifted rows' last points, at 200 mm, on pixel 399.98,
        // still inside the 400.
        const Raster picture = UniformRaster(400, honeycomb ? 347 : 400, 178);
        for (const auto& dies : dieSets) {
            PunchConditions conditions = sheet;
            conditions.Dies = dies;
            const HoleGrid grid = BuildHoleGrid(picture, conditions, adjustments);
            // OpenArea divides by the whole sheet, which equals the cells' total area only with
            // all 20 rows present.
            ASSERT_EQ(grid.rows, 20);
            // Diffusion has to mix sizes or leave points blank to get there: D7 alone opens 0.385
            // of its cell, so roughly 78 points in 100 are punched. The tolerance takes in the
            // exact darkness, 0.302.
            EXPECT_NEAR(OpenArea(grid, conditions), 0.3, 0.01) << dies.front() << (honeycomb ? ", honeycomb" : "");
        }
    }
}

TEST(ToneByArea, RefusesADieWithoutAKnownSize) {
    PictureAdjustments tone;
    tone.tone = ToneRule::Area;
    // Only the first unknown die is reported, so Q goes unmentioned after P1. The second case's
    // name is not ASCII, and the message then gives the number alone.
    const struct {
        std::vector<DieEntry> dies;
        std::string message;
    } cases[] = {
        {{"D5=T1", "P1=T2", "Q=T3"}, "Tone by hole area needs the size of every die: die 2 (P1) names no known shape and size."},
        {{"\x8A\xDB=T1"}, "Tone by hole area needs the size of every die: die 1 names no known shape and size."},
    };
    for (const auto& c : cases) {
        try {
            BuildHoleGrid(UniformRaster(20, 20, 0), Conditions(20, 20, 10, false, c.dies), tone);
            // Reached only when the build did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.dies.front();
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // The index counts from 0, while the message counts from 1: P1 is index 1 and "die 2". The
        // list's size tells the two cases apart.
        EXPECT_EQ(FirstDieWithoutSize(c.dies), c.dies.size() == 1 ? 0u : 1u);
    }
    EXPECT_EQ(FirstDieWithoutSize({"D5=T1", "SQ2=T2"}), std::nullopt);
}

}  // namespace
}  // namespace ombrelo
