// SPDX-License-Identifier: GPL-3.0-or-later
// What the drawings and cutting programs of the dies' real outlines share: places, names, numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/word_table.h"

namespace ombrelo {

// A rectangle of the sheet, in mm from its bottom-left corner (the punch data's coordinates).
struct SheetRectangle {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};

struct FlatPattern;  // engine/layout/part.h

// Where a sheet lies in the drawing and what is drawn beside its holes. A panel of a façade is
// drawn at its own origin; the clamps are the machine's dead zones, drawn on a layer of their own;
// a part's outline, bends, notches and mark are drawn (and cut) with its holes.
struct DrawingPlace {
    double originX = 0.0, originY = 0.0;  // mm added to every coordinate
    std::vector<SheetRectangle> clamps;
    // The dies' texts as a drawing writes them where it keeps them (the dies' DXF: its layers'
    // descriptions), in the dies' list order and then the fixing die's: ASCII, a character
    // beyond it as \U+XXXX (DxfUnicodeText), made by the caller that knows the code page. Empty:
    // each die's text as it stands, in code page 932.
    std::vector<std::string> dieTexts = {};
    std::shared_ptr<const FlatPattern> part = nullptr;  // none: a plain sheet
};

// UTF-8 text as DXF writes characters beyond ASCII in a file of any code page: \U+ and the code
// point in four hex digits (more beyond them), ASCII as it stands.
std::string DxfUnicodeText(std::string_view utf8);

// Lengths with up to four decimals, at least one, no trailing zeros beyond it, "." as the decimal
// point whatever the locale: 12.0, 0.125, -3.5. Values beyond 1e12 are written in full.
inline constexpr std::size_t DecimalMaxLength = 330;
char* WriteDecimal(char* out, double value);
std::string Decimal(double value);

// The hole centres as the punch data writes them: its one-decimal words of X and of Y (from the
// bottom edge), and the values those words stand for, the origin added; so that a drawing's holes
// lie exactly where the press punches them.
class HoleCentres {
public:
    HoleCentres(const HoleGrid& grid, double sheetHeight, const DrawingPlace& place);

    const WordTable& XWords(std::int32_t row) const { return IsShiftedRow(geometry_, row) ? oddWords_ : evenWords_; }
    const WordTable& YWords() const { return yWords_; }
    double X(std::int32_t row, std::int32_t column) const {
        return (IsShiftedRow(geometry_, row) ? oddX_ : evenX_)[static_cast<std::size_t>(column)];
    }
    double Y(std::int32_t row) const { return y_[static_cast<std::size_t>(row)]; }
    const std::vector<double>& XValues(bool shifted) const { return shifted ? oddX_ : evenX_; }
    const std::vector<double>& YValues() const { return y_; }
    bool ShiftedRow(std::int32_t row) const { return IsShiftedRow(geometry_, row); }
    // Room one centre's two words take: their slots.
    std::size_t Room() const;
    std::size_t Longest() const;  // of the longest X word and the longest Y word together

private:
    GridGeometry geometry_;
    std::vector<double> evenX_, oddX_, y_;
    WordTable evenWords_, oddWords_, yWords_;
};

// The WriteDecimal words of a set of values with an offset added, formatted once: slots of a
// fixed width, a multiple of 16 bytes, copied whole (as WordTable's).
class DecimalWords {
public:
    DecimalWords(const std::vector<double>& values, double offset);
    std::size_t Width() const { return width_; }
    // Copies word i to out, which has Width() bytes of room; returns the end of the word.
    char* CopyTo(char* out, std::size_t i) const {
        const char* slot = &slots_[i * width_];
        std::memcpy(out, slot, 16);  // the whole word, but on the largest sheets
        for (std::size_t k = 16; k < width_; k += 16) std::memcpy(out + k, slot + k, 16);
        return out + lengths_[i];
    }

private:
    std::vector<char> slots_;
    std::vector<std::uint16_t> lengths_;
    std::size_t width_ = 16;
};

// No coordinate of a drawing of the grid is larger than this, its holes' outlines included: for the
// room its numbers take.
double LargestCoordinate(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place);

// The longest text WriteDecimal gives for a value of at most this size.
std::size_t DecimalLength(double largest);

// Blocks of about TextSink::BlockSize for the sink, written straight into their buffer: Room(n)
// gives where the next n bytes at most go, Written(end) takes them.
class BlockWriter {
public:
    explicit BlockWriter(TextSink& sink) : sink_(sink), buffer_(TextSink::BlockSize + 4096) {}

    char* Room(std::size_t bytes) {
        if (size_ + bytes > buffer_.size()) buffer_.resize(size_ + bytes);
        return buffer_.data() + size_;
    }
    void Written(const char* end) {
        size_ = static_cast<std::size_t>(end - buffer_.data());
        if (size_ >= TextSink::BlockSize) Flush();
    }
    void Append(std::string_view text) { Written(CopyText(Room(text.size()), text)); }
    void Flush() {
        if (size_ == 0) return;
        sink_.Write(std::string_view(buffer_.data(), size_));
        size_ = 0;
    }

private:
    static char* CopyText(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

    TextSink& sink_;
    std::vector<char> buffer_;
    std::size_t size_ = 0;
};

// A text copied a 16 bytes at a time, which may write up to 15 bytes beyond its end: for the
// pieces written at every hole, where a copy of a length known only at run time would cost a call.
class PaddedText {
public:
    PaddedText() = default;
    explicit PaddedText(std::string_view text) : bytes_((text.size() + 15) / 16 * 16, '\0'), size_(text.size()) {
        if (!text.empty()) std::memcpy(bytes_.data(), text.data(), text.size());
    }
    std::size_t size() const { return size_; }
    // Room a copy takes: its size and up to 15 bytes more.
    std::size_t Room() const { return bytes_.size() + 16; }
    char* CopyTo(char* out) const {
        for (std::size_t k = 0; k < bytes_.size(); k += 16) std::memcpy(out + k, bytes_.data() + k, 16);
        return out + size_;
    }

private:
    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

inline char* CopyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// One name per die for its layer or group: its command, "_" and its description, every character
// outside A-Z a-z 0-9 . - _ $ replaced by "_" (a double-byte character by one), at most 255
// characters, made unique ignoring letter case (and apart from `reserved`) by "_2", "_3", ....
std::vector<std::string> DieLayerNames(const PunchConditions& conditions, const std::vector<std::string_view>& reserved);
// The name's text as the die list has it, command "_" description, in code page 932.
std::string DieLayerText(std::string_view entry);

// The fixing holes' layer or group: "FIX_" and their die's name made as DieLayerNames makes it,
// apart from the dies' names and `reserved` in the same way, so that a fixing die that also
// punches the perforation still has a layer of its own: "FIX_T20_D9.0".
inline constexpr std::string_view FixingLayerPrefix = "FIX_";
std::string FixingLayerName(const DieEntry& die, const std::vector<std::string>& dieNames,
                            const std::vector<std::string_view>& reserved);

// The fixing holes' centres as the punch data writes them (its one-decimal words, read back), the
// place's origin added: x from the left edge, y from the bottom edge, in the order of the holes.
struct FixingCentres {
    std::vector<double> x, y;
};
FixingCentres FixingCentresOf(const FixingHoles& fixings, double sheetHeight, const DrawingPlace& place);

}  // namespace ombrelo
