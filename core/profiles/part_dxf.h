// SPDX-License-Identifier: GPL-3.0-or-later
// A part drawn by hand: its outline, cut-outs and bend lines read from an ASCII DXF drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/part.h"

namespace ombrelo {

inline constexpr long long MaxPartDxfBytes = 64LL << 20;

// What a drawing gives of a part, in mm from the outline's bounding box's bottom-left corner.
struct DrawnPart {
    Contour outline;               // counter-clockwise
    std::vector<Contour> cutOuts;  // clockwise, each inside the outline
    std::vector<BendLine> bends;
    std::vector<std::string> warnings;  // code page 932: as the keep-out zones' drawings give them
};

// The closed outlines of the drawing, read as the keep-out zones' drawings are (ParseDxfDrawing:
// closed polylines with their arcs, circles, ellipses, splines, and lines, arcs and open polylines
// joined end to end, in mm whatever the drawing's $INSUNITS), and the bend lines: the LINEs, and
// open polylines of two straight corners, on `bendLayer` (letter case ignored), which are joined
// into no outline. The outline is the closed outline on the layer OUTLINE or CUT (all its entities
// there), else the largest; the closed outlines inside it are its cut-outs. Throws Error, the
// text's `name` named: a text that is no ASCII DXF (the line named), a drawing without a closed
// outline, a bend line (its line in the file) that does not lie inside the outline.
DrawnPart ParsePartDxf(std::string_view text, const std::string& name, std::string_view bendLayer);

// The same from a file; Error names it and the reason it cannot be read.
DrawnPart ReadPartDxf(const std::string& path, std::string_view bendLayer);

}  // namespace ombrelo
