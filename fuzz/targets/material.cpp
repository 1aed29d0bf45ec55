// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a material profile read from any file, whose every value must lie in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/profiles/material_profile.h"
#include "engine/base/error.h"
#include "fuzz/targets/temp_file.h"

namespace {

bool Within(double value, double min, double max) { return std::isfinite(value) && value >= min && value <= max; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("sheet.ini", data, size);
    std::vector<std::string> warnings;
    ombrelo::MaterialProfile material;
    try {
        material = ombrelo::ReadMaterialProfile(path, warnings);
    } catch (const ombrelo::Error&) {
        __builtin_trap();  // a regular file always reads
    }
    if (material.Name.empty()) __builtin_trap();
    if (!Within(material.Density, 0, 30000) || !Within(material.ShearStrength, 0, 5000)) __builtin_trap();
    for (double ratio : {material.MinHoleRatio, material.MinWebRatio, material.MinEdgeRatio, material.MaxOpenArea}) {
        if (!Within(ratio, 0, 100)) __builtin_trap();
    }
    return 0;
}
