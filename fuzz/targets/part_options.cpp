// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the [PART] section of any settings file, then the part it asks for laid flat:
// every refusal an Error, and a flat pattern whose outline, bends and zone lie inside its blank,
// the zone inside the face, and whose outline can be offset for the cut.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/options/part_options.h"
#include "engine/base/error.h"
#include "engine/write/part_cut.h"
#include "fuzz/targets/temp_file.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("part.ini", data, size);
    const ombrelo::ProfileFile ini(path);
    std::vector<std::string> warnings;
    const auto options = ombrelo::ReadPartOptions(ini, warnings);
    if (!options) return 0;
    ombrelo::PartSpec spec = options->spec;
    if (!(spec.faceWidth > 0)) spec.faceWidth = 500, spec.faceHeight = 400;
    ombrelo::FlatPattern p;
    try {
        p = ombrelo::MakeFlatPattern(spec, 2.0);
    } catch (const ombrelo::Error&) {
        return 0;
    }
    const double slack = 1e-6 * (1 + p.width + p.height);
    auto inside = [&](double x, double y) { return x >= -slack && y >= -slack && x <= p.width + slack && y <= p.height + slack; };
    for (const auto& v : p.outline) {
        if (!inside(v.x, v.y)) __builtin_trap();
    }
    for (const auto& b : p.bends) {
        if (!inside(b.x0, b.y0) || !inside(b.x1, b.y1)) __builtin_trap();
    }
    if (p.zone.left < p.face.left - slack || p.zone.right > p.face.right + slack || p.zone.bottom < p.face.bottom - slack ||
        p.zone.top > p.face.top + slack || !(p.zone.Width() > 0) || !(p.zone.Height() > 0))
        __builtin_trap();
    try {
        const auto path = ombrelo::OffsetContour(p.outline, 0.1);
        double length = 0;
        for (const auto& piece : path) length += piece.Length();
        if (!std::isfinite(length)) __builtin_trap();
    } catch (const ombrelo::Error&) {
    }
    return 0;
}
