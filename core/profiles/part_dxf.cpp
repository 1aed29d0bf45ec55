// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a part's outline, cut-outs and bend lines from a DXF drawing.
#include "core/profiles/part_dxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/profiles/keep_out_dxf.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// Folds the letters A to Z only; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Loop {
    Contour contour;
    bool onOutlineLayer = false;
    // Positive for a counter-clockwise contour. It stays 0 until the pass over all the loops that
    // fills it in, and the choice of the outline relies on that pass having run.
    double area = 0;  // signed
};

// Whether the point lies inside the contour, its arcs taken as their chords' polygon refined.
bool Inside(double x, double y, const std::vector<PathVertex>& polygon) {
    // Counts how often a ray going right from the point crosses the edges; each crossing flips the
    // answer. In a square from (0,0) to (10,10), the point (5,5) meets only the edge at x = 10, so
    // one flip leaves it inside.
    bool inside = false;
    // j trails i by one and starts at the last vertex, which brings in the closing edge. An empty
    // polygon never enters the loop.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PathVertex& a = polygon[i];
        const PathVertex& b = polygon[j];
        // Testing one end as above and the other as not above counts a shared vertex once. It also
        // skips level edges, so the division never has a zero divisor.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double Distance(double x, double y, const std::vector<PathVertex>& polygon) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PathVertex& a = polygon[i];
        const PathVertex& b = polygon[(i + 1) % polygon.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
        // t is the nearest point's place along the edge, held to its ends. For the edge (0,0) to
        // (10,0) and the point (13,4), t is 1.3, clamped to 1, and the distance is 5. Two equal
        // vertices give d2 = 0, and the distance is taken to that point.
        const double t = d2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / d2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
    return best;
}

Contour Reversed(const Contour& contour) {
    // Each span's bulge belongs to its start: reversed, it moves to the other end and turns.
    Contour reversed;
    const std::size_t n = contour.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = n - 1 - k;
        const PathVertex& v = contour[i];
        // With three vertices, the first one out is vertex 2 and takes the bulge of vertex 1: the
        // span from 1 to 2 is now walked from 2 to 1, so its sign changes as well.
        const double bulge = contour[(i + n - 1) % n].bulge;
        reversed.push_back({v.x, v.y, -bulge});
    }
    return reversed;
}

}  // namespace

DrawnPart ParsePartDxf(std::string_view text, const std::string& name, std::string_view bendLayer) {
    DxfDrawing drawing = ParseDxfDrawing(text, name, bendLayer);
    std::vector<Loop> loops;
    for (DxfLoop& drawn : drawing.loops) {
        Loop loop;
        if (drawn.circle) {
            // A bulge of 1 is a half circle, so two vertices make the full one, counter-clockwise.
            // Centre (10,10) and radius 5 give (15,10) and (5,10); the second span closes back to
            // the first vertex.
            loop.contour = {{drawn.cx + drawn.radius, drawn.cy, 1.0}, {drawn.cx - drawn.radius, drawn.cy, 1.0}};
        } else {
            for (const DxfVertex& v : drawn.corners) loop.contour.push_back({v.x, v.y, v.bulge});
        }
        loop.onOutlineLayer = SameName(drawn.layer, "OUTLINE") || SameName(drawn.layer, "CUT");
        loops.push_back(std::move(loop));
    }
    for (Loop& loop : loops) loop.area = ContourArea(loop.contour);
    std::optional<std::size_t> outline;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // A loop without a usable area has no direction and no size to compare, so it can be
        // neither the outline nor, further down, a cut-out.
        if (!std::isfinite(loops[i].area) || loops[i].area == 0.0) continue;
        // The layer outranks the size. With areas of 500 on another layer, 100 on OUTLINE and 120
        // on CUT, the 100 displaces the 500 and the 120 then displaces the 100. Equal areas keep
        // the earlier loop.
        const bool better = !outline || (loops[i].onOutlineLayer && !loops[*outline].onOutlineLayer) ||
                            (loops[i].onOutlineLayer == loops[*outline].onOutlineLayer &&
                             std::abs(loops[i].area) > std::abs(loops[*outline].area));
        if (better) outline = i;
    }
    if (!outline) {
        throw Error(Message::Tr("%1: no closed outline: the part needs one (a closed polyline, a circle, an ellipse, a spline, or lines and arcs "
                                "joined end to end), on the layer OUTLINE or CUT or the largest one",
                                {name}));
    }
    DrawnPart part;
    part.warnings = std::move(drawing.warnings);
    // The drawing may run either way round; the sign of the area tells which, and the outline is
    // always stored counter-clockwise.
    part.outline = loops[*outline].area < 0 ? Reversed(loops[*outline].contour) : loops[*outline].contour;
    // The outline's arcs walked closely enough for the tests of what lies inside it.
    const std::vector<PathVertex> polygon = Flattened(part.outline, 0.001);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (i == *outline || loops[i].area == 0.0 || !std::isfinite(loops[i].area)) continue;
        const PathVertex& first = loops[i].contour.front();
        // The first vertex decides for the whole loop, which relies on loops not crossing the
        // outline. A loop that starts outside is left out without a warning.
        if (!Inside(first.x, first.y, polygon)) continue;
        part.cutOuts.push_back(loops[i].area > 0 ? Reversed(loops[i].contour) : loops[i].contour);
    }
    for (const DxfSegment& bend : drawing.setAside) {
        const BendLine b{bend.x0, bend.y0, bend.x1, bend.y1};
        // Bends usually end on the outline itself, where rounding can make Inside answer either
        // way, so a small distance is let pass. It grows with the coordinates: a bend from (0,50)
        // to (100,50) gets 0.000201.
        const double slack = 1e-6 * (1 + std::abs(b.x0) + std::abs(b.y0) + std::abs(b.x1) + std::abs(b.y1));
        for (const auto& [x, y] : {std::pair{b.x0, b.y0}, std::pair{b.x1, b.y1}}) {
            if (!Inside(x, y, polygon) && Distance(x, y, polygon) > slack)
                throw Error(Message::Tr("%1: the bend line at line %2 of the drawing does not lie inside the part's outline",
                                        {name, std::to_string(bend.line)}));
        }
        part.bends.push_back(b);
    }
    // From the outline's bounding box's corner, in mm.
    double left = std::numeric_limits<double>::infinity(), bottom = left;
    for (const PathVertex& v : part.outline) left = std::min(left, v.x), bottom = std::min(bottom, v.y);
    for (const Contour& c : part.cutOuts)
        for (const PathVertex& v : c) left = std::min(left, v.x), bottom = std::min(bottom, v.y);
    // Arcs may reach beyond their vertices: the flat pattern's bounds take them.
    const PartRect bounds = ContourBounds(part.outline);
    left = std::min(left, bounds.left), bottom = std::min(bottom, bounds.bottom);
    // One shift serves the outline, the cut-outs and the bends, so they keep their places relative
    // to each other. With left = 20 and bottom = -5, the point (30,0) becomes (10,5). Bulges need
    // no change, since moving an arc does not alter its shape.
    auto place = [&](double& x, double& y) {
        x -= left;
        y -= bottom;
    };
    for (PathVertex& v : part.outline) place(v.x, v.y);
    for (Contour& c : part.cutOuts)
        for (PathVertex& v : c) place(v.x, v.y);
    for (BendLine& b : part.bends) place(b.x0, b.y0), place(b.x1, b.y1);
    return part;
}

DrawnPart ReadPartDxf(const std::string& path, std::string_view bendLayer) {
    // The descriptor has to stay alive until ReadWhole has finished with it.
    const FileDescriptor file = OpenRegularFile(path, FolderNotFileReason());
    const std::string text = ReadWhole(file.Get(), path);
    // The limit is tested on the bytes read, before any parsing. The shift by 20 turns bytes into
    // the MB shown.
    if (static_cast<long long>(text.size()) > MaxPartDxfBytes)
        throw Error(Message::Tr("%1: the drawing is larger than %2 MB", {path, std::to_string(MaxPartDxfBytes >> 20)}));
    return ParsePartDxf(text, path, bendLayer);
}

}  // namespace ombrelo
