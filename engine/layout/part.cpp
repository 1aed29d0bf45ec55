// SPDX-License-Identifier: GPL-3.0-or-later
// The flat pattern of a folded part, and the perforation kept to its face.
#include "engine/layout/part.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/fixing.h"

namespace ombrelo {

namespace {

constexpr std::array<const char*, 4> FormNames = {"flat", "top-fold", "side-returns", "cassette"};
constexpr std::array<const char*, 3> ReliefNames = {"none", "rect", "round"};

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::string SideName(int side) {
    switch (side) {
        case SideTop: return Message::Tr("top");
        case SideRight: return Message::Tr("right");
        case SideBottom: return Message::Tr("bottom");
        default: break;
    }
    return Message::Tr("left");
}

void CheckRange(std::string_view what, double value, double low, double high) {
    if (!std::isfinite(value) || value < low || value > high)
        throw PartRefusal(Message::Tr("The part's %1 must be from %2 to %3: %4", {what, General(low), General(high), General(value)}));
}

// A corner's points in its own frame: `u` along the edge that leaves the corner, `v` back along
// the edge that comes into it, so that the frame turns as x, y do.
struct Frame {
    double cx, cy, ux, uy, vx, vy;
    PathVertex At(double a, double b, double bulge = 0.0) const {
        return {cx + a * ux + b * vx, cy + a * uy + b * vy, bulge};
    }
};

}  // namespace

const char* PartFormName(PartForm form) { return FormNames[static_cast<std::size_t>(form)]; }

std::optional<PartForm> PartFormNamed(std::string_view name) {
    for (std::size_t i = 0; i < FormNames.size(); ++i) {
        if (name == FormNames[i]) return static_cast<PartForm>(i);
    }
    return std::nullopt;
}

const char* ReliefShapeName(ReliefShape shape) { return ReliefNames[static_cast<std::size_t>(shape)]; }

std::optional<ReliefShape> ReliefShapeNamed(std::string_view name) {
    for (std::size_t i = 0; i < ReliefNames.size(); ++i) {
        if (name == ReliefNames[i]) return static_cast<ReliefShape>(i);
    }
    return std::nullopt;
}

std::array<bool, 4> FoldedSides(PartForm form) {
    switch (form) {
        case PartForm::TopFold: return {true, false, false, false};
        case PartForm::SideReturns: return {false, true, false, true};
        case PartForm::Cassette: return {true, true, true, true};
        case PartForm::Flat: break;
    }
    return {false, false, false, false};
}

double BendAllowance(double angle, double radius, double kFactor, double thickness) {
    return Radians(angle) * (radius + kFactor * thickness);
}

double OutsideSetback(double angle, double radius, double thickness) {
    return std::tan(Radians(angle) / 2.0) * (radius + thickness);
}

double BendDeduction(double angle, double radius, double kFactor, double thickness) {
    return 2.0 * OutsideSetback(angle, radius, thickness) - BendAllowance(angle, radius, kFactor, thickness);
}

FlatPattern MakeFlatPattern(const PartSpec& spec, double margin, std::string mark) {
    CheckRange(Message::Tr("face width"), spec.faceWidth, 0.01, MaxPartSide);
    CheckRange(Message::Tr("face height"), spec.faceHeight, 0.01, MaxPartSide);
    CheckRange(Message::Tr("thickness"), spec.thickness, 0.01, 100.0);
    CheckRange(Message::Tr("bend radius"), spec.radius, 0.0, MaxBendRadius);
    CheckRange(Message::Tr("bend angle"), spec.angle, MinBendAngle, MaxBendAngle);
    CheckRange(Message::Tr("K-factor"), spec.kFactor, MinKFactor, MaxKFactor);
    CheckRange(Message::Tr("bend clearance"), spec.BendClear(), 0.0, MaxPartSide);
    if (!(margin >= 0.0)) margin = 0.0;

    FlatPattern p;
    p.mark = std::move(mark);
    p.bendClear = spec.BendClear();
    const std::array<bool, 4> folded = FoldedSides(spec.form);
    const double allowance = BendAllowance(spec.angle, spec.radius, spec.kFactor, spec.thickness);
    const double setback = OutsideSetback(spec.angle, spec.radius, spec.thickness);
    std::array<double, 4> flat{};  // the flange's own flat, from the edge to its bend
    for (int s = 0; s < 4; ++s) {
        const double flange = spec.flanges[static_cast<std::size_t>(s)];
        if (!folded[static_cast<std::size_t>(s)]) {
            if (flange != 0.0)
                throw PartRefusal(Message::Tr("A %1 part has no flange on the %2: %3 mm", {PartFormName(spec.form), SideName(s), General(flange)}));
            continue;
        }
        CheckRange(Message::Tr("flange"), flange, 0.0, MaxPartSide);
        if (!(flange > setback))
            throw PartRefusal(Message::Tr("The flange of %1 mm on the %2 is not longer than its bend's setback of %3 mm",
                                          {General(flange), SideName(s), General(setback)}));
        flat[static_cast<std::size_t>(s)] = flange - setback;
        p.extents[static_cast<std::size_t>(s)] = flange - setback + allowance;
    }
    const auto& e = p.extents;
    const double faceFlatWidth = spec.faceWidth - setback * ((folded[SideLeft] ? 1 : 0) + (folded[SideRight] ? 1 : 0));
    const double faceFlatHeight = spec.faceHeight - setback * ((folded[SideTop] ? 1 : 0) + (folded[SideBottom] ? 1 : 0));
    if (!(faceFlatWidth > 0.0) || !(faceFlatHeight > 0.0))
        throw PartRefusal(Message::Tr("The bends' setbacks of %1 mm leave nothing of the face of %2 x %3 mm",
                                      {General(setback), General(spec.faceWidth), General(spec.faceHeight)}));
    p.width = e[SideLeft] + faceFlatWidth + e[SideRight];
    p.height = e[SideBottom] + faceFlatHeight + e[SideTop];
    p.form = spec.form;
    p.face = {e[SideLeft], e[SideBottom], p.width - e[SideRight], p.height - e[SideTop]};
    auto setbackOf = [&](int s) { return folded[static_cast<std::size_t>(s)] ? setback : 0.0; };
    p.outside = {p.face.left - setbackOf(SideLeft), p.face.bottom - setbackOf(SideBottom), p.face.right + setbackOf(SideRight),
                 p.face.top + setbackOf(SideTop)};
    std::array<double, 4> clear{};
    for (std::size_t s = 0; s < 4; ++s) clear[s] = folded[s] ? std::max(margin, p.bendClear) : margin;
    p.zone = {p.face.left + clear[SideLeft], p.face.bottom + clear[SideBottom], p.face.right - clear[SideRight],
              p.face.top - clear[SideTop]};
    if (!(p.zone.Width() > 0.0) || !(p.zone.Height() > 0.0))
        throw PartRefusal(Message::Tr("The margin and the bend clearance of %1 mm leave no room to perforate on the face of %2 x %3 mm",
                                      {General(std::max(margin, p.bendClear)), General(spec.faceWidth), General(spec.faceHeight)}));

    // The corners counter-clockwise from the bottom-left one: each the side that comes into it and
    // the side that leaves it.
    const std::array<Frame, 4> frames = {Frame{0, 0, 1, 0, 0, 1}, Frame{p.width, 0, 0, 1, -1, 0},
                                         Frame{p.width, p.height, -1, 0, 0, -1}, Frame{0, p.height, 0, -1, 1, 0}};
    const std::array<std::pair<int, int>, 4> sides = {std::pair{SideLeft, SideBottom}, {SideBottom, SideRight},
                                                      {SideRight, SideTop}, {SideTop, SideLeft}};
    const bool relieved = spec.relief != ReliefShape::None;
    if (relieved) CheckRange(Message::Tr("relief size"), spec.reliefSize, 0.01, MaxPartSide);
    const double half = spec.reliefSize / 2.0;
    for (std::size_t k = 0; k < 4; ++k) {
        const Frame& f = frames[k];
        const auto [in, out] = sides[k];
        if (!folded[static_cast<std::size_t>(in)] || !folded[static_cast<std::size_t>(out)]) {
            p.outline.push_back(f.At(0, 0));
            continue;
        }
        const double a = e[static_cast<std::size_t>(in)], b = e[static_cast<std::size_t>(out)];
        p.notches.push_back({f.At(0, 0), f.At(a, 0), f.At(a, b), f.At(0, b)});
        const PathVertex inner = f.At(a, b);
        if (!relieved) {
            p.outline.insert(p.outline.end(), {f.At(0, b), f.At(a, b), f.At(a, 0)});
            continue;
        }
        if (!(half < std::min(flat[static_cast<std::size_t>(in)], flat[static_cast<std::size_t>(out)])) ||
            !(half < std::min(faceFlatWidth, faceFlatHeight) / 2.0))
            throw PartRefusal(Message::Tr("The corner relief of %1 mm does not fit the flanges of the %2 and the %3",
                                          {General(spec.reliefSize), SideName(in), SideName(out)}));
        p.reliefs.push_back({spec.relief, inner.x, inner.y, spec.reliefSize});
        if (spec.relief == ReliefShape::Round) {
            // Three quarters of a circle round the inner corner, clockwise.
            const double bulge = -std::tan(Radians(270.0) / 4.0);
            p.outline.insert(p.outline.end(), {f.At(0, b), f.At(a - half, b, bulge), f.At(a, b - half), f.At(a, 0)});
            p.notches.push_back({f.At(a + half, b, 1.0), f.At(a - half, b, 1.0)});
        } else {
            p.outline.insert(p.outline.end(), {f.At(0, b), f.At(a - half, b), f.At(a - half, b + half), f.At(a + half, b + half),
                                               f.At(a + half, b - half), f.At(a, b - half), f.At(a, 0)});
            p.notches.push_back({f.At(a - half, b - half), f.At(a + half, b - half), f.At(a + half, b + half), f.At(a - half, b + half)});
        }
    }

    // The bend lines at the middle of each allowance, along the flange between its ends.
    auto notched = [&](int s, int t) { return folded[static_cast<std::size_t>(s)] && folded[static_cast<std::size_t>(t)]; };
    const double middle = allowance / 2.0;
    if (folded[SideBottom]) {
        const double y = flat[SideBottom] + middle;
        p.bends.push_back({notched(SideBottom, SideLeft) ? e[SideLeft] : 0.0, y,
                           notched(SideBottom, SideRight) ? p.width - e[SideRight] : p.width, y});
    }
    if (folded[SideRight]) {
        const double x = p.width - flat[SideRight] - middle;
        p.bends.push_back({x, notched(SideRight, SideBottom) ? e[SideBottom] : 0.0, x,
                           notched(SideRight, SideTop) ? p.height - e[SideTop] : p.height});
    }
    if (folded[SideTop]) {
        const double y = p.height - flat[SideTop] - middle;
        p.bends.push_back({notched(SideTop, SideRight) ? p.width - e[SideRight] : p.width, y,
                           notched(SideTop, SideLeft) ? e[SideLeft] : 0.0, y});
    }
    if (folded[SideLeft]) {
        const double x = flat[SideLeft] + middle;
        p.bends.push_back({x, notched(SideLeft, SideTop) ? p.height - e[SideTop] : p.height, x,
                           notched(SideLeft, SideBottom) ? e[SideBottom] : 0.0});
    }

    // The mark in the bottom flange where there is one, else in the face's bottom-left corner.
    p.markHeight = std::min(5.0, std::max(0.5, (folded[SideBottom] ? flat[SideBottom] : p.face.Height()) / 3.0));
    p.markX = p.face.left + p.markHeight;
    p.markY = folded[SideBottom] ? (flat[SideBottom] - p.markHeight) / 2.0 : p.face.bottom + p.markHeight / 2.0;
    return p;
}

double ContourLength(const Contour& contour) {
    double length = 0.0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        if (a.bulge == 0.0) {
            length += chord;
            continue;
        }
        const double theta = 4.0 * std::atan(std::fabs(a.bulge));  // the arc's angle
        if (chord == 0.0) continue;
        const double r = chord / (2.0 * std::sin(theta / 2.0));
        length += r * theta;
    }
    return length;
}

double ContourArea(const Contour& contour) {
    double area = 0.0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        area += (a.x * b.y - b.x * a.y) / 2.0;
        if (a.bulge == 0.0) continue;
        // The arc's segment beyond its chord: to the right of a counter-clockwise arc's chord.
        const double theta = 4.0 * std::atan(std::fabs(a.bulge));
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        if (chord == 0.0) continue;
        const double r = chord / (2.0 * std::sin(theta / 2.0));
        const double segment = r * r / 2.0 * (theta - std::sin(theta));
        area += a.bulge > 0 ? segment : -segment;
    }
    return area;
}

PartRect ContourBounds(const Contour& contour) {
    PartRect r{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PathVertex& v : Flattened(contour, 0.001)) {
        r.left = std::min(r.left, v.x), r.bottom = std::min(r.bottom, v.y);
        r.right = std::max(r.right, v.x), r.top = std::max(r.top, v.y);
    }
    return r;
}

std::vector<PathVertex> Flattened(const Contour& contour, double tolerance) {
    std::vector<PathVertex> points;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        points.push_back({a.x, a.y, 0.0});
        if (a.bulge == 0.0) continue;
        const double theta = 4.0 * std::atan(a.bulge);  // signed
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        if (chord == 0.0) continue;
        const double r = chord / (2.0 * std::sin(std::fabs(theta) / 2.0));
        const double along = (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
        const double cx = (a.x + b.x) / 2.0 - along * (b.y - a.y), cy = (a.y + b.y) / 2.0 + along * (b.x - a.x);
        const double step = tolerance < r ? 2.0 * std::acos(1.0 - tolerance / r) : std::numbers::pi / 2.0;
        const int steps = static_cast<int>(std::min(4096.0, std::ceil(std::fabs(theta) / step)));
        const double a0 = std::atan2(a.y - cy, a.x - cx);
        for (int k = 1; k < steps; ++k) {
            const double angle = a0 + theta * k / steps;
            points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), 0.0});
        }
    }
    return points;
}

FlatPattern DrawnFlatPattern(const Contour& outline, const std::vector<Contour>& cutOuts, const std::vector<BendLine>& bends,
                             double bendClear, std::string mark) {
    FlatPattern p;
    p.drawn = true;
    p.mark = std::move(mark);
    p.outline = outline;
    p.cutOuts = cutOuts;
    p.bends = bends;
    p.bendClear = bendClear;
    const PartRect bounds = ContourBounds(outline);
    p.width = bounds.right;
    p.height = bounds.top;
    p.face = p.outside = p.zone = {0.0, 0.0, p.width, p.height};
    p.markHeight = std::min(5.0, std::max(0.5, std::min(p.width, p.height) / 20.0));
    p.markX = p.width / 2.0;
    p.markY = p.height / 2.0;
    return p;
}

void KeepToDrawing(HoleGrid& grid, const FlatPattern& p, double margin) {
    if (grid.size() == 0) return;
    constexpr double tolerance = 0.005;  // mm the arcs' chords stray from them, to the safe side of the test below
    struct Edge {
        double ax, ay, bx, by;
        int polygon;  // 0 the outline, k the k-th cut-out
    };
    std::vector<Edge> edges;
    auto add = [&](const Contour& contour, int polygon) {
        const std::vector<PathVertex> points = Flattened(contour, tolerance);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PathVertex& a = points[i];
            const PathVertex& b = points[(i + 1) % points.size()];
            edges.push_back({a.x, a.y, b.x, b.y, polygon});
        }
    };
    add(p.outline, 0);
    for (std::size_t k = 0; k < p.cutOuts.size(); ++k) add(p.cutOuts[k], static_cast<int>(k) + 1);
    const int polygons = static_cast<int>(p.cutOuts.size()) + 1;
    // Each level's reach: the circle round its outline.
    std::vector<double> reach(grid.dies.shapes.size(), 0.0);
    double most = 0.0;
    for (std::size_t k = 1; k < grid.dies.shapes.size(); ++k) {
        const DieShape& shape = grid.dies.shapes[k];
        if (shape.Known()) reach[k] = std::hypot(shape.sizeX, shape.sizeY) / 2.0;
        if (k - 1 < grid.counts.size() && grid.counts[k - 1] > 0) most = std::max(most, reach[k]);
    }
    const double band = most + std::max(margin, p.bendClear) + tolerance + 1.0;
    auto distance = [](double x, double y, double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay, d2 = dx * dx + dy * dy;
        const double t = d2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / d2, 0.0, 1.0) : 0.0;
        return std::hypot(x - ax - t * dx, y - ay - t * dy);
    };
    std::vector<const Edge*> near;
    std::vector<char> inside(static_cast<std::size_t>(polygons));
    std::vector<double> nearest(static_cast<std::size_t>(polygons));
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const double y = p.height - grid.Y(r);
        near.clear();
        for (const Edge& e : edges) {
            if (std::min(e.ay, e.by) - band <= y && y <= std::max(e.ay, e.by) + band) near.push_back(&e);
        }
        std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const std::uint8_t level = levels[c];
            if (level == 0) continue;
            const double x = grid.X(r, c), need = reach[level] + margin - EdgeTolerance;
            std::fill(inside.begin(), inside.end(), 0);
            std::fill(nearest.begin(), nearest.end(), std::numeric_limits<double>::infinity());
            for (const Edge* e : near) {
                if ((e->ay > y) != (e->by > y) && x < (e->bx - e->ax) * (y - e->ay) / (e->by - e->ay) + e->ax)
                    inside[static_cast<std::size_t>(e->polygon)] ^= 1;
                nearest[static_cast<std::size_t>(e->polygon)] =
                    std::min(nearest[static_cast<std::size_t>(e->polygon)], distance(x, y, e->ax, e->ay, e->bx, e->by));
            }
            bool keep = inside[0] && nearest[0] >= need;
            for (int k = 1; keep && k < polygons; ++k) keep = !inside[static_cast<std::size_t>(k)] && nearest[static_cast<std::size_t>(k)] >= need;
            for (std::size_t b = 0; keep && b < p.bends.size(); ++b) {
                const BendLine& bend = p.bends[b];
                keep = distance(x, y, bend.x0, bend.y0, bend.x1, bend.y1) >= reach[level] + p.bendClear - EdgeTolerance;
            }
            if (keep) continue;
            levels[c] = 0;
            --grid.counts[level - 1u];
        }
    }
}

void KeepInside(HoleGrid& grid, const std::vector<DieShape>& shapes, double left, double top, double right, double bottom) {
    auto shifted = [](const std::vector<double>& values, double by) {
        std::vector<double> moved(values);
        for (double& v : moved) v -= by;
        return moved;
    };
    const std::vector<double> evenX = shifted(grid.evenRowX, left), oddX = shifted(grid.oddRowX, left);
    const std::vector<double> rowY = shifted(grid.rowY, top);
    // A hole that only touches the zone's edge stays, as at the sheet's edges.
    ForEachHitNearEdgeAt(grid, evenX, oddX, rowY, right - left, bottom - top, shapes, 0.0, EdgeTolerance,
                         [&grid](std::uint8_t level, std::size_t index) {
                             grid.levels[index] = 0;
                             --grid.counts[level - 1u];
                         });
}

void MoveGrid(HoleGrid& grid, double dx, double dy) {
    for (double& x : grid.evenRowX) x += dx;
    for (double& x : grid.oddRowX) x += dx;
    for (double& y : grid.rowY) y += dy;
    // The picture's frame moves with the holes, so that what is seen of the sheet and of its
    // picture lies in the same place (the frame's pixel map is the lattice's own, unmoved).
    grid.geometry.frame.left += dx;
    grid.geometry.frame.top += dy;
}

FixingHoles LayOutPartFixing(const DieEntry& die, const FlatPattern& pattern, const PartSpec& spec, double inset,
                             double spacing) {
    if (pattern.drawn) return LayOutDrawnFixing(die, pattern, inset, spacing);
    const std::array<bool, 4> folded = FoldedSides(spec.form);
    if (std::none_of(folded.begin(), folded.end(), [](bool f) { return f; }))
        return LayOutFixingHoles(die, pattern.width, pattern.height, inset, spacing);
    // The die and spacing checked as round a sheet; the holes themselves go on the flanges.
    FixingHoles holes = LayOutFixingHoles(die, 4.0 * inset + 2.0, 4.0 * inset + 2.0, inset, spacing);
    holes.x.clear();
    holes.y.clear();
    const double reach = std::max(holes.shape.sizeX, holes.shape.sizeY) / 2.0;
    const double allowance = BendAllowance(spec.angle, spec.radius, spec.kFactor, spec.thickness);
    const double w = pattern.width, h = pattern.height;
    const auto& e = pattern.extents;
    auto notched = [&](int s, int t) { return folded[static_cast<std::size_t>(s)] && folded[static_cast<std::size_t>(t)]; };
    std::vector<double> x, y;  // y above the bottom edge
    for (int s : {SideBottom, SideRight, SideTop, SideLeft}) {
        if (!folded[static_cast<std::size_t>(s)]) continue;
        const double flat = e[static_cast<std::size_t>(s)] - allowance;
        if (!(inset + reach <= flat - pattern.bendClear))
            throw PartRefusal(Message::Tr("Fixing holes %1 mm in on the %2 flange come closer than %3 mm to its bend",
                                          {General(inset), SideName(s), General(pattern.bendClear)}));
        const bool horizontal = s == SideBottom || s == SideTop;
        const int before = horizontal ? SideLeft : SideBottom, after = horizontal ? SideRight : SideTop;
        const double from = (notched(s, before) ? e[static_cast<std::size_t>(before)] : 0.0) + inset;
        const double to = (horizontal ? w : h) - (notched(s, after) ? e[static_cast<std::size_t>(after)] : 0.0) - inset;
        if (!(to > from))
            throw PartRefusal(Message::Tr("The %1 flange is too short for fixing holes %2 mm in from its ends",
                                          {SideName(s), General(inset)}));
        std::vector<double> stations = FixingStations(from, to, spacing);
        if (s == SideTop || s == SideLeft) std::reverse(stations.begin(), stations.end());
        for (double at : stations) {
            if (s == SideBottom) x.push_back(at), y.push_back(inset);
            else if (s == SideRight) x.push_back(w - inset), y.push_back(at);
            else if (s == SideTop) x.push_back(at), y.push_back(h - inset);
            else x.push_back(inset), y.push_back(at);
        }
    }
    holes.x = std::move(x);
    for (double above : y) holes.y.push_back(h - above);
    return holes;
}

}  // namespace ombrelo

namespace ombrelo {

namespace {

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, d2 = dx * dx + dy * dy;
    const double t = d2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / d2, 0.0, 1.0) : 0.0;
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// A contour walked as a polygon, for what lies inside it and how far from it.
struct Walked {
    std::vector<PathVertex> points;

    bool Inside(double x, double y) const {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const PathVertex& a = points[i];
            const PathVertex& b = points[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    }
    double From(double x, double y) const {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PathVertex& a = points[i];
            const PathVertex& b = points[(i + 1) % points.size()];
            best = std::min(best, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
        }
        return best;
    }
};

}  // namespace

FixingHoles LayOutDrawnFixing(const DieEntry& die, const FlatPattern& p, double inset, double spacing) {
    // The die and spacing checked as round a sheet; the holes themselves go along the outline.
    FixingHoles holes = LayOutFixingHoles(die, 4.0 * inset + 2.0, 4.0 * inset + 2.0, inset, spacing);
    holes.x.clear();
    holes.y.clear();
    // The circle round the hole's outline, as the perforation's holes are measured.
    const double reach = std::hypot(holes.shape.sizeX, holes.shape.sizeY) / 2.0;
    constexpr double slack = 1e-6;  // mm: a station exactly `inset` from two spans is on both
    const Walked outline{Flattened(p.outline, 0.001)};
    std::vector<Walked> cutOuts;
    for (const Contour& c : p.cutOuts) cutOuts.push_back({Flattened(c, 0.001)});
    // The outline's centre of area, on the face's side of every bend.
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < outline.points.size(); ++i) {
        const PathVertex& a = outline.points[i];
        const PathVertex& b = outline.points[(i + 1) % outline.points.size()];
        const double cross = a.x * b.y - b.x * a.y;
        area += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    if (area != 0.0) cx /= 3.0 * area, cy /= 3.0 * area;

    const auto fits = [&](double x, double y) {
        if (!outline.Inside(x, y) || outline.From(x, y) < inset - slack) return false;
        for (const Walked& c : cutOuts) {
            if (c.Inside(x, y) || c.From(x, y) < inset - slack) return false;
        }
        for (const BendLine& b : p.bends) {
            if (SegmentDistance(x, y, b.x0, b.y0, b.x1, b.y1) < reach + p.bendClear - slack) return false;
        }
        return true;
    };
    std::vector<double> x, y;  // y above the bottom edge
    const auto lay = [&](double sx, double sy) {
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (std::hypot(x[k] - sx, y[k] - sy) < 0.01) return;  // a corner's hole, laid from the span before
        }
        x.push_back(sx);
        y.push_back(sy);
    };
    const std::size_t n = p.outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PathVertex& a = p.outline[i];
        const PathVertex& b = p.outline[(i + 1) % n];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (a.bulge != 0.0 || !(length > 2.0 * inset)) continue;
        const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
        const double nx = -uy, ny = ux;  // inwards: the outline runs counter-clockwise
        if (!p.bends.empty()) {
            // The bend this span is a flange's edge of, the nearest.
            const BendLine* flange = nullptr;
            double band = 0.0;
            for (const BendLine& bend : p.bends) {
                const double bl = std::hypot(bend.x1 - bend.x0, bend.y1 - bend.y0);
                if (!(bl > 0.0)) continue;
                const double bx = (bend.x1 - bend.x0) / bl, by = (bend.y1 - bend.y0) / bl;
                if (std::fabs(ux * by - uy * bx) > std::sin(Radians(0.5))) continue;
                const double t0 = (bend.x0 - a.x) * ux + (bend.y0 - a.y) * uy, t1 = (bend.x1 - a.x) * ux + (bend.y1 - a.y) * uy;
                if (!(std::min(std::max(t0, t1), length) - std::max(std::min(t0, t1), 0.0) > 0.0)) continue;
                // Signed distances from the bend's line: the span's and the centre's on either side.
                const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
                const double span = (mx - bend.x0) * -by + (my - bend.y0) * bx;
                const double centre = (cx - bend.x0) * -by + (cy - bend.y0) * bx;
                if (!(span * centre < 0.0)) continue;
                if (!flange || std::fabs(span) < band) flange = &bend, band = std::fabs(span);
            }
            if (!flange) continue;
            if (!(inset + reach + p.bendClear <= band + slack))
                throw PartRefusal(Message::Tr("Fixing holes %1 mm in from the drawn outline come closer than %2 mm to its bend at X%3 Y%4",
                                              {General(inset), General(p.bendClear), General((flange->x0 + flange->x1) / 2.0),
                                               General((flange->y0 + flange->y1) / 2.0)}));
        }
        // The stretches of the line `inset` in where a hole fits, found at short steps and their
        // ends then sought exactly.
        const auto at = [&](double t, double& sx, double& sy) {
            sx = a.x + ux * t + nx * inset;
            sy = a.y + uy * t + ny * inset;
        };
        const auto fitsAt = [&](double t) {
            double sx, sy;
            at(t, sx, sy);
            return fits(sx, sy);
        };
        const auto edge = [&](double in, double out) {  // `in` fits, `out` does not
            for (int k = 0; k < 40; ++k) {
                const double mid = (in + out) / 2.0;
                (fitsAt(mid) ? in : out) = mid;
            }
            return in;
        };
        const int steps = static_cast<int>(std::clamp(std::ceil(length / 0.5), 16.0, 20000.0));
        double from = 0.0;
        bool open = false;
        const auto stations = [&](double t0, double t1) {
            const std::vector<double> along = t1 - t0 < 1e-6 ? std::vector<double>{t0} : FixingStations(t0, t1, spacing);
            for (double t : along) {
                double sx, sy;
                at(t, sx, sy);
                lay(sx, sy);
            }
        };
        for (int k = 0; k <= steps; ++k) {
            const double t = length * k / steps;
            const bool now = fitsAt(t);
            if (now && !open) {
                from = k == 0 ? t : edge(t, length * (k - 1) / steps);
                open = true;
            } else if (!now && open) {
                stations(from, edge(length * (k - 1) / steps, t));
                open = false;
            }
        }
        if (open) stations(from, length);
    }
    if (x.empty())
        throw PartRefusal(Message::Tr("No straight edge of the drawn outline has room for fixing holes %1 mm in from it", {General(inset)}));
    holes.x = std::move(x);
    for (double above : y) holes.y.push_back(p.height - above);
    return holes;
}

}  // namespace ombrelo
