// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in English: the captions of the main window, the conditions dialog (closed and
// prepared for an output) and the about box, each text within its control as the control's font
// measures it; the language taken from the settings file at start-up; the help in English; and
// Qt's own dialogs in the window's language.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/about.h"
#include "app/main_form.h"
#include "app/start_up.h"
#include "core/settings/settings.h"
#include "dialog/conditions_dialog.h"
#include "platform/qt/error_report.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/language.h"
#include "platform/qt/prompts.h"
#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// The text as drawn: an access key's "&" is not.
QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// Measures with the widget's own font and without access-key marks, so "&File" counts as the width
// of "File". The result is in pixels, comparable with Room().
int Advance(const QWidget* widget, const QString& text) {
    return QFontMetrics(widget->font()).horizontalAdvance(Shown(text));
}

// The width a control leaves for its text.
int Room(const QWidget* widget) {
    // The style is asked for the contents rectangle, so the bevel and padding it draws around a
    // push button's text are already taken off. The option has to be filled by hand, because the
    // button's own initStyleOption() is protected.
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    // For a check box the contents rectangle begins after the indicator and its gap, so only the
    // space beside the tick box counts as room.
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    // With no text margins set, a contents rectangle 60 pixels wide leaves 56 for the value.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        const QMargins margins = edit->textMargins();
        return edit->contentsRect().width() - margins.left() - margins.right() - 4;  // the edit's own inner margin
    }
    return widget->contentsRect().width();
}

// QAbstractButton covers push buttons, check boxes and tool buttons alike. Any other kind of
// widget gives an empty string, which ExpectEveryTextFits takes as nothing to measure.
QString TextOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return {};
}

// One expected caption. The control's name is only for the failure message; the widget stays owned
// by its window.
struct Caption {
    const char* control;
    QWidget* widget;
    QString text;
};

// Each control shows its English caption, and the caption fits the control.
void ExpectCaptions(const std::vector<Caption>& captions) {
    for (const Caption& c : captions) {
        // A null widget ends this function but not the calling test: the captions after it go
        // unchecked, while the test itself runs on.
        ASSERT_NE(c.widget, nullptr) << c.control;
        EXPECT_EQ(TextOf(c.widget), c.text) << c.control;
        // The expected caption is measured, not the one on show, so a wrong caption cannot hide
        // that the right one would be too wide.
        EXPECT_LE(Advance(c.widget, c.text), Room(c.widget))
            << c.control << " \"" << c.text.toStdString() << "\" is wider than its control";
    }
}

// Every caption and value that a control shows in one line fits the control.
void ExpectEveryTextFits(QWidget& top) {
    // Laid out as the user sees it: the layouts settle when the window shows.
    top.show();
    // Delivers the pending show and layout events; before them the children may not yet have their
    // final geometry.
    QApplication::processEvents();
    // The search is recursive, so controls inside nested panes are measured too.
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        // Visibility is asked relative to the window, which leaves out the controls of a closed
        // pane. Direct children of a combo box, such as its edit field, are the combo's own parts
        // and are skipped.
        if (!widget->isVisibleTo(&top) || qobject_cast<QComboBox*>(widget->parentWidget())) continue;
        // Only texts that cannot flow count: buttons, edit fields, and labels that neither wrap
        // their words nor show a picture. A wrapping label may well be narrower than its whole
        // text.
        const bool fixedText = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                               (qobject_cast<QLabel*>(widget) && !qobject_cast<QLabel*>(widget)->wordWrap() &&
                                qobject_cast<QLabel*>(widget)->pixmap().isNull());
        const QString text = TextOf(widget);
        // Advance() measures a text as a single line, so one with line breaks would come out wider
        // than it is drawn.
        if (!fixedText || text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
        EXPECT_LE(Advance(widget, text), Room(widget))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " \""
            << text.toStdString() << "\" is wider than its control";
    }
}

// Starts the program's windows from a settings file in a temporary folder. A test calls
// WriteSettings() first and StartUp() after it, because the language is read when the windows are
// set up. The prompts, executable path, settings object, picture name and window language are
// shared by the whole process, so SetUp and TearDown put them into a known state around each test.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Messages go to the script from here on, so no real message box can open and wait for a
        // click; the tests read them back through prompts.Messages().
        SetPrompts(&prompts);
        // The settings file is looked for beside the executable, so this path leads start-up to
        // the ombrelo.ini that WriteSettings() puts in the temporary folder. The path only names a
        // place; no program has to exist there.
        SetExecutablePath(dir.filePath(QStringLiteral("ombrelo")));
        ImageFileName.clear();
    }
    // The windows go first, while the settings and prompts they may use are still there. The
    // prompts pointer is cleared before the fixture's own object is destroyed, and Japanese is
    // installed again so that an English test does not colour the next one.
    void TearDown() override {
        spanForm.reset();
        aboutBox.reset();
        mainForm.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
        InstallWindowLanguage(Language::Japanese);
    }

    // Opening for writing empties an existing file, so each call replaces the settings as a whole.
    // The file is closed when the function returns, before anything reads it.
    void WriteSettings(const QByteArray& text) const {
        QFile file(dir.filePath(QStringLiteral("ombrelo.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The windows as start-up makes them, in the settings file's language.
    void StartUp() {
        // The language must be in place before the windows are built, since they are expected to
        // come up in it.
        SetUpLanguage();
        mainForm = std::make_unique<TMainForm>();
        aboutBox = std::make_unique<TAboutBox>();
        spanForm = std::make_unique<TSpanForm>();
        // Only the main window is shown; the dialog and the about box exist but stay hidden until
        // a test shows them.
        mainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm.get()));
    }

    // Stands for the program's folder and is deleted with the fixture. Being declared first, it is
    // destroyed last.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TAboutBox> aboutBox;
    std::unique_ptr<TSpanForm> spanForm;
};

TEST_F(LanguageTest, MainWindowInEnglish) {
    WriteSettings("[OPTION]\nLanguage=en\n");
    StartUp();
    TMainForm& form = *mainForm;
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Ombrelo Image Punching"));
    EXPECT_EQ(HelpFile(), QStringLiteral("Ombrelo.en.hlp"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ombrelo"));
    ExpectCaptions({
        {"Button_Output", form.Button_Output, QStringLiteral("Punch Data")},
        {"Button_dxf", form.Button_dxf, QStringLiteral("DXF Drawing")},
    });
    // An entry without a status text leaves it null, which compares equal to the empty status tip
    // of its action.
    struct Item {
        const char* name;
        QString text, status;
        QAction* action;
    };
    // A menu is checked through its menuAction(), whose text is the menu's title, so menus and
    // their items fit in one table.
    const Item items[] = {
        {"FileMenu", QStringLiteral("&File"), {}, form.FileMenu->menuAction()},
        {"FileOpenItem", QStringLiteral("&Open Image..."), QStringLiteral("Opens a picture file"), form.FileOpenItem},
        {"FileExitItem", QStringLiteral("E&xit"), QStringLiteral("Ends this application"), form.FileExitItem},
        {"Help1", QStringLiteral("&Help"), {}, form.Help1->menuAction()},
        {"Contents1", QStringLiteral("&Contents"), {}, form.Contents1},
        {"SearchforHelpOn1", QStringLiteral("&Search for Help On..."), {}, form.SearchforHelpOn1},
        {"About1", QStringLiteral("&About..."), {}, form.About1},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), item.text) << item.name;
        EXPECT_EQ(item.action->statusTip(), item.status) << item.name;
    }
    // The menu bar holds its two menus on one line within the window.
    for (QAction* menu : form.menuBar()->actions()) {
        // An entry pushed to a second row would have a larger top than the first entry, even if
        // its right edge still lay within the bar.
        const QRect place = form.menuBar()->actionGeometry(menu);
        EXPECT_LE(place.right(), form.menuBar()->width()) << menu->text().toStdString();
        EXPECT_EQ(place.top(), form.menuBar()->actionGeometry(form.menuBar()->actions().front()).top());
    }
    struct Hint {
        const char* name;
        QWidget* widget;
        QString tooltip, status;
    };
    const Hint hints[] = {
        {"Speed_Open", form.Speed_Open, QStringLiteral("Open a picture file"), QStringLiteral("Open a picture file")},
        {"SpeedButton2", form.SpeedButton2, QStringLiteral("Exit"), QStringLiteral("Exit")},
        {"Speed_About", form.Speed_About, QStringLiteral("Version information"), QStringLiteral("Version information")},
        {"SpeedButton1", form.SpeedButton1, QStringLiteral("help topics"), QStringLiteral("help topics")},
        {"Original_View", form.Original_View, QStringLiteral("Picture display area"), QStringLiteral("Picture display area")},
        {"Button_Output", form.Button_Output, QStringLiteral("Creates the punch file"), QStringLiteral("Creates the punch file")},
        {"Button_dxf", form.Button_dxf, QStringLiteral("Creates the DXF file"), QStringLiteral("Creates the DXF file")},
    };
    // The status line keeps 20 pixels spare: if it were 380 wide, a hint could take up to 360.
    for (const Hint& hint : hints) {
        EXPECT_EQ(hint.widget->toolTip(), hint.tooltip) << hint.name;
        EXPECT_EQ(hint.widget->statusTip(), hint.status) << hint.name;
        // The status line shows the whole hint.
        EXPECT_LE(QFontMetrics(form.StatusLine->font()).horizontalAdvance(hint.status), form.StatusLine->width() - 20)
            << hint.name;
    }
    // The sizes are those of the Japanese window.
    EXPECT_EQ(form.Button_Output->geometry(), QRect(204, 238, 160, 38));
    // This button covers x 12 to 171 and the other begins at 204, which leaves 32 pixels between
    // them. A longer English caption must therefore fit within 160 and not stretch the button.
    EXPECT_EQ(form.Button_dxf->geometry(), QRect(12, 238, 160, 38));
}

TEST_F(LanguageTest, ConditionsDialogInEnglishClosedAndOpen) {
    WriteSettings("[OPTION]\nLanguage=en\n[DIE]\nD5.0=T50\nD8.0=T51\n");
    StartUp();
    TSpanForm& form = *spanForm;
    // The same dialog is checked twice, and the order matters: as made it counts 0 dies, and after
    // the preparation 2, one for each line of the [DIE] section.
    for (const bool prepared : {false, true}) {
        if (prepared) form.PreparePunchConditions(640, 480);
        SCOPED_TRACE(prepared ? "prepared" : "as made");
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Punching Conditions"));
        ExpectCaptions({
            {"Label1", form.Label1, QStringLiteral("① Width")},
            {"Label2", form.Label2, QStringLiteral("② Height")},
            {"Label3", form.Label3, QStringLiteral("③ Centre X")},
            {"Label4", form.Label4, QStringLiteral("④ Centre Y")},
            {"Label5", form.Label5, QStringLiteral("⑤Pitch")},
            {"hachinosu", form.hachinosu, QStringLiteral("Honeycomb layout")},
            {"Label9", form.Label9, QStringLiteral("Dies used")},
            {"Edit_Tnum", form.Edit_Tnum, prepared ? QStringLiteral("2") : QStringLiteral("0")},
            {"DieAdd", form.DieAdd, QStringLiteral("Die Add")},
            {"DieIns", form.DieIns, QStringLiteral("Die Insert")},
            {"DieDel", form.DieDel, QStringLiteral("Die Delete")},
            {"Button1", form.Button1, QStringLiteral("OK")},
        });
        // A caption ends before the field beside it begins.
        for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4, form.Label5, form.Label9})
            EXPECT_LT(label->x() + Advance(label, label->text()), form.Edit_haba->x()) << label->objectName().toStdString();
        EXPECT_EQ(form.Edit_Tnum->statusTip(), QStringLiteral("The number of punches in use"));
        EXPECT_EQ(form.ToolList->statusTip(), QStringLiteral("The list of punches in use"));
        EXPECT_EQ(form.size(), QSize(282, 399));
    }
    // Open, with the preview: every caption and every value of the panes fits its control.
    EXPECT_EQ(form.Button_Detail->text(), QStringLiteral("More(&D) >>"));
    // The handler toggles: this call opens the preview, the next one closes it, and the button's
    // caption changes with it.
    form.Button_DetailClick();
    ASSERT_TRUE(form.PreviewOpen());
    EXPECT_EQ(form.Button_Detail->text(), QStringLiteral("<< Less(&D)"));
    ExpectEveryTextFits(form);
    form.Button_DetailClick();
    // ExpectEveryTextFits left the dialog showing. Once closed and hidden it must be back at
    // exactly the size it had before the preview was opened.
    form.hide();
    EXPECT_EQ(form.size(), QSize(282, 399));

    // The dialog's messages in English, their titles as they are.
    form.Edit_haba->setText(QStringLiteral("1"));
    form.Button1Click();
    // Exactly one message also proves that preparing the dialog and opening and closing its
    // preview said nothing. It is an ASSERT because the next lines index the list.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, QStringLiteral("The width is too narrow"));
    EXPECT_EQ(prompts.Messages()[0].title, QStringLiteral("vodaded"));
    // No entry of the die list was selected in this test, so the deletion answers with a request
    // to select one.
    form.DieDelClick();
    EXPECT_EQ(prompts.Messages().back().text, QStringLiteral("Please select the entry to delete"));
    EXPECT_EQ(prompts.Messages().back().title, QStringLiteral("Ombrelo"));
}

// The open dialog in Japanese: its panes leave every field its room too.
TEST_F(LanguageTest, OpenDialogInJapaneseFits) {
    // There is no [OPTION] section here, so the language falls back to Japanese.
    WriteSettings("[DIE]\nD5.0=T50\nD8.0=T51\n");
    StartUp();
    TSpanForm& form = *spanForm;
    form.PreparePunchConditions(640, 480);
    form.Button_DetailClick();
    ASSERT_TRUE(form.PreviewOpen());
    EXPECT_EQ(form.Button_Detail->text(), QStringLiteral("<< 詳細(&D)"));
    ExpectEveryTextFits(form);
}

TEST_F(LanguageTest, AboutBoxInEnglish) {
    WriteSettings("[OPTION]\nLanguage=en\n");
    StartUp();
    TAboutBox& box = *aboutBox;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    // The about box is never shown here; its captions are measured against the sizes the controls
    // have as made.
    ExpectCaptions({
        {"ProductName", box.ProductName, QStringLiteral("Product Name : Ombrelo Image")},
        {"Version", box.Version, QStringLiteral("Version1.03")},
        {"OKButton", box.OKButton, QStringLiteral("OK")},
    });
    EXPECT_EQ(box.size(), QSize(340, 374));
}

TEST_F(LanguageTest, JapaneseUnlessTheSettingsSayEnglish) {
    struct Case {
        QByteArray settings;
        Language language;
    };
    // The empty entry means no file at all, "fr" is a language the program does not have, and the
    // last holds bytes that are no settings text. The space after \xFF is needed: a "b" directly
    // behind it would be read as another hex digit.
    const Case cases[] = {
        {{}, Language::Japanese},
        {"[OPTION]\nLanguage=ja\n", Language::Japanese},
        {"[OPTION]\nLanguage=en\n", Language::English},
        {"[OPTION]\nLanguage=fr\n", Language::Japanese},
        {"\x01\x02\xFF binary", Language::Japanese},
    };
    for (const Case& c : cases) {
        // Without the removal, a file left by an earlier case could stand in for the missing one.
        QFile::remove(dir.filePath(QStringLiteral("ombrelo.ini")));
        if (!c.settings.isEmpty()) WriteSettings(c.settings);
        EXPECT_EQ(StartUpLanguage(), c.language) << c.settings.toStdString();
    }
    // The Japanese window is what it always was.
    StartUp();
    // The bytes of the last case are still in the file, so these windows were started from
    // unreadable settings.
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Ombrelo 画像打ち抜き"));
    EXPECT_EQ(HelpFile(), QStringLiteral("Ombrelo.hlp"));
    EXPECT_EQ(mainForm->Button_Output->text(), QStringLiteral("パンチデータ出力"));
    EXPECT_EQ(mainForm->FileMenu->title(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(spanForm->Label1->text(), QStringLiteral("①巾寸法"));
    EXPECT_EQ(aboutBox->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
}

TEST_F(LanguageTest, OurMessagesInTheWindowsLanguage) {
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    // Each pass is a complete start of the program in one language, in the order Japanese,
    // English.
    for (const bool english : {false, true}) {
        WriteSettings(english ? "[OPTION]\nLanguage=en\n" : "[OPTION]\nLanguage=ja\n");
        StartUp();
        // Drops what the previous pass recorded, so that the count below covers this pass alone.
        prompts.calls.clear();
        // As the open command's errors do, through the general error report.
        OpenAtStartUp(*mainForm, missing);
        // Gives events still queued after the opening their turn before the messages are counted.
        QApplication::processEvents();
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text, missing + (english ? QStringLiteral(": No such file or directory")
                                                                 : QStringLiteral(": ファイルまたはフォルダがありません")));
        EXPECT_EQ(prompts.Messages()[0].icon, MessageIcon::Stop);
        // The same order as in TearDown. Without it, the next StartUp() would build its new
        // windows while the old ones still existed, and the settings object of this pass would
        // outlive its file's contents.
        spanForm.reset();
        aboutBox.reset();
        mainForm.reset();
        IniFile.reset();
    }
}

TEST(EnglishHelp, SameTopicsAndContextNumbersAsTheJapanese) {
    // The lambda returns a value, and ASSERT macros work only in functions returning void, hence
    // EXPECT. A file that cannot be opened fails there and gives an empty list.
    auto topics = [](const char* name) {
        QFile file(QStringLiteral(OMBRELO_BIN_DIR "/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        std::vector<int> contexts;
        for (const HelpTopic& topic : ParseHelpFile(QString::fromUtf8(file.readAll()))) contexts.push_back(topic.context);
        return contexts;
    };
    const std::vector<int> japanese = topics("Ombrelo.hlp");
    // Two empty lists would compare equal below, so the Japanese one must hold something. The
    // comparison covers the order of the topics as well as their numbers.
    EXPECT_FALSE(japanese.empty());
    EXPECT_EQ(topics("Ombrelo.en.hlp"), japanese);
}

// The texts of the widgets of the modal window that opens while `open` runs, which then closes it.
QStringList TextsOfModal(const std::function<void()>& open) {
    QStringList texts;
    // The timer is queued before open() runs and fires in the event loop of the modal window,
    // since open() itself blocks. So `open` must run an event loop: the lambda holds a reference
    // to the local list, which is gone once this function returns.
    QTimer::singleShot(0, [&texts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        texts << modal->windowTitle();
        // Texts are taken raw, access keys included, which is why the tests look for "保存(&S)" with
        // its "&".
        for (const QLabel* label : modal->findChildren<QLabel*>()) texts << label->text();
        for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>()) texts << button->text();
        // Rejecting ends the dialog's own loop as a cancel would, and only then does open()
        // return.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    open();
    return texts;
}

// Calls QtPrompts directly and so opens real dialogs, unlike LanguageTest, whose prompts are
// scripted. TextsOfModal() answers them by cancelling.
class QtTextsTest : public ::testing::Test {
protected:
    void SetUp() override { SetPrompts(nullptr); }
    void TearDown() override { InstallWindowLanguage(Language::Japanese); }

    QtPrompts prompts;
};

// Needs Qt's translations installed (qt6-translations-l10n, from scripts/install-deps).
TEST_F(QtTextsTest, StandardDialogsSpeakTheWindowsLanguage) {
    InstallWindowLanguage(Language::Japanese);
    ASSERT_TRUE(QtTextsTranslated()) << "qtbase_ja.qm is not in Qt's translations folder";
    // The labels can be found only if the save dialog is built from Qt's own widgets; a platform's
    // native dialog has no child widgets to search.
    const QStringList save = TextsOfModal([this] { prompts.SaveFile(nullptr, QStringLiteral("nct"), QString()); });
    EXPECT_TRUE(save.contains(QStringLiteral("ファイル名(&N):"))) << save.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(save.contains(QStringLiteral("キャンセル"))) << save.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(save.contains(QStringLiteral("保存(&S)"))) << save.join(QLatin1Char('|')).toStdString();
    const QStringList query = TextsOfModal([this] { prompts.InputQuery(nullptr, QStringLiteral("Die add"), QStringLiteral("ダイ説明文"), {}); });
    EXPECT_TRUE(query.contains(QStringLiteral("キャンセル"))) << query.join(QLatin1Char('|')).toStdString();
    const QStringList box = TextsOfModal([this] { prompts.MessageBox(nullptr, QStringLiteral("x"), QStringLiteral("Ombrelo"), MessageIcon::None); });
    // Qt's Japanese for the message box's button.
    EXPECT_TRUE(box.contains(QCoreApplication::translate("QPlatformTheme", "OK"))) << box.join(QLatin1Char('|')).toStdString();
    // The check on OK compares with whatever Qt translates, which would also hold without a
    // translation. This fixed text shows that the same context really is in Japanese.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));

    InstallWindowLanguage(Language::English);
    // Qt's source texts are English, so no translation is loaded for this language. Switching
    // within one process also shows that the Japanese one is taken out again.
    EXPECT_FALSE(QtTextsTranslated());
    const QStringList english = TextsOfModal([this] { prompts.SaveFile(nullptr, QStringLiteral("nct"), QString()); });
    EXPECT_TRUE(english.contains(QStringLiteral("File &name:"))) << english.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Cancel"))) << english.join(QLatin1Char('|')).toStdString();
}

TEST_F(QtTextsTest, WithoutQtsTranslationTheDialogsStayEnglish) {
    QTemporaryDir empty;
    // The second argument is the folder searched for Qt's translations. An empty one gives the
    // state of a system without them, whatever is installed on this machine.
    InstallWindowLanguage(Language::Japanese, empty.path());
    EXPECT_FALSE(QtTextsTranslated());
    const QStringList save = TextsOfModal([this] { prompts.SaveFile(nullptr, QStringLiteral("nct"), QString()); });
    EXPECT_TRUE(save.contains(QStringLiteral("Cancel"))) << save.join(QLatin1Char('|')).toStdString();
    // Our own texts are still Japanese.
    EXPECT_EQ(Message::Tr("Permission denied"), "アクセス権がありません");
}

}  // namespace
}  // namespace ombrelo
