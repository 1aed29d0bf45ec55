// SPDX-License-Identifier: GPL-3.0-or-later
// The die list editor of the conditions dialog: Die Add, Die Insert and Die Delete.
#include <QLineEdit>
#include <QListWidget>
#include <optional>

#include "core/settings/conditions_rules.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

// Runs the die list handlers against scripted prompt answers and checks what is left behind. A
// table of cases feeds one parameterized body, which fills the list, queues the answers, clicks
// one handler, then compares the rows, the count label and the prompts recorded by the fixture.
// Answers have to be queued before the click, because the handler asks for them while it runs. The
// tests after the table cover what a single click cannot show: state carried from one click to the
// next, to OK, or to a reopened dialog.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The empty string is handled apart because QString::split would turn it into a list holding one
// empty row. "DeleteOnly" would then expect a blank row instead of none.
QStringList Split(const char* rows) {
    return *rows ? U(rows).split(QLatin1Char('|')) : QStringList{};
}

// Picks both the handler to call and the prompt title to expect.
enum class Button { Add, Insert, Delete };

struct EditCase {
    // Also becomes the googletest case name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* rowsBefore;  // "|" between rows
    int selected;            // -1: none
    Button button;
    // One answer per input prompt, in the order asked; an answer left over fails the case. An
    // empty string is an accepted prompt without text, which is distinct from a cancel.
    std::vector<std::optional<const char*>> answers;  // nullopt: cancel
    const char* rowsAfter;
    std::vector<const char*> messages;                // texts, every one titled "Ombrelo"
    // A refused text comes back as the start of the next prompt, so this also shows which of the
    // two questions was asked again.
    std::vector<const char*> inputStarts;             // the start text of each prompt, in order
};

// Adds the parameter to the plain fixture, so the TEST_F tests below can go on using DialogTest
// without one.
class DieListEdit : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DieListEdit, ChangesTheListAndTheCountLabel) {
    const EditCase& c = GetParam();
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    f.ToolList->clear();
    f.ToolList->addItems(Split(c.rowsBefore));
    if (c.selected >= 0) f.ToolList->setCurrentRow(c.selected);
    // Read after the rows were replaced, so an edit that changes nothing must leave exactly this
    // text, whatever count it shows.
    const QString labelBefore = f.Edit_Tnum->text();
    for (const auto& answer : c.answers) {
        // A cancel has to stay nullopt here; converted to an empty string it would test the wrong
        // answer.
        prompts.inputAnswers.push_back(answer ? std::optional<QString>(U(*answer)) : std::nullopt);
    }

    switch (c.button) {
    case Button::Add: f.DieAddClick(); break;
    case Button::Insert: f.DieInsClick(); break;
    case Button::Delete: f.DieDelClick(); break;
    }

    const QStringList after = Split(c.rowsAfter);
    EXPECT_EQ(f.DieEntries(), after);
    // Derived from the rows rather than stored in the case: "AddAppends" goes from one row to two
    // and expects "2本", while a cancelled add expects the old label.
    const bool changed = after != Split(c.rowsBefore);
    EXPECT_EQ(f.Edit_Tnum->text(), changed ? QString::number(after.size()) + U("本") : labelBefore);

    QStringList messages, starts;
    for (const auto& call : prompts.calls) {
        if (call.kind == U("message")) {
            messages.append(call.text);
            EXPECT_EQ(call.title, U("Ombrelo"));
        } else {
            // Any other kind of call ends the test here. A Delete that prompted would be caught by
            // its empty list of starts.
            ASSERT_EQ(call.kind, U("input"));
            starts.append(call.start);
            EXPECT_EQ(call.title, c.button == Button::Add ? U("Die add") : U("Die Insert"));
        }
    }
    QStringList expectedMessages, expectedStarts;
    for (const char* m : c.messages) expectedMessages.append(U(m));
    for (const char* s : c.inputStarts) expectedStarts.append(U(s));
    // Messages and prompts are compared as separate lists, so their order relative to each other
    // is not checked.
    EXPECT_EQ(messages, expectedMessages);
    EXPECT_EQ(starts, expectedStarts);
    EXPECT_TRUE(prompts.inputAnswers.empty()) << "unused answers";
}

// Both texts are warnings only: the cases expecting them still expect the row to be added.
const char* const NoT = "(警告)ダイ選択指令にT文字がありません";
const char* const Same = "(警告)同じダイ選択指令が有ります";
// Kept at namespace scope because the cases store c_str() pointers into these strings, which must
// outlive the table.
const std::string EmojiRefusal = NotInCodePageMessage("D\xF0\x9F\x98\x80");
const std::string EmojiCommandRefusal = NotInCodePageMessage("T\xF0\x9F\x98\x80");

// The less obvious rows pin down how commands are compared. "0=T50" contains a T but still draws
// NoT, as it does not begin with one; it also draws Same, being the tail of "D5.0=T50". "T500" and
// "t50" are not tails of that row, so they pass silently. An equals sign is refused in a
// description, without a message, but accepted in a command.
INSTANTIATE_TEST_SUITE_P(
    Table, DieListEdit,
    ::testing::Values(
        EditCase{"AddAppends", "D5.0=T50", -1, Button::Add, {"D8.0", "T51"}, "D5.0=T50|D8.0=T51", {}, {"", ""}},
        EditCase{"AddAppendsBelowTheSelection", "D5.0=T50|D8.0=T51", 0, Button::Add, {"D6.0", "T52"},
                 "D5.0=T50|D8.0=T51|D6.0=T52", {}, {"", ""}},
        EditCase{"AddToEmptyList", "", -1, Button::Add, {"D8.0", "T51"}, "D8.0=T51", {}, {"", ""}},
        EditCase{"LowerCaseT", "D5.0=T50", -1, Button::Add, {"D8.0", "t51"}, "D5.0=T50|D8.0=t51", {}, {"", ""}},
        EditCase{"NoT", "D5.0=T50", -1, Button::Add, {"D8.0", "51"}, "D5.0=T50|D8.0=51", {NoT}, {"", ""}},
        EditCase{"SameCommand", "D5.0=T50", -1, Button::Add, {"D6.0", "T50"}, "D5.0=T50|D6.0=T50", {Same}, {"", ""}},
        EditCase{"NoTThenSame", "D5.0=T50", -1, Button::Add, {"D6.0", "50"}, "D5.0=T50|D6.0=50", {NoT, Same}, {"", ""}},
        EditCase{"TailOfEntry", "D5.0=T50", -1, Button::Add, {"D6", "0=T50"}, "D5.0=T50|D6=0=T50", {NoT, Same}, {"", ""}},
        EditCase{"LongerCommandNoWarning", "D5.0=T50", -1, Button::Add, {"D6.0", "T500"}, "D5.0=T50|D6.0=T500", {}, {"", ""}},
        EditCase{"CaseCounts", "D5.0=T50", -1, Button::Add, {"D6.0", "t50"}, "D5.0=T50|D6.0=t50", {}, {"", ""}},
        EditCase{"SameOnlyOnce", "A=T50|B=T50", -1, Button::Add, {"C", "T50"}, "A=T50|B=T50|C=T50", {Same}, {"", ""}},
        EditCase{"CommandWithEquals", "D5.0=T50", -1, Button::Add, {"P1", "T5=A"}, "D5.0=T50|P1=T5=A", {}, {"", ""}},
        EditCase{"EqualsAskedAgainThenCleared", "D5.0=T50", -1, Button::Add, {"D=8", ""}, "D5.0=T50", {}, {"", "D=8"}},
        EditCase{"EqualsAskedAgainThenMended", "D5.0=T50", -1, Button::Add, {"D=8", "D=9", "D8", "T51"},
                 "D5.0=T50|D8=T51", {}, {"", "D=8", "D=9", ""}},
        EditCase{"CancelDescription", "D5.0=T50", -1, Button::Add, {std::nullopt}, "D5.0=T50", {}, {""}},
        EditCase{"EmptyDescription", "D5.0=T50", -1, Button::Add, {""}, "D5.0=T50", {}, {""}},
        EditCase{"CancelCommand", "D5.0=T50", -1, Button::Add, {"D8.0", std::nullopt}, "D5.0=T50", {}, {"", ""}},
        EditCase{"EmptyCommand", "D5.0=T50", -1, Button::Add, {"D8.0", ""}, "D5.0=T50", {}, {"", ""}},
        EditCase{"JapaneseDescription", "D5.0=T50", -1, Button::Add, {"丸8", "T51"}, "D5.0=T50|丸8=T51", {}, {"", ""}},
        EditCase{"EmojiDescriptionRefused", "D5.0=T50", -1, Button::Add, {"D\xF0\x9F\x98\x80", "D8", "T51"},
                 "D5.0=T50|D8=T51", {EmojiRefusal.c_str()}, {"", "D\xF0\x9F\x98\x80", ""}},
        EditCase{"EmojiCommandRefused", "D5.0=T50", -1, Button::Add, {"D8", "T\xF0\x9F\x98\x80", std::nullopt},
                 "D5.0=T50", {EmojiCommandRefusal.c_str()}, {"", "", "T\xF0\x9F\x98\x80"}},
        EditCase{"InsertAtSelection", "D5.0=T50|D8.0=T51", 1, Button::Insert, {"D6.0", "T52"},
                 "D5.0=T50|D6.0=T52|D8.0=T51", {}, {"", ""}},
        EditCase{"InsertAtTop", "D5.0=T50|D8.0=T51", 0, Button::Insert, {"D4.0", "T49"},
                 "D4.0=T49|D5.0=T50|D8.0=T51", {}, {"", ""}},
        EditCase{"InsertWarnsLikeAdd", "D5.0=T50", 0, Button::Insert, {"D6.0", "50"}, "D6.0=50|D5.0=T50",
                 {NoT, Same}, {"", ""}},
        EditCase{"InsertWithoutSelection", "D5.0=T50|D8.0=T51", -1, Button::Insert, {}, "D5.0=T50|D8.0=T51",
                 {"挿入位置を選択して下さい"}, {}},
        EditCase{"InsertCancelled", "D5.0=T50", 0, Button::Insert, {"D6.0", std::nullopt}, "D5.0=T50", {}, {"", ""}},
        EditCase{"DeleteSelected", "D5.0=T50|D8.0=T51", 0, Button::Delete, {}, "D8.0=T51", {}, {}},
        EditCase{"DeleteLast", "D5.0=T50|D8.0=T51|D9=T9", 2, Button::Delete, {}, "D5.0=T50|D8.0=T51", {}, {}},
        EditCase{"DeleteOnly", "D5.0=T50", 0, Button::Delete, {}, "", {}, {}},
        EditCase{"DeleteWithoutSelection", "D5.0=T50", -1, Button::Delete, {}, "D5.0=T50",
                 {"削除位置を選択して下さい"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, CountLabelFollowsEveryChange) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.Edit_Tnum->text(), U("1本"));
    f.ToolList->setCurrentRow(0);
    f.DieDelClick();
    EXPECT_EQ(f.Edit_Tnum->text(), U("0本"));
    // Enough for two adds, each taking a description and a command.
    prompts.inputAnswers = {U("D5.0"), U("T50"), U("D8.0"), U("T51")};
    f.DieAddClick();
    EXPECT_EQ(f.Edit_Tnum->text(), U("1本"));
    f.DieAddClick();
    EXPECT_EQ(f.Edit_Tnum->text(), U("2本"));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(DialogTest, DeletingLeavesNothingSelected) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    f.ToolList->addItem(U("D8.0=T51"));
    f.ToolList->setCurrentRow(0);
    f.DieDelClick();
    // The second click must find no selection and only give the message; if the selection moved to
    // the remaining row, a repeated click would delete that too.
    f.DieDelClick();
    EXPECT_EQ(f.DieEntries(), QStringList{U("D8.0=T51")});
    EXPECT_EQ(MessageTexts(), QStringList{U("削除位置を選択して下さい")});
}

TEST_F(DialogTest, AnEmptiedListIsRefusedByOk) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    f.ToolList->setCurrentRow(0);
    f.DieDelClick();
    f.Button1Click();
    EXPECT_EQ(MessageTexts(), QStringList{U("使用ダイを指定して下さい")});
    // The message alone is not enough: the dialog must not have ended with OK either.
    EXPECT_NE(f.result(), ModalResultOk);
}

TEST_F(DialogTest, EditsOfADialogClosedWithItsCloseBoxAreLost) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    prompts.inputAnswers = {U("D8.0"), U("T51")};
    f.DieAddClick();
    // QDialog rejects from its close event only while visible, so the form has to be shown before
    // it is closed.
    f.show();
    f.close();
    EXPECT_EQ(f.result(), ModalResultClosed);
    // Preparing the same form object again must rebuild the list from the settings, dropping the
    // row added above.
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.DieEntries(), QStringList{U("D5.0=T50")});
}

}  // namespace
}  // namespace ombrelo::testing
