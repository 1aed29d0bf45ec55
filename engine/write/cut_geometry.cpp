// SPDX-License-Identifier: GPL-3.0-or-later
// The hole centres, layer names and length format of the dies' drawings and cutting programs.
#include "engine/write/cut_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/portable.h"
#include "engine/layout/blank_margin.h"

namespace ombrelo {

namespace {

// Prepares the positions and names that drawings and cutting programs share. Grid coordinates are
// moved by the place's origin, with y turned to count up from the sheet's bottom edge, and are
// kept both as text and as the numbers read back from text. Bounds on the largest coordinate and
// its length let room be set aside beforehand. Layer names are reduced to a narrow set of
// characters, then made unique against a growing list of upper-case names.
std::vector<double> Shifted(const std::vector<double>& values, double by) {
    std::vector<double> shifted(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) shifted[i] = values[i] + by;
    return shifted;
}

// Rows are measured down from the top edge: on a sheet 500 high, a row at 20 with an origin of 5
// comes out at 485.
std::vector<double> FromBottom(const std::vector<double>& rowY, double height, double by) {
    std::vector<double> y(rowY.size());
    for (std::size_t i = 0; i < rowY.size(); ++i) y[i] = height - rowY[i] + by;
    return y;
}

// The value each word stands for, as a reader of the file takes it.
std::vector<double> WordValues(const std::vector<double>& values) {
    std::vector<double> read(values.size());
    char buffer[OneDecimalMaxLength];
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char* end = WriteOneDecimal(buffer, values[i]);
        FromChars(buffer, end, read[i]);
    }
    return read;
}

// Explicit ASCII ranges keep the answer independent of the locale.
bool NameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '$';
}

// Code page 932's lead bytes: the character takes the next byte too.
bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Changes ASCII letters only; the result serves as a key for comparing names, not as a name to
// write.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

// Writes at most four decimals, without trailing zeros, and returns the end; no terminator is
// added. The caller provides room for DecimalMaxLength characters.
char* WriteDecimal(char* out, double value) {
    // llround cannot take infinities or NaN, and the limit keeps the scaled value near 1e16 at
    // most, well within 64 bits.
    if (!std::isfinite(value) || std::fabs(value) >= 1e12) {
        return ToChars(out, out + DecimalMaxLength, value, std::chars_format::fixed, 4).ptr;
    }
    // Working in ten-thousandths makes rounding a single step: -12.34 becomes -123400, then a
    // sign, 12 and 3400, written as -12.34. A value that rounds to 0, such as -0.00001, loses its
    // sign here.
    const auto units = static_cast<std::int64_t>(std::llround(value * 10000.0));
    std::uint64_t magnitude = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    if (units < 0) *out++ = '-';
    std::uint64_t whole = magnitude / 10000;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    char digits[24];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    const std::size_t wholeDigits = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, wholeDigits);
    out += wholeDigits;
    *out++ = '.';
    char decimals[4] = {static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
                        static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
    // One decimal is kept at least, so 5 is written as 5.0.
    int kept = 4;
    while (kept > 1 && decimals[kept - 1] == '0') --kept;
    std::memcpy(out, decimals, static_cast<std::size_t>(kept));
    return out + kept;
}

DecimalWords::DecimalWords(const std::vector<double>& values, double offset) {
    std::vector<std::string> words;
    words.reserve(values.size());
    std::size_t longest = 0;
    for (double value : values) {
        words.push_back(Decimal(value + offset));
        longest = std::max(longest, words.back().size());
    }
    // Slots are rounded up to a multiple of 16: a longest word of 16 gives 16, one of 17 gives 32.
    // The equal width puts word i at i * width_, and the zeros after it are padding that lengths_
    // leaves out.
    width_ = std::max<std::size_t>(16, (longest + 15) / 16 * 16);
    slots_.assign(values.size() * width_, '\0');
    lengths_.resize(values.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::memcpy(&slots_[i * width_], words[i].data(), words[i].size());
        lengths_[i] = static_cast<std::uint16_t>(words[i].size());
    }
}

std::size_t DecimalLength(double largest) {
    char buffer[DecimalMaxLength];
    // "-" and the whole digits of the largest value, then the point and four decimals.
    const char* end = ToChars(buffer, buffer + sizeof buffer, std::ceil(std::fabs(largest)) + 1.0, std::chars_format::fixed, 0).ptr;
    // The 6 are the sign, the point and four decimals. The 1 added above covers rounding up into
    // another digit: 999.99996 is written as 1000.0, and the count is taken from 1001.
    return static_cast<std::size_t>(end - buffer) + 6;
}

std::string Decimal(double value) {
    char buffer[DecimalMaxLength];
    return std::string(buffer, WriteDecimal(buffer, value));
}

HoleCentres::HoleCentres(const HoleGrid& grid, double sheetHeight, const DrawingPlace& place)
    : geometry_(grid.geometry),
      evenWords_(Shifted(grid.evenRowX, place.originX)),
      oddWords_(Shifted(grid.oddRowX, place.originX)),
      yWords_(FromBottom(grid.rowY, sheetHeight, place.originY)) {
    // The numbers are built from the same shifted positions as the words, so entry i of each
    // stands for the same column or row.
    evenX_ = WordValues(Shifted(grid.evenRowX, place.originX));
    oddX_ = WordValues(Shifted(grid.oddRowX, place.originX));
    y_ = WordValues(FromBottom(grid.rowY, sheetHeight, place.originY));
}

// A centre is one x word, from either kind of row, and one y word, so the larger x figure is
// enough.
std::size_t HoleCentres::Room() const { return std::max(evenWords_.Width(), oddWords_.Width()) + yWords_.Width(); }

std::size_t HoleCentres::Longest() const { return std::max(evenWords_.Longest(), oddWords_.Longest()) + yWords_.Longest(); }

// An upper bound, not the exact extreme: absolute values are summed so that no sign of the origin
// or a position can exceed it. A 1000 x 500 sheet with its holes inside, no origin shift, no
// clamps and a largest die of 20 gives 1000 + 20 + 1 = 1021.
double LargestCoordinate(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place) {
    double x = std::fabs(conditions.Width), y = std::fabs(conditions.Height);
    for (const auto* values : {&grid.evenRowX, &grid.oddRowX}) {
        for (double v : *values) x = std::max(x, std::fabs(v));
    }
    // Height plus the row's distance bounds the flipped position, height minus y, even for a row
    // above the sheet.
    for (double v : grid.rowY) y = std::max(y, std::fabs(conditions.Height) + std::fabs(v));
    for (const SheetRectangle& clamp : place.clamps) {
        x = std::max({x, std::fabs(clamp.left), std::fabs(clamp.right)});
        y = std::max({y, std::fabs(clamp.bottom), std::fabs(clamp.top)});
    }
    double size = std::max(grid.fixings.shape.sizeX, grid.fixings.shape.sizeY);
    for (const DieShape& shape : DiesOf(grid, conditions).shapes) size = std::max({size, shape.sizeX, shape.sizeY});
    return std::max(x + std::fabs(place.originX), y + std::fabs(place.originY)) + size + 1.0;
}

std::string DxfUnicodeText(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
            ++i;
            continue;
        }
        // A lead byte and its continuation bytes; a broken sequence stands for U+FFFD.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The mask keeps the lead byte's payload, and each following byte adds six bits: C3 A9
        // gives 3, then 3 x 64 + 0x29 = 0xE9, written as \U+00E9. A stray continuation byte has
        // length 1 and is not good.
        std::uint32_t point = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        bool good = length > 1 && i + length <= utf8.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            good = (next & 0xC0u) == 0x80u;
            point = point << 6 | (next & 0x3Fu);
        }
        if (!good) point = 0xFFFD;
        // A broken sequence moves on by one byte only, so a valid character right after it is
        // still read.
        i += good ? length : 1;
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\U+%04X", static_cast<unsigned>(point));
        text += hex;
    }
    return text;
}

std::string DieLayerText(std::string_view entry) {
    return std::string(SelectionCommand(entry)) + "_" + std::string(DieDescription(entry));
}

namespace {

constexpr std::size_t MaxLayerName = 255;

// A layer's name of the text: every character a name does not take as "_".
std::string LayerNameOf(const std::string& text) {
    std::string name;
    // The limit is on the name's length, not the text's, since a double-byte character takes two
    // bytes of text but adds one underscore.
    for (std::size_t i = 0; i < text.size() && name.size() < MaxLayerName; ++i) {
        // A double-byte character's trail byte may look like a letter: it goes with its lead.
        if (LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
        else if (NameCharacter(text[i])) {
            name += text[i];
            continue;
        }
        name += '_';
    }
    return name;
}

// The name, or the name and "_2", "_3", ... where it is taken (ignoring letter case); taken then.
std::string UniqueName(const std::string& name, std::vector<std::string>& taken) {
    std::string unique = name;
    for (int n = 2; std::find(taken.begin(), taken.end(), Upper(unique)) != taken.end(); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // The name is cut to make room for the suffix: a 255-character name keeps 253 before "_2".
        // The loop tests the new name too, as it may itself be taken.
        unique = name.substr(0, MaxLayerName - suffix.size()) + suffix;
    }
    taken.push_back(Upper(unique));
    return unique;
}

}  // namespace

// Name i belongs to die i. Reserved names are entered first, so a die that matches one gets the
// suffix; of dies with equal names, the first in the list keeps it plain.
std::vector<std::string> DieLayerNames(const PunchConditions& conditions, const std::vector<std::string_view>& reserved) {
    std::vector<std::string> taken;
    for (std::string_view name : reserved) taken.push_back(Upper(name));
    std::vector<std::string> names;
    for (const DieEntry& entry : conditions.Dies) names.push_back(UniqueName(LayerNameOf(DieLayerText(entry)), taken));
    return names;
}

// Needs the finished die names, because the fixing's layer gives way to them as well as to the
// reserved ones.
std::string FixingLayerName(const DieEntry& die, const std::vector<std::string>& dieNames,
                            const std::vector<std::string_view>& reserved) {
    std::vector<std::string> taken;
    for (std::string_view name : reserved) taken.push_back(Upper(name));
    for (const std::string& name : dieNames) taken.push_back(Upper(name));
    return UniqueName(LayerNameOf(std::string(FixingLayerPrefix) + DieLayerText(die)), taken);
}

// Uses the same shift, flip and rereading as HoleCentres, so fixings line up with the punched
// holes.
FixingCentres FixingCentresOf(const FixingHoles& fixings, double sheetHeight, const DrawingPlace& place) {
    return {WordValues(Shifted(fixings.x, place.originX)), WordValues(FromBottom(fixings.y, sheetHeight, place.originY))};
}

}  // namespace ombrelo
