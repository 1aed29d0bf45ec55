// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts: the scripted ones the handler tests rely on, and the Qt dialogs' settings.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// Runs check on the modal window once it is up, then lets close end it.
void WhenModalOpens(std::function<void(QWidget*)> check) {
    // A dialog's exec blocks the test in its own event loop, and the zero timer fires inside that
    // loop. WhenModalOpens must therefore be called before the prompt. check itself has to close
    // the window, or the prompt never returns. check is copied into the timer, but the tests'
    // lambdas refer to local variables, so the prompt must run in the same scope.
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        check(modal);
    });
}

TEST(ScriptedPrompts, AnswersFromQueuesAndRecordsEveryCall) {
    ScriptedPrompts prompts;
    // Answers are taken from the front, one per call. A nullopt in the queue plays a user who
    // cancels.
    prompts.inputAnswers = {QStringLiteral("D8.0"), std::nullopt};
    prompts.openAnswers = {QStringLiteral("/p/a.bmp")};
    prompts.saveAnswers = {QStringLiteral("/p/a.nct")};

    prompts.MessageBox(nullptr, QStringLiteral("text"), QStringLiteral("Ombrelo"), MessageIcon::Stop);
    EXPECT_EQ(prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("ダイ説明文"), QStringLiteral("x")),
              QStringLiteral("D8.0"));
    EXPECT_EQ(prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("選択指令"), QString()), std::nullopt);
    EXPECT_EQ(prompts.OpenPicture(nullptr), QStringLiteral("/p/a.bmp"));
    EXPECT_EQ(prompts.SaveFile(nullptr, QStringLiteral("nct"), QStringLiteral("/p/a.nct")), QStringLiteral("/p/a.nct"));

    // One message, two inputs, one open and one save make five. The count is asserted because the
    // lines below index into the list.
    ASSERT_EQ(prompts.calls.size(), 5u);
    EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("message"));
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("text"));
    EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Ombrelo"));
    EXPECT_EQ(prompts.calls[0].icon, MessageIcon::Stop);
    EXPECT_EQ(prompts.calls[1].kind, QStringLiteral("input"));
    EXPECT_EQ(prompts.calls[1].text, QStringLiteral("ダイ説明文"));
    EXPECT_EQ(prompts.calls[1].title, QStringLiteral("Die add"));
    EXPECT_EQ(prompts.calls[1].start, QStringLiteral("x"));
    EXPECT_EQ(prompts.calls[3].kind, QStringLiteral("open"));
    EXPECT_EQ(prompts.calls[4].kind, QStringLiteral("save"));
    // For a save, the record keeps the proposed path as text and the extension as title.
    EXPECT_EQ(prompts.calls[4].text, QStringLiteral("/p/a.nct"));
    EXPECT_EQ(prompts.calls[4].title, QStringLiteral("nct"));
    ASSERT_EQ(prompts.Messages().size(), 1u);
}

TEST(ScriptedPrompts, ExhaustedQueuesCancel) {
    ScriptedPrompts prompts;
    // A handler test that queues no answer gets a cancel instead of a blocked dialog, and the call
    // is still recorded.
    EXPECT_EQ(prompts.InputQuery(nullptr, {}, {}, {}), std::nullopt);
    EXPECT_EQ(prompts.OpenPicture(nullptr), std::nullopt);
    EXPECT_EQ(prompts.SaveFile(nullptr, QStringLiteral("dxf"), {}), std::nullopt);
    EXPECT_EQ(prompts.calls.size(), 3u);
}

TEST(ScriptedPrompts, InputAnswersAreCutTo255Characters) {
    ScriptedPrompts prompts;
    // The scripted prompt keeps the same limit as the line edit of the Qt dialog, so handler tests
    // cannot receive text longer than a user could enter.
    prompts.inputAnswers = {QString(300, QLatin1Char('a'))};
    EXPECT_EQ(prompts.InputQuery(nullptr, {}, {}, {}), QString(255, QLatin1Char('a')));
}

TEST(Prompts, SetPromptsReplacesAndRestoresTheQtOnes) {
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    EXPECT_EQ(&CurrentPrompts(), &prompts);
    // SetPrompts works with the object itself, not a copy, as the address check shows. Passing
    // null brings back the Qt prompts and must happen before the local object is destroyed, or
    // later callers would reach a dead one.
    SetPrompts(nullptr);
    EXPECT_NE(dynamic_cast<QtPrompts*>(&CurrentPrompts()), nullptr);
}

TEST(QtPrompts, OpenPictureFiltersShowTheLabelsAndFilterByTheirPatterns) {
    // Qt takes the patterns from the last parentheses. The first pair belongs to the label, which
    // is why the patterns appear twice in each string but only once in the list the user sees.
    EXPECT_EQ(OpenPictureFilters(), (QStringList{
                                        QStringLiteral("すべてのイメージ (*.bmp;*.jpg) (*.bmp *.jpg)"),
                                        QStringLiteral("ビットマップ (*.bmp) (*.bmp)"),
                                        QStringLiteral("JPEG (*.jpg) (*.jpg)"),
                                    }));
    QtPrompts prompts;
    QStringList shown;
    QStringList patterns;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // fileTypeCombo is the object name inside Qt's own file dialog. A native system dialog has
        // no such child widgets, so these checks need the Qt one.
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The model holds the patterns in force, here those of the first filter, which is selected
        // when the dialog opens.
        patterns = model->nameFilters();
        dialog->reject();
    });
    EXPECT_EQ(prompts.OpenPicture(nullptr), std::nullopt);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("すべてのイメージ (*.bmp;*.jpg)"), QStringLiteral("ビットマップ (*.bmp)"),
                                  QStringLiteral("JPEG (*.jpg)")}));
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}));
}

TEST(QtPrompts, OpenPictureStartsWithTheNameChosenLastTime) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("rose.bmp"));
    QFile file(picture);
    // The file is created so that there is something to choose. It stays empty, as the dialog goes
    // by the name and not the content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtPrompts prompts;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        dialog->selectFile(picture);
        // QFileDialog declares accept as protected, while it is public in QDialog. The cast makes
        // the call possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(prompts.OpenPicture(nullptr), picture);
    QStringList selected;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Read before anything is selected in this second dialog, so the name can only come from
        // the earlier call on the same prompts object.
        selected = dialog->selectedFiles();
        dialog->reject();
    });
    EXPECT_EQ(prompts.OpenPicture(nullptr), std::nullopt);
    EXPECT_EQ(selected, QStringList{picture});
}

TEST(QtPrompts, SaveDialogProposesTheNameAndNeverAsksBeforeReplacing) {
    QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("rose.nct"));
    QtPrompts prompts;
    QFileDialog::Options options;
    QString suffix;
    QStringList selected;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog's settings are copied out while it is open and compared after SaveFile has
        // returned.
        options = dialog->options();
        suffix = dialog->defaultSuffix();
        selected = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(prompts.SaveFile(nullptr, QStringLiteral("nct"), proposed), proposed);
    EXPECT_TRUE(options.testFlag(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(suffix, QStringLiteral("nct"));
    EXPECT_EQ(selected, QStringList{proposed});
}

// The save dialog with file types: the selected one first; another type chosen changes the
// extension of the name and the default one, and is what the dialog answers.
TEST(QtPrompts, SaveDialogOfTypesFollowsTheTypeChosen) {
    QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("rose.dxf"));
    QtPrompts prompts;
    // Two types share the extension dxf, so neither the extension nor the path can tell which was
    // chosen; the answer has to carry the index. The call starts at index 1, and so "DXF B" must
    // be selected first.
    const std::vector<FileType> types = {{QStringLiteral("DXF A"), QStringLiteral("dxf")},
                                         {QStringLiteral("DXF B"), QStringLiteral("dxf")},
                                         {QStringLiteral("SVG"), QStringLiteral("svg")}};
    QStringList filters;
    QString first, suffix;
    QStringList selected;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        first = dialog->selectedNameFilter();
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        // Changing the index from code does not emit activated or textActivated, which Qt keeps
        // for a choice made by the user. Both are therefore emitted by hand.
        combo->setCurrentIndex(2);
        // What a click on the type does.
        emit combo->activated(2);
        emit combo->textActivated(combo->itemText(2));
        // Taken after the change of type: the default suffix and the proposed name must both have
        // moved from dxf to svg by now.
        suffix = dialog->defaultSuffix();
        selected = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<ChosenFile> chosen = prompts.SaveFileOfType(nullptr, types, 1, proposed);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("DXF A (*.dxf)"), QStringLiteral("DXF B (*.dxf)"), QStringLiteral("SVG (*.svg)")}));
    EXPECT_EQ(first, QStringLiteral("DXF B (*.dxf)"));
    EXPECT_EQ(suffix, QStringLiteral("svg"));
    EXPECT_EQ(selected, QStringList{dir.filePath(QStringLiteral("rose.svg"))});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->type, 2u);
    EXPECT_EQ(chosen->path, dir.filePath(QStringLiteral("rose.svg")));
}

TEST(QtPrompts, InputQueryTakesAtMost255Characters) {
    QtPrompts prompts;
    int maxLength = 0;
    QString caption;
    QString label;
    // Starts with a value other than the expected one, so the check fails if the dialog never sets
    // the format. Plain text keeps characters such as < in a label from being read as markup.
    Qt::TextFormat labelFormat = Qt::AutoText;
    WhenModalOpens([&](QWidget* modal) {
        caption = modal->windowTitle();
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        maxLength = edit->maxLength();
        label = modal->findChild<QLabel*>()->text();
        labelFormat = modal->findChild<QLabel*>()->textFormat();
        edit->setText(QStringLiteral("T51"));
        static_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("選択指令"), QString()),
              QStringLiteral("T51"));
    EXPECT_EQ(maxLength, 255);
    EXPECT_EQ(caption, QStringLiteral("Die add"));
    EXPECT_EQ(label, QStringLiteral("選択指令"));
    EXPECT_EQ(labelFormat, Qt::PlainText);

    // Rejecting must give nullopt even though the field holds "D=8", so that callers can tell a
    // cancel from an accepted text.
    WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("ダイ説明文"), QStringLiteral("D=8")),
              std::nullopt);
}

TEST(QtPrompts, InputQueryCancelEscAndTheCloseBoxAnswerCancelled) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> act;
        std::optional<QString> answer;
    };
    const auto cancel = [](QDialog* dialog) {
        // The button is found by its text, so this case also depends on the caption of the cancel
        // button.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("キャンセル")) button->click();
    };
    // Each entry closes the dialog in one way and names the answer it must give. Nothing is typed,
    // so Enter returns the start text "D8.0" unchanged.
    const std::vector<Case> cases = {
        {"キャンセル", cancel, std::nullopt},
        {"Esc", [](QDialog* dialog) { QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Escape); }, std::nullopt},
        {"close box", [](QDialog* dialog) { dialog->close(); }, std::nullopt},
        {"Enter", [](QDialog* dialog) { QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return); }, QStringLiteral("D8.0")},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList buttons;
        bool stillOpen = false;
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
            c.act(dialog);
            // Records whether the action closed the dialog, then rejects it if not. Without that a
            // failing case would block the test for good instead of being reported by the check on
            // stillOpen.
            stillOpen = dialog->isVisible();
            if (stillOpen) dialog->reject();
        });
        EXPECT_EQ(prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("ダイ説明文"), QStringLiteral("D8.0")), c.answer);
        EXPECT_FALSE(stillOpen);
        // findChildren gives no order worth relying on, so the captions are sorted before they are
        // compared.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    }
}

TEST(QtPrompts, MessageBoxHasOkOnlyAndAStopIconOnlyWhenAsked) {
    QtPrompts prompts;
    for (const MessageIcon icon : {MessageIcon::None, MessageIcon::Stop}) {
        // Information is neither of the two expected icons, so the comparison fails if the
        // callback never reads the box.
        QMessageBox::Icon shownIcon = QMessageBox::Information;
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        int buttons = 0;
        WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownIcon = box->icon();
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            buttons = static_cast<int>(box->buttons().size());
            // Ends the box's event loop, without which MessageBox would not return.
            box->accept();
        });
        prompts.MessageBox(nullptr, QStringLiteral("パンチファイルを作成しました"), QStringLiteral("Ombrelo"), icon);
        EXPECT_EQ(shownIcon, icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
        EXPECT_EQ(title, QStringLiteral("Ombrelo"));
        EXPECT_EQ(text, QStringLiteral("パンチファイルを作成しました"));
        EXPECT_EQ(buttons, 1);
        // A file name such as <b>x.bmp is shown as it stands.
        EXPECT_EQ(format, Qt::PlainText);
    }
}

}  // namespace
}  // namespace ombrelo
