// The options of the [OPTION] section together, and the grid built with them.
#include "core/sheet.h"

#include "core/adjustment_options.h"
#include "core/analysis_options.h"
#include "engine/blank_margin.h"

namespace ombrelo {

SheetOptions ReadSheetOptions(const ProfileFile& ini) {
    SheetOptions options;
    options.analysis = ReadAnalysisOptions(ini, options.warnings);
    options.adjustments = ReadAdjustmentOptions(ini, options.warnings);
    options.drawing = ReadDrawingOptions(ini, options.warnings);
    return options;
}

HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options) {
    HoleGrid grid = BuildHoleGrid(picture, conditions, options.adjustments);
    ApplyBlankMargin(grid, conditions, options.analysis.margin);
    return grid;
}

}  // namespace ombrelo
