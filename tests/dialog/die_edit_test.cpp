// SPDX-License-Identifier: GPL-3.0-or-later
// The die list edited in place: a row asked for again from its own text, moved, dragged and copied.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <optional>

#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class DieEditTest : public DialogTest {
protected:
    TSpanForm& Listed(const QStringList& rows, int selected) {
        TSpanForm& f = Create();
        f.PreparePunchConditions(640, 480);
        f.ToolList->clear();
        f.ToolList->addItems(rows);
        if (selected >= 0) f.ToolList->setCurrentRow(selected);
        return f;
    }
};

// The prompts start from the row's own description and command; its own command is not "the same
// command" again, another row's is.
TEST_F(DieEditTest, ARowIsAskedForAgainFromItsOwnText) {
    const struct {
        const char* description;
        const char* command;
        QStringList after;
        QStringList messages;
    } cases[] = {
        {"D5.5", "T50", {U("D3=T10"), U("D5.5=T50"), U("SQ8=T51")}, {}},
        {"D5.0", "T10", {U("D3=T10"), U("D5.0=T10"), U("SQ8=T51")}, {U("(警告)同じダイ選択指令が有ります")}},
    };
    for (const auto& k : cases) {
        TSpanForm& f = Listed({U("D3=T10"), U("D5.0=T50"), U("SQ8=T51")}, 1);
        prompts.calls.clear();
        prompts.inputAnswers = {U(k.description), U(k.command)};
        f.DieEditClick();
        EXPECT_EQ(f.DieEntries(), k.after);
        QStringList starts, messages;
        for (const auto& call : prompts.calls) {
            if (call.kind == U("input")) {
                starts << call.start;
                EXPECT_EQ(call.title, U("Die Edit"));
            } else {
                messages << call.text;
            }
        }
        EXPECT_EQ(starts, (QStringList{U("D5.0"), U("T50")}));
        EXPECT_EQ(messages, k.messages);
    }
    // Cancelled, the row stays as it was; with no row chosen, nothing is asked.
    TSpanForm& f = Listed({U("D3=T10"), U("D5.0=T50")}, 0);
    prompts.calls.clear();
    prompts.inputAnswers = {std::nullopt};
    f.DieEditClick();
    EXPECT_EQ(f.DieEntries(), (QStringList{U("D3=T10"), U("D5.0=T50")}));
    f.ToolList->clearSelection();
    prompts.calls.clear();
    f.DieEditClick();
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(DieEditTest, RowsMoveUpAndDownAndAreCopiedBelowThemselves) {
    TSpanForm& f = Listed({U("A=T1"), U("B=T2"), U("C=T3")}, 1);
    f.DieMove(-1);
    EXPECT_EQ(f.DieEntries(), (QStringList{U("B=T2"), U("A=T1"), U("C=T3")}));
    EXPECT_EQ(f.ToolList->currentRow(), 0);
    f.DieMove(-1);  // already at the top
    EXPECT_EQ(f.DieEntries(), (QStringList{U("B=T2"), U("A=T1"), U("C=T3")}));
    f.ToolList->setCurrentRow(1);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ToolList->setFocus();
    QTest::keyClick(f.ToolList, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.DieEntries(), (QStringList{U("B=T2"), U("C=T3"), U("A=T1")}));
    f.DieMove(1);  // already at the bottom
    EXPECT_EQ(f.DieEntries(), (QStringList{U("B=T2"), U("C=T3"), U("A=T1")}));
    f.ToolList->setCurrentRow(0);
    f.DieCopyClick();
    EXPECT_EQ(f.DieEntries(), (QStringList{U("B=T2"), U("B=T2"), U("C=T3"), U("A=T1")}));
    EXPECT_EQ(f.ToolList->currentRow(), 1);
    EXPECT_EQ(f.Edit_Tnum->text(), U("4本"));
    // Rows are dragged within the list.
    EXPECT_EQ(f.ToolList->dragDropMode(), QAbstractItemView::InternalMove);
}

}  // namespace
}  // namespace ombrelo::testing
