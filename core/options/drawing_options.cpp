// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the drawing and cutting outputs' settings.
#include "core/options/drawing_options.h"

#include "core/settings/options.h"

namespace ombrelo {

// Fills the drawing and cutting settings from the section's keys. The table gives each number its
// key, batch option, inclusive range and the CutSettings member it lands in, so ReadDrawingOptions
// handles them all in one loop. The options start from their own defaults, and each read passes
// the current member as the value to fall back on.
const std::array<CutNumber, 11> CutNumbers = {{
    {"Kerf", "--kerf", 0.0, 100.0, &CutSettings::kerf},
    {"Feed", "--feed", 1.0, 1000000.0, &CutSettings::feed},
    {"Rapid", "--rapid", 1.0, 1000000.0, &CutSettings::rapid},
    {"Pierce", "--pierce", 0.0, 3600.0, &CutSettings::pierce},
    {"LeadIn", "--lead-in", 0.0, 100.0, &CutSettings::leadIn},
    {"CutDepth", "--cut-depth", 0.0, 1000.0, &CutSettings::depth},
    {"SafeZ", "--safe-z", 0.0, 1000.0, &CutSettings::safeZ},
    {"Spindle", "--spindle", 0.0, 100000.0, &CutSettings::spindle},
    {"Power", "--power", 0.0, 100.0, &CutSettings::power},
    {"PierceHeight", "--pierce-height", 0.0, 100.0, &CutSettings::pierceHeight},
    {"CutHeight", "--cut-height", 0.0, 100.0, &CutSettings::cutHeight},
}};

DrawingOptions ReadDrawingOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    DrawingOptions options;
    const std::string holes = ReadOptionChoice(ini, DxfHolesKey, DxfHolesName(options.dxfHoles),
                                               {DxfHolesName(DxfHoles::Levels), DxfHolesName(DxfHoles::Dies)}, warnings);
    // The text becomes an enum again here, so a name DxfHolesName gives but DxfHolesNamed does not
    // know would end as Levels.
    options.dxfHoles = DxfHolesNamed(holes).value_or(DxfHoles::Levels);
    const std::string tool = ReadOptionChoice(ini, CutKey, CutToolName(options.cut.tool),
                                              {CutToolName(CutTool::Laser), CutToolName(CutTool::Plasma), CutToolName(CutTool::Router)},
                                              warnings);
    options.cut.tool = CutToolNamed(tool).value_or(CutTool::Laser);
    for (const CutNumber& number : CutNumbers) {
        // The reference names the member itself: it hands in the default and then takes the
        // result.
        double& value = options.cut.*number.value;
        value = ReadOptionNumber(ini, number.key, value, number.min, number.max, warnings);
    }
    return options;
}

}  // namespace ombrelo
