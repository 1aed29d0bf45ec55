// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and the command that shows it.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_form.h"
#include "app/about.h"
#include "core/settings/settings.h"
#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// The program-wide reference follows the box's life, so nothing reaches a destroyed box.
TEST(AboutBox, TheReferenceLivesAsLongAsTheBox) {
    {
        // The inner braces end the box's life before the last check, so both the setting of the
        // reference and its clearing on destruction are seen.
        TAboutBox box;
        EXPECT_EQ(AboutBox, &box);
    }
    EXPECT_EQ(AboutBox, nullptr);
}

TEST(AboutBox, ShowsTheProductNameAndVersion) {
    TAboutBox box;
    EXPECT_EQ(AboutBox, &box);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box.size(), QSize(340, 374));
    // Equal minimum and maximum sizes pin the box at the 340 x 374 checked above, so it cannot be
    // resized.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(box.Version->text(), QStringLiteral("Version1.03"));
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Product Name : Ombrelo Image"));
    EXPECT_EQ(box.Licence->text(), QStringLiteral("License : GPL-3.0-or-later"));
    EXPECT_TRUE(box.ProductName->font().bold());
    EXPECT_TRUE(box.ProductName->font().underline());
    EXPECT_EQ(box.ProductName->font().pixelSize(), 18);
    EXPECT_EQ(box.Version->font().pixelSize(), 27);
    EXPECT_EQ(box.Version->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(box.Panel1->geometry(), QRect(16, 24, 313, 297));
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(40, -8, 233, 305));
    // The labels start at their places and grow to hold their text, the underline included.
    const std::pair<QLabel*, QRect> labels[] = {{box.ProductName, QRect(22, 12, 266, 18)},
                                                {box.Version, QRect(86, 130, 153, 27)},
                                                {box.Licence, QRect(8, 279, 140, 14)}};
    // The text sizes depend on the fonts installed, so only the position is checked exactly. The
    // size has a lower bound: Version, for example, must be at least 153 x 27, and larger where
    // its size hint is larger.
    for (const auto& [label, place] : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->pos(), place.topLeft());
        EXPECT_GE(label->width(), std::max(place.width(), label->sizeHint().width()));
        EXPECT_GE(label->height(), std::max(place.height(), label->sizeHint().height()));
    }
    EXPECT_EQ(box.OKButton->geometry(), QRect(134, 327, 81, 41));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.OKButton->isDefault());
}

TEST(AboutBox, About1ShowsTheBoxModallyWithTheFocusOnOk) {
    QTemporaryDir dir;
    // Set before the form is made, so that the settings file is looked for in the temporary folder
    // and not beside the real program.
    SetExecutablePath(dir.filePath(QStringLiteral("ombrelo")));
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    {
        TMainForm form;
        TAboutBox box;
        // The menu entry and the toolbar button go through the same checks. Both use the same box,
        // so the second round also shows that it can be opened again after an OK.
        for (const auto& command : {std::function<void()>([&] { form.About1->trigger(); }),
                                    std::function<void()>([&] { form.Speed_About->click(); })}) {
            bool wasModal = false;
            bool okHadFocus = false;
            bool openAfterEscape = false;
            QPoint centre;
            // The command does not return while the box is open, so the checks inside it must be
            // scheduled beforehand. The timer fires in the box's own event loop, notes what it
            // sees and ends with the OK click, without which the command would not return.
            QTimer::singleShot(0, [&] {
                wasModal = QApplication::activeModalWidget() == &box;
                okHadFocus = box.focusWidget() == box.OKButton;
                centre = box.frameGeometry().center();
                // No cancel button: Escape leaves the box open.
                QTest::keyClick(&box, Qt::Key_Escape);
                // Noted before the OK click, which closes the box.
                openAfterEscape = box.isVisible();
                box.OKButton->click();
            });
            command();
            EXPECT_TRUE(wasModal);
            EXPECT_TRUE(okHadFocus);
            EXPECT_TRUE(openAfterEscape);
            // Centred on the screen, not over the main window.
            const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
            // The two pixels are the sum of both directions: a centre off by one in X and one in Y
            // still passes, which leaves room for halving odd sizes.
            EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
            EXPECT_FALSE(box.isVisible());
            EXPECT_EQ(box.result(), QDialog::Accepted);
        }
    }
    // Reset after form and box are gone with the inner scope. The settings, the prompts and the
    // path are shared by the whole test program and would otherwise reach the next test.
    IniFile.reset();
    SetPrompts(nullptr);
    SetExecutablePath(QString());
}

TEST(AboutBox, EscClosesTheBoxAsItsCloseBoxOnceTheConditionsPreviewHasBeenUsed) {
    QTemporaryDir dir;
    {
        QFile settings(dir.filePath(QStringLiteral("ombrelo.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[OPTION]\nPreview=0\n");
    }
    SetExecutablePath(dir.filePath(QStringLiteral("ombrelo")));
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    {
        TMainForm form;
        TAboutBox box;
        bool openAfterEscape = true;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&box, Qt::Key_Escape);
            openAfterEscape = box.isVisible();
            if (box.isVisible()) box.OKButton->click();
        });
        form.About1->trigger();
        EXPECT_FALSE(openAfterEscape);
        EXPECT_EQ(box.result(), QDialog::Rejected);
    }
    IniFile.reset();
    SetPrompts(nullptr);
    SetExecutablePath(QString());
}

}  // namespace
}  // namespace ombrelo
