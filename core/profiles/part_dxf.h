// SPDX-License-Identifier: GPL-3.0-or-later
// A part drawn by hand: its outline, cut-outs and bend lines read from an ASCII DXF drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/part.h"

namespace ombrelo {

inline constexpr long long MaxPartDxfBytes = 64LL << 20;
inline constexpr std::size_t MaxPartDxfVertices = 100000;

// What a drawing gives of a part, in mm from the outline's bounding box's bottom-left corner.
struct DrawnPart {
    Contour outline;               // counter-clockwise
    std::vector<Contour> cutOuts;  // clockwise, each inside the outline
    std::vector<BendLine> bends;
};

// The closed loops of the ENTITIES section (closed LWPOLYLINE, their arcs as bulges, and CIRCLE)
// and the bend lines (LINE, or an open LWPOLYLINE of two vertices, on `bendLayer`, letter case
// ignored). The outline is the closed loop on the layer OUTLINE or CUT, else the largest closed
// loop; the closed loops inside it are its cut-outs. Lengths in the drawing's $INSUNITS (inches,
// feet, mm, cm, m; mm when it names none). Throws Error, the text's `name` named: a text that is
// no ASCII DXF (the line named), a drawing without a closed outline, a bend line (its line in the
// file) that does not lie inside the outline.
DrawnPart ParsePartDxf(std::string_view text, const std::string& name, std::string_view bendLayer);

// The same from a file; Error names it and the reason it cannot be read.
DrawnPart ReadPartDxf(const std::string& path, std::string_view bendLayer);

}  // namespace ombrelo
