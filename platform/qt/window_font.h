// SPDX-License-Identifier: GPL-3.0-or-later
// The font of the program's windows: a Japanese Gothic where one is installed.
#pragma once

#include <QFont>

namespace ombrelo {

// IPAPGothic, else Noto Sans CJK JP, else the default family; at `pixelSize` pixels.
QFont WindowFont(int pixelSize);

}  // namespace ombrelo
