// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: settings of its position, layout, hints, loading and dropping pictures, the
// view's scroll positions, the help commands.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/main_form.h"
#include "app/about.h"
#include "core/settings/settings.h"
#include "platform/qt/error_report.h"
#include "platform/qt/help_viewer.h"
#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// Title expected on error boxes for failed loads and failed saves of the settings. It differs from
// the plain "Ombrelo" that begins the caption and heads the messages about a missing picture or a
// missing help file, so the tests compare the two separately.
const QString ApplicationTitleText = QStringLiteral("Ombrelo 画像打ち抜き");

// Gives each test its own temporary directory, scripted answers in place of real dialogs, and at
// most one window held in form. The program under test keeps its state in globals (IniFile,
// ImageFileName, the prompts pointer, the executable path), so SetUp puts these into a known state
// before a window exists and TearDown undoes what would outlast the fixture. A test normally
// prepares files or answers, calls Open(), acts on the window, then reads the window, the globals,
// prompts.calls or the stored file.
class MainFormTest : public ::testing::Test {
protected:
    // Runs before the window is made, because the window takes its settings path and the start and
    // stop file names from the executable path. The three file names are globals and would
    // otherwise carry over from the test before.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        SetApplicationTitle(ApplicationTitleText);
        SetHelpFile(QStringLiteral(OMBRELO_BIN_DIR "/Ombrelo.hlp"));
        // The executable need not exist; its directory is what counts. ombrelo.ini, start.nct and
        // stop.nct are expected beside it, which keeps the tests inside the temporary directory.
        SetExecutablePath(dir.filePath(QStringLiteral("ombrelo")));
        ImageFileName.clear();
        StartFileName.clear();
        StopFileName.clear();
    }

    // The window goes first, while its prompts and IniFile still exist. IniFile is reset here for
    // the tests that never close their window, since closing is what normally releases it. The
    // prompts pointer must be cleared because it points at a member of this fixture.
    void TearDown() override {
        form.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
    }

    QString SettingsPath() const { return dir.filePath(QStringLiteral("ombrelo.ini")); }

    // Must be called before Open(), as the position is read when the window opens. A failed ASSERT
    // leaves this helper alone, not the calling test. The data reaches the disk when file is
    // destroyed at the end of the function.
    void WriteSettings(const QByteArray& text) const {
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A missing file and an empty one both give an empty array, so a caller that needs to tell
    // them apart has to check for existence itself.
    QByteArray ReadSettings() const {
        QFile file(SettingsPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // Waits until the window is exposed, so that geometry and native window handle are usable on
    // return. The assignment builds the new window before it deletes an old one; a test that opens
    // several in turn therefore calls form.reset() between them to keep two from sharing the
    // globals.
    TMainForm& Open() {
        form = std::make_unique<TMainForm>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    // Writes BMP data whatever the extension in name says, so a file called b.jpg made here does
    // not hold a JPEG. The single fill colour lets a test check one pixel for the whole picture.
    QString Picture(const QString& name, int width, int height, QColor colour = QColor(40, 80, 120)) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    // The file exists and can be read but does not decode, which tests a different failure from a
    // path that is missing.
    QString Garbage(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
        return path;
    }

    // Drags the files over a control of the window and drops them there, as the window
    // system delivers it: the enter finds the drop target, the drop goes to that target.
    void Drop(const QStringList& names, QWidget* over = nullptr) {
        // Without a control the drop lands on the picture area. This reads form, so Open() must
        // have been called before.
        if (!over) over = form->ScrollBox->viewport();
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& name : names) urls << QUrl::fromLocalFile(name);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so mime and the events may live on the stack. An enter
        // that nobody accepts ends the helper here, and the drop is never sent.
        QCoreApplication::sendEvent(over, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &drop);
    }

    // Deleted with its contents after each test, so a test starts without a settings file unless
    // it writes one.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

// --- start, position, close -------------------------------------------------------------------

TEST_F(MainFormTest, FirstStartWithoutSettingsOpensAt100And100AndCreatesTheFileOnClose) {
    TMainForm& f = Open();
    EXPECT_EQ(MainForm, &f);
    EXPECT_EQ(f.pos(), QPoint(100, 100));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
    EXPECT_EQ(StartFileName, dir.filePath(QStringLiteral("start.nct")));
    EXPECT_EQ(StopFileName, dir.filePath(QStringLiteral("stop.nct")));
    ASSERT_NE(IniFile, nullptr);
    EXPECT_EQ(QString::fromStdString(IniFile->Path()), SettingsPath());
    // Opening must not create the file; the position is written on closing. This check gives the
    // later read its meaning.
    EXPECT_FALSE(QFile::exists(SettingsPath()));

    EXPECT_TRUE(f.close());
    EXPECT_EQ(IniFile, nullptr);
    const QByteArray text = ReadSettings();
    ASSERT_FALSE(text.isEmpty());
    // Reads the file from disk through a fresh object, because IniFile is already gone and its
    // values in memory would prove nothing about what was stored.
    ProfileFile stored(SettingsPath().toStdString());
    // ReadSection returns the key names, so this also fixes their order and rules out further keys
    // in the section.
    EXPECT_EQ(stored.ReadSection("WINDOW"), (std::vector<std::string>{"TOP", "LEFT"}));
    EXPECT_EQ(stored.ReadInteger("WINDOW", "TOP", 0), 100);
    EXPECT_EQ(stored.ReadInteger("WINDOW", "LEFT", 0), 100);
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(MainFormTest, AStoredPositionIsRestoredAsReadEvenOffTheScreen) {
    struct Case {
        QByteArray settings;
        QPoint position;
    };
    // TOP is the y and LEFT the x coordinate, so TOP=250 with LEFT=330 gives QPoint(330, 250).
    // Text that is no whole number falls back to 100: abc, an empty value, and also 80.5, which is
    // not cut to 80. Hexadecimal counts as a number, so 0x20 gives 32. Values off the screen are
    // kept, not clamped.
    const Case cases[] = {
        {"[WINDOW]\nTOP=250\nLEFT=330\n", QPoint(330, 250)},
        {"[WINDOW]\nTOP=-5000\nLEFT=9000\n", QPoint(9000, -5000)},
        {"[WINDOW]\nTOP=abc\nLEFT=80.5\n", QPoint(100, 100)},
        {"[WINDOW]\nTOP=\nLEFT=0x20\n", QPoint(32, 100)},
    };
    // The window is destroyed without being closed, and the next pass overwrites the file before
    // it opens another, so each case is read from its own text.
    for (const Case& c : cases) {
        WriteSettings(c.settings);
        TMainForm& f = Open();
        EXPECT_EQ(f.pos(), c.position) << c.settings.constData();
        form.reset();
    }
}

TEST_F(MainFormTest, EveryClosingRouteSavesThePosition) {
    const std::pair<const char*, std::function<void(TMainForm&)>> routes[] = {
        // The window manager's close box and its close key both arrive as a close request.
        {"close box", [](TMainForm& f) { f.windowHandle()->close(); }},
        {"FileExitItem", [](TMainForm& f) { f.FileExitItem->trigger(); }},
        {"SpeedButton2", [](TMainForm& f) { QTest::mouseClick(f.SpeedButton2, Qt::LeftButton); }},
    };
    for (const auto& [name, closeBy] : routes) {
        // Removing the file keeps the position saved by one route from satisfying the checks of
        // the next. With no file the window opens at 100, 100, so the move below is also a real
        // change.
        QFile::remove(SettingsPath());
        TMainForm& f = Open();
        f.move(130, 140);
        closeBy(f);
        EXPECT_FALSE(f.isVisible()) << name;
        EXPECT_EQ(IniFile, nullptr) << name;
        ProfileFile stored(SettingsPath().toStdString());
        EXPECT_EQ(stored.ReadInteger("WINDOW", "TOP", 0), 140) << name;
        EXPECT_EQ(stored.ReadInteger("WINDOW", "LEFT", 0), 130) << name;
        form.reset();
    }
}

TEST_F(MainFormTest, APositionThatCannotBeWrittenIsReportedAndTheWindowClosesAllTheSame) {
    // A directory with the name of the settings file makes writing fail while the window can still
    // open with its default position.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ombrelo.ini")));
    TMainForm& f = Open();
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(IniFile, nullptr);
    // Exactly one message is expected: the failed write must neither pass silently nor be reported
    // twice, and it must not keep the window open.
    const auto messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ApplicationTitleText);
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(messages[0].text.contains(SettingsPath())) << messages[0].text.toStdString();
}

// --- layout -------------------------------------------------------------------------------------

TEST_F(MainFormTest, TheControlsStandAtTheirPlacesInTheClientArea) {
    TMainForm& f = Open();
    EXPECT_EQ(f.Client()->size(), QSize(374, 321));
    // The client area begins below the menu bar. The places that follow are relative to it, and
    // tests that want a certain client height add the menu bar's height to the window's.
    EXPECT_EQ(f.Client()->mapTo(&f, QPoint(0, 0)), QPoint(0, f.menuBar()->height()));
    // The bands stack without gaps at the top: the bar ends at 41, where the scroll box begins,
    // and the box ends at 41 + 181 = 222. The status line fills the last 30 of the 321 rows, from
    // 291.
    const std::pair<QWidget*, QRect> places[] = {
        {f.SpeedBar, QRect(0, 0, 374, 41)},
        {f.Speed_Open, QRect(8, 5, 31, 31)},
        {f.SpeedButton2, QRect(128, 5, 31, 31)},
        {f.Speed_About, QRect(168, 5, 30, 31)},
        {f.SpeedButton1, QRect(208, 5, 30, 31)},
        {f.ScrollBox, QRect(0, 41, 374, 181)},
        {f.Button_dxf, QRect(12, 238, 160, 38)},
        {f.Button_Output, QRect(204, 238, 160, 38)},
        {f.StatusLine, QRect(0, 291, 374, 30)},
    };
    for (const auto& [control, place] : places) EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
    // The tab order holds the two push buttons alone, Button_Output first.
    f.EnableOutputs();
    // Disabled controls are filtered out below, which is why the outputs were enabled first. The
    // focus chain is circular, so the walk ends when it returns to the window; the window() test
    // drops widgets that are windows of their own, such as menus.
    QList<QWidget*> tabStops;
    for (QWidget* w = f.nextInFocusChain(); w != &f; w = w->nextInFocusChain())
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == &f) tabStops.append(w);
    EXPECT_EQ(tabStops, (QList<QWidget*>{f.Button_Output, f.Button_dxf}));
    f.Button_Output->setEnabled(false);
    f.Button_dxf->setEnabled(false);
    EXPECT_FALSE(f.Button_Output->isEnabled());
    EXPECT_FALSE(f.Button_dxf->isEnabled());
    EXPECT_EQ(f.Button_Output->text(), QStringLiteral("パンチデータ出力"));
    EXPECT_EQ(f.Button_dxf->text(), QStringLiteral("ＤＸＦ出力"));
    EXPECT_EQ(f.Button_Output->font().pixelSize(), 18);
    EXPECT_EQ(f.font().pixelSize(), 15);
}

TEST_F(MainFormTest, TheButtonsFollowTheBottomRightCornerOnResize) {
    TMainForm& f = Open();
    // The client area grows from 374 x 321 to 500 x 400, that is by 126 and 79. The buttons keep
    // their size and move by both amounts: Button_Output goes from 204, 238 to 330, 317. The
    // scroll box takes up the growth instead, 181 + 79 = 260 high, and the status line moves down
    // to 291 + 79 = 370.
    f.resize(500, f.menuBar()->height() + 400);
    EXPECT_EQ(f.Client()->size(), QSize(500, 400));
    EXPECT_EQ(f.ScrollBox->geometry(), QRect(0, 41, 500, 260));
    EXPECT_EQ(f.Button_Output->geometry(), QRect(330, 317, 160, 38));
    EXPECT_EQ(f.Button_dxf->geometry(), QRect(138, 317, 160, 38));
    EXPECT_EQ(f.StatusLine->geometry(), QRect(0, 370, 500, 30));
    EXPECT_EQ(f.SpeedBar->geometry(), QRect(0, 0, 500, 41));
}

TEST_F(MainFormTest, TheOuterWindowNeverGetsSmallerThan322By292) {
    TMainForm& f = Open();
    f.resize(100, 100);
    // The minimum applies to the outer size with the window frame, hence frameGeometry() here,
    // while the check further down uses size(), which leaves the frame out.
    EXPECT_EQ(f.frameGeometry().size(), QSize(322, 292));
    // Above the minimum the window takes the size asked for; the frame adds to it.
    f.resize(330, 300);
    EXPECT_EQ(f.size(), QSize(330, 300));
}

// --- hints --------------------------------------------------------------------------------------

TEST(Hints, TheTooltipIsThePartBeforeTheBarAndTheStatusLineThePartAfterIt) {
    // The split is at the first bar, so "tip|status|more" keeps its second bar in the status part.
    // A hint without a bar serves as both parts, whereas a bar at either end leaves that part
    // empty.
    const struct {
        const char* hint;
        const char* tooltip;
        const char* status;
    } cases[] = {
        {"バージョン情報|バージョン情報", "バージョン情報", "バージョン情報"},
        {"終了", "終了", "終了"},
        {"tip|status|more", "tip", "status|more"},
        {"|status", "", "status"},
        {"tip|", "tip", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HintTooltip(QString::fromUtf8(c.hint)), QString::fromUtf8(c.tooltip)) << c.hint;
        EXPECT_EQ(HintStatus(QString::fromUtf8(c.hint)), QString::fromUtf8(c.status)) << c.hint;
    }
}

TEST_F(MainFormTest, TheStatusLineShowsTheHintOfTheControlUnderTheMouse) {
    TMainForm& f = Open();
    const std::pair<QWidget*, QString> controls[] = {
        {f.Speed_Open, QStringLiteral("画像ファイルのオープン")},
        {f.SpeedButton2, QStringLiteral("終了")},
        {f.Speed_About, QStringLiteral("バージョン情報")},
        {f.SpeedButton1, QStringLiteral("help topics")},
        {f.Original_View, QStringLiteral("画像の表示領域")},
        {f.Button_dxf, QStringLiteral("DXFファイル作成の実行")},
        {f.Button_Output, QStringLiteral("パンチファイル作成の実行")},
    };
    for (const auto& [control, hint] : controls) {
        EXPECT_EQ(control->toolTip(), hint);
        // The events are sent straight to the control, so the result does not depend on where the
        // real pointer is. Leaving has to empty the line again, or the hint would stay after the
        // mouse has gone.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(control, &enter);
        EXPECT_EQ(f.StatusLine->currentMessage(), hint);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(control, &leave);
        EXPECT_EQ(f.StatusLine->currentMessage(), QString());
    }
}

TEST_F(MainFormTest, HighlightedMenuItemsShowTheirHintsAndTheHelpItemsEmptyTheLine) {
    TMainForm& f = Open();
    const struct {
        QMenu* menu;
        QAction* item;
        QString hint;
    } items[] = {
        {f.FileMenu, f.FileOpenItem, QStringLiteral("画像ファイルを開きます")},
        {f.FileMenu, f.FileExitItem, QStringLiteral("このアプリケーションを終了します")},
        {f.Help1, f.Contents1, QString()},
        {f.Help1, f.SearchforHelpOn1, QString()},
        {f.Help1, f.About1, QString()},
    };
    for (const auto& c : items) {
        // Puts text in the line first, so that an empty hint has to clear it. Otherwise the help
        // items would pass simply because the line was empty from the start.
        f.ShowHint(QStringLiteral("something before"));
        f.menuBar()->setActiveAction(c.menu->menuAction());
        c.menu->setActiveAction(c.item);
        EXPECT_EQ(f.StatusLine->currentMessage(), c.hint) << c.item->text().toStdString();
        // Closes the menu before the next pass, so that one still open does not interfere with the
        // next item's highlighting.
        c.menu->hide();
    }
    EXPECT_EQ(f.FileMenu->title(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(f.FileOpenItem->text(), QStringLiteral("イメージを開く(&O)..."));
    EXPECT_TRUE(f.N4->isSeparator());
    EXPECT_EQ(f.FileExitItem->text(), QStringLiteral("終了(&X)"));
    EXPECT_EQ(f.Help1->title(), QStringLiteral("ヘルプ(&H)"));
    EXPECT_EQ(f.Contents1->text(), QStringLiteral("目次(&C)"));
    EXPECT_EQ(f.SearchforHelpOn1->text(), QStringLiteral("トピックの検索(&S)..."));
    EXPECT_EQ(f.About1->text(), QStringLiteral("バージョン情報(&A)..."));
}

// --- loading through the dialog -------------------------------------------------------------------

TEST_F(MainFormTest, ACancelledOpenDialogChangesNothing) {
    TMainForm& f = Open();
    // An empty optional stands for the user cancelling the dialog.
    prompts.openAnswers = {std::nullopt};
    QTest::mouseClick(f.Speed_Open, Qt::LeftButton);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
    EXPECT_FALSE(f.Button_Output->isEnabled());
    EXPECT_EQ(ImageFileName, QString());
    EXPECT_EQ(f.ViewPicture().Width(), 0);
}

TEST_F(MainFormTest, APictureOpenedThroughTheDialogIsShownAndEnablesTheOutputs) {
    TMainForm& f = Open();
    // Three different colour values and unequal sides, so that swapped channels or swapped width
    // and height would show up in the checks below.
    const QString path = Picture(QStringLiteral("rose.bmp"), 30, 20, QColor(10, 20, 30));
    prompts.openAnswers = {path};
    f.FileOpenItem->trigger();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo - ") + path);
    EXPECT_EQ(ImageFileName, path);
    EXPECT_TRUE(f.Button_Output->isEnabled());
    EXPECT_TRUE(f.Button_dxf->isEnabled());
    EXPECT_EQ(f.ViewPicture().Width(), 30);
    EXPECT_EQ(f.ViewPicture().Height(), 20);
    // The colour comes back with blue in the high byte and red in the low one: 30, 20, 10 is 0x1E,
    // 0x14, 0x0A. The last column and row are read to cover the picture's far corner.
    EXPECT_EQ(f.ViewPicture().Pixel(29, 19), 0x1E140Au);
    EXPECT_EQ(f.Original_View->pixmap().size(), QSize(30, 20));
    EXPECT_EQ(f.Original_View->pixmap().toImage().pixelColor(5, 5), QColor(10, 20, 30));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(MainFormTest, TheDialogRouteAlsoLoadsAJpegEndingInJpeg) {
    TMainForm& f = Open();
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The dialog takes .jpeg although a drop refuses that extension; the two routes do not share
    // one filter.
    const QString path = dir.filePath(QStringLiteral("photo.jpeg"));
    ASSERT_TRUE(image.save(path, "JPEG"));
    prompts.openAnswers = {path};
    f.FileOpenItem->trigger();
    EXPECT_EQ(ImageFileName, path);
    EXPECT_EQ(f.ViewPicture().Width(), 8);
}

TEST_F(MainFormTest, APictureThatFailsToLoadIsReportedAndNothingElseChanges) {
    TMainForm& f = Open();
    // A good picture is loaded first, so that the name, caption and view have something to lose
    // when the second load fails.
    const QString good = Picture(QStringLiteral("good.bmp"), 12, 10);
    prompts.openAnswers = {good};
    f.FileOpenItem->trigger();
    const QString broken = Garbage(QStringLiteral("broken.bmp"));
    prompts.openAnswers = {broken};
    f.ScrollBox->horizontalScrollBar()->setValue(0);
    // A real click, so that the error travels the event dispatch as it does in the program.
    QTest::mouseClick(f.Speed_Open, Qt::LeftButton);
    const auto messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ApplicationTitleText);
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(messages[0].text.contains(broken)) << messages[0].text.toStdString();
    EXPECT_EQ(ImageFileName, good);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo - ") + good);
    EXPECT_EQ(f.ViewPicture().Width(), 12);
    EXPECT_EQ(f.Original_View->pixmap().size(), QSize(12, 10));
    // The button the error escaped from is usable again.
    EXPECT_FALSE(f.Speed_Open->isDown());
    prompts.openAnswers = {std::nullopt};
    QTest::mouseClick(f.Speed_Open, Qt::LeftButton);
    // The last recorded call was the error message, so finding "open" here shows that the second
    // click really brought up the dialog again.
    EXPECT_EQ(prompts.calls.back().kind, QStringLiteral("open"));
}

TEST_F(MainFormTest, AFailedFirstLoadLeavesTheOutputsDisabled) {
    TMainForm& f = Open();
    // This path is never created, so the load fails on a missing file and not on bad content.
    prompts.openAnswers = {dir.filePath(QStringLiteral("missing.bmp"))};
    QTest::mouseClick(f.Speed_Open, Qt::LeftButton);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_FALSE(f.Button_Output->isEnabled());
    EXPECT_FALSE(f.Button_dxf->isEnabled());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
}

// --- drops --------------------------------------------------------------------------------------

TEST(DroppedNames, OnlyJpgAndBmpQualifyWhateverTheirLetterCase) {
    // The extension is lowercased and keeps its dot. It starts at the last dot of the file name:
    // archive.tar.bmp gives .bmp, while the dot in the directory p.d does not count. A name that
    // is nothing but .bmp still qualifies, and a trailing dot alone gives "." and does not.
    const struct {
        const char* name;
        const char* extension;
        bool qualifies;
    } cases[] = {
        {"/p/b.jpg", ".jpg", true},
        {"/p/A.bmp", ".bmp", true},
        {"/p/PHOTO.JPG", ".jpg", true},
        {"/p/Photo.Bmp", ".bmp", true},
        {"/p/photo.jpeg", ".jpeg", false},
        {"/p/readme", "", false},
        {"/p.d/readme", "", false},
        {"/p/archive.tar.bmp", ".bmp", true},
        {"/p/.bmp", ".bmp", true},
        {"/p/写真.JPG", ".jpg", true},
        {"/p/trailing.", ".", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(DroppedExtension(name), QString::fromUtf8(c.extension)) << c.name;
        // Qualifying is decided by the name alone; these paths are not created.
        EXPECT_EQ(FirstDroppedPicture({name}).has_value(), c.qualifies) << c.name;
    }
}

TEST(DroppedNames, AreSortedWithoutRegardToLetterCase) {
    // A plain comparison by character code would put C.txt before b.jpg, since capitals come
    // before small letters. The sort drops no names, so C.txt stays in the list.
    EXPECT_EQ(SortDroppedNames({QStringLiteral("/p/b.jpg"), QStringLiteral("/p/A.bmp"), QStringLiteral("/p/C.txt")}),
              (QStringList{QStringLiteral("/p/A.bmp"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/C.txt")}));
    // Sorted, the names are a.jpeg, M.JPG, z.bmp. The first has an extension that does not qualify
    // and is passed over, which leaves M.JPG.
    EXPECT_EQ(FirstDroppedPicture(SortDroppedNames({QStringLiteral("/p/z.bmp"), QStringLiteral("/p/a.jpeg"),
                                                    QStringLiteral("/p/M.JPG")})),
              QStringLiteral("/p/M.JPG"));
}

TEST_F(MainFormTest, TheCaptionShowsThePictureNameAsItStands) {
    TMainForm& f = Open();
    // Qt reads [*] in a widget's title as the place of the modified marker and a doubled [*][*] as
    // one literal [*]. File names containing these must be escaped, or parts of them would vanish
    // from the caption. The cases cover a single marker, a doubled one and two apart, over both
    // loading routes.
    const struct {
        const char* name;
        bool drop;
    } cases[] = {{"rose[*].bmp", false}, {"[*][*]x.bmp", true}, {"a[*]b[*]c.bmp", false}};
    for (const auto& c : cases) {
        const QString path = Picture(QString::fromUtf8(c.name), 2, 2);
        QString prefix = QStringLiteral("Ombrelo - ");
        if (c.drop) {
            Drop({path});
            prefix = QStringLiteral("Vodaded - ");
        } else {
            prompts.openAnswers = {path};
            f.FileOpenItem->trigger();
        }
        // The native window's title is compared, since it is the text after Qt has processed the
        // markers; windowTitle() would return the text as it was set.
        EXPECT_EQ(f.windowHandle()->title(), prefix + path) << c.name;
    }
}

TEST_F(MainFormTest, DroppingTwoPicturesLoadsTheFirstInSortedOrder) {
    TMainForm& f = Open();
    const QString b = Picture(QStringLiteral("b.jpg"), 5, 5);  // never read: it sorts after A.bmp
    const QString a = Picture(QStringLiteral("A.bmp"), 40, 30);
    // Passed in reverse order, so that taking the first name without sorting would pick the wrong
    // file.
    Drop({b, a});
    EXPECT_EQ(ImageFileName, a);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vodaded - ") + a);
    EXPECT_EQ(f.ViewPicture().Width(), 40);
    EXPECT_TRUE(f.Button_Output->isEnabled());
    EXPECT_TRUE(f.Button_dxf->isEnabled());
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(MainFormTest, ADropWithoutAQualifyingNameStillEnablesTheOutputsAndSetsTheCaption) {
    TMainForm& f = Open();
    Drop({dir.filePath(QStringLiteral("photo.jpeg")), dir.filePath(QStringLiteral("readme"))});
    // The caption is built from ImageFileName even when nothing was loaded. Here that is still
    // empty, which leaves the bare prefix; after a picture has been opened, the same kind of drop
    // shows that picture's path behind the drop prefix.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vodaded - "));
    EXPECT_TRUE(f.Button_Output->isEnabled());
    EXPECT_TRUE(f.Button_dxf->isEnabled());
    EXPECT_EQ(f.ViewPicture().Width(), 0);
    EXPECT_TRUE(prompts.calls.empty());

    const QString path = Picture(QStringLiteral("first.bmp"), 4, 4);
    prompts.openAnswers = {path};
    f.FileOpenItem->trigger();
    Drop({dir.filePath(QStringLiteral("notes.txt"))});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vodaded - ") + path);
    EXPECT_EQ(f.ViewPicture().Width(), 4);
}

TEST_F(MainFormTest, ADroppedPictureThatFailsIsReportedAndNothingElseChanges) {
    TMainForm& f = Open();
    const QString broken = Garbage(QStringLiteral("A.bmp"));
    const QString good = Picture(QStringLiteral("b.bmp"), 6, 6);
    // A.bmp sorts before b.bmp and is the broken one. Its failure ends the drop: the good picture
    // behind it is not tried as a substitute, and the outputs stay disabled.
    Drop({good, broken});
    const auto messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ApplicationTitleText);
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ImageFileName, QString());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
    EXPECT_FALSE(f.Button_Output->isEnabled());
    EXPECT_EQ(f.ViewPicture().Width(), 0);
}

TEST_F(MainFormTest, DropsReachTheWindowOverAnyOfItsControls) {
    TMainForm& f = Open();
    EXPECT_TRUE(f.acceptDrops());
    const QString path = Picture(QStringLiteral("over.bmp"), 3, 3);
    const std::vector<QWidget*> controls = {&f, f.Original_View, f.ScrollBox->viewport(), f.Button_Output,
                                            f.Speed_Open, f.StatusLine, f.SpeedBar};
    for (QWidget* over : controls) {
        // Cleared before each drop, because the path is the same throughout and a drop that was
        // lost would otherwise go unnoticed.
        ImageFileName.clear();
        Drop({path}, over);
        EXPECT_EQ(ImageFileName, path) << over->metaObject()->className();
    }
    // The window is meant to be the sole drop target. A child that accepted drops itself would
    // receive the event in the window's place.
    for (QWidget* child : f.findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();
}

// --- the view's scroll positions ------------------------------------------------------------------

TEST_F(MainFormTest, AWidePictureScrollsToTheMiddleAndIsCentredVertically) {
    TMainForm& f = Open();
    // The positions below follow from this size. Half of what does not fit is scrolled away,
    // rounded down: (1000 - 374) / 2 = 313, 1001 gives 627 / 2 = 313, and 1002 gives 314.
    ASSERT_EQ(f.ScrollBox->size(), QSize(374, 181));
    const struct {
        int width;
        int position;
    } cases[] = {{1000, 313}, {1001, 313}, {1002, 314}};
    for (const auto& c : cases) {
        prompts.openAnswers = {Picture(QStringLiteral("wide%1.bmp").arg(c.width), c.width, 100)};
        f.FileOpenItem->trigger();
        QScrollBar* h = f.ScrollBox->horizontalScrollBar();
        QScrollBar* v = f.ScrollBox->verticalScrollBar();
        EXPECT_EQ(h->value(), c.position) << c.width;
        EXPECT_EQ(h->maximum() + h->pageStep(), c.width) << c.width;  // the range is the width
        // At 100 rows the pictures are lower than the visible area, so there is nothing to scroll
        // vertically.
        EXPECT_EQ(v->maximum(), 0);
        // The view covers the visible area and centres the picture in it.
        EXPECT_EQ(f.Original_View->height(), f.ScrollBox->viewport()->height());
        EXPECT_EQ(f.Original_View->width(), c.width);
        EXPECT_EQ(f.Original_View->alignment(), Qt::AlignCenter);
    }
}

TEST_F(MainFormTest, ASmallPictureAfterAScrolledLargeOneIsBackAtZeroAndCentred) {
    TMainForm& f = Open();
    prompts.openAnswers = {Picture(QStringLiteral("large.bmp"), 2000, 1500)};
    f.FileOpenItem->trigger();
    QScrollBar* h = f.ScrollBox->horizontalScrollBar();
    QScrollBar* v = f.ScrollBox->verticalScrollBar();
    // Both directions are centred by the scroll box's full size: 1626 / 2 = 813 across and 1319 /
    // 2 = 659 down, the half being dropped.
    EXPECT_EQ(h->value(), (2000 - 374) / 2);
    EXPECT_EQ(v->value(), (1500 - 181) / 2);
    // Moves away from the middle to positions far beyond the next picture's size, so that
    // returning to zero is tested from an offset the small picture could not have.
    h->setValue(1500);
    v->setValue(1200);

    prompts.openAnswers = {Picture(QStringLiteral("small.bmp"), 200, 150)};
    f.FileOpenItem->trigger();
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(f.Original_View->size(), f.ScrollBox->viewport()->size());
}

TEST_F(MainFormTest, ResizingBringsAScrolledPictureBackToTheMiddle) {
    TMainForm& f = Open();
    prompts.openAnswers = {Picture(QStringLiteral("large.bmp"), 2000, 1500)};
    f.FileOpenItem->trigger();
    f.ScrollBox->horizontalScrollBar()->setValue(0);
    f.ScrollBox->verticalScrollBar()->setValue(0);
    // Of the 440 rows of client area, 140 belong to the bar, the buttons and the status line,
    // which leaves the scroll box 600 x 300. The expected positions are therefore 1400 / 2 = 700
    // and 1200 / 2 = 600; the offset the user had chosen is not kept.
    f.resize(600, f.menuBar()->height() + 440);
    EXPECT_EQ(f.ScrollBox->horizontalScrollBar()->value(), (2000 - 600) / 2);
    EXPECT_EQ(f.ScrollBox->verticalScrollBar()->value(), (1500 - 300) / 2);
}

// --- outputs without a picture ----------------------------------------------------------------------

TEST_F(MainFormTest, OutputsDeclineWhileTheViewHoldsNoPicture) {
    TMainForm& f = Open();
    // A drop without a usable name enables the output buttons although the view is empty.
    // CheckPictureLoaded() is what holds the outputs back in that state.
    Drop({dir.filePath(QStringLiteral("readme"))});
    EXPECT_FALSE(f.CheckPictureLoaded());
    const auto messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("画像が読み込まれていません"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelo"));
    EXPECT_EQ(messages[0].icon, MessageIcon::None);

    // The message from the first half is discarded, so that the empty list at the end speaks for
    // the second check alone. A picture of a single pixel is enough to count as loaded.
    prompts.calls.clear();
    prompts.openAnswers = {Picture(QStringLiteral("one.bmp"), 1, 1)};
    f.FileOpenItem->trigger();
    EXPECT_TRUE(f.CheckPictureLoaded());
    EXPECT_TRUE(prompts.Messages().empty());
}

// --- help -------------------------------------------------------------------------------------------

TEST_F(MainFormTest, ContentsAndTheQuestionMarkButtonShowTopic5) {
    TMainForm& f = Open();
    for (const auto& command : {std::function<void()>([&] { f.Contents1->trigger(); }),
                                std::function<void()>([&] { QTest::mouseClick(f.SpeedButton1, Qt::LeftButton); })}) {
        // Turns an existing viewer to another topic, so that finding topic 5 afterwards must be
        // the work of the command. On the first pass there may be no viewer yet.
        if (CurrentHelpViewer()) CurrentHelpViewer()->ShowTopic(10);
        command();
        ASSERT_NE(CurrentHelpViewer(), nullptr);
        EXPECT_EQ(CurrentHelpViewer()->CurrentContext(), 5);
        EXPECT_TRUE(CurrentHelpViewer()->isVisible());
        EXPECT_EQ(CurrentHelpViewer()->parentWidget(), &f);
    }
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(MainFormTest, SearchForHelpShowsTheFinder) {
    TMainForm& f = Open();
    f.SearchforHelpOn1->trigger();
    ASSERT_NE(CurrentHelpViewer(), nullptr);
    EXPECT_TRUE(CurrentHelpViewer()->isVisible());
    EXPECT_EQ(CurrentHelpViewer()->Tabs->count(), 3);
    EXPECT_TRUE(prompts.calls.empty());
    // Closing the main window closes its help window too, so the program can end.
    f.close();
    // The viewer object still exists after the main window has closed and is merely hidden, so it
    // can be asked for its visibility here.
    EXPECT_FALSE(CurrentHelpViewer()->isVisible());
}

TEST_F(MainFormTest, AMissingHelpFileIsReportedByName) {
    TMainForm& f = Open();
    // Changed after the window is open, which shows that the path is looked up when help is
    // requested. SetUp restores the usual help file for the next test.
    SetHelpFile(dir.filePath(QStringLiteral("Ombrelo.hlp")));
    f.Contents1->trigger();
    const auto messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelo"));
    // The message has to give the full path and not just the file name, so the user can see where
    // the file was expected.
    EXPECT_TRUE(messages[0].text.contains(dir.filePath(QStringLiteral("Ombrelo.hlp"))));
}

}  // namespace
}  // namespace ombrelo
