// SPDX-License-Identifier: GPL-3.0-or-later
// What a sheet leaves out, as the window tells it: before the save dialog, a refusal when nothing
// may be written or the list of the causes and their counts, and with the message of success.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/sheet/sheet.h"
#include "engine/report/left_out.h"

class QWidget;

namespace ombrelo {

// One line for each cause not asked for that leaves holes out ("プレスが届かない穴: 12 個"), in
// the order reach, clamp, edge, rule, then with `asked` those asked for (keep-out zones, fixing
// holes, the margin); none when nothing is left out.
QStringList LeftOutLines(const LeftOut& leftOut, bool asked = false);

// Before the save dialog: a refusal (LeftOutRefusal) is told and gives false, nothing may be
// written; else what will be left out, one message with every cause and its count, and true.
// Silent when nothing unasked is left out.
// `zones` and `width` are the sheet's, for the grip of the press's clamps (SheetRefusal).
bool TellLeftOut(QWidget* parent, const LeftOut& leftOut, const SheetOptions& options, const ZonePlan& zones, double width);

// The message of success: `done` as it is, or, when the options count what is left out
// (LeftOutReported), with the files written and what was left out; with `nameFiles` (once the
// preview has been used) the files are named in any case.
QString WrittenWithLeftOut(const QString& done, const std::vector<std::string>& files, const LeftOut& leftOut,
                           const SheetOptions& options, bool nameFiles = false);

}  // namespace ombrelo
