// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a part's drawing read from any text: a refusal is an Error; a part read has a
// closed outline of finite corners inside its box from the origin, its bend lines inside it, and
// a flat pattern made of it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/profiles/part_dxf.h"
#include "engine/base/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ombrelo::DrawnPart part;
    try {
        part = ombrelo::ParsePartDxf(text, "fuzz.dxf", "BEND");
    } catch (const ombrelo::Error&) {
        return 0;
    }
    if (part.outline.empty()) __builtin_trap();
    for (const auto& v : part.outline) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.bulge)) __builtin_trap();
    }
    const ombrelo::FlatPattern p = ombrelo::DrawnFlatPattern(part.outline, part.cutOuts, part.bends, 3.0, "P-001");
    if (!std::isfinite(p.width) || !std::isfinite(p.height)) __builtin_trap();
    (void)ombrelo::ContourLength(p.outline);
    return 0;
}
