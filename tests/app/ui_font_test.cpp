// SPDX-License-Identifier: GPL-3.0-or-later
// The window's font on Windows: the first of the UI fonts with Japanese that is installed.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/start_up.h"

namespace ombrelo {
namespace {

TEST(UiFont, TheFirstJapaneseUiFontInstalled) {
    struct Case {
        QStringList installed;
        QString chosen;
    } cases[] = {
        {{"Segoe UI", "Yu Gothic UI", "Meiryo UI", "MS UI Gothic"}, "Yu Gothic UI"},
        {{"Segoe UI", "MS UI Gothic", "Meiryo UI"}, "Meiryo UI"},  // the list's order, not the database's
        {{"Tahoma", "MS UI Gothic"}, "MS UI Gothic"},
        {{"meiryo ui"}, "meiryo ui"},                              // as the database names it
        {{"Yu Gothic", "Meiryo", "MS Gothic", "MS PGothic"}, ""},  // no UI font among them
        {{"Segoe UI", "Arial"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(JapaneseUiFontFamily(c.installed), c.chosen) << c.installed.join(", ").toStdString();
}

}  // namespace
}  // namespace ombrelo
