// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report as the batch command and the web page give it: a text for people, or one JSON
// object.
#pragma once

#include <iosfwd>

#include "core/sheet/sheet.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/sheet_report.h"
#include "engine/report/view_distance.h"

namespace ombrelo {

enum class ReportFormat { Text, Json };

// The report's texts are code page 932 bytes; both forms are UTF-8. The picture adjustments in
// force are stated after the sheet.
// With `view`, the view from a distance after the open area: in text one line, in JSON
// "view": {"distance_m", "fuses_beyond_m", "detail_lost_beyond_m", "score"}.
void WriteReport(std::ostream& out, const SheetReport& report, const PictureAdjustments& adjustments,
                 ReportFormat format, const ViewFigures* view = nullptr);

// The report of every panel of a façade, in the order of its layout: in text each under a line
// "Panel R1C1 (x, y mm)"; in JSON one object {"panels": [{"id": "R1C1", "report": {...}}, ...]}.
// The refused settings are told once, with the first panel. With `view`, the view of the whole
// façade from a distance after the panels: in text under a line "Facade as a whole", in JSON
// "view" beside "panels".
void WritePanelReports(std::ostream& out, const Facade& facade, const PictureAdjustments& adjustments,
                       const std::vector<std::string>& settingWarnings, ReportFormat format,
                       const ViewFigures* view = nullptr);

}  // namespace ombrelo
