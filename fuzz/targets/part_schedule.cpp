// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a façade's schedule of parts read from any text: a refusal is an Error; a schedule
// read gives panels within the façade's limits, each once, of faces within the parts' limits, and
// checks against the façade its rows and columns span.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "core/options/panel_options.h"
#include "core/profiles/part_schedule.h"
#include "engine/base/error.h"
#include "engine/layout/part.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ombrelo::PartSchedule schedule;
    try {
        schedule = ombrelo::ParsePartSchedule(text, "fuzz.csv");
    } catch (const ombrelo::Error&) {
        return 0;
    }
    if (schedule.faces.empty() || schedule.faces.size() > static_cast<std::size_t>(ombrelo::MaxPanels)) __builtin_trap();
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::int32_t columns = 0, rows = 0;
    for (const ombrelo::ScheduledFace& face : schedule.faces) {
        if (face.row < 1 || face.row > ombrelo::MaxPanelSide || face.column < 1 || face.column > ombrelo::MaxPanelSide) __builtin_trap();
        if (!(face.width >= 0.01 && face.width <= ombrelo::MaxPartSide && face.height >= 0.01 && face.height <= ombrelo::MaxPartSide))
            __builtin_trap();
        if (face.line < 2 || !seen.insert({face.row, face.column}).second) __builtin_trap();
        columns = std::max(columns, face.column);
        rows = std::max(rows, face.row);
    }
    // Whole when it gives every panel of the façade it spans; refused, with an Error, otherwise.
    try {
        ombrelo::CheckPartSchedule(schedule, columns, rows, "fuzz.csv");
        if (schedule.faces.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) __builtin_trap();
    } catch (const ombrelo::Error&) {
        if (schedule.faces.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) __builtin_trap();
    }
    return 0;
}
