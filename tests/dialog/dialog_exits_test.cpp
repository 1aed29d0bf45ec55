// SPDX-License-Identifier: GPL-3.0-or-later
// The ways out of the conditions dialog once the preview has been used: Cancel beside OK and Esc
// as its close box, fields that do not read marked and named at OK; before, the form as it always
// was. Long messages in a list that scrolls.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "platform/qt/prompts.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class DialogExitsTest : public DialogTest {};

// Shows the dialog, does `act` once it is up, and gives its result (0 when it is still open).
int ShowAndAct(TSpanForm& f, std::function<void()> act) {
    bool stillOpen = false;
    QTimer::singleShot(0, &f, [&] {
        act();
        QApplication::processEvents();
        stillOpen = f.isVisible();
        if (f.isVisible()) f.done(9);
    });
    const int result = f.EditPunchConditions(640, 480);
    return stillOpen ? 0 : result;
}

TEST_F(DialogExitsTest, CancelAndEscEndTheDialogAsItsCloseBoxOnceThePreviewHasBeenUsed) {
    struct Case {
        const char* name;
        std::string settings;
        std::function<void(TSpanForm&)> act;
        int result;  // 0: still open
    };
    const std::string used = "[OPTION]\nPreview=0\n[DATA]\nPitch=7\n";
    const std::string classic = "[DATA]\nPitch=7\n";
    const std::vector<Case> cases = {
        {"Cancel", used, [](TSpanForm& f) { f.Button_Cancel->click(); }, ModalResultClosed},
        {"Esc", used, [](TSpanForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, ModalResultClosed},
        {"Esc in a field", used, [](TSpanForm& f) { QTest::keyClick(f.Edit_Pitch, Qt::Key_Escape); }, ModalResultClosed},
        {"Esc in the classic form", classic, [](TSpanForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        TSpanForm& f = Create(c.settings);
        const std::string before = ReadBytes(iniPath);
        EXPECT_EQ(ShowAndAct(f, [&] {
                      f.Edit_Pitch->setText(U("9"));
                      c.act(f);
                  }),
                  c.result);
        // Nothing is kept of a dialog left without OK.
        EXPECT_EQ(ReadBytes(iniPath), before);
    }
}

TEST_F(DialogExitsTest, CancelStandsBesideOkOnlyOnceThePreviewHasBeenUsed) {
    TSpanForm& classic = Create("[DATA]\nPitch=7\n");
    classic.PreparePunchConditions(640, 480);
    EXPECT_TRUE(classic.Button_Cancel->isHidden());
    EXPECT_EQ(classic.Button1->geometry(), QRect(64, 360, 129, 26));
    form.reset();
    TSpanForm& used = Create("[OPTION]\nPreview=0\n");
    used.PreparePunchConditions(640, 480);
    EXPECT_FALSE(used.Button_Cancel->isHidden());
    EXPECT_EQ(used.Button_Cancel->text(), U("キャンセル"));
    const QRect ok = used.Button1->geometry(), cancel = used.Button_Cancel->geometry();
    // Side by side, in the form, clear of the preview's button.
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_LT(ok.right(), cancel.left());
    EXPECT_LT(cancel.right(), used.Button_Detail->geometry().left());
}

TEST_F(DialogExitsTest, AFieldThatDoesNotReadIsMarkedAndNamedAtOk) {
    struct Case {
        QLineEdit* TSpanForm::*field;
        const char* text;
        const char* named;  // the field's label in the message; empty: OK closes
    };
    const std::vector<Case> cases = {
        {&TSpanForm::Edit_haba, "12x", "①巾寸法"},
        {&TSpanForm::Edit_tate, "1,5", "②縦寸法"},
        {&TSpanForm::Edit_ctrX, "a", "③中心（原点）X"},
        {&TSpanForm::Edit_Pitch, "ten", "⑤Pitch"},
        {&TSpanForm::Edit_Pitch, " 2.5 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form.reset();
        prompts.calls.clear();
        TSpanForm& f = Create("[OPTION]\nPreview=0\n");
        f.PreparePunchConditions(640, 480);
        (f.*c.field)->setText(U(c.text));
        const bool marked = !(f.*c.field)->styleSheet().isEmpty();
        f.setResult(0);
        f.Button1Click();
        if (*c.named == '\0') {
            EXPECT_FALSE(marked);
            EXPECT_EQ(f.result(), ModalResultOk);
            continue;
        }
        EXPECT_TRUE(marked);
        EXPECT_EQ(f.result(), 0);
        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_THAT(MessageTexts()[0].toStdString(), ::testing::HasSubstr(c.named));
        EXPECT_THAT(MessageTexts()[0].toStdString(), ::testing::HasSubstr(c.text));
    }
    // The classic form reads such a field as 0 and says what it always said.
    form.reset();
    prompts.calls.clear();
    TSpanForm& f = Create("[DATA]\nPitch=7\n");
    f.PreparePunchConditions(640, 480);
    f.Edit_haba->setText(U("12x"));
    EXPECT_TRUE(f.Edit_haba->styleSheet().isEmpty());
}

// Answers each prompt as it opens with the next of `acts`, on the Qt prompts themselves.
class PromptActs {
public:
    explicit PromptActs(std::vector<std::function<void(QDialog*)>> acts) : acts_(std::move(acts)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || modal == SpanForm) return;
            // A prompt is marked once acted on: the next one may well take the same address. One
            // still open a second later did not take its act (or none was left for it): rejected,
            // and told, rather than left to hang the test.
            if (modal->property("acted").isValid() || next_ >= acts_.size()) {
                if (++stuck_ > 50) {
                    leftOpen_ = true;
                    modal->reject();
                }
                return;
            }
            stuck_ = 0;
            modal->setProperty("acted", true);
            acts_[next_++](modal);
        });
        timer_.start(20);
    }
    std::size_t Done() const { return next_; }
    bool LeftOpen() const { return leftOpen_; }

private:
    std::vector<std::function<void(QDialog*)>> acts_;
    std::size_t next_ = 0;
    int stuck_ = 0;
    bool leftOpen_ = false;
    QTimer timer_;
};

TEST_F(DialogExitsTest, CancelAndEscInTheDiePromptsAddNothingAndLeaveTheDialogOpen) {
    const auto type = [](const char* text) {
        return [text](QDialog* prompt) {
            prompt->findChild<QLineEdit*>()->setText(U(text));
            prompt->accept();
        };
    };
    const auto esc = [](QDialog* prompt) { QTest::keyClick(prompt->findChild<QLineEdit*>(), Qt::Key_Escape); };
    const auto cancel = [](QDialog* prompt) {
        for (QPushButton* button : prompt->findChildren<QPushButton*>())
            if (button->text() == U("キャンセル")) button->click();
    };
    struct Case {
        const char* name;
        std::vector<std::function<void(QDialog*)>> acts;
        QStringList dies;
    };
    const std::vector<Case> cases = {
        {"Esc at the description", {esc}, {U("D3.0=T50")}},
        {"キャンセル at the description", {cancel}, {U("D3.0=T50")}},
        {"Esc at the command", {type("D9.0"), esc}, {U("D3.0=T50")}},
        {"キャンセル at the command", {type("D9.0"), cancel}, {U("D3.0=T50")}},
        {"both answered", {type("D9.0"), type("T59")}, {U("D3.0=T50"), U("D9.0=T59")}},
    };
    SetPrompts(nullptr);  // the Qt prompts, as the user sees them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        TSpanForm& f = Create("[OPTION]\nPreview=0\n[DIE]\nD3.0=T50\n");
        f.PreparePunchConditions(640, 480);
        f.show();
        PromptActs acts(c.acts);
        f.DieAddClick();
        EXPECT_EQ(acts.Done(), c.acts.size());
        EXPECT_FALSE(acts.LeftOpen());
        EXPECT_EQ(f.DieEntries(), c.dies);
        // The Esc was the prompt's: the conditions dialog is still there.
        EXPECT_TRUE(f.isVisible());
    }
    SetPrompts(&prompts);
}

TEST(LongMessages, MoreLinesThanABoxShowsGoIntoAList) {
    const std::vector<std::pair<int, bool>> cases = {{1, false}, {MessageListLines, false}, {MessageListLines + 1, true}, {31, true}};
    for (const auto& [lines, list] : cases) {
        QStringList text;
        for (int i = 0; i < lines; ++i) text << QStringLiteral("line %1").arg(i);
        EXPECT_EQ(MessageShowsAsList(text.join(QLatin1Char('\n'))), list) << lines;
    }
}

}  // namespace
}  // namespace ombrelo::testing
