// SPDX-License-Identifier: GPL-3.0-or-later
// The tone table, the open fractions of the dies, and the grid build that samples cells, adjusts
// the tone and diffuses the error across the die levels.
#include "engine/grid/picture_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <utility>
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
        // By darkness; of levels that stand for the same darkness the first, as Nearest takes it.
        for (std::size_t k = 0; k < values_.size(); ++k) sorted_.push_back({values_[k], static_cast<std::uint8_t>(k)});
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Ranked& a, const Ranked& b) { return a.value < b.value; });
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end(), [](const Ranked& a, const Ranked& b) { return a.value == b.value; }),
                      sorted_.end());
    }

    // The two levels whose darkness lies nearest below and above `darkness` (the same one twice
    // beyond the lightest or the darkest).
    struct Ranked {
        std::int32_t value;
        std::uint8_t level;
    };
    std::pair<Ranked, Ranked> Bracket(std::int32_t darkness) const {
        const auto above = std::upper_bound(sorted_.begin(), sorted_.end(), darkness,
                                            [](std::int32_t d, const Ranked& r) { return d < r.value; });
        if (above == sorted_.begin()) return {sorted_.front(), sorted_.front()};
        if (above == sorted_.end()) return {sorted_.back(), sorted_.back()};
        return {*(above - 1), *above};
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
    // The darkness of the darkest level.
    std::int32_t Darkest() const { return sorted_.back().value; }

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
    std::vector<Ranked> sorted_;        // the levels by the darkness they stand for, each darkness once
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
                // Read only beside a fitted picture, as white; the rest lies beyond onPicture.
                out[c] = row < 0 ? OffPicture : 0;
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
                spans[c] = CellSpan(geometry.PictureX(ColumnPixel(geometry, shifted, c)), geometry.pitchPx * geometry.pictureKX,
                                    picture.Width(), pixelColumns[c]);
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
        const Span rows = CellSpan(geometry_.PictureY(RowPixel(geometry_, r)), geometry_.rowPitchPx * geometry_.pictureKY,
                                   picture_.Height(), row);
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
                out[c] = 0;  // white: read only beside a fitted picture, the rest lies beyond onPicture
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
        // The reader copied in: with the stores of the levels (bytes, which may alias anything) its
        // pointers would be loaded again at every point.
        const DarknessAt reader = darknessAt;
        const auto run = [&](std::int32_t c, std::int32_t end, auto onPictureTag) {
            for (; c != end; c += Step) {
                const Entry* entry = &empty_;
                if constexpr (decltype(onPictureTag)::value) {
                    const char* from = Formed(reinterpret_cast<const char*>(entries + (reader(c) + carried[c])));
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


// Ostromoukhov's weights (right, down-left, down) by the tone 0 .. 127, as published with the
// method; the tones 128 .. 255 take those of 255 - tone.
constexpr std::uint16_t VariableWeights[128][3] = {
    {13, 0, 5}, {13, 0, 5}, {21, 0, 10}, {7, 0, 4}, {8, 0, 5}, {47, 3, 28},
    {23, 3, 13}, {15, 3, 8}, {22, 6, 11}, {43, 15, 20}, {7, 3, 3}, {501, 224, 211},
    {249, 116, 103}, {165, 80, 67}, {123, 62, 49}, {489, 256, 191}, {81, 44, 31}, {483, 272, 181},
    {60, 35, 22}, {53, 32, 19}, {237, 148, 83}, {471, 304, 161}, {3, 2, 1}, {481, 314, 185},
    {354, 226, 155}, {1389, 866, 685}, {227, 138, 125}, {267, 158, 163}, {327, 188, 220}, {61, 34, 45},
    {627, 338, 505}, {1227, 638, 1075}, {20, 10, 19}, {1937, 1000, 1767}, {977, 520, 855}, {657, 360, 551},
    {71, 40, 57}, {2005, 1160, 1539}, {337, 200, 247}, {2039, 1240, 1425}, {257, 160, 171}, {691, 440, 437},
    {1045, 680, 627}, {301, 200, 171}, {177, 120, 95}, {2141, 1480, 1083}, {1079, 760, 513}, {725, 520, 323},
    {137, 100, 57}, {2209, 1640, 855}, {53, 40, 19}, {2243, 1720, 741}, {565, 440, 171}, {759, 600, 209},
    {1147, 920, 285}, {2311, 1880, 513}, {97, 80, 19}, {335, 280, 57}, {1181, 1000, 171}, {793, 680, 95},
    {599, 520, 57}, {2413, 2120, 171}, {405, 360, 19}, {2447, 2200, 57}, {11, 10, 0}, {158, 151, 3},
    {178, 179, 7}, {1030, 1091, 63}, {248, 277, 21}, {318, 375, 35}, {458, 571, 63}, {878, 1159, 147},
    {5, 7, 1}, {172, 181, 37}, {97, 76, 22}, {72, 41, 17}, {119, 47, 29}, {4, 1, 1},
    {4, 1, 1}, {4, 1, 1}, {4, 1, 1}, {4, 1, 1}, {4, 1, 1}, {4, 1, 1},
    {4, 1, 1}, {4, 1, 1}, {65, 18, 17}, {95, 29, 26}, {185, 62, 53}, {30, 11, 9},
    {35, 14, 11}, {85, 37, 28}, {55, 26, 19}, {80, 41, 29}, {155, 86, 59}, {5, 3, 2},
    {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2},
    {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2},
    {305, 176, 119}, {155, 86, 59}, {105, 56, 39}, {80, 41, 29}, {65, 32, 23}, {55, 26, 19},
    {335, 152, 113}, {85, 37, 28}, {115, 48, 37}, {35, 14, 11}, {355, 136, 109}, {30, 11, 9},
    {365, 128, 107}, {185, 62, 53}, {25, 8, 7}, {95, 29, 26}, {385, 112, 103}, {65, 18, 17},
    {395, 104, 101}, {4, 1, 1},
};

// The weights of a point whose darkness lies `darkness` between levels of darkness `low` and
// `high`: by its share of that step, 0 .. 255.
const std::uint16_t* WeightsFor(std::int32_t darkness, std::int32_t low, std::int32_t high) {
    std::int32_t tone = 0;
    if (high > low) tone = static_cast<std::int32_t>((static_cast<std::int64_t>(std::clamp(darkness, low, high) - low) * 255 + (high - low) / 2) / (high - low));
    return VariableWeights[tone < 128 ? tone : 255 - tone];
}

// Error diffusion with Ostromoukhov's variable weights across the die levels, rows in
// serpentine order. What a point wants (its darkness plus the error carried to it) gets the
// nearest level; the difference, clamped to half a step as the classic diffusion clamps it,
// goes on by the weights of the point's own tone. Square layout: to the next point of the row,
// the point below behind it and the point below. Honeycomb layout: to the six points of
// HexNeighbours. Error that would leave the grid or reach a point off the picture is dropped.
// Whole numbers throughout: the same on every run.
class VariableDiffusion {
public:
    VariableDiffusion(const GridGeometry& geometry, const LevelChoice& choice)
        : geometry_(geometry), choice_(choice), half_(choice.HalfStep()) {
        for (std::vector<std::int32_t>& row : rows_) row.assign(static_cast<std::size_t>(geometry.columns) + 2 * Margin, 0);
    }

    template <typename DarknessAt>
    void Row(std::int32_t r, std::int32_t onPicture, const DarknessAt& darknessAt, std::uint8_t* levels) {
        std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
        std::fill(rows_[2].begin(), rows_[2].end(), 0);
        std::int32_t* carried = rows_[0].data() + Margin;
        std::int32_t* below = rows_[1].data() + Margin;
        std::int32_t* twoBelow = rows_[2].data() + Margin;
        const std::int32_t columns = geometry_.columns;
        const std::int32_t step = r % 2 != 0 ? -1 : 1;
        // Column offsets in the next row of the points 1 and 3 half pitches behind and ahead.
        const std::int32_t skew = (IsShiftedRow(geometry_, r) ? 1 : 0) - (IsShiftedRow(geometry_, r + 1) ? 1 : 0);
        const auto under = [&](std::int32_t halfPitches) { return (skew + halfPitches * step) / 2; };
        const std::int32_t behind1 = under(-1), ahead1 = under(1), behind3 = under(-3), ahead3 = under(3);
        for (std::int32_t i = 0; i < columns; ++i) {
            const std::int32_t c = step > 0 ? i : columns - 1 - i;
            if (c >= onPicture) {
                levels[c] = 0;
                continue;
            }
            const std::int32_t darkness = darknessAt(c);
            const std::int32_t want = darkness + carried[c];
            const std::uint8_t level = choice_.Nearest(want);
            levels[c] = level;
            const std::int32_t e = std::clamp(want - choice_.Value(level), -half_, half_);
            const auto [low, high] = choice_.Bracket(std::clamp(darkness, 0, FullDark));
            const std::uint16_t* w = WeightsFor(darkness, low.value, high.value);
            const std::int32_t sum = w[0] + w[1] + w[2];
            if (!geometry_.honeycomb) {
                const std::int32_t ahead = e * w[0] / sum, behind = e * w[1] / sum;
                carried[c + step] += ahead;
                below[c - step] += behind;
                below[c] += e - ahead - behind;
                continue;
            }
            const std::array<std::int32_t, 6> shares = HexShares(e, {w[0], w[1], w[2]});
            carried[c + step] += shares[0];
            below[c + behind1] += shares[1];
            below[c + ahead1] += shares[2];
            twoBelow[c] += shares[3];
            below[c + behind3] += shares[4];
            below[c + ahead3] += shares[5];
        }
    }

private:
    static constexpr std::int32_t Margin = 2;  // columns either side that catch what leaves the grid
    const GridGeometry& geometry_;
    const LevelChoice& choice_;
    std::int32_t half_;
    std::array<std::vector<std::int32_t>, 3> rows_;  // errors carried to this row, the next, the one after
};

// What the darkest die cannot give, passed to the points around for the two halftones beyond the
// classic diffusion. A point darker than the darkest level wants that level, and the darkness
// beyond it, up to half the widest step between levels (the most the classic diffusion carries
// on from such a point), goes in equal parts to its nearest neighbours all around: the four a
// pitch away on the square layout, the six on the honeycomb one. A neighbour off the grid or
// off the picture, or darker than the darkest level itself, drops its part; the others take
// theirs up to the darkest level. So a line darker than the dies is drawn a little wider on both
// sides alike rather than on the side the rows run to, and the sheet keeps the classic
// diffusion's tone. Rows come in order; the next row's darkness is needed for each.
class DeficitSpread {
public:
    DeficitSpread(const GridGeometry& geometry, const LevelChoice& choice)
        : geometry_(geometry), darkest_(choice.Darkest()), most_(choice.HalfStep()),
          parts_(geometry.honeycomb ? 6 : 4) {}

    // Row r's darkness as the halftone takes it, from the darkness of rows r - 1, r and r + 1
    // (nullptr for a row beyond the grid's); OffPicture marks a point off the picture.
    void Row(std::int32_t r, const std::int32_t* above, const std::int32_t* here, const std::int32_t* below,
             std::int32_t* out) const {
        const std::int32_t columns = geometry_.columns;
        // The columns of the points above and below: c - 1 and c under an unshifted row, c and
        // c + 1 under a shifted one; c alone on the square layout.
        const std::int32_t first = geometry_.honeycomb ? (IsShiftedRow(geometry_, r) ? 0 : -1) : 0;
        const std::int32_t last = geometry_.honeycomb ? first + 1 : 0;
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t d = here[c];
            if (d == OffPicture || d >= darkest_) {
                out[c] = d == OffPicture ? OffPicture : darkest_;
                continue;
            }
            std::int32_t given = 0;
            if (c > 0) given += Part(here[c - 1]);
            if (c + 1 < columns) given += Part(here[c + 1]);
            for (const std::int32_t* row : {above, below}) {
                if (!row) continue;
                for (std::int32_t n = c + first; n <= c + last; ++n)
                    if (n >= 0 && n < columns) given += Part(row[n]);
            }
            out[c] = std::min(d + given, darkest_);
        }
    }

private:
    // The part a point of darkness d gives each of its neighbours.
    std::int32_t Part(std::int32_t d) const {
        if (d == OffPicture || d <= darkest_) return 0;
        return std::min(d - darkest_, most_) / parts_;
    }

    const GridGeometry& geometry_;
    std::int32_t darkest_, most_, parts_;
};

// The die choice by a blue-noise threshold: a point whose darkness lies between two levels takes
// the darker where its share of the step exceeds (rank + 1/2) / side² of its place in the mask.
class BlueNoiseChoice {
public:
    BlueNoiseChoice(const GridGeometry& geometry, const LevelChoice& choice)
        : geometry_(geometry), choice_(choice), mask_(BlueNoiseMask(geometry.honeycomb)) {}

    template <typename DarknessAt>
    void Row(std::int32_t r, std::int32_t onPicture, const DarknessAt& darknessAt, std::uint8_t* levels) const {
        const std::uint16_t* ranks = mask_.data() + static_cast<std::size_t>(r % BlueNoiseSide) * BlueNoiseSide;
        constexpr std::int64_t count = static_cast<std::int64_t>(BlueNoiseSide) * BlueNoiseSide;
        for (std::int32_t c = 0; c < geometry_.columns; ++c) {
            if (c >= onPicture) {
                levels[c] = 0;
                continue;
            }
            const std::int32_t darkness = darknessAt(c);
            const auto [low, high] = choice_.Bracket(darkness);
            if (high.value == low.value) {
                levels[c] = low.level;
                continue;
            }
            const std::int64_t rank = ranks[c % BlueNoiseSide];
            levels[c] = 2 * static_cast<std::int64_t>(darkness - low.value) * count > (2 * rank + 1) * (high.value - low.value) ? high.level
                                                                                                                              : low.level;
        }
    }

private:
    const GridGeometry& geometry_;
    const LevelChoice& choice_;
    const std::vector<std::uint16_t>& mask_;
};


std::vector<std::uint16_t> MakeBlueNoiseMask(bool honeycomb) {
    constexpr int n = BlueNoiseSide;
    constexpr int count = n * n;
    constexpr double sigma = 1.0;
    const double rowPitch = honeycomb ? 0.866 : 1.0;
    const auto shift = [&](int row) { return honeycomb && row % 2 != 0 ? 0.5 : 0.0; };
    // The energy a point adds to one dr rows down and dc columns on (on the torus), by the parity
    // of its own row.
    std::vector<double> kernel(2 * static_cast<std::size_t>(count));
    for (int parity = 0; parity < 2; ++parity)
        for (int dr = 0; dr < n; ++dr)
            for (int dc = 0; dc < n; ++dc) {
                double dx = dc + shift(parity + dr) - shift(parity);
                dx -= n * std::floor(dx / n + 0.5);
                const double dy = (dr > n / 2 ? dr - n : dr) * rowPitch;
                kernel[static_cast<std::size_t>(parity * count + dr * n + dc)] = std::exp(-(dx * dx + dy * dy) / (2.0 * sigma * sigma));
            }
    std::vector<char> on(count, 0);
    std::vector<double> energy(count, 0.0);
    const auto toggle = [&](int at, double sign) {
        on[static_cast<std::size_t>(at)] = sign > 0 ? 1 : 0;
        const int r0 = at / n, c0 = at % n;
        const double* k = kernel.data() + (honeycomb ? (r0 % 2) * count : 0);
        for (int r = 0; r < n; ++r) {
            const int dr = (r - r0 + n) % n;
            for (int c = 0; c < n; ++c) energy[static_cast<std::size_t>(r * n + c)] += sign * k[dr * n + (c - c0 + n) % n];
        }
    };
    // The tightest cluster (the point on with the most energy) or the largest void (the point off
    // with the least); ties to the first.
    const auto extreme = [&](bool cluster) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            if ((on[static_cast<std::size_t>(i)] != 0) != cluster) continue;
            if (best < 0 || (cluster ? energy[static_cast<std::size_t>(i)] > energy[static_cast<std::size_t>(best)]
                                     : energy[static_cast<std::size_t>(i)] < energy[static_cast<std::size_t>(best)]))
                best = i;
        }
        return best;
    };
    std::mt19937 random(20240607u);
    int placed = 0;
    while (placed < count / 10) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(count));
        if (on[static_cast<std::size_t>(at)]) continue;
        toggle(at, 1.0);
        ++placed;
    }
    // The first tenth spread out: the tightest cluster moved to the largest void until it would
    // come back where it was.
    for (int moves = 0; moves < count; ++moves) {
        const int tight = extreme(true);
        toggle(tight, -1.0);
        const int loose = extreme(false);
        toggle(loose, 1.0);
        if (loose == tight) break;
    }
    std::vector<std::uint16_t> rank(count, 0);
    const std::vector<char> start = on;
    const std::vector<double> startEnergy = energy;
    for (int left = placed; left > 0; --left) {
        const int tight = extreme(true);
        toggle(tight, -1.0);
        rank[static_cast<std::size_t>(tight)] = static_cast<std::uint16_t>(left - 1);
    }
    on = start;
    energy = startEnergy;
    for (int filled = placed; filled < count; ++filled) {
        const int loose = extreme(false);
        toggle(loose, 1.0);
        rank[static_cast<std::size_t>(loose)] = static_cast<std::uint16_t>(filled);
    }
    return rank;
}

}  // namespace

const char* DiffusionMethodName(DiffusionMethod method) {
    switch (method) {
        case DiffusionMethod::Ostromoukhov: return "ostromoukhov";
        case DiffusionMethod::BlueNoise: return "bluenoise";
        case DiffusionMethod::Classic: break;
    }
    return "classic";
}

std::array<std::int32_t, 6> HexShares(std::int32_t error, const std::array<std::int32_t, 3>& weights) {
    const std::int32_t sum = weights[0] + weights[1] + weights[2];
    const std::int32_t near = error * 48 / 64, far = error - near;
    const std::int32_t ahead = near * weights[0] / sum, behind = near * weights[1] / sum;
    const std::int32_t down = far / 2, farBehind = far / 4;
    return {ahead, behind, near - ahead - behind, down, farBehind, far - down - farBehind};
}

const std::vector<std::uint16_t>& BlueNoiseMask(bool honeycomb) {
    static const std::vector<std::uint16_t> square = MakeBlueNoiseMask(false);
    static const std::vector<std::uint16_t> hexagonal = MakeBlueNoiseMask(true);
    return honeycomb ? hexagonal : square;
}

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

    // How many points of a row, from the left, reach the picture: up to its last point on it.
    // A picture fitted whole may leave a band on the left too, whose points read as white and
    // are cleared once chosen (a carried error cannot punch them).
    std::int32_t onPicture[2] = {0, 0};
    bool leftBand = false;
    std::vector<std::int32_t> darkness;
    std::optional<PointSampler> points;
    std::optional<AreaSampler> areas;
    std::optional<Diffusion> diffusion;
    std::optional<VariableDiffusion> variable;
    std::optional<BlueNoiseChoice> blueNoise;
    const auto choose = [&](std::int32_t r, const auto& darknessAt, std::uint8_t* levels, std::int32_t on) {
        if (diffusion) {
            diffusion->Row(r, on, darknessAt, levels);
            return;
        }
        if (variable || blueNoise) {
            if (variable) variable->Row(r, on, darknessAt, levels);
            else blueNoise->Row(r, on, darknessAt, levels);
            return;
        }
        for (std::int32_t c = 0; c < on; ++c) levels[c] = choice.Plain(std::clamp(darknessAt(c), 0, FullDark));
        std::fill(levels + on, levels + geometry.columns, std::uint8_t{0});
    };
    const auto inBuffer = [&](std::int32_t c) { return darkness[static_cast<std::size_t>(c)]; };
    // The two halftones beyond the classic diffusion read each row's darkness a row ahead, for the
    // spread of what the darkest die cannot give: rows r - 1, r and r + 1 as read.
    const bool spread = adjustments.diffusion && adjustments.method != DiffusionMethod::Classic;
    std::optional<DeficitSpread> deficit;
    std::array<std::vector<std::int32_t>, 3> read;
    const auto readRow = [&](const GridLayout& layout, std::int32_t r, std::vector<std::int32_t>& out) {
        if (areas) areas->Row(layout, r, out.data());
        else points->Row(layout, r, out.data());
    };
    return FillHoleGrid(geometry, picture, [&](const GridLayout& layout, std::int32_t r, std::uint8_t* levels) {
        if (r == 0) {
            for (bool shifted : {false, true}) {
                const std::vector<long long>& columns = layout.PixelColumns(shifted);
                const auto first = std::find_if(columns.begin(), columns.end(), [](long long x) { return x >= 0; });
                const auto last = std::find_if(columns.rbegin(), columns.rend(), [](long long x) { return x >= 0; });
                onPicture[shifted] = first == columns.end() ? 0 : static_cast<std::int32_t>(columns.rend() - last);
                leftBand = leftBand || (first != columns.end() && first != columns.begin());
            }
            darkness.resize(static_cast<std::size_t>(geometry.columns));
            if (adjustments.sampling == Sampling::Area) areas.emplace(geometry, layout, picture, tone);
            else points.emplace(geometry, picture, tone);
            if (adjustments.diffusion) {
                switch (adjustments.method) {
                    case DiffusionMethod::Classic: diffusion.emplace(geometry, choice); break;
                    case DiffusionMethod::Ostromoukhov: variable.emplace(geometry, choice); break;
                    case DiffusionMethod::BlueNoise: blueNoise.emplace(geometry, choice); break;
                }
            }
        }
        const std::int32_t on = layout.PixelRow(r) < 0 ? 0 : onPicture[IsShiftedRow(geometry, r)];
        if (spread) {
            if (r == 0) {
                deficit.emplace(geometry, choice);
                for (std::vector<std::int32_t>& row : read) row.assign(static_cast<std::size_t>(geometry.columns), OffPicture);
                readRow(layout, 0, read[1]);
            } else {
                std::rotate(read.begin(), read.begin() + 1, read.end());
            }
            const bool next = r + 1 < geometry.rows;
            if (next) readRow(layout, r + 1, read[2]);
            deficit->Row(r, r > 0 ? read[0].data() : nullptr, read[1].data(), next ? read[2].data() : nullptr, darkness.data());
            choose(r, inBuffer, levels, on);
            return;
        }
        if (areas) {
            areas->Row(layout, r, darkness.data());
            choose(r, inBuffer, levels, on);
        } else if (picture.Pixels() && !leftBand) {
            choose(r, points->Reader(layout, r), levels, on);  // read as the levels are chosen
        } else {
            points->Row(layout, r, darkness.data());
            choose(r, inBuffer, levels, on);
        }
        if (leftBand) {
            const std::vector<long long>& columns = layout.PixelColumns(IsShiftedRow(geometry, r));
            for (std::int32_t c = 0; c < geometry.columns; ++c) {
                if (columns[static_cast<std::size_t>(c)] < 0 || layout.PixelRow(r) < 0) levels[c] = 0;
            }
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
