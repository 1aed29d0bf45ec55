// SPDX-License-Identifier: GPL-3.0-or-later
// Build helper: writes the program's icon as PNG files for the desktop's icon theme, drawn by the
// same code as the window icon. Usage: ombrelo-render-icon FOLDER SIZE...; writes
// FOLDER/SIZExSIZE/ombrelo.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "app/icons.h"

int main(int argc, char** argv) {
    // A build machine need not have a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: ombrelo-render-icon FOLDER SIZE...\n", stderr);
        return 2;
    }
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        bool ok = false;
        const int size = arguments.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "ombrelo-render-icon: not a size: %s\n", qPrintable(arguments.at(i)));
            return 2;
        }
        const QString folder = arguments.at(1) + QStringLiteral("/%1x%1").arg(size);
        const QString file = folder + QStringLiteral("/ombrelo.png");
        if (!QDir().mkpath(folder) || !ombrelo::ProgramPicture(size).save(file, "PNG")) {
            std::fprintf(stderr, "ombrelo-render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
