// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a part out of its sheet: every contour of it offset by half a kerf to the scrap's side,
// led in from the scrap, with tabs left uncut that hold the part in the sheet.
#pragma once

#include <string>
#include <vector>

#include "engine/layout/part.h"

namespace ombrelo {

struct CutSettings;

// One move of a cut path: a line or an arc about (cx, cy).
struct CutPiece {
    bool arc = false;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double cx = 0.0, cy = 0.0;
    bool ccw = true;
    double Length() const;
};

// The closed contour moved `distance` to the right of its way round (outward of a
// counter-clockwise outline, inward of a clockwise cut-out): lines moved along their normals,
// arcs about their centres, a corner that opens a gap closed by an arc round it, one that
// overlaps trimmed where the two meet. Throws Error when an arc is smaller than the distance.
std::vector<CutPiece> OffsetContour(const Contour& contour, double distance);

// The part's contours as the cutting program cuts them, after every hole: each cut-out, then the
// outline; each pierced `leadIn` out from the middle of its longest line on the scrap's side and
// led in, and the outline's cut broken by `tabs` bridges `tabWidth` long along it, spread evenly.
// The text's moves are absolute mm with the place's origin added; `length` the feed moves', and
// `pierces` how often the cut is started.
struct PartCutProgram {
    std::string text;
    double length = 0.0;
    int pierces = 0;
    double rapid = 0.0;                     // between the contours' starts, from (fromX, fromY)
    double endX = 0.0, endY = 0.0;          // where the last cut ends
};
PartCutProgram MakePartCut(const FlatPattern& part, const CutSettings& settings, double originX, double originY,
                           double fromX, double fromY);

}  // namespace ombrelo
