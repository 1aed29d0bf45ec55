// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the field texts of the conditions dialog, through FieldValue and into the grid's
// geometry, where a value too large or not finite must be refused, never converted blindly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ombrelo::FieldValue(text);
    ombrelo::Raster picture(2, 2);
    ombrelo::PunchConditions conditions;
    conditions.Width = value;
    conditions.Height = value;
    conditions.Pitch = value / 3.0 + 0.25;
    conditions.Dies = {"D5.0=T50"};
    try {
        (void)ombrelo::ComputeGridGeometry(picture, conditions);
    } catch (const ombrelo::Error&) {
    }
    return 0;
}
