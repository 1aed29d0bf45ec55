// The sheet as every output, the report and the preview see it: the options of the [OPTION]
// section together, and the one grid built with them.
#pragma once

#include <string>
#include <vector>

#include "core/drawing_options.h"
#include "engine/conditions.h"
#include "engine/hole_grid.h"
#include "engine/picture.h"
#include "engine/picture_adjust.h"
#include "engine/sheet_report.h"
#include "platform/profile.h"

namespace ombrelo {

struct SheetOptions {
    AnalysisOptions analysis;        // punch order, margin, the report's limits and the time estimate
    PictureAdjustments adjustments;  // tone, sampling, diffusion, tone by hole area
    DrawingOptions drawing;          // the holes of the DXF output, the cutting program
    std::vector<std::string> warnings;  // the settings that did not read cleanly
};

// Every key of the [OPTION] section; with none there, the classic behaviour.
SheetOptions ReadSheetOptions(const ProfileFile& ini);

// The grid with the picture adjusted, then the blank margin kept. Throws Error on the grid's
// limits and, for tone by hole area, naming the first die without a known size.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options);

}  // namespace ombrelo
