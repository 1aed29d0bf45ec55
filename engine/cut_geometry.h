// SPDX-License-Identifier: GPL-3.0-or-later
// What the drawings and cutting programs of the dies' real outlines share: places, names, numbers.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conditions.h"
#include "engine/die_shape.h"
#include "engine/hole_grid.h"
#include "engine/text_sink.h"
#include "engine/word_table.h"

namespace ombrelo {

// A rectangle of the sheet, in mm from its bottom-left corner (the punch data's coordinates).
struct SheetRectangle {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};

// Where a sheet lies in the drawing and what is drawn beside its holes. A panel of a façade is
// drawn at its own origin; the clamps are the machine's dead zones, drawn on a layer of their own.
struct DrawingPlace {
    double originX = 0.0, originY = 0.0;  // mm added to every coordinate
    std::vector<SheetRectangle> clamps;
};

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
    // Room one centre's two words take: their slots.
    std::size_t Room() const;
    std::size_t Longest() const;  // of the longest X word and the longest Y word together

private:
    GridGeometry geometry_;
    std::vector<double> evenX_, oddX_, y_;
    WordTable evenWords_, oddWords_, yWords_;
};

// The longest text WriteDecimal gives for a value of at most this size.
std::size_t DecimalLength(double largest);

// Blocks of about TextSink::BlockSize for the sink, written straight into their buffer: Room(n)
// gives where the next n bytes at most go, Written(end) takes them.
class BlockWriter {
public:
    explicit BlockWriter(TextSink& sink) : sink_(sink) { block_.reserve(TextSink::BlockSize + 4096); }
    ~BlockWriter() = default;
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    char* Room(std::size_t bytes) {
        size_ = block_.size();
        block_.resize(size_ + bytes);
        return block_.data() + size_;
    }
    void Written(const char* end) {
        block_.resize(static_cast<std::size_t>(end - block_.data()));
        if (block_.size() >= TextSink::BlockSize) Flush();
    }
    void Append(std::string_view text) {
        block_ += text;
        if (block_.size() >= TextSink::BlockSize) Flush();
    }
    void Flush() {
        if (block_.empty()) return;
        sink_.Write(block_);
        block_.clear();
    }

private:
    TextSink& sink_;
    std::string block_;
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

}  // namespace ombrelo
