// SPDX-License-Identifier: GPL-3.0-or-later
// The font of the program's windows.
#include "platform/qt/window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace ombrelo {

QFont WindowFont(int pixelSize) {
    QFont font;
    const QStringList installed = QFontDatabase::families();
    // IPAPGothic keeps the widths of Windows' MS PGothic, which stands in for it there.
    for (const QString& family :
         {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("MS PGothic")}) {
        if (installed.contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace ombrelo
