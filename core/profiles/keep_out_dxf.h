// SPDX-License-Identifier: GPL-3.0-or-later
// The closed outlines of a DXF drawing, as a CAD program draws them: circles, closed polylines
// with their arcs, ellipses, splines, and outlines made of lines, arcs and open polylines joined
// end to end; in mm whatever units the drawing is in. Keep-out zones are read with it, and so
// is any other drawing of outlines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/keep_out.h"

namespace ombrelo {

// Largest drawing we read, and most zones and corners we take from one.
inline constexpr long long MaxKeepOutDxfBytes = 64LL << 20;
inline constexpr std::size_t MaxKeepOutZones = 100000;
inline constexpr std::size_t MaxKeepOutCorners = 1000000;

// How near two ends must lie to be joined, and how far a curve's corners may stray from it, mm.
inline constexpr double DxfJoinTolerance = 0.01;
inline constexpr double DxfFlattenTolerance = 0.01;

// A corner of a drawn outline and the bulge of the span that leaves it (0: straight; the tangent
// of a quarter of the arc's sweep, counter-clockwise above 0), mm.
struct DxfVertex {
    double x = 0.0, y = 0.0, bulge = 0.0;
};

// A closed outline as drawn, before it is made a zone: a circle, or its corners with the arcs
// between them kept as bulges (an ellipse's or a spline's corners points of the curve).
struct DxfLoop {
    bool circle = false;
    double cx = 0.0, cy = 0.0, radius = 0.0;  // of a circle
    std::vector<DxfVertex> corners;           // of any other outline, not closed on the first again
    std::string layer;                        // of its entities when they all lie on one, else empty
    std::size_t line = 0;                     // of its first entity
};

// A straight line set aside on the layer asked for (a LINE, or an open polyline of two straight
// corners), mm.
struct DxfSegment {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    std::size_t line = 0;
};

struct DxfDrawing {
    std::vector<DxfLoop> loops;         // in the order of their first entity in the file
    std::vector<DxfSegment> setAside;   // in the order of the file
    std::vector<std::string> warnings;  // as DxfOutlines'
};

// The drawing's closed outlines as ParseDxfOutlines reads them, arcs kept as arcs. The entities on
// the layer `asideLayer` (letter case ignored; none when empty) are not joined into outlines:
// its straight lines are set aside, anything else on it counted as unused.
DxfDrawing ParseDxfDrawing(std::string_view text, const std::string& name, std::string_view asideLayer = {});

struct DxfOutlines {
    // Circles (a CIRCLE, centre 10/20 and radius 40) and polygons, in mm, y up as the sheet's, in
    // the order of the first entity of each in the file.
    std::vector<KeepOutZone> outlines;
    // Code page 932: the drawing's units when it gives none, and every entity left unused, counted
    // by kind in one line ("3 TEXT, 1 open LWPOLYLINE ignored").
    std::vector<std::string> warnings;
};

// The outlines of the ENTITIES section of DXF text (the BLOCKS are not drawn):
// - a closed LWPOLYLINE (flag 70 bit 1) or POLYLINE with its VERTEX entities, or one whose last
//   corner is its first; a bulge (42) makes its segment an arc;
// - an ELLIPSE (centre 10/20, major axis 11/21, ratio 40, parameters 41 to 42) and a SPLINE
//   (degree 71, knots 40, control points 10/20, weights 41) that close;
// - LINE, ARC (centre 10/20, radius 40, angles 50 to 51), open polylines, open ellipses and
//   splines joined end to end (ends within DxfJoinTolerance) into closed outlines.
// Arcs become polygons that hold the true arc and stray from it by at most DxfFlattenTolerance
// (so that a hole kept clear of the polygon is clear of the arc); ellipses and splines polygons
// through points of the curve within DxfFlattenTolerance of it. $INSUNITS of the HEADER gives the
// units (inches, feet, mm, cm, m and the others of its table); a drawing without it is in mm.
// Throws Error, the text's `name` and the line named, when the text is no ASCII DXF, a group is
// cut short, a number does not read or the units are none that a length can be.
DxfOutlines ParseDxfOutlines(std::string_view text, const std::string& name);

// The same from a file; Error names it and the reason it cannot be read.
DxfOutlines ReadDxfOutlines(const std::string& path);

// The outlines as keep-out zones, the warnings added to `warnings`; Error when the drawing holds
// no closed outline at all (the whole sheet would be left as if the drawing were not there).
std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name, std::vector<std::string>& warnings);
std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name);
std::vector<KeepOutZone> ReadKeepOutDxf(const std::string& path, std::vector<std::string>& warnings);

}  // namespace ombrelo
