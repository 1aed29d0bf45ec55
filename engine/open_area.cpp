// SPDX-License-Identifier: GPL-3.0-or-later
// The union of the holes, cell by cell: exact across each line, integrated down the cell.
#include "engine/open_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace ombrelo {

namespace {

// Half the width of the outline's cross-section dy from its centre; below 0 where it has none.
double HalfWidth(const DieShape& shape, double dy) {
    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
    dy = std::abs(dy);
    if (dy > hy) return -1.0;
    switch (shape.kind) {
        case DieShapeKind::Round: return std::sqrt(std::max(0.0, hx * hx - dy * dy));
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: return hx;
        case DieShapeKind::Obround: {
            const double r = std::min(hx, hy);
            const double ay = hy - r;
            if (dy <= ay) return hx;
            const double e = dy - ay;
            return hx - r + std::sqrt(std::max(0.0, r * r - e * e));
        }
        case DieShapeKind::Unknown: break;
    }
    return -1.0;
}

struct Hole {
    double x, y;
    const DieShape* shape;
};

// The lines of a stretch between two breaks. The stretch is walked as y = a + (b - a)(1 - cos t) / 2
// for t from 0 to pi, which turns the root-like rise of a round end's width into a smooth curve,
// and t is taken at the eight Gauss-Legendre points.
constexpr std::array<double, 4> GaussPoints = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> GaussWeights = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

// The rule's lines within a stretch: where (0 to 1) and their weights with the walk's sin t.
struct Line {
    double at, weight;
};
const std::array<Line, 2 * GaussPoints.size()>& Lines() {
    static const auto lines = [] {
        std::array<Line, 2 * GaussPoints.size()> made{};
        for (std::size_t j = 0; j < GaussPoints.size(); ++j) {
            for (int side = 0; side < 2; ++side) {
                const double t = std::numbers::pi / 2.0 * (1.0 + (side ? 1.0 : -1.0) * GaussPoints[j]);
                made[2 * j + static_cast<std::size_t>(side)] = {(1.0 - std::cos(t)) / 2.0, GaussWeights[j] * std::sin(t)};
            }
        }
        return made;
    }();
    return lines;
}

// Beyond this many holes over one cell, the cell is measured on ManyLines lines.
constexpr std::size_t ManyHoles = 6;
constexpr int ManyLines = 16;

class CellMeter {
public:
    // The covered area of the rectangle [xl, xr] x [yt, yb] (mm, Y downwards).
    double Covered(double xl, double xr, double yt, double yb, const std::vector<Hole>& holes) {
        // Where many holes meet in a cell the breaks would crowd it; evenly spaced lines do there.
        if (holes.size() > ManyHoles) {
            double length = 0.0;
            for (int j = 0; j < ManyLines; ++j) length += CoveredLength(yt + (yb - yt) * (j + 0.5) / ManyLines, xl, xr, holes);
            return length * (yb - yt) / ManyLines;
        }
        breaks_.assign({yt, yb});
        for (const Hole& hole : holes) {
            const double hy = hole.shape->sizeY / 2.0;
            Break(hole.y - hy, yt, yb);
            Break(hole.y + hy, yt, yb);
            if (hole.shape->kind == DieShapeKind::Obround) {
                const double ay = hy - std::min(hole.shape->sizeX, hole.shape->sizeY) / 2.0;
                if (ay > 0.0) {
                    Break(hole.y - ay, yt, yb);
                    Break(hole.y + ay, yt, yb);
                }
            }
        }
        // A line's covered length bends where a span's end meets the cell's side or another
        // span's end; between bends it is smooth, and the rule is exact enough.
        for (std::size_t i = 0; i < holes.size(); ++i) {
            for (const double side : {xl, xr}) SideBreaks(holes[i], std::abs(side - holes[i].x), yt, yb);
            for (std::size_t j = i + 1; j < holes.size(); ++j) CrossingBreaks(holes[i], holes[j], yt, yb);
        }
        std::sort(breaks_.begin(), breaks_.end());
        double area = 0.0;
        for (std::size_t i = 0; i + 1 < breaks_.size(); ++i) {
            const double a = breaks_[i], b = breaks_[i + 1];
            if (!(b - a > 1e-12)) continue;
            double sum = 0.0;
            for (const Line& line : Lines()) sum += line.weight * CoveredLength(a + (b - a) * line.at, xl, xr, holes);
            // dy = (b - a) / 2 sin t dt, and dt = pi / 2 of the rule's interval.
            area += sum * (b - a) / 2.0 * std::numbers::pi / 2.0;
        }
        return area;
    }

private:
    void Break(double y, double yt, double yb) {
        if (y > yt && y < yb) breaks_.push_back(y);
    }
    // Where the hole's span is 2 d wide: its outline d from its centre across.
    void SideBreaks(const Hole& hole, double d, double yt, double yb) {
        const DieShape& shape = *hole.shape;
        const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
        double dy = -1.0;
        if (shape.kind == DieShapeKind::Round && d < hx) {
            dy = std::sqrt(hx * hx - d * d);
        } else if (shape.kind == DieShapeKind::Obround) {
            const double r = std::min(hx, hy), ax = hx - r;
            if (d > ax && d < hx) dy = hy - r + std::sqrt(r * r - (d - ax) * (d - ax));
        }
        if (dy < 0.0) return;
        Break(hole.y - dy, yt, yb);
        Break(hole.y + dy, yt, yb);
    }
    // Where two round outlines cross.
    void CrossingBreaks(const Hole& a, const Hole& b, double yt, double yb) {
        if (a.shape->kind != DieShapeKind::Round || b.shape->kind != DieShapeKind::Round) return;
        const double ra = a.shape->sizeX / 2.0, rb = b.shape->sizeX / 2.0;
        const double dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy, d = std::sqrt(d2);
        if (!(d > 0.0) || d >= ra + rb || d <= std::abs(ra - rb)) return;
        const double along = (ra * ra - rb * rb + d2) / (2.0 * d);
        const double across = std::sqrt(std::max(0.0, ra * ra - along * along));
        const double my = a.y + along * dy / d;
        Break(my + across * dx / d, yt, yb);
        Break(my - across * dx / d, yt, yb);
    }
    // The length of [xl, xr] at height y that lies in any hole.
    double CoveredLength(double y, double xl, double xr, const std::vector<Hole>& holes) {
        spans_.clear();
        for (const Hole& hole : holes) {
            const double half = HalfWidth(*hole.shape, y - hole.y);
            if (half < 0.0) continue;
            const double from = std::max(xl, hole.x - half), to = std::min(xr, hole.x + half);
            if (to > from) spans_.emplace_back(from, to);
        }
        if (spans_.empty()) return 0.0;
        std::sort(spans_.begin(), spans_.end());
        double length = 0.0, from = spans_[0].first, to = spans_[0].second;
        for (std::size_t i = 1; i < spans_.size(); ++i) {
            if (spans_[i].first > to) {
                length += to - from;
                from = spans_[i].first;
            }
            to = std::max(to, spans_[i].second);
        }
        return length + (to - from);
    }

    std::vector<double> breaks_;
    std::vector<std::pair<double, double>> spans_;
};

// Cell bounds: the sheet's edges outside, the midpoints between neighbouring positions inside,
// kept in order and within the sheet.
std::vector<double> Bounds(const std::vector<double>& at, double size) {
    std::vector<double> bounds(at.size() + 1);
    bounds[0] = 0.0;
    for (std::size_t i = 1; i < at.size(); ++i) bounds[i] = std::clamp((at[i - 1] + at[i]) / 2.0, bounds[i - 1], size);
    bounds[at.size()] = size;
    for (std::size_t i = 1; i < at.size(); ++i) bounds[i] = std::min(bounds[i], size);
    return bounds;
}

double SmallestGap(const std::vector<double>& at) {
    double gap = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < at.size(); ++i) gap = std::min(gap, at[i] - at[i - 1]);
    return gap;
}

double LargestGap(const std::vector<double>& at) {
    double gap = 0.0;
    for (std::size_t i = 1; i < at.size(); ++i) gap = std::max(gap, at[i] - at[i - 1]);
    return gap;
}


}  // namespace

double OpenAreaOf(const HoleGrid& grid, const WrittenPositions& at, const std::vector<DieShape>& shapes, double width,
                  double height) {
    if (grid.size() == 0 || !(width > 0.0) || !(height > 0.0)) return 0.0;
    const std::size_t levels = std::min(shapes.size(), grid.counts.size() + 1);
    std::vector<char> used(levels, 0);
    std::vector<double> area(levels, 0.0);
    double reachX = 0.0, reachY = 0.0, sum = 0.0;
    for (std::size_t k = 1; k < levels; ++k) {
        if (!shapes[k].Known() || grid.counts[k - 1] <= 0) continue;
        used[k] = 1;
        area[k] = HoleArea(shapes[k]);
        reachX = std::max(reachX, shapes[k].sizeX / 2.0);
        reachY = std::max(reachY, shapes[k].sizeY / 2.0);
        sum += grid.counts[k - 1] * area[k];
    }
    if (sum == 0.0) return 0.0;

    const std::int32_t rows = grid.rows, columns = grid.columns;
    const std::vector<double> xBounds[2] = {Bounds(at.evenX, width), Bounds(at.oddX, width)};
    const std::vector<double> yBounds = Bounds(at.y, height);
    const double gapX = std::min(SmallestGap(at.evenX), SmallestGap(at.oddX)), gapY = SmallestGap(at.y);
    const double wideX = std::max(LargestGap(at.evenX), LargestGap(at.oddX)), wideY = LargestGap(at.y);
    // Every hole inside its own cell: its neighbours' holes reach no other cell.
    const bool apart = reachX <= gapX / 2.0 + WrittenTolerance && reachY <= gapY / 2.0 + WrittenTolerance;
    // Rows and columns on either side whose holes can reach a cell: a hole reaches its own cell's
    // side and beyond; a column more for the half-pitch shift between rows.
    auto within = [](double reach, double wide, double gap) {
        return std::isfinite(gap) && gap > 0.0 ? static_cast<std::int32_t>(std::min(1e6, std::floor((reach + wide / 2.0) / gap + 1e-9))) : 0;
    };
    const std::int32_t nearRows = within(reachY, wideY, gapY), nearColumns = within(reachX, wideX, gapX) + 1;

    CellMeter meter;
    std::vector<Hole> holes;
    std::unordered_map<std::string, double> measured;
    std::array<std::int16_t, 256> key{};  // the cell's bounds, then each hole's offsets and level
    std::string lastKey;
    double lastCovered = 0.0;
    const auto stride = static_cast<std::size_t>(columns);
    auto levelAt = [&](std::int32_t r, std::int32_t c) {
        const std::uint8_t k = grid.levels[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)];
        return k < levels && used[k] ? k : std::uint8_t{0};
    };
    // The covered area of the cell of point (r, c).
    auto cell = [&](std::int32_t r, std::int32_t c) {
        const int shifted = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const double xl = xBounds[shifted][static_cast<std::size_t>(c)], xr = xBounds[shifted][static_cast<std::size_t>(c) + 1];
        const double yt = yBounds[static_cast<std::size_t>(r)], yb = yBounds[static_cast<std::size_t>(r) + 1];
        if (!(xr > xl) || !(yb > yt)) return 0.0;
        const double x0 = at.X(grid, r, c), y0 = at.y[static_cast<std::size_t>(r)];
        const std::uint8_t own = levelAt(r, c);
        if (own != 0) {
            const DieShape& shape = shapes[own];
            // Convex: covering the four corners, it covers the cell.
            const double cornerX = std::max(x0 - xl, xr - x0), cornerY = std::max(y0 - yt, yb - y0);
            if (HalfWidth(shape, cornerY) >= cornerX) return (xr - xl) * (yb - yt);
        }
        // Where holes overlap much, a neighbour's hole mostly covers the cell whole.
        auto covers = [&](std::int32_t rr, std::int32_t cc) {
            const std::uint8_t k = levelAt(rr, cc);
            if (k == 0) return false;
            const double x = at.X(grid, rr, cc), y = at.y[static_cast<std::size_t>(rr)];
            return HalfWidth(shapes[k], std::max(y - yt, yb - y)) >= std::max(x - xl, xr - x);
        };
        if (!apart) {
            for (std::int32_t rr = std::max(0, r - 1); rr <= std::min(rows - 1, r + 1); ++rr)
                for (std::int32_t cc = std::max(0, c - 1); cc <= std::min(columns - 1, c + 1); ++cc)
                    if (covers(rr, cc)) return (xr - xl) * (yb - yt);
        }
        holes.clear();
        std::size_t keyLength = 0;
        bool inner = r > 0 && c > 0 && r + 1 < rows && c + 1 < columns;
        auto put = [&](double v) {
            // Offsets within a cell's reach, in twentieths of a mm; beyond 16 bits (1.6 m) no cell
            // is kept, and a full key is none either.
            const double n = std::floor(v * 20.0 + 0.5);
            if (!(n >= INT16_MIN && n <= INT16_MAX) || keyLength == key.size()) {
                inner = false;
                return;
            }
            key[keyLength++] = static_cast<std::int16_t>(n);
        };
        put(xl - x0), put(xr - x0), put(yt - y0), put(yb - y0);
        for (std::int32_t rr = std::max(0, r - nearRows); rr <= std::min(rows - 1, r + nearRows); ++rr) {
            const double y = at.y[static_cast<std::size_t>(rr)];
            if (y + reachY <= yt || y - reachY >= yb) continue;
            const std::vector<double>& xs = at.RowX(grid, rr);
            for (std::int32_t cc = std::max(0, c - nearColumns); cc <= std::min(columns - 1, c + nearColumns); ++cc) {
                const std::uint8_t k = levelAt(rr, cc);
                if (k == 0) continue;
                const DieShape& shape = shapes[k];
                const double x = xs[static_cast<std::size_t>(cc)];
                if (x + shape.sizeX / 2.0 <= xl || x - shape.sizeX / 2.0 >= xr || y + shape.sizeY / 2.0 <= yt ||
                    y - shape.sizeY / 2.0 >= yb)
                    continue;
                holes.push_back({x, y, &shape});
                put(x - x0), put(y - y0), put(k / 20.0);
            }
        }
        if (holes.empty()) return 0.0;
        // Any one hole over all four corners covers the cell.
        for (const Hole& hole : holes) {
            const double cornerX = std::max(hole.x - xl, xr - hole.x), cornerY = std::max(hole.y - yt, yb - hole.y);
            if (HalfWidth(*hole.shape, cornerY) >= cornerX) return (xr - xl) * (yb - yt);
        }
        if (holes.size() == 1 && own != 0 && holes[0].x == x0 && holes[0].y == y0) {
            const DieShape& shape = shapes[own];
            if (x0 - shape.sizeX / 2.0 >= xl && x0 + shape.sizeX / 2.0 <= xr && y0 - shape.sizeY / 2.0 >= yt &&
                y0 + shape.sizeY / 2.0 <= yb)
                return area[own];
        }
        // The outer cells end at the sheet's edges, which lie anywhere: those are measured each.
        if (!inner) return meter.Covered(xl, xr, yt, yb, holes);
        // Neighbouring cells are mostly laid out alike.
        const std::string_view bytes(reinterpret_cast<const char*>(key.data()), keyLength * sizeof key[0]);
        if (bytes == lastKey) return lastCovered;
        lastKey.assign(bytes);
        const auto found = measured.find(lastKey);
        if (found != measured.end()) return lastCovered = found->second;
        lastCovered = meter.Covered(xl, xr, yt, yb, holes);
        measured.emplace(lastKey, lastCovered);
        return lastCovered;
    };

    double open = 0.0;
    if (apart) {
        // Every hole's own area, and along the edges what lies within the sheet instead.
        open = sum;
        auto edge = [&](std::int32_t r, std::int32_t c) {
            const std::uint8_t own = levelAt(r, c);
            open += cell(r, c) - (own != 0 ? area[own] : 0.0);
        };
        for (std::int32_t r = 0; r < rows; ++r) {
            if (r == 0 || r + 1 == rows) {
                for (std::int32_t c = 0; c < columns; ++c) edge(r, c);
            } else {
                edge(r, 0);
                if (columns > 1) edge(r, columns - 1);
            }
        }
    } else {
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < columns; ++c) open += cell(r, c);
    }
    return std::clamp(open, 0.0, width * height);
}

}  // namespace ombrelo
