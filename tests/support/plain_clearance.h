// SPDX-License-Identifier: GPL-3.0-or-later
// How far a hole's outline lies from a keep-out zone or another hole, worked out plainly from the
// zone as the user gives it (mm from the sheet's bottom-left corner, y up) and the die's sizes:
// the tests' reference for the clearances, sharing nothing with the engine's measure.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/grid/die_shape.h"
#include "engine/layout/keep_out.h"

namespace ombrelo::plain {

// A hole's outline in the grid's coordinates (x from the left, y down): a box of half sizes hx, hy
// about (x, y) with its corners rounded by r.
struct Outline {
    double x = 0.0, y = 0.0, hx = 0.0, hy = 0.0, r = 0.0;
};

inline Outline HoleOutline(const DieShape& shape, double x, double y) {
    Outline o{x, y, shape.sizeX / 2.0, shape.sizeY / 2.0, 0.0};
    if (shape.kind == DieShapeKind::Round) {
        o.hx = o.hy = 0.0;
        o.r = shape.sizeX / 2.0;
    } else if (shape.kind == DieShapeKind::Obround) {
        // The two half discs at the ends of the longer side.
        o.r = std::min(shape.sizeX, shape.sizeY) / 2.0;
        o.hx -= o.r;
        o.hy -= o.r;
    }
    return o;
}

// Two rounded boxes: the gap between the boxes less both radii; overlapping boxes give the
// smaller overlap as a negative gap.
inline double BoxGap(const Outline& a, const Outline& b) {
    const double gx = std::fabs(a.x - b.x) - a.hx - b.hx;
    const double gy = std::fabs(a.y - b.y) - a.hy - b.hy;
    const double gap = gx < 0.0 && gy < 0.0 ? std::max(gx, gy) : std::hypot(std::max(gx, 0.0), std::max(gy, 0.0));
    return gap - a.r - b.r;
}

// The distance of a point from a closed outline through the corners, below 0 inside it: the
// nearest point of every side, inside by the number of sides a ray to the right crosses.
inline double PointToPolygon(const std::vector<ZonePoint>& corners, double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    int crossings = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const ZonePoint a = corners[i], b = corners[(i + 1) % corners.size()];
        const double sx = b.x - a.x, sy = b.y - a.y;
        const double along = sx * sx + sy * sy;
        double t = along == 0.0 ? 0.0 : ((x - a.x) * sx + (y - a.y) * sy) / along;
        t = std::clamp(t, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * sx - x, a.y + t * sy - y));
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
            const double crossX = a.x + (y - a.y) / (b.y - a.y) * sx;
            if (crossX > x) ++crossings;
        }
    }
    return crossings % 2 ? -nearest : nearest;
}

// The signed distance of a hole's outline from the zone on a sheet `sheetHeight` high. A polygon
// is measured from the circle about the hole's outline, as the engine's rule has it.
inline double HoleToZone(const Outline& hole, const KeepOutZone& zone, double sheetHeight) {
    switch (zone.shape) {
        case ZoneShape::Rect:
            return BoxGap(hole, {zone.x + zone.width / 2.0, sheetHeight - zone.y - zone.height / 2.0, zone.width / 2.0,
                                 zone.height / 2.0, 0.0});
        case ZoneShape::Circle:
            return BoxGap(hole, {zone.x, sheetHeight - zone.y, 0.0, 0.0, zone.width});
        case ZoneShape::Polygon: {
            // The polygon turned into the grid's coordinates, the hole at its own place.
            std::vector<ZonePoint> corners;
            for (const ZonePoint& p : zone.corners) corners.push_back({p.x, sheetHeight - p.y});
            return PointToPolygon(corners, hole.x, hole.y) - std::hypot(hole.hx, hole.hy) - hole.r;
        }
    }
    return std::numeric_limits<double>::infinity();
}

}  // namespace ombrelo::plain
