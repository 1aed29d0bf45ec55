// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the drawing and cutting outputs' settings.
#include "core/drawing_options.h"

#include "core/options.h"

namespace ombrelo {

// Reads the DxfHoles key as text and maps it back to a value: the allowed texts come from
// DxfHolesName, so DxfHolesNamed must know the same names, and Levels covers a name it does not.
DrawingOptions ReadDrawingOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    DrawingOptions options;
    const std::string holes = ReadOptionChoice(ini, DxfHolesKey, DxfHolesName(options.dxfHoles),
                                               {DxfHolesName(DxfHoles::Levels), DxfHolesName(DxfHoles::Dies)}, warnings);
    options.dxfHoles = DxfHolesNamed(holes).value_or(DxfHoles::Levels);
    return options;
}

}  // namespace ombrelo
