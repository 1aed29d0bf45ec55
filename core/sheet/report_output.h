// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report as the batch command and the web page give it: a text for people, or one JSON
// object.
#pragma once

#include <iosfwd>

#include "core/sheet/sheet.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/sheet_report.h"

namespace ombrelo {

enum class ReportFormat { Text, Json };

// The report's texts are code page 932 bytes; both forms are UTF-8. The picture adjustments in
// force are stated after the sheet.
void WriteReport(std::ostream& out, const SheetReport& report, const PictureAdjustments& adjustments,
                 ReportFormat format);

// The report of every panel of a façade, in the order of its layout: in text each under a line
// "Panel R1C1 (x, y mm)"; in JSON one object {"panels": [{"id": "R1C1", "report": {...}}, ...]}.
// The refused settings are told once, with the first panel.
void WritePanelReports(std::ostream& out, const Facade& facade, const PictureAdjustments& adjustments,
                       const std::vector<std::string>& settingWarnings, ReportFormat format);

}  // namespace ombrelo
