// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing and cutting outputs' settings: their keys in the [OPTION] section and their values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/dies_dxf.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view DxfHolesKey = "DxfHoles";

struct DrawingOptions {
    DxfHoles dxfHoles = DxfHoles::Levels;  // the classic drawing
};

// DxfHoles (levels, dies); an absent or empty key is its default, a refused one too, with a warning.
DrawingOptions ReadDrawingOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

}  // namespace ombrelo
