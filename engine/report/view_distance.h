// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as an eye sees it from a distance: the open fraction and the picture sampled over the
// sheet, both through the luminance filter, and how alike the two look.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/luminance_filter.h"

namespace ombrelo {

// The score's samples to a degree of the eye's view.
inline constexpr double ScoreSamplesPerDegree = 224.0;
// The most samples the score takes along either side: beyond, the window at the sheet's centre.
inline constexpr int MaxScoreSamples = 4096;

// Samples (i, j), i = 0 .. width - 1, cover [left + i * spacing, left + (i + 1) * spacing) and
// the same down from `top`, in mm from the sheet's top-left corner.
struct SampleWindow {
    double left = 0.0, top = 0.0, spacing = 1.0;
    int width = 0, height = 0;
};

// One degree's length on the sheet seen from `distance` metres, in mm: D tan 1°.
double DegreeOnSheet(double distance);
// The window the score reads: 224 samples to the degree at `distance`, over the whole sheet, or
// its centre where that would take more than MaxScoreSamples along a side.
SampleWindow ScoreWindow(double sheetWidth, double sheetHeight, double distance);

// The outline each level is seen with: a known die's own; any other die the DXF drawing's circle,
// radius level / N x 0.4 x pitch.
std::vector<DieShape> ViewShapes(const PunchConditions& conditions);

// The open fraction of every sample: the area of the holes within it over its own. A hole is
// stamped from a mask sampled finely and scaled to the hole's true area (in 4 x 4 places within
// a sample for holes under 24 samples across); one smaller than a sample has its area shared by
// the samples its share of the lattice (a pitch by a row pitch, at most a sample) falls in.
Field SheetOpenFraction(const HoleGrid& grid, const std::vector<DieShape>& shapes, const SampleWindow& window);

// The picture's darkness (0 white .. 1 black, through the tone table) over each sample, each
// pixel by the part of the sample it covers; off the picture white. Pixels are `mmPerPixel`
// square from the sheet's top-left corner, as the grid lays them.
Field PictureDarkness(const Picture& picture, const ToneTable& tone, double mmPerPixel, const SampleWindow& window);
// The same for the picture in its frame on the sheet (a crop, fit or stretch).
Field PictureDarkness(const Picture& picture, const ToneTable& tone, const PictureFrame& frame, const SampleWindow& window);

// Which darkness an open fraction stands for: through the points (open fraction, darkness) of
// the levels, level 0 at (0, 0), joined by straight lines and held at the last level's darkness
// beyond it. A level stands for the darkness that the level choice aims at: k x band / 255 in
// the bands, its open fraction with tone by hole area.
class ToneOfOpenFraction {
public:
    ToneOfOpenFraction(const PunchConditions& conditions, const GridGeometry& geometry, ToneRule tone,
                       const std::vector<DieShape>& shapes);
    double operator()(double openFraction) const;
    const std::vector<double>& Fractions() const { return fraction_; }
    const std::vector<double>& Darkness() const { return darkness_; }

private:
    std::vector<double> fraction_, darkness_;  // sorted by open fraction, from (0, 0)
};

// The likeness of the sheet to its picture from `distance` metres, 0 .. 100: 100 x (1 - the root
// mean square difference of the two, filtered, in darkness 0 .. 1), at least 0.
double LikenessScore(const Field& filteredSheetDarkness, const Field& filteredPicture);

// What the report says of the view.
struct ViewFigures {
    double distance = 0.0;          // m
    double fusesBeyond = 0.0;       // m: the pitch seen under 2′ (30 cycles a degree)
    double detailLostBeyond = 0.0;  // m: two of the picture's pixels on the sheet seen under 2′
    double score = 0.0;
};

// The distance in metres beyond which `length` mm is seen under two minutes of arc.
double FusesBeyond(double length);

// The whole of it for a sheet: the score's window, both fields, the filter and the figures.
// `filteredPicture`, when given, is the picture's filtered field for this window (it depends on
// neither the pitch nor the dies), and is made and kept there when it is empty.
ViewFigures ViewOfSheet(const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                        const PictureAdjustments& adjustments, double distance, Field* filteredPicture = nullptr);

}  // namespace ombrelo
