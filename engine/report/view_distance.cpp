// SPDX-License-Identifier: GPL-3.0-or-later
// The open fraction and the picture over the samples of a view, the tone an open fraction stands
// for, and the likeness score.
#include "engine/report/view_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/error.h"
#include "engine/grid/grid_walk.h"

namespace ombrelo {

namespace {

// Turns a hole grid and its picture into two fields of darkness over the same samples and compares
// them. ViewOfSheet drives the rest: the distance fixes the sample window, the holes are drawn
// into one field and the pixels averaged into another, and both pass the luminance filter. The
// filtered open fraction is then turned into darkness through the levels' own points, and the root
// mean square difference gives the score. Both fields must come from one window, since they are
// compared value by value.
constexpr double Degree = std::numbers::pi / 180.0;
constexpr double TwoMinutes = 2.0 / 60.0 * Degree;

// Holes up to this many samples across are stamped in Phases x Phases places within a sample.
constexpr double PhasedLimit = 24.0;
// The places sit at 0.125, 0.375, 0.625 and 0.875 of a sample, so a phased hole is drawn at most
// an eighth of a sample off along each axis. Larger holes use the middle alone and can be half a
// sample off.
constexpr int Phases = 4;

// Symmetry folds the point into one quadrant about the hole's centre. An outline of unknown kind
// contains nothing.
bool Inside(const DieShape& shape, double dx, double dy) {
    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
    dx = std::abs(dx);
    dy = std::abs(dy);
    switch (shape.kind) {
        case DieShapeKind::Round: return dx * dx + dy * dy <= hx * hx;
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: return dx <= hx && dy <= hy;
        case DieShapeKind::Obround: {
            // An obround is the set of points within r of its middle segment. For 10 x 4, r is 2
            // and the segment reaches 3 either way: (4.5, 1) gives 1.5² + 1² = 3.25, within 4,
            // while the corner (5, 2) gives 8 and lies outside.
            const double r = std::min(hx, hy);
            const double ex = std::max(dx - (hx - r), 0.0), ey = std::max(dy - (hy - r), 0.0);
            return ex * ex + ey * ey <= r * r;
        }
        case DieShapeKind::Unknown: break;
    }
    return false;
}

// The open fraction one hole adds to the samples about it, its centre at (centre + fx,
// centre + fy) in a square of size x size samples.
struct Stamp {
    int size = 0, centre = 0;
    std::vector<float> cover;
};

// `shape` in samples.
Stamp MakeStamp(const DieShape& shape, double fx, double fy) {
    Stamp stamp;
    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
    // The extra sample leaves room for the offset within a sample: a half size of 2.5 gives centre
    // 4 and size 9, and with an offset of 0.875 the hole ends at 7.375, still inside the square.
    stamp.centre = static_cast<int>(std::ceil(std::max(hx, hy))) + 1;
    stamp.size = 2 * stamp.centre + 1;
    const auto n = static_cast<std::size_t>(stamp.size);
    stamp.cover.assign(n * n, 0.0f);
    // Small holes test 256 points a sample, larger ones 16, which holds down the work as the
    // number of samples in the stamp grows.
    const int fine = std::max(hx, hy) <= 8.0 ? 16 : 4;
    const double cx = stamp.centre + fx, cy = stamp.centre + fy;
    double sum = 0.0;
    for (int j = 0; j < stamp.size; ++j) {
        // Rows, and below columns, that miss the hole's bounding box keep their zero without
        // testing points.
        if (j + 1 <= cy - hy || j >= cy + hy) continue;
        for (int i = 0; i < stamp.size; ++i) {
            if (i + 1 <= cx - hx || i >= cx + hx) continue;
            int hits = 0;
            for (int sj = 0; sj < fine; ++sj)
                for (int si = 0; si < fine; ++si)
                    hits += Inside(shape, i + (si + 0.5) / fine - cx, j + (sj + 0.5) / fine - cy) ? 1 : 0;
            const double a = static_cast<double>(hits) / (fine * fine);
            stamp.cover[static_cast<std::size_t>(j) * n + static_cast<std::size_t>(i)] = static_cast<float>(a);
            sum += a;
        }
    }
    // The samples find where the hole lies; their sum is set to its true area.
    if (sum > 0.0) {
        // If the points summed to 3.125 for a round hole 2 samples across, the gain would be
        // 3.1416 / 3.125, about 1.005. Without the cap, samples wholly inside the hole would then
        // count as more than open.
        const auto gain = static_cast<float>(HoleArea(shape) / sum);
        for (float& a : stamp.cover) a = std::min(1.0f, a * gain);
    }
    return stamp;
}

// How one level is drawn: either spread as an even rectangle, or copied from stamps, kept row by
// row so that place (px, py) is at py * phases + px. A level left unused adds nothing to the
// field.
struct LevelDraw {
    bool used = false, spread = false;
    double area = 0.0, spreadX = 0.0, spreadY = 0.0, density = 0.0;  // in samples
    int phases = 1;
    std::vector<Stamp> stamps;
    double reach = 0.0;  // samples from the centre that the hole can touch
};

// The pixels [first, first + weights.size()) over a sample, each by the part of the sample
// it covers.
struct Overlap {
    long long first = 0;
    std::vector<double> weights;
};

// The weights are shares of the sample, so they sum to 1 inside the picture and to less across its
// edge, where the remainder counts as white. A sample from 2.5 to 3.5 mm over 0.4 mm pixels takes
// pixels 6, 7 and 8 with weights 0.3, 0.4 and 0.3. mmPerPixel must be above 0.
Overlap Covering(double from, double spacing, double mmPerPixel, long long pixels) {
    Overlap o;
    const double to = from + spacing;
    const long long p0 = std::max(0LL, static_cast<long long>(std::floor(from / mmPerPixel)));
    const long long p1 = std::min(pixels, static_cast<long long>(std::ceil(to / mmPerPixel)));
    // A sample wholly beyond the picture's far edge takes none of it, and starts at that edge.
    o.first = std::min(p0, pixels);
    for (long long p = p0; p < p1; ++p) {
        const double a = std::max(from, static_cast<double>(p) * mmPerPixel);
        const double b = std::min(to, static_cast<double>(p + 1) * mmPerPixel);
        o.weights.push_back(std::max(0.0, b - a) / spacing);
    }
    return o;
}

}  // namespace

// The factor 1000 takes metres to millimetres: 10 m gives about 174.55 mm.
double DegreeOnSheet(double distance) { return distance * 1000.0 * std::tan(Degree); }

// The reverse step, from millimetres on the sheet to metres of distance: a length of 10 mm gives
// about 17.2 m.
double FusesBeyond(double length) { return length / 1000.0 / std::tan(TwoMinutes); }

SampleWindow ScoreWindow(double sheetWidth, double sheetHeight, double distance) {
    SampleWindow window;
    window.spacing = DegreeOnSheet(distance) / ScoreSamplesPerDegree;
    // At 10 m the spacing is about 0.779 mm, so a 1000 mm side takes 1283 samples; a 4000 mm side
    // would take 5133 and is held to 4096, which cover about 3192 mm. The lower bound gives even a
    // tiny sheet one sample.
    const auto side = [&](double length) {
        return static_cast<int>(std::clamp(std::lround(length / window.spacing), 1L, static_cast<long>(MaxScoreSamples)));
    };
    window.width = side(sheetWidth);
    window.height = side(sheetHeight);
    // Half of what the samples leave over goes to each side. It is negative when the count was
    // rounded up, and the window then reaches past the sheet evenly at both ends.
    window.left = (sheetWidth - window.width * window.spacing) / 2.0;
    window.top = (sheetHeight - window.height * window.spacing) / 2.0;
    return window;
}

// Indexed by grid level, so entry 0, which stands for no hole, is left as constructed and die k -
// 1 gives entry k.
std::vector<DieShape> ViewShapes(const PunchConditions& conditions) {
    std::vector<DieShape> shapes(conditions.Dies.size() + 1);
    const double n = static_cast<double>(conditions.Dies.size());
    for (std::size_t k = 1; k < shapes.size(); ++k) {
        const DieShape shape = ParseDieShape(DieDescription(conditions.Dies[k - 1]));
        if (shape.Known()) {
            shapes[k] = shape;
        } else {
            // The second of four dies at a pitch of 10 mm gets radius 2 / 4 x 4 = 2 mm.
            const double r = (static_cast<double>(k) / n) * (conditions.Pitch * 0.4);
            shapes[k] = {DieShapeKind::Round, 2.0 * r, 2.0 * r};
        }
    }
    return shapes;
}

// Prepares a way of drawing for each level once, then walks the grid and adds every hole near the
// window to the samples it touches. All sizes are divided by the spacing first, so the drawing
// works in samples.
Field SheetOpenFraction(const HoleGrid& grid, const std::vector<DieShape>& shapes, const SampleWindow& window) {
    Field field(window.width, window.height);
    if (grid.size() == 0 || window.width <= 0 || window.height <= 0) return field;
    const double s = window.spacing;
    std::vector<LevelDraw> levels(shapes.size());
    double reach = 0.0;
    for (std::size_t k = 1; k < shapes.size(); ++k) {
        if (!shapes[k].Known()) continue;
        const DieShape shape{shapes[k].kind, shapes[k].sizeX / s, shapes[k].sizeY / s};
        LevelDraw& level = levels[k];
        level.area = HoleArea(shape);
        if (!(level.area > 0.0)) continue;
        level.used = true;
        const double across = std::max(shape.sizeX, shape.sizeY);
        if (across < 1.0) {
            level.spread = true;
            level.spreadX = std::min(1.0, grid.geometry.pitchPx * grid.geometry.scale / s);
            level.spreadY = std::min(1.0, grid.geometry.rowPitch / s);
            // A hole wider than its share of the lattice widens the rectangle to its own size, so
            // the density cannot exceed 1. A square hole 0.3 across with a pitch of 0.6 and a row
            // pitch of 2 samples is spread over 0.6 x 1 at 0.09 / 0.6 = 0.15.
            level.spreadX = std::max(level.spreadX, shape.sizeX);
            level.spreadY = std::max(level.spreadY, shape.sizeY);
            level.density = level.area / (level.spreadX * level.spreadY);
            level.reach = 2.0;
        } else {
            level.phases = across < PhasedLimit ? Phases : 1;
            for (int py = 0; py < level.phases; ++py)
                for (int px = 0; px < level.phases; ++px)
                    level.stamps.push_back(MakeStamp(shape, (px + 0.5) / level.phases, (py + 0.5) / level.phases));
            // The stamps of a level share one centre, as it follows from the size alone; the added
            // sample covers where the hole lies within its sample.
            level.reach = level.stamps.front().centre + 1.0;
        }
        reach = std::max(reach, level.reach);
    }
    const int w = window.width, h = window.height;
    auto add = [&](int x, int y, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        field.At(x, y) += a;
    };
    const double right = window.left + w * s, bottom = window.top + h * s;
    const auto columns = static_cast<std::size_t>(grid.columns);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const double y = grid.Y(r);
        if (y < window.top - reach * s || y > bottom + reach * s) continue;
        const std::vector<double>& xs = IsShiftedRow(grid.geometry, r) ? grid.oddRowX : grid.evenRowX;
        // The binary searches need the row's x positions in ascending order. The margin of the
        // largest reach keeps holes centred outside the window whose edge still falls in it.
        const auto c0 = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), window.left - reach * s) - xs.begin());
        const auto c1 = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), right + reach * s) - xs.begin());
        const double v = (y - window.top) / s;
        const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * columns;
        for (std::size_t c = c0; c < c1; ++c) {
            const std::uint8_t k = row[c];
            // Levels without a hole, without a shape in the list or without area are passed over.
            if (k == 0 || k >= levels.size() || !levels[k].used) continue;
            const LevelDraw& level = levels[k];
            const double u = (xs[c] - window.left) / s;
            if (level.spread) {
                const double x0 = u - level.spreadX / 2.0, y0 = v - level.spreadY / 2.0;
                const double fx = std::floor(x0), fy = std::floor(y0);
                // The rectangle is at most one sample each way, so it meets at most two columns
                // and two rows. Starting at 3.7 with a width of 0.6, it gives 0.3 to column 3 and
                // 0.3 to column 4; the four products share out the hole's whole area.
                const double wx0 = std::min(fx + 1.0, x0 + level.spreadX) - x0, wx1 = level.spreadX - wx0;
                const double wy0 = std::min(fy + 1.0, y0 + level.spreadY) - y0, wy1 = level.spreadY - wy0;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                add(ix, iy, static_cast<float>(wx0 * wy0 * level.density));
                add(ix + 1, iy, static_cast<float>(wx1 * wy0 * level.density));
                add(ix, iy + 1, static_cast<float>(wx0 * wy1 * level.density));
                add(ix + 1, iy + 1, static_cast<float>(wx1 * wy1 * level.density));
                continue;
            }
            // Floor, not a plain cast, because positions left of or above the window are negative
            // and a cast would round them towards 0.
            const double fu = std::floor(u), fv = std::floor(v);
            std::size_t which = 0;
            if (level.phases > 1) {
                // A fraction of 0.6 picks place 2, drawn at 0.625. The cap is for a tiny negative
                // u, whose distance from its floor can round to 1.
                const int px = std::min(level.phases - 1, static_cast<int>((u - fu) * level.phases));
                const int py = std::min(level.phases - 1, static_cast<int>((v - fv) * level.phases));
                which = static_cast<std::size_t>(py * level.phases + px);
            }
            const Stamp& stamp = level.stamps[which];
            const int sx = static_cast<int>(fu) - stamp.centre, sy = static_cast<int>(fv) - stamp.centre;
            // Cuts the stamp to the part inside the field, so the copy below needs no test for
            // each sample.
            const int j0 = std::max(0, -sy), j1 = std::min(stamp.size, h - sy);
            const int i0 = std::max(0, -sx), i1 = std::min(stamp.size, w - sx);
            for (int j = j0; j < j1; ++j) {
                const float* from = stamp.cover.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(stamp.size);
                float* to = field.values.data() + static_cast<std::size_t>(sy + j) * static_cast<std::size_t>(w) + sx;
                for (int i = i0; i < i1; ++i) to[i] += from[i];
            }
        }
    }
    // Holes add up where they overlap or share a sample, so the sum can pass fully open.
    for (float& a : field.values) a = std::min(a, 1.0f);
    return field;
}

Field PictureDarkness(const Picture& picture, const ToneTable& tone, double mmPerPixel, const SampleWindow& window) {
    PictureFrame frame;
    frame.mmPerPixelX = frame.mmPerPixelY = mmPerPixel;
    return PictureDarkness(picture, tone, frame, window);
}

// Averages in two passes, along the pixel rows and then down them, so each sample weighs its
// columns and rows separately. An empty window or picture, or a frame without a positive scale,
// returns the field as constructed.
Field PictureDarkness(const Picture& picture, const ToneTable& tone, const PictureFrame& frame, const SampleWindow& window) {
    Field field(window.width, window.height);
    if (window.width <= 0 || window.height <= 0 || picture.Width() <= 0 || picture.Height() <= 0 ||
        !(frame.mmPerPixelX > 0.0) || !(frame.mmPerPixelY > 0.0))
        return field;
    const double s = window.spacing;
    std::vector<Overlap> across(static_cast<std::size_t>(window.width));
    for (int i = 0; i < window.width; ++i)
        across[static_cast<std::size_t>(i)] = Covering(window.left + i * s - frame.left, s, frame.mmPerPixelX, picture.Width());
    std::array<double, 256> darkness{};
    // A tone of 255 gives 0, 51 gives 0.8 and 0 gives 1.
    for (std::size_t g = 0; g < darkness.size(); ++g) darkness[g] = 1.0 - tone[g] / 255.0;
    // One pixel row over the samples' columns; the last made is kept, as neighbouring sample
    // rows share the pixel row between them.
    std::vector<double> line(static_cast<std::size_t>(window.width));
    long long lineRow = -1;
    std::vector<double> pixels;
    auto pixelRow = [&](long long py) {
        if (py == lineRow) return;
        lineRow = py;
        // The samples run left to right, so the first and last bound the pixels needed. This
        // relies on a sample past the far edge starting at that edge with no weights.
        const long long first = across.front().first;
        const long long last = across.back().first + static_cast<long long>(across.back().weights.size());
        pixels.assign(static_cast<std::size_t>(std::max(0LL, last - first)), 0.0);
        const std::uint32_t* data = picture.Pixels();
        for (long long px = first; px < last; ++px) {
            // Reads the pixel array directly where the picture offers one, and asks for each pixel
            // otherwise.
            const std::uint32_t colour = data ? data[py * picture.Width() + px] : picture.Pixel(px, py);
            pixels[static_cast<std::size_t>(px - first)] = darkness[static_cast<std::size_t>(GrayLevel(colour))];
        }
        for (std::size_t i = 0; i < across.size(); ++i) {
            double sum = 0.0;
            for (std::size_t t = 0; t < across[i].weights.size(); ++t)
                sum += across[i].weights[t] * pixels[static_cast<std::size_t>(across[i].first - first) + t];
            line[i] = sum;
        }
    };
    std::vector<double> sum(static_cast<std::size_t>(window.width));
    for (int j = 0; j < window.height; ++j) {
        const Overlap down = Covering(window.top + j * s - frame.top, s, frame.mmPerPixelY, picture.Height());
        std::fill(sum.begin(), sum.end(), 0.0);
        for (std::size_t t = 0; t < down.weights.size(); ++t) {
            pixelRow(down.first + static_cast<long long>(t));
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += down.weights[t] * line[i];
        }
        for (int i = 0; i < window.width; ++i) field.At(i, j) = static_cast<float>(sum[static_cast<std::size_t>(i)]);
    }
    return field;
}

ToneOfOpenFraction::ToneOfOpenFraction(const PunchConditions& conditions, const GridGeometry& geometry, ToneRule tone,
                                       const std::vector<DieShape>& shapes) {
    // The sheet area that belongs to one hole, so a level's fraction is that of a region filled
    // with its holes.
    const double cell = conditions.Pitch * geometry.rowPitch;
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    for (std::size_t k = 1; k < shapes.size(); ++k) {
        const double fraction = cell > 0.0 ? HoleArea(shapes[k]) / cell : 0.0;
        // With a band of 51, level 2 stands for 102 / 255 = 0.4 whatever its hole size, so in the
        // bands darkness need not rise with the open fraction.
        const double darkness = tone == ToneRule::Area ? fraction : static_cast<double>(k) * geometry.band / 255.0;
        points.emplace_back(fraction, darkness);
    }
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [f, d] : points) {
        fraction_.push_back(f);
        darkness_.push_back(d);
    }
}

double ToneOfOpenFraction::operator()(double openFraction) const {
    if (openFraction <= 0.0) return 0.0;
    // Finds the first point strictly above the value, so f0 <= openFraction < f1 and the division
    // below is never by zero, even where levels share a fraction. Between (0, 0) and (0.2, 0.4),
    // an open fraction of 0.1 gives 0.2.
    const auto at = std::upper_bound(fraction_.begin(), fraction_.end(), openFraction) - fraction_.begin();
    if (static_cast<std::size_t>(at) >= fraction_.size()) return darkness_.back();
    const auto i = static_cast<std::size_t>(at);
    const double f0 = fraction_[i - 1], f1 = fraction_[i];
    return darkness_[i - 1] + (darkness_[i] - darkness_[i - 1]) * (openFraction - f0) / (f1 - f0);
}

// A difference of 0.1 in every sample scores 90. Squaring makes a few large misses weigh more than
// the same total spread thinly. Empty fields or fields of unequal size score 0.
double LikenessScore(const Field& sheet, const Field& picture) {
    if (sheet.values.empty() || sheet.values.size() != picture.values.size()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < sheet.values.size(); ++i) {
        const double d = static_cast<double>(sheet.values[i]) - picture.values[i];
        sum += d * d;
    }
    const double rms = std::sqrt(sum / static_cast<double>(sheet.values.size()));
    return std::max(0.0, 100.0 * (1.0 - rms));
}

ViewFigures ViewOfSheet(const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                        const PictureAdjustments& adjustments, double distance, Field* filteredPicture) {
    if (!(distance > 0.0) || !std::isfinite(distance)) throw Error("The view's distance must be a number of metres above 0.");
    ViewFigures figures;
    figures.distance = distance;
    figures.fusesBeyond = FusesBeyond(conditions.Pitch);
    figures.detailLostBeyond = FusesBeyond(2.0 * std::max(grid.geometry.frame.mmPerPixelX, grid.geometry.frame.mmPerPixelY));
    const SampleWindow window = ScoreWindow(conditions.Width, conditions.Height, distance);
    const double perDegree = DegreeOnSheet(distance) / window.spacing;
    const std::vector<DieShape> shapes = ViewShapes(conditions);
    // The filter runs before the tone lookup: unfiltered samples inside a hole are fully open and
    // those between holes are 0, so they would read the ends of the curve instead of the level's
    // average.
    Field sheet = FilterLuminance(SheetOpenFraction(grid, shapes, window), perDegree);
    const ToneOfOpenFraction toneOf(conditions, grid.geometry, adjustments.tone, shapes);
    for (float& a : sheet.values) a = static_cast<float>(toneOf(a));
    Field own;
    Field& seen = filteredPicture ? *filteredPicture : own;
    // A field that already has values is used unchecked, so a caller that keeps one must hold the
    // sheet size, distance and picture the same between calls.
    if (seen.values.empty())
        seen = FilterLuminance(PictureDarkness(picture, MakeToneTable(adjustments), grid.geometry.frame, window), perDegree);
    figures.score = LikenessScore(sheet, seen);
    return figures;
}

}  // namespace ombrelo
