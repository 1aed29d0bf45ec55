// SPDX-License-Identifier: GPL-3.0-or-later
// F1 in the conditions dialog: each place of the dialog names the help topic that tells of it.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "platform/qt/help_viewer.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

class HelpKeyTest : public DialogTest {};

TEST_F(HelpKeyTest, EveryPlaceOfTheDialogNamesItsTopic) {
    TSpanForm& f = Create("[DIE]\nD3.0=T50\n");
    const Raster picture(80, 60);
    f.SetPreviewPicture(&picture);
    f.PreparePunchConditions(picture.Width(), picture.Height());
    if (!f.PreviewOpen()) f.Button_Detail->click();
    // The topic numbers of the help files: the conditions, the die list, the details and its tabs.
    EXPECT_EQ(HelpContextOf(&f), 30);
    EXPECT_EQ(HelpContextOf(f.Edit_haba), 30);
    EXPECT_EQ(HelpContextOf(f.ToolList), 40);
    EXPECT_EQ(HelpContextOf(f.Preview), 90);
    QTabWidget* tabs = f.Preview->Options->Tabs;
    ASSERT_EQ(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        EXPECT_EQ(HelpContextOf(page), 91 + i) << i;
        // A field on the page is told of by its tab's topic.
        const QList<QWidget*> fields = page->findChildren<QWidget*>();
        ASSERT_FALSE(fields.isEmpty()) << i;
        EXPECT_EQ(HelpContextOf(fields.front()), 91 + i) << i;
    }
}

}  // namespace
}  // namespace ombrelo::testing
