// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet drawn into pixels: small holes stamped from coverage masks, large ones as paths.
#include "preview/sheet_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrelo {

namespace {

// Holes up to this many pixels across are stamped; beyond it few are visible at once, and a path
// draws them as well.
constexpr double StampLimit = 96.0;
// Below this size a hole's place within its pixel shows, so its mask comes in 4 x 4 offsets.
constexpr double PhasedLimit = 24.0;
constexpr int Phases = 4;
// Holes smaller than a pixel across add their area to the pixels they fall in, spread as a square
// of the same area would be: no mask is fine enough to find them.
constexpr double SpreadLimit = 1.0;

// Coverage of a pixel in units of 1 / Whole: the open fraction, summed over the holes that reach
// into the pixel and held at Whole (neighbouring holes share no area unless they overlap).
using Cover = std::uint16_t;
constexpr std::uint32_t Whole = 1u << 14;

// Packed 0xAARRGGBB: metal blended toward the hole's colour by f / Whole, channel by channel.
struct ToneBlend {
    int metal[3], span[3];
    explicit ToneBlend(QRgb metalColour, QRgb holeColour)
        : metal{qRed(metalColour), qGreen(metalColour), qBlue(metalColour)},
          span{qRed(holeColour) - metal[0], qGreen(holeColour) - metal[1], qBlue(holeColour) - metal[2]} {}
    std::uint32_t operator()(std::uint32_t f) const {
        const int k = static_cast<int>(f);
        auto channel = [&](int i) {
            // Rounded to the nearest value, below zero as well as above.
            const int scaled = span[i] * k;
            return metal[i] + (scaled >= 0 ? (scaled + static_cast<int>(Whole / 2)) >> 14 : -((-scaled + static_cast<int>(Whole / 2)) >> 14));
        };
        return 0xFF000000u | (static_cast<std::uint32_t>(channel(0)) << 16) | (static_cast<std::uint32_t>(channel(1)) << 8) |
               static_cast<std::uint32_t>(channel(2));
    }

    // Colours `count` pixels by their coverage (held at Whole) and clears the coverage for the
    // next use. With SSE2 eight at a time, in the same arithmetic: a channel's rounded share is
    // (span * f + h) >> 14 with h = Whole / 2, or Whole / 2 - 1 for a falling channel (which
    // rounds the negative product as its positive counterpart would), span * f + h being one
    // multiply-add of the 16-bit pairs (f, 1) and (span, h). Every channel ends within 0 .. 255,
    // so the shares may be added to the metal's packed colour as one number.
    void Row(std::uint32_t* line, Cover* open, int count) const {
        int x = 0;
#if defined(__SSE2__)
        const __m128i whole = _mm_set1_epi16(static_cast<short>(Whole));
        const __m128i ones = _mm_set1_epi16(1);
        __m128i pair[3];
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t h = span[i] < 0 ? Whole / 2 - 1 : Whole / 2;
            pair[i] = _mm_set1_epi32(static_cast<int>((h << 16) | (static_cast<std::uint32_t>(span[i]) & 0xFFFFu)));
        }
        const __m128i base = _mm_set1_epi32(static_cast<int>((*this)(0)));
        for (; x + 8 <= count; x += 8) {
            __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(open + x));
            f = _mm_sub_epi16(f, _mm_subs_epu16(f, whole));  // min(f, Whole)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(open + x), _mm_setzero_si128());
            for (int half = 0; half < 2; ++half) {
                const __m128i fk = half ? _mm_unpackhi_epi16(f, ones) : _mm_unpacklo_epi16(f, ones);
                const __m128i r = _mm_srai_epi32(_mm_madd_epi16(fk, pair[0]), 14);
                const __m128i g = _mm_srai_epi32(_mm_madd_epi16(fk, pair[1]), 14);
                const __m128i b = _mm_srai_epi32(_mm_madd_epi16(fk, pair[2]), 14);
                const __m128i shares = _mm_add_epi32(_mm_slli_epi32(r, 16), _mm_add_epi32(_mm_slli_epi32(g, 8), b));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x + 4 * half), _mm_add_epi32(base, shares));
            }
        }
#endif
        for (; x < count; ++x) {
            line[x] = (*this)(std::min<std::uint32_t>(open[x], Whole));
            open[x] = 0;
        }
    }
};

// The coverage of one hole placed at a fixed offset within its pixel. The hole's centre pixel is
// (centre, centre); rows keep the span that holds any coverage, and the stamp the rows that do.
struct Stamp {
    int size = 0;    // square, size x size pixels
    int stride = 0;  // between rows of `cover`: the size and eight zeros, for adding eight at a time
    int centre = 0;
    int firstRow = 0, lastRow = -1;
    std::vector<Cover> cover;
    std::vector<int> first, last;  // per row; first > last for an empty row
};

// Whether a point dx, dy from the centre lies inside an outline of the given kind.
template <DieShapeKind Kind>
bool InsideAs(const DieShape& outline, double dx, double dy) {
    const double hx = outline.sizeX / 2.0, hy = outline.sizeY / 2.0;
    dx = std::abs(dx);
    dy = std::abs(dy);
    if constexpr (Kind == DieShapeKind::Round) {
        return dx * dx + dy * dy <= hx * hx;
    } else if constexpr (Kind == DieShapeKind::Square || Kind == DieShapeKind::Rectangle) {
        return dx <= hx && dy <= hy;
    } else if constexpr (Kind == DieShapeKind::Obround) {
        // Round ends on the shorter sides: a rectangle between two half circles.
        const double r = std::min(hx, hy);
        const double ax = hx - r, ay = hy - r;
        const double ex = std::max(dx - ax, 0.0), ey = std::max(dy - ay, 0.0);
        return ex * ex + ey * ey <= r * r;
    } else {
        return false;
    }
}

template <DieShapeKind Kind>
Stamp MakeStampAs(const DieShape& outline, double scale, double fx, double fy) {
    Stamp stamp;
    // In pixels from here on.
    const DieShape shape{outline.kind, outline.sizeX * scale, outline.sizeY * scale};
    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
    stamp.centre = static_cast<int>(std::ceil(std::max(hx, hy))) + 1;
    stamp.size = 2 * stamp.centre + 1;
    const auto size = static_cast<std::size_t>(stamp.size);
    std::vector<double> sampled(size * size, 0.0);
    stamp.stride = stamp.size + 8;
    stamp.cover.assign(size * static_cast<std::size_t>(stamp.stride), 0);
    stamp.first.assign(size, stamp.size);
    stamp.last.assign(size, -1);
    stamp.firstRow = stamp.size;
    // Small masks get finer samples: a hole of a pixel or two would otherwise flicker in and out.
    const int samples = std::max(hx, hy) <= 8.0 ? 16 : 4;
    const double cx = stamp.centre + fx, cy = stamp.centre + fy;
    auto inside = [&](double x, double y) { return InsideAs<Kind>(shape, x - cx, y - cy); };
    double whole = 0.0, partial = 0.0;  // pixels covered whole, and the samples' sum of the others
    for (int j = 0; j < stamp.size; ++j) {
        if (j + 1 <= cy - hy || j >= cy + hy) continue;
        for (int i = 0; i < stamp.size; ++i) {
            if (i + 1 <= cx - hx || i >= cx + hx) continue;
            double a = 0.0;
            // Every shape is convex: a pixel whose corners are all inside is covered whole.
            if (inside(i, j) && inside(i + 1, j) && inside(i, j + 1) && inside(i + 1, j + 1)) {
                a = -1.0;
                whole += 1.0;
            } else {
                int hits = 0;
                for (int sj = 0; sj < samples; ++sj) {
                    const double y = j + (sj + 0.5) / samples;
                    for (int si = 0; si < samples; ++si) hits += inside(i + (si + 0.5) / samples, y) ? 1 : 0;
                }
                a = static_cast<double>(hits) / (samples * samples);
                partial += a;
            }
            sampled[static_cast<std::size_t>(j) * size + static_cast<std::size_t>(i)] = a;
        }
    }
    // The samples find the outline's pixels; their sum is set to the hole's true area, so that a
    // sheet of many holes shows its open area exactly, whatever the zoom.
    const double area = HoleArea(shape);
    const double gain = partial > 0.0 ? std::max(0.0, area - whole) / partial : 0.0;
    for (int j = 0; j < stamp.size; ++j) {
        for (int i = 0; i < stamp.size; ++i) {
            const std::size_t at = static_cast<std::size_t>(j) * size + static_cast<std::size_t>(i);
            const double a = sampled[at] < 0.0 ? 1.0 : std::min(1.0, sampled[at] * gain);
            const auto c = static_cast<Cover>(std::lround(a * Whole));
            if (c == 0) continue;
            stamp.cover[static_cast<std::size_t>(j) * static_cast<std::size_t>(stamp.stride) + static_cast<std::size_t>(i)] = c;
            stamp.first[static_cast<std::size_t>(j)] = std::min(stamp.first[static_cast<std::size_t>(j)], i);
            stamp.last[static_cast<std::size_t>(j)] = std::max(stamp.last[static_cast<std::size_t>(j)], i);
            stamp.firstRow = std::min(stamp.firstRow, j);
            stamp.lastRow = std::max(stamp.lastRow, j);
        }
    }
    return stamp;
}

Stamp MakeStamp(const DieShape& outline, double scale, double fx, double fy) {
    switch (outline.kind) {
        case DieShapeKind::Round: return MakeStampAs<DieShapeKind::Round>(outline, scale, fx, fy);
        case DieShapeKind::Square: return MakeStampAs<DieShapeKind::Square>(outline, scale, fx, fy);
        case DieShapeKind::Rectangle: return MakeStampAs<DieShapeKind::Rectangle>(outline, scale, fx, fy);
        case DieShapeKind::Obround: return MakeStampAs<DieShapeKind::Obround>(outline, scale, fx, fy);
        case DieShapeKind::Unknown: break;
    }
    return MakeStampAs<DieShapeKind::Unknown>(outline, scale, fx, fy);
}

// How each level is drawn: spread (smaller than a pixel), stamped (one stamp, or Phases x Phases
// for small holes) or as a path.
struct LevelStamps {
    bool used = false;
    bool asPath = false;
    bool spread = false;
    // Spread: the hole's area (pixels²) over a rectangle of spreadX x spreadY pixels about its
    // centre: its share of the lattice (a pitch by a row pitch), kept within a pixel.
    double area = 0.0, spreadX = 0.0, spreadY = 0.0;
    double density = 0.0;  // area / (spreadX x spreadY)
    int phases = 1;
    std::vector<Stamp> stamps;
};

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
    bool Empty() const { return left >= right || top >= bottom; }
};

QPainterPath OutlinePath(const DieShape& outline, double scale, QPointF centre) {
    const double w = outline.sizeX * scale, h = outline.sizeY * scale;
    const QRectF box(centre.x() - w / 2.0, centre.y() - h / 2.0, w, h);
    QPainterPath path;
    switch (outline.kind) {
        case DieShapeKind::Round: path.addEllipse(box); break;
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: path.addRect(box); break;
        case DieShapeKind::Obround: {
            const double r = std::min(w, h) / 2.0;
            path.addRoundedRect(box, r, r);
            break;
        }
        case DieShapeKind::Unknown: break;
    }
    return path;
}

}  // namespace

bool InsideOutline(const DieShape& outline, double dx, double dy) {
    switch (outline.kind) {
        case DieShapeKind::Round: return InsideAs<DieShapeKind::Round>(outline, dx, dy);
        case DieShapeKind::Square: return InsideAs<DieShapeKind::Square>(outline, dx, dy);
        case DieShapeKind::Rectangle: return InsideAs<DieShapeKind::Rectangle>(outline, dx, dy);
        case DieShapeKind::Obround: return InsideAs<DieShapeKind::Obround>(outline, dx, dy);
        case DieShapeKind::Unknown: break;
    }
    return false;
}

std::vector<DieShape> HoleOutlines(const HoleGrid& grid, const PunchConditions& conditions) {
    std::vector<DieShape> outlines(conditions.Dies.size() + 1);
    const double n = static_cast<double>(conditions.Dies.size());
    for (std::size_t k = 1; k < outlines.size(); ++k) {
        const DieShape shape = ParseDieShape(DieDescription(conditions.Dies[k - 1]));
        if (shape.Known()) {
            outlines[k] = shape;
        } else {
            const double r = (static_cast<double>(k) / n) * (grid.geometry.pitchPx * grid.geometry.scale * 0.4);
            outlines[k] = {DieShapeKind::Round, 2.0 * r, 2.0 * r};
        }
    }
    return outlines;
}

SheetScene MakeSheetScene(const HoleGrid& grid, const PunchConditions& conditions, double margin) {
    SheetScene scene;
    scene.grid = &grid;
    scene.width = conditions.Width;
    scene.height = conditions.Height;
    scene.margin = margin;
    scene.outlines = HoleOutlines(grid, conditions);
    return scene;
}

SheetPlacement FitSheet(double width, double height, QSize area, int border) {
    SheetPlacement placement;
    const double w = area.width() - 2.0 * border, h = area.height() - 2.0 * border;
    if (!(width > 0.0) || !(height > 0.0) || w <= 0.0 || h <= 0.0) return placement;
    placement.scale = std::min(w / width, h / height);
    placement.origin = QPointF((area.width() - width * placement.scale) / 2.0, (area.height() - height * placement.scale) / 2.0);
    return placement;
}

SheetColours ColoursFor(Lighting lighting) {
    if (lighting == Lighting::Backlit) return {qRgb(0x2A, 0x2D, 0x31), qRgb(0xFF, 0xF6, 0xDC), qRgb(0x6E, 0x74, 0x7A), qRgb(0x4A, 0x90, 0xE0)};
    return {qRgb(0xD6, 0xDA, 0xDE), qRgb(0x1C, 0x1F, 0x23), qRgb(0x6E, 0x74, 0x7A), qRgb(0x20, 0x60, 0xC0)};
}

namespace {

// "R", "C" and the digits as strokes in a cell 0.6 wide and 1 high, from the top-left corner.
QPainterPath StrokeText(const std::string& text, QPointF corner, double height) {
    static const std::map<char, std::vector<std::vector<QPointF>>> strokes = {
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
    QPainterPath path;
    double x = corner.x();
    for (const char ch : text) {
        const auto found = strokes.find(ch);
        if (found != strokes.end()) {
            for (const auto& line : found->second) {
                path.moveTo(x + line[0].x() * height, corner.y() + line[0].y() * height);
                for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(x + line[i].x() * height, corner.y() + line[i].y() * height);
            }
        }
        x += 0.9 * height;
    }
    return path;
}

// The fixing holes, the keep-out zones and the panels over the punched sheet.
void DrawOverlay(QImage& image, const SheetScene& scene, const SheetPlacement& placement, const SheetColours& colours) {
    const bool fixings = scene.grid && !scene.grid->fixings.empty();
    if (!fixings && scene.zones.empty() && scene.panels.empty()) return;
    const double scale = placement.scale;
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    auto at = [&](double x, double y) { return QPointF(x0 + x * scale, y0 + y * scale); };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(at(0.0, 0.0), at(scene.width, scene.height)));
    if (fixings) {
        const FixingHoles& holes = scene.grid->fixings;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colours.hole));
        for (std::size_t i = 0; i < holes.size(); ++i) painter.drawPath(OutlinePath(holes.shape, scale, at(holes.x[i], holes.y[i])));
    }
    const QColor zone = QColor::fromRgb(colours.margin);
    for (const KeepOutZone& keepOut : scene.zones) {
        QPainterPath path;
        if (keepOut.shape == ZoneShape::Circle) {
            path.addEllipse(at(keepOut.x, scene.height - keepOut.y), keepOut.width * scale, keepOut.width * scale);
        } else if (keepOut.shape == ZoneShape::Rect) {
            path.addRect(QRectF(at(keepOut.x, scene.height - keepOut.y - keepOut.height), QSizeF(keepOut.width * scale, keepOut.height * scale)));
        } else if (!keepOut.corners.empty()) {
            path.moveTo(at(keepOut.corners[0].x, scene.height - keepOut.corners[0].y));
            for (const ZonePoint& corner : keepOut.corners) path.lineTo(at(corner.x, scene.height - corner.y));
            path.closeSubpath();
        }
        painter.setPen(QPen(zone, 1.5));
        painter.setBrush(QBrush(zone, Qt::BDiagPattern));
        painter.drawPath(path);
    }
    if (scene.panels.empty()) return;
    // The joints are no sheet: the background shows through them.
    const PanelLayout& layout = scene.layout;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colours.background));
    for (std::int32_t c = 1; c < layout.columns; ++c) {
        const double left = c * layout.panelWidth + (c - 1) * layout.joint;
        painter.drawRect(QRectF(at(left, 0.0), at(left + layout.joint, scene.height)));
    }
    for (std::int32_t r = 1; r < layout.rows; ++r) {
        const double top = r * layout.panelHeight + (r - 1) * layout.joint;
        painter.drawRect(QRectF(at(0.0, top), at(scene.width, top + layout.joint)));
    }
    // The ids in strokes of our own: the batch command draws without a font database.
    const double glyph = std::max(8.0, std::min(layout.panelWidth, layout.panelHeight) * scale / 10.0);
    for (const PanelPlace& place : scene.panels) {
        const double left = (place.column - 1) * (layout.panelWidth + layout.joint);
        const double top = (place.row - 1) * (layout.panelHeight + layout.joint);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(zone, 1.0));
        painter.drawRect(QRectF(at(left, top), at(left + layout.panelWidth, top + layout.panelHeight)));
        const QPointF corner = at(left, top) + QPointF(glyph * 0.4, glyph * 0.4);
        const QPainterPath id = StrokeText(place.Id(), corner, glyph);
        painter.setPen(QPen(QColor::fromRgb(colours.background), glyph * 0.28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(id);
        painter.setPen(QPen(QColor::fromRgb(colours.hole), glyph * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(id);
    }
}

void DrawMachine(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting);

// A contour of the flat pattern as a path of the image, its bulges as arcs.
QPainterPath ContourPath(const Contour& contour, const std::function<QPointF(double, double)>& at, double scale) {
    QPainterPath path;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        if (i == 0) path.moveTo(at(a.x, a.y));
        if (a.bulge == 0.0) {
            path.lineTo(at(b.x, b.y));
            continue;
        }
        const double theta = 4.0 * std::atan(a.bulge);  // signed, counter-clockwise above 0
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        const double along = (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
        const double cx = (a.x + b.x) / 2.0 - along * (b.y - a.y), cy = (a.y + b.y) / 2.0 + along * (b.x - a.x);
        const double r = chord / (2.0 * std::sin(std::fabs(theta) / 2.0));
        // Qt's angles are as the eye sees them, Y up, as the flat pattern's.
        const double start = std::atan2(a.y - cy, a.x - cx) * 180.0 / std::numbers::pi;
        const QPointF centre = at(cx, cy);
        path.arcTo(QRectF(centre.x() - r * scale, centre.y() - r * scale, 2 * r * scale, 2 * r * scale), start,
                   theta * 180.0 / std::numbers::pi);
    }
    path.closeSubpath();
    return path;
}

// The part over the punched sheet: the scrap round its outline as background, its unperforated
// band shaded, its outline, reliefs and dashed bend lines.
void DrawPart(QImage& image, const SheetScene& scene, const SheetPlacement& placement, const SheetColours& colours) {
    if (!scene.part) return;
    const FlatPattern& p = *scene.part;
    const double scale = placement.scale;
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    const std::function<QPointF(double, double)> at = [&](double x, double y) {
        return QPointF(x0 + x * scale, y0 + (scene.height - y) * scale);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline = ContourPath(p.outline, at, scale);
    for (const Contour& cutOut : p.cutOuts) outline.addPath(ContourPath(cutOut, at, scale));
    QPainterPath blank;
    blank.addRect(QRectF(at(0.0, p.height), at(p.width, 0.0)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colours.background));
    painter.drawPath(blank.subtracted(outline));
    QPainterPath zone;
    zone.addRect(QRectF(at(p.zone.left, p.zone.top), at(p.zone.right, p.zone.bottom)));
    const QColor band = QColor::fromRgb(colours.margin);
    painter.setBrush(QColor(band.red(), band.green(), band.blue(), 60));
    painter.drawPath(outline.subtracted(zone));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(colours.hole), 1.5));
    painter.drawPath(outline);
    QPen dashed(band, 1.5, Qt::DashLine);
    painter.setPen(dashed);
    for (const BendLine& bend : p.bends) painter.drawLine(at(bend.x0, bend.y0), at(bend.x1, bend.y1));
    painter.setPen(QPen(band, 1.0));
    for (const ReliefArea& relief : p.reliefs) {
        const double half = relief.size / 2.0 * scale;
        const QPointF c = at(relief.x, relief.y);
        if (relief.shape == ReliefShape::Round) painter.drawEllipse(c, half, half);
        else painter.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    }
}
}  // namespace

void DrawSheet(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting) {
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const SheetColours colours = ColoursFor(lighting);
    const double scale = placement.scale;
    const bool drawn = scale > 0.0 && scene.width > 0.0 && scene.height > 0.0;
    // The sheet's pixels, cut to the image: holes reaching past an edge show no metal beyond it.
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    auto pixel = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
    PixelRect sheet;
    if (drawn) {
        sheet = {std::max(0, pixel(x0)), std::max(0, pixel(y0)), std::min(image.width(), pixel(x0 + scene.width * scale)),
                 std::min(image.height(), pixel(y0 + scene.height * scale))};
    }
    if (sheet.Empty()) {
        image.fill(colours.background);
        return;
    }
    const HoleGrid* grid = scene.grid;
    const bool holes = grid && grid->size() > 0;
    // One pass over the pixels: the background around the sheet, the metal on it unless the
    // holes' pass below gives every pixel of the sheet its colour.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (y < sheet.top || y >= sheet.bottom) {
            std::fill(line, line + image.width(), colours.background);
            continue;
        }
        std::fill(line, line + sheet.left, colours.background);
        if (!holes) std::fill(line + sheet.left, line + sheet.right, colours.metal);
        std::fill(line + sheet.right, line + image.width(), colours.background);
    }

    if (holes) {
        const std::size_t levels = std::min(scene.outlines.size(), grid->counts.size() + 1);
        std::vector<LevelStamps> stamps(levels);
        double reachX = 0.0, reachY = 0.0;  // mm: how far any hole reaches from its centre
        int reachRows = 1;                  // pixel rows a hole reaches above and below its own
        for (std::size_t k = 1; k < levels; ++k) {
            const DieShape& outline = scene.outlines[k];
            if (grid->counts[k - 1] <= 0 || !outline.Known()) continue;
            LevelStamps& level = stamps[k];
            level.used = true;
            reachX = std::max(reachX, outline.sizeX / 2.0);
            reachY = std::max(reachY, outline.sizeY / 2.0);
            const double across = std::max(outline.sizeX, outline.sizeY) * scale;
            if (across > StampLimit) {
                level.asPath = true;
                continue;
            }
            if (across < SpreadLimit) {
                level.spread = true;
                const double side = std::sqrt(HoleArea(outline)) * scale;
                level.area = HoleArea(outline) * scale * scale;
                // Spread over its share of the lattice, the holes of an even tone leave no seams.
                level.spreadX = std::clamp(grid->geometry.pitchPx * grid->geometry.scale * scale, side, 1.0);
                level.spreadY = std::clamp(grid->geometry.rowPitchPx * grid->geometry.scale * scale, side, 1.0);
                level.density = level.area / (level.spreadX * level.spreadY);
                continue;
            }
            level.phases = across <= PhasedLimit ? Phases : 1;
            for (int py = 0; py < level.phases; ++py) {
                for (int px = 0; px < level.phases; ++px) {
                    const double off = level.phases == 1 ? 0.5 : 1.0 / (2.0 * level.phases);
                    level.stamps.push_back(MakeStamp(outline, scale, px / double(level.phases) + off, py / double(level.phases) + off));
                    reachRows = std::max(reachRows, level.stamps.back().centre);
                }
            }
        }

        // Only the rows and columns whose holes can reach into the sheet's visible pixels.
        const double top = (sheet.top - y0) / scale - reachY, bottom = (sheet.bottom - y0) / scale + reachY;
        const double left = (sheet.left - x0) / scale - reachX, right = (sheet.right - x0) / scale + reachX;
        const auto r0 = static_cast<std::int32_t>(std::lower_bound(grid->rowY.begin(), grid->rowY.end(), top) - grid->rowY.begin());
        const auto r1 = static_cast<std::int32_t>(std::upper_bound(grid->rowY.begin(), grid->rowY.end(), bottom) - grid->rowY.begin());
        std::array<std::int32_t, 2> c0{}, c1{};
        for (int shifted = 0; shifted < 2; ++shifted) {
            const std::vector<double>& xs = shifted ? grid->oddRowX : grid->evenRowX;
            c0[shifted] = static_cast<std::int32_t>(std::lower_bound(xs.begin(), xs.end(), left) - xs.begin());
            c1[shifted] = static_cast<std::int32_t>(std::upper_bound(xs.begin(), xs.end(), right) - xs.begin());
        }

        // The open fraction of the visible pixels of the sheet, summed hole by hole. The rows come
        // from the top and a hole reaches at most reachRows pixel rows above and below its own, so
        // only the pixel rows still open to a hole are kept, in a ring: once the holes have passed
        // a row by more than that, it is coloured and its place taken by a row further down.
        const int coverWidth = sheet.right - sheet.left;
        const auto coverStride = static_cast<std::size_t>(coverWidth);
        int ringRows = 1;
        while (ringRows < 2 * reachRows + 2) ringRows *= 2;
        const auto ringMask = static_cast<std::size_t>(ringRows - 1);
        // Eight more at the end: a stamp's row is added eight at a time, its zeros reaching past.
        std::vector<Cover> cover(coverStride * static_cast<std::size_t>(ringRows) + 8, 0);
        auto coverRow = [&](int y) { return cover.data() + (static_cast<std::size_t>(y) & ringMask) * coverStride; };
        auto add = [](Cover& to, std::uint32_t a) { to = static_cast<Cover>(std::min<std::uint32_t>(0xFFFFu, to + a)); };

        // Each pixel the metal's colour blended toward the hole's by its open fraction (none: the
        // metal's own), row by row as the holes leave them behind.
        const ToneBlend blend(colours.metal, colours.hole);
        auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
        const std::size_t stride = static_cast<std::size_t>(image.bytesPerLine()) / 4;
        int coloured = sheet.top;  // the rows above are done
        auto colourRows = [&](int until) {
            for (; coloured < until; ++coloured) {
                blend.Row(bits + static_cast<std::size_t>(coloured) * stride + static_cast<std::size_t>(sheet.left), coverRow(coloured),
                          coverWidth);
            }
        };
        // A hole smaller than a pixel: its area shared among the (at most four) pixels that the
        // rectangle [x, x + w) x [y, y + h) in the sheet's pixels falls in, by their parts of it.
        auto spread = [&](double x, double y, double w, double h, double density) {
            const double fx = std::floor(x), fy = std::floor(y);
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const double wx0 = std::min(fx + 1.0, x + w) - x, wx1 = w - wx0;
            const double wy0 = std::min(fy + 1.0, y + h) - y, wy1 = h - wy0;
            auto put = [&](Cover* line, int px, double part) {
                if (px < 0 || px >= coverWidth || part <= 0.0) return;
                add(line[px], static_cast<std::uint32_t>(part * density * Whole + 0.5));
            };
            if (iy >= 0 && iy < sheet.bottom - sheet.top) {
                Cover* line = coverRow(sheet.top + iy);
                put(line, ix, wx0 * wy0);
                put(line, ix + 1, wx1 * wy0);
            }
            if (iy + 1 >= 0 && iy + 1 < sheet.bottom - sheet.top) {
                Cover* line = coverRow(sheet.top + iy + 1);
                put(line, ix, wx0 * wy1);
                put(line, ix + 1, wx1 * wy1);
            }
        };

        std::vector<std::pair<std::int32_t, std::int32_t>> large;  // holes drawn as paths
        const std::uint8_t* levelBytes = grid->levels.data();
        const auto columns = static_cast<std::size_t>(grid->columns);
        for (std::int32_t r = r0; r < r1; ++r) {
            const int shifted = IsShiftedRow(grid->geometry, r) ? 1 : 0;
            const double* xs = (shifted ? grid->oddRowX : grid->evenRowX).data();
            const double cy = y0 + grid->rowY[static_cast<std::size_t>(r)] * scale;
            const double fy = std::floor(cy);
            const int iy = static_cast<int>(fy);
            colourRows(std::clamp(iy - reachRows, coloured, sheet.bottom));
            const std::uint8_t* row = levelBytes + static_cast<std::size_t>(r) * columns;
            for (std::int32_t c = c0[shifted]; c < c1[shifted]; ++c) {
                const std::uint8_t k = row[c];
                if (k == 0 || k >= levels) continue;
                const LevelStamps& level = stamps[k];
                if (!level.used) continue;
                if (level.asPath) {
                    large.emplace_back(r, c);
                    continue;
                }
                const double cx = x0 + xs[c] * scale;
                if (level.spread) {
                    spread(cx - level.spreadX / 2.0 - sheet.left, cy - level.spreadY / 2.0 - sheet.top, level.spreadX, level.spreadY,
                           level.density);
                    continue;
                }
                const double fx = std::floor(cx);
                const int ix = static_cast<int>(fx);
                std::size_t which = 0;
                if (level.phases > 1) {
                    const int px = std::min(level.phases - 1, static_cast<int>((cx - fx) * level.phases));
                    const int py = std::min(level.phases - 1, static_cast<int>((cy - fy) * level.phases));
                    which = static_cast<std::size_t>(py * level.phases + px);
                }
                const Stamp& stamp = level.stamps[which];
                const int sx = ix - stamp.centre, sy = iy - stamp.centre;
                const int j0 = std::max(stamp.firstRow, sheet.top - sy), j1 = std::min(stamp.lastRow + 1, sheet.bottom - sy);
                const int iMin = sheet.left - sx, iMax = sheet.right - 1 - sx;
                for (int j = j0; j < j1; ++j) {
                    const int i0 = std::max(stamp.first[static_cast<std::size_t>(j)], iMin);
                    const int i1 = std::min(stamp.last[static_cast<std::size_t>(j)], iMax);
                    if (i0 > i1) continue;
                    Cover* line = coverRow(sy + j) + static_cast<std::ptrdiff_t>(sx - sheet.left);
                    const Cover* from = stamp.cover.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(stamp.stride);
#if defined(__SSE2__)
                    // A row in view whole: eight at a time, held at 0xFFFF alike; the stamp's zeros
                    // after the span leave what they reach as it was.
                    if (i0 == stamp.first[static_cast<std::size_t>(j)] && i1 == stamp.last[static_cast<std::size_t>(j)]) {
                        for (int i = i0; i <= i1; i += 8) {
                            auto* to = reinterpret_cast<__m128i*>(line + i);
                            _mm_storeu_si128(to, _mm_adds_epu16(_mm_loadu_si128(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))));
                        }
                        continue;
                    }
#endif
                    for (int i = i0; i <= i1; ++i) add(line[i], from[i]);
                }
            }
        }

        colourRows(sheet.bottom);

        if (!large.empty()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(QRect(sheet.left, sheet.top, sheet.right - sheet.left, sheet.bottom - sheet.top));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(colours.hole));
            for (const auto& [r, c] : large) {
                const std::uint8_t k = grid->levels[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
                painter.drawPath(OutlinePath(scene.outlines[k], scale, QPointF(x0 + grid->X(r, c) * scale, y0 + grid->Y(r) * scale)));
            }
        }
    }

    if (scene.margin > 0.0 && 2.0 * scene.margin < std::min(scene.width, scene.height)) {
        QPainter painter(&image);
        painter.setPen(QPen(QColor::fromRgb(colours.margin), 0));
        painter.setBrush(Qt::NoBrush);
        const double m = scene.margin * scale;
        painter.drawRect(QRectF(x0 + m, y0 + m, (scene.width - 2.0 * scene.margin) * scale, (scene.height - 2.0 * scene.margin) * scale));
    }
    DrawOverlay(image, scene, placement, colours);
    DrawPart(image, scene, placement, colours);
    if (scene.machine) DrawMachine(image, scene, placement, lighting);
}

MachineScene MakeMachineScene(const Machine& machine, const ZonePlan& zones) {
    MachineScene scene;
    scene.reachY = machine.travelY;
    Machine bare = machine;
    bare.clampClear = 0.0;
    for (std::size_t z = 0; z < zones.zones.size(); ++z) {
        const Zone& zone = zones.zones[z];
        scene.zones.push_back({DeadZones(bare, zone.offsetX), DeadZones(machine, zone.offsetX), zone.reachTo});
        if (z > 0) scene.boundaries.push_back(zone.from);
    }
    return scene;
}

MachineColours MachineColoursFor(Lighting lighting) {
    if (lighting == Lighting::Backlit) return {qRgb(90, 90, 110), qRgb(255, 120, 90), qRgb(110, 200, 255), qRgb(255, 220, 80)};
    return {qRgb(70, 70, 90), qRgb(210, 40, 30), qRgb(20, 110, 210), qRgb(200, 140, 0)};
}

namespace {

// Over the holes: the first zone's clamps solid with their dead zones hatched in red, the later
// zones' in outline only; the reach as blue dashes, the zones' boundaries as amber dash-dots.
void DrawMachine(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting) {
    const MachineScene& machine = *scene.machine;
    const MachineColours colours = MachineColoursFor(lighting);
    const double scale = placement.scale;
    const QPointF origin = placement.origin;
    // Sheet mm (Y up from the bottom edge) to image pixels.
    auto rect = [&](const DeadZone& zone) {
        return QRectF(origin.x() + zone.x0 * scale, origin.y() + (scene.height - zone.y1) * scale, (zone.x1 - zone.x0) * scale,
                      (zone.y1 - zone.y0) * scale);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(origin.x(), origin.y(), scene.width * scale, scene.height * scale));
    for (std::size_t z = 0; z < machine.zones.size(); ++z) {
        const MachineScene::ZoneLines& zone = machine.zones[z];
        const bool first = z == 0;
        QColor dead = QColor::fromRgb(colours.deadZone);
        painter.setPen(QPen(dead, first ? 1.5 : 1.0, first ? Qt::SolidLine : Qt::DashLine));
        dead.setAlpha(first ? 70 : 35);
        painter.setBrush(QBrush(dead, first ? Qt::SolidPattern : Qt::BDiagPattern));
        for (const DeadZone& deadZone : zone.deadZones) painter.drawRect(rect(deadZone));
        painter.setPen(Qt::NoPen);
        QColor clamp = QColor::fromRgb(colours.clamp);
        clamp.setAlpha(first ? 230 : 90);
        painter.setBrush(clamp);
        for (const DeadZone& body : zone.clamps) painter.drawRect(rect(body));
    }
    painter.setBrush(Qt::NoBrush);
    QPen reach(QColor::fromRgb(colours.reach), 1.5, Qt::DashLine);
    painter.setPen(reach);
    const double top = origin.y(), bottom = origin.y() + scene.height * scale;
    const double left = origin.x(), right = origin.x() + scene.width * scale;
    if (machine.reachY < scene.height) {
        const double y = origin.y() + (scene.height - machine.reachY) * scale;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    if (!machine.zones.empty() && machine.zones.back().reachTo < scene.width) {
        const double x = origin.x() + machine.zones.back().reachTo * scale;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.setPen(QPen(QColor::fromRgb(colours.boundary), 1.5, Qt::DashDotLine));
    for (const double boundary : machine.boundaries) {
        const double x = origin.x() + boundary * scale;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

}  // namespace

QSize SheetPictureSize(double width, double height, QSize fit) {
    if (!(width > 0.0) || !(height > 0.0) || fit.isEmpty()) return {};
    const double scale = std::min(fit.width() / width, fit.height() / height);
    return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
}

QImage SheetPicture(const SheetScene& scene, QSize fit, Lighting lighting) {
    const QSize size = SheetPictureSize(scene.width, scene.height, fit);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    SheetPlacement placement;
    placement.scale = std::min(fit.width() / scene.width, fit.height() / scene.height);
    DrawSheet(image, scene, placement, lighting);
    return image;
}

std::optional<HoleRef> HoleAt(const SheetScene& scene, const SheetPlacement& placement, QPointF point) {
    const HoleGrid* grid = scene.grid;
    if (!grid || grid->size() == 0 || !(placement.scale > 0.0)) return std::nullopt;
    const double x = (point.x() - placement.origin.x()) / placement.scale;
    const double y = (point.y() - placement.origin.y()) / placement.scale;
    if (x < 0.0 || y < 0.0 || x > scene.width || y > scene.height) return std::nullopt;
    const double slack = 2.0 / placement.scale;  // mm: tiny holes are hard to point at
    std::optional<HoleRef> best;
    double bestDistance = 0.0;
    // The holes whose centres lie near: a hole reaches at most its own size, and a pitch or so
    // separates centres, so the two rows and columns on either side are enough.
    const auto near = std::lower_bound(grid->rowY.begin(), grid->rowY.end(), y) - grid->rowY.begin();
    for (auto r = std::max<std::ptrdiff_t>(0, near - 2); r < std::min<std::ptrdiff_t>(grid->rows, near + 2); ++r) {
        const auto row = static_cast<std::int32_t>(r);
        const std::vector<double>& xs = IsShiftedRow(grid->geometry, row) ? grid->oddRowX : grid->evenRowX;
        const auto nearC = std::lower_bound(xs.begin(), xs.end(), x) - xs.begin();
        for (auto c = std::max<std::ptrdiff_t>(0, nearC - 2); c < std::min<std::ptrdiff_t>(grid->columns, nearC + 2); ++c) {
            const auto column = static_cast<std::int32_t>(c);
            const std::uint8_t k = grid->levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid->columns) + static_cast<std::size_t>(column)];
            if (k == 0 || k >= scene.outlines.size()) continue;
            const DieShape& outline = scene.outlines[k];
            const double dx = x - grid->X(row, column), dy = y - grid->Y(row);
            const double distance = std::hypot(dx, dy);
            const bool small = std::max(outline.sizeX, outline.sizeY) * placement.scale < 4.0;
            if (!(InsideOutline(outline, dx, dy) || (small && distance <= slack))) continue;
            if (!best || distance < bestDistance) {
                best = HoleRef{row, column};
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace ombrelo
