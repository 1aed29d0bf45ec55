// SPDX-License-Identifier: GPL-3.0-or-later
// The picture on a sheet of another shape: cropped, fitted whole or stretched, every hole read
// from the pixel that a mapping worked out here, apart from the engine's, puts under it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "engine/grid/picture_fit.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::UniformRaster;

constexpr int Cell = 10;  // the checkerboard's squares, in pixels

// 80 x 60 pixels of black and white squares of Cell pixels, black at the top-left one.
Raster Checkerboard(int width = 80, int height = 60) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t gray = ((x / Cell + y / Cell) % 2 == 0) ? 0 : 255;
            raster.SetPixel(x, y, gray, gray, gray);
        }
    return raster;
}

// Where the picture lies, by hand: its top-left corner in mm and the mm of one pixel each way.
struct HandFrame {
    double left, top, across, down;
};

// The hole a point must get on the checkerboard by the hand frame: 1 on a black square, 0 on a
// white one or off the picture; nullopt within a hair of a square's edge, where rounding decides.
std::optional<int> Expected(const HandFrame& f, double x, double y, int width, int height) {
    const double px = (x - f.left) / f.across, py = (y - f.top) / f.down;
    const double hair = 1e-6;
    for (double v : {px, py}) {
        const double nearest = std::round(v / Cell) * Cell;
        if (std::fabs(v - nearest) < hair) return std::nullopt;
    }
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    return (static_cast<int>(px) / Cell + static_cast<int>(py) / Cell) % 2 == 0 ? 1 : 0;
}

struct FitCase {
    const char* name;
    double width, height;
    PictureFit fit;
    bool honeycomb;
    HandFrame frame;  // worked out by hand for the 80 x 60 board
};

// 80 x 60 pixels (4:3) on sheets of 2:1 and 1:2.
const FitCase Cases[] = {
    // 2:1, crop: covered at max(200/80, 100/60) = 2.5 mm a pixel, 150 mm high, 50 mm to spare.
    {"crop centred", 200, 100, {FitMode::Crop, 0.5, 0.5}, false, {0, -25, 2.5, 2.5}},
    {"crop top", 200, 100, {FitMode::Crop, 0.5, 0.0}, false, {0, 0, 2.5, 2.5}},
    {"crop bottom", 200, 100, {FitMode::Crop, 0.3, 1.0}, true, {0, -50, 2.5, 2.5}},
    // 1:2, crop: max(100/80, 200/60) = 10/3 mm a pixel, 266.67 mm wide, 166.67 to spare.
    {"crop portrait a quarter", 100, 200, {FitMode::Crop, 0.25, 0.9}, false, {-500.0 / 12.0, 0, 10.0 / 3.0, 10.0 / 3.0}},
    // 2:1, fit: min(2.5, 5/3) = 5/3 mm a pixel, 133.33 mm wide, centred: 33.33 mm either side.
    {"fit", 200, 100, {FitMode::Fit, 0.0, 0.0}, false, {100.0 / 3.0, 0, 5.0 / 3.0, 5.0 / 3.0}},
    {"fit honeycomb", 200, 100, {FitMode::Fit, 1.0, 1.0}, true, {100.0 / 3.0, 0, 5.0 / 3.0, 5.0 / 3.0}},
    // 1:2, fit: min(1.25, 3.33) = 1.25, 75 mm high, centred: 62.5 mm above and below.
    {"fit portrait", 100, 200, {FitMode::Fit, 0.5, 0.5}, false, {0, 62.5, 1.25, 1.25}},
    // stretch: each side its own.
    {"stretch", 200, 100, {FitMode::Stretch, 0.5, 0.5}, false, {0, 0, 2.5, 100.0 / 60.0}},
    {"stretch portrait", 100, 200, {FitMode::Stretch, 0.5, 0.5}, true, {0, 0, 1.25, 200.0 / 60.0}},
};

TEST(PictureFit, EveryHoleReadsThePixelTheFramePutsUnderIt) {
    const Raster board = Checkerboard();
    for (const FitCase& c : Cases) {
        PunchConditions conditions = Conditions(c.width, c.height, 2.5, c.honeycomb);
        conditions.Fit = c.fit;
        for (Sampling sampling : {Sampling::Point, Sampling::Area}) {
            PictureAdjustments adjustments;
            adjustments.sampling = sampling;
            const HoleGrid grid = BuildHoleGrid(board, conditions, adjustments);
            ASSERT_GT(grid.size(), 0u) << c.name;
            int checked = 0, hits = 0;
            for (std::int32_t r = 0; r < grid.rows; ++r) {
                for (std::int32_t col = 0; col < grid.columns; ++col) {
                    const HolePoint p = grid.Point(r, col);
                    // A cell's mean reads its neighbours' squares too near an edge: only the
                    // points a whole pitch inside a square are the area's to answer for.
                    std::optional<int> want = Expected(c.frame, p.X, p.Y, 80, 60);
                    if (sampling == Sampling::Area) {
                        for (double dx : {-1.25, 1.25})
                            for (double dy : {-1.25, 1.25})
                                if (Expected(c.frame, p.X + dx, p.Y + dy, 80, 60) != want) want.reset();
                    }
                    if (!want) continue;
                    ++checked;
                    hits += p.Level;
                    ASSERT_EQ(p.Level, *want) << c.name << " " << SamplingName(sampling) << " point (" << p.X << ", " << p.Y << ")";
                }
            }
            EXPECT_GT(checked, static_cast<int>(grid.size()) / 3) << c.name;
            EXPECT_GT(hits, 0) << c.name;
        }
    }
}

TEST(PictureFit, TheFrameIsWhereTheHandPutsIt) {
    for (const FitCase& c : Cases) {
        const PictureFrame frame = FramePicture(80, 60, c.width, c.height, c.fit);
        EXPECT_NEAR(frame.left, c.frame.left, 1e-9) << c.name;
        EXPECT_NEAR(frame.top, c.frame.top, 1e-9) << c.name;
        EXPECT_NEAR(frame.mmPerPixelX, c.frame.across, 1e-12) << c.name;
        EXPECT_NEAR(frame.mmPerPixelY, c.frame.down, 1e-12) << c.name;
    }
}

TEST(PictureFit, ABlackPictureIsPunchedOverItsFrameAndNowhereElse) {
    // Crop and stretch cover the sheet: every point a hole. Fit leaves the bands beside it blank.
    const Raster black = UniformRaster(80, 60, 0);
    for (const FitCase& c : Cases) {
        PunchConditions conditions = Conditions(c.width, c.height, 2.5, c.honeycomb);
        conditions.Fit = c.fit;
        const HoleGrid grid = BuildHoleGrid(black, conditions);
        const double right = c.frame.left + 80 * c.frame.across, bottom = c.frame.top + 60 * c.frame.down;
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t col = 0; col < grid.columns; ++col) {
                const HolePoint p = grid.Point(r, col);
                const bool inside = p.X >= c.frame.left && p.X < right && p.Y >= c.frame.top && p.Y < bottom;
                if (std::fabs(p.X - c.frame.left) < 1e-6 || std::fabs(p.X - right) < 1e-6) continue;
                ASSERT_EQ(p.Level, inside ? 1 : 0) << c.name << " (" << p.X << ", " << p.Y << ")";
            }
    }
}

TEST(PictureFit, DiffusionPunchesNothingInTheBandsBesideAFittedPicture) {
    // Mid-gray diffuses an error onto every point; the bands left and right of the picture fitted
    // to a 2:1 sheet (33.33 mm each) and above and below it on a 1:2 one must stay blank.
    const Raster gray = UniformRaster(80, 60, 128);
    for (const FitCase& c : Cases) {
        if (c.fit.mode != FitMode::Fit) continue;
        for (DiffusionMethod method : {DiffusionMethod::Classic, DiffusionMethod::Ostromoukhov, DiffusionMethod::BlueNoise}) {
            for (Sampling sampling : {Sampling::Point, Sampling::Area}) {
                PunchConditions conditions = Conditions(c.width, c.height, 2.5, c.honeycomb, {"D1=T1", "D2=T2", "D3=T3"});
                conditions.Fit = c.fit;
                PictureAdjustments adjustments;
                adjustments.diffusion = true;
                adjustments.method = method;
                adjustments.sampling = sampling;
                const HoleGrid grid = BuildHoleGrid(gray, conditions, adjustments);
                const double right = c.frame.left + 80 * c.frame.across, bottom = c.frame.top + 60 * c.frame.down;
                std::int64_t inside = 0, counted = 0;
                for (std::int32_t r = 0; r < grid.rows; ++r)
                    for (std::int32_t col = 0; col < grid.columns; ++col) {
                        const HolePoint p = grid.Point(r, col);
                        const bool on = p.X >= c.frame.left && p.X < right && p.Y >= c.frame.top && p.Y < bottom;
                        if (!on) {
                            ASSERT_EQ(p.Level, 0) << c.name << " " << DiffusionMethodName(method) << " (" << p.X << ", " << p.Y << ")";
                        }
                        inside += p.Level > 0;
                    }
                for (std::int32_t n : grid.counts) counted += n;
                EXPECT_GT(inside, 0) << c.name;
                EXPECT_EQ(counted, inside) << c.name;  // the counts are of the holes left
            }
        }
    }
}

TEST(PictureFit, ASheetOfThePicturesShapeTakesTheClassicRuleWhateverIsChosen) {
    // 640 x 480 on 300 x 225 (the coupling's own), 301 x 225 (a millimetre off in the coupling's
    // cut) and 160.9 x 120: the classic grid, byte for byte, in every mode.
    const Raster board = Checkerboard(640, 480);
    for (const auto& [w, h] : {std::pair{300.0, 225.0}, std::pair{300.0, 225.9}, std::pair{160.9, 120.0}}) {
        const HoleGrid classic = BuildHoleGrid(board, Conditions(w, h, 2.5, true));
        for (FitMode mode : {FitMode::Crop, FitMode::Fit, FitMode::Stretch}) {
            PunchConditions c = Conditions(w, h, 2.5, true);
            c.Fit = {mode, 0.0, 1.0};
            const HoleGrid fitted = BuildHoleGrid(board, c);
            EXPECT_EQ(fitted.levels, classic.levels) << w << "x" << h << " " << FitModeName(mode);
            EXPECT_EQ(fitted.evenRowX, classic.evenRowX);
            EXPECT_EQ(fitted.rowY, classic.rowY);
        }
    }
}

TEST(PictureFit, TheClassicRuleSaysWhatFallsBelowTheSheet) {
    const struct {
        int widthPx, heightPx;
        double width, height;
        double below;
        bool same;
    } cases[] = {
        {640, 480, 300, 225, 0, true},       // the coupling's sheet
        {640, 480, 301, 225, 0, true},       // 225.75 high at 301: less than the cut's millimetre
        {640, 480, 300, 224, 1, false},      // one millimetre off
        {400, 200, 1200, 400, 200, false},   // a façade of 3 x 2 sheets of 400 x 200: a third falls off
        {400, 200, 1200, 800, 0, false},     // a taller sheet: blank below, nothing falls off
        {4000, 3000, 2500, 1250, 625, false},
        {200, 300, 66, 100, 0, true},        // coupled from the height: 99 mm high
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ClassicOverhang(c.widthPx, c.heightPx, c.width, c.height), c.below, 1e-9) << c.width << "x" << c.height;
        EXPECT_EQ(SameShape(c.widthPx, c.heightPx, c.width, c.height), c.same) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace ombrelo
