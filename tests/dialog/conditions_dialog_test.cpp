// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions dialog on its real widgets: creation, preparation, coupling, OK and the close box.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include "engine/base/error.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// setText emits its change signal before it returns, so the flag has to be up just for that call.
// It is then set to false, not to its former value, so this helper must not run inside a coupling
// that is still active.
void SetQuietly(QLineEdit* edit, const char* text) {
    // A text as the user left it, without the other field following.
    CouplingActive = true;
    edit->setText(QString::fromUtf8(text));
    CouplingActive = false;
}

using DialogCreation = DialogTest;

// Compares the created form with a table of places, captions and enabled states, then checks the
// window's own properties. With no settings given, the pitch, the position and Delimiter show
// their defaults.
TEST_F(DialogCreation, ControlsStandWhereTheFormPutsThem) {
    TSpanForm& f = Create();
    struct Row {
        QWidget* widget;
        QRect place;
        QString text;
        bool enabled;
    };
    const Row rows[] = {
        {f.Label1, {9, 13, 48, 12}, U("①巾寸法"), true},
        {f.Label2, {9, 32, 48, 12}, U("②縦寸法"), true},
        {f.Label3, {9, 51, 79, 12}, U("③中心（原点）X"), false},
        {f.Label4, {9, 70, 79, 12}, U("④中心（原点）Y"), false},
        {f.Label5, {9, 92, 38, 12}, U("⑤Pitch"), true},
        {f.Edit_haba, {96, 11, 72, 20}, U(""), true},
        {f.Edit_tate, {96, 30, 72, 20}, U(""), true},
        {f.Edit_ctrX, {96, 49, 72, 20}, U(""), false},
        {f.Edit_ctrY, {96, 68, 72, 20}, U(""), false},
        {f.Edit_Pitch, {96, 88, 72, 20}, U("10.0"), true},
        {f.hachinosu, {8, 120, 161, 17}, U("ハチの巣配置"), true},
        {f.Label9, {9, 156, 48, 12}, U("使用本数"), true},
        {f.Edit_Tnum, {96, 155, 72, 14}, U("本"), false},
        {f.ToolList, {176, 80, 97, 89}, U(""), true},
        {f.DieAdd, {176, 8, 97, 17}, U("Die Add"), true},
        {f.DieIns, {176, 32, 97, 17}, U("Die Insert"), true},
        {f.DieDel, {176, 56, 97, 17}, U("Die Delete"), true},
        {f.Image1, {13, 186, 252, 167}, U(""), true},
        {f.Button1, {64, 360, 129, 26}, U("OK"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.widget->objectName().toStdString());
        // Image1 is a QLabel as well, but it holds a picture of fixed size, so it goes to the
        // exact comparison with the other controls.
        if (qobject_cast<QLabel*>(row.widget) && row.widget != f.Image1) {
            // Captions size themselves to their text, and stay clear of the fields' column.
            EXPECT_EQ(row.widget->pos(), row.place.topLeft());
            EXPECT_GE(row.widget->width(), row.place.width());
            EXPECT_GE(row.widget->height(), row.place.height());
            EXPECT_GE(row.widget->width(), row.widget->sizeHint().width());
            // The fields start at x = 96. QRect::right() is left + width - 1, so 95 is the last
            // column a caption may cover.
            EXPECT_LT(row.widget->geometry().right(), 96);
        } else {
            EXPECT_EQ(row.widget->geometry(), row.place);
        }
        EXPECT_EQ(row.widget->isEnabled(), row.enabled);
        EXPECT_TRUE(row.widget->toolTip().isEmpty());
        // The list matches none of the three casts and keeps this empty text, which is what its
        // row expects.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(row.widget)) text = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(row.widget)) text = edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(row.widget)) text = button->text();
        EXPECT_EQ(text, row.text);
    }
    EXPECT_EQ(f.windowTitle(), U("パンチ加工条件"));
    EXPECT_EQ(f.size(), QSize(282, 399));
    // Equal minimum and maximum sizes mean the user can't resize the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f.font().pixelSize(), 12);
    EXPECT_FALSE(f.hachinosu->isChecked());
    EXPECT_FALSE(f.Edit_Tnum->hasFrame());
    EXPECT_EQ(f.Edit_Tnum->statusTip(), U("使用するパンチの本数"));
    EXPECT_EQ(f.ToolList->statusTip(), U("使用するパンチのリスト"));
    EXPECT_EQ(f.ToolList->selectionMode(), QAbstractItemView::SingleSelection);
    // Qt turns autoDefault on for push buttons inside a dialog, and Enter in a field would then
    // click one of them. The modal test further down relies on it being off.
    for (QPushButton* button : {f.DieAdd, f.DieIns, f.DieDel, f.Button1}) {
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
    }
    for (QPushButton* button : {f.DieAdd, f.DieIns, f.DieDel}) {
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(f.pos(), QPoint(80, 80));
    EXPECT_EQ(Delimiter, "/");
}

TEST_F(DialogCreation, TabOrderFollowsTheForm) {
    TSpanForm& f = Create();
    const QList<QWidget*> expected{f.Edit_haba, f.Edit_tate, f.Edit_ctrX, f.Edit_ctrY,
                                   f.Edit_Pitch, f.Button1,  f.Edit_Tnum, f.ToolList,
                                   f.DieAdd,    f.DieIns,   f.DieDel,    f.hachinosu};
    // The focus chain is a ring that also holds widgets outside the tab order under test, such as
    // labels, so the walk keeps just the expected ones. The loop tests at its end because it
    // starts on the widget that stops it.
    QList<QWidget*> chain;
    QWidget* w = f.Edit_haba;
    do {
        if (expected.contains(w)) chain.append(w);
        w = w->nextInFocusChain();
    } while (w != f.Edit_haba);
    EXPECT_EQ(chain, expected);
}

TEST_F(DialogCreation, ReadsPitchDelimiterAndPlaceFromTheSettings) {
    // "＃" in code page 932 as the delimiter: it reaches the engine as the bytes stored.
    TSpanForm& f = Create("[DATA]\nPitch=7.50\nDelimiter=\x81\x94\n[WINDOW]\nDATA-TOP=120\nDATA-LEFT=30\n");
    EXPECT_EQ(f.Edit_Pitch->text(), U("7.50"));
    EXPECT_EQ(Delimiter, "\x81\x94");
    // DATA-LEFT is x and DATA-TOP is y, so the stored 120 and 30 appear here in swapped order.
    EXPECT_EQ(f.pos(), QPoint(30, 120));
}

// A key that is present but empty differs from a missing one. A missing Pitch gives "10.0" at
// creation and a missing Delimiter gives "/", whereas empty values are taken as they are.
// Preparation then fills the empty pitch.
TEST_F(DialogCreation, AnEmptyStoredPitchStaysEmptyUntilPreparation) {
    TSpanForm& f = Create("[DATA]\nPitch=\nDelimiter=\n");
    EXPECT_EQ(f.Edit_Pitch->text(), U(""));
    EXPECT_EQ(Delimiter, "");
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.Edit_Pitch->text(), U("10.0"));
}

TEST_F(DialogCreation, HintsGoToTheMainWindowsStatusLine) {
    // The forms are constructed directly here, not through Create, so the test supplies the shared
    // settings object itself before the first one is built.
    IniFile = std::make_unique<TIniFile>(iniPath);
    QMainWindow main;
    main.statusBar();
    {
        TSpanForm child(&main);
        QStatusTipEvent tip(child.ToolList->statusTip());
        // Qt passes an unhandled status tip event up the chain of parents, which is how it gets
        // from the list to the main window.
        QCoreApplication::sendEvent(child.ToolList, &tip);
        EXPECT_EQ(main.statusBar()->currentMessage(), U("使用するパンチのリスト"));
    }
    // Created on its own, as start-up does: the visible main window takes the hint.
    main.show();
    // Without a parent there is no chain to climb, so the hint has to be handed to a main window
    // that is visible. That is why show() comes first.
    TSpanForm alone;
    QStatusTipEvent tip(alone.Edit_Tnum->statusTip());
    QCoreApplication::sendEvent(alone.Edit_Tnum, &tip);
    EXPECT_EQ(main.statusBar()->currentMessage(), U("使用するパンチの本数"));
}

TEST_F(DialogCreation, DiagramShowsTheSheetTheOriginAndBlueLabels) {
    TSpanForm& f = Create();
    const QImage image = f.Image1->pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(249, 161));
    // The colour classes leave gaps between them, so blended edge pixels may count for none. The
    // limits below are lower bounds, not exact counts, which leaves room for differences in font
    // and line drawing.
    int black = 0, red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++black;
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
            if (c.blue() > 150 && c.red() < 80 && c.green() < 80) ++blue;
        }
    }
    EXPECT_GT(black, 500);  // the sheet's outline and its holes
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 200);
    // The cross-hair sits on the bottom-left corner of the sheet, in the lower left of the picture.
    bool redLowerLeft = false;
    // The region is x 0 to 59 and y 120 to 160 of a 249 x 161 picture. White has a high red value
    // too, so the green limit is what singles out the cross-hair.
    for (int y = 120; y < 161; ++y)
        for (int x = 0; x < 60; ++x) redLowerLeft |= image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(redLowerLeft);
}

using DialogPreparation = DialogTest;

// With no settings file the list still gets one default die, and the count field shows the number
// of rows followed by its unit. The ratio is width over height, here 4/3, and the coupling tests
// below build on it.
TEST_F(DialogPreparation, ProposesThePicturesSizeAndTheDefaults) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.Edit_haba->text(), U("640.0"));
    EXPECT_EQ(f.Edit_tate->text(), U("480.0"));
    EXPECT_EQ(f.Edit_ctrX->text(), U("0.0"));
    EXPECT_EQ(f.Edit_ctrY->text(), U("0.0"));
    EXPECT_EQ(f.Edit_Pitch->text(), U("10.0"));
    EXPECT_EQ(f.DieEntries(), QStringList{U("D5.0=T50")});
    EXPECT_EQ(f.Edit_Tnum->text(), U("1本"));
    EXPECT_DOUBLE_EQ(AspectRatio, 640.0 / 480.0);
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(DialogPreparation, SizesWhoseRatioDoesNotComeBackWholeStillShowThePicture) {
    TSpanForm& f = Create();
    // In double arithmetic 49 * (1.0 / 49) is slightly less than 1, so a width derived from the
    // height of a 1 x 49 picture and cut to a whole number would be 0. Both fields must therefore
    // show the picture's own size, not a coupled value. The pairs run through one form, so
    // leftovers from the previous picture would show as well.
    const std::pair<int, int> sizes[] = {{1, 49}, {49, 1}, {640, 480}, {3, 7}, {1, 1}, {20000, 3}};
    for (const auto& [w, h] : sizes) {
        f.PreparePunchConditions(w, h);
        EXPECT_EQ(f.Edit_haba->text(), FormatOneDecimal(w)) << w << " x " << h;
        EXPECT_EQ(f.Edit_tate->text(), FormatOneDecimal(h)) << w << " x " << h;
        EXPECT_FALSE(CouplingActive);
    }
}

TEST_F(DialogPreparation, KeepsWhatTheLastDialogLeftExceptSizeAndDies) {
    TSpanForm& f = Create("[DIE]\nD5.0=T50\nD8.0=T51\n");
    f.PreparePunchConditions(640, 480);
    SetQuietly(f.Edit_Pitch, "12.5");
    SetQuietly(f.Edit_ctrX, "3");
    f.hachinosu->setChecked(true);
    // This row exists just in the widget. The next preparation reloads the list from the settings,
    // so it disappears, while the pitch, centre, check box and position set here stay.
    f.ToolList->addItem(U("X=T9"));
    f.move(200, 210);
    f.PreparePunchConditions(100, 50);
    EXPECT_EQ(f.Edit_haba->text(), U("100.0"));
    EXPECT_EQ(f.Edit_tate->text(), U("50.0"));
    EXPECT_EQ(f.Edit_Pitch->text(), U("12.5"));
    EXPECT_EQ(f.Edit_ctrX->text(), U("3"));
    EXPECT_TRUE(f.hachinosu->isChecked());
    EXPECT_EQ(f.pos(), QPoint(200, 210));
    EXPECT_EQ(f.DieEntries(), (QStringList{U("D5.0=T50"), U("D8.0=T51")}));
    EXPECT_EQ(f.Edit_Tnum->text(), U("2本"));
}

TEST_F(DialogPreparation, DieListComesFromCodePage932AndGoesBackToIt) {
    // "丸5" is 8A DB 35 in code page 932.
    TSpanForm& f = Create("[DIE]\n\x8a\xdb" "5=T50\nP1=T5=A\n");
    f.PreparePunchConditions(300, 200);
    EXPECT_EQ(f.DieEntries(), (QStringList{U("丸5=T50"), U("P1=T5=A")}));
    f.hachinosu->setChecked(true);
    // Values hands over the fields as text, not as numbers, with the dies as code page 932 bytes
    // again. The second entry shows that an equals sign inside the value survives both
    // conversions.
    const DialogValues values = f.Values();
    EXPECT_EQ(values.width, "300.0");
    EXPECT_EQ(values.height, "200.0");
    EXPECT_EQ(values.centerX, "0.0");
    EXPECT_EQ(values.centerY, "0.0");
    EXPECT_EQ(values.pitch, "10.0");
    EXPECT_TRUE(values.honeycomb);
    EXPECT_EQ(values.dies, (std::vector<DieEntry>{"\x8a\xdb" "5=T50", "P1=T5=A"}));
}

// A zero height would leave width / height without a usable value, and a zero width would give a
// ratio of 0, by which no height could be worked out.
TEST_F(DialogPreparation, APictureWithoutPixelsIsAnError) {
    TSpanForm& f = Create();
    EXPECT_THROW(f.PreparePunchConditions(640, 0), Error);
    EXPECT_THROW(f.PreparePunchConditions(0, 480), Error);
}

// One row of the coupling table. typeWidth true means typed goes into Edit_haba and otherAfter is
// expected in Edit_tate; false swaps the two.
struct CouplingCase {
    int pictureWidth;
    int pictureHeight;
    const char* before;  // the other field's text before the change ("" keeps the proposed one)
    bool typeWidth;
    const char* typed;
    const char* otherAfter;
};

class DialogCoupling : public DialogTest, public ::testing::WithParamInterface<CouplingCase> {};

TEST_P(DialogCoupling, TheOtherFieldFollowsWithAWholeNumber) {
    const CouplingCase& c = GetParam();
    TSpanForm& f = Create();
    f.PreparePunchConditions(c.pictureWidth, c.pictureHeight);
    QLineEdit* typedField = c.typeWidth ? f.Edit_haba : f.Edit_tate;
    QLineEdit* other = c.typeWidth ? f.Edit_tate : f.Edit_haba;
    // The starting text has to go in quietly, or setting it would already change the field that is
    // about to be typed into.
    if (*c.before) SetQuietly(other, c.before);
    typedField->setText(U(c.typed));
    EXPECT_EQ(typedField->text(), U(c.typed));
    EXPECT_EQ(other->text(), U(c.otherAfter));
    // The flag must be down after the rows that leave the other field alone too, or later typing
    // would no longer couple.
    EXPECT_FALSE(CouplingActive);
}

// Results are cut toward zero, not rounded: at 4/3, width 300 gives 225.0 and height 100 gives
// 133.33, shown as 133.0. Leading blanks and trailing letters are tolerated, so "300mm" counts as
// 300. When the typed text is empty, not a number or not positive, the other field's own value is
// cut instead: 225.7 becomes 225.0 and -7.5 becomes -7.0. At ratio 1, 2147483647.9 still fits once
// cut, but 2147483648 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogCoupling,
    ::testing::Values(CouplingCase{640, 480, "", true, "300", "225.0"},
                      CouplingCase{640, 480, "", false, "100", "133.0"},
                      CouplingCase{100, 50, "", true, "101", "50.0"},
                      CouplingCase{200, 300, "", false, "100", "66.0"},
                      CouplingCase{640, 480, "225.0", true, "", "225.0"},
                      CouplingCase{640, 480, "225.7", true, "", "225.0"},
                      CouplingCase{640, 480, "133.9", false, "", "133.0"},
                      CouplingCase{640, 480, "480.5", true, "abc", "480.0"},
                      CouplingCase{640, 480, "480.5", true, "0", "480.0"},
                      CouplingCase{640, 480, "480.5", true, "-20", "480.0"},
                      CouplingCase{640, 480, "-7.5", true, "", "-7.0"},
                      CouplingCase{640, 480, "", true, "300mm", "225.0"},
                      CouplingCase{640, 480, "", true, " 4", "3.0"},
                      // Out of the 32-bit range, or infinite: the other field is left as it was.
                      CouplingCase{640, 480, "", true, "1e12", "480.0"},
                      CouplingCase{640, 480, "", false, "1e12", "640.0"},
                      CouplingCase{640, 480, "", true, "1e999", "480.0"},
                      CouplingCase{640, 480, "5e9", true, "", "5e9"},
                      CouplingCase{1, 1, "", true, "2147483647.9", "2147483647.0"},
                      CouplingCase{1, 1, "", true, "2147483648", "1.0"}));

TEST_F(DialogTest, SettingTheSameTextRunsNoCoupling) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    SetQuietly(f.Edit_tate, "1.5");
    // QLineEdit emits no textChanged when the text is unchanged. Had coupling run, 640.0 would
    // have turned the 1.5 into 480.0.
    f.Edit_haba->setText(f.Edit_haba->text());
    EXPECT_EQ(f.Edit_tate->text(), U("1.5"));
}

// One row of the OK table. The After fields matter because a refused OK can fill in empty fields.
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct OkCase {
    const char* name;
    const char* width;
    const char* height;
    const char* pitch;
    bool emptyList;
    const char* message;  // nullptr: accepted
    const char* widthAfter;
    const char* heightAfter;
    const char* pitchAfter;
};

class DialogOk : public DialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(DialogOk, ChecksInOrderAndShowsTheFirstFailure) {
    const OkCase& c = GetParam();
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    // Quiet setting lets width and height hold a pair that doesn't fit the picture's ratio, such
    // as 15 and 100. Ordinary typing would overwrite one of them.
    SetQuietly(f.Edit_haba, c.width);
    SetQuietly(f.Edit_tate, c.height);
    SetQuietly(f.Edit_Pitch, c.pitch);
    if (c.emptyList) f.ToolList->clear();
    f.Button1Click();
    EXPECT_EQ(f.Edit_haba->text(), U(c.widthAfter));
    EXPECT_EQ(f.Edit_tate->text(), U(c.heightAfter));
    EXPECT_EQ(f.Edit_Pitch->text(), U(c.pitchAfter));
    if (c.message) {
        // ASSERT leaves the test at once if the count is wrong, so the indexing below can't run
        // past the end of the list.
        ASSERT_EQ(prompts.calls.size(), 1u);
        EXPECT_EQ(prompts.calls[0].kind, U("message"));
        EXPECT_EQ(prompts.calls[0].text, U(c.message));
        EXPECT_EQ(prompts.calls[0].title, U("vodaded"));
        EXPECT_EQ(prompts.calls[0].icon, MessageIcon::None);
        EXPECT_NE(f.result(), ModalResultOk);
        // A refused OK stores nothing, so the settings file hasn't even been created.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(iniPath)));
    } else {
        EXPECT_TRUE(prompts.calls.empty());
        EXPECT_EQ(f.result(), ModalResultOk);
    }
}

// The checks run in the order completeness, width, height, pitch, dies. An empty width becomes
// 100.0 and couples the height to 75.0; with both empty this also fills the height, so it isn't
// set to 100.0 afterwards. Width and height must be at least 1 and at least twice the pitch: at
// pitch 10, 15 is refused and height 20 passes. The pitch must be below a third of the width, so
// 10 fails for width 30 while 9.9 passes. Zero and negative pitches are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogOk,
    ::testing::Values(
        OkCase{"EmptyWidth", "", "480.0", "10.0", false, "入力が不完全です", "100.0", "75.0", "10.0"},
        OkCase{"EmptyHeight", "640.0", "", "10.0", false, "入力が不完全です", "133.0", "100.0", "10.0"},
        OkCase{"BothEmpty", "", "", "10.0", false, "入力が不完全です", "100.0", "75.0", "10.0"},
        OkCase{"EmptyPitch", "300", "200", "", false, "入力が不完全です", "300", "200", "0.0"},
        OkCase{"EmptyBeforeNarrow", "15", "200", "", true, "入力が不完全です", "15", "200", "0.0"},
        OkCase{"Accepted", "300", "200", "10", false, nullptr, "300", "200", "10"},
        OkCase{"ZeroPitch", "300", "200", "0.0", false, nullptr, "300", "200", "0.0"},
        OkCase{"NegativePitch", "300", "200", "-4", false, nullptr, "300", "200", "-4"},
        OkCase{"WidthTwicePitchShort", "15", "100", "10", false, "幅が狭すぎです", "15", "100", "10"},
        OkCase{"WidthBelowOne", "0.5", "100", "0.1", false, "幅が狭すぎです", "0.5", "100", "0.1"},
        OkCase{"WidthNoNumber", "abc", "100", "10", false, "幅が狭すぎです", "abc", "100", "10"},
        OkCase{"WidthBeforeHeight", "15", "15", "10", true, "幅が狭すぎです", "15", "15", "10"},
        OkCase{"HeightTwicePitchShort", "300", "15", "10", false, "縦が狭すぎです", "300", "15", "10"},
        OkCase{"HeightBelowOne", "300", "0.9", "0.1", false, "縦が狭すぎです", "300", "0.9", "0.1"},
        OkCase{"HeightTwoPitches", "300", "20", "10", false, nullptr, "300", "20", "10"},
        OkCase{"PitchAboveThird", "25", "100", "10", false, "Pitchが間違っています", "25", "100", "10"},
        OkCase{"PitchExactlyThird", "30", "20", "10", false, "Pitchが間違っています", "30", "20", "10"},
        OkCase{"PitchBelowThird", "30", "19.8", "9.9", false, nullptr, "30", "19.8", "9.9"},
        OkCase{"NoDies", "300", "200", "10", true, "使用ダイを指定して下さい", "300", "200", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, OkWithAnEmptyPitchFillsItThenASecondOkPasses) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    SetQuietly(f.Edit_Pitch, "");
    f.Button1Click();
    EXPECT_EQ(MessageTexts(), QStringList{U("入力が不完全です")});
    EXPECT_EQ(f.Edit_Pitch->text(), U("0.0"));
    // The filled-in "0.0" counts as complete and a pitch of zero passes the later checks. The
    // recorded messages accumulate, so an unchanged list means the second click added none.
    f.Button1Click();
    EXPECT_EQ(MessageTexts(), QStringList{U("入力が不完全です")});
    EXPECT_EQ(f.result(), ModalResultOk);
}

// Both centre fields are disabled on the form, yet the completeness check covers them. One click
// fills both and shows a single message.
TEST_F(DialogTest, OkFillsEmptyCentres) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    f.Edit_ctrX->setText({});
    f.Edit_ctrY->setText({});
    f.Button1Click();
    EXPECT_EQ(MessageTexts(), QStringList{U("入力が不完全です")});
    EXPECT_EQ(f.Edit_ctrX->text(), U("0.0"));
    EXPECT_EQ(f.Edit_ctrY->text(), U("0.0"));
}

TEST_F(DialogTest, OkStoresPitchPlaceAndDiesInThatOrder) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    SetQuietly(f.Edit_Pitch, "7.50");
    f.ToolList->addItem(U("丸8=T51"));
    f.ToolList->addItem(U("P1=T5=A"));
    // The position is x 33, y 44, so the file below has 44 under DATA-TOP and 33 under DATA-LEFT.
    f.move(33, 44);
    f.Button1Click();
    EXPECT_TRUE(prompts.calls.empty());
    EXPECT_EQ(f.result(), ModalResultOk);
    EXPECT_EQ(ReadLines(iniPath),
              "[DATA]\nPitch=7.50\n[WINDOW]\nDATA-TOP=44\nDATA-LEFT=33\n[DIE]\nD5.0=T50\n\x8a\xdb" "8=T51\nP1=T5=A\n");

    // The next dialog of the run, and the next start, see what was stored.
    f.ToolList->clear();
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.DieEntries(), (QStringList{U("D5.0=T50"), U("丸8=T51"), U("P1=T5=A")}));
    // The old form goes before Create builds another. Called without contents, Create leaves the
    // stored file in place, so the new form reads what OK wrote.
    form.reset();
    TSpanForm& next = Create();
    EXPECT_EQ(next.Edit_Pitch->text(), U("7.50"));
    EXPECT_EQ(next.pos(), QPoint(33, 44));
}

TEST_F(DialogTest, OkReplacesTheStoredDieList) {
    TSpanForm& f = Create("[DIE]\nD5.0=T50\nD8.0=T51\n");
    f.PreparePunchConditions(640, 480);
    // DieDelClick acts on the current row, so one has to be selected first. The deletion reaches
    // the settings with the OK that follows.
    f.ToolList->setCurrentRow(0);
    f.DieDelClick();
    f.Button1Click();
    EXPECT_EQ(f.result(), ModalResultOk);
    f.PreparePunchConditions(640, 480);
    EXPECT_EQ(f.DieEntries(), QStringList{U("D8.0=T51")});
}

TEST_F(DialogTest, ARefusedSettingsWriteEscapesAndTheDialogStaysOpen) {
    TSpanForm& f = Create();
    // The settings are swapped after creation for a path in an absent folder. Reading from it
    // still works and gives defaults, so preparation succeeds and the first failure comes from
    // OK's write.
    IniFile = std::make_unique<TIniFile>(dir.filePath(QStringLiteral("missing/ombrelo.ini")).toStdString());
    f.PreparePunchConditions(640, 480);
    f.show();
    // Calling the handler directly lets the exception reach the test. The next test takes the path
    // of a real click.
    EXPECT_THROW(f.Button1Click(), Error);
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), ModalResultOk);
    f.hide();
}

TEST_F(DialogTest, ARefusedSettingsWriteReachesTheGeneralErrorReport) {
    TSpanForm& f = Create();
    const std::string refused = dir.filePath(QStringLiteral("missing/ombrelo.ini")).toStdString();
    IniFile = std::make_unique<TIniFile>(refused);
    bool openAfterClick = false;
    // EditPunchConditions blocks until the dialog ends, so the user's actions are queued
    // beforehand and run once its event loop starts. The close() at the end is needed because the
    // failed OK leaves the dialog open, and the test would otherwise wait forever.
    QTimer::singleShot(0, &f, [&] {
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        openAfterClick = f.isVisible();
        f.close();
    });
    // The exception from the click doesn't come out of this call. It ends up as a message with the
    // Stop icon that contains the refused path, and the run goes on until the close.
    EXPECT_EQ(f.EditPunchConditions(640, 480), ModalResultClosed);
    EXPECT_TRUE(openAfterClick);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(prompts.Messages()[0].text.contains(QString::fromStdString(refused)))
        << prompts.Messages()[0].text.toStdString();
}

TEST_F(DialogTest, ModalRunEndsWithOkOrTheCloseBoxOnly) {
    TSpanForm& f = Create("[DIE]\nD5.0=T50\n");
    // Escape and Enter in a field leave it open; the close box gives 2 and stores nothing.
    bool openAfterKeys = false;
    QTimer::singleShot(0, &f, [&] {
        QTest::keyClick(&f, Qt::Key_Escape);
        f.Edit_haba->setFocus();
        QTest::keyClick(f.Edit_haba, Qt::Key_Return);
        QTest::keyClick(f.Edit_haba, Qt::Key_Enter);
        // Visibility is noted before close(), since afterwards the dialog is hidden whatever the
        // keys did.
        openAfterKeys = f.isVisible();
        f.ToolList->addItem(U("X=T9"));
        f.close();
    });
    // The queued actions haven't run yet, so these are the bytes from before the dialog opened.
    const std::string before = ReadBytes(iniPath);
    EXPECT_EQ(f.EditPunchConditions(640, 480), ModalResultClosed);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(ReadBytes(iniPath), before);
    EXPECT_TRUE(prompts.calls.empty());

    // The next dialog reloads the list without the row added before the close.
    QTimer::singleShot(0, &f, [&] {
        EXPECT_EQ(f.DieEntries(), QStringList{U("D5.0=T50")});
        f.Button1->setFocus();
        QTest::keyClick(f.Button1, Qt::Key_Return);  // Enter on the focused button clicks it
    });
    EXPECT_EQ(f.EditPunchConditions(640, 480), ModalResultOk);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DialogTest, OkThatFailsLeavesTheModalRunOpen) {
    TSpanForm& f = Create();
    int messagesWhileOpen = 0;
    QTimer::singleShot(0, &f, [&] {
        // At the default pitch of 10, 15 is less than two pitches, so the width check refuses it.
        // Quiet setting leaves the height at 480.0.
        SetQuietly(f.Edit_haba, "15");
        f.Button1->click();
        // -1 stands for a dialog that has closed, so the comparison with 1 below fails both then
        // and when the number of messages is wrong.
        messagesWhileOpen = f.isVisible() ? static_cast<int>(prompts.calls.size()) : -1;
        f.close();
    });
    EXPECT_EQ(f.EditPunchConditions(640, 480), ModalResultClosed);
    EXPECT_EQ(messagesWhileOpen, 1);
    EXPECT_EQ(MessageTexts(), QStringList{U("幅が狭すぎです")});
}

}  // namespace
}  // namespace ombrelo::testing
