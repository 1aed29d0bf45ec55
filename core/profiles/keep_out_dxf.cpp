// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the closed outlines of a DXF drawing: its entities gathered first, then each made an
// outline, or a piece joined with others into one, in the drawing's units turned into mm.
#include "core/profiles/keep_out_dxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "core/profiles/dxf_groups.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// Turns the text of an ASCII DXF into closed outlines in mm. ParseDxfDrawing first gathers the
// entities as views into the text, then takes the scale from $INSUNITS and makes each entity a
// loop, an open piece or a count of what was ignored. Joiner closes pieces into further loops, and
// the loops are sorted back into file order. ParseDxfOutlines flattens the loops' arcs to polygon
// corners through OutlineSink, and the functions at the end add file reading and the rule that at
// least one outline must be found.
constexpr double Pi = std::numbers::pi;

using dxf::Group;
using dxf::GroupReader;
using dxf::Trimmed;

// One entity as the file gives it, its groups gathered, in the drawing's units.
struct Entity {
    // A view into the text being parsed, as layer is, so the text has to outlive the entity.
    std::string_view type;
    std::string_view layer;          // 8
    // The line of the entity's 0 group. Refusals name it, and the loops are sorted by it.
    std::size_t line = 0;
    int flags = 0;
    int degree = 0;                  // 71
    std::vector<ZonePoint> at;       // 10/20: a centre, a start, a corner, a control point
    // Grows in step with `at`: each 10 group appends a zero here, and a later 42 overwrites the
    // newest one. A corner without a 42 therefore starts a straight segment.
    std::vector<double> bulges;      // 42 of each corner (LWPOLYLINE) or of the VERTEX
    std::size_t ys = 0;              // how many 20 groups came
    std::vector<ZonePoint> other;    // 11/21: a line's end, an ellipse's major axis
    // How many 21 groups came. A y is written to the oldest point still waiting for one, so this
    // never exceeds the size of `other`.
    std::size_t otherYs = 0;
    std::vector<double> g40, g41;    // radius, ratio, knots; ellipse start, weights
    // Optional, because absent differs from zero: a missing end angle of an ARC means 360 and a
    // missing end of an ELLIPSE a full turn. 42 is a bulge for a VERTEX and the end parameter for
    // an ELLIPSE.
    std::optional<double> g42, g50, g51;
};

using Vertex = DxfVertex;

// An open run of segments that other pieces may close into an outline.
struct Piece {
    // At least two. A vertex's bulge shapes the segment to the next vertex, so the last one's has
    // no segment until another piece is joined on.
    std::vector<Vertex> vertices;
    std::string kind;   // as the warning counts it when it stays open
    std::size_t line;   // of its entity, for the order of the outlines
    std::string_view layer;
};

// The units of $INSUNITS in mm; 0 for a value that is none.
double MillimetresPerUnit(int units) {
    static constexpr double table[] = {1.0,       25.4,  304.8,  1609344.0, 1.0,    10.0,   1000.0, 1e6,
                                       25.4e-6,   0.0254, 914.4,  1e-7,      1e-6,   1e-3,   100.0,  1e4,
                                       1e5,       1e12,   1.495978707e14, 9.4607304725808e18, 3.0856775814913673e19};
    // The value is the index into the table: 1 gives 25.4 for inches, 6 gives 1000 for metres.
    // Negative values and values past the end return 0, which the caller refuses. The caller
    // handles 0 itself, with a warning, before it asks here.
    if (units < 0 || units >= static_cast<int>(std::size(table))) return 0.0;
    return table[units];
}

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// Gathers the corners of the outlines made, and refuses past the limits.
class OutlineSink {
public:
    // Keeps a reference, so the reader must outlive the sink. It is used only to refuse with the
    // file's name.
    OutlineSink(const GroupReader& reader) : reader_(reader) {}

    // The count runs over the whole drawing, not per outline, and includes the corners of outlines
    // that AddLoop drops later. The check comes before the push, so the list never grows past the
    // limit.
    void Corner(std::vector<ZonePoint>& corners, double x, double y, std::size_t line) {
        if (++corners_ > MaxKeepOutCorners) reader_.Refuse(line, Message::Tr("more corners than can be taken"));
        corners.push_back({x, y});
    }
    void Add(KeepOutZone zone, std::size_t line) {
        if (found_.size() >= MaxKeepOutZones) reader_.Refuse(line, Message::Tr("more zones than can be taken"));
        found_.push_back({line, std::move(zone)});
    }
    // Moves the zones out of the sink, so it can be called only once. The stable sort keeps zones
    // of the same line in the order they were added.
    std::vector<KeepOutZone> Outlines() {
        std::stable_sort(found_.begin(), found_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<KeepOutZone> outlines;
        outlines.reserve(found_.size());
        for (auto& [line, zone] : found_) outlines.push_back(std::move(zone));
        return outlines;
    }

private:
    const GroupReader& reader_;
    std::size_t corners_ = 0;
    std::vector<std::pair<std::size_t, KeepOutZone>> found_;
};

// The arc of a bulge from (x0, y0) to (x1, y1) as corners, the two ends left out: through points
// of the arc where it bends into the outline (each chord then lies outside the arc, the outline
// holding it), round them where it bends out (each segment a tangent outside it), within `tolerance`.
void ArcCorners(OutlineSink& sink, std::vector<ZonePoint>& corners, double x0, double y0, double x1, double y1,
                double bulge, bool outward, double tolerance, std::size_t line) {
    const double chord = Distance(x0, y0, x1, y1);
    // Without a chord there is no direction to divide out, and a bulge of zero is a straight
    // segment; neither needs corners between the ends. The negated comparison also stops a chord
    // that is not a number.
    if (!(chord > 0.0) || bulge == 0.0) return;
    // A bulge is the tangent of a quarter of the arc's angle, positive for a counterclockwise arc.
    // From (0, 0) to (2, 0) with bulge 1 the sweep is half a turn, the radius 1, the offset 0 and
    // the centre (1, 0), and the arc runs below the chord through (1, -1).
    const double sweep = 4.0 * std::atan(bulge);
    const double radius = chord / 2.0 * (1.0 + bulge * bulge) / (2.0 * std::abs(bulge));
    // Signed distance of the centre from the chord's middle, along the normal to the chord's left.
    // It turns negative for an arc of more than half a turn with a positive bulge, which puts the
    // centre on the other side.
    const double offset = chord / 2.0 * (1.0 - bulge * bulge) / (2.0 * bulge);
    const double ux = (x1 - x0) / chord, uy = (y1 - y0) / chord;
    const double cx = (x0 + x1) / 2.0 - uy * offset, cy = (y0 + y1) / 2.0 + ux * offset;
    const double start = std::atan2(y0 - cy, x0 - cx);
    // Each step's half angle keeps the tangents' corners within the tolerance, and is at most 45°.
    const double half = std::acos(std::clamp(radius / (radius + tolerance), -1.0, 1.0));
    // The larger of two counts: the one the tolerance asks for and one per quarter turn, which
    // keeps the cosine below well away from zero. With radius 10 and tolerance 0.1 the half angle
    // is about 0.141, so a half circle takes 12 steps. The floor of 1e-9 prevents a division by
    // zero when the tolerance vanishes beside the radius.
    const double steps = std::ceil(std::max(std::abs(sweep) / (2.0 * std::max(half, 1e-9)), std::abs(sweep) / (Pi / 2.0)));
    const int n = static_cast<int>(std::clamp(steps, 1.0, 16384.0));
    const double step = sweep / n;
    // Outward corners sit where neighbouring tangents meet, at the middle angle of each step and
    // farther out than the radius. The half circle from (0, 0) to (2, 0) in two steps gets (0, -1)
    // and (2, -1), which hold the whole arc.
    if (outward) {
        const double far = radius / std::cos(step / 2.0);
        for (int k = 0; k < n; ++k) {
            const double angle = start + (k + 0.5) * step;
            sink.Corner(corners, cx + far * std::cos(angle), cy + far * std::sin(angle), line);
        }
    } else {
        // Steps 0 and n are the arc's ends, which AddLoop adds as the loop's own vertices. With n
        // = 1 nothing is added and the chord stands for the arc.
        for (int k = 1; k < n; ++k) {
            const double angle = start + k * step;
            sink.Corner(corners, cx + radius * std::cos(angle), cy + radius * std::sin(angle), line);
        }
    }
}

// The area an arc of a bulge adds to its chord's side, signed as the bulge.
double BulgeArea(const Vertex& a, const Vertex& b) {
    if (a.bulge == 0.0) return 0.0;
    const double chord = Distance(a.x, a.y, b.x, b.y);
    const double sweep = 4.0 * std::atan(std::abs(a.bulge));
    const double radius = chord / 2.0 * (1.0 + a.bulge * a.bulge) / (2.0 * std::abs(a.bulge));
    // The circular segment between arc and chord: sector less triangle. Bulge 1 over a chord of 2
    // gives radius 1, a sweep of pi and an area of pi / 2.
    const double area = radius * radius / 2.0 * (sweep - std::sin(sweep));
    return a.bulge > 0.0 ? area : -area;
}

// A closed run of vertices as a polygon; fewer than three corners make none.
void AddLoop(OutlineSink& sink, const std::vector<Vertex>& loop, std::size_t line) {
    if (loop.size() < 2) return;
    // The signed area must be complete before a corner is made, since its sign gives the loop's
    // turn (positive is counterclockwise) and so tells which arcs bend outwards. The arcs count
    // too: a circle held as two vertices with bulge 1 has no area between its chords, yet sums to
    // pi for radius 1.
    double area = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vertex& a = loop[i];
        const Vertex& b = loop[(i + 1) % loop.size()];
        area += (a.x * b.y - b.x * a.y) / 2.0 + BulgeArea(a, b);
    }
    KeepOutZone zone;
    zone.shape = ZoneShape::Polygon;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vertex& a = loop[i];
        const Vertex& b = loop[(i + 1) % loop.size()];
        sink.Corner(zone.corners, a.x, a.y, line);
        // A bulge of the outline's own turn bends outwards.
        if (a.bulge != 0.0) ArcCorners(sink, zone.corners, a.x, a.y, b.x, b.y, a.bulge, (a.bulge > 0.0) == (area > 0.0), DxfFlattenTolerance, line);
    }
    // A loop that encloses nothing, such as a line traced there and back, has no turn and makes no
    // zone. It is dropped without a warning.
    if (zone.corners.size() >= 3 && area != 0.0) sink.Add(std::move(zone), line);
}

// A run whose last vertex closes on its first, as the loop without that last one.
std::vector<Vertex> Closed(std::vector<Vertex> run) {
    // The limit is in mm, so the run must be scaled first. Only one vertex is removed, and its
    // bulge goes with it, as the segment it would start has no length.
    if (run.size() > 1 && Distance(run.front().x, run.front().y, run.back().x, run.back().y) <= DxfJoinTolerance) run.pop_back();
    return run;
}

std::vector<Vertex> Reversed(const std::vector<Vertex>& run) {
    std::vector<Vertex> reversed(run.rbegin(), run.rend());
    for (std::size_t k = 0; k < reversed.size(); ++k) {
        // A bulge belongs to the vertex its segment starts from, so turning the run shifts it by
        // one place and flips its sign. A with bulge 0.5 followed by B becomes B with -0.5
        // followed by A with 0.
        reversed[k].bulge = k + 1 < reversed.size() ? -run[run.size() - 2 - k].bulge : 0.0;
    }
    return reversed;
}

// A rational B-spline's points, de Boor's way.
class Spline {
public:
    // nullopt for a spline whose degree, knots or weights do not fit its control points.
    static std::optional<Spline> Of(const Entity& e) {
        Spline s;
        s.degree_ = e.degree;
        s.points_ = e.at;
        s.knots_ = e.g40;
        const std::size_t n = s.points_.size();
        // Degree 11 is the most the twelve-element arrays in At can hold. A degree p needs at
        // least p + 1 control points.
        if (s.degree_ < 1 || s.degree_ > 11 || n < static_cast<std::size_t>(s.degree_) + 1) return std::nullopt;
        // A B-spline has as many knots as control points plus degree plus one: a cubic with 4
        // points needs 8.
        if (s.knots_.size() != n + static_cast<std::size_t>(s.degree_) + 1) return std::nullopt;
        if (!std::is_sorted(s.knots_.begin(), s.knots_.end())) return std::nullopt;
        // Weights that do not match the points one to one are put aside, and the spline is taken
        // as non-rational. Weights that are used must be above zero, so that the division at the
        // end of At stays defined.
        s.weights_ = e.g41.size() == n ? e.g41 : std::vector<double>(n, 1.0);
        if (std::any_of(s.weights_.begin(), s.weights_.end(), [](double w) { return !(w > 0.0); })) return std::nullopt;
        // Rules out an empty domain, so Spans returns at least one span, its start and its end.
        if (!(s.From() < s.To())) return std::nullopt;
        return s;
    }

    // The curve is defined only between knot p and knot n, for degree p and n points. For a cubic
    // with the knots 0 0 0 0 1 1 1 1 these are knots 3 and 4, so it runs from 0 to 1.
    double From() const { return knots_[static_cast<std::size_t>(degree_)]; }
    double To() const { return knots_[points_.size()]; }
    // The knots inside the domain, each span's start.
    std::vector<double> Spans() const {
        std::vector<double> spans;
        for (std::size_t k = static_cast<std::size_t>(degree_); k < points_.size(); ++k) {
            // Repeated knots make spans of no length, which are skipped; flattening them would
            // only repeat points.
            if (knots_[k] < knots_[k + 1]) spans.push_back(knots_[k]);
        }
        spans.push_back(To());
        return spans;
    }

    ZonePoint At(double t) const {
        const std::size_t p = static_cast<std::size_t>(degree_);
        const std::size_t last = points_.size() - 1;
        // The span of t: knots[k] <= t < knots[k + 1], the last one for the domain's end.
        const auto above = std::upper_bound(knots_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                                            knots_.begin() + static_cast<std::ptrdiff_t>(last) + 1, t);
        const std::size_t k = std::clamp(static_cast<std::size_t>(above - knots_.begin()) - 1, p, last);
        // The points are carried multiplied by their weights, with the weights beside them, so
        // that plain interpolation works for rational curves. The last line divides the weight out
        // again.
        double wx[12], wy[12], w[12];
        for (std::size_t j = 0; j <= p; ++j) {
            const std::size_t i = j + k - p;
            w[j] = weights_[i];
            wx[j] = points_[i].x * w[j];
            wy[j] = points_[i].y * w[j];
        }
        for (std::size_t r = 1; r <= p; ++r) {
            // Runs downwards because each entry is made from its lower neighbour of the round
            // before; upwards, that neighbour would already be overwritten.
            for (std::size_t j = p; j >= r; --j) {
                const std::size_t i = j + k - p;
                const double span = knots_[i + p + 1 - r] - knots_[i];
                // Repeated knots can make the span zero, and taking alpha as 0 then avoids the
                // division.
                const double alpha = span > 0.0 ? (t - knots_[i]) / span : 0.0;
                wx[j] = (1.0 - alpha) * wx[j - 1] + alpha * wx[j];
                wy[j] = (1.0 - alpha) * wy[j - 1] + alpha * wy[j];
                w[j] = (1.0 - alpha) * w[j - 1] + alpha * w[j];
            }
        }
        return {wx[p] / w[p], wy[p] / w[p]};
    }

private:
    int degree_ = 0;
    std::vector<ZonePoint> points_;
    std::vector<double> knots_, weights_;
};

double FromChord(const ZonePoint& p, const ZonePoint& a, const ZonePoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // The nearest point is held on the segment, not on its endless line, so a curve that
    // overshoots an end counts as away from it. When a and b coincide, as on a closed curve, the
    // distance is to that point.
    const double t = length > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return Distance(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

// The curve from `ta` (at a) to `tb` (at b), halved until every quarter lies within the
// tolerance of its chord; the points after a, b the last.
template <typename Curve>
void Flatten(const Curve& at, double ta, ZonePoint a, double tb, ZonePoint b, double tolerance, int depth,
             std::vector<ZonePoint>& points, const std::function<void()>& counted) {
    const double tm = (ta + tb) / 2.0;
    const ZonePoint m = at(tm);
    // The middle alone would not do: an S-shaped stretch can cross its chord there and look flat.
    // The quarter points catch that.
    const bool flat = FromChord(m, a, b) <= tolerance && FromChord(at((ta + tm) / 2.0), a, b) <= tolerance &&
                      FromChord(at((tm + tb) / 2.0), a, b) <= tolerance;
    // The depth limit ends the halving where the tolerance cannot be reached. `counted` comes
    // before the push and throws past the corner limit, so a costly curve stops early.
    if (flat || depth >= 18) {
        counted();
        points.push_back(b);
        return;
    }
    Flatten(at, ta, a, tm, m, tolerance, depth + 1, points, counted);
    Flatten(at, tm, m, tb, b, tolerance, depth + 1, points, counted);
}

// Joins the pieces end to end into closed outlines; what stays open is counted by its kind.
class Joiner {
public:
    // Keeps a reference to the pieces, which must outlive the joiner and stay unchanged. Ends are
    // numbered 2i for the front of piece i and 2i + 1 for its back, so end / 2 gives the piece and
    // end % 2 the side.
    explicit Joiner(std::vector<Piece>& pieces) : pieces_(pieces), used_(pieces.size(), false) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            Enter(i * 2, pieces_[i].vertices.front());
            Enter(i * 2 + 1, pieces_[i].vertices.back());
        }
    }

    // Each outline as a closed run of vertices with the line of its first piece; `open` gets each
    // piece left open.
    template <typename Closed, typename Open>
    void Join(Closed&& closed, Open&& open) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (used_[i]) continue;
            // A piece is marked when it is taken and stays so even if its run never closes, so
            // each piece ends up in one outline or is reported open once. The run grows only at
            // its back.
            used_[i] = true;
            std::vector<std::size_t> chain{i};
            std::vector<Vertex> run = pieces_[i].vertices;
            const Vertex first = run.front();
            bool joined = false;
            for (;;) {
                // A lone straight line is never tested for closing, so one shorter than the join
                // tolerance does not count as an outline by itself. The test comes before the
                // search, so a run that has closed takes no further piece.
                if (run.size() > 2 || (run.size() == 2 && run.front().bulge != 0.0)) {
                    if (Distance(run.back().x, run.back().y, first.x, first.y) <= DxfJoinTolerance) {
                        joined = true;
                        break;
                    }
                }
                const std::optional<std::size_t> end = Nearest(run.back());
                if (!end) break;
                const std::size_t j = *end / 2;
                used_[j] = true;
                chain.push_back(j);
                const std::vector<Vertex> next = *end % 2 == 0 ? pieces_[j].vertices : Reversed(pieces_[j].vertices);
                // The two ends at the seam become one vertex: the run's last takes over the bulge
                // of the next piece's first segment, and the next piece's first vertex is left
                // out. Pieces of 2 and 3 vertices make a run of 4.
                run.back().bulge = next.front().bulge;
                run.insert(run.end(), next.begin() + 1, next.end());
            }
            if (joined) {
                // The last vertex lies on the first again. Loops are kept without that repeat, as
                // the segment from last to first is implied.
                run.pop_back();
                std::string_view layer = pieces_[i].layer;
                for (std::size_t j : chain) {
                    // The layer is kept only when the whole chain shares it; an outline made from
                    // pieces on layers A and B gets an empty one.
                    if (pieces_[j].layer != layer) layer = {};
                }
                closed(std::move(run), pieces_[i].line, layer);
            } else {
                for (std::size_t j : chain) open(pieces_[j]);
            }
        }
    }

private:
    using Cell = std::uint64_t;
    static Cell CellOf(double x, double y, int dx = 0, int dy = 0) {
        // Cells are one join tolerance wide, and floor keeps them even across zero, where a plain
        // cast would merge the two cells beside it.
        const auto index = [](double v) { return static_cast<std::int64_t>(std::floor(v / DxfJoinTolerance)); };
        const std::uint64_t cx = static_cast<std::uint64_t>(index(x) + dx), cy = static_cast<std::uint64_t>(index(y) + dy);
        // Different cells may share a key. That does no harm, because Nearest measures the real
        // distance of each end it finds.
        return cx * 0x9E3779B97F4A7C15ull ^ cy;
    }
    void Enter(std::size_t end, const Vertex& at) { cells_[CellOf(at.x, at.y)].push_back(end); }
    const Vertex& EndAt(std::size_t end) const {
        const Piece& piece = pieces_[end / 2];
        return end % 2 == 0 ? piece.vertices.front() : piece.vertices.back();
    }
    std::optional<std::size_t> Nearest(const Vertex& at) const {
        std::optional<std::size_t> best;
        double nearest = DxfJoinTolerance;
        // An end within the tolerance can lie at most one cell away in each direction, so these
        // nine cells hold every candidate.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const auto cell = cells_.find(CellOf(at.x, at.y, dx, dy));
                if (cell == cells_.end()) continue;
                for (std::size_t end : cell->second) {
                    if (used_[end / 2]) continue;
                    const Vertex& there = EndAt(end);
                    const double d = Distance(at.x, at.y, there.x, there.y);
                    // An end exactly at the tolerance still counts. Between equally near ends the
                    // lowest number wins, so the result does not depend on the order in which
                    // cells are visited.
                    if (d <= nearest && (!best || d < nearest || end < *best)) {
                        best = end;
                        nearest = d;
                    }
                }
            }
        }
        return best;
    }

    std::vector<Piece>& pieces_;
    std::vector<bool> used_;
    std::unordered_map<Cell, std::vector<std::size_t>> cells_;
};

// What was left unused, by kind in the order first met.
class Unused {
public:
    void Count(const std::string& kind) {
        for (auto& [name, count] : counts_) {
            if (name == kind) {
                ++count;
                return;
            }
        }
        counts_.emplace_back(kind, 1);
    }
    std::string Text() const {
        std::string text;
        // Gives text such as "2 LINE, 1 ARC".
        for (const auto& [name, count] : counts_) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + name;
        return text;
    }
    bool Empty() const { return counts_.empty(); }

private:
    std::vector<std::pair<std::string, std::size_t>> counts_;
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only the ASCII letters are folded; other bytes have to match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// For warnings, which are built in the code page. A name that cannot be converted is used as it
// is, so a warning never makes the reading fail.
std::string Cp932Lenient(const std::string& name) {
    try {
        return Utf8ToCp932(name);
    } catch (const std::exception&) {
        return name;
    }
}

}  // namespace

DxfDrawing ParseDxfDrawing(std::string_view text, const std::string& name, std::string_view asideLayer) {
    if (text.starts_with("AutoCAD Binary DXF")) {
        throw Error(Message::Tr("%1: a binary DXF file; save the drawing as ASCII DXF", {name}));
    }
    GroupReader reader(text, name);

    // The entities of the ENTITIES section, and $INSUNITS of the HEADER.
    std::vector<Entity> entities;
    std::optional<int> units;
    std::size_t unitsLine = 0;
    // Counts the 10, 11, 40 and 41 groups over all entities, which bounds the memory taken before
    // any entity is looked at.
    std::size_t values = 0;  // every list value gathered, within the corners' limit
    enum class Section { Other, Header, Entities } section = Section::Other;
    bool expectSectionName = false;
    std::string_view variable;
    const auto listed = [&](const Group& group) {
        if (++values > 4 * MaxKeepOutCorners) reader.Refuse(group.line, Message::Tr("more corners than can be taken"));
    };
    Group group;
    while (reader.Next(group)) {
        if (group.code == 0) {
            // A 0 group starts something new: a section, its end, or an entity. Reading stops at
            // EOF, but a text that just ends is accepted too.
            if (group.value == "SECTION") {
                expectSectionName = true;
            } else if (group.value == "ENDSEC") {
                section = Section::Other;
            } else if (group.value == "EOF") {
                break;
            } else if (section == Section::Entities) {
                entities.emplace_back();
                entities.back().type = group.value;
                entities.back().line = group.line;
            }
            continue;
        }
        // Only the first 2 group after SECTION names the section; later ones are ordinary data and
        // fall through.
        if (group.code == 2 && expectSectionName) {
            section = group.value == "ENTITIES" ? Section::Entities : group.value == "HEADER" ? Section::Header : Section::Other;
            expectSectionName = false;
            continue;
        }
        if (section == Section::Header) {
            if (group.code == 9) variable = group.value;
            // A header value belongs to the last variable named by a 9 group, so a 70 counts only
            // while that is $INSUNITS.
            if (group.code == 70 && variable == "$INSUNITS") {
                units = reader.Whole(group);
                unitsLine = group.line + 1;
            }
            continue;
        }
        if (section != Section::Entities || entities.empty()) continue;
        Entity& e = entities.back();
        switch (group.code) {
            case 8: e.layer = group.value; break;
            case 10:
                listed(group);
                e.at.push_back({reader.Number(group), 0.0});
                e.bulges.push_back(0.0);
                break;
            case 20:
                // No x is waiting for this y. In an LWPOLYLINE that would spoil the corners, so it
                // is refused; for other types the value is passed over.
                if (e.at.size() <= e.ys) {
                    if (e.type == "LWPOLYLINE") reader.Refuse(group.line, Message::Tr("a corner's y before its x"));
                    break;
                }
                e.at[e.ys++].y = reader.Number(group);
                break;
            case 11:
                listed(group);
                e.other.push_back({reader.Number(group), 0.0});
                break;
            case 21:
                if (e.other.size() > e.otherYs) e.other[e.otherYs++].y = reader.Number(group);
                break;
            case 40:
                listed(group);
                e.g40.push_back(reader.Number(group));
                break;
            case 41:
                listed(group);
                e.g41.push_back(reader.Number(group));
                break;
            // Kept twice because its meaning depends on the type: the bulge list serves LWPOLYLINE
            // corners, and g42 serves a VERTEX or an ELLIPSE.
            case 42:
                e.g42 = reader.Number(group);
                if (!e.bulges.empty()) e.bulges.back() = *e.g42;
                break;
            case 50: e.g50 = reader.Number(group); break;
            case 51: e.g51 = reader.Number(group); break;
            case 70: e.flags = reader.Whole(group); break;
            case 71: e.degree = reader.Whole(group); break;
            default: break;
        }
    }

    DxfDrawing result;
    const std::string file = Cp932Lenient(name);
    double scale = 1.0;
    // Missing units and the value 0 are both read as mm, with a warning. A value outside the table
    // is refused instead, since a guessed scale would give outlines of the wrong size.
    if (!units || *units == 0) {
        result.warnings.push_back(Message::TrCodePage("%1: the drawing gives no units ($INSUNITS); read as mm", {file}));
    } else {
        scale = MillimetresPerUnit(*units);
        if (scale == 0.0) reader.Refuse(unitsLine, Message::Tr("$INSUNITS %1 is no unit of length", {std::to_string(*units)}));
    }
    // Tolerances in the drawing's own units, for the curves flattened before they are scaled.
    const double tolerance = DxfFlattenTolerance / scale;

    Unused unused;
    std::vector<DxfLoop>& loops = result.loops;
    const auto addLoop = [&](DxfLoop loop) {
        if (loops.size() >= MaxKeepOutZones) reader.Refuse(loop.line, Message::Tr("more zones than can be taken"));
        loops.push_back(std::move(loop));
    };
    // An empty aside layer switches this off, so entities without a layer are not set aside by
    // accident.
    const auto aside = [&](std::string_view layer) { return !asideLayer.empty() && SameName(layer, asideLayer); };
    std::vector<Piece> pieces;
    // Bulges stay as they are: they give an arc's angle, which scaling does not change.
    const auto scaled = [scale](std::vector<Vertex> run) {
        for (Vertex& v : run) {
            v.x *= scale;
            v.y *= scale;
        }
        return run;
    };
    // A run of vertices: closed, an outline; open, a piece to join.
    const auto take = [&](std::vector<Vertex> run, bool closed, const std::string& openKind, std::size_t line, std::string_view layer) {
        run = scaled(std::move(run));
        if (aside(layer)) {
            // A straight line is kept; anything else on the layer is none of its lines.
            if (!closed && run.size() == 2 && run[0].bulge == 0.0) {
                result.setAside.push_back({run[0].x, run[0].y, run[1].x, run[1].y, line});
                return;
            }
            // Drops the leading "open " from the kind: "open SPLINE" becomes "SPLINE". "LINE" has
            // no blank, so find returns npos, npos + 1 wraps to 0 and the whole word stays.
            unused.Count(std::string(openKind.substr(openKind.find(' ') + 1)) + " on " + std::string(layer));
            return;
        }
        if (closed) {
            run = Closed(std::move(run));
            const bool bulged = std::any_of(run.begin(), run.end(), [](const Vertex& v) { return v.bulge != 0.0; });
            // Two vertices enclose an area only when at least one of their segments is an arc.
            if (run.size() >= 3 || (run.size() == 2 && bulged)) {
                DxfLoop loop;
                loop.corners = std::move(run);
                loop.layer = layer;
                loop.line = line;
                addLoop(std::move(loop));
                return;
            }
            unused.Count(std::string(openKind.substr(openKind.find(' ') + 1)));
            return;
        }
        if (run.size() < 2) {
            unused.Count(openKind);
            return;
        }
        pieces.push_back({std::move(run), openKind, line, layer});
    };
    // Points of a curve as a run of straight segments.
    const auto curve = [&](const std::vector<ZonePoint>& points) {
        std::vector<Vertex> run;
        run.reserve(points.size());
        for (const ZonePoint& p : points) run.push_back({p.x, p.y, 0.0});
        return run;
    };
    // One count for all ELLIPSE and SPLINE points of the drawing, so that many small curves meet
    // the same limit as a single large one.
    std::size_t flattened = 0;
    const std::function<void()> counted = [&] {
        if (++flattened > MaxKeepOutCorners) reader.Refuse(entities.empty() ? 0 : entities.back().line, Message::Tr("more corners than can be taken"));
    };

    std::optional<std::pair<Entity, std::vector<Vertex>>> polyline;  // a POLYLINE gathering its VERTEX entities
    // Runs before each entity that is not a VERTEX and once more after the last, so a POLYLINE is
    // completed even without its SEQEND.
    const auto finishPolyline = [&] {
        if (!polyline) return;
        // Closed by flag bit 1, or by a last corner exactly equal to the first. That needs more
        // than three vertices, as a triangle with its first corner repeated has four; shorter runs
        // go to Joiner, which tests them itself.
        const bool closes = (polyline->first.flags & 1) != 0 ||
                            (polyline->second.size() > 3 && polyline->second.front().x == polyline->second.back().x &&
                             polyline->second.front().y == polyline->second.back().y);
        if ((polyline->first.flags & (16 | 64)) != 0) unused.Count("POLYLINE mesh");
        else take(std::move(polyline->second), closes, "open POLYLINE", polyline->first.line, polyline->first.layer);
        polyline.reset();
    };
    for (Entity& e : entities) {
        const bool hasPoint = !e.at.empty() && e.ys >= 1;
        if (e.type == "VERTEX") {
            // A VERTEX that follows no open POLYLINE belongs to nothing and is skipped without
            // being counted.
            if (!polyline) continue;
            if (!hasPoint) reader.Refuse(e.line, Message::Tr("a VERTEX without its position"));
            if (polyline->second.size() >= MaxKeepOutCorners) reader.Refuse(e.line, Message::Tr("more corners than can be taken"));
            polyline->second.push_back({e.at[0].x, e.at[0].y, e.g42.value_or(0.0)});
            continue;
        }
        finishPolyline();
        if (e.type == "SEQEND") continue;
        if (e.type == "POLYLINE") {
            // The entity is moved out, so the polyline's flags, layer and line are read from the
            // moved one afterwards.
            polyline.emplace(std::move(e), std::vector<Vertex>{});
        } else if (e.type == "CIRCLE") {
            if (!hasPoint || e.g40.empty()) reader.Refuse(e.line, Message::Tr("a CIRCLE without its centre or radius"));
            if (!(e.g40[0] > 0.0)) {
                unused.Count("CIRCLE");
            } else if (aside(e.layer)) {
                unused.Count("CIRCLE on " + std::string(e.layer));
            } else {
                // Kept as a true circle with its centre and radius in mm; no corners are made and
                // no flattening is needed.
                DxfLoop loop;
                loop.circle = true;
                loop.cx = e.at[0].x * scale, loop.cy = e.at[0].y * scale, loop.radius = e.g40[0] * scale;
                loop.layer = e.layer;
                loop.line = e.line;
                addLoop(std::move(loop));
            }
        } else if (e.type == "LWPOLYLINE") {
            std::vector<Vertex> run;
            for (std::size_t k = 0; k < e.at.size(); ++k) run.push_back({e.at[k].x, e.at[k].y, e.bulges[k]});
            const bool closes = (e.flags & 1) != 0 ||
                                (run.size() > 3 && run.front().x == run.back().x && run.front().y == run.back().y);
            take(std::move(run), closes, "open LWPOLYLINE", e.line, e.layer);
        } else if (e.type == "LINE") {
            if (!hasPoint || e.other.empty() || e.otherYs < 1) {
                unused.Count("LINE");
                continue;
            }
            take({{e.at[0].x, e.at[0].y, 0.0}, {e.other[0].x, e.other[0].y, 0.0}}, false, "LINE", e.line, e.layer);
        } else if (e.type == "ARC") {
            if (!hasPoint || e.g40.empty() || !(e.g40[0] > 0.0)) {
                unused.Count("ARC");
                continue;
            }
            const double from = e.g50.value_or(0.0), to = e.g51.value_or(360.0);
            // Brings the angle into a single counterclockwise turn. From 350 to 10 gives -340 and
            // then 20; from 0 to 360 gives 0 and then a whole 360.
            double sweep = std::fmod(to - from, 360.0);
            if (sweep <= 1e-9) sweep += 360.0;
            const double r = e.g40[0];
            const auto point = [&](double degrees, double bulge) {
                const double a = degrees * Pi / 180.0;
                return Vertex{e.at[0].x + r * std::cos(a), e.at[0].y + r * std::sin(a), bulge};
            };
            // Two halves, so that a whole turn is an outline of its own.
            const double bulge = std::tan(sweep / 2.0 * Pi / 180.0 / 4.0);
            // Each half has the tangent of a quarter of its own angle as bulge: a half circle gets
            // 0.414 twice, a full circle 1 twice. A full circle returns to its start, so Joiner
            // closes it without another piece.
            take({point(from, bulge), point(from + sweep / 2.0, bulge), point(from + sweep, 0.0)}, false, "ARC", e.line, e.layer);
        } else if (e.type == "ELLIPSE") {
            const double ratio = e.g40.empty() ? 0.0 : e.g40[0];
            const double major = e.other.empty() ? 0.0 : std::hypot(e.other[0].x, e.other[0].y);
            if (!hasPoint || e.otherYs < 1 || !(major > 0.0) || !(ratio > 0.0) || ratio > 1.0) {
                unused.Count("ELLIPSE");
                continue;
            }
            const double from = e.g41.empty() ? 0.0 : e.g41[0];
            double to = e.g42.value_or(2.0 * Pi);
            while (to <= from) to += 2.0 * Pi;
            // The small margin lets an end rounded just below a full turn count as whole, and the
            // end is then set exactly, so that the curve meets its start.
            const bool whole = to - from >= 2.0 * Pi - 1e-9;
            if (whole) to = from + 2.0 * Pi;
            const ZonePoint c = e.at[0], m = e.other[0];
            const auto at = [&](double t) {
                // The minor axis is the major one turned a quarter counterclockwise and multiplied
                // by the ratio: (10, 0) with ratio 0.5 gives (0, 5).
                return ZonePoint{c.x + m.x * std::cos(t) - ratio * m.y * std::sin(t), c.y + m.y * std::cos(t) + ratio * m.x * std::sin(t)};
            };
            // A chord of a parameter step h strays at most h² a / 8 from the curve.
            const double step = std::sqrt(8.0 * tolerance / major);
            // With a major axis of 100 and a tolerance of 0.01 the step is about 0.0283, so a full
            // turn takes 223 chords. At least 8 keep small ellipses round.
            const int n = static_cast<int>(std::clamp(std::ceil((to - from) / step), 8.0, 65536.0));
            std::vector<ZonePoint> points;
            for (int k = 0; k <= n; ++k) {
                counted();
                points.push_back(at(from + (to - from) * k / n));
            }
            take(curve(points), whole, "open ELLIPSE", e.line, e.layer);
        } else if (e.type == "SPLINE") {
            const std::optional<Spline> spline = Spline::Of(e);
            if (!spline) {
                unused.Count("SPLINE");
                continue;
            }
            const auto at = [&](double t) { return spline->At(t); };
            // Starts with the curve's first point, because Flatten adds only the points after it.
            // Each call then begins at the last point added, so the run has no gaps.
            std::vector<ZonePoint> points{at(spline->From())};
            const std::vector<double> spans = spline->Spans();
            for (std::size_t s = 0; s + 1 < spans.size(); ++s) {
                // Each span in eight before it is halved, so that no bend between samples is missed.
                for (int k = 0; k < 8; ++k) {
                    const double ta = spans[s] + (spans[s + 1] - spans[s]) * k / 8.0;
                    // The last eighth ends on the knot itself, not on a computed value that
                    // rounding could push beside it.
                    const double tb = k == 7 ? spans[s + 1] : spans[s] + (spans[s + 1] - spans[s]) * (k + 1) / 8.0;
                    const ZonePoint a = points.back();
                    Flatten(at, ta, a, tb, at(tb), tolerance, 0, points, counted);
                }
            }
            // The points are still in the drawing's units, so the gap is scaled to mm before it is
            // compared with the join tolerance.
            const bool closes = (e.flags & 1) != 0 || Distance(points.front().x, points.front().y, points.back().x, points.back().y) * scale <= DxfJoinTolerance;
            take(curve(points), closes, "open SPLINE", e.line, e.layer);
        } else {
            // Other kinds of entity, such as TEXT, are not an error; they are counted for the
            // warning.
            unused.Count(std::string(e.type));
        }
    }
    finishPolyline();

    // Runs once all the pieces are gathered, so lines, arcs and open curves can close one outline
    // together whatever their order in the file.
    Joiner(pieces).Join(
        [&](std::vector<Vertex> run, std::size_t line, std::string_view layer) {
            DxfLoop loop;
            loop.corners = std::move(run);
            loop.layer = layer;
            loop.line = line;
            addLoop(std::move(loop));
        },
        [&](const Piece& piece) { unused.Count(piece.kind); });
    // Joined loops were added last; sorting by line puts them back among the others, at the place
    // of their first piece.
    std::stable_sort(loops.begin(), loops.end(), [](const DxfLoop& a, const DxfLoop& b) { return a.line < b.line; });
    if (!unused.Empty()) result.warnings.push_back(Message::TrCodePage("%1: %2 ignored", {file, unused.Text()}));
    return result;
}

DxfOutlines ParseDxfOutlines(std::string_view text, const std::string& name) {
    DxfDrawing drawing = ParseDxfDrawing(text, name);
    // Reads no groups; it only carries the name for the sink's refusals, and must be declared
    // before the sink that refers to it.
    const GroupReader reader(text, name);  // for the refusals past the limits
    OutlineSink sink(reader);
    for (const DxfLoop& loop : drawing.loops) {
        // Circles go straight to the sink and do not count towards the corner limit; AddLoop turns
        // the rest into polygons.
        if (loop.circle) sink.Add({ZoneShape::Circle, loop.cx, loop.cy, loop.radius, 0.0, {}}, loop.line);
        else AddLoop(sink, loop.corners, loop.line);
    }
    DxfOutlines result;
    result.outlines = sink.Outlines();
    result.warnings = std::move(drawing.warnings);
    return result;
}

DxfOutlines ReadDxfOutlines(const std::string& path) {
    const FileDescriptor file = OpenRegularFile(path, FolderNotFileReason());
    const std::string text = ReadWhole(file.Get(), path);
    if (static_cast<long long>(text.size()) > MaxKeepOutDxfBytes) {
        // Shifting by 20 turns bytes into MB, so 8388608 would be shown as 8.
        throw Error(Message::Tr("%1: the drawing is larger than %2 MB", {path, std::to_string(MaxKeepOutDxfBytes >> 20)}));
    }
    return ParseDxfOutlines(text, path);
}

std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name, std::vector<std::string>& warnings) {
    DxfOutlines drawing = ParseDxfOutlines(text, name);
    // Appended before the check for outlines, so the caller has the warnings, which may name what
    // was ignored, even when this throws. Entries already in the list stay.
    warnings.insert(warnings.end(), drawing.warnings.begin(), drawing.warnings.end());
    if (drawing.outlines.empty()) throw Error(Message::Tr("%1: no closed outline to take as a keep-out zone", {name}));
    // The explicit move is needed: returning a member of a local would otherwise copy the whole
    // list.
    return std::move(drawing.outlines);
}

// For callers without use for the warnings, which are dropped here; refusals still throw.
std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name) {
    std::vector<std::string> warnings;
    return ParseKeepOutDxf(text, name, warnings);
}

// Goes through ReadDxfOutlines, so the size limit holds here too, and an empty result is refused
// with the path as the name.
std::vector<KeepOutZone> ReadKeepOutDxf(const std::string& path, std::vector<std::string>& warnings) {
    DxfOutlines drawing = ReadDxfOutlines(path);
    warnings.insert(warnings.end(), drawing.warnings.begin(), drawing.warnings.end());
    if (drawing.outlines.empty()) throw Error(Message::Tr("%1: no closed outline to take as a keep-out zone", {path}));
    return std::move(drawing.outlines);
}

}  // namespace ombrelo
