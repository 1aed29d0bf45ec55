// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet drawn into pixels: small holes stamped from coverage masks, holes smaller than a pixel
// spread over it, each pixel the metal blended toward the holes' colour by its open fraction.
#include "engine/report/sheet_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFFu); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFFu); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFFu); }

// Packed 0xAARRGGBB: metal blended toward the hole's colour by f / Whole, channel by channel.
struct ToneBlend {
    int metal[3], span[3];
    explicit ToneBlend(std::uint32_t metalColour, std::uint32_t holeColour)
        : metal{Red(metalColour), Green(metalColour), Blue(metalColour)},
          span{Red(holeColour) - metal[0], Green(holeColour) - metal[1], Blue(holeColour) - metal[2]} {}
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

SheetPixelColours SheetPixelColoursFor(bool backlit) {
    if (backlit) return {0xFF2A2D31u, 0xFFFFF6DCu, 0xFF6E747Au};
    return {0xFFD6DADEu, 0xFF1C1F23u, 0xFF6E747Au};
}

CoveredSheet CoverSheet(const PixelView& image, const HoleGrid* grid, double sheetWidth, double sheetHeight,
                        const std::vector<DieShape>& outlines, double scale, double x0, double y0,
                        const SheetPixelColours& colours) {
    CoveredSheet covered;
    PixelRect& sheet = covered.sheet;
    const bool drawn = scale > 0.0 && sheetWidth > 0.0 && sheetHeight > 0.0;
    // The sheet's pixels, cut to the image: holes reaching past an edge show no metal beyond it.
    auto pixel = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
    if (drawn) {
        sheet = {std::max(0, pixel(x0)), std::max(0, pixel(y0)), std::min(image.width, pixel(x0 + sheetWidth * scale)),
                 std::min(image.height, pixel(y0 + sheetHeight * scale))};
    }
    if (sheet.Empty()) {
        for (int y = 0; y < image.height; ++y) {
            std::uint32_t* line = image.bits + static_cast<std::size_t>(y) * image.stride;
            std::fill(line, line + image.width, colours.background);
        }
        return covered;
    }
    const bool holes = grid && grid->size() > 0;
    // One pass over the pixels: the background around the sheet, the metal on it unless the
    // holes' pass below gives every pixel of the sheet its colour.
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* line = image.bits + static_cast<std::size_t>(y) * image.stride;
        if (y < sheet.top || y >= sheet.bottom) {
            std::fill(line, line + image.width, colours.background);
            continue;
        }
        std::fill(line, line + sheet.left, colours.background);
        if (!holes) std::fill(line + sheet.left, line + sheet.right, colours.metal);
        std::fill(line + sheet.right, line + image.width, colours.background);
    }

    if (holes) {
        const std::size_t levels = std::min(outlines.size(), grid->counts.size() + 1);
        std::vector<LevelStamps> stamps(levels);
        double reachX = 0.0, reachY = 0.0;  // mm: how far any hole reaches from its centre
        int reachRows = 1;                  // pixel rows a hole reaches above and below its own
        for (std::size_t k = 1; k < levels; ++k) {
            const DieShape& outline = outlines[k];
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
        std::uint32_t* bits = image.bits;
        const std::size_t stride = image.stride;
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

        std::vector<std::pair<std::int32_t, std::int32_t>>& large = covered.large;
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
    }
    return covered;
}

}  // namespace ombrelo
