// SPDX-License-Identifier: GPL-3.0-or-later
// The hole grid: gray levels, level bands, grid sizes and positions, sampling and its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"
#include "tests/engine/engine_fixtures.h"
#include "support/straightforward.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::PixelOnlyPicture;
using test::UniformRaster;

// Lays out hole grids over small pictures of known pixels and checks the path from colour to gray
// value, from gray value to level, and from sheet size to rows, columns and positions.
// ComputeGridGeometry gives the sizes; BuildHoleGrid samples the picture at the points and counts
// the holes per die. Points lie row by row, so point c of row r has index r * columns + c. Refused
// input is checked by its exact message, and seeded sheets are compared with a second, plain
// implementation.
struct GrayCase {
    std::uint32_t colour;
    int gray;
};

TEST(GrayLevel, AveragesTheThreeLowBytes) {
    // The sum is divided by three and cut, not rounded: 0x00FEFFFF gives 764 / 3 = 254 and
    // 0x00000101 gives 2 / 3 = 0. The top byte takes no part, so 0x12808080 is 128.
    const GrayCase cases[] = {
        {0x00FFFFFFu, 255}, {0x00000000u, 0},   {0x000000FFu, 85},  {0x00000101u, 0},
        {0xFFFFFFFFu, 255}, {0xFF000000u, 0},   {0x00020202u, 2},   {0x00FEFFFFu, 254},
        {0x00FF0000u, 85},  {0x0000FF00u, 85},  {0x12808080u, 128}, {0x00030201u, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(GrayLevel(c.colour), c.gray) << std::hex << c.colour;
}

// A strip of 256 pixels whose column is its gray value, one grid point per pixel.
Raster GrayStrip() {
    Raster raster(256, 1);
    for (int x = 0; x < 256; ++x) raster.SetPixel(x, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x),
                                                  static_cast<std::uint8_t>(x));
    return raster;
}

struct BandCase {
    int dies;
    int band;
    std::vector<int> firstDistanceOfLevel;  // 255 - gray where levels 1, 2, ... begin
};

TEST(BuildHoleGrid, CutsTheGrayValuesIntoBandsFromWhite) {
    std::vector<int> everyDistance;
    for (int d = 1; d <= 255; ++d) everyDistance.push_back(d);
    // A band is 256 / (dies + 1) in whole numbers, 256 / 3 = 85 for two dies, and level k begins k
    // bands away from white. What the division cuts off falls to the darkest die: level 2 then
    // runs from 170 to 255, one value more than a band.
    const BandCase cases[] = {
        {1, 128, {128}},
        {2, 85, {85, 170}},
        {3, 64, {64, 128, 192}},
        {4, 51, {51, 102, 153, 204}},
        {5, 42, {42, 84, 126, 168, 210}},
        {255, 1, everyDistance},
    };
    const Raster strip = GrayStrip();
    for (const auto& c : cases) {
        // Sheet and picture are both 256 wide and the pitch is 1, so point c at c + 0.5 samples
        // pixel c, and the index of a point is its gray value.
        const PunchConditions conditions = Conditions(256, 1, 1, false, std::vector<DieEntry>(c.dies, "D=T"));
        EXPECT_EQ(ComputeGridGeometry(strip, conditions).band, c.band);
        const HoleGrid grid = BuildHoleGrid(strip, conditions);
        ASSERT_EQ(grid.Points().size(), 256u);
        for (int gray = 0; gray < 256; ++gray) {
            const int distance = 255 - gray;
            // The count stops at the number of dies: black with two dies is 255 / 85 = 3 bands
            // from white but stays at level 2.
            int expected = 0;
            while (expected < c.dies && distance >= c.firstDistanceOfLevel[expected]) ++expected;
            EXPECT_EQ(grid.Points()[gray].Level, expected) << c.dies << " dies, gray " << gray;
        }
        std::vector<std::int32_t> counts(c.dies, 0);
        for (const auto& point : grid.Points()) if (point.Level > 0) ++counts[point.Level - 1];
        EXPECT_EQ(grid.counts, counts);
    }
}

TEST(BuildHoleGrid, NamedGrayValues) {
    struct Case { int dies; std::uint8_t r, g, b; int level; };
    const Case cases[] = {
        {1, 128, 128, 128, 0}, {1, 127, 127, 127, 1},
        {2, 171, 171, 171, 0}, {2, 170, 170, 170, 1}, {2, 86, 86, 86, 1}, {2, 85, 85, 85, 2}, {2, 0, 0, 0, 2},
        {3, 255, 0, 0, 2},  // pure red: gray 85, distance 170
        {255, 254, 254, 254, 1}, {255, 0, 0, 0, 255},
    };
    for (const auto& c : cases) {
        Raster raster(1, 1);
        raster.SetPixel(0, 0, c.r, c.g, c.b);
        // The sheet is two pitches high and the picture one pixel, so the second point samples row
        // 1, outside the picture.
        const HoleGrid grid = BuildHoleGrid(raster, Conditions(1, 2, 1, false, std::vector<DieEntry>(c.dies, "D=T")));
        ASSERT_EQ(grid.Points().size(), 2u);
        EXPECT_EQ(grid.Points()[0].Level, c.level) << c.dies << " dies, " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(grid.Points()[1].Level, 0);  // below the picture
    }
}

struct GridCase {
    const char* name;
    double width, height, pitch;
    bool honeycomb;
    int columns, rows;
    // The scale is sheet width over picture width, 320 / 640 = 0.5 mm to a pixel, and pitchPx is
    // the pitch divided by it, 10 / 0.5 = 20 pixels.
    double scale, pitchPx;
    std::vector<std::pair<long long, long long>> firstReads;  // pixels the top row samples first
    double lastXOfRow0, lastXOfRow1, lastY;
};

TEST(BuildHoleGrid, SizesAndPositionsOnA640By480Picture) {
    // Honeycomb rows are 0.866 of the pitch apart, so 480 / 8.66 = 55.4 gives 55 rows where the
    // square grid has 48. Sample positions are cut to whole pixels: half of a 5 pixel pitch is 2.5
    // and reads pixel 2.
    const GridCase cases[] = {
        {"square, scale 1", 640, 480, 10, false, 64, 48, 1.0, 10.0, {{5, 5}, {15, 5}, {25, 5}}, 635, 635, 475},
        {"square, scale 0.5", 320, 240, 10, false, 32, 24, 0.5, 20.0, {{10, 10}, {30, 10}, {50, 10}}, 315, 315, 235},
        {"square, scale 2", 1280, 960, 10, false, 128, 96, 2.0, 5.0, {{2, 2}, {7, 2}, {12, 2}}, 1275, 1275, 955},
        {"honeycomb, scale 1", 640, 480, 10, true, 64, 55, 1.0, 10.0, {{5, 5}, {15, 5}}, 635, 640, 5 + 54 * 8.66},
        {"honeycomb, scale 0.5", 320, 240, 10, true, 32, 27, 0.5, 20.0, {{10, 10}, {30, 10}}, 315, 320, 5 + 26 * 8.66},
        {"honeycomb, scale 2", 1280, 960, 10, true, 128, 110, 2.0, 5.0, {{2, 2}, {7, 2}}, 1275, 1280, 5 + 109 * 8.66},
    };
    const Raster raster = UniformRaster(640, 480, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PunchConditions conditions = Conditions(c.width, c.height, c.pitch, c.honeycomb);
        const GridGeometry geometry = ComputeGridGeometry(raster, conditions);
        EXPECT_EQ(geometry.columns, c.columns);
        EXPECT_EQ(geometry.rows, c.rows);
        EXPECT_EQ(geometry.scale, c.scale);
        EXPECT_EQ(geometry.pitchPx, c.pitchPx);

        PixelOnlyPicture reading(raster);
        const HoleGrid grid = BuildHoleGrid(reading, conditions);
        ASSERT_EQ(grid.rows, c.rows);
        ASSERT_EQ(grid.columns, c.columns);
        ASSERT_EQ(grid.Points().size(), static_cast<std::size_t>(c.rows) * c.columns);
        // The samples must come in grid order from the top left with no other read before them.
        // at() throws when there were fewer reads than expected.
        for (std::size_t i = 0; i < c.firstReads.size(); ++i) EXPECT_EQ(reading.reads.at(i), c.firstReads[i]);

        const auto& points = grid.Points();
        for (int col = 0; col < c.columns; ++col) {
            EXPECT_EQ(points[col].X, (col + 0.5) * c.pitch);
            EXPECT_EQ(points[col].Y, 0.5 * c.pitch);
            // Row 1 begins at index c.columns, half a pitch further right in a honeycomb. X must
            // match exactly; Y gets a tolerance below because multiplying the row offsets in
            // another order can change the last bits.
            EXPECT_EQ(points[c.columns + col].X, c.honeycomb ? (col + 1.0) * c.pitch : (col + 0.5) * c.pitch);
        }
        EXPECT_EQ(points[c.columns - 1].X, c.lastXOfRow0);
        EXPECT_EQ(points[2 * c.columns - 1].X, c.lastXOfRow1);
        EXPECT_NEAR(points.back().Y, c.lastY, 1e-9);
        for (int r = 0; r < c.rows; ++r) {
            const double expectedY = c.honeycomb ? 0.5 * c.pitch + r * 0.866 * c.pitch : (r + 0.5) * c.pitch;
            EXPECT_NEAR(points[static_cast<std::size_t>(r) * c.columns].Y, expectedY, 1e-9) << "row " << r;
        }
    }
}

TEST(BuildHoleGrid, PointsOutsideThePictureReadAsWhite) {
    // Black everywhere: only the points over the picture get a hole.
    const Raster raster = UniformRaster(640, 480, 0);
    const HoleGrid honeycomb = BuildHoleGrid(raster, Conditions(640, 480, 10, true, {"A=T1", "B=T2"}));
    EXPECT_EQ(honeycomb.Points()[63].Level, 2);
    EXPECT_EQ(honeycomb.Points()[64 + 63].X, 640.0);
    EXPECT_EQ(honeycomb.Points()[64 + 63].Level, 0);  // samples column 640
    // The 27 odd rows of the 55 end at X 640, one past the picture's last column 639, so each has
    // one point that reads white: 3520 - 27 = 3493. The rest is black and takes the second die.
    EXPECT_EQ(honeycomb.counts, (std::vector<std::int32_t>{0, 64 * 55 - 27}));

    // A sheet taller in proportion than the picture: the rows below it stay empty.
    const HoleGrid tall = BuildHoleGrid(raster, Conditions(640, 960, 10, false));
    // The scale comes from the widths, 640 / 640 = 1, so the picture is not stretched over the
    // extra height. Row 47 samples pixel row 475, row 48 pixel row 485, past the last one at 479.
    ASSERT_EQ(tall.rows, 96);
    EXPECT_EQ(tall.Points()[47 * 64].Level, 1);
    EXPECT_EQ(tall.Points()[48 * 64].Level, 0);
    EXPECT_EQ(tall.counts, (std::vector<std::int32_t>{64 * 48}));
}

TEST(BuildHoleGrid, WhiteAndBlackPictures) {
    const PunchConditions conditions = Conditions(64, 48, 4, false, {"A=T1", "B=T2", "C=T3"});
    const HoleGrid white = BuildHoleGrid(UniformRaster(64, 48, 255), conditions);
    EXPECT_EQ(white.Points().size(), 16u * 12u);
    for (const auto& point : white.Points()) EXPECT_EQ(point.Level, 0);
    EXPECT_EQ(white.counts, (std::vector<std::int32_t>{0, 0, 0}));

    const HoleGrid black = BuildHoleGrid(UniformRaster(64, 48, 0), conditions);
    for (const auto& point : black.Points()) EXPECT_EQ(point.Level, 3);
    EXPECT_EQ(black.counts, (std::vector<std::int32_t>{0, 0, 16 * 12}));
}

TEST(BuildHoleGrid, CutsColumnsAndRowsTowardZero) {
    const Raster raster = UniformRaster(100, 100, 255);
    struct Case { double width, height, pitch; bool honeycomb; int columns, rows; };
    // Quotients just below a whole number are not rounded up: 39.99 / 10 gives 3 columns. A height
    // of 29.9 holds 2 square rows but 3 honeycomb rows, as 29.9 / 8.66 = 3.45.
    const Case cases[] = {
        {25, 25, 8, false, 3, 3},
        {25, 29.9, 10, false, 2, 2},
        {25, 29.9, 10, true, 2, 3},
        {39.99, 10, 10, false, 3, 1},
    };
    for (const auto& c : cases) {
        const GridGeometry geometry = ComputeGridGeometry(raster, Conditions(c.width, c.height, c.pitch, c.honeycomb));
        EXPECT_EQ(geometry.columns, c.columns) << c.width << " / " << c.pitch;
        EXPECT_EQ(geometry.rows, c.rows) << c.height << " / " << c.pitch;
    }
}

TEST(BuildHoleGrid, NegativePitchGivesNoPoints) {
    const Raster raster = UniformRaster(100, 100, 0);
    for (bool honeycomb : {false, true}) {
        const PunchConditions conditions = Conditions(100, 100, -10, honeycomb, {"A=T1", "B=T2"});
        const GridGeometry geometry = ComputeGridGeometry(raster, conditions);
        // The geometry passes negative sizes on, here -10 columns and, for the honeycomb, 100 /
        // -8.66 cut to -11 rows. Their product is positive, so an empty grid shows in the signs
        // and not in rows * columns. The counts still get one zero per die.
        EXPECT_EQ(geometry.columns, -10);
        EXPECT_LT(geometry.rows, 0);
        const HoleGrid grid = BuildHoleGrid(raster, conditions);
        EXPECT_TRUE(grid.Points().empty());
        EXPECT_EQ(grid.counts, (std::vector<std::int32_t>{0, 0}));
    }
}

TEST(BuildHoleGrid, PixelArrayAndPixelReadsAgree) {
    Raster raster(97, 61);
    std::mt19937 random(7);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            raster.SetPixel(x, y, random() & 0xFF, random() & 0xFF, random() & 0xFF);
    for (bool honeycomb : {false, true}) {
        // At scale 1 the sheet is higher than the 61 pixel rows, so both ways of reading also meet
        // points outside the picture.
        const PunchConditions conditions = Conditions(97, 70, 1.7, honeycomb, std::vector<DieEntry>(7, "D=T"));
        const HoleGrid fromArray = BuildHoleGrid(raster, conditions);
        const HoleGrid fromReads = BuildHoleGrid(PixelOnlyPicture(raster), conditions);
        ASSERT_EQ(fromArray.Points().size(), fromReads.Points().size());
        for (std::size_t i = 0; i < fromArray.Points().size(); ++i) {
            EXPECT_EQ(fromArray.Points()[i].X, fromReads.Points()[i].X);
            EXPECT_EQ(fromArray.Points()[i].Y, fromReads.Points()[i].Y);
            EXPECT_EQ(fromArray.Points()[i].Level, fromReads.Points()[i].Level) << i;
        }
        EXPECT_EQ(fromArray.counts, fromReads.counts);
    }
}

// Gives the text of an Error, or a marker that matches no expected message, so a grid built
// without complaint fails in the table too. Other exception types pass through to the test.
std::string ErrorOf(const Picture& picture, const PunchConditions& conditions) {
    try {
        BuildHoleGrid(picture, conditions);
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(BuildHoleGrid, RefusesWhatItCannotLayOut) {
    const Raster raster = UniformRaster(10, 10, 0);
    const Raster empty;
    const double infinity = std::numeric_limits<double>::infinity();
    // The picture is held by reference, so raster and empty must outlive the table.
    struct Case { const char* name; const Picture& picture; PunchConditions conditions; const char* message; };
    // C++ leaves the conversion of a double outside the integer's range undefined, so such
    // quotients have to be refused before they become row or column counts. Infinity / infinity is
    // nan and is refused like 1e12. Minus zero equals zero and gets the same message as zero.
    const Case cases[] = {
        {"pitch zero", raster, Conditions(100, 100, 0, false),
         "The pitch is zero: the hole grid cannot be laid out (division by zero)."},
        {"pitch minus zero", raster, Conditions(100, 100, -0.0, true),
         "The pitch is zero: the hole grid cannot be laid out (division by zero)."},
        {"256 dies", raster, Conditions(100, 100, 10, false, std::vector<DieEntry>(256, "D=T")),
         "Too many dies: 256 are listed, at most 255 can be told apart."},
        {"too large", raster, Conditions(100000, 100000, 1, false),
         "The hole grid is too large: 100000 rows of 100000 points make 10000000000 points, at most "
         "100000000 are allowed."},
        {"just too large", raster, Conditions(10001, 10000, 1, false),
         "The hole grid is too large: 10000 rows of 10001 points make 100010000 points, at most "
         "100000000 are allowed."},
        {"columns beyond 32 bits", raster, Conditions(1e12, 10, 1, false),
         "The hole grid cannot be laid out: its columns (width / pitch = 1000000000000) are not a number in "
         "the 32-bit range."},
        {"infinite width", raster, Conditions(infinity, 10, 1, false),
         "The hole grid cannot be laid out: its columns (width / pitch = inf) are not a number in the "
         "32-bit range."},
        {"rows beyond 32 bits", raster, Conditions(10, -1e10, 1, true),
         "The hole grid cannot be laid out: its rows (height / row pitch = -11547344110.8545) are not a "
         "number in the 32-bit range."},
        {"not a number", raster, Conditions(infinity, 10, infinity, false),
         "The hole grid cannot be laid out: its columns (width / pitch = nan) are not a number in the "
         "32-bit range."},
        {"picture without width", empty, Conditions(100, 100, 10, false),
         "The picture has no width: the hole grid cannot be scaled to it."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.picture, c.conditions), c.message) << c.name;
}

TEST(BuildHoleGrid, TakesTheLargestGridAllowedWithoutComplaint) {
    const Raster raster = UniformRaster(10, 10, 255);
    // 10000 * 10000 is exactly the limit, which still counts as allowed. Asking for the geometry
    // alone avoids laying out a hundred million points.
    const GridGeometry geometry = ComputeGridGeometry(raster, Conditions(10000, 10000, 1, false));
    EXPECT_EQ(static_cast<long long>(geometry.rows) * geometry.columns, MaxGridPoints);
}

// The grid against the rules written out plainly, one pixel read per point, on seeded sheets.
TEST(BuildHoleGrid, EqualsThePlainGridOnSeededSheets) {
    std::mt19937 random(866);
    for (int round = 0; round < 300; ++round) {
        const auto [picture, conditions] = test::MakeSeededSheet(random);
        const HoleGrid grid = BuildHoleGrid(picture, conditions);
        const plain::PlainGrid expected = plain::BuildPlainGrid(picture, conditions);
        // A flat sheet can have no rows: 9 mm wide with a 40 x 1 picture it is 0.225 mm high, less
        // than even a honeycomb row at the smallest pitch, 0.866 * 9 / 31 = 0.251. Sizes are
        // compared just for grids with points; counts and the number of points are compared in
        // either case.
        if (expected.rows > 0 && expected.columns > 0) {
            ASSERT_EQ(grid.rows, expected.rows) << "round " << round;
            ASSERT_EQ(grid.columns, expected.columns) << "round " << round;
        }
        ASSERT_EQ(grid.counts, std::vector<std::int32_t>(expected.counts.begin(), expected.counts.end())) << "round " << round;
        const std::vector<HolePoint> points = grid.Points();
        ASSERT_EQ(points.size(), expected.points.size()) << "round " << round;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Positions are compared without tolerance, so both implementations need the same
            // operations in the same order. An equal formula written otherwise can differ in the
            // last bit and fail here.
            EXPECT_EQ(points[i].X, expected.points[i].X) << "round " << round << ", point " << i;
            EXPECT_EQ(points[i].Y, expected.points[i].Y) << "round " << round << ", point " << i;
            EXPECT_EQ(points[i].Level, expected.points[i].Level) << "round " << round << ", point " << i;
        }
    }
}

}  // namespace
}  // namespace ombrelo
