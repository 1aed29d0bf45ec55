// SPDX-License-Identifier: GPL-3.0-or-later
// The tone table, the open fractions of the dies, and the grid build that samples cells, adjusts
// the tone and diffuses the error across the die levels.
#include "engine/grid/picture_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/grid_walk.h"

namespace ombrelo {

namespace {

// Darkness (255 - gray) is carried in quarters of a gray step: fine enough for the mean of a cell
// and for the open fraction of a die, small enough for the diffusion table to stay in the cache.
constexpr std::int32_t Unit = 4;
constexpr std::int32_t FullDark = 255 * Unit;
// Marks a point off the picture: it gets no hole and takes no part in the diffusion.
constexpr std::int32_t OffPicture = std::numeric_limits<std::int32_t>::min();

// A value outside its range, with the range, as a refusal names them.
struct OutOfRange {
    std::string value, min, max;
};

std::optional<OutOfRange> Outside(double value, double min, double max) {
    if (value >= min && value <= max) return std::nullopt;
    return OutOfRange{std::to_string(value), std::to_string(min), std::to_string(max)};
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

    // The darkness under column c of a row on a picture held in an array, read as it is needed;
    // only for the columns on the picture.
    struct RowReader {
        const std::uint32_t* pixels;  // the row's pixels
        const long long* columns;
        const std::int32_t* darkness;
        std::int32_t operator()(std::int32_t c) const {
            const std::uint32_t colour = pixels[columns[c]];
            return darkness[(colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)];
        }
    };
    RowReader Reader(const GridLayout& layout, std::int32_t r) const {
        const long long row = std::max(layout.PixelRow(r), 0LL);
        return {picture_.Pixels() + row * static_cast<long long>(picture_.Width()),
                layout.PixelColumns(IsShiftedRow(geometry_, r)).data(), darkness_.data()};
    }

    // The same into `out`, through Pixel(), for a picture without an array; OffPicture off it.
    void Row(const GridLayout& layout, std::int32_t r, std::int32_t* out) const {
        const auto columns = static_cast<std::size_t>(geometry_.columns);
        const std::vector<long long>& pixelColumns = layout.PixelColumns(IsShiftedRow(geometry_, r));
        const long long row = layout.PixelRow(r);
        for (std::size_t c = 0; c < columns; ++c) {
            if (row < 0 || pixelColumns[c] < 0) {
                out[c] = OffPicture;
                continue;
            }
            const std::uint32_t colour = picture_.Pixel(pixelColumns[c], row);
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
        long long y = rows.first;
        if (picture_.Pixels()) {
            // Two rows at a time: half the passes over the column sums.
            const long long stride = picture_.Width();
            for (; y + 1 < rows.end; y += 2) {
                const std::uint32_t* upper = RowPixels(y, reach);
                const std::uint32_t* lower = upper + stride;
                for (std::size_t x = 0; x < width; ++x)
                    column[x] += static_cast<Sum>(GrayLevel(upper[x]) + GrayLevel(lower[x]));
            }
        }
        for (; y < rows.end; ++y) {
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

// The pointer as it stands, formed in a register before it is used: keeps the compiler from
// folding a later addition into the arithmetic that formed it. Without the folding, the carried
// error is the last thing added to an entry's address, and each point of a diffused row waits on
// one addition fewer.
inline const char* Formed(const char* pointer) {
#if defined(__GNUC__)
    asm("" : "+r"(pointer));
#endif
    return pointer;
}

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
        bias_ = half + 16;
        const std::int32_t high = FullDark + half + 16;
        entries_.resize(static_cast<std::size_t>(high + bias_ + 1));
        for (std::int32_t want = -bias_; want <= high; ++want) {
            Entry& entry = entries_[static_cast<std::size_t>(want + bias_)];
            entry.level = choice.Nearest(want);
            const std::int32_t e = std::clamp(want - choice.Value(entry.level), -half, half);
            const std::int32_t ahead = geometry.honeycomb ? e / 2 : e * 7 / 16;
            entry.aheadBytes = static_cast<std::int16_t>(ahead * static_cast<std::int32_t>(sizeof(Entry)));
            // The share behind is the last that a point of the next row gets from this row; it
            // carries the bias for the whole.
            if (geometry.honeycomb) {
                const std::int32_t behind = e / 4;
                entry.behind = static_cast<std::int16_t>(behind + bias_);
                entry.below = static_cast<std::int16_t>(e - ahead - behind);
            } else {
                const std::int32_t behind = e * 3 / 16;
                entry.behind = static_cast<std::int16_t>(behind + bias_);
                entry.below = static_cast<std::int16_t>(e * 5 / 16);
                entry.beyond = static_cast<std::int8_t>(e - ahead - behind - entry.below);
            }
        }
        empty_.behind = static_cast<std::int16_t>(bias_);
        const auto columns = static_cast<std::size_t>(geometry.columns);
        carried_.assign(columns + 2, bias_);
        next_.assign(columns + 2, bias_);
    }

    // Row r's levels from the darkness of its points, darknessAt(c) for the first `onPicture`
    // columns; the columns after them lie off the picture (the points of a row lie from the left,
    // so those off the picture are the last ones). Rows come in order from the top.
    template <typename DarknessAt>
    void Row(std::int32_t r, std::int32_t onPicture, const DarknessAt& darknessAt, std::uint8_t* levels) {
        std::swap(carried_, next_);
        const bool fromRight = r % 2 != 0;
        if (geometry_.honeycomb) {
            // The two points below lie at columns c - 1 and c under an unshifted row, c and c + 1
            // under a shifted one.
            const std::int32_t shift = IsShiftedRow(geometry_, r) ? 1 : 0;
            if (fromRight) DiffuseRow<true, -1>(onPicture, darknessAt, levels, shift);
            else DiffuseRow<true, 1>(onPicture, darknessAt, levels, shift - 1);
        } else {
            if (fromRight) DiffuseRow<false, -1>(onPicture, darknessAt, levels, 0);
            else DiffuseRow<false, 1>(onPicture, darknessAt, levels, 0);
        }
    }

private:
    // What a point does, by what it wants: its level, and the shares of its error for the next
    // point of its row and for the points below it that lie behind, below (honeycomb: ahead)
    // and beyond (square only; a sixteenth of half a step at most, plus what the other shares
    // round off). The share for the next point is kept as the distance in bytes between the
    // entries it moves the next point by.
    struct Entry {
        std::int16_t aheadBytes = 0;
        std::int16_t behind = 0, below = 0;
        std::int8_t beyond = 0;
        std::uint8_t level = 0;
    };
    static_assert(sizeof(Entry) == 8);

    // The error is carried along the row in a register, and the next row's errors are stored
    // once each, when no later point of this row adds to them; they are stored with the table's
    // bias added, so that a point's darkness plus what it was passed from above is its entry's
    // index. Each point waits on the look-up of the point before and one addition, nothing else.
    // Points off the picture take the empty entry. In the honeycomb layout `behind` is the column
    // offset of the first point below that gets a share.
    template <bool Honeycomb, int Step, typename DarknessAt>
    void DiffuseRow(std::int32_t onPicture, const DarknessAt& darknessAt, std::uint8_t* levels, std::int32_t behind) {
        const std::int32_t columns = geometry_.columns;
        const Entry* entries = entries_.data();
        const std::ptrdiff_t* carried = carried_.data() + 1;  // columns -1 and `columns` are margins
        std::ptrdiff_t* next = next_.data() + 1;
        const std::ptrdiff_t bias = bias_;
        std::ptrdiff_t carryBytes = 0, pending = 0, pendingBeyond = 0;
        const auto run = [&](std::int32_t c, std::int32_t end, auto onPictureTag) {
            for (; c != end; c += Step) {
                const Entry* entry = &empty_;
                if constexpr (decltype(onPictureTag)::value) {
                    const char* from = Formed(reinterpret_cast<const char*>(entries + (darknessAt(c) + carried[c])));
                    entry = reinterpret_cast<const Entry*>(from + carryBytes);
                }
                levels[c] = entry->level;
                carryBytes = entry->aheadBytes;
                if constexpr (Honeycomb) {
                    next[c + behind] = pending + entry->behind;
                    pending = entry->below;
                } else {
                    next[c - Step] = pending + entry->behind;
                    pending = pendingBeyond + entry->below;
                    pendingBeyond = entry->beyond;
                }
            }
        };
        std::int32_t last;
        if constexpr (Step > 0) {
            run(0, onPicture, std::true_type{});
            run(onPicture, columns, std::false_type{});
            last = columns - 1;
        } else {
            run(columns - 1, onPicture - 1, std::false_type{});
            run(onPicture - 1, -1, std::true_type{});
            last = 0;
        }
        if constexpr (Honeycomb) {
            next[last + behind + Step] = pending + bias;
        } else {
            next[last] = pending + bias;
            next[last + Step] = pendingBeyond + bias;
        }
    }

    const GridGeometry& geometry_;
    std::int32_t bias_ = 0;       // entries_[i] is for the wanted darkness i - bias_
    std::vector<Entry> entries_;
    Entry empty_;  // for a point off the picture: no hole, no error, the bias passed on
    std::vector<std::ptrdiff_t> carried_, next_;  // errors carried to this row and to the next, biased
};

}  // namespace

const char* SamplingName(Sampling sampling) { return sampling == Sampling::Area ? "area" : "point"; }
const char* ToneRuleName(ToneRule tone) { return tone == ToneRule::Area ? "area" : "bands"; }

ToneTable MakeToneTable(const PictureAdjustments& adjustments) {
    if (const auto r = Outside(adjustments.brightness, MinBrightness, MaxBrightness))
        throw Error(Message::Tr("The picture's brightness is out of range: %1 (%2 to %3).", {r->value, r->min, r->max}));
    if (const auto r = Outside(adjustments.contrast, MinContrast, MaxContrast))
        throw Error(Message::Tr("The picture's contrast is out of range: %1 (%2 to %3).", {r->value, r->min, r->max}));
    if (const auto r = Outside(adjustments.gamma, MinGamma, MaxGamma))
        throw Error(Message::Tr("The picture's gamma is out of range: %1 (%2 to %3).", {r->value, r->min, r->max}));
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
        if (!PrintableAscii(description))
            throw Error(Message::Tr("Tone by hole area needs the size of every die: die %1 names no known shape and size.",
                                    {std::to_string(*k + 1)}));
        throw Error(Message::Tr("Tone by hole area needs the size of every die: die %1 (%2) names no known shape and size.",
                                {std::to_string(*k + 1), description}));
    }
    std::vector<double> fractions;
    for (const DieEntry& die : dies) fractions.push_back(HoleArea(ParseDieShape(DieDescription(die))) / cellArea);
    return fractions;
}

namespace {

HoleGrid BuildAdjustedGrid(const Picture& picture, const PunchConditions& conditions,
                           const PictureAdjustments& adjustments) {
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

    // How many points of a row, from the left, lie on the picture.
    std::int32_t onPicture[2] = {0, 0};
    std::vector<std::int32_t> darkness;
    std::optional<PointSampler> points;
    std::optional<AreaSampler> areas;
    std::optional<Diffusion> diffusion;
    const auto choose = [&](std::int32_t r, const auto& darknessAt, std::uint8_t* levels, std::int32_t on) {
        if (diffusion) {
            diffusion->Row(r, on, darknessAt, levels);
            return;
        }
        for (std::int32_t c = 0; c < on; ++c) levels[c] = choice.Plain(std::clamp(darknessAt(c), 0, FullDark));
        std::fill(levels + on, levels + geometry.columns, std::uint8_t{0});
    };
    const auto inBuffer = [&](std::int32_t c) { return darkness[static_cast<std::size_t>(c)]; };
    return FillHoleGrid(geometry, picture, [&](const GridLayout& layout, std::int32_t r, std::uint8_t* levels) {
        if (r == 0) {
            for (bool shifted : {false, true}) {
                const std::vector<long long>& columns = layout.PixelColumns(shifted);
                onPicture[shifted] = static_cast<std::int32_t>(
                    std::find_if(columns.begin(), columns.end(), [](long long x) { return x < 0; }) - columns.begin());
            }
            darkness.resize(static_cast<std::size_t>(geometry.columns));
            if (adjustments.sampling == Sampling::Area) areas.emplace(geometry, layout, picture, tone);
            else points.emplace(geometry, picture, tone);
            if (adjustments.diffusion) diffusion.emplace(geometry, choice);
        }
        const std::int32_t on = layout.PixelRow(r) < 0 ? 0 : onPicture[IsShiftedRow(geometry, r)];
        if (areas) {
            areas->Row(layout, r, darkness.data());
            choose(r, inBuffer, levels, on);
        } else if (picture.Pixels()) {
            choose(r, points->Reader(layout, r), levels, on);  // read as the levels are chosen
        } else {
            points->Row(layout, r, darkness.data());
            choose(r, inBuffer, levels, on);
        }
    });
}

}  // namespace

HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions,
                       const PictureAdjustments& adjustments) {
    if (adjustments.Classic()) return BuildHoleGrid(picture, conditions);
    SheetDies dies = ReadSheetDies(conditions.Dies);  // before the levels, as the classic build has them
    HoleGrid grid = BuildAdjustedGrid(picture, conditions, adjustments);
    grid.dies = std::move(dies);
    return grid;
}

}  // namespace ombrelo
