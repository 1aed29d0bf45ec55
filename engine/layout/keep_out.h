// SPDX-License-Identifier: GPL-3.0-or-later
// Keep-out zones: areas of the sheet left solid, and the clearance every hole keeps from them.
#pragma once

#include <vector>

#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {

enum class ZoneShape { Rect, Circle, Polygon };

struct ZonePoint {
    double x = 0.0, y = 0.0;
    friend bool operator==(const ZonePoint&, const ZonePoint&) = default;
};

// A zone as the user gives it, in mm from the sheet's (or the façade's) bottom-left corner, y up:
// a rectangle from its bottom-left corner (x, y) with its width and height, or a circle about its
// centre (x, y) with its radius in `width`, or a polygon through its corners (a closed outline
// of a drawing; x, y and the sizes unused).
struct KeepOutZone {
    ZoneShape shape = ZoneShape::Rect;
    double x = 0.0, y = 0.0;
    double width = 0.0, height = 0.0;  // a circle's radius is its width
    std::vector<ZonePoint> corners;    // of a polygon, in order; the last joins the first
    friend bool operator==(const KeepOutZone&, const KeepOutZone&) = default;
};

// An area no hole's outline may come closer to than `clear`, in the grid's own coordinates (x from
// the left edge, y from the top edge, growing downwards): an axis-aligned rectangle of half sizes
// halfX, halfY about its centre, widened by a disc of `radius`. A rectangle has radius 0, a circle
// half sizes 0; an obround die's hole is the two together.
// A polygon's area keeps its corners as well, in the grid's coordinates, with its bounding box as
// the rectangle; a hole near it is measured by the circle round the hole's outline (exact for
// round holes, a little early for the others).
struct ClearArea {
    double x = 0.0, y = 0.0;
    double halfX = 0.0, halfY = 0.0, radius = 0.0;
    double clear = 0.0;
    std::vector<ZonePoint> corners;
};

// The zone as an area of a sheet `sheetHeight` high.
ClearArea AreaOfZone(const KeepOutZone& zone, double sheetHeight, double clear);
// The outline of a die's hole about (x, y), as DieOutlineOf gives it: unknown shapes, which have
// no size, are points.
ClearArea AreaOfHole(const DieShape& shape, double x, double y, double clear);

// The signed distance between a hole's outline and an area: below 0 where they overlap.
double Distance(const ClearArea& hole, const ClearArea& area);

// Takes the hole away from every point whose outline comes closer than its area's clearance to an
// area (nearer than clear - EdgeTolerance: a hole that only touches is kept), and brings the
// counts up to date. Only the rows and columns an area can reach are looked at, so the cost goes
// with the areas' size, not the sheet's. The holes are those of the grid's dies.
void ClearAreas(HoleGrid& grid, const std::vector<ClearArea>& areas);

}  // namespace ombrelo
