// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data's one-decimal words read back as numbers.
#include "engine/grid/written_positions.h"

#include <charconv>

#include "engine/base/number_format.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// Formats numbers as the punch data does and parses the text back, so the rounding is the writer's
// own rather than a second rule. WrittenPositionsOf yields millimetres this way, while
// WrittenWordsOf yields whole counts of the last digit through WrittenSteps.
double AsWritten(double value) {
    char buffer[OneDecimalMaxLength];
    const char* end = WriteOneDecimal(buffer, value);
    double written = value;
    FromChars(buffer, end, written);
    return written;
}

std::vector<double> AsWritten(const std::vector<double>& values) {
    std::vector<double> written(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) written[i] = AsWritten(values[i]);
    return written;
}

}  // namespace

WrittenPositions WrittenPositionsOf(const HoleGrid& grid, double height) {
    WrittenPositions at;
    at.evenX = AsWritten(grid.evenRowX);
    at.oddX = grid.geometry.honeycomb ? AsWritten(grid.oddRowX) : at.evenX;
    at.y.resize(grid.rowY.size());
    // The distance from the bottom edge is what gets rounded: with height 100.04 and rowY 10,
    // 90.04 is written as 90.0, so the row lies at 10.04.
    for (std::size_t r = 0; r < at.y.size(); ++r) at.y[r] = height - AsWritten(height - grid.rowY[r]);
    return at;
}

double WrittenSteps(double value, int decimals) {
    char text[OneDecimalMaxLength + 8];
    const char* end = decimals == 1 ? WriteOneDecimal(text, value)
                                    : ToChars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    // The digits without the point are the count; "-0.0" gives -0, which counts as 0.
    char digits[sizeof text];
    // The sign is kept, so "-3.5" becomes -35; with no decimals the text passes unchanged.
    char* out = digits;
    for (const char* p = text; p != end; ++p) {
        if (*p != '.') *out++ = *p;
    }
    double steps = 0.0;
    FromChars(digits, out, steps);
    // Adding positive zero turns -0 into 0 and alters no other count.
    return steps + 0.0;
}

WrittenWords WrittenWordsOf(const HoleGrid& grid, double height, int decimals, double offsetX) {
    WrittenWords words;
    words.decimals = decimals;
    words.stepsPerMm = 1.0;
    for (int d = 0; d < decimals; ++d) words.stepsPerMm *= 10.0;
    auto xs = [&](const std::vector<double>& x) {
        std::vector<double> steps(x.size());
        // The offset comes off before rounding: 10.26 less 0.04 is written 10.2, counted as 102.
        for (std::size_t c = 0; c < x.size(); ++c) steps[c] = WrittenSteps(x[c] - offsetX, decimals);
        return steps;
    };
    words.evenX = xs(grid.evenRowX);
    words.oddX = grid.geometry.honeycomb ? xs(grid.oddRowX) : words.evenX;
    words.y.resize(grid.rowY.size());
    for (std::size_t r = 0; r < words.y.size(); ++r) words.y[r] = WrittenSteps(height - grid.rowY[r], decimals);
    return words;
}

}  // namespace ombrelo
