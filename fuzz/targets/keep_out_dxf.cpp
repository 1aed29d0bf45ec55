// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the outlines of any bytes read as a DXF drawing (polylines with arcs, lines and
// arcs joined, ellipses, splines, units), finite and within the limits, then cleared from a small
// grid as keep-out zones.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/profiles/keep_out_dxf.h"
#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/keep_out.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ombrelo::KeepOutZone> zones;
    try {
        zones = ombrelo::ParseDxfOutlines(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.dxf").outlines;
    } catch (const ombrelo::Error&) {
        // A refusal ends the run quietly, but only as an Error: an exception of another type
        // leaves the target and counts as a crash.
        return 0;
    }
    if (zones.size() > ombrelo::MaxKeepOutZones) __builtin_trap();
    std::size_t corners = 0;
    for (const ombrelo::KeepOutZone& zone : zones) {
        corners += zone.corners.size();
        if (zone.shape == ombrelo::ZoneShape::Polygon && zone.corners.size() < 3) __builtin_trap();
        // Written as a negated comparison so that a NaN width traps too; "width <= 0.0" would let
        // it pass.
        if (zone.shape == ombrelo::ZoneShape::Circle && !(zone.width > 0.0)) __builtin_trap();
        for (const ombrelo::ZonePoint& corner : zone.corners) {
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) __builtin_trap();
        }
    }
    // The limit holds for the corners of all zones together, not for each zone.
    if (corners > ombrelo::MaxKeepOutCorners) __builtin_trap();
    ombrelo::PunchConditions conditions;
    conditions.Width = 100.0;
    conditions.Height = 80.0;
    conditions.Pitch = 4.0;
    // The input's length picks the grid, so the same drawing with one byte more is tried on the
    // other layout.
    conditions.Honeycomb = size % 2 == 1;
    conditions.Dies = {"D2=T1", "SQ3=T2"};
    ombrelo::Raster picture(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) picture.SetPixel(x, y, 0, 0, 0);
    ombrelo::HoleGrid grid = ombrelo::BuildHoleGrid(picture, conditions);
    std::vector<ombrelo::ClearArea> areas;
    for (const ombrelo::KeepOutZone& zone : zones) areas.push_back(ombrelo::AreaOfZone(zone, conditions.Height, 1.0));
    ombrelo::ClearAreas(grid, areas);
    // ClearAreas changes the grid in place and must keep its two records in step: a point whose
    // level goes to 0 must also leave its die's count. Were 3 points cleared but only 2 taken off
    // the counts, left would exceed punched by 1.
    std::int64_t left = 0;
    for (std::int32_t count : grid.counts) {
        if (count < 0) __builtin_trap();
        left += count;
    }
    std::int64_t punched = 0;
    // Each comparison adds 0 or 1, so a point of level 2 still counts as one hit.
    for (std::uint8_t level : grid.levels) punched += level != 0;
    if (punched != left) __builtin_trap();
    return 0;
}
