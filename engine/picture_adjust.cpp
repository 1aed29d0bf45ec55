// The tone table, the open fractions of the dies, and the grid build that samples cells, adjusts
// the tone and diffuses the error across the die levels.
#include "engine/picture_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/die_shape.h"
#include "engine/error.h"
#include "engine/grid_walk.h"

namespace ombrelo {

namespace {

// Darkness (255 - gray) is carried in eighths of a gray step: fine enough for the mean of a cell
// and for the open fraction of a die, small enough for the diffusion tables to stay in the cache.
constexpr std::int32_t Unit = 8;
constexpr std::int32_t FullDark = 255 * Unit;
// Marks a point off the picture: it gets no hole and takes no part in the diffusion.
constexpr std::int32_t OffPicture = std::numeric_limits<std::int32_t>::min();

void CheckRange(double value, double min, double max, const char* what) {
    if (!(value >= min && value <= max)) {
        throw Error(std::string("The picture's ") + what + " is out of range: " + std::to_string(value) + " (" +
                    std::to_string(min) + " to " + std::to_string(max) + ").");
    }
}

bool PrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Which darkness each level stands for, and the level chosen for a darkness: without diffusion
// by the tone rule alone, with diffusion the nearest level once the carried error is added.
class LevelChoice {
public:
    LevelChoice(const GridGeometry& geometry, const PunchConditions& conditions, const PictureAdjustments& adjustments)
        : dieCount_(geometry.dieCount), band_(geometry.band) {
        values_.push_back(0);
        if (adjustments.tone == ToneRule::Area) {
            bandRule_ = false;
            // A die far larger than its cell is no use, but must not overflow the darkness either.
            for (double fraction : OpenFractions(conditions.Dies, conditions.Pitch * geometry.rowPitch)) {
                values_.push_back(static_cast<std::int32_t>(
                    std::lround(std::min(fraction, 64.0) * static_cast<double>(FullDark))));
            }
        } else {
            for (std::int32_t k = 1; k <= dieCount_; ++k) values_.push_back(k * band_ * Unit);
        }
        plain_.resize(static_cast<std::size_t>(FullDark) + 1);
        for (std::int32_t d = 0; d <= FullDark; ++d) plain_[static_cast<std::size_t>(d)] = PlainLevel(d);
    }

    // Without diffusion: the band's level (the classic integer division), or the level whose open
    // fraction is nearest.
    std::uint8_t Plain(std::int32_t darkness) const { return plain_[static_cast<std::size_t>(darkness)]; }

    // The level of every adjusted gray level, for a tone that a table can carry alone.
    std::array<std::uint8_t, 256> LevelOfGray(const ToneTable& tone) const {
        std::array<std::uint8_t, 256> levels{};
        for (std::size_t g = 0; g < levels.size(); ++g) levels[g] = Plain(Unit * (255 - tone[g]));
        return levels;
    }

    // The nearest level; ties go to the first in the list, level 0 before every die.
    std::uint8_t Nearest(std::int32_t darkness) const {
        std::size_t best = 0;
        for (std::size_t k = 1; k < values_.size(); ++k) {
            if (std::abs(values_[k] - darkness) < std::abs(values_[best] - darkness)) best = k;
        }
        return static_cast<std::uint8_t>(best);
    }
    std::int32_t Value(std::uint8_t level) const { return values_[level]; }

    // Half the widest step between neighbouring levels (darkness beyond black counting as black):
    // half a band in the classic bands.
    std::int32_t HalfStep() const {
        std::vector<std::int32_t> sorted(values_);
        for (std::int32_t& v : sorted) v = std::min(v, FullDark);
        std::sort(sorted.begin(), sorted.end());
        std::int32_t widest = 0;
        for (std::size_t k = 1; k < sorted.size(); ++k) widest = std::max(widest, sorted[k] - sorted[k - 1]);
        return widest / 2;
    }

private:
    std::uint8_t PlainLevel(std::int32_t darkness) const {
        if (!bandRule_) return Nearest(darkness);
        const std::int32_t level = darkness / (band_ * Unit);
        return static_cast<std::uint8_t>(level > dieCount_ ? dieCount_ : level);
    }

    std::int32_t dieCount_;
    std::int32_t band_;
    bool bandRule_ = true;
    std::vector<std::int32_t> values_;  // by level, 0 first
    std::vector<std::uint8_t> plain_;   // by darkness 0 .. FullDark
};

// Gray level by (red + green + blue), through the tone table, as darkness.
std::array<std::int32_t, 766> DarknessOfSum(const ToneTable& tone) {
    std::array<std::int32_t, 766> darkness{};
    for (std::size_t sum = 0; sum < darkness.size(); ++sum) darkness[sum] = Unit * (255 - tone[sum / 3]);
    return darkness;
}

// The darkness of the pixels under the points of a row.
class PointSampler {
public:
    PointSampler(const GridGeometry& geometry, const Picture& picture, const ToneTable& tone)
        : geometry_(geometry), picture_(picture), darkness_(DarknessOfSum(tone)) {}

    void Row(const GridLayout& layout, std::int32_t r, std::int32_t* out) const {
        const auto columns = static_cast<std::size_t>(geometry_.columns);
        const std::vector<long long>& pixelColumns = layout.PixelColumns(IsShiftedRow(geometry_, r));
        const long long row = layout.PixelRow(r);
        if (row < 0) {
            std::fill(out, out + columns, OffPicture);
            return;
        }
        const std::uint32_t* pixels = picture_.Pixels();
        const std::uint32_t* rowPixels = pixels ? pixels + row * static_cast<long long>(picture_.Width()) : nullptr;
        for (std::size_t c = 0; c < columns; ++c) {
            const long long column = pixelColumns[c];
            if (column < 0) {
                out[c] = OffPicture;
                continue;
            }
            const std::uint32_t colour = rowPixels ? rowPixels[column] : picture_.Pixel(column, row);
            out[c] = darkness_[(colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)];
        }
    }

private:
    const GridGeometry& geometry_;
    const Picture& picture_;
    std::array<std::int32_t, 766> darkness_;
};

// The pixels [first, end) of one side of a cell, centred on `centre` with the given extent: those
// whose centres lie in [centre - extent / 2, centre + extent / 2), so that cells side by side
// share no pixel and miss none; clipped to the picture. A cell less than a pixel across, or one
// that the clipping leaves empty, reads the pixel under the point.
struct Span {
    long long first = 0;
    long long end = 0;
};

Span CellSpan(double centre, double extent, long long limit, long long under) {
    if (!(extent >= 1.0)) return {under, under + 1};
    const double first = std::clamp(std::ceil(centre - extent * 0.5 - 0.5), 0.0, static_cast<double>(limit));
    const double end = std::clamp(std::ceil(centre + extent * 0.5 - 0.5), 0.0, static_cast<double>(limit));
    if (!(end > first)) return {under, under + 1};
    return {static_cast<long long>(first), static_cast<long long>(end)};
}

// The mean gray level of each point's cell, through the tone table, as darkness. Per row of
// points, the gray levels of the cells' pixel rows are summed by column (each pixel read once),
// the column sums are run along the row, and a cell's sum is the difference of two running sums.
class AreaSampler {
public:
    AreaSampler(const GridGeometry& geometry, const GridLayout& layout, const Picture& picture, const ToneTable& tone)
        : geometry_(geometry), picture_(picture), tone_(tone) {
        for (bool shifted : {false, true}) {
            if (shifted && !(geometry.honeycomb && geometry.rows > 1)) break;
            std::vector<Span>& spans = spans_[shifted];
            const std::vector<long long>& pixelColumns = layout.PixelColumns(shifted);
            spans.resize(pixelColumns.size());
            Span& all = reach_[shifted];
            all = {picture.Width(), 0};
            for (std::size_t c = 0; c < spans.size(); ++c) {
                if (pixelColumns[c] < 0) continue;
                spans[c] = CellSpan(ColumnPixel(geometry, shifted, c), geometry.pitchPx, picture.Width(), pixelColumns[c]);
                all.first = std::min(all.first, spans[c].first);
                all.end = std::max(all.end, spans[c].end);
            }
        }
        const std::size_t width = static_cast<std::size_t>(picture.Width());
        running_.resize(width + 1);
        if (!picture.Pixels()) rowBuffer_.resize(width);
    }

    void Row(const GridLayout& layout, std::int32_t r, std::int32_t* out) {
        const auto columns = static_cast<std::size_t>(geometry_.columns);
        const long long row = layout.PixelRow(r);
        const bool shifted = IsShiftedRow(geometry_, r);
        const Span reach = reach_[shifted];
        if (row < 0 || reach.end <= reach.first) {
            std::fill(out, out + columns, OffPicture);
            return;
        }
        const Span rows = CellSpan(RowPixel(geometry_, r), geometry_.rowPitchPx, picture_.Height(), row);
        // A column's sum fits 32 bits up to 16 843 009 rows of white.
        if (rows.end - rows.first <= 16'843'009) {
            SumColumns<std::uint32_t>(rows, reach);
        } else {
            SumColumns<std::uint64_t>(rows, reach);
        }
        const std::vector<long long>& pixelColumns = layout.PixelColumns(shifted);
        const std::vector<Span>& spans = spans_[shifted];
        const double height = static_cast<double>(rows.end - rows.first);
        for (std::size_t c = 0; c < columns; ++c) {
            if (pixelColumns[c] < 0) {
                out[c] = OffPicture;
                continue;
            }
            const std::uint64_t sum = running_[static_cast<std::size_t>(spans[c].end - reach.first)] -
                                      running_[static_cast<std::size_t>(spans[c].first - reach.first)];
            const double mean = static_cast<double>(sum) / (height * static_cast<double>(spans[c].end - spans[c].first));
            out[c] = static_cast<std::int32_t>(std::lround(Unit * (255.0 - Tone(mean))));
        }
    }

private:
    // The tone table between its entries, for a mean that falls between two gray levels.
    double Tone(double gray) const {
        const double below = std::floor(gray);
        const auto index = static_cast<std::size_t>(below);
        if (index >= 255) return tone_[255];
        return tone_[index] + (static_cast<double>(tone_[index + 1]) - tone_[index]) * (gray - below);
    }

    template <typename Sum>
    void SumColumns(Span rows, Span reach) {
        const auto width = static_cast<std::size_t>(reach.end - reach.first);
        std::vector<Sum>& sums = Sums<Sum>();
        sums.assign(width, 0);
        Sum* column = sums.data();
        for (long long y = rows.first; y < rows.end; ++y) {
            const std::uint32_t* pixels = RowPixels(y, reach);
            for (std::size_t x = 0; x < width; ++x) column[x] += static_cast<Sum>(GrayLevel(pixels[x]));
        }
        std::uint64_t total = 0;
        running_[0] = 0;
        for (std::size_t x = 0; x < width; ++x) running_[x + 1] = total += column[x];
    }

    // Pixels reach.first .. reach.end - 1 of row y.
    const std::uint32_t* RowPixels(long long y, Span reach) {
        if (const std::uint32_t* pixels = picture_.Pixels()) return pixels + y * picture_.Width() + reach.first;
        for (long long x = reach.first; x < reach.end; ++x) rowBuffer_[static_cast<std::size_t>(x - reach.first)] = picture_.Pixel(x, y);
        return rowBuffer_.data();
    }

    template <typename Sum>
    std::vector<Sum>& Sums() {
        if constexpr (sizeof(Sum) == 4) return sums32_;
        else return sums64_;
    }

    const GridGeometry& geometry_;
    const Picture& picture_;
    const ToneTable& tone_;
    std::vector<Span> spans_[2];  // by column, in unshifted and shifted rows
    Span reach_[2];               // the pixel columns that the cells of such rows cover
    std::vector<std::uint32_t> sums32_;
    std::vector<std::uint64_t> sums64_;
    std::vector<std::uint64_t> running_;  // running_[x]: the column sums before column reach.first + x
    std::vector<std::uint32_t> rowBuffer_;
};

// Error diffusion across the die levels. Rows go in serpentine order (the top row from the left,
// the next from the right, ...). What a point wants, its darkness plus the error carried to it,
// gets the nearest level; the difference, clamped to half a step between levels, goes to the
// points not yet visited: in the square layout 7/16 to the next point of the row and 3/16, 5/16,
// 1/16 to the points behind, below and ahead in the next row; in the honeycomb layout 1/2 to the
// next point and 1/4 to each of the two points below. Whatever a point carries is a weighted mean
// of such clamped errors, so it stays within half a step as well. Error that would leave the grid
// or reach a point off the picture is dropped. Integers throughout: the same on every run.
class Diffusion {
public:
    Diffusion(const GridGeometry& geometry, const LevelChoice& choice) : geometry_(geometry) {
        const std::int32_t half = choice.HalfStep();
        // A carried error exceeds half a step by at most the few units the splits round off.
        low_ = -half - 16;
        const std::int32_t high = FullDark + half + 16;
        const auto size = static_cast<std::size_t>(high - low_ + 1);
        level_.resize(size);
        error_.resize(size);
        ahead_.resize(size);
        for (std::int32_t want = low_; want <= high; ++want) {
            const auto i = static_cast<std::size_t>(want - low_);
            level_[i] = choice.Nearest(want);
            const std::int32_t error = std::clamp(want - choice.Value(level_[i]), -half, half);
            error_[i] = static_cast<std::int16_t>(error);
            ahead_[i] = static_cast<std::int16_t>(geometry.honeycomb ? error / 2 : error * 7 / 16);
        }
        const auto columns = static_cast<std::size_t>(geometry.columns);
        carried_.assign(columns + 2, 0);
        next_.assign(columns + 2, 0);
    }

    // Row r's levels from the darkness of its points; rows must come in order from the top.
    void Row(std::int32_t r, const std::int32_t* darkness, std::uint8_t* levels) {
        const std::int32_t columns = geometry_.columns;
        std::swap(carried_, next_);
        std::fill(next_.begin(), next_.end(), 0);
        const std::uint8_t* level = level_.data() - low_;
        const std::int16_t* error = error_.data() - low_;
        const std::int16_t* ahead = ahead_.data() - low_;
        const std::int32_t* carried = carried_.data() + 1;  // index -1 and columns are margins
        std::int32_t* next = next_.data() + 1;
        const bool fromRight = r % 2 != 0;
        const std::int32_t step = fromRight ? -1 : 1;
        std::int32_t c = fromRight ? columns - 1 : 0;
        std::int32_t carry = 0;
        if (geometry_.honeycomb) {
            // The two points below lie at columns c - 1 and c under an unshifted row, c and c + 1
            // under a shifted one.
            const std::int32_t shift = IsShiftedRow(geometry_, r) ? 1 : 0;
            const std::int32_t behind = (fromRight ? 0 : -1) + shift, before = (fromRight ? -1 : 0) + shift;
            for (std::int32_t n = 0; n < columns; ++n, c += step) {
                if (darkness[c] == OffPicture) {
                    levels[c] = 0;
                    carry = 0;
                    continue;
                }
                const std::int32_t want = darkness[c] + carried[c] + carry;
                levels[c] = level[want];
                const std::int32_t e = error[want];
                carry = ahead[want];
                const std::int32_t quarter = e / 4;
                next[c + behind] += quarter;
                next[c + before] += e - carry - quarter;
            }
        } else {
            for (std::int32_t n = 0; n < columns; ++n, c += step) {
                if (darkness[c] == OffPicture) {
                    levels[c] = 0;
                    carry = 0;
                    continue;
                }
                const std::int32_t want = darkness[c] + carried[c] + carry;
                levels[c] = level[want];
                const std::int32_t e = error[want];
                carry = ahead[want];
                const std::int32_t behind = e * 3 / 16, below = e * 5 / 16;
                next[c - step] += behind;
                next[c] += below;
                next[c + step] += e - carry - behind - below;
            }
        }
    }

private:
    const GridGeometry& geometry_;
    std::int32_t low_ = 0;
    std::vector<std::uint8_t> level_;   // by wanted darkness from low_
    std::vector<std::int16_t> error_;   // what the point passes on, clamped
    std::vector<std::int16_t> ahead_;   // its share for the next point of the row
    std::vector<std::int32_t> carried_, next_;  // errors carried to this row and to the next
};

}  // namespace

const char* SamplingName(Sampling sampling) { return sampling == Sampling::Area ? "area" : "point"; }
const char* ToneRuleName(ToneRule tone) { return tone == ToneRule::Area ? "area" : "bands"; }

ToneTable MakeToneTable(const PictureAdjustments& adjustments) {
    CheckRange(adjustments.brightness, MinBrightness, MaxBrightness, "brightness");
    CheckRange(adjustments.contrast, MinContrast, MaxContrast, "contrast");
    CheckRange(adjustments.gamma, MinGamma, MaxGamma, "gamma");
    ToneTable table{};
    for (std::size_t g = 0; g < table.size(); ++g) table[g] = static_cast<std::uint8_t>(g);
    if (adjustments.ToneIsIdentity()) return table;
    const double contrast = adjustments.contrast;
    for (std::size_t g = 0; g < table.size(); ++g) {
        double v = static_cast<double>(g) / 255.0;
        if (adjustments.invert) v = 1.0 - v;
        v += adjustments.brightness / 100.0;
        if (contrast == 100.0) {
            v = v < 0.5 ? 0.0 : v > 0.5 ? 1.0 : 0.5;
        } else {
            v = 0.5 + (v - 0.5) * ((100.0 + contrast) / (100.0 - contrast));
        }
        v = std::clamp(v, 0.0, 1.0);
        v = std::pow(v, 1.0 / adjustments.gamma);
        table[g] = static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
    }
    return table;
}

std::optional<std::size_t> FirstDieWithoutSize(const std::vector<DieEntry>& dies) {
    for (std::size_t k = 0; k < dies.size(); ++k) {
        if (HoleArea(ParseDieShape(DieDescription(dies[k]))) <= 0.0) return k;
    }
    return std::nullopt;
}

std::vector<double> OpenFractions(const std::vector<DieEntry>& dies, double cellArea) {
    if (const auto k = FirstDieWithoutSize(dies)) {
        const std::string_view description = DieDescription(dies[*k]);
        throw Error("Tone by hole area needs the size of every die: die " + std::to_string(*k + 1) +
                    (PrintableAscii(description) ? " (" + std::string(description) + ")" : std::string()) +
                    " names no known shape and size.");
    }
    std::vector<double> fractions;
    for (const DieEntry& die : dies) fractions.push_back(HoleArea(ParseDieShape(DieDescription(die))) / cellArea);
    return fractions;
}

HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions,
                       const PictureAdjustments& adjustments) {
    if (adjustments.Classic()) return BuildHoleGrid(picture, conditions);
    const GridGeometry geometry = ComputeGridGeometry(picture, conditions);
    const ToneTable tone = MakeToneTable(adjustments);
    const LevelChoice choice(geometry, conditions, adjustments);

    // A tone alone changes only which level a pixel's colour selects: the classic walk with
    // another level table, at the classic speed.
    if (adjustments.sampling == Sampling::Point && !adjustments.diffusion) {
        const LevelTable levelOf(choice.LevelOfGray(tone));
        return FillHoleGrid(geometry, picture, [&](const GridLayout& layout, std::int32_t r, std::uint8_t* levels) {
            SampleRow(geometry, layout, picture, levelOf, r, levels);
        });
    }

    std::vector<std::int32_t> darkness;
    std::optional<PointSampler> points;
    std::optional<AreaSampler> areas;
    std::optional<Diffusion> diffusion;
    return FillHoleGrid(geometry, picture, [&](const GridLayout& layout, std::int32_t r, std::uint8_t* levels) {
        if (r == 0) {
            darkness.resize(static_cast<std::size_t>(geometry.columns));
            if (adjustments.sampling == Sampling::Area) areas.emplace(geometry, layout, picture, tone);
            else points.emplace(geometry, picture, tone);
            if (adjustments.diffusion) diffusion.emplace(geometry, choice);
        }
        if (areas) areas->Row(layout, r, darkness.data());
        else points->Row(layout, r, darkness.data());
        if (diffusion) {
            diffusion->Row(r, darkness.data(), levels);
            return;
        }
        for (std::size_t c = 0; c < darkness.size(); ++c) {
            levels[c] = darkness[c] == OffPicture ? 0 : choice.Plain(std::clamp(darkness[c], 0, FullDark));
        }
    });
}

}  // namespace ombrelo
