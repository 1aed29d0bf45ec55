// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner: the same table on every run, every candidate within the rules as checked here on
// its own grid, the refused ones left out, the best the highest score.
#include "engine/report/tuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {
namespace {

Raster Portrait(int width, int height) {
    Raster r(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.5) / (height / 3.0);
            int g = 200 - 120 * y / height;
            if (dx * dx + dy * dy < 1.0) g = 230 - static_cast<int>(90 * (dx + 1.0));
            const auto v = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
            r.SetPixel(x, y, v, v, v);
        }
    return r;
}

PunchConditions Sheet() {
    PunchConditions c;
    c.Width = 600.0;
    c.Height = 800.0;
    c.Pitch = 6.0;
    // Listed from large to small on purpose: by area the order turns round.
    c.Dies = {"D5.0=T5", "D4.0=T4", "SQ2.5=T3", "D2.0=T2", "D0.8=T1"};
    return c;
}

struct Die {
    double minSide, extent, area;
};
Die Sized(const std::string& entry) {
    // The dies of Sheet(), by hand.
    if (entry.rfind("D5.0", 0) == 0) return {5.0, 5.0, std::numbers::pi * 6.25};
    if (entry.rfind("D4.0", 0) == 0) return {4.0, 4.0, std::numbers::pi * 4.0};
    if (entry.rfind("SQ2.5", 0) == 0) return {2.5, 2.5, 6.25};
    if (entry.rfind("D2.0", 0) == 0) return {2.0, 2.0, std::numbers::pi};
    return {0.8, 0.8, std::numbers::pi * 0.16};
}

TEST(Tuner, EveryCandidateKeepsToTheRules) {
    const Raster picture = Portrait(120, 160);
    PictureAdjustments adjustments;
    adjustments.diffusion = true;
    AnalysisOptions analysis;
    analysis.minWeb = 1.5;
    analysis.minHole = 1.0;
    analysis.maxHits = 20000;  // more than the coarse pitches make, fewer than the fine ones
    const struct {
        TuneRules rules;
        double distance;
    } cases[] = {
        {{3.0, 7.0, 5, true, true, 100.0, 0.0}, 10.0},
        {{3.0, 7.0, 5, true, true, 20.0, 0.0}, 10.0},   // the dark mappings at fine pitches open too much
        {{4.0, 8.0, 3, false, true, 100.0, 2400.0}, 25.0},  // honeycomb only, and 40 minutes at most
        {{5.5, 5.5, 1, true, false, 100.0, 0.0}, 5.0},  // D5.0 leaves too thin a web, D0.8 is below the smallest hole
        {{4.0, 7.0, 4, true, true, 100.0, 0.0, 30.0}, 15.0},  // no cell of 100 mm more than 30 % open
    };
    for (const auto& c : cases) {
        const TuneResult result = Tune(picture, Sheet(), adjustments, analysis, c.distance, c.rules);
        std::size_t tried = 0;
        for (int i = 0; i < c.rules.pitches; ++i) tried += 2 * ((c.rules.square ? 1 : 0) + (c.rules.honeycomb ? 1 : 0));
        EXPECT_EQ(result.candidates.size() + result.refused, tried);
        ASSERT_FALSE(result.candidates.empty());
        double bestScore = -1.0;
        for (std::size_t i = 0; i < result.candidates.size(); ++i) {
            const TuneCandidate& t = result.candidates[i];
            EXPECT_GE(t.pitch, c.rules.pitchFrom - 1e-12);
            EXPECT_LE(t.pitch, c.rules.pitchTo + 1e-12);
            EXPECT_TRUE(t.honeycomb ? c.rules.honeycomb : c.rules.square);
            // The web beside the nearest hole: a pitch along a row; in the honeycomb layout the
            // next row's point sqrt(0.25 + 0.75) = 0.99995 pitch away.
            const double spacing = t.honeycomb ? t.pitch * std::sqrt(0.25 + 0.866 * 0.866) : t.pitch;
            double lastArea = 0.0;
            for (const DieEntry& die : t.dies) {
                const Die d = Sized(die);
                EXPECT_GE(spacing - d.extent, analysis.minWeb - 1e-12) << die << " at " << t.pitch;
                EXPECT_GE(d.minSide, analysis.minHole) << die;
                if (t.mapping == DieMapping::ByArea) {
                    EXPECT_GE(d.area, lastArea);
                }
                lastArea = d.area;
            }
            // Hits and open area counted here on the candidate's own grid.
            const HoleGrid grid = BuildHoleGrid(picture, CandidateConditions(Sheet(), t), CandidateAdjustments(adjustments, t));
            std::int64_t hits = 0;
            double open = 0.0;
            for (std::uint8_t level : grid.levels)
                if (level > 0) {
                    ++hits;
                    open += Sized(t.dies[level - 1u]).area;
                }
            EXPECT_EQ(t.hits, hits);
            EXPECT_LE(hits, analysis.maxHits);
            EXPECT_NEAR(t.openPercent, 100.0 * open / (600.0 * 800.0), 1e-9);
            EXPECT_LE(t.openPercent, c.rules.maxOpenPercent);
            // Each cell of 100 x 100 mm from the top-left corner (600 x 800: 6 x 8 whole cells),
            // its holes by their centres.
            std::vector<double> cells(48, 0.0);
            for (std::int32_t r = 0; r < grid.rows; ++r)
                for (std::int32_t col = 0; col < grid.columns; ++col) {
                    const HolePoint h = grid.Point(r, col);
                    if (h.Level == 0) continue;
                    cells[static_cast<std::size_t>(std::min(7, int(h.Y / 100.0)) * 6 + std::min(5, int(h.X / 100.0)))] +=
                        Sized(t.dies[static_cast<std::size_t>(h.Level - 1)]).area;
                }
            for (double a : cells) EXPECT_LE(100.0 * a / 10000.0, c.rules.maxCellOpenPercent + 1e-9);
            if (c.rules.maxSeconds > 0.0) {
                EXPECT_LE(t.seconds, c.rules.maxSeconds);
            }
            EXPECT_GT(t.seconds, 0.0);
            EXPECT_GE(t.score, 0.0);
            EXPECT_LE(t.score, 100.0);
            bestScore = std::max(bestScore, t.score);
        }
        ASSERT_TRUE(result.best);
        EXPECT_EQ(result.candidates[*result.best].score, bestScore);
        for (std::size_t i = 0; i < *result.best; ++i) EXPECT_LT(result.candidates[i].score, bestScore);
    }
}

TEST(Tuner, TheSameOnEveryRun) {
    const Raster picture = Portrait(120, 160);
    const TuneRules rules{3.0, 7.0, 4, true, true, 100.0, 0.0};
    const TuneResult a = Tune(picture, Sheet(), PictureAdjustments{}, AnalysisOptions{}, 12.0, rules);
    const TuneResult b = Tune(picture, Sheet(), PictureAdjustments{}, AnalysisOptions{}, 12.0, rules);
    ASSERT_EQ(a.candidates.size(), b.candidates.size());
    for (std::size_t i = 0; i < a.candidates.size(); ++i) {
        EXPECT_EQ(a.candidates[i].pitch, b.candidates[i].pitch);
        EXPECT_EQ(a.candidates[i].honeycomb, b.candidates[i].honeycomb);
        EXPECT_EQ(a.candidates[i].mapping, b.candidates[i].mapping);
        EXPECT_EQ(a.candidates[i].dies, b.candidates[i].dies);
        EXPECT_EQ(a.candidates[i].score, b.candidates[i].score);
        EXPECT_EQ(a.candidates[i].hits, b.candidates[i].hits);
        EXPECT_EQ(a.candidates[i].seconds, b.candidates[i].seconds);
    }
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.refused, b.refused);
}

TEST(Tuner, RefusesWhatCannotBeTuned) {
    const Raster picture = Portrait(60, 80);
    PunchConditions unknown = Sheet();
    unknown.Dies.push_back("P7=T7");
    EXPECT_THROW(Tune(picture, unknown, {}, {}, 10.0, TuneRules{3.0, 7.0, 5, true, true, 100.0, 0.0}), Error);
    EXPECT_THROW(Tune(picture, Sheet(), {}, {}, 10.0, TuneRules{0.0, 7.0, 5, true, true, 100.0, 0.0}), Error);
    EXPECT_THROW(Tune(picture, Sheet(), {}, {}, 10.0, TuneRules{7.0, 3.0, 5, true, true, 100.0, 0.0}), Error);
    // No die leaves the web at a pitch of 1.5: nothing to choose.
    const TuneResult none = Tune(picture, Sheet(), {}, {}, 10.0, TuneRules{1.5, 1.5, 1, true, true, 100.0, 0.0});
    EXPECT_TRUE(none.candidates.empty());
    EXPECT_EQ(none.refused, 4u);
    EXPECT_FALSE(none.best);
}

}  // namespace
}  // namespace ombrelo
