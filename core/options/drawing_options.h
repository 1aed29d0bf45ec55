// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing and cutting outputs' settings: their keys in the [OPTION] section and their values.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/write/dies_dxf.h"
#include "engine/write/gcode.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view DxfHolesKey = "DxfHoles";
inline constexpr std::string_view CutKey = "Cut";

struct DrawingOptions {
    DxfHoles dxfHoles = DxfHoles::Levels;  // the classic drawing
    CutSettings cut;                        // the cutting program's tool and settings
};

// One number of the cutting program.
struct CutNumber {
    std::string_view key;     // in [OPTION]
    std::string_view option;  // of the batch command
    double min, max;          // both included
    double CutSettings::*value;
};

// Kerf, Feed, Rapid, Pierce, LeadIn, CutDepth, SafeZ.
extern const std::array<CutNumber, 11> CutNumbers;

// DxfHoles (levels, dies), Cut (laser, plasma, router) and the CutNumbers; an absent or empty key
// is its default, a refused one too, with a warning.
DrawingOptions ReadDrawingOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

}  // namespace ombrelo
