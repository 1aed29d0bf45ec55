// SPDX-License-Identifier: GPL-3.0-or-later
// The luminance filter against hand-worked cases and a plain convolution of its own; the samples
// of a sheet and of a picture; the tone an open fraction stands for; the likeness score.
#include "engine/report/view_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/grid/hole_grid.h"
#include "engine/layout/part.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

// The kernel along one axis the plain way: each Gaussian exp(-x² / 2σ²) over the whole degree,
// σ = width / 2.3548, each summed to 1, weighted by weight / 0.9177.
std::vector<double> PlainKernel(double perDegree) {
    const int half = static_cast<int>(std::lround(perDegree / 2.0));
    const double widths[3] = {0.05, 0.225, 7.0}, weights[3] = {0.9207, 0.105, -0.108};
    std::vector<double> kernel(static_cast<std::size_t>(2 * half + 1), 0.0);
    for (int g = 0; g < 3; ++g) {
        const double sigma = widths[g] / 2.3548 * perDegree;
        std::vector<double> taps;
        double sum = 0.0;
        for (int k = -half; k <= half; ++k) sum += taps.emplace_back(std::exp(-k * k / (2.0 * sigma * sigma)));
        for (int k = -half; k <= half; ++k)
            kernel[static_cast<std::size_t>(k + half)] += weights[g] / 0.9177 * taps[static_cast<std::size_t>(k + half)] / sum;
    }
    return kernel;
}

// A line of samples through the plain kernel, mirrored at its ends. For a field whose columns are
// uniform this is the 2D filter: every Gaussian's vertical pass leaves them as they are.
std::vector<double> PlainProfile(const std::vector<double>& line, double perDegree) {
    const std::vector<double> kernel = PlainKernel(perDegree);
    const int half = static_cast<int>(kernel.size() / 2), n = static_cast<int>(line.size());
    std::vector<double> out(line.size(), 0.0);
    for (int x = 0; x < n; ++x)
        for (int k = -half; k <= half; ++k) {
            int i = x + k;
            while (i < 0 || i >= n) i = i < 0 ? -i - 1 : 2 * n - i - 1;
            out[static_cast<std::size_t>(x)] += kernel[static_cast<std::size_t>(k + half)] * line[static_cast<std::size_t>(i)];
        }
    return out;
}

TEST(LuminanceFilter, WeightsAndTapsSumToOne) {
    double total = 0.0;
    for (const LuminanceGaussian& g : LuminanceGaussians) total += g.weight;
    const double normalised[3] = {1.00327, 0.11442, -0.11769};  // as published with the filter
    double sum = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(LuminanceGaussians[i].weight / total, normalised[i], 5e-6) << i;
        sum += LuminanceGaussians[i].weight / total;
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    for (double perDegree : {18.6, 64.0, 224.0, 279.0}) {
        for (std::size_t which = 0; which < 3; ++which) {
            const std::vector<double> taps = LuminanceTaps(which, perDegree);
            ASSERT_EQ(taps.size(), static_cast<std::size_t>(2 * std::lround(perDegree / 2.0) + 1)) << perDegree;
            double s = 0.0;
            for (double w : taps) s += w;
            EXPECT_NEAR(s, 1.0, 1e-12) << perDegree << " " << which;
            // Each is symmetric and falls away from its centre.
            for (std::size_t k = 0; k < taps.size() / 2; ++k) {
                EXPECT_DOUBLE_EQ(taps[k], taps[taps.size() - 1 - k]);
                EXPECT_LE(taps[k], taps[k + 1]);
            }
        }
    }
}

TEST(LuminanceFilter, UniformFieldStaysUniform) {
    // Small fields and large, narrow kernels and kernels wider than the field.
    struct Case {
        int width, height;
        double perDegree;
        float value;
    } cases[] = {{40, 30, 18.6, 0.25f}, {300, 7, 224.0, 0.6f}, {257, 190, 279.0, 1.0f}, {9, 400, 64.0, 0.0f}, {1, 1, 224.0, 0.5f}};
    for (const Case& c : cases) {
        const Field out = FilterLuminance(Field(c.width, c.height, c.value), c.perDegree);
        ASSERT_EQ(out.values.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
        for (float v : out.values) ASSERT_NEAR(v, c.value, 2e-5) << c.width << "x" << c.height << " at " << c.perDegree;
    }
}

TEST(LuminanceFilter, StepEdgeProfile) {
    for (double perDegree : {40.0, 224.0, 279.0}) {
        const int n = static_cast<int>(4 * perDegree);
        std::vector<double> line(static_cast<std::size_t>(n));
        for (int x = 0; x < n; ++x) line[static_cast<std::size_t>(x)] = x < n / 2 ? 0.0 : 1.0;
        Field field(n, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < n; ++x) field.At(x, y) = static_cast<float>(line[static_cast<std::size_t>(x)]);
        const Field out = FilterLuminance(field, perDegree);
        const std::vector<double> plain = PlainProfile(line, perDegree);
        double peak = 0.0, dip = 1.0;
        for (int x = 0; x < n; ++x) {
            for (int y = 0; y < 5; ++y) ASSERT_NEAR(out.At(x, y), plain[static_cast<std::size_t>(x)], 1.5e-3) << perDegree << " x " << x;
            peak = std::max(peak, static_cast<double>(out.At(x, 2)));
            dip = std::min(dip, static_cast<double>(out.At(x, 2)));
        }
        // More than half a degree from the edge the field is flat again.
        const int half = static_cast<int>(std::lround(perDegree / 2.0));
        EXPECT_NEAR(out.At(n / 2 - half - 2, 2), 0.0, 2e-5);
        EXPECT_NEAR(out.At(n / 2 + half + 2, 2), 1.0, 2e-5);
        // The wide negative Gaussian makes the bright side brighter, and the dark side darker,
        // next to the edge: the two narrow ones (sum 1.11769) with at least half of the wide one
        // (-0.11769 / 2) on each side, 1.0588 and -0.0588 at most; where the middle one has
        // reached 0.95 of its weight, the wide one's share is still near a half: above 1.03.
        EXPECT_GT(peak, 1.03);
        EXPECT_LT(peak, 1.0589);
        EXPECT_LT(dip, -0.03);
        EXPECT_GT(dip, -0.0589);
        // Half-way: the sample either side of the edge average to one half.
        EXPECT_NEAR((out.At(n / 2 - 1, 2) + out.At(n / 2, 2)) / 2.0, 0.5, 2e-5);
    }
}

TEST(LuminanceFilter, ImpulseKeepsItsSumAndShape) {
    // A point of light in the middle: the filtered field sums to the point's value, and its
    // cross-section is the kernel itself.
    const double perDegree = 224.0;
    const int n = 301;
    Field field(n, n);
    field.At(150, 150) = 1.0f;
    const Field out = FilterLuminance(field, perDegree);
    double sum = 0.0;
    for (float v : out.values) sum += v;
    EXPECT_NEAR(sum, 1.0, 2e-4);
    // The centre: Σ gain_i (taps_i[0])², the narrowest Gaussian's peak dominating.
    double centre = 0.0;
    for (std::size_t which = 0; which < 3; ++which) {
        const std::vector<double> taps = LuminanceTaps(which, perDegree);
        const double t = taps[taps.size() / 2];
        centre += LuminanceGaussians[which].weight / 0.9177 * t * t;
    }
    EXPECT_NEAR(out.At(150, 150), centre, centre * 2e-3);
}

TEST(ViewFigures, DistancesOfFusion) {
    // tan 2′ = 0.000581776: a 5 mm pitch fuses beyond 8.594 m, 1 mm beyond 1.719 m.
    EXPECT_NEAR(FusesBeyond(5.0), 8.5944, 1e-3);
    EXPECT_NEAR(FusesBeyond(1.0), 1.7189, 1e-3);
    // 1° at 10 m is 174.55 mm on the sheet.
    EXPECT_NEAR(DegreeOnSheet(10.0), 174.55, 0.01);
    const SampleWindow w = ScoreWindow(3000.0, 1500.0, 10.0);
    EXPECT_NEAR(w.spacing, 174.55 / 224.0, 1e-4);
    EXPECT_EQ(w.width, 3850);
    EXPECT_EQ(w.height, 1925);
    // From 2 m the sheet would take 19 241 samples across: its centre, 4096 a side.
    const SampleWindow near = ScoreWindow(3000.0, 1500.0, 2.0);
    EXPECT_EQ(near.width, MaxScoreSamples);
    EXPECT_EQ(near.height, MaxScoreSamples);
    EXPECT_NEAR(near.left + near.width * near.spacing / 2.0, 1500.0, 1e-9);
}

PunchConditions Sheet(double width, double height, double pitch, bool honeycomb, std::vector<DieEntry> dies) {
    PunchConditions c;
    c.Width = width;
    c.Height = height;
    c.Pitch = pitch;
    c.Honeycomb = honeycomb;
    c.Dies = std::move(dies);
    return c;
}

TEST(SheetOpenFraction, MeanIsTheOpenArea) {
    // Every point a hole well inside its cell: the mean over whole cells is hole area / cell.
    struct Case {
        const char* die;
        double pitch;
        double spacing;  // smaller than the hole, about as large, and several cells across
        double fraction;
    } cases[] = {
        {"D2.0", 4.0, 0.1, std::numbers::pi / 16.0},
        {"D2.0", 4.0, 1.25, std::numbers::pi / 16.0},
        {"D2.0", 4.0, 8.0, std::numbers::pi / 16.0},
        {"SQ3.0", 5.0, 0.64, 9.0 / 25.0},
        {"D0.5", 2.0, 3.2, std::numbers::pi * 0.0625 / 4.0},
        // A die of no known size is seen as the DXF drawing's circle: 0.4 pitch across per level.
        {"X", 5.0, 0.64, std::numbers::pi * 4.0 / 25.0},
    };
    for (const Case& c : cases) {
        const PunchConditions conditions = Sheet(400.0, 400.0, c.pitch, false, {std::string(c.die) + "=T1"});
        const Raster black = test::UniformRaster(100, 100, 0);
        const HoleGrid grid = BuildHoleGrid(black, conditions);
        // A window of whole cells (40 .. 360 mm), away from the sheet's edges.
        SampleWindow window;
        window.spacing = c.spacing;
        window.left = window.top = 40.0;
        const int n = static_cast<int>(std::lround(320.0 / c.spacing));
        window.width = window.height = n;
        const Field f = SheetOpenFraction(grid, ViewShapes(conditions), window);
        double sum = 0.0;
        for (float v : f.values) {
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            sum += v;
        }
        EXPECT_NEAR(sum / static_cast<double>(f.values.size()), c.fraction, 0.002 * c.fraction) << c.die << " " << c.spacing;
    }
}

TEST(PictureDarkness, SamplesTakeTheirPixelsByArea) {
    // Two pixels, black then white, each 10 mm: a sample across both is half dark; beyond the
    // picture (below it, and right of it from 20 mm) it is white.
    Raster picture(2, 1);
    picture.SetPixel(0, 0, 0, 0, 0);
    picture.SetPixel(1, 0, 255, 255, 255);
    ToneTable tone{};
    for (std::size_t g = 0; g < tone.size(); ++g) tone[g] = static_cast<std::uint8_t>(g);
    SampleWindow window;
    window.left = 0.0;
    window.top = 0.0;
    window.spacing = 5.0;
    window.width = 8;
    window.height = 3;
    Field f = PictureDarkness(picture, tone, 10.0, window);
    const float row0[8] = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int x = 0; x < 8; ++x) {
        EXPECT_FLOAT_EQ(f.At(x, 0), row0[x]);
        EXPECT_FLOAT_EQ(f.At(x, 1), row0[x]);
        EXPECT_FLOAT_EQ(f.At(x, 2), 0.0f);  // below the picture
    }
    window.left = 7.5;  // 2.5 mm of black, 2.5 of white
    window.width = 1;
    f = PictureDarkness(picture, tone, 10.0, window);
    EXPECT_FLOAT_EQ(f.At(0, 0), 0.5f);
    // An inverting tone table makes the black pixel white.
    for (std::size_t g = 0; g < tone.size(); ++g) tone[g] = static_cast<std::uint8_t>(255 - g);
    window.left = 0.0;
    f = PictureDarkness(picture, tone, 10.0, window);
    EXPECT_FLOAT_EQ(f.At(0, 0), 0.0f);
}

TEST(ToneOfOpenFraction, ThroughTheLevels) {
    // Three round dies at pitch 10: open fractions π/400 · d². Bands of 256 / 4 = 64.
    const PunchConditions conditions = Sheet(100.0, 100.0, 10.0, false, {"D2.0=T1", "D4.0=T2", "D6.0=T3"});
    const GridGeometry geometry = ComputeGridGeometry(test::UniformRaster(10, 10, 0), conditions);
    const std::vector<DieShape> shapes = ViewShapes(conditions);
    const double f1 = std::numbers::pi * 4.0 / 400.0, f2 = std::numbers::pi * 16.0 / 400.0, f3 = std::numbers::pi * 36.0 / 400.0;
    const ToneOfOpenFraction bands(conditions, geometry, ToneRule::Bands, shapes);
    EXPECT_DOUBLE_EQ(bands(0.0), 0.0);
    EXPECT_NEAR(bands(f1), 64.0 / 255.0, 1e-12);
    EXPECT_NEAR(bands(f2), 128.0 / 255.0, 1e-12);
    EXPECT_NEAR(bands((f2 + f3) / 2.0), 160.0 / 255.0, 1e-12);
    EXPECT_NEAR(bands(f1 / 2.0), 32.0 / 255.0, 1e-12);
    EXPECT_NEAR(bands(0.9), 192.0 / 255.0, 1e-12);  // beyond the darkest level: held there
    const ToneOfOpenFraction area(conditions, geometry, ToneRule::Area, shapes);
    for (double f : {0.0, f1 / 3.0, f2, (f2 + f3) / 2.0}) EXPECT_NEAR(area(f), f, 1e-12);
}

// A picture of a few shapes on a gradient, as a grid's samples see it.
Raster ShapesPicture(int width, int height) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int g = 60 + 170 * x / width;
            if ((x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < height * height / 12) g = 230;
            if (x > width * 2 / 3 && y > height / 4 && y < height * 3 / 4) g = 60;
            const auto v = static_cast<std::uint8_t>(g);
            raster.SetPixel(x, y, v, v, v);
        }
    return raster;
}

PictureAdjustments ByArea(bool diffusion) {
    PictureAdjustments a;
    a.tone = ToneRule::Area;
    a.diffusion = diffusion;
    return a;
}

TEST(LikenessScore, FlatPictureOnAFinePitch) {
    // Pitch 3 mm fuses beyond 5.2 m; from 20 and 40 m a flat gray reads flat. The largest die
    // opens 0.684 of its cell: gray 100 (darkness 0.61) is within reach.
    for (const std::uint8_t gray : {std::uint8_t{100}, std::uint8_t{128}, std::uint8_t{200}}) {
        for (const bool honeycomb : {false, true}) {
            const PunchConditions conditions =
                Sheet(1500.0, 1000.0, 3.0, honeycomb, {"D0.8=T1", "D1.2=T2", "D1.6=T3", "D2.0=T4", "D2.4=T5", "D2.8=T6"});
            const Raster picture = test::UniformRaster(300, 200, gray);
            const HoleGrid grid = BuildHoleGrid(picture, conditions, ByArea(true));
            for (double distance : {20.0, 40.0}) {
                const ViewFigures view = ViewOfSheet(grid, conditions, picture, ByArea(true), distance);
                EXPECT_GE(view.score, 95.0) << int(gray) << " " << honeycomb << " " << distance;
                EXPECT_LE(view.score, 100.0);
                EXPECT_LT(view.fusesBeyond, distance);
            }
        }
    }
}

TEST(LikenessScore, ShuffledSheetScoresWorse) {
    const PunchConditions conditions = Sheet(1200.0, 900.0, 4.0, false, {"D1.0=T1", "D2.0=T2", "D3.0=T3"});
    const Raster picture = ShapesPicture(240, 180);
    for (const bool diffusion : {false, true}) {
        HoleGrid grid = BuildHoleGrid(picture, conditions, ByArea(diffusion));
        for (double distance : {5.0, 10.0, 30.0}) {
            const double original = ViewOfSheet(grid, conditions, picture, ByArea(diffusion), distance).score;
            HoleGrid shuffled = grid;
            std::mt19937 random(7);
            std::shuffle(shuffled.levels.begin(), shuffled.levels.end(), random);
            const double mixed = ViewOfSheet(shuffled, conditions, picture, ByArea(diffusion), distance).score;
            EXPECT_LT(mixed, original - 2.0) << diffusion << " " << distance;
        }
    }
}

TEST(LikenessScore, MoreGrayLevelsNeverScoreWorse) {
    // Each set of dies holds the one before it: more levels between white and the same black,
    // the darkest (0.79 open at pitch 4.5) darker than any of the picture's grays.
    const std::vector<std::vector<DieEntry>> sets = {
        {"SQ4.0=T1"},
        {"SQ2.8=T1", "SQ4.0=T2"},
        {"SQ2.0=T1", "SQ2.8=T2", "SQ3.5=T3", "SQ4.0=T4"},
        {"SQ1.4=T1", "SQ2.0=T2", "SQ2.4=T3", "SQ2.8=T4", "SQ3.2=T5", "SQ3.5=T6", "SQ3.8=T7", "SQ4.0=T8"},
    };
    const Raster picture = ShapesPicture(240, 180);
    for (const bool diffusion : {false, true}) {
        for (double distance : {5.0, 10.0, 30.0}) {
            double before = -1.0;
            for (const std::vector<DieEntry>& dies : sets) {
                const PunchConditions conditions = Sheet(1200.0, 900.0, 4.5, false, dies);
                const HoleGrid grid = BuildHoleGrid(picture, conditions, ByArea(diffusion));
                const double score = ViewOfSheet(grid, conditions, picture, ByArea(diffusion), distance).score;
                // Diffused, the pattern of the holes changes with the levels: once the levels are
                // fine enough that it is their noise alone (within 1.2 of 100), equal within 0.05.
                EXPECT_GE(score, diffusion && score > 98.8 ? before - 0.05 : before) << dies.size() << " dies, " << diffusion << ", " << distance << " m";
                before = score;
            }
        }
    }
}

// Where a profile along row `j` first falls, going right from `from` mm, below halfway between
// its values at `from` and `to` mm.
double HalfwayCrossing(const Field& f, int j, const SampleWindow& window, double from, double to) {
    const auto at = [&](double x) { return static_cast<int>((x - window.left) / window.spacing); };
    const double high = f.At(at(from), j), low = f.At(at(to), j), half = (high + low) / 2.0;
    for (int i = at(from) + 1; i <= at(to); ++i) {
        const double a = f.At(i - 1, j), b = f.At(i, j);
        if (a >= half && b < half) return window.left + (i - 0.5 + (a - half) / (a - b)) * window.spacing;
    }
    return -1.0;
}

TEST(PartView, PictureLiesOverTheFaceAsTheHolesDo) {
    // A cassette, face 1000 x 600, flanges 40, t 2, R 2, K 0.33: BA = pi/2 x 2.66 = 4.17832,
    // OSSB = 4, so the face starts 40 - 4 + 4.17832 = 40.17832 mm in from the flat's left and top
    // edges. The picture, black on its left half and white on its right, has its edge 500 mm
    // into the face: 540.17832 mm from the flat's left. Seen from 10 m, the sheet and the picture
    // must both change there.
    PartSpec spec;
    spec.form = PartForm::Cassette;
    spec.faceWidth = 1000.0;
    spec.faceHeight = 600.0;
    spec.flanges = {40.0, 40.0, 40.0, 40.0};
    spec.thickness = 2.0;
    spec.radius = 2.0;
    const FlatPattern pattern = MakeFlatPattern(spec, 0.0);
    const double in = 40.0 - 4.0 + std::numbers::pi / 2.0 * (2.0 + 0.33 * 2.0);
    ASSERT_NEAR(pattern.face.left, in, 1e-6);
    ASSERT_NEAR(pattern.height - pattern.face.top, in, 1e-6);
    Raster picture(100, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::uint8_t g = x < 50 ? 0 : 255;
            picture.SetPixel(x, y, g, g, g);
        }
    PunchConditions face = Sheet(1000.0, 600.0, 5.0, false, {"D1.0=T1", "D2.0=T2", "D3.0=T3", "D4.0=T4"});
    HoleGrid grid = BuildHoleGrid(picture, face);
    MoveGrid(grid, pattern.face.left, pattern.height - pattern.face.top);
    PunchConditions flat = face;
    flat.Width = pattern.width;
    flat.Height = pattern.height;
    const double distance = 10.0;
    const SampleWindow window = ScoreWindow(flat.Width, flat.Height, distance);
    const double perDegree = DegreeOnSheet(distance) / window.spacing;
    ToneTable tone{};
    for (std::size_t g = 0; g < tone.size(); ++g) tone[g] = static_cast<std::uint8_t>(g);
    const Field seen = FilterLuminance(PictureDarkness(picture, tone, grid.geometry.frame, window), perDegree);
    const Field sheet = FilterLuminance(SheetOpenFraction(grid, ViewShapes(flat), window), perDegree);
    const int middle = window.height / 2;
    const double pictureEdge = HalfwayCrossing(seen, middle, window, in + 250.0, in + 750.0);
    const double sheetEdge = HalfwayCrossing(sheet, middle, window, in + 250.0, in + 750.0);
    EXPECT_NEAR(pictureEdge, in + 500.0, 1.0);
    // The holes stop at the last column of the black half: within a pitch of the edge.
    EXPECT_NEAR(sheetEdge, in + 500.0, 5.0);
    EXPECT_NEAR(sheetEdge, pictureEdge, 5.0);
    // And the picture's top-left corner is the face's: the first dark sample row at 40.18 mm.
    const int column = static_cast<int>((in + 250.0 - window.left) / window.spacing);
    int firstDark = -1;
    const Field raw = PictureDarkness(picture, tone, grid.geometry.frame, window);
    for (int j = 0; j < raw.height && firstDark < 0; ++j)
        if (raw.At(column, j) > 0.5f) firstDark = j;
    EXPECT_NEAR(window.top + (firstDark + 0.5) * window.spacing, in, window.spacing);
    // Aligned, the likeness beats the same holes compared with the picture placed as on the
    // face alone (from the flat's corner).
    const double score = ViewOfSheet(grid, flat, picture, {}, distance).score;
    HoleGrid misplaced = grid;
    misplaced.geometry.frame = BuildHoleGrid(picture, face).geometry.frame;
    EXPECT_GT(score, ViewOfSheet(misplaced, flat, picture, {}, distance).score + 1.0);
}

}  // namespace
}  // namespace ombrelo
