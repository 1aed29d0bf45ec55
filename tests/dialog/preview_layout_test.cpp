// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's layout: the dies' table shows its least rows at the size the dialog opens with and
// its share when the dialog grows, the warnings the rest; the maximised state and the splitters'
// places kept at OK, as the window's own keys.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/sheet/job.h"
#include "dialog/preview_pane.h"
#include "dialog/report_pane.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

// The rows of a list or table whose whole line lies inside its viewport.
int WholeRowsShown(const QAbstractItemView& view, int rows) {
    int shown = 0;
    for (int row = 0; row < rows; ++row) {
        const QRect line = view.visualRect(view.model()->index(row, 0));
        if (line.isValid() && view.viewport()->rect().contains(line)) ++shown;
    }
    return shown;
}

// A settings file with `dies` dies from D1 up; MinHole above them all, so every die used is
// warned about, a warning a line.
std::string WithDies(int dies, const std::string& options = {}) {
    std::string ini = "[OPTION]\nPreview=1\nMinHole=50\n" + options + "[DIE]\n";
    for (int k = 1; k <= dies; ++k) ini += "D" + std::to_string(k) + "=T" + std::to_string(100 + k) + "\n";
    return ini;
}

// What a user's drag of the splitter's handle sends: press, a move with the button held, release.
void Drag(QSplitter* splitter, int handle, QPoint by) {
    QSplitterHandle* grip = splitter->handle(handle);
    const QPoint from = grip->rect().center(), to = from + by;
    const auto send = [grip](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, grip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class PreviewLayoutTest : public DialogTest {
protected:
    TSpanForm& Opened(const std::string& ini) {
        TSpanForm& f = Create(ini);
        f.SetPreviewPicture(&picture);
        f.PreparePunchConditions(picture.Width(), picture.Height());
        if (!f.PreviewOpen()) f.Button_Detail->click();
        f.show();
        f.Edit_Pitch->setText(QStringLiteral("2"));
        f.Preview->Update();
        QApplication::processEvents();
        return f;
    }
    void TearDown() override {
        if (form) form->SetPreviewPicture(nullptr);
        DialogTest::TearDown();
    }
    Raster picture = GradientPicture();
};

TEST_F(PreviewLayoutTest, TheDiesShowTheirLeastRowsAtFirstAndTheirShareWhenTheDialogGrowsTheWarningsTheRest) {
    struct Case {
        int dies;
        QSize size;      // invalid: the size the dialog opens with
        int wholeRows;   // of the dies' table, at least
        bool allRows;    // every die shown
    };
    const std::vector<Case> cases = {
        {9, {}, ReportPane::LeastDieRows, false},
        {3, {}, 3, true},
        {9, {1366, 740}, 9, true},
        {40, {1366, 740}, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dies) + " dies at " + std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        form.reset();
        TSpanForm& f = Opened(WithDies(c.dies));
        if (c.size.isValid()) f.resize(c.size);
        QApplication::processEvents();
        const ReportPane& report = *f.Preview->Report;
        ASSERT_EQ(report.Dies->rowCount(), c.dies);
        ASSERT_GE(report.Warnings->count(), 3);
        const int rows = WholeRowsShown(*report.Dies, c.dies);
        EXPECT_GE(rows, c.wholeRows);
        if (c.allRows) {
            EXPECT_EQ(rows, c.dies);
        }
        // The warnings reach down to the options: no room of the pane left empty under them.
        const QRect warnings(report.Warnings->mapTo(&report, QPoint(0, 0)), report.Warnings->size());
        EXPECT_GE(warnings.bottom(), report.height() - 2);
        // Where the dies cannot all be shown, the table takes no more than its share.
        const int room = report.Split->height() - report.Split->handleWidth();
        if (!c.allRows && c.size.isValid()) {
            EXPECT_LE(report.Dies->height(), room / 2 + 1);
        }
        // At the size it opens with, a few warnings are there to be read; grown, more.
        EXPECT_GE(WholeRowsShown(*report.Warnings, report.Warnings->count()), c.size.isValid() ? 3 : 2);
    }
}

TEST_F(PreviewLayoutTest, TheMaximisedStateAndTheSplittersAreKeptAtOkAsTheWindowsOwnKeys) {
    TSpanForm& f = Opened(WithDies(9));
    f.resize(1400, 800);
    QApplication::processEvents();
    const int side = f.Preview->SideWidth(), dies = f.Preview->Report->DiesHeight();
    Drag(f.Preview->Split, 1, {-60, 0});
    Drag(f.Preview->Report->Split, 1, {0, 40});
    EXPECT_EQ(f.Preview->Split->sizes().value(1), side + 60);
    EXPECT_EQ(f.Preview->Report->Split->sizes().value(0), dies + 40);
    f.setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    // Maximised, the table keeps the height it was given and the warnings take the rest.
    EXPECT_EQ(f.Preview->Report->Split->sizes().value(0), dies + 40);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    EXPECT_EQ(IniFile->ReadString("OPTION", "PreviewMaximized", ""), "1");
    EXPECT_EQ(IniFile->ReadString("OPTION", "PreviewSplit", ""), std::to_string(side + 60) + "," + std::to_string(dies + 40));
    EXPECT_EQ(IniFile->ReadString("OPTION", "PreviewSize", ""), "1400x800");
    for (const char* key : {"PreviewMaximized", "PreviewSplit"}) EXPECT_TRUE(IsWindowOptionKey(key)) << key;

    // Opened again: maximised, the splitters where they were left.
    form.reset();
    TSpanForm& next = Opened(ReadBytes(iniPath));
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(next.Preview->SideWidth(), side + 60);
    EXPECT_EQ(next.Preview->Report->DiesHeight(), dies + 40);
    // Back to its size, and so it opens next time; the splitters laid out where they were.
    next.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(next.size(), QSize(1400, 800));
    EXPECT_EQ(next.Preview->Split->sizes().value(1), side + 60);
    EXPECT_EQ(next.Preview->Report->Split->sizes().value(0), dies + 40);
    next.Button1Click();
    EXPECT_EQ(IniFile->ReadString("OPTION", "PreviewMaximized", ""), "0");
    form.reset();
    EXPECT_FALSE(Opened(ReadBytes(iniPath)).windowState() & Qt::WindowMaximized);
}

TEST_F(PreviewLayoutTest, KeptPlacesThatDoNotReadAreTheDefaults) {
    TSpanForm& plain = Opened(WithDies(4));
    const int side = plain.Preview->SideWidth(), dies = plain.Preview->Report->DiesHeight();
    for (const char* kept : {"wide", "500", "500,", ",120", "-5,120", "500,0"}) {
        SCOPED_TRACE(kept);
        form.reset();
        TSpanForm& f = Opened(WithDies(4, std::string("PreviewSplit=") + kept + "\n"));
        EXPECT_EQ(f.Preview->SideWidth(), side);
        EXPECT_EQ(f.Preview->Report->DiesHeight(), dies);
        EXPECT_FALSE(f.Preview->SideWidthChosen());
    }
}

}  // namespace
}  // namespace ombrelo::testing
