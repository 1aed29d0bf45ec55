// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the holes away that come too close to a keep-out zone or a fixing hole.
#include "engine/layout/keep_out.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/layout/blank_margin.h"

namespace ombrelo {

ClearArea AreaOfZone(const KeepOutZone& zone, double sheetHeight, double clear) {
    ClearArea area;
    area.clear = clear;
    if (zone.shape == ZoneShape::Polygon) {
        if (zone.corners.empty()) return area;
        double left = zone.corners[0].x, right = left, low = zone.corners[0].y, high = low;
        for (const ZonePoint& corner : zone.corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            low = std::min(low, corner.y);
            high = std::max(high, corner.y);
            area.corners.push_back({corner.x, sheetHeight - corner.y});
        }
        area.x = (left + right) / 2.0;
        area.y = sheetHeight - (low + high) / 2.0;
        area.halfX = (right - left) / 2.0;
        area.halfY = (high - low) / 2.0;
        return area;
    }
    if (zone.shape == ZoneShape::Circle) {
        area.x = zone.x;
        area.y = sheetHeight - zone.y;
        area.radius = zone.width;
        return area;
    }
    area.halfX = zone.width / 2.0;
    area.halfY = zone.height / 2.0;
    area.x = zone.x + area.halfX;
    area.y = sheetHeight - (zone.y + area.halfY);
    return area;
}

ClearArea AreaOfHole(const DieShape& shape, double x, double y, double clear) {
    ClearArea area;
    area.x = x;
    area.y = y;
    area.clear = clear;
    const DieOutline outline = DieOutlineOf(shape);
    area.halfX = outline.halfX;
    area.halfY = outline.halfY;
    area.radius = outline.radius;
    return area;
}

namespace {

// The distance of a point from the polygon's outline, below 0 inside it (even-odd rule).
double PolygonDistance(const std::vector<ZonePoint>& corners, double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const ZonePoint& a = corners[j];
        const ZonePoint& b = corners[i];
        if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        const double t = length > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return inside ? -nearest : nearest;
}

}  // namespace

double Distance(const ClearArea& a, const ClearArea& b) {
    if (!b.corners.empty()) {
        const double reach = std::hypot(a.halfX, a.halfY) + a.radius;
        return PolygonDistance(b.corners, a.x, a.y) - reach;
    }
    // The distance between two rounded rectangles is that of the centre of one from the other
    // widened by the first: a rectangle of the summed half sizes, rounded by the summed radii.
    const double ox = std::abs(a.x - b.x) - (a.halfX + b.halfX);
    const double oy = std::abs(a.y - b.y) - (a.halfY + b.halfY);
    const double radii = a.radius + b.radius;
    if (ox < 0.0 && oy < 0.0) return std::max(ox, oy) - radii;
    return std::hypot(std::max(ox, 0.0), std::max(oy, 0.0)) - radii;
}

namespace {

// Distance(hole at x, y, area) < bound, without the root where the answer does not need it.
bool Closer(const DieOutline& hole, double x, double y, const ClearArea& area, double bound) {
    if (!area.corners.empty()) {
        ClearArea at;
        at.x = x, at.y = y, at.halfX = hole.halfX, at.halfY = hole.halfY, at.radius = hole.radius;
        return Distance(at, area) < bound;
    }
    const double ox = std::abs(x - area.x) - (hole.halfX + area.halfX);
    const double oy = std::abs(y - area.y) - (hole.halfY + area.halfY);
    const double reach = bound + hole.radius + area.radius;
    if (ox < 0.0 && oy < 0.0) return std::max(ox, oy) < reach;
    if (reach <= 0.0) return false;
    const double gx = std::max(ox, 0.0), gy = std::max(oy, 0.0);
    return gx * gx + gy * gy < reach * reach;
}

}  // namespace

void ClearAreas(HoleGrid& grid, const std::vector<ClearArea>& areas) {
    if (grid.size() == 0 || areas.empty()) return;
    if (!grid.dies.Of(grid.counts.size())) throw std::logic_error("a hole grid without its dies");
    // Each level's hole about the origin; the widest reach of any of them bounds the search.
    const std::vector<DieOutline>& holes = grid.dies.outlines;
    double reach = 0.0;
    for (std::size_t k = 1; k < holes.size(); ++k) reach = std::max(reach, std::max(holes[k].halfX, holes[k].halfY) + holes[k].radius);
    const auto firstAtLeast = [](const std::vector<double>& values, double bound) {
        return static_cast<std::int32_t>(std::lower_bound(values.begin(), values.end(), bound) - values.begin());
    };
    const auto firstAbove = [](const std::vector<double>& values, double bound) {
        return static_cast<std::int32_t>(std::upper_bound(values.begin(), values.end(), bound) - values.begin());
    };
    for (const ClearArea& area : areas) {
        const double bound = area.clear - EdgeTolerance;
        const double outX = area.halfX + area.radius + reach + std::max(bound, 0.0);
        const double outY = area.halfY + area.radius + reach + std::max(bound, 0.0);
        if (!std::isfinite(outX) || !std::isfinite(outY)) continue;
        // Rows lie from the top down and columns from the left, so the ones in reach are a range.
        const std::int32_t rowFrom = firstAtLeast(grid.rowY, area.y - outY);
        const std::int32_t rowTo = firstAbove(grid.rowY, area.y + outY);
        for (std::int32_t r = rowFrom; r < rowTo; ++r) {
            const std::vector<double>& x = IsShiftedRow(grid.geometry, r) ? grid.oddRowX : grid.evenRowX;
            const std::int32_t from = firstAtLeast(x, area.x - outX);
            const std::int32_t to = firstAbove(x, area.x + outX);
            std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
            const double y = grid.rowY[static_cast<std::size_t>(r)];
            for (std::int32_t c = from; c < to; ++c) {
                const std::uint8_t level = levels[c];
                if (level == 0) continue;
                if (Closer(holes[level], x[static_cast<std::size_t>(c)], y, area, bound)) {
                    levels[c] = 0;
                    --grid.counts[level - 1u];
                }
            }
        }
    }
}

}  // namespace ombrelo
