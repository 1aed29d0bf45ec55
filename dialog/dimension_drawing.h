// SPDX-License-Identifier: GPL-3.0-or-later
// The dimension diagram shown in the conditions dialog's Image1.
#pragma once

class QFont;
class QPixmap;

namespace ombrelo {

// 249 x 161 pixels.
QPixmap DimensionDiagram(const QFont& font);

}  // namespace ombrelo
