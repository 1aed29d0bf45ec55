// SPDX-License-Identifier: GPL-3.0-or-later
// The halftones beyond the classic diffusion: the blue-noise mask, the honeycomb's six shares,
// the tone each method keeps, and the same grid on every run and through either picture read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

PunchConditions Conditions(double width, double height, double pitch, bool honeycomb, std::vector<DieEntry> dies) {
    PunchConditions c;
    c.Width = width;
    c.Height = height;
    c.Pitch = pitch;
    c.Honeycomb = honeycomb;
    c.Dies = std::move(dies);
    return c;
}

PictureAdjustments Method(DiffusionMethod method, ToneRule tone = ToneRule::Bands) {
    PictureAdjustments a;
    a.diffusion = true;
    a.method = method;
    a.tone = tone;
    return a;
}

constexpr DiffusionMethod NewMethods[] = {DiffusionMethod::Ostromoukhov, DiffusionMethod::BlueNoise};

double MeanLevel(const HoleGrid& grid) {
    double sum = 0.0;
    for (std::uint8_t level : grid.levels) sum += level;
    return sum / static_cast<double>(grid.levels.size());
}

TEST(BlueNoiseMask, EveryRankOnceAndTheFirstOnesSpreadOut) {
    constexpr int n = BlueNoiseSide;
    for (bool honeycomb : {false, true}) {
        const std::vector<std::uint16_t>& mask = BlueNoiseMask(honeycomb);
        ASSERT_EQ(mask.size(), static_cast<std::size_t>(n * n));
        std::vector<std::uint16_t> sorted = mask;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i);
        // The first tenth, 410 points of 4096, about 3.2 pitches apart on average: no two side by
        // side or diagonal (1 and 1.41 apart) on the torus, as a random tenth would have many.
        const double rowPitch = honeycomb ? 0.866 : 1.0;
        std::vector<std::pair<double, double>> first;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (mask[static_cast<std::size_t>(r * n + c)] < 410) first.emplace_back(c + (honeycomb && r % 2 ? 0.5 : 0.0), r);
        double closest = 1e9;
        for (std::size_t i = 0; i < first.size(); ++i)
            for (std::size_t j = i + 1; j < first.size(); ++j) {
                double dx = std::abs(first[i].first - first[j].first), dr = std::abs(first[i].second - first[j].second);
                dx = std::min(dx, n - dx);
                dr = std::min(dr, n - dr);
                closest = std::min(closest, std::hypot(dx, dr * rowPitch));
            }
        EXPECT_GE(closest, 1.7) << honeycomb;
        // Every 8 x 8 block holds low and high ranks alike: its mean within a tenth of the whole's.
        for (int br = 0; br < n; br += 8)
            for (int bc = 0; bc < n; bc += 8) {
                double sum = 0.0;
                for (int r = br; r < br + 8; ++r)
                    for (int c = bc; c < bc + 8; ++c) sum += mask[static_cast<std::size_t>(r * n + c)];
                EXPECT_NEAR(sum / 64.0, (n * n - 1) / 2.0, 0.1 * n * n / 2.0) << br << "," << bc;
            }
    }
}

TEST(HexShares, SixNeighboursOneAndRootThreePitchesAway) {
    // (rows down, half pitches ahead): the row pitch is 0.866 of the pitch.
    const double expected[6] = {1.0, 1.0, 1.0, std::sqrt(3.0), std::sqrt(3.0), std::sqrt(3.0)};
    for (std::size_t i = 0; i < HexNeighbours.size(); ++i) {
        const double d = std::hypot(HexNeighbours[i].halfPitch / 2.0, HexNeighbours[i].rows * 0.866);
        EXPECT_NEAR(d, expected[i], 2e-3) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(HexNeighbours[i].rows == HexNeighbours[j].rows && HexNeighbours[i].halfPitch == HexNeighbours[j].halfPitch);
        // None is visited before the point: later in the row, or in a later row.
        EXPECT_TRUE(HexNeighbours[i].rows > 0 || HexNeighbours[i].halfPitch > 0);
    }
    const struct {
        std::int32_t error;
        std::array<std::int32_t, 3> weights;
        std::array<std::int32_t, 6> shares;
    } cases[] = {
        // 640: 480 near, 160 far. 480 x 13 / 18 = 346, 0, the rest 134; 80, 40, 40.
        {640, {13, 0, 5}, {346, 0, 134, 80, 40, 40}},
        // 7, 3, 5 of 15: 224, 96, 160 of 480.
        {640, {7, 3, 5}, {224, 96, 160, 80, 40, 40}},
        // Negative errors the same way round; what the divisions cut off goes to the last.
        {-100, {5, 3, 2}, {-37, -22, -16, -12, -6, -7}},
        {3, {5, 3, 2}, {1, 0, 1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const std::array<std::int32_t, 6> shares = HexShares(c.error, c.weights);
        EXPECT_EQ(shares, c.shares) << c.error;
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.error);
    }
    // Wherever an error is large enough, every one of the six gets a part of it.
    for (const std::array<std::int32_t, 3>& w : {std::array<std::int32_t, 3>{7, 3, 5}, {5, 3, 2}, {4, 1, 1}, {65, 18, 17}})
        for (std::int32_t e : {-510, -64, 64, 510}) {
            const std::array<std::int32_t, 6> shares = HexShares(e, w);
            for (std::int32_t s : shares) EXPECT_NE(s, 0) << e;
        }
}

TEST(Halftones, MeanLevelOnMidGrayIsTheWantedOne) {
    const Raster gray = test::UniformRaster(401, 401, 128);
    for (DiffusionMethod method : NewMethods)
        for (bool honeycomb : {false, true})
            for (int dies : {1, 2, 3, 5, 8, 30}) {
                const PunchConditions conditions = Conditions(200.5, 200.5, 2, honeycomb, std::vector<DieEntry>(dies, "D=T"));
                const HoleGrid grid = BuildHoleGrid(gray, conditions, Method(method));
                const double band = 256 / (dies + 1);
                EXPECT_NEAR(MeanLevel(grid), (255 - 128) / band, 0.1)
                    << DiffusionMethodName(method) << " " << dies << " dies" << (honeycomb ? ", honeycomb" : "");
                EXPECT_EQ(BuildHoleGrid(gray, conditions, Method(method)).levels, grid.levels) << "second run";
            }
}

TEST(Halftones, FollowAGradientAndTakeOnlyNeighbouringLevels) {
    // Across a horizontal gradient every band of columns keeps its darkness, and each point takes
    // one of the two levels either side of its own darkness (the blue-noise threshold) or one
    // near them (the diffusion).
    Raster ramp(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) ramp.SetPixel(x, y, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x));
    for (DiffusionMethod method : NewMethods)
        for (bool honeycomb : {false, true}) {
            const PunchConditions conditions = Conditions(256, 64, 1, honeycomb, std::vector<DieEntry>(3, "D=T"));
            const HoleGrid grid = BuildHoleGrid(ramp, conditions, Method(method));
            for (int from = 64; from < 224; from += 32) {
                double sum = 0;
                for (std::int32_t r = 0; r < grid.rows; ++r)
                    for (int c = from; c < from + 32; ++c) sum += grid.Point(r, c).Level;
                const double wanted = (255 - (from + 15.5 + (honeycomb ? 0.25 : 0.0))) / 64.0;
                EXPECT_NEAR(sum / (32.0 * grid.rows), wanted, 0.1) << DiffusionMethodName(method) << " from " << from;
            }
            if (method != DiffusionMethod::BlueNoise) continue;
            for (std::int32_t r = 0; r < grid.rows; ++r)
                for (std::int32_t c = 0; c < grid.columns; ++c) {
                    const double want = (255.0 - static_cast<int>(grid.X(r, c))) / 64.0;
                    const int level = grid.Point(r, c).Level;
                    EXPECT_TRUE(level == std::min(3, static_cast<int>(std::floor(want))) || level == std::min(3, static_cast<int>(std::ceil(want))))
                        << r << "," << c;
                }
        }
}

TEST(Halftones, WhatTheDarkestDieCannotGiveGoesToBothSides) {
    // Black rows every fourth row on white, three dies in bands: the darkest stands for 192 of
    // 255, half a step is 32, so each black point gives 32 / 4 = 8 gray levels to each of its
    // four neighbours: the rows either side of a line want 8 / 64 of a level, the row between
    // them none. The blue-noise choice takes them where they are; the diffusion carries them
    // about the rows between and keeps them; the classic diffusion, whose error here never
    // reaches half a step, punches none of the rows between.
    Raster lines(64, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t g = y % 4 == 0 ? 0 : 255;
            lines.SetPixel(x, y, g, g, g);
        }
    const PunchConditions conditions = Conditions(64, 256, 1, false, std::vector<DieEntry>(3, "D=T"));
    const auto rowMeans = [&](const HoleGrid& grid) {
        std::array<double, 4> mean{};  // by row after a line: the line, below it, between, above the next
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c) mean[static_cast<std::size_t>(r % 4)] += grid.Point(r, c).Level;
        for (double& m : mean) m /= grid.columns * (grid.rows / 4.0);
        return mean;
    };
    for (DiffusionMethod method : NewMethods) {
        const std::array<double, 4> mean = rowMeans(BuildHoleGrid(lines, conditions, Method(method)));
        EXPECT_EQ(mean[0], 3.0) << DiffusionMethodName(method);
        EXPECT_NEAR(mean[1] + mean[2] + mean[3], 0.25, 0.025) << DiffusionMethodName(method);
        if (method == DiffusionMethod::BlueNoise) {
            EXPECT_NEAR(mean[1], 0.125, 0.01);
            EXPECT_EQ(mean[2], 0.0);
            EXPECT_NEAR(mean[3], 0.125, 0.01);
        }
    }
    const std::array<double, 4> classic = rowMeans(BuildHoleGrid(lines, conditions, Method(DiffusionMethod::Classic)));
    EXPECT_EQ(classic[1] + classic[2] + classic[3], 0.0);
}

TEST(Halftones, PixelArrayAndPixelReadsAgree) {
    std::mt19937 random(3501);
    for (int i = 0; i < 40; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        for (DiffusionMethod method : NewMethods)
            for (Sampling sampling : {Sampling::Point, Sampling::Area}) {
                PictureAdjustments a = Method(method);
                a.sampling = sampling;
                EXPECT_EQ(BuildHoleGrid(sheet.picture, sheet.conditions, a).levels,
                          BuildHoleGrid(test::PixelOnlyPicture(sheet.picture), sheet.conditions, a).levels)
                    << i << " " << DiffusionMethodName(method);
            }
    }
}

TEST(Halftones, ClassicDiffusionStaysWhatItWas) {
    // The method is read only with another name: 1 and a stored classic method are one grid.
    std::mt19937 random(77);
    for (int i = 0; i < 20; ++i) {
        const test::SeededSheet sheet = test::MakeSeededSheet(random);
        PictureAdjustments classic;
        classic.diffusion = true;
        EXPECT_EQ(BuildHoleGrid(sheet.picture, sheet.conditions, Method(DiffusionMethod::Classic)).levels,
                  BuildHoleGrid(sheet.picture, sheet.conditions, classic).levels);
        // Without diffusion a method set beside it changes nothing.
        PictureAdjustments off;
        off.method = DiffusionMethod::BlueNoise;
        EXPECT_EQ(BuildHoleGrid(sheet.picture, sheet.conditions, off).levels, BuildHoleGrid(sheet.picture, sheet.conditions).levels);
    }
}

}  // namespace
}  // namespace ombrelo
