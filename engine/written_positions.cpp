// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data's one-decimal words read back as numbers.
#include "engine/written_positions.h"

#include <charconv>

#include "engine/number_format.h"

namespace ombrelo {

namespace {

// Rounds positions as the punch data does, by formatting each with WriteOneDecimal and parsing the
// text back.
double AsWritten(double value) {
    char buffer[OneDecimalMaxLength];
    const char* end = WriteOneDecimal(buffer, value);
    double written = value;
    std::from_chars(buffer, end, written);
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
    // Rounded as the distance from the bottom edge: with height 100.04 and row 10, 90.04 is
    // written as 90.0 and gives 10.04, where rounding the row itself would give 10.0.
    for (std::size_t r = 0; r < at.y.size(); ++r) at.y[r] = height - AsWritten(height - grid.rowY[r]);
    return at;
}

}  // namespace ombrelo
