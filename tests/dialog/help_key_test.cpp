// SPDX-License-Identifier: GPL-3.0-or-later
// F1 in the conditions dialog: each place of the dialog names the help topic that tells of it,
// and every topic a place of the dialog or of an editor names is there in both help files.
#include <QFile>
#include <QLineEdit>
#include <set>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "dialog/profile_editors.h"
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

TEST_F(HelpKeyTest, EveryTopicAPlaceNamesIsInBothHelpFiles) {
    TSpanForm& f = Create("[DIE]\nD3.0=T50\n");
    const Raster picture(80, 60);
    f.SetPreviewPicture(&picture);
    f.PreparePunchConditions(picture.Width(), picture.Height());
    if (!f.PreviewOpen()) f.Button_Detail->click();
    std::set<int> named;
    const auto gather = [&named](QWidget& window) {
        named.insert(HelpContextOf(&window));
        for (const QWidget* place : window.findChildren<QWidget*>()) named.insert(HelpContextOf(place));
    };
    gather(f);
    for (const auto kind : {TProfileEditor::Kind::Machine, TProfileEditor::Kind::Post, TProfileEditor::Kind::Fragments}) {
        TProfileEditor editor(kind, iniPath, dir.filePath(QStringLiteral("start.nct")).toStdString(),
                              dir.filePath(QStringLiteral("stop.nct")).toStdString());
        gather(editor);
    }
    named.erase(-1);  // a place of Qt's own, outside every window's
    ASSERT_GE(named.size(), 9u);
    for (const char* name : {"Ombrelo.hlp", "Ombrelo.en.hlp"}) {
        QFile file(QStringLiteral(OMBRELO_BIN_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        std::set<int> topics;
        for (const HelpTopic& topic : ParseHelpFile(QString::fromUtf8(file.readAll()))) topics.insert(topic.context);
        for (int context : named) EXPECT_TRUE(topics.count(context)) << name << " has no topic " << context;
    }
    f.SetPreviewPicture(nullptr);
}

}  // namespace
}  // namespace ombrelo::testing
