// SPDX-License-Identifier: GPL-3.0-or-later
// The hole grid's geometry, its limits, and the stored grid with its hole counts.
#include "engine/grid/hole_grid.h"

#include <stdexcept>

#include <cmath>
#include <string>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/grid/grid_walk.h"

namespace ombrelo {

namespace {

// Cuts toward zero, refusing what a 32-bit whole number cannot hold.
// `refusal` is the translated message, with %1 for the value.
std::int32_t CutToInt32(double value, std::string (*refusal)(std::string_view)) {
    // The lower bound lies one below the smallest 32-bit value because the cut goes toward zero:
    // -2147483648.5 still becomes -2147483648. The condition is negated as a whole so that NaN,
    // which fails both comparisons, is refused too.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        throw Error(refusal(std::isnan(value) ? std::string("nan") : General(value, ".")));
    return static_cast<std::int32_t>(value);
}

}  // namespace

GridGeometry ComputeGridGeometry(const Picture& picture, const PunchConditions& conditions) {
    const double width = conditions.Width;
    const double height = conditions.Height;
    const double pitch = conditions.Pitch;
    GridGeometry geometry;
    geometry.honeycomb = conditions.Honeycomb;

    if (pitch == 0.0) {
        throw Error(Message::Tr("The pitch is zero: the hole grid cannot be laid out (division by zero)."));
    }
    // A level is stored in one byte, with 0 for no hole. At 255 dies the band below is still 256 /
    // 256 = 1; one more would make it 0, and LevelTable divides by it.
    if (conditions.Dies.size() > 255) {
        throw Error(Message::Tr("Too many dies: %1 are listed, at most 255 can be told apart.",
                                {std::to_string(conditions.Dies.size())}));
    }
    geometry.dieCount = static_cast<std::int32_t>(conditions.Dies.size());

    // 0.866 is about half the square root of 3, the row distance at which neighbouring points form
    // equilateral triangles: a pitch of 10 gives rows 8.66 apart.
    geometry.rowPitch = conditions.Honeycomb ? pitch * 0.866 : pitch * 1.0;
    // Whole division: two dies give 256 / 3 = 85, so black, 255 / 85 = 3, would pass the last die;
    // LevelTable caps it at 2.
    geometry.band = 256 / (geometry.dieCount + 1);
    geometry.columns = CutToInt32(width / pitch, [](std::string_view value) {
        return Message::Tr("The hole grid cannot be laid out: its columns (width / pitch = %1) are not a number in the 32-bit range.", {value});
    });
    geometry.rows = CutToInt32(height / geometry.rowPitch, [](std::string_view value) {
        return Message::Tr("The hole grid cannot be laid out: its rows (height / row pitch = %1) are not a number in the 32-bit range.", {value});
    });
    if (picture.Width() <= 0) {
        throw Error(Message::Tr("The picture has no width: the hole grid cannot be scaled to it."));
    }
    // Millimetres per grid pixel, from the widths alone and used for both directions: a 1000 mm
    // sheet over 500 pixels gives 2, and a 10 mm pitch is then 5 pixels.
    geometry.scale = width / picture.Width();
    geometry.pitchPx = pitch / geometry.scale;
    geometry.rowPitchPx = geometry.rowPitch / geometry.scale;
    geometry.frame = FramePicture(picture.Width(), picture.Height(), width, height, conditions.Fit);
    // With scale 2, a frame starting at 100 mm and 1 mm per picture pixel, the offset is 50 and
    // the factor 2: grid pixel 60 lies at 120 mm and maps to picture pixel 20.
    geometry.pictureX0 = geometry.frame.left / geometry.scale;
    geometry.pictureKX = geometry.scale / geometry.frame.mmPerPixelX;
    geometry.pictureY0 = geometry.frame.top / geometry.scale;
    geometry.pictureKY = geometry.scale / geometry.frame.mmPerPixelY;

    if (geometry.rows > 0 && geometry.columns > 0) {
        // Widened before multiplying, since two counts that each fit 32 bits can have a product
        // that does not.
        const long long points = static_cast<long long>(geometry.rows) * geometry.columns;
        if (points > MaxGridPoints) {
            throw Error(Message::Tr("The hole grid is too large: %1 rows of %2 points make %3 points, at most %4 are allowed.",
                                    {std::to_string(geometry.rows), std::to_string(geometry.columns),
                                     std::to_string(points), std::to_string(MaxGridPoints)}));
        }
    }
    return geometry;
}

HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions) {
    const GridGeometry geometry = ComputeGridGeometry(picture, conditions);
    const LevelTable levelOf(geometry);
    // The dies first: their few small blocks then lie below the levels' large one, which a later
    // build of the same size takes again as it was freed.
    SheetDies dies = ReadSheetDies(conditions.Dies);
    HoleGrid grid = FillHoleGrid(geometry, picture, [&](const GridLayout& layout, std::int32_t r, std::uint8_t* levels) {
        SampleRow(geometry, layout, picture, levelOf, r, levels);
    });
    // Attached after the walk because FillHoleGrid leaves this member at its default, also when it
    // returns early with no points.
    grid.dies = std::move(dies);
    return grid;
}

// The reference points into the grid and must not outlive it.
const SheetDies& DiesOf(const HoleGrid& grid, const PunchConditions& conditions) {
    if (!grid.dies.Of(conditions.Dies.size()))
        throw std::logic_error("a hole grid without the dies of its conditions");
    return grid.dies;
}

std::vector<HolePoint> HoleGrid::Points() const {
    std::vector<HolePoint> points;
    points.reserve(size());
    // The same row-major order as the level bytes, so record i carries levels[i].
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) points.push_back(Point(r, c));
    return points;
}

}  // namespace ombrelo
