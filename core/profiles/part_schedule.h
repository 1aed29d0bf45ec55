// SPDX-License-Identifier: GPL-3.0-or-later
// A façade's schedule of parts: each panel's own face, from a CSV file a spreadsheet writes (the
// layout CSV of a façade of parts reads back as one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrelo {

inline constexpr long long MaxPartScheduleBytes = 16LL << 20;

// One panel's face: its place in the façade (row 1 the top, column 1 the left) and its finished
// face in mm, with the line of the file that gives it.
struct ScheduledFace {
    std::int32_t row = 1, column = 1;
    double width = 0.0, height = 0.0;
    std::size_t line = 0;
    bool operator==(const ScheduledFace&) const = default;
};

// The faces in the order of the file.
struct PartSchedule {
    std::vector<ScheduledFace> faces;
};

// CSV text: a header line naming the columns, then one line a panel. The columns `row`, `column`,
// `face_width` and `face_height` are needed (in any order; letter case and blanks round a name
// ignored); the others are left alone. Fields are separated by commas; a field in double quotes
// may hold commas, and "" stands for a quote in it. Blank lines (and lines of blank fields) are skipped, a UTF-8 byte order
// mark and CR LF line ends taken. `row` and `column` are whole numbers from 1 to MaxPanelSide,
// the faces lengths from 0.01 to MaxPartSide mm. Throws Error naming `name`, the line and the
// value at fault: no header, a column missing or named twice, a line short of a needed field, a
// value that does not read or is out of range, a panel given twice, an unclosed quote, more
// panels than MaxPanels.
PartSchedule ParsePartSchedule(std::string_view text, const std::string& name);

// The same from a file; Error names it and the reason it cannot be read.
PartSchedule ReadPartSchedule(const std::string& path);

// Checks the schedule against a façade of `columns` x `rows` panels: each of its panels given
// once, none beyond it. Throws Error naming `name` and the panel (and its line).
void CheckPartSchedule(const PartSchedule& schedule, std::int32_t columns, std::int32_t rows, const std::string& name);

}  // namespace ombrelo
