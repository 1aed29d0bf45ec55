// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's picture: the coverage of the holes, then the shapes over it filled by a scanline
// rasterizer (sixteen sub-rows a pixel, exact coverage along each), in the painter's order.
#include "engine/report/sheet_drawing.h"

#include <algorithm>
#include <limits>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>

namespace ombrelo {

namespace {

// Turns a scene of a punched sheet into pixels and also builds the scenes, colours and picture
// sizes that drawing needs. DrawSheetPixels drives it: CoverSheet paints the metal and holes and
// hands back the sheet's visible pixels and the holes left to draw as shapes. Every later layer
// except the margin becomes polygons in a Region, which Canvas::Draw passes to PaintRegion, where
// two Scanners turn edges into spans and spans into pixel coverage. Each layer blends over what
// the image already holds, so the order of the calls decides what stays visible. Canvas carries
// the shared image, clip and position.
struct Point {
    double x = 0.0, y = 0.0;
};
using Polygon = std::vector<Point>;  // closed: the last point joins the first

// A region of the image: its polygons filled by the non-zero rule (every polygon's own winding
// counts, so pieces laid over each other make their union) or the even-odd rule, less another.
struct Region {
    std::vector<Polygon> polygons;
    // Even-odd makes rings and cut-outs from nested polygons. Strokes need the non-zero rule,
    // because their overlapping pieces would cancel each other out here.
    bool evenOdd = false;
    std::vector<Polygon> minus;  // filled non-zero, taken away
};

// Coverage is sampled vertically and exact horizontally, so a level edge can only take steps of
// 1/16 of a pixel while an upright one is smooth.
constexpr int SubRows = 16;

// What a paint does to the pixels it covers: its colour at its opacity, through a hatching.
enum class Fill { Solid, Hatch };
struct Paint {
    std::uint32_t colour = 0;
    // 0 to 255, multiplied by the coverage of each pixel. At 0 or less PaintRegion paints nothing.
    int alpha = 255;
    Fill fill = Fill::Solid;
};

// One side of a polygon, stored with y0 < y1 whichever way it was drawn. Scanner relies on that
// order to start and retire edges, and on the difference never being zero when it divides by it.
struct Edge {
    double x0, y0, x1, y1;
    // +1 or -1: the direction the side ran in before its ends were put in order, after its polygon
    // was turned the common way.
    int winding;
};

using Spans = std::vector<std::pair<double, double>>;

// The spans of a set of polygons line by line, the lines taken from the top down: only the edges
// that reach the line are looked at.
class Scanner {
public:
    Scanner(std::vector<Edge> edges, bool evenOdd) : edges_(std::move(edges)), evenOdd_(evenOdd) {
        // Sorting by the upper end lets On take new edges from the front with one index that never
        // goes back.
        std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    }
    // The spans on the line y, sorted and apart; y grows from one call to the next.
    const Spans& On(double y) {
        while (next_ < edges_.size() && edges_[next_].y0 <= y) active_.push_back(&edges_[next_++]);
        // An edge counts from y0 up to but not including y1. Where two sides meet at a vertex
        // lying exactly on the line, the one ending there is dropped and the one starting there
        // counts, so the outline is crossed once and not twice.
        active_.erase(std::remove_if(active_.begin(), active_.end(), [y](const Edge* e) { return e->y1 <= y; }), active_.end());
        spans_.clear();
        crossings_.clear();
        for (const Edge* e : active_) {
            if (y < e->y0) continue;
            // Linear interpolation along the edge. The division is sound because EdgesOf leaves
            // out level sides.
            crossings_.emplace_back(e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->winding);
        }
        // Pairs sort by x and then by winding. EdgesOf gives left sides -1 and right sides +1 on a
        // plain rectangle, so at an equal x the next piece opens before the last one closes.
        std::sort(crossings_.begin(), crossings_.end());
        int winding = 0;
        double from = 0.0;
        for (const auto& [x, w] : crossings_) {
            // Take pieces at 0..4 and 2..6. Non-zero counts -1, -2, -1, 0 and yields one span
            // 0..6; even-odd flips at each crossing and yields 0..2 and 4..6.
            const bool inside = evenOdd_ ? (winding & 1) != 0 : winding != 0;
            winding += evenOdd_ ? 1 : w;
            const bool now = evenOdd_ ? (winding & 1) != 0 : winding != 0;
            if (!inside && now) from = x;
            if (inside && !now && x > from) {
                // Spans that touch are joined, as Subtract expects them apart. Under even-odd,
                // 0..4 and 4..8 close and reopen at 4 and become 0..8.
                if (!spans_.empty() && spans_.back().second >= from) spans_.back().second = std::max(spans_.back().second, x);
                else spans_.emplace_back(from, x);
            }
        }
        // The reference is to a member that the next call overwrites, so the caller must finish
        // with one line before asking for the next.
        return spans_;
    }
    bool Empty() const { return edges_.empty(); }

private:
    std::vector<Edge> edges_;
    bool evenOdd_;
    std::size_t next_ = 0;
    // Points into edges_, which therefore must not change or move once scanning has begun.
    std::vector<const Edge*> active_;
    Spans spans_;
    std::vector<std::pair<double, int>> crossings_;
};

// a less b, both sorted and apart.
void Subtract(const Spans& a, const Spans& b, Spans& out) {
    // The output is emptied first, so it must not be the same vector as either input.
    out.clear();
    std::size_t j = 0;
    for (auto [from, to] : a) {
        while (j < b.size() && b[j].second <= from) ++j;
        // A second index looks ahead, since one span of b may reach over several spans of a and j
        // must still find it for the next one.
        std::size_t k = j;
        while (k < b.size() && b[k].first < to) {
            if (b[k].first > from) out.emplace_back(from, b[k].first);
            // With a = 0..10 and b = 2..3, 5..12, this gives 0..2, then 3..5; from ends at 12,
            // past the end of a, so no tail is added.
            from = std::max(from, b[k].second);
            ++k;
        }
        if (to > from) out.emplace_back(from, to);
    }
}

// The polygons' edges, each polygon turned the same way round: under the non-zero rule pieces laid
// over each other make their union whichever way they were drawn.
std::vector<Edge> EdgesOf(const std::vector<Polygon>& polygons) {
    std::vector<Edge> edges;
    for (const Polygon& polygon : polygons) {
        // Twice the signed area by the shoelace sum; only its sign is used. An empty polygon skips
        // both loops, so helpers may return one to mean that there is nothing to draw.
        double area = 0.0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point& a = polygon[i];
            const Point& b = polygon[(i + 1) % polygon.size()];
            area += a.x * b.y - b.x * a.y;
        }
        // Without a common turn, two overlapping pieces drawn opposite ways would sum to winding 0
        // where they overlap and leave a gap there.
        const int turn = area < 0.0 ? -1 : 1;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point& a = polygon[i];
            const Point& b = polygon[(i + 1) % polygon.size()];
            // A level side crosses no scan line in a single point, and its neighbours already mark
            // where the span starts and ends.
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, turn});
            else edges.push_back({b.x, b.y, a.x, a.y, -turn});
        }
    }
    return edges;
}

// Paints the region into the pixels within `clip`; the hatching's lines through the pixels whose
// x + y is `phase` modulo eight, so that they stay on the sheet as it moves.
void PaintRegion(const PixelView& image, const PixelRect& clip, const Region& region, const Paint& paint, int phase) {
    // The clip must lie within the image: the pixel writes below are checked against nothing else.
    if (clip.Empty() || region.polygons.empty() || paint.alpha <= 0) return;
    const std::vector<Edge> edges = EdgesOf(region.polygons);
    // Polygons that are all empty or flat leave no edges, and the bounds below start from the
    // first one.
    if (edges.empty()) return;
    double top = edges.front().y0, bottom = edges.front().y1, left = edges.front().x0, right = left;
    for (const Edge& e : edges) {
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
        left = std::min({left, e.x0, e.x1});
        right = std::max({right, e.x0, e.x1});
    }
    // Bounds are rounded outwards to whole pixels so that partly covered ones are kept, then cut
    // to the clip, whose right and bottom are exclusive.
    const int y0 = std::max(clip.top, static_cast<int>(std::floor(top)));
    const int y1 = std::min(clip.bottom, static_cast<int>(std::ceil(bottom)));
    const int x0 = std::max(clip.left, static_cast<int>(std::floor(left)));
    const int x1 = std::min(clip.right, static_cast<int>(std::ceil(right)));
    if (y0 >= y1 || x0 >= x1) return;
    // The share of each pixel in the current row that is covered, indexed from x0 and cleared for
    // each row.
    std::vector<double> cover(static_cast<std::size_t>(x1 - x0), 0.0);
    // The area taken away has its own scanner with the non-zero rule, whatever rule the region
    // itself uses.
    Scanner scanner(edges, region.evenOdd), minus(EdgesOf(region.minus), false);
    Spans kept;
    const int red = static_cast<int>((paint.colour >> 16) & 0xFFu), green = static_cast<int>((paint.colour >> 8) & 0xFFu),
              blue = static_cast<int>(paint.colour & 0xFFu);
    for (int y = y0; y < y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0);
        bool any = false;
        for (int s = 0; s < SubRows; ++s) {
            // Lines run through the middles of the sub-rows, at y + 1/32, y + 3/32 and so on. They
            // only ever increase from row to row, which both scanners require.
            const double line = y + (s + 0.5) / SubRows;
            const Spans& spans = scanner.On(line);
            const Spans* use = &spans;
            if (!minus.Empty()) {
                Subtract(spans, minus.On(line), kept);
                use = &kept;
            }
            if (use->empty()) continue;
            for (auto [from, to] : *use) {
                // Spans are cut to the painted columns, which keeps the index into cover in range.
                from = std::max(from, static_cast<double>(x0));
                to = std::min(to, static_cast<double>(x1));
                if (!(to > from)) continue;
                any = true;
                // The last pixel is the one before the ceiling, so a span ending exactly on a
                // boundary does not touch the next pixel.
                const int first = static_cast<int>(std::floor(from)), last = static_cast<int>(std::ceil(to)) - 1;
                for (int x = first; x <= last; ++x) {
                    // For a span 2.25..4.5, pixels 2, 3 and 4 get 0.75, 1 and 0.5, each then
                    // divided by the sixteen sub-rows.
                    const double part = std::min(to, x + 1.0) - std::max(from, static_cast<double>(x));
                    cover[static_cast<std::size_t>(x - x0)] += part / SubRows;
                }
            }
        }
        if (!any) continue;
        std::uint32_t* row = image.bits + static_cast<std::size_t>(y) * image.stride;
        for (int x = x0; x < x1; ++x) {
            // Rounding in the sum may push a full pixel slightly above 1, which would overshoot
            // the colour in the mix.
            double k = std::min(1.0, cover[static_cast<std::size_t>(x - x0)]);
            if (k <= 0.0) continue;
            // The hatching: lines rising to the right, one pixel wide, eight apart.
            if (paint.fill == Fill::Hatch && ((x + y - phase) & 7) != 0) continue;
            k *= paint.alpha / 255.0;
            std::uint32_t& pixel = row[x];
            // A linear blend rounded to the nearest value: from 0 to 255 at k = 0.5 gives 128.
            auto mix = [k](int from, int to) { return static_cast<std::uint32_t>(std::floor(from + (to - from) * k + 0.5)); };
            // The pixel is left fully opaque whatever the paint's alpha, which acts only through
            // the blend.
            pixel = 0xFF000000u | (mix(static_cast<int>((pixel >> 16) & 0xFFu), red) << 16) |
                    (mix(static_cast<int>((pixel >> 8) & 0xFFu), green) << 8) | mix(static_cast<int>(pixel & 0xFFu), blue);
        }
    }
}

// --- shapes, in image pixels ---

Polygon Rectangle(double left, double top, double right, double bottom) {
    // Callers may give the corners in either direction, as EdgesOf settles the turn.
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// An ellipse by chords of at most about two pixels.
Polygon Ellipse(double cx, double cy, double rx, double ry) {
    const double around = 2.0 * std::numbers::pi * std::max(rx, ry);
    // A radius of 10 pixels has a circumference of about 62.8, so 32 chords. The floor of 16 keeps
    // tiny circles round, and the ceiling bounds the work for huge ones.
    const int n = std::clamp(static_cast<int>(std::ceil(around / 2.0)), 16, 1024);
    Polygon polygon;
    polygon.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        polygon.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return polygon;
}

// A die's outline about a centre.
Polygon OutlinePolygon(const DieShape& outline, double scale, double cx, double cy) {
    const double w = outline.sizeX * scale, h = outline.sizeY * scale;
    switch (outline.kind) {
        case DieShapeKind::Round: return Ellipse(cx, cy, w / 2.0, h / 2.0);
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: return Rectangle(cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0);
        case DieShapeKind::Obround: {
            // Two half circles joined by the straight sides.
            const double r = std::min(w, h) / 2.0;
            const int n = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * r / 2.0)), 8, 512);
            // The centres of the two end arcs sit half the excess length either side of the
            // middle: a 20 by 8 shape has r = 4 and centres at cx - 6 and cx + 6. With equal sides
            // both fall on the centre and the arcs make a circle.
            const double ax = w > h ? cx - w / 2.0 + r : cx, ay = w > h ? cy : cy - h / 2.0 + r;
            const double bx = w > h ? cx + w / 2.0 - r : cx, by = w > h ? cy : cy + h / 2.0 - r;
            // Angles run with y downwards. A wide shape starts its left arc at the bottom, a tall
            // one its top arc at the left; the second arc goes on from where the first ended, so
            // the straight sides come from the joins between them.
            const double start = w > h ? std::numbers::pi / 2.0 : std::numbers::pi;
            Polygon polygon;
            for (int i = 0; i <= n; ++i) {
                const double a = start + std::numbers::pi * i / n;
                polygon.push_back({ax + r * std::cos(a), ay + r * std::sin(a)});
            }
            for (int i = 0; i <= n; ++i) {
                const double a = start + std::numbers::pi + std::numbers::pi * i / n;
                polygon.push_back({bx + r * std::cos(a), by + r * std::sin(a)});
            }
            return polygon;
        }
        case DieShapeKind::Unknown: break;
    }
    // A shape of unknown kind yields an empty polygon, which adds no edges and so draws nothing.
    return {};
}

// The pen along a segment, its ends square to it (no cap).
Polygon Segment(Point a, Point b, double width) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // A segment without length has no direction to set the pen square to, and the division below
    // would fail.
    if (!(length > 0.0)) return {};
    // The unit normal scaled to half the pen's width, added on one side and subtracted on the
    // other.
    const double nx = -(b.y - a.y) / length * width / 2.0, ny = (b.x - a.x) / length * width / 2.0;
    return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

// A pen's dashes, in multiples of its width: dash, gap, dash, gap...
using Dashes = std::vector<double>;
// No entries at all means an unbroken line; Stroke tests for that rather than for this object.
const Dashes Solid{};
// Even positions are drawn and odd ones skipped, so a pattern needs an even number of entries for
// its last gap to lead back into its first dash. With a 1.5 pixel pen this one is 6 on, 3 off.
const Dashes Dashed{4.0, 2.0};
const Dashes DashDotted{4.0, 2.0, 1.0, 2.0};

// The pen along a path of points (closed: back to the first), dashed from its start; a round pen
// joins and ends its strokes with discs.
void Stroke(std::vector<Polygon>& into, const std::vector<Point>& points, bool closed, double width, const Dashes& dashes = Solid,
            bool round = false) {
    if (points.size() < 2 || !(width > 0.0)) return;
    // A closed path has one more segment, which the modulo below takes from the last point back to
    // the first.
    const std::size_t count = closed ? points.size() : points.size() - 1;
    // The place in the pattern is kept outside the loop so that dashes run on round corners
    // instead of starting afresh at each point.
    std::size_t dash = 0;
    // Dash lengths are based on at least one pixel, so hairlines keep visible dashes.
    double left = dashes.empty() ? 0.0 : dashes[0] * std::max(width, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length > 0.0)) continue;
        if (dashes.empty()) {
            into.push_back(Segment(a, b, width));
            // A disc at the start of each segment fills the notch at the corner. A closed path has
            // every corner covered this way; an open one still needs the disc at its far end,
            // added after the loop.
            if (round) into.push_back(Ellipse(a.x, a.y, width / 2.0, width / 2.0));
            continue;
        }
        double at = 0.0;
        while (at < length) {
            // Goes to the end of the dash or of the segment, whichever comes first. A dash cut by
            // a corner leaves its remainder in left for the next segment.
            const double step = std::min(left, length - at);
            if (dash % 2 == 0 && step > 0.0) {
                const double t0 = at / length, t1 = (at + step) / length;
                into.push_back(Segment({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0}, {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, width));
            }
            at += step;
            left -= step;
            if (left <= 0.0) {
                dash = (dash + 1) % dashes.size();
                left = dashes[dash] * std::max(width, 1.0);
            }
        }
    }
    if (round && dashes.empty() && !closed) into.push_back(Ellipse(points.back().x, points.back().y, width / 2.0, width / 2.0));
}

// The pen round a rectangle, its corners square.
Region RectangleOutline(double left, double top, double right, double bottom, double width) {
    const double h = width / 2.0;
    Region region;
    region.evenOdd = true;
    region.polygons.push_back(Rectangle(left - h, top - h, right + h, bottom + h));
    // The inner rectangle becomes the hole of the ring. When the pen is as wide as the shape it
    // would turn inside out, so it is left out and the outline is solid.
    if (right - left > width && bottom - top > width) region.polygons.push_back(Rectangle(left + h, top + h, right - h, bottom - h));
    return region;
}

// One polygon under the non-zero rule, so its direction and any overlap with itself do not open
// holes.
Region Filled(Polygon polygon) {
    Region region;
    region.polygons.push_back(std::move(polygon));
    return region;
}

// "R", "C" and the digits as strokes in a cell 0.6 wide and 1 high, from the top-left corner.
std::vector<std::vector<Point>> TextStrokes(const std::string& text, Point corner, double height) {
    static const std::map<char, std::vector<std::vector<Point>>> strokes = {
        {'R', {{{0, 1}, {0, 0}, {0.45, 0}, {0.6, 0.12}, {0.6, 0.38}, {0.45, 0.5}, {0, 0.5}}, {{0.3, 0.5}, {0.6, 1}}}},
        {'C', {{{0.6, 0.1}, {0.45, 0}, {0.15, 0}, {0, 0.15}, {0, 0.85}, {0.15, 1}, {0.45, 1}, {0.6, 0.9}}}},
        {'0', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}, {0, 0}}}},
        {'1', {{{0.15, 0.15}, {0.35, 0}, {0.35, 1}}, {{0.1, 1}, {0.6, 1}}}},
        {'2', {{{0, 0}, {0.6, 0}, {0.6, 0.5}, {0, 0.5}, {0, 1}, {0.6, 1}}}},
        {'3', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}}, {{0.1, 0.5}, {0.6, 0.5}}}},
        {'4', {{{0, 0}, {0, 0.5}, {0.6, 0.5}}, {{0.6, 0}, {0.6, 1}}}},
        {'5', {{{0.6, 0}, {0, 0}, {0, 0.5}, {0.6, 0.5}, {0.6, 1}, {0, 1}}}},
        {'6', {{{0.6, 0}, {0, 0}, {0, 1}, {0.6, 1}, {0.6, 0.5}, {0, 0.5}}}},
        {'7', {{{0, 0}, {0.6, 0}, {0.25, 1}}}},
        {'8', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}, {0, 0}}, {{0, 0.5}, {0.6, 0.5}}}},
        {'9', {{{0.6, 0.5}, {0, 0.5}, {0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}}}},
    };
    std::vector<std::vector<Point>> lines;
    double x = corner.x;
    for (const char ch : text) {
        const auto found = strokes.find(ch);
        if (found != strokes.end()) {
            for (const auto& line : found->second) {
                std::vector<Point> placed;
                for (const Point& p : line) placed.push_back({x + p.x * height, corner.y + p.y * height});
                lines.push_back(std::move(placed));
            }
        }
        // Each character moves on by its 0.6 cell and a 0.3 gap. One without strokes in the table
        // still advances, leaving a blank.
        x += 0.9 * height;
    }
    return lines;
}

// Each component must be within 0 to 255, as a larger one would spill into its neighbour's bits.
std::uint32_t Opaque(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// What the painter works with: the image, the sheet's pixels, and where the sheet lies.
struct Canvas {
    // Held by reference, so the image view must outlive the canvas.
    const PixelView& image;
    PixelRect clip;
    double scale, x0, y0, height;  // height: the sheet's, mm
    // Image points of grid coordinates (from the top edge) and of sheet mm (from the bottom edge).
    Point Grid(double x, double y) const { return {x0 + x * scale, y0 + y * scale}; }
    // With a height of 500 mm, scale 0.5 and y0 = 0, y = 100 lands at 200 here but at 50 through
    // Grid. Mixing the two flips a shape vertically.
    Point Sheet(double x, double y) const { return {x0 + x * scale, y0 + (height - y) * scale}; }
    void Draw(const Region& region, const Paint& paint) const {
        // The phase follows the whole-pixel position of the origin, so the hatching moves with the
        // sheet instead of sliding across it.
        PaintRegion(image, clip, region, paint, static_cast<int>(std::floor(x0)) + static_cast<int>(std::floor(y0)));
    }
};

// The margin as a line one pixel wide, on the pixels the rectangle's edges fall in.
void DrawMargin(const Canvas& canvas, const SheetScene& scene, std::uint32_t colour) {
    // A margin that meets itself in the middle leaves no rectangle to show. The negated
    // comparisons also turn away values that are not numbers.
    if (!(scene.margin > 0.0) || !(2.0 * scene.margin < std::min(scene.width, scene.height))) return;
    const Point a = canvas.Grid(scene.margin, scene.margin), b = canvas.Grid(scene.width - scene.margin, scene.height - scene.margin);
    const int left = static_cast<int>(std::floor(a.x)), top = static_cast<int>(std::floor(a.y));
    const int right = static_cast<int>(std::floor(b.x)), bottom = static_cast<int>(std::floor(b.y));
    const PixelView& image = canvas.image;
    auto put = [&](int x, int y) {
        // These writes bypass PaintRegion to stay sharp, so they need their own bounds check: the
        // lines may run off the image when only part of the sheet is in view.
        if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.bits[static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x)] = colour;
    };
    for (int x = left; x <= right; ++x) {
        put(x, top);
        put(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        put(left, y);
        put(right, y);
    }
}

// The fixing holes, the keep-out zones and the panels over the punched sheet.
void DrawOverlay(const Canvas& canvas, const SheetScene& scene, const SheetColours& colours) {
    const double scale = canvas.scale;
    if (scene.grid && !scene.grid->fixings.empty()) {
        const FixingHoles& holes = scene.grid->fixings;
        Region region;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const Point c = canvas.Grid(holes.x[i], holes.y[i]);
            region.polygons.push_back(OutlinePolygon(holes.shape, scale, c.x, c.y));
        }
        // The holes go in as one region, so overlapping or adjoining ones are covered in a single
        // pass.
        canvas.Draw(region, {colours.hole});
    }
    for (const KeepOutZone& zone : scene.zones) {
        Polygon outline;
        if (zone.shape == ZoneShape::Circle) {
            const Point c = canvas.Sheet(zone.x, zone.y);
            // A circle's x and y are its centre, and its width serves as the radius.
            outline = Ellipse(c.x, c.y, zone.width * scale, zone.width * scale);
        } else if (zone.shape == ZoneShape::Rect) {
            // A rectangle's x and y are its bottom-left corner, so adding the height gives the
            // top-left one that the image needs.
            const Point a = canvas.Sheet(zone.x, zone.y + zone.height);
            outline = Rectangle(a.x, a.y, a.x + zone.width * scale, a.y + zone.height * scale);
        } else {
            for (const ZonePoint& corner : zone.corners) outline.push_back(canvas.Sheet(corner.x, corner.y));
        }
        // Fewer than three corners enclose no area, so such a zone gets neither hatching nor
        // outline.
        if (outline.size() < 3) continue;
        canvas.Draw(Filled(outline), {colours.margin, 255, Fill::Hatch});
        Region pen;
        Stroke(pen.polygons, outline, true, 1.5, Solid, true);
        canvas.Draw(pen, {colours.margin});
    }
    if (scene.panels.empty()) return;
    // The joints are no sheet: the background shows through them.
    const PanelLayout& layout = scene.layout;
    Region joints;
    if (layout.Sized()) {
        // Panels of their own sizes: the joints, and what of each cell its panel leaves.
        const auto gap = [&](double left, double top, double right, double bottom) {
            // A panel that fills its cell gives strips of no width or height, which are dropped
            // here.
            if (!(right > left) || !(bottom > top)) return;
            const Point a = canvas.Grid(left, top), b = canvas.Grid(right, bottom);
            joints.polygons.push_back(Rectangle(a.x, a.y, b.x, b.y));
        };
        // Columns and rows count from 1, and there is a joint after each but the last.
        for (std::int32_t c = 1; c < layout.columns; ++c) {
            const double left = layout.ColumnLeft(c) + layout.ColumnWidth(c);
            gap(left, 0.0, left + layout.joint, scene.height);
        }
        for (std::int32_t r = 1; r < layout.rows; ++r) {
            const double top = layout.RowTop(r) + layout.RowHeight(r);
            gap(0.0, top, scene.width, top + layout.joint);
        }
        for (const PanelPlace& place : scene.panels) {
            const double left = layout.ColumnLeft(place.column), top = layout.RowTop(place.row);
            const double right = left + layout.ColumnWidth(place.column), bottom = top + layout.RowHeight(place.row);
            // The panel sits at the bottom left of its cell. A 500 by 300 panel in a 600 by 400
            // cell leaves a strip 100 wide down the right side and one 100 high above the panel.
            gap(left + place.width, top, right, bottom);
            gap(left, top, left + place.width, bottom - place.height);
        }
    } else {
        for (std::int32_t c = 1; c < layout.columns; ++c) {
            // With panels 1000 wide and joints of 10, the joints lie at 1000..1010 and 2010..2020.
            const double left = c * layout.panelWidth + (c - 1) * layout.joint;
            const Point a = canvas.Grid(left, 0.0), b = canvas.Grid(left + layout.joint, scene.height);
            joints.polygons.push_back(Rectangle(a.x, a.y, b.x, b.y));
        }
        for (std::int32_t r = 1; r < layout.rows; ++r) {
            const double top = r * layout.panelHeight + (r - 1) * layout.joint;
            const Point a = canvas.Grid(0.0, top), b = canvas.Grid(scene.width, top + layout.joint);
            joints.polygons.push_back(Rectangle(a.x, a.y, b.x, b.y));
        }
    }
    canvas.Draw(joints, {colours.background});
    // The ids in strokes of our own.
    double smallest = std::min(layout.panelWidth, layout.panelHeight);
    if (layout.Sized()) {
        // The infinite start is always replaced, since an empty list of panels has returned by
        // now.
        smallest = std::numeric_limits<double>::infinity();
        for (const PanelPlace& place : scene.panels) smallest = std::min({smallest, place.width, place.height});
    }
    // A tenth of the smallest panel side in pixels, with a floor of 8 so that ids remain legible
    // when zoomed out. All panels share the one size.
    const double glyph = std::max(8.0, smallest * scale / 10.0);
    for (const PanelPlace& place : scene.panels) {
        double left = (place.column - 1) * (layout.panelWidth + layout.joint);
        double top = (place.row - 1) * (layout.panelHeight + layout.joint);
        double width = layout.panelWidth, height = layout.panelHeight;
        if (layout.Sized()) {
            left = layout.ColumnLeft(place.column);
            // Measured up from the bottom of the cell, to agree with where the strips above placed
            // the panel.
            top = layout.RowTop(place.row) + layout.RowHeight(place.row) - place.height;
            width = place.width;
            height = place.height;
        }
        const Point a = canvas.Grid(left, top), b = canvas.Grid(left + width, top + height);
        canvas.Draw(RectangleOutline(a.x, a.y, b.x, b.y, 1.0), {colours.margin});
        const std::vector<std::vector<Point>> id = TextStrokes(place.Id(), {a.x + glyph * 0.4, a.y + glyph * 0.4}, glyph);
        Region halo, ink;
        for (const std::vector<Point>& line : id) {
            Stroke(halo.polygons, line, false, glyph * 0.28, Solid, true);
            Stroke(ink.polygons, line, false, glyph * 0.14, Solid, true);
        }
        // The halo uses a pen twice as wide as the ink and must come first; it keeps the id
        // readable over the holes.
        canvas.Draw(halo, {colours.background});
        canvas.Draw(ink, {colours.hole});
    }
}

// A contour of the flat pattern in image points, its arcs by short chords.
Polygon ContourPolygon(const Canvas& canvas, const Contour& contour) {
    Polygon polygon;
    // The tolerance is a quarter of a pixel expressed in mm, so curves gain chords as the scale
    // grows. The lower bound keeps a scale of zero from dividing.
    for (const PathVertex& v : Flattened(contour, 0.25 / std::max(canvas.scale, 1e-9))) polygon.push_back(canvas.Sheet(v.x, v.y));
    return polygon;
}

// The part over the punched sheet: the scrap round its outline as background, its unperforated
// band shaded, its outline, reliefs and dashed bend lines.
void DrawPart(const Canvas& canvas, const FlatPattern& p, const SheetColours& colours) {
    std::vector<Polygon> outline{ContourPolygon(canvas, p.outline)};
    for (const Contour& cutOut : p.cutOuts) outline.push_back(ContourPolygon(canvas, cutOut));
    const Point a = canvas.Sheet(0.0, p.height), b = canvas.Sheet(p.width, 0.0);
    Region scrap;
    // Counting crossings from outside, the scrap is inside one polygon and is filled, the part is
    // inside two and is not, and a cut-out is inside three and is filled again.
    scrap.evenOdd = true;
    scrap.polygons.push_back(Rectangle(a.x, a.y, b.x, b.y));
    scrap.polygons.insert(scrap.polygons.end(), outline.begin(), outline.end());
    canvas.Draw(scrap, {colours.background});
    Region band;
    band.evenOdd = true;
    // Even-odd again, so the cut-outs stay clear of the shading; the perforated zone is then taken
    // away.
    band.polygons = outline;
    const Point za = canvas.Sheet(p.zone.left, p.zone.top), zb = canvas.Sheet(p.zone.right, p.zone.bottom);
    band.minus.push_back(Rectangle(za.x, za.y, zb.x, zb.y));
    canvas.Draw(band, {colours.margin, 60});
    Region pen;
    for (const Polygon& contour : outline) Stroke(pen.polygons, contour, true, 1.5, Solid, true);
    // Drawn after the scrap and the band, which would otherwise cover half of the line's width.
    canvas.Draw(pen, {colours.hole});
    Region bends;
    // Each bend line starts its own dash pattern, as the state lives within one Stroke call.
    for (const BendLine& bend : p.bends) Stroke(bends.polygons, {canvas.Sheet(bend.x0, bend.y0), canvas.Sheet(bend.x1, bend.y1)}, false, 1.5, Dashed);
    canvas.Draw(bends, {colours.margin});
    for (const ReliefArea& relief : p.reliefs) {
        const double half = relief.size / 2.0 * canvas.scale;
        const Point c = canvas.Sheet(relief.x, relief.y);
        if (relief.shape == ReliefShape::Round) {
            Region ring;
            ring.evenOdd = true;
            // Two discs half a pixel either side of the radius make a ring one pixel wide. For a
            // very small relief the inner one shrinks to nothing and a dot remains.
            ring.polygons = {Ellipse(c.x, c.y, half + 0.5, half + 0.5), Ellipse(c.x, c.y, std::max(0.0, half - 0.5), std::max(0.0, half - 0.5))};
            canvas.Draw(ring, {colours.margin});
        } else {
            canvas.Draw(RectangleOutline(c.x - half, c.y - half, c.x + half, c.y + half, 1.0), {colours.margin});
        }
    }
}

// Over the holes: the first zone's clamps solid with their dead zones shaded in red, the later
// zones' in outline only; the reach as blue dashes, the zones' boundaries as amber dash-dots.
void DrawMachine(const Canvas& canvas, const SheetScene& scene, Lighting lighting) {
    // Dereferenced without a test: the caller checks that the scene has a machine.
    const MachineScene& machine = *scene.machine;
    const MachineColours colours = MachineColoursFor(lighting);
    auto corners = [&](const DeadZone& zone) {
        const Point a = canvas.Sheet(zone.x0, zone.y1), b = canvas.Sheet(zone.x1, zone.y0);
        return Rectangle(a.x, a.y, b.x, b.y);
    };
    for (std::size_t z = 0; z < machine.zones.size(); ++z) {
        const MachineScene::ZoneLines& zone = machine.zones[z];
        const bool first = z == 0;
        for (const DeadZone& dead : zone.deadZones) {
            // The shading is translucent, so the holes beneath stay visible; later zones get half
            // the opacity and a hatching.
            canvas.Draw(Filled(corners(dead)), {colours.deadZone, first ? 70 : 35, first ? Fill::Solid : Fill::Hatch});
            Region pen;
            Stroke(pen.polygons, corners(dead), true, first ? 1.5 : 1.0, first ? Solid : Dashed);
            canvas.Draw(pen, {colours.deadZone});
        }
        Region clamps;
        for (const DeadZone& body : zone.clamps) clamps.polygons.push_back(corners(body));
        // One region for the zone's clamps, so bodies that overlap are blended once and do not
        // show a darker patch.
        canvas.Draw(clamps, {colours.clamp, first ? 230 : 90});
    }
    const Point topLeft = canvas.Sheet(0.0, scene.height), bottomRight = canvas.Sheet(scene.width, 0.0);
    Region reach;
    // The line appears only when the reach ends short of the top edge; otherwise there is nothing
    // on the sheet to mark.
    if (machine.reachY < scene.height) {
        const double y = canvas.Sheet(0.0, machine.reachY).y;
        Stroke(reach.polygons, {{topLeft.x, y}, {bottomRight.x, y}}, false, 1.5, Dashed);
    }
    double reachTo = -1.0;
    // What matters is the furthest reach of all zones together, since a later one may cover what
    // the first cannot.
    for (const MachineScene::ZoneLines& zone : machine.zones) reachTo = std::max(reachTo, zone.reachTo);
    if (!machine.zones.empty() && reachTo < scene.width) {
        const double x = canvas.Sheet(reachTo, 0.0).x;
        Stroke(reach.polygons, {{x, topLeft.y}, {x, bottomRight.y}}, false, 1.5, Dashed);
    }
    canvas.Draw(reach, {colours.reach});
    Region boundaries;
    for (const double boundary : machine.boundaries) {
        const double x = canvas.Sheet(boundary, 0.0).x;
        Stroke(boundaries.polygons, {{x, topLeft.y}, {x, bottomRight.y}}, false, 1.5, DashDotted);
    }
    canvas.Draw(boundaries, {colours.boundary});
}

}  // namespace

SheetScene MakeSheetScene(const HoleGrid& grid, const PunchConditions& conditions, double margin) {
    SheetScene scene;
    // The scene keeps a pointer, so the grid must live as long as the scene is drawn. The outlines
    // are worked out now and will not follow later changes to the conditions.
    scene.grid = &grid;
    scene.width = conditions.Width;
    scene.height = conditions.Height;
    scene.margin = margin;
    scene.outlines = HoleOutlines(grid, conditions);
    return scene;
}

MachineScene MakeMachineScene(const Machine& machine, const ZonePlan& zones) {
    MachineScene scene;
    scene.reachY = machine.travelY;
    // A copy with no clearance, so the same DeadZones call gives the clamp bodies alone from it
    // and the bodies with their clearance from the real machine.
    Machine bare = machine;
    bare.clampClear = 0.0;
    for (std::size_t z = 0; z < zones.zones.size(); ++z) {
        const Zone& zone = zones.zones[z];
        scene.zones.push_back({DeadZones(bare, zone.offsetX), DeadZones(machine, zone.offsetX), zone.reachTo});
        // A zone for the hits under the clamps alone has no part of the sheet, nor a boundary.
        if (z > 0 && std::isfinite(zone.from)) scene.boundaries.push_back(zone.from);
    }
    return scene;
}

SheetColours ColoursFor(Lighting lighting) {
    const bool backlit = lighting == Lighting::Backlit;
    // Metal, hole and background are fetched rather than repeated here; only the margin colour is
    // chosen locally, lighter for the backlit view.
    const SheetPixelColours sheet = SheetPixelColoursFor(backlit);
    return {sheet.metal, sheet.hole, sheet.background, backlit ? Opaque(0x4A, 0x90, 0xE0) : Opaque(0x20, 0x60, 0xC0)};
}

MachineColours MachineColoursFor(Lighting lighting) {
    if (lighting == Lighting::Backlit) return {Opaque(90, 90, 110), Opaque(255, 120, 90), Opaque(110, 200, 255), Opaque(255, 220, 80)};
    return {Opaque(70, 70, 90), Opaque(210, 40, 30), Opaque(20, 110, 210), Opaque(200, 140, 0)};
}

void DrawSheetPixels(const PixelView& image, const SheetScene& scene, double scale, double x0, double y0, Lighting lighting) {
    const SheetColours colours = ColoursFor(lighting);
    const CoveredSheet covered =
        CoverSheet(image, scene.grid, scene.width, scene.height, scene.outlines, scale, x0, y0, {colours.metal, colours.hole, colours.background});
    // No pixel of the sheet is in view, so no layer on it can be either.
    if (covered.sheet.Empty()) return;
    const Canvas canvas{image, covered.sheet, scale, x0, y0, scene.height};
    // CoverSheet lists here the holes it leaves to be drawn as true outlines. They go in before
    // the margin and overlays, which must lie on top.
    if (!covered.large.empty()) {
        const HoleGrid& grid = *scene.grid;
        const auto columns = static_cast<std::size_t>(grid.columns);
        Region holes;
        for (const auto& [r, c] : covered.large) {
            // Levels are stored row by row, and a cell's level picks its outline.
            const std::uint8_t k = grid.levels[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
            const Point centre = canvas.Grid(grid.X(r, c), grid.Y(r));
            holes.polygons.push_back(OutlinePolygon(scene.outlines[k], scale, centre.x, centre.y));
        }
        canvas.Draw(holes, {colours.hole});
    }
    DrawMargin(canvas, scene, colours.margin);
    DrawOverlay(canvas, scene, colours);
    if (scene.part) DrawPart(canvas, *scene.part, colours);
    for (const SheetScene::PlacedPart& placed : scene.parts) {
        if (!placed.part) continue;
        // The flat's own canvas: its origin at its corner, its pixels only those of its panel.
        const Point a = canvas.Grid(placed.clipLeft, placed.clipTop), b = canvas.Grid(placed.clipRight, placed.clipBottom);
        // Rounded outwards to keep partly covered edge pixels, then cut to the sheet's own clip,
        // which keeps the writes within the image.
        PixelRect clip{std::max(canvas.clip.left, static_cast<int>(std::floor(a.x))), std::max(canvas.clip.top, static_cast<int>(std::floor(a.y))),
                       std::min(canvas.clip.right, static_cast<int>(std::ceil(b.x))), std::min(canvas.clip.bottom, static_cast<int>(std::ceil(b.y)))};
        if (clip.Empty()) continue;
        const Point corner = canvas.Grid(placed.left, placed.top);
        // The part's own height replaces the sheet's, so that Sheet measures upwards from the
        // bottom of the part. The hole pattern is not redrawn; only the overlay shifts.
        const Canvas own{image, clip, scale, corner.x, corner.y, placed.part->height};
        DrawPart(own, *placed.part, colours);
    }
    if (scene.machine) DrawMachine(canvas, scene, lighting);
}

PictureSize SheetPictureSize(double width, double height, int fitWidth, int fitHeight) {
    // A size that is not positive, or not a number, gives a default PictureSize.
    if (!(width > 0.0) || !(height > 0.0) || fitWidth < 1 || fitHeight < 1) return {};
    const double scale = std::min(fitWidth / width, fitHeight / height);
    // A 2000 by 1000 sheet in 800 by 600 takes the smaller scale, 0.4, and becomes 800 by 400. A
    // very thin sheet would round to 0 pixels, so each side is at least 1.
    return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
}

}  // namespace ombrelo
