// SPDX-License-Identifier: GPL-3.0-or-later
// The halftones seen from 5, 10 and 30 m on the umbrella and two pictures of the tests: the
// likeness of each method against the classic diffusion's, at the same mean tone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/report/view_distance.h"
#include "platform/qt/picture_file.h"

namespace ombrelo {
namespace {

// How far below the classic diffusion's score a method may fall. At the same mean tone the
// score is nearly fixed from 10 m on by where the tone lies, which no halftone of that tone
// moves: the classic weights keep the error at the highest frequencies the lattice has, and
// the two methods here come within 0.02 of it where they do not beat it (0.017 at most, at
// 5 m on the square layout, where the holes are still seen one by one).
constexpr double Slack = 0.02;

TEST(HalftoneGoal, EachMethodAgainstTheClassicDiffusion) {
    const std::string pictures[] = {std::string(OMBRELO_SOURCE_DIR) + "/samples/umbrella.jpg",
                                    std::string(OMBRELO_TEST_DATA) + "/view/portrait.bmp",
                                    std::string(OMBRELO_TEST_DATA) + "/view/line-drawing.bmp"};
    for (const std::string& file : pictures) {
        const Raster picture = ReadPictureFile(file);
        for (bool honeycomb : {false, true}) {
            PunchConditions conditions;
            conditions.Width = 800.0;
            conditions.Height = 800.0 * picture.Height() / picture.Width();
            conditions.Pitch = 5.0;
            conditions.Honeycomb = honeycomb;
            conditions.Dies = {"D1.0=T1", "D1.5=T2", "D2.0=T3", "D2.5=T4", "D3.0=T5", "D3.5=T6", "D4.0=T7"};
            PictureAdjustments classic;
            classic.diffusion = true;
            classic.tone = ToneRule::Area;
            const HoleGrid classicGrid = BuildHoleGrid(picture, conditions, classic);
            const auto meanOpen = [&](const HoleGrid& grid) {
                const std::vector<DieShape> shapes = ViewShapes(conditions);
                double sum = 0.0;
                for (std::uint8_t level : grid.levels) sum += HoleArea(shapes[level]);
                return sum;
            };
            for (DiffusionMethod method : {DiffusionMethod::Ostromoukhov, DiffusionMethod::BlueNoise}) {
                PictureAdjustments other = classic;
                other.method = method;
                const HoleGrid grid = BuildHoleGrid(picture, conditions, other);
                // The same mean tone: the open area within 0.5 %, also on the line drawing, whose
                // black lies beyond the darkest die (each method gives the white beside the lines
                // about as much of it as the classic diffusion does).
                EXPECT_NEAR(meanOpen(grid), meanOpen(classicGrid), 0.005 * meanOpen(classicGrid)) << file;
                for (double distance : {5.0, 10.0, 30.0}) {
                    const double was = ViewOfSheet(classicGrid, conditions, picture, classic, distance).score;
                    const double is = ViewOfSheet(grid, conditions, picture, other, distance).score;
                    std::printf("%s %s %s %4.0f m: classic %.3f, %s %.3f\n", file.substr(file.rfind('/') + 1).c_str(),
                                honeycomb ? "honeycomb" : "square", DiffusionMethodName(method), distance, was,
                                DiffusionMethodName(method), is);
                    EXPECT_GE(is, was - Slack) << file << " " << DiffusionMethodName(method) << " " << distance << " m";
                }
            }
        }
    }
}

}  // namespace
}  // namespace ombrelo
