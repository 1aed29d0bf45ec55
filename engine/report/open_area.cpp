// SPDX-License-Identifier: GPL-3.0-or-later
// The union of the holes, cell by cell: exact across each line, integrated down the cell.
#include "engine/report/open_area.h"

#include "engine/base/parallel.h"
#include "engine/base/worker_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/parallel.h"
#include "engine/base/worker_pool.h"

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
            if (from == xl && to == xr) return xr - xl;  // one span across the whole line
            if (to > from) spans_.emplace_back(from, to);
        }
        if (spans_.empty()) return 0.0;
        // Few spans, and the order among equal starts changes nothing below.
        for (std::size_t i = 1; i < spans_.size(); ++i) {
            const std::pair<double, double> span = spans_[i];
            std::size_t j = i;
            for (; j > 0 && spans_[j - 1].first > span.first; --j) spans_[j] = spans_[j - 1];
            spans_[j] = span;
        }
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


// The sheet as the cells see it: the levels in use, the cells' bounds and how far holes reach.
struct Sheet {
    Sheet(const HoleGrid& g, const WrittenPositions& a, const std::vector<DieShape>& d) : grid(g), at(a), shapes(d) {}

    const HoleGrid& grid;
    const WrittenPositions& at;
    const std::vector<DieShape>& shapes;
    std::size_t levels = 0;
    std::vector<char> used;     // by level: a known shape with holes on the sheet
    std::vector<double> area;   // by level: its hole's area
    std::vector<double> xBounds[2], yBounds;
    double reachX = 0.0, reachY = 0.0;
    std::int32_t nearRows = 0, nearColumns = 0;  // rows and columns on either side whose holes can reach a cell
    bool apart = false;                          // every hole inside its own cell

    std::uint8_t LevelAt(std::int32_t r, std::int32_t c) const {
        const std::uint8_t k =
            grid.levels[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c)];
        return k < levels && used[k] ? k : std::uint8_t{0};
    }
    double CellArea(std::int32_t r, std::int32_t c) const {
        const int shifted = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const auto i = static_cast<std::size_t>(c), j = static_cast<std::size_t>(r);
        const double w = xBounds[shifted][i + 1] - xBounds[shifted][i], h = yBounds[j + 1] - yBounds[j];
        return w > 0.0 && h > 0.0 ? w * h : 0.0;
    }
};

// A cell measured on its own: whole when one hole covers it, else from the holes reaching it.
class CellMeasure {
public:
    explicit CellMeasure(const Sheet& sheet) : s_(sheet) {}

    // The covered area of the cell of point (r, c).
    double operator()(std::int32_t r, std::int32_t c) {
        const HoleGrid& grid = s_.grid;
        const WrittenPositions& at = s_.at;
        const std::int32_t rows = grid.rows, columns = grid.columns;
        const int shifted = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const double xl = s_.xBounds[shifted][static_cast<std::size_t>(c)], xr = s_.xBounds[shifted][static_cast<std::size_t>(c) + 1];
        const double yt = s_.yBounds[static_cast<std::size_t>(r)], yb = s_.yBounds[static_cast<std::size_t>(r) + 1];
        if (!(xr > xl) || !(yb > yt)) return 0.0;
        const double x0 = at.X(grid, r, c), y0 = at.y[static_cast<std::size_t>(r)];
        const std::uint8_t own = s_.LevelAt(r, c);
        if (own != 0) {
            const DieShape& shape = s_.shapes[own];
            // Convex: covering the four corners, it covers the cell.
            const double cornerX = std::max(x0 - xl, xr - x0), cornerY = std::max(y0 - yt, yb - y0);
            if (HalfWidth(shape, cornerY) >= cornerX) return (xr - xl) * (yb - yt);
        }
        // Where holes overlap much, a neighbour's hole mostly covers the cell whole.
        auto covers = [&](std::int32_t rr, std::int32_t cc) {
            const std::uint8_t k = s_.LevelAt(rr, cc);
            if (k == 0) return false;
            const double x = at.X(grid, rr, cc), y = at.y[static_cast<std::size_t>(rr)];
            return HalfWidth(s_.shapes[k], std::max(y - yt, yb - y)) >= std::max(x - xl, xr - x);
        };
        if (!s_.apart) {
            for (std::int32_t rr = std::max(0, r - 1); rr <= std::min(rows - 1, r + 1); ++rr)
                for (std::int32_t cc = std::max(0, c - 1); cc <= std::min(columns - 1, c + 1); ++cc)
                    if (covers(rr, cc)) return (xr - xl) * (yb - yt);
        }
        holes_.clear();
        std::size_t keyLength = 0;
        bool inner = r > 0 && c > 0 && r + 1 < rows && c + 1 < columns;
        auto put = [&](double v) {
            // Offsets within a cell's reach, in twentieths of a mm; beyond 16 bits (1.6 m) no cell
            // is kept, and a full key is none either.
            const double n = std::floor(v * 20.0 + 0.5);
            if (!(n >= INT16_MIN && n <= INT16_MAX) || keyLength == key_.size()) {
                inner = false;
                return;
            }
            key_[keyLength++] = static_cast<std::int16_t>(n);
        };
        put(xl - x0), put(xr - x0), put(yt - y0), put(yb - y0);
        for (std::int32_t rr = std::max(0, r - s_.nearRows); rr <= std::min(rows - 1, r + s_.nearRows); ++rr) {
            const double y = at.y[static_cast<std::size_t>(rr)];
            if (y + s_.reachY <= yt || y - s_.reachY >= yb) continue;
            const std::vector<double>& xs = at.RowX(grid, rr);
            for (std::int32_t cc = std::max(0, c - s_.nearColumns); cc <= std::min(columns - 1, c + s_.nearColumns); ++cc) {
                const std::uint8_t k = s_.LevelAt(rr, cc);
                if (k == 0) continue;
                const DieShape& shape = s_.shapes[k];
                const double x = xs[static_cast<std::size_t>(cc)];
                if (x + shape.sizeX / 2.0 <= xl || x - shape.sizeX / 2.0 >= xr || y + shape.sizeY / 2.0 <= yt ||
                    y - shape.sizeY / 2.0 >= yb)
                    continue;
                holes_.push_back({x, y, &shape});
                put(x - x0), put(y - y0), put(k / 20.0);
            }
        }
        if (holes_.empty()) return 0.0;
        // Any one hole over all four corners covers the cell.
        for (const Hole& hole : holes_) {
            const double cornerX = std::max(hole.x - xl, xr - hole.x), cornerY = std::max(hole.y - yt, yb - hole.y);
            if (HalfWidth(*hole.shape, cornerY) >= cornerX) return (xr - xl) * (yb - yt);
        }
        if (holes_.size() == 1 && own != 0 && holes_[0].x == x0 && holes_[0].y == y0) {
            const DieShape& shape = s_.shapes[own];
            if (x0 - shape.sizeX / 2.0 >= xl && x0 + shape.sizeX / 2.0 <= xr && y0 - shape.sizeY / 2.0 >= yt &&
                y0 + shape.sizeY / 2.0 <= yb)
                return s_.area[own];
        }
        // The outer cells end at the sheet's edges, which lie anywhere: those are measured each.
        if (!inner) return meter_.Covered(xl, xr, yt, yb, holes_);
        // Neighbouring cells are mostly laid out alike.
        const std::string_view bytes(reinterpret_cast<const char*>(key_.data()), keyLength * sizeof key_[0]);
        if (bytes == lastKey_) return lastCovered_;
        lastKey_.assign(bytes);
        const auto found = measured_.find(lastKey_);
        if (found != measured_.end()) return lastCovered_ = found->second;
        lastCovered_ = meter_.Covered(xl, xr, yt, yb, holes_);
        measured_.emplace(lastKey_, lastCovered_);
        return lastCovered_;
    }

private:
    const Sheet& s_;
    CellMeter meter_;
    std::vector<Hole> holes_;
    std::unordered_map<std::string, double> measured_;
    std::array<std::int16_t, 256> key_{};  // the cell's bounds, then each hole's offsets and level
    std::string lastKey_;
    double lastCovered_ = 0.0;
};

// Where holes overlap, nearly every cell is covered whole, most by one hole and the rest by a
// few together; measuring each by lines would cost far more than the sheet is worth.
//
// Cells alike (the same bounds and the same points around them at the same offsets, to a
// nanometre) are covered by the same holes. For each kind of cell a table gives, for each point
// around it, the levels whose hole there covers the cell whole, and likewise for its quarters
// down to eighths of its sides. A cell no one hole covers is whole when each quarter is covered
// by some hole, or each quarter's quarters, and so on; only the cells left after that are
// measured by lines. The kinds are few on any grid whose positions follow a pitch.
class CoverTables {
public:
    static constexpr int Depth = 3;
    static constexpr std::size_t Parts = 4 + 16 + 64;
    static constexpr std::size_t MaxKinds = 1 << 14;

    // False where it cannot help: over 64 levels in use, or too many kinds of cells.
    bool Make(const Sheet& sheet) {
        s_ = &sheet;
        const HoleGrid& grid = sheet.grid;
        std::size_t bits = 0;
        for (std::size_t k = 1; k < sheet.levels; ++k) {
            if (!sheet.used[k]) continue;
            if (bits == 64) return false;
            levelBit_[k] = std::uint64_t{1} << bits++;
            levelIndex_[k] = static_cast<std::uint8_t>(bits);
            usedLevels_.push_back(static_cast<std::uint8_t>(k));
            maxHalfX_ = std::max(maxHalfX_, sheet.shapes[k].sizeX / 2.0);
            maxHalfY_ = std::max(maxHalfY_, sheet.shapes[k].sizeY / 2.0);
        }
        const std::int32_t rows = grid.rows, columns = grid.columns;
        const int parities = grid.geometry.honeycomb ? 2 : 1;
        std::map<std::vector<std::int64_t>, std::int32_t> rowKinds, columnKinds;
        std::vector<std::int64_t> key;
        std::pair<std::vector<std::int64_t>, std::int32_t> lastRowKey, lastColumnKey;
        rowKind_.resize(static_cast<std::size_t>(rows));
        for (std::int32_t r = 0; r < rows; ++r) {
            const double y0 = sheet.at.y[static_cast<std::size_t>(r)];
            key.assign({IsShiftedRow(grid.geometry, r) ? 1 : 0, Nanometres(sheet.yBounds[static_cast<std::size_t>(r)] - y0),
                        Nanometres(sheet.yBounds[static_cast<std::size_t>(r) + 1] - y0)});
            for (std::int32_t dr = -sheet.nearRows; dr <= sheet.nearRows; ++dr) {
                const std::int32_t rr = r + dr;
                key.push_back(rr >= 0 && rr < rows ? Nanometres(sheet.at.y[static_cast<std::size_t>(rr)] - y0) : None);
            }
            rowKind_[static_cast<std::size_t>(r)] = KindOf(rowKinds, key, lastRowKey, firstRow_, r);
            if (firstRow_.size() > MaxKinds) return false;
        }
        for (int p = 0; p < parities; ++p) {
            const std::vector<double>& xs = p ? sheet.at.oddX : sheet.at.evenX;
            columnKind_[p].resize(static_cast<std::size_t>(columns));
            for (std::int32_t c = 0; c < columns; ++c) {
                const double x0 = xs[static_cast<std::size_t>(c)];
                key.assign({p, Nanometres(sheet.xBounds[p][static_cast<std::size_t>(c)] - x0),
                            Nanometres(sheet.xBounds[p][static_cast<std::size_t>(c) + 1] - x0)});
                for (int q = 0; q < parities; ++q) {
                    const std::vector<double>& other = q ? sheet.at.oddX : sheet.at.evenX;
                    for (std::int32_t dc = -sheet.nearColumns; dc <= sheet.nearColumns; ++dc) {
                        const std::int32_t cc = c + dc;
                        key.push_back(cc >= 0 && cc < columns ? Nanometres(other[static_cast<std::size_t>(cc)] - x0) : None);
                    }
                }
                columnKind_[p][static_cast<std::size_t>(c)] = KindOf(columnKinds, key, lastColumnKey, firstColumn_, c);
                if (firstColumn_.size() > MaxKinds) return false;
            }
        }
        if (firstRow_.size() * firstColumn_.size() > MaxKinds) return false;
        for (int p = 0; p < parities; ++p) {
            const std::vector<std::int32_t>& kinds = columnKind_[p];
            for (std::int32_t a = 0; a < columns;) {
                std::int32_t b = a + 1;
                while (b < columns && kinds[static_cast<std::size_t>(b)] == kinds[static_cast<std::size_t>(a)]) ++b;
                runs_[p].emplace_back(a, b);
                a = b;
            }
        }
        for (int p = 0; p < 2; ++p) {
            const std::vector<double>& bounds = sheet.xBounds[p];
            for (std::size_t i = 0; i + 1 < bounds.size(); ++i) rowWidth_[p] += std::max(0.0, bounds[i + 1] - bounds[i]);
        }
        // Each kind is made when a row first meets it.
        kinds_ = std::vector<Slot>(firstRow_.size() * firstColumn_.size());
        return true;
    }

    // The covered area of row r's cells.
    double Row(std::int32_t r, CellMeasure& measure, std::vector<std::uint8_t>& whole) const {
        const HoleGrid& grid = s_->grid;
        const auto columns = static_cast<std::size_t>(grid.columns);
        const int p = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * columns;
        whole.assign(columns + 8, 0xFF);
        for (const auto& [a, b] : runs_[p]) Whole(KindAt(r, a, p), levels, whole.data(), a, b);
        // The cells covered whole, then the others one by one.
        const double height = s_->yBounds[static_cast<std::size_t>(r) + 1] - s_->yBounds[static_cast<std::size_t>(r)];
        if (!(height > 0.0)) return 0.0;
        const std::vector<double>& bounds = s_->xBounds[p];
        double widths = 0.0, other = 0.0;
        for (std::size_t c = 0; c < columns; c += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, whole.data() + c, sizeof eight);
            if (eight == ~std::uint64_t{0}) continue;
            for (std::size_t i = c; i < std::min(columns, c + 8); ++i) {
                if (whole[i] != 0) continue;
                const double width = bounds[i + 1] - bounds[i];
                if (!(width > 0.0)) continue;
                widths += width;
                const auto cc = static_cast<std::int32_t>(i);
                if (WholeByParts(KindAt(r, cc, p), levels + i)) {
                    other += width * height;
                } else {
                    other += measure(r, cc);
                }
            }
        }
        return (rowWidth_[p] - widths) * height + other;
    }

private:
    static constexpr std::int64_t None = std::numeric_limits<std::int64_t>::min();
    static std::int64_t Nanometres(double v) {
        return std::abs(v) < 4e9 ? static_cast<std::int64_t>(v * 1e9 + (v < 0.0 ? -0.5 : 0.5)) : None + 1;
    }
    // The kind of the row or column whose key this is; `last` holds the one before, which the
    // next is mostly alike.
    static std::int32_t KindOf(std::map<std::vector<std::int64_t>, std::int32_t>& kinds, const std::vector<std::int64_t>& key,
                               std::pair<std::vector<std::int64_t>, std::int32_t>& last, std::vector<std::int32_t>& first,
                               std::int32_t at) {
        if (!first.empty() && key == last.first) return last.second;
        const auto found = kinds.try_emplace(key, static_cast<std::int32_t>(kinds.size())).first;
        if (found->second == static_cast<std::int32_t>(first.size())) first.push_back(at);
        last = {key, found->second};
        return found->second;
    }

    struct Test {
        std::ptrdiff_t delta;   // from the cell's level to the point's
        std::uint64_t levels;   // the bits of the levels that cover
        std::array<std::uint8_t, 4> few{};  // those levels while they are four at most
        std::uint8_t count = 0;  // of `few`
        bool many = false;
        double distance = 0.0;  // from the centre of the rectangle it covers, squared
    };
    struct Near {
        std::ptrdiff_t delta;
        double dx, dy;  // from the cell's point
    };
    struct Kind {
        double xl, xr, yt, yb;  // the cell's bounds from its point
        std::vector<Near> near;
        std::vector<Test> whole;
        mutable std::array<std::vector<Test>, Parts> parts;  // each made when first asked for
        mutable std::array<std::atomic<bool>, Parts> ready{};
        mutable std::array<std::once_flag, Parts> made;
        // Where the kind's cells are looked at often: for each point around, by level, the
        // eighths-by-eighths of the cell its hole covers, one bit each.
        mutable std::atomic<int> asked{0};
        mutable std::atomic<bool> eighthsReady{false};
        mutable std::once_flag eighthsMade;
        mutable std::vector<std::ptrdiff_t> eighthsDelta;
        mutable std::vector<std::uint64_t> eighths;  // [point * (used levels + 1) + its level's index]
    };
    struct Slot {
        std::unique_ptr<Kind> kind;
        std::atomic<bool> ready{false};
        std::once_flag made;
    };

    // The kind of the cell (r, c), made by the thread that first asks.
    const Kind& KindAt(std::int32_t r, std::int32_t c, int p) const {
        Slot& slot = kinds_[static_cast<std::size_t>(rowKind_[static_cast<std::size_t>(r)]) * firstColumn_.size() +
                            static_cast<std::size_t>(columnKind_[p][static_cast<std::size_t>(c)])];
        if (!slot.ready.load(std::memory_order_acquire)) {
            std::call_once(slot.made, [&] { slot.kind = MakeKind(r, c); });
            slot.ready.store(true, std::memory_order_release);
        }
        return *slot.kind;
    }

    std::unique_ptr<Kind> MakeKind(std::int32_t r, std::int32_t c) const {
        const Sheet& s = *s_;
        const HoleGrid& grid = s.grid;
        auto kind = std::make_unique<Kind>();
        const int p = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const double x0 = s.at.X(grid, r, c), y0 = s.at.y[static_cast<std::size_t>(r)];
        kind->xl = s.xBounds[p][static_cast<std::size_t>(c)] - x0;
        kind->xr = s.xBounds[p][static_cast<std::size_t>(c) + 1] - x0;
        kind->yt = s.yBounds[static_cast<std::size_t>(r)] - y0;
        kind->yb = s.yBounds[static_cast<std::size_t>(r) + 1] - y0;
        for (std::int32_t dr = -s.nearRows; dr <= s.nearRows; ++dr) {
            const std::int32_t rr = r + dr;
            if (rr < 0 || rr >= grid.rows) continue;
            for (std::int32_t dc = -s.nearColumns; dc <= s.nearColumns; ++dc) {
                const std::int32_t cc = c + dc;
                if (cc < 0 || cc >= grid.columns) continue;
                kind->near.push_back({std::ptrdiff_t{dr} * grid.columns + dc, s.at.X(grid, rr, cc) - x0,
                                      s.at.y[static_cast<std::size_t>(rr)] - y0});
            }
        }
        if (kind->xr > kind->xl && kind->yb > kind->yt) kind->whole = Tests(*kind, kind->xl, kind->xr, kind->yt, kind->yb);
        return kind;
    }

    // The points whose holes cover the rectangle (from the cell's point) whole, and by which levels.
    std::vector<Test> Tests(const Kind& kind, double xl, double xr, double yt, double yb) const {
        std::vector<Test> tests;
        for (const Near& near : kind.near) {
            const double cornerX = std::max(near.dx - xl, xr - near.dx), cornerY = std::max(near.dy - yt, yb - near.dy);
            if (cornerX > maxHalfX_ || cornerY > maxHalfY_) continue;
            std::uint64_t levels = 0;
            for (const std::uint8_t k : usedLevels_) {
                if (HalfWidth(s_->shapes[k], cornerY) >= cornerX) levels |= levelBit_[k];
            }
            if (levels == 0) continue;
            Test test{near.delta, levels};
            const double dx = near.dx - (xl + xr) / 2.0, dy = near.dy - (yt + yb) / 2.0;
            test.distance = dx * dx + dy * dy;
            std::size_t count = 0;
            for (const std::uint8_t k : usedLevels_) {
                if (!(levelBit_[k] & levels)) continue;
                if (count < test.few.size()) test.few[count] = k;
                ++count;
            }
            test.many = count > test.few.size();
            test.count = static_cast<std::uint8_t>(std::min(count, test.few.size()));
            for (std::size_t m = count; m < test.few.size(); ++m) test.few[m] = test.few[0];
            tests.push_back(test);
        }
        // Nearest first: they cover most often.
        std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) { return a.distance < b.distance; });
        return tests;
    }

    const std::vector<Test>& PartTests(const Kind& kind, std::size_t part, int depth, int i, int j) const {
        if (!kind.ready[part].load(std::memory_order_acquire)) {
            std::call_once(kind.made[part], [&] {
                const double n = static_cast<double>(1 << depth);
                const double w = (kind.xr - kind.xl) / n, h = (kind.yb - kind.yt) / n;
                const double xl = kind.xl + w * i, yt = kind.yt + h * j;
                kind.parts[part] = Tests(kind, xl, i + 1 == (1 << depth) ? kind.xr : xl + w, yt, j + 1 == (1 << depth) ? kind.yb : yt + h);
            });
            kind.ready[part].store(true, std::memory_order_release);
        }
        return kind.parts[part];
    }

    bool Any(const std::vector<Test>& tests, const std::uint8_t* at) const {
        for (const Test& test : tests) {
            if (levelBit_[at[test.delta]] & test.levels) return true;
        }
        return false;
    }

    // Whether the cell is whole by its parts: with Depth 3, whether every eighth-by-eighth is
    // covered by one hole. A kind looked at often has its eighths in a table, one bit each, which
    // takes a look at each point around the cell; otherwise the parts are looked at from the
    // quarters down, as far as needed.
    static constexpr int Often = 8;
    bool WholeByParts(const Kind& kind, const std::uint8_t* at) const {
        if (!kind.eighthsReady.load(std::memory_order_acquire)) {
            if (kind.asked.fetch_add(1, std::memory_order_relaxed) < Often) return Together(kind, at, 0, 0, 0);
            std::call_once(kind.eighthsMade, [&] { MakeEighths(kind); });
            kind.eighthsReady.store(true, std::memory_order_release);
        }
        const std::size_t slots = usedLevels_.size() + 1;
        std::uint64_t covered = 0;
        const std::uint64_t* masks = kind.eighths.data();
        for (const std::ptrdiff_t delta : kind.eighthsDelta) {
            covered |= masks[levelIndex_[at[delta]]];
            masks += slots;
        }
        return covered == ~std::uint64_t{0};
    }

    void MakeEighths(const Kind& kind) const {
        static_assert(Depth == 3, "the eighths of a cell are 64 bits");
        const std::size_t slots = usedLevels_.size() + 1;
        const double w = (kind.xr - kind.xl) / 8.0, h = (kind.yb - kind.yt) / 8.0;
        std::array<double, 9> xs{}, ys{};  // the eighths' bounds, as the parts have them
        for (int i = 0; i <= 8; ++i) {
            xs[static_cast<std::size_t>(i)] = i == 8 ? kind.xr : kind.xl + w * i;
            ys[static_cast<std::size_t>(i)] = i == 8 ? kind.yb : kind.yt + h * i;
        }
        std::vector<std::uint64_t> masks(slots);
        for (const Near& near : kind.near) {
            std::fill(masks.begin(), masks.end(), 0);
            std::array<double, 8> cornerX{}, cornerY{};
            for (std::size_t i = 0; i < 8; ++i) {
                cornerX[i] = std::max(near.dx - xs[i], xs[i + 1] - near.dx);
                cornerY[i] = std::max(near.dy - ys[i], ys[i + 1] - near.dy);
            }
            // Too far for the largest hole to cover any eighth.
            if (*std::min_element(cornerX.begin(), cornerX.end()) > maxHalfX_ ||
                *std::min_element(cornerY.begin(), cornerY.end()) > maxHalfY_)
                continue;
            bool any = false;
            for (std::size_t n = 0; n < usedLevels_.size(); ++n) {
                const DieShape& shape = s_->shapes[usedLevels_[n]];
                std::uint64_t bits = 0;
                for (std::size_t j = 0; j < 8; ++j) {
                    const double half = HalfWidth(shape, cornerY[j]);
                    for (std::size_t i = 0; i < 8; ++i) {
                        if (half >= cornerX[i]) bits |= std::uint64_t{1} << (j * 8 + i);
                    }
                }
                masks[n + 1] = bits;
                any = any || bits != 0;
            }
            if (!any) continue;
            kind.eighthsDelta.push_back(near.delta);
            kind.eighths.insert(kind.eighths.end(), masks.begin(), masks.end());
        }
    }

    // Whether each quarter of the part (depth, i, j) is covered whole by some hole, or each of
    // its quarters, down to Depth. `at` is the cell's level.
    bool Together(const Kind& kind, const std::uint8_t* at, int depth, int i, int j) const {
        const int d = depth + 1;
        const std::size_t first = (std::size_t{1} << (2 * d)) / 3 - 1;  // 4 + 16 + ... before this depth
        for (int q = 0; q < 4; ++q) {
            const int qi = 2 * i + (q & 1), qj = 2 * j + (q >> 1);
            const std::size_t part = first + static_cast<std::size_t>(qj) * (std::size_t{1} << d) + static_cast<std::size_t>(qi);
            if (Any(PartTests(kind, part, d, qi, qj), at)) continue;
            if (d == Depth || !Together(kind, at, d, qi, qj)) return false;
        }
        return true;
    }

    // whole[c] for c in [a, b): whether one hole covers the cell whole. The cells of a run are
    // alike, so each point around them is looked at for the whole run at once, in blocks the
    // compiler turns into vector code.
    void Whole(const Kind& kind, const std::uint8_t* levels, std::uint8_t* whole, std::int32_t first, std::int32_t last) const {
        const auto a = static_cast<std::size_t>(first), b = static_cast<std::size_t>(last);
        std::fill(whole + a, whole + b, std::uint8_t{0});
        for (const Test& test : kind.whole) {
            const std::uint8_t* from = levels + static_cast<std::ptrdiff_t>(a) + test.delta;
            std::uint8_t* to = whole + a;
            const std::size_t n = b - a;
            if (test.many) {
                for (std::size_t i = 0; i < n; ++i) to[i] |= (levelBit_[from[i]] & test.levels) != 0 ? 0xFF : 0;
                continue;
            }
            switch (test.count) {
                case 1: Mark<1>(from, to, n, test.few); break;
                case 2: Mark<2>(from, to, n, test.few); break;
                case 3: Mark<3>(from, to, n, test.few); break;
                default: Mark<4>(from, to, n, test.few); break;
            }
        }
    }
    // to[i] set where from[i] is one of the first N levels of `few`.
    template <int N>
    static void Mark(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, std::size_t n,
                     const std::array<std::uint8_t, 4>& few) {
        const std::uint8_t k0 = few[0], k1 = few[N > 1 ? 1 : 0], k2 = few[N > 2 ? 2 : 0], k3 = few[N > 3 ? 3 : 0];
        auto one = [&](std::uint8_t k) {
            bool hit = k == k0;
            if constexpr (N > 1) hit |= k == k1;
            if constexpr (N > 2) hit |= k == k2;
            if constexpr (N > 3) hit |= k == k3;
            return static_cast<std::uint8_t>(hit ? 0xFF : 0);
        };
        std::size_t i = 0;
        for (; i + Block <= n; i += Block) {
            for (std::size_t j = i; j < i + Block; ++j) to[j] |= one(from[j]);
        }
        for (; i < n; ++i) to[i] |= one(from[i]);
    }
    static constexpr std::size_t Block = 32;

    const Sheet* s_ = nullptr;
    std::array<std::uint64_t, 256> levelBit_{};  // 0 for no hole and the levels not in use
    std::array<std::uint8_t, 256> levelIndex_{};  // 1 on in the order of usedLevels_; 0 likewise
    std::vector<std::uint8_t> usedLevels_;
    double maxHalfX_ = 0.0, maxHalfY_ = 0.0;
    double rowWidth_[2] = {0.0, 0.0};  // the cells' widths summed along a row, by parity
    std::vector<std::int32_t> rowKind_, columnKind_[2];
    std::vector<std::int32_t> firstRow_, firstColumn_;  // a cell of each kind of row and of column
    std::vector<std::pair<std::int32_t, std::int32_t>> runs_[2];  // columns alike, by parity
    mutable std::vector<Slot> kinds_;  // by row kind and column kind
};

}  // namespace

double OpenAreaOf(const HoleGrid& grid, const WrittenPositions& at, const std::vector<DieShape>& shapes, double width,
                  double height, unsigned jobs) {
    if (grid.size() == 0 || !(width > 0.0) || !(height > 0.0)) return 0.0;
    Sheet s(grid, at, shapes);
    s.levels = std::min(shapes.size(), grid.counts.size() + 1);
    s.used.assign(s.levels, 0);
    s.area.assign(s.levels, 0.0);
    double sum = 0.0;
    for (std::size_t k = 1; k < s.levels; ++k) {
        if (!shapes[k].Known() || grid.counts[k - 1] <= 0) continue;
        s.used[k] = 1;
        s.area[k] = HoleArea(shapes[k]);
        s.reachX = std::max(s.reachX, shapes[k].sizeX / 2.0);
        s.reachY = std::max(s.reachY, shapes[k].sizeY / 2.0);
        sum += grid.counts[k - 1] * s.area[k];
    }
    if (sum == 0.0) return 0.0;

    const std::int32_t rows = grid.rows, columns = grid.columns;
    s.xBounds[0] = Bounds(at.evenX, width);
    s.xBounds[1] = Bounds(at.oddX, width);
    s.yBounds = Bounds(at.y, height);
    const double gapX = std::min(SmallestGap(at.evenX), SmallestGap(at.oddX)), gapY = SmallestGap(at.y);
    const double wideX = std::max(LargestGap(at.evenX), LargestGap(at.oddX)), wideY = LargestGap(at.y);
    s.apart = s.reachX <= gapX / 2.0 + WrittenTolerance && s.reachY <= gapY / 2.0 + WrittenTolerance;
    // A hole reaches its own cell's side and beyond; a column more for the half-pitch shift
    // between rows.
    auto within = [](double reach, double wide, double gap) {
        return std::isfinite(gap) && gap > 0.0 ? static_cast<std::int32_t>(std::min(1e6, std::floor((reach + wide / 2.0) / gap + 1e-9))) : 0;
    };
    s.nearRows = within(s.reachY, wideY, gapY);
    s.nearColumns = within(s.reachX, wideX, gapX) + 1;

    CellMeasure cell(s);
    double open = 0.0;
    if (s.apart) {
        // Every hole's own area, and along the edges what lies within the sheet instead.
        open = sum;
        auto edge = [&](std::int32_t r, std::int32_t c) {
            const std::uint8_t own = s.LevelAt(r, c);
            open += cell(r, c) - (own != 0 ? s.area[own] : 0.0);
        };
        for (std::int32_t r = 0; r < rows; ++r) {
            if (r == 0 || r + 1 == rows) {
                for (std::int32_t c = 0; c < columns; ++c) edge(r, c);
            } else {
                edge(r, 0);
                if (columns > 1) edge(r, columns - 1);
            }
        }
        return std::clamp(open, 0.0, width * height);
    }
    CoverTables tables;
    if (!tables.Make(s)) {
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < columns; ++c) open += cell(r, c);
        return std::clamp(open, 0.0, width * height);
    }
    // Rows in bands of their own, on several threads for a large sheet; the bands are the same
    // however many threads there are, and so is the sum.
    constexpr std::int32_t Band = 16;
    const auto bands = static_cast<std::size_t>((rows + Band - 1) / Band);
    std::vector<double> banded(bands, 0.0);
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(jobs > 0 ? jobs : DefaultJobs(), grid.size() / 65536 + 1));
    PoolFor(bands, threads, [&](std::size_t b) {
        CellMeasure measure(s);  // its cells remembered within the band
        std::vector<std::uint8_t> whole;
        const auto first = static_cast<std::int32_t>(b) * Band;
        double area = 0.0;
        for (std::int32_t r = first; r < std::min(rows, first + Band); ++r) area += tables.Row(r, measure, whole);
        banded[b] = area;
    });
    for (const double area : banded) open += area;
    return std::clamp(open, 0.0, width * height);
}

}  // namespace ombrelo
