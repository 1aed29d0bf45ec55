// SPDX-License-Identifier: GPL-3.0-or-later
// The preview beside the conditions dialog: the toggle and its remembered state, the options kept
// at OK only, a refused option, the report equal to the engine's, the view following the fields.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>

#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "core/sheet/sheet.h"
#include "dialog/fit_bar.h"
#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "dialog/report_pane.h"
#include "engine/grid/hole_grid.h"
#include "engine/report/view_distance.h"
#include "preview/sheet_renderer.h"
#include "engine/base/number_format.h"
#include "platform/qt/language.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Every [OPTION] key at its default, in the order OK writes them.
const std::string DefaultOptions =
    "[OPTION]\nOrder=rows\nMargin=0\nMinWeb=1\nMinHole=1\nHitsPerMinute=300\nAxisSpeed=60\nDieChange=2\n"
    "MaxHits=1000000\nInvert=0\nBrightness=0\nContrast=0\nGamma=1\nSampling=point\nDiffusion=0\nTone=bands\nLanguage=ja\n";

// The tests drive the real widgets and compare the view and the report with what the engine makes
// of the same picture and values. Opened prepares the dialog, Type changes a field and ViewShows
// waits for the sheet that follows from it, since a sheet may arrive later from a worker. The
// picture belongs to the fixture and the dialog is only given its address.
class PreviewTest : public DialogTest {
protected:
    // A dialog prepared for the picture with these dies, its preview open.
    TSpanForm& Opened(const std::string& ini = "[DIE]\nD3.0=T50\nD6.0=T51\n") {
        TSpanForm& f = Create(ini);
        // The dialog gets a pointer to the fixture's picture, which TearDown takes back before the
        // form is destroyed.
        f.SetPreviewPicture(&picture);
        f.PreparePunchConditions(picture.Width(), picture.Height());
        // The button is a toggle. A file with Preview=1 opens the preview at creation, and a click
        // would then close it.
        if (!f.PreviewOpen()) f.Button_Detail->click();
        f.show();  // the view takes its size
        f.Preview->Update();
        return f;
    }
    // As the user types: the old text selected and replaced key by key.
    static void Type(QLineEdit* edit, const char* text) {
        // Clearing comes first, so an empty text leaves the field blank; the tests use that to
        // reach a field's default.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // Waits for the sheet the view shows to satisfy `done`, computed at once or on the worker.
    template <typename Done>
    static bool ViewShows(TSpanForm& f, Done done) {
        // qWaitFor runs the event loop, so results from the worker can arrive while it waits, for
        // at most ten seconds. Busy is asked first, so that an older sheet is not accepted while a
        // newer one is being made, and the pointer is tested because there is no sheet while the
        // fields are refused.
        return QTest::qWaitFor([&] {
            const PreviewSheet* sheet = f.Preview->View->Sheet();
            return !f.Preview->Busy() && sheet && done(*sheet);
        }, 10000);
    }
    // The pitch is compared exactly. The ones the tests wait for, such as 2.5, 4 and 10, have an
    // exact value in a double.
    static bool ViewShowsAt(TSpanForm& f, double pitch) {
        return ViewShows(f, [pitch](const PreviewSheet& sheet) { return sheet.conditions.Pitch == pitch; });
    }
    // The picture is taken back while the form still exists, because the base class destroys the
    // form. A test may have reset the form itself, hence the check.
    void TearDown() override {
        if (form) form->SetPreviewPicture(nullptr);
        DialogTest::TearDown();
    }

    Raster picture = GradientPicture();
};

TEST_F(PreviewTest, TheToggleGrowsTheDialogToTheRightAndBack) {
    TSpanForm& f = Create();
    EXPECT_EQ(f.Button_Detail->text(), U("詳細(&D) >>"));
    EXPECT_EQ(f.Button_Detail->geometry(), QRect(201, 360, 72, 26));
    EXPECT_FALSE(f.Button_Detail->autoDefault());
    // Beside OK and inside the form.
    EXPECT_GT(f.Button_Detail->geometry().left(), f.Button1->geometry().right());
    EXPECT_LE(f.Button_Detail->geometry().right(), 282);
    // Last of the form's tab order: right after the check box.
    QWidget* next = f.hachinosu->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, f.Button_Detail);
    EXPECT_TRUE(f.Preview->isHidden());
    f.move(50, 60);
    const QRect form = f.Button1->geometry();

    f.Button_Detail->click();
    EXPECT_TRUE(f.PreviewOpen());
    EXPECT_EQ(f.Button_Detail->text(), U("<< 詳細(&D)"));
    // As high as the form at least, and as the report and the options ask for.
    EXPECT_GE(f.height(), 399);
    EXPECT_GT(f.width(), 282 + 600);
    EXPECT_EQ(f.minimumSize(), QSize(f.width(), 399));
    EXPECT_GT(f.maximumSize().width(), 4000);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.pos(), QPoint(50, 60));
    EXPECT_EQ(f.Button1->geometry(), form);
    EXPECT_FALSE(f.Preview->isHidden());
    EXPECT_GE(f.Preview->geometry().left(), 282);

    // Grown, the form keeps its place and size and the view takes the room.
    f.show();
    QApplication::processEvents();
    const QSize view = f.Preview->View->size(), report = f.Preview->Report->size();
    f.resize(1600, 900);
    QApplication::processEvents();
    EXPECT_EQ(f.Button1->geometry(), form);
    EXPECT_EQ(f.Preview->geometry(), QRect(282, 0, 1600 - 282, 900));
    EXPECT_EQ(f.Preview->View->width(), view.width() + 1600 - f.minimumWidth());
    EXPECT_GT(f.Preview->View->height(), view.height() + 400);
    EXPECT_EQ(f.Preview->Report->width(), report.width());

    f.Button_Detail->click();
    EXPECT_FALSE(f.PreviewOpen());
    EXPECT_EQ(f.size(), QSize(282, 399));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Opened again, it has the size it was given.
    f.Button_Detail->click();
    EXPECT_EQ(f.size(), QSize(1600, 900));
    f.Button_Detail->click();
    EXPECT_EQ(f.Button_Detail->text(), U("詳細(&D) >>"));
    EXPECT_TRUE(f.Preview->isHidden());
}

TEST_F(PreviewTest, OkRemembersWhetherThePreviewWasOpen) {
    TSpanForm& f = Opened();
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    // The whole file is compared, so a key too many, a missing one or a changed order fails the
    // test. Preview comes last, after the options.
    EXPECT_EQ(ReadLines(iniPath), "[DIE]\nD3.0=T50\nD6.0=T51\n[DATA]\nPitch=10.0\n[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\n" +
                                      DefaultOptions + "Preview=1\n");

    // The next start opens it again; closed at OK, it stays closed.
    form.reset();
    // Without content, Create leaves the file as OK wrote it and opens it afresh, which stands in
    // for the next start of the program.
    TSpanForm& next = Create();
    EXPECT_TRUE(next.PreviewOpen());
    EXPECT_GT(next.width(), 282);
    next.PreparePunchConditions(640, 480);
    // The preview was opened from the stored value, so this one click closes it and OK then stores
    // 0.
    next.Button_Detail->click();
    next.Button1Click();
    EXPECT_EQ(IniFile->ReadString("OPTION", "Preview", ""), "0");
    form.reset();
    EXPECT_FALSE(Create().PreviewOpen());
    EXPECT_EQ(form->size(), QSize(282, 399));
}

TEST_F(PreviewTest, TheSizeGivenToTheOpenDialogIsKeptAtOk) {
    TSpanForm& f = Opened();
    const QSize defaultSize = f.size();
    f.resize(1500, 800);
    QApplication::processEvents();
    f.Button1Click();
    EXPECT_EQ(IniFile->ReadString("OPTION", "PreviewSize", ""), "1500x800");
    form.reset();
    TSpanForm& next = Create();
    EXPECT_EQ(next.size(), QSize(1500, 800));
    // A kept size below the least one opens at the least; one that does not read at the default.
    for (const char* kept : {"300x200", "wide", "1500x"}) {
        form.reset();
        IniFile->WriteString("OPTION", "PreviewSize", kept);
        EXPECT_EQ(Create().size(), std::string(kept) == "300x200" ? QSize(1142, 399) : defaultSize) << kept;
    }
}

TEST_F(PreviewTest, OkStoresTheOptionsAfterTheClassicValuesClosingStoresNothing) {
    TSpanForm& f = Opened("[DIE]\nD3.0=T50\n");
    Type(f.Preview->Options->Field("Margin"), "2.5");
    // Typed with spaces around it, the number must reach the file without them, as MaxHits=5000.
    Type(f.Preview->Options->Field("MaxHits"), " 5000 ");
    Type(f.Preview->Options->Field("Gamma"), "1.8");
    f.Preview->Options->Order->setCurrentIndex(2);
    f.Preview->Options->Sampling->setCurrentIndex(1);
    f.Preview->Options->Invert->setChecked(true);

    // Closed with the close box: the file is as it was, and the next preparation forgets the edits.
    const std::string before = ReadBytes(iniPath);
    f.close();
    EXPECT_EQ(f.result(), ModalResultClosed);
    EXPECT_EQ(ReadBytes(iniPath), before);
    // Preparing the dialog again fills the pane from the settings, so edits that were closed away
    // are gone and have to be typed a second time below.
    f.PreparePunchConditions(picture.Width(), picture.Height());
    EXPECT_EQ(f.Preview->Options->Field("Margin")->text(), U("0"));
    EXPECT_EQ(f.Preview->Options->Order->currentIndex(), 0);

    Type(f.Preview->Options->Field("Margin"), "2.5");
    Type(f.Preview->Options->Field("MaxHits"), " 5000 ");
    Type(f.Preview->Options->Field("Gamma"), "1.8");
    f.Preview->Options->Order->setCurrentIndex(2);
    f.Preview->Options->Sampling->setCurrentIndex(1);
    f.Preview->Options->Invert->setChecked(true);
    // The list's second language is stored as "en", where the untouched pane writes "ja".
    f.Preview->Options->Language->setCurrentIndex(1);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    EXPECT_EQ(ReadLines(iniPath),
              "[DIE]\nD3.0=T50\n[DATA]\nPitch=10.0\n[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\n"
              "[OPTION]\nOrder=nearest\nMargin=2.5\nMinWeb=1\nMinHole=1\nHitsPerMinute=300\nAxisSpeed=60\nDieChange=2\n"
              "MaxHits=5000\nInvert=1\nBrightness=0\nContrast=0\nGamma=1.8\nSampling=area\nDiffusion=0\nTone=bands\nLanguage=en\nPreview=1\n");
    // What the outputs will read is what the pane showed.
    const SheetOptions stored = ReadSheetOptions(*IniFile);
    EXPECT_EQ(stored.analysis.order, PunchOrder::Nearest);
    EXPECT_EQ(stored.analysis.margin, 2.5);
    EXPECT_EQ(stored.analysis.maxHits, 5000);
    EXPECT_TRUE(stored.adjustments == f.Preview->Options->Options().adjustments);
    EXPECT_TRUE(stored.warnings.empty());
}

TEST_F(PreviewTest, TheShortestAndSpreadOrdersAreOfferedAndTheKeysWithoutAFieldAreKept) {
    TSpanForm& f = Opened("[DIE]\nD3.0=T50\nD6.0=T51\n[OPTION]\nDieOrder=turret\nOrderBudget=0.5\n");
    QComboBox* order = f.Preview->Options->Order;
    // The indexes used here follow the list: 3 is the shortest order and 4 the spread one.
    ASSERT_EQ(order->count(), 5);
    EXPECT_EQ(order->itemText(3), U("最短"));
    EXPECT_EQ(order->itemText(4), U("分散"));
    // With the default order the neighbour count stays hidden; it is shown once a sheet in the
    // spread order has been reported.
    EXPECT_TRUE(f.Preview->Report->NeighbourValue->isHidden());
    order->setCurrentIndex(4);
    EXPECT_EQ(f.Preview->Options->Options().analysis.order, PunchOrder::Spread);
    // The report counts the hits right after a neighbour, which the spread order keeps apart.
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& sheet) { return sheet.report.order == PunchOrder::Spread; }));
    EXPECT_FALSE(f.Preview->Report->NeighbourValue->isHidden());
    EXPECT_EQ(f.Preview->Report->NeighbourValue->text(),
              QString::number(f.Preview->View->Sheet()->report.path.neighbourFollows));
    // DieOrder and OrderBudget come from the file and have no field in the pane. Options() must
    // still carry them, or the view would be worked out with other values than the outputs read.
    EXPECT_EQ(f.Preview->Options->Options().analysis.dieOrder, DieOrder::Turret);
    EXPECT_EQ(f.Preview->Options->Options().analysis.orderBudget, 0.5);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    const SheetOptions stored = ReadSheetOptions(*IniFile);
    EXPECT_EQ(stored.analysis.order, PunchOrder::Spread);
    EXPECT_EQ(stored.analysis.dieOrder, DieOrder::Turret);
    EXPECT_EQ(stored.analysis.orderBudget, 0.5);
    EXPECT_TRUE(stored.warnings.empty());
}

TEST_F(PreviewTest, ADialogWhosePreviewWasNeverOpenedStoresWhatItAlwaysDid) {
    TSpanForm& f = Create("[OPTION]\nMargin=3\n");
    f.PreparePunchConditions(640, 480);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    // OPTION keeps its single key and gets no Preview key. It also stays the first section, as the
    // sections OK adds go after those already in the file. The file named no die, and OK stores
    // D5.0=T50.
    EXPECT_EQ(ReadLines(iniPath), "[OPTION]\nMargin=3\n[DATA]\nPitch=10.0\n[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\n[DIE]\nD5.0=T50\n");
}

TEST_F(PreviewTest, ARefusedOptionIsMarkedAndOkNamesItAndStoresNothing) {
    TSpanForm& f = Opened("[OPTION]\nMinWeb=0,8\nHitsPerMinute=0\n");
    OptionsPane& options = *f.Preview->Options;
    // The field shows the stored text as it stands, decimal comma included, so the user can see
    // and correct what was refused.
    EXPECT_EQ(options.Field("MinWeb")->text(), U("0,8"));
    EXPECT_FALSE(options.RefusedMark("MinWeb")->isHidden());
    EXPECT_FALSE(options.RefusedMark("HitsPerMinute")->isHidden());  // 1 to 100000
    EXPECT_TRUE(options.RefusedMark("Margin")->isHidden());
    EXPECT_EQ(options.Options().analysis.minWeb, 1.0);  // the view meanwhile goes by the default

    const std::string before = ReadBytes(iniPath);
    f.Button1Click();
    EXPECT_NE(f.result(), ModalResultOk);
    // Two options are refused, yet OK gives one message, for the bridge width, the first of them.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, U("最小ブリッジの値が間違っています"));
    EXPECT_EQ(prompts.Messages()[0].title, U("vodaded"));
    EXPECT_EQ(ReadBytes(iniPath), before);

    // The cases try values on both sides of the limits. An empty text and 1e-1 are accepted, a hit
    // count with a fraction is refused, and so is "inf", which some number readers would take.
    const struct {
        const char* key;
        const char* text;
        bool refused;
    } cases[] = {
        {"MinWeb", "0.8", false}, {"MinWeb", "", false},       {"MinWeb", "1e-1", false},  {"MinWeb", "-1", true},
        {"MinWeb", "1001", true}, {"MinWeb", "abc", true},     {"MaxHits", "10.5", true},  {"MaxHits", "10", false},
        {"Gamma", "0.05", true},  {"Brightness", "-100", false}, {"Contrast", "+101", true}, {"Gamma", "inf", true},
    };
    // The fields keep what is typed from one case to the next, and only the mark of the field just
    // typed is looked at.
    for (const auto& c : cases) {
        Type(options.Field(c.key), c.text);
        EXPECT_EQ(!options.RefusedMark(c.key)->isHidden(), c.refused) << c.key << "=" << c.text;
    }
    // OK can succeed only when no field is refused. The cases left MinWeb at "abc", Contrast at
    // "+101" and Gamma at "inf", and HitsPerMinute still has the 0 from the file, so all four are
    // set right here.
    Type(options.Field("HitsPerMinute"), "250");
    Type(options.Field("MaxHits"), "10");
    Type(options.Field("Gamma"), "2");
    Type(options.Field("Contrast"), "10");
    Type(options.Field("MinWeb"), "");
    // The message of the first OK is dropped, so that the empty list below speaks for the second
    // OK alone.
    prompts.calls.clear();
    f.Button1Click();
    EXPECT_EQ(f.result(), ModalResultOk);
    EXPECT_TRUE(prompts.calls.empty());
    EXPECT_EQ(IniFile->ReadString("OPTION", "MinWeb", ""), "1");  // an empty field stores its default
    EXPECT_EQ(IniFile->ReadString("OPTION", "HitsPerMinute", ""), "250");
}

TEST_F(PreviewTest, TheMachineIsChosenFromTheProfilesFoundAndDrawnAndReported) {
    const std::string folder = MachinesFolderFor(iniPath);
    std::filesystem::create_directories(folder);
    // This file is written first but must be listed second. Its Name is shown in the list, while
    // a.ini has none and appears under its file name.
    WriteBytes(folder + "/b.ini", "[MACHINE]\nName=Small press\nTravelX=50\nClamps=20\nClampWidth=10\nClampDepth=5\n");
    WriteBytes(folder + "/a.ini", "[MACHINE]\nTravelX=5000\n");
    TSpanForm& f = Opened("[DIE]\nD3.0=T50\n[OPTION]\nMachine=gone\n");
    QComboBox* machine = f.Preview->Options->Machine;
    // "None" first, the profiles by file name with their Name, and the one chosen that is not there.
    ASSERT_EQ(machine->count(), 4);
    EXPECT_EQ(machine->itemText(0), U("なし"));
    EXPECT_EQ(machine->itemText(1), U("a"));
    EXPECT_EQ(machine->itemText(2), U("Small press"));
    EXPECT_EQ(machine->itemText(3), U("gone（読めません）"));
    EXPECT_EQ(machine->currentIndex(), 3);
    // A profile that cannot be found stays selected and leaves its error in the options, so the
    // user's choice is not silently replaced by "none".
    EXPECT_FALSE(f.Preview->Options->Options().machine.error.empty());

    machine->setCurrentIndex(2);
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& sheet) { return sheet.report.machine.has_value(); }));
    // This refers to the sheet inside the view, so the values are read before anything makes the
    // view take another sheet.
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    ASSERT_TRUE(sheet.scene.machine);
    EXPECT_EQ(sheet.scene.machine->zones.size(), 1u);
    // The profile gives a travel in X only; 1250 is the reach in Y when the file sets none.
    EXPECT_EQ(sheet.scene.machine->reachY, 1250.0);
    const ReportPane& pane = *f.Preview->Report;
    EXPECT_FALSE(pane.MachineValue->isHidden());
    EXPECT_EQ(pane.MachineValue->text(), U("機械: Small press　ゾーン 0 mm"));
    bool reach = false;
    // The sheet is 80 wide and this press travels 50 in X, so part of the sheet is out of its
    // reach and the report must warn of it.
    for (const SheetWarning& warning : sheet.report.warnings) reach = reach || warning.kind == WarningKind::Reach;
    EXPECT_TRUE(reach);
    f.Button1->click();
    // The file's name without its ending is stored, not the Name shown in the list. The file is
    // read anew, and the "?" would tell a missing key from an empty one.
    EXPECT_EQ(ProfileFile(iniPath).ReadString("OPTION", "Machine", "?"), "b");

    // None again: the key emptied, the pane's line hidden.
    TSpanForm& g = Opened("[DIE]\nD3.0=T50\n[OPTION]\nMachine=b\n");
    // Opening the second dialog destroyed the first, so f must not be used from here on. The
    // stored "b" is found again at its place in the list.
    EXPECT_EQ(g.Preview->Options->Machine->currentIndex(), 2);
    g.Preview->Options->Machine->setCurrentIndex(0);
    ASSERT_TRUE(ViewShows(g, [](const PreviewSheet& s) { return !s.report.machine.has_value(); }));
    EXPECT_TRUE(g.Preview->Report->MachineValue->isHidden());
    g.Button1->click();
    EXPECT_EQ(ProfileFile(iniPath).ReadString("OPTION", "Machine", "?"), "");
}

TEST_F(PreviewTest, TheMaterialIsChosenFromTheProfilesFoundAndStored) {
    const std::string folder = MaterialsFolderFor(iniPath);
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/steel.ini", "[MATERIAL]\nName=Mild steel\nDensity=7850\nShearStrength=350\n");
    WriteBytes(folder + "/alu.ini", "[MATERIAL]\nDensity=2700\n");
    TSpanForm& f = Opened("[DIE]\nD3.0=T50\n[OPTION]\nMaterialProfile=gone\n");
    QComboBox* material = f.Preview->Options->MaterialProfile;
    // "None" first, the profiles by file name with their Name, and the one chosen that is not there.
    ASSERT_EQ(material->count(), 4);
    EXPECT_EQ(material->itemText(0), U("なし"));
    EXPECT_EQ(material->itemText(1), U("alu"));
    EXPECT_EQ(material->itemText(2), U("Mild steel"));
    EXPECT_EQ(material->itemText(3), U("gone（読めません）"));
    EXPECT_EQ(material->currentIndex(), 3);
    EXPECT_FALSE(f.Preview->Options->Options().material.error.empty());
    EXPECT_FALSE(f.Preview->Options->Options().material.material.has_value());

    material->setCurrentIndex(2);
    const SheetOptions chosen = f.Preview->Options->Options();
    ASSERT_TRUE(chosen.material.material.has_value());
    EXPECT_EQ(chosen.material.material->Name, "Mild steel");
    EXPECT_EQ(chosen.material.material->ShearStrength, 350.0);
    EXPECT_TRUE(chosen.material.error.empty());
    EXPECT_EQ(f.Preview->Options->ChosenMaterial().material->Density, 7850.0);
    f.Button1->click();
    EXPECT_EQ(ProfileFile(iniPath).ReadString("OPTION", "MaterialProfile", "?"), "steel");

    // None again: the key emptied. A file without the key gets none.
    TSpanForm& g = Opened("[DIE]\nD3.0=T50\n[OPTION]\nMaterialProfile=steel\n");
    EXPECT_EQ(g.Preview->Options->MaterialProfile->currentIndex(), 2);
    g.Preview->Options->MaterialProfile->setCurrentIndex(0);
    EXPECT_FALSE(g.Preview->Options->Options().material.material.has_value());
    g.Button1->click();
    EXPECT_EQ(ProfileFile(iniPath).ReadString("OPTION", "MaterialProfile", "?"), "");
    TSpanForm& h = Opened("[DIE]\nD3.0=T50\n");
    EXPECT_EQ(h.Preview->Options->MaterialProfile->currentIndex(), 0);
    h.Button1->click();
    EXPECT_EQ(ProfileFile(iniPath).ReadString("OPTION", "MaterialProfile", "?"), "?");
}

TEST_F(PreviewTest, TheReportShowsTheEnginesFigures) {
    // Dies close enough to overlap, so the report has warnings too.
    TSpanForm& f = Opened("[DATA]\nPitch=5\n[DIE]\nD3.0=T50\nD5.5=T51\nP1=T52\n");
    // The expected figures come from calling the engine directly with the picture and the dialog's
    // values. Default options will do, because this file has no [OPTION] section.
    PunchConditions conditions;
    GetPunchConditions(f.Values(), conditions);
    ASSERT_EQ(conditions.Pitch, 5.0);
    const SheetOptions options;
    const HoleGrid grid = BuildSheetGrid(picture, conditions, options);
    const SheetReport report = MakeSheetReport(grid, conditions, options.analysis);
    ASSERT_TRUE(ViewShowsAt(f, 5.0));

    const ReportPane& pane = *f.Preview->Report;
    ASSERT_EQ(pane.Dies->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The table's rows follow the order of the report's dies. The size in column 2 has a
        // wording of its own and is checked after the loop.
        const DieUse& die = report.dies[static_cast<std::size_t>(row)];
        SCOPED_TRACE(die.description);
        EXPECT_EQ(pane.Dies->item(row, 0)->text(), QString::fromStdString(die.description));
        EXPECT_EQ(pane.Dies->item(row, 1)->text(), QString::fromStdString(die.command));
        EXPECT_EQ(pane.Dies->item(row, 3)->text(), QString::number(die.holes));
        EXPECT_EQ(pane.Dies->item(row, 4)->text(), QString::number(die.share * 100, 'f', 1) + U("%"));
    }
    EXPECT_EQ(pane.Dies->item(0, 2)->text(), U("丸 3"));
    EXPECT_EQ(pane.Dies->item(1, 2)->text(), U("丸 5.5"));
    // No size is known for P1, so the table says so, and the text of the open area states that
    // such dies are left out.
    EXPECT_EQ(pane.Dies->item(2, 2)->text(), U("不明"));
    EXPECT_EQ(pane.HitsValue->text(), QString::number(report.hits));
    EXPECT_EQ(report.hits, grid.counts[0] + grid.counts[1] + grid.counts[2]);
    EXPECT_EQ(pane.OpenAreaValue->text(), QString::number(report.openAreaPercent, 'f', 1) + U("%（寸法不明のダイを除く）"));
    EXPECT_EQ(pane.DensityValue->text(), QString::number(std::llround(report.holesPerSquareMetre)));
    EXPECT_EQ(pane.TravelValue->text(), QString::number(report.path.travel / 1000, 'f', 1) + U(" m"));
    // The seconds are rounded once, before they are split, so no part can come out as 60. For 3725
    // the parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, written 1:02:05.
    const long long seconds = std::llround(report.path.seconds);
    EXPECT_EQ(pane.TimeValue->text(), QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')));

    ASSERT_FALSE(report.warnings.empty());
    ASSERT_EQ(pane.Warnings->count(), static_cast<int>(report.warnings.size()));
    for (int i = 0; i < pane.Warnings->count(); ++i) {
        const SheetWarning& warning = report.warnings[static_cast<std::size_t>(i)];
        QListWidgetItem* item = pane.Warnings->item(i);
        EXPECT_EQ(item->foreground().color(), QColor(Qt::red));
        // The item's own text is the pane's short wording; the engine's full message is kept in
        // the tooltip.
        EXPECT_EQ(item->toolTip(), QString::fromStdString(warning.message));
        for (const std::string& die : warning.dies) EXPECT_TRUE(item->text().contains(QString::fromStdString(die))) << die;
    }
    // Only the six characters of the fixed wording are compared, since the dies and the count
    // follow them.
    EXPECT_EQ(pane.Warnings->item(0)->text().left(6), U("ブリッジ不足"));
}

TEST_F(PreviewTest, WithACavityTheReportHasTheSoundInALineAndACurve) {
    // The settings' cavity and the thickness field: the sheet's sound in the pane; the pane's
    // thickness emptied, none.
    TSpanForm& f = Opened("[DIE]\nD3.0=T50\n[OPTION]\nCavity=50\nThickness=1\n");
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& sheet) { return sheet.report.acoustics.has_value(); }));
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    EXPECT_EQ(sheet.report.acoustics->backing.depth, 0.05);
    EXPECT_EQ(sheet.report.acoustics->alpha.size(), 18u);
    const ReportPane& pane = *f.Preview->Report;
    EXPECT_FALSE(pane.SoundValue->isHidden());
    EXPECT_FALSE(pane.SoundCurve->isHidden());
    EXPECT_TRUE(pane.SoundValue->text().startsWith(U("吸音（空気層 50 mm）\nNRC "))) << pane.SoundValue->text().toStdString();
    EXPECT_EQ(pane.SoundCurve->pixmap().size(), QSize(150, 40));
    Type(f.Preview->Options->Field("Thickness"), "0");
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return !s.report.acoustics.has_value(); }));
    EXPECT_TRUE(pane.SoundValue->isHidden());
    EXPECT_TRUE(pane.SoundCurve->isHidden());
    // Without a cavity, as before.
    TSpanForm& g = Opened("[DIE]\nD3.0=T50\n[OPTION]\nThickness=1\n");
    ASSERT_TRUE(ViewShowsAt(g, 10.0));
    EXPECT_FALSE(g.Preview->View->Sheet()->report.acoustics.has_value());
    EXPECT_TRUE(g.Preview->Report->SoundValue->isHidden());
}

TEST(ReportPaneTexts, EachWarningNamesItsDiesAndCountsItsPlaces) {
    const struct {
        SheetWarning warning;
        const char* text;
    } cases[] = {
        {{WarningKind::Web, "web ...", {"D3", "D5"}, 12}, "ブリッジ不足 D3・D5（12か所）"},
        {{WarningKind::Overlap, "overlap ...", {"D6"}, 1234}, "穴が重なる D6（1234か所）"},
        {{WarningKind::Edge, "edge ...", {"SQ9"}, 40}, "板端にかかる SQ9（40か所）"},
        {{WarningKind::SmallHole, "small ...", {"D0.5"}, 7}, "最小穴径未満 D0.5（7個）"},
        {{WarningKind::TooManyHits, "hits ...", {}, 5001}, "打数が最大打数を超える（5001打）"},
        {{WarningKind::Setting, "[OPTION] MinWeb=x: ...", {}, 0}, "設定 [OPTION] MinWeb=x: ..."},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportPane::WarningText(c.warning), U(c.text));
    EXPECT_EQ(ReportPane::SizeText({DieShapeKind::Rectangle, 3, 8.5}), U("長角 3×8.5"));
    EXPECT_EQ(ReportPane::SizeText({DieShapeKind::Obround, 10, 4}), U("長円 10×4"));
    EXPECT_EQ(ReportPane::SizeText({DieShapeKind::Square, 12.25, 12.25}), U("角 12.25"));
    EXPECT_EQ(ReportPane::TimeText(3725.4), U("1:02:05"));
    EXPECT_EQ(ReportPane::TravelText(23398.9), U("23.4 m"));
    SheetAcoustics sound;
    sound.backing = Backing{0.06};
    sound.rating.nrc = 55;
    sound.rating.alphaW = 60;
    sound.rating.shape = "MH";
    sound.rating.rating = 'C';
    EXPECT_EQ(ReportPane::SoundText(sound), U("吸音（空気層 60 mm）\nNRC 0.55　αw 0.60(MH)　クラス C"));
    sound.rating = {};
    sound.rating.alphaW = 10;
    EXPECT_EQ(ReportPane::SoundText(sound), U("吸音（空気層 60 mm）\nNRC 0.00　αw 0.10　クラスなし"));
}

TEST_F(PreviewTest, TheWheelZoomsAboutThePointerDraggingPansADoubleClickFits) {
    TSpanForm& f = Opened();
    ASSERT_TRUE(ViewShowsAt(f, 10.0));
    SheetView& view = *f.Preview->View;
    // A copy, not a reference, so that it still holds the first fit after the zooming and dragging
    // below.
    const SheetPlacement fitted = view.Placement();
    // The reverse of how a sheet point is placed, origin + point * scale. With an origin of 10 and
    // a scale of 2, the widget's 110 is 50 on the sheet.
    auto sheetPoint = [&](QPointF at) { return (at - view.Placement().origin) / view.Placement().scale; };

    const QPointF pointer(view.width() * 0.7, view.height() * 0.4);
    const QPointF before = sheetPoint(pointer);
    // Qt counts 120 for one notch of a wheel, so 240 is two notches and the scale grows by 1.25 *
    // 1.25.
    QWheelEvent wheel(pointer, view.mapToGlobal(pointer), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(view.Placement().scale, fitted.scale * 1.5625, 1e-9);  // two steps of 1.25
    EXPECT_NEAR(sheetPoint(pointer).x(), before.x(), 1e-9);
    EXPECT_NEAR(sheetPoint(pointer).y(), before.y(), 1e-9);

    const QPointF origin = view.Placement().origin;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(130, 90));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(130, 90));
    // The drag from (100, 100) to (130, 90) moves the origin by the same pixels, whatever the
    // zoom.
    EXPECT_EQ(view.Placement().origin, origin + QPointF(30, -10));

    // A sheet of the same size keeps the zoom; a double-click fits it again.
    Type(f.Edit_Pitch, "8");
    ASSERT_TRUE(ViewShowsAt(f, 8.0));
    EXPECT_EQ(view.Placement().origin, origin + QPointF(30, -10));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(view.Placement().scale, fitted.scale);
    EXPECT_EQ(view.Placement().origin, fitted.origin);
}

TEST_F(PreviewTest, EveryFieldUpdatesTheViewTheReportAndTheHoleLine) {
    TSpanForm& f = Opened();
    ASSERT_TRUE(ViewShowsAt(f, 10.0));
    const QImage before = f.Preview->View->grab().toImage();
    const std::int64_t hitsBefore = f.Preview->View->Sheet()->report.hits;

    Type(f.Edit_Pitch, "4");
    ASSERT_TRUE(ViewShowsAt(f, 4.0));
    // The sheet is 80 wide, so a pitch of 4 gives 80 / 4 = 20 columns.
    EXPECT_EQ(f.Preview->View->Sheet()->grid.columns, 20);
    EXPECT_GT(f.Preview->View->Sheet()->report.hits, hitsBefore);
    EXPECT_EQ(f.Preview->Report->HitsValue->text(), QString::number(f.Preview->View->Sheet()->report.hits));
    EXPECT_NE(f.Preview->View->grab().toImage(), before);

    // Each change is awaited before the next one is made, so a field that failed to update the
    // view could not hide behind another that did.
    f.hachinosu->setChecked(true);
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.conditions.Honeycomb; }));
    f.ToolList->addItem(U("SQ2=T60"));
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.conditions.Dies.size() == 3; }));
    Type(f.Preview->Options->Field("Margin"), "12");
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.options.analysis.margin == 12.0; }));
    // The margin is the outputs' own: what the view shows is the grid OK would write.
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    EXPECT_EQ(sheet.grid.levels, BuildSheetGrid(picture, sheet.conditions, sheet.options).levels);

    // The line under the view names the hole under the pointer as the punch data writes it.
    const HoleGrid& grid = sheet.grid;
    const std::int32_t row = 10, column = 14;  // dark, and well inside the margin
    // Level 0 means no hole and level n is punched with die n - 1. This must hold before the
    // subtraction below, or the index would be -1.
    ASSERT_GT(grid.Point(row, column).Level, 0);
    const SheetPlacement& placement = f.Preview->View->Placement();
    const QPointF at = placement.origin + QPointF(grid.X(row, column), grid.Y(row)) * placement.scale;
    const DieEntry die = sheet.conditions.Dies[static_cast<std::size_t>(grid.Point(row, column).Level - 1)];
    // The grid counts Y downwards while the punch data counts it up from the bottom edge. On this
    // sheet of height 60, a hole at 42 is written as Y 18.
    EXPECT_EQ(f.Preview->View->HoleText(at),
              QString::fromStdString("X" + OneDecimal(grid.X(row, column)) + " Y" + OneDecimal(60 - grid.Y(row)) + "  " +
                                     std::string(DieDescription(die)) + "  " + std::string(SelectionCommand(die))));
    EXPECT_EQ(f.Preview->View->HoleText(placement.origin + QPointF(1, 1)), QString());  // metal at the top left

    // Fields OK would refuse show OK's message instead of a sheet.
    Type(f.Edit_Pitch, "30");  // not below a third of the width
    // A third of the width is 80 / 3 = 26.7, so a pitch of 30 is refused. The old sheet and report
    // must go as well, or they would pass for the result of the refused value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Preview->View->Hint() == U("Pitchが間違っています"); }, 10000));
    EXPECT_EQ(f.Preview->View->Sheet(), nullptr);
    EXPECT_EQ(f.Preview->Report->Dies->rowCount(), 0);
}

TEST_F(PreviewTest, InEnglishTheViewShowsOksEnglishTextOfAFieldItRefuses) {
    InstallWindowLanguage(Language::English);
    TSpanForm& f = Opened();
    Type(f.Edit_Pitch, "30");
    // The outcome is kept and checked only at the end. The language holds for the whole program,
    // so it must be set back even when the wait fails, or later tests would see English windows.
    const bool shown = QTest::qWaitFor([&] { return f.Preview->View->Hint() == U("The pitch is wrong"); }, 10000);
    // Back to what the other tests expect: the window's own Japanese, our messages as written.
    const QTemporaryDir noQtTranslations;
    // The folder is new and empty, so no translation of Qt's own texts can be found in it.
    InstallWindowLanguage(Language::Japanese, noQtTranslations.path());
    InstallMessageLanguage(Language::English);
    EXPECT_TRUE(shown) << f.Preview->View->Hint().toStdString();
}

TEST_F(PreviewTest, LargeSheetsAreMadeOffTheGuiThreadAndTheNewestChangeWins) {
    // Assigned before Opened, which prepares the dialog with the picture's width and height. At
    // 400 x 300, a sheet 2000 wide becomes 1500 high.
    picture = GradientPicture(400, 300);
    TSpanForm& f = Opened();
    Type(f.Edit_haba, "2000");
    Type(f.Edit_Pitch, "3");  // 666 x 500 points
    f.Preview->Update();
    // Update returns while the sheet is still being made; the hint tells the user so in the
    // meantime.
    EXPECT_TRUE(f.Preview->Busy());
    EXPECT_EQ(f.Preview->View->Hint(), U("計算中…"));
    Type(f.Edit_Pitch, "4");
    f.Preview->Update();
    Type(f.Edit_Pitch, "2.5");
    f.Preview->Update();
    // Pitches 3 and 4 were asked for before this one. Their results may not be shown in its place,
    // and the width of 2000 / 2.5 gives the 800 columns checked below.
    ASSERT_TRUE(ViewShowsAt(f, 2.5));
    EXPECT_EQ(f.Preview->View->Hint(), QString());
    EXPECT_EQ(f.Preview->View->Sheet()->grid.columns, 800);
    // It stays at the newest: no older result arrives after it.
    QTest::qWait(50);
    // The short wait lets a late result arrive; an older one taken by mistake would turn the pitch
    // back to 3 or 4.
    EXPECT_EQ(f.Preview->View->Sheet()->conditions.Pitch, 2.5);
}

TEST_F(PreviewTest, TheBacklitSwitchDrawsTheHolesLight) {
    TSpanForm& f = Opened("[DATA]\nPitch=5\n[DIE]\nD4=T1\n");
    ASSERT_TRUE(ViewShowsAt(f, 5.0));
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    // The last row and column lie in the picture's darkest corner, so a hole is to be expected
    // there.
    const std::int32_t row = sheet.grid.rows - 1, column = sheet.grid.columns - 1;
    ASSERT_GT(sheet.grid.Point(row, column).Level, 0);
    // Takes the brightness in the middle of that hole. Each call draws the view anew, so the same
    // function serves before and after the switch.
    auto centre = [&] {
        const SheetPlacement& placement = f.Preview->View->Placement();
        const QPointF at = placement.origin + QPointF(sheet.grid.X(row, column), sheet.grid.Y(row)) * placement.scale;
        return qGray(f.Preview->View->grab().toImage().pixel(at.toPoint()));
    };
    EXPECT_LT(centre(), 80);
    f.Preview->BacklitBox->setChecked(true);
    // The same spot goes from dark to light without any wait, because the switch changes how the
    // sheet is drawn and asks for no new one.
    EXPECT_GT(centre(), 180);
}

// The spread of the grays over the middle of the sheet in view: large where holes and metal
// show one by one, small where the eye has blurred them into tone.
double GraySpread(const QImage& image, QRect area) {
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double g = qGray(image.pixel(x, y));
            sum += g;
            squares += g * g;
            ++n;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

TEST_F(PreviewTest, FromADistanceTheViewBlursAndTheLikenessIsTold) {
    TSpanForm& f = Opened("[DATA]\nPitch=5\n[DIE]\nD2=T1\nD3=T2\nD4=T3\n");
    ASSERT_TRUE(ViewShowsAt(f, 5.0));
    PreviewPane& pane = *f.Preview;
    EXPECT_TRUE(pane.ViewLine->isHidden());
    EXPECT_FALSE(pane.DayAndNightBox->isEnabled());
    EXPECT_EQ(pane.DistanceBox->text(), U("実寸"));
    // The middle of the sheet in the view's first panel.
    const auto middle = [&] {
        const SheetPlacement placement = pane.View->PanelPlacement(0);
        const PreviewSheet& sheet = *pane.View->Sheet();
        const QPointF centre = placement.origin + QPointF(sheet.conditions.Width, sheet.conditions.Height) * (placement.scale / 2.0);
        return QRect(centre.toPoint() - QPoint(30, 30), QSize(61, 61));
    };
    const double near = GraySpread(pane.View->grab().toImage(), middle());
    pane.DistanceBox->setValue(40.0);
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& sheet) { return sheet.view.has_value(); }));
    const PreviewSheet& sheet = *pane.View->Sheet();
    const ViewFigures expected = ViewOfSheet(sheet.grid, sheet.conditions, picture, sheet.options.adjustments, 40.0);
    EXPECT_FALSE(pane.ViewLine->isHidden());
    EXPECT_EQ(pane.ViewLine->text(), U("40 m から: 似ている度 %1、ピッチは 8.6 m、細部は %2 m より遠くで溶け合う")
                                         .arg(QString::number(expected.score, 'f', 1), QString::number(expected.detailLostBeyond, 'f', 1)));
    const double far = GraySpread(pane.View->grab().toImage(), middle());
    EXPECT_LT(far, near / 3.0) << near << " " << far;
    // Beside the sheet, the picture seen the same way: across the gradient both change the same
    // way round (the sheet's darkest die opens half its cell, so it cannot be as dark).
    ASSERT_EQ(pane.View->Panels(), 2);
    const QImage both = pane.View->grab().toImage();
    int change[2];
    for (int panel = 0; panel < 2; ++panel) {
        const SheetPlacement placement = pane.View->PanelPlacement(panel);
        const auto gray = [&](double across) {
            const QPointF at = placement.origin + QPointF(sheet.conditions.Width * across, sheet.conditions.Height / 2.0) * placement.scale;
            return qGray(both.pixel(at.toPoint()));
        };
        change[panel] = gray(0.85) - gray(0.15);
    }
    EXPECT_GT(std::abs(change[0]), 20);
    EXPECT_GT(std::abs(change[1]), 20);
    EXPECT_EQ(change[0] > 0, change[1] > 0);
    // Back to scale: the holes one by one again, no likeness.
    pane.DistanceBox->setValue(0.0);
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return !s.view.has_value(); }));
    EXPECT_TRUE(pane.ViewLine->isHidden());
    EXPECT_GT(GraySpread(pane.View->grab().toImage(), middle()), 3.0 * far);
}

TEST_F(PreviewTest, DayAndNightSideBySide) {
    // D2 at pitch 5 opens an eighth of the sheet: light metal by day, dark by night.
    TSpanForm& f = Opened("[DATA]\nPitch=5\n[DIE]\nD2=T1\n");
    ASSERT_TRUE(ViewShowsAt(f, 5.0));
    PreviewPane& pane = *f.Preview;
    pane.DistanceBox->setValue(30.0);
    ASSERT_TRUE(pane.DayAndNightBox->isEnabled());
    pane.DayAndNightBox->setChecked(true);
    const QImage image = pane.View->grab().toImage();
    ASSERT_EQ(pane.View->Panels(), 3);  // by day, by night, the picture
    const auto centre = [&](int panel) {
        const SheetPlacement placement = pane.View->PanelPlacement(panel);
        const PreviewSheet& sheet = *pane.View->Sheet();
        return qGray(image.pixel((placement.origin + QPointF(sheet.conditions.Width, sheet.conditions.Height) * (placement.scale / 2.0)).toPoint()));
    };
    const int day = centre(0), night = centre(1);
    const int metalDay = qGray(ColoursFor(Lighting::Front).metal), metalNight = qGray(ColoursFor(Lighting::Backlit).metal);
    EXPECT_LT(day, metalDay);
    EXPECT_GT(day, metalDay - 60);
    EXPECT_GT(night, metalNight);
    EXPECT_LT(night, metalNight + 60);
}

TEST_F(PreviewTest, TheTunerListsItsCandidatesAndPutsTheBestIntoTheFields) {
    // Listed from the largest die: the mapping by area turns them round.
    TSpanForm& f = Opened("[DATA]\nPitch=6\n[DIE]\nD4=T3\nD3=T2\nD2=T1\n");
    ASSERT_TRUE(ViewShowsAt(f, 6.0));
    PreviewPane& pane = *f.Preview;
    EXPECT_FALSE(pane.TuneButton->isEnabled());
    pane.DistanceBox->setValue(15.0);
    ASSERT_TRUE(pane.TuneButton->isEnabled());
    pane.TuneButton->click();
    ASSERT_NE(pane.TuneTable, nullptr);
    auto* table = pane.TuneTable->findChild<QTableWidget*>(QStringLiteral("TuneCandidates"));
    ASSERT_NE(table, nullptr);
    // Five pitches from 3 to 9, two layouts, two mappings. At 3 only the D2 leaves a web of 1 mm,
    // and on the honeycomb layout, whose next row lies 0.99995 pitch away, not even that: those two
    // are refused.
    ASSERT_EQ(table->rowCount(), 18);
    EXPECT_EQ(pane.TuneTable->findChild<QLabel*>(QStringLiteral("TuneSummary"))->text(), U("15 m から: 規則内の候補 18、外した候補 2"));
    int best = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const int tried = row < 2 ? row : row + 2;  // in the order tried, the two refused counted
        EXPECT_EQ(table->item(row, 0)->text(), QString::number(3.0 + 1.5 * (tried / 4), 'f', 3));
        EXPECT_EQ(table->item(row, 1)->text(), tried % 4 < 2 ? U("square") : U("honeycomb"));
        EXPECT_EQ(table->item(row, 2)->text(), tried % 2 == 0 ? U("list") : U("area"));
        if (table->item(row, 3)->text().toDouble() > table->item(best, 3)->text().toDouble()) best = row;
    }
    EXPECT_TRUE(table->item(best, 0)->font().bold());
    const QString pitch = table->item(best, 0)->text(), layout = table->item(best, 1)->text(), mapping = table->item(best, 2)->text();
    pane.TuneTable->findChild<QPushButton*>(QStringLiteral("TuneApply"))->click();
    EXPECT_EQ(f.Edit_Pitch->text(), QString::number(pitch.toDouble(), 'g', 6));
    EXPECT_EQ(f.hachinosu->isChecked(), layout == U("honeycomb"));
    EXPECT_EQ(pane.Options->ToneByArea->isChecked(), mapping == U("area"));
    EXPECT_EQ(f.Edit_Tnum->text(), U("%1本").arg(f.ToolList->count()));
    if (mapping == U("area")) {
        EXPECT_EQ(f.DieEntries().front(), U("D2=T1"));
    }
}

TEST_F(PreviewTest, TheTunerKeepsToTheMaterialsRules) {
    // The material's smallest hole is one thickness: 2.5 mm takes the D2 out of every candidate.
    // At pitch 3 the D3 leaves no web and the D4 less than none: no die is left there, and its
    // four candidates are refused; from 4.5 up the D3 is left at least.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("materials")));
    WriteBytes(dir.filePath(QStringLiteral("materials/thin.ini")).toStdString(), "[MATERIAL]\nMinHoleRatio=1\n");
    const std::string dies = "[DATA]\nPitch=6\n[DIE]\nD4=T3\nD3=T2\nD2=T1\n[OPTION]\nMaterialProfile=thin\n";
    for (const bool thickness : {true, false}) {
        if (form) form->SetPreviewPicture(nullptr);
        TSpanForm& f = Opened(dies + (thickness ? "Thickness=2.5\n" : ""));
        ASSERT_TRUE(ViewShowsAt(f, 6.0));
        PreviewPane& pane = *f.Preview;
        pane.DistanceBox->setValue(15.0);
        pane.TuneButton->click();
        ASSERT_NE(pane.TuneTable, nullptr);
        const QString summary = pane.TuneTable->findChild<QLabel*>(QStringLiteral("TuneSummary"))->text();
        if (!thickness) {
            EXPECT_EQ(summary, U("材料の規則には板厚（[OPTION] Thickness）が要ります"));
            continue;
        }
        EXPECT_EQ(summary, U("15 m から: 規則内の候補 16、外した候補 4"));
        auto* table = pane.TuneTable->findChild<QTableWidget*>(QStringLiteral("TuneCandidates"));
        ASSERT_EQ(table->rowCount(), 16);
        EXPECT_EQ(table->item(0, 0)->text(), U("4.500"));
        pane.TuneTable->findChild<QPushButton*>(QStringLiteral("TuneApply"))->click();
        for (const QString& die : f.DieEntries()) EXPECT_FALSE(die.startsWith(U("D2="))) << die.toStdString();
    }
}

TEST_F(PreviewTest, TheTunerSaysInTheWindowsLanguageThatItNeedsEveryDiesSize) {
    // A die named by no size (a T number only) cannot be tried: the tuner says so and tries nothing.
    TSpanForm& f = Opened("[DATA]\nPitch=6\n[DIE]\nD3=T2\nSPECIAL=T1\n");
    ASSERT_TRUE(ViewShowsAt(f, 6.0));
    PreviewPane& pane = *f.Preview;
    pane.DistanceBox->setValue(15.0);
    pane.TuneButton->click();
    ASSERT_NE(pane.TuneTable, nullptr);
    EXPECT_EQ(pane.TuneTable->findChild<QLabel*>(QStringLiteral("TuneSummary"))->text(), U("最適化にはすべてのダイの寸法が要ります"));
    EXPECT_EQ(pane.TuneTable->findChild<QTableWidget*>(QStringLiteral("TuneCandidates"))->rowCount(), 0);
}

TEST_F(PreviewTest, AFacadeIsSeenAndTunedWhole) {
    // The same panel alone, then two of them side by side: from a distance the likeness is the
    // whole façade's, and the tuner tries its candidates on it.
    const std::string dies = "[DATA]\nPitch=5\n[DIE]\nD2=T1\nD3=T2\nD4=T3\n";
    double panelWidth = 0.0, panelScore = 0.0;
    for (const bool facade : {false, true}) {
        if (form) form->SetPreviewPicture(nullptr);
        TSpanForm& f = Opened(dies + (facade ? "[OPTION]\nPanels=2x1\n" : ""));
        PreviewPane& pane = *f.Preview;
        pane.DistanceBox->setValue(30.0);
        ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& sheet) { return sheet.view.has_value(); }));
        const PreviewSheet& sheet = *pane.View->Sheet();
        EXPECT_FALSE(pane.ViewLine->isHidden());
        if (!facade) {
            panelWidth = sheet.conditions.Width;
            panelScore = sheet.view->score;
            continue;
        }
        EXPECT_EQ(sheet.conditions.Width, 2.0 * panelWidth);
        EXPECT_NE(sheet.view->score, panelScore);
        EXPECT_EQ(sheet.view->distance, 30.0);
        pane.TuneButton->click();
        ASSERT_NE(pane.TuneTable, nullptr);
        const QString summary = pane.TuneTable->findChild<QLabel*>(QStringLiteral("TuneSummary"))->text();
        EXPECT_TRUE(summary.startsWith(U("30 m から: 規則内の候補 "))) << summary.toStdString();
        EXPECT_GT(pane.TuneTable->findChild<QTableWidget*>(QStringLiteral("TuneCandidates"))->rowCount(), 0);
    }
}

TEST_F(PreviewTest, ADiffusionMethodInTheSettingsIsKeptAtOk) {
    for (const char* method : {"ostromoukhov", "bluenoise"}) {
        TSpanForm& f = Opened(std::string("[DIE]\nD3.0=T50\n[OPTION]\nDiffusion=") + method + "\n");
        EXPECT_TRUE(f.Preview->Options->Diffusion->isChecked());
        EXPECT_EQ(DiffusionMethodName(f.Preview->Options->Options().adjustments.method), std::string(method));
        f.Button1Click();
        ASSERT_EQ(f.result(), ModalResultOk);
        EXPECT_NE(ReadLines(iniPath).find(std::string("\nDiffusion=") + method + "\n"), std::string::npos) << ReadLines(iniPath);
        // Unticked, diffusion is off; ticked again, the method is still the one named.
        f.PreparePunchConditions(picture.Width(), picture.Height());
        f.Preview->Options->Diffusion->setChecked(false);
        f.Button1Click();
        EXPECT_NE(ReadLines(iniPath).find("\nDiffusion=0\n"), std::string::npos);
    }
}

// The lock beside width and height: shut, as the dialog opens, each follows the other as always;
// open, each is typed alone, and OK fills an empty one alone.
TEST_F(PreviewTest, TheLockCouplesWidthAndHeightOnlyWhileItIsShut) {
    TSpanForm& f = Create();
    f.PreparePunchConditions(640, 480);
    ASSERT_TRUE(f.Lock_Aspect->isChecked());
    f.Edit_haba->setText(U("300"));
    EXPECT_EQ(f.Edit_tate->text(), U("225.0"));
    f.Lock_Aspect->click();
    EXPECT_FALSE(f.Lock_Aspect->isChecked());
    f.Edit_haba->setText(U("2500"));
    EXPECT_EQ(f.Edit_tate->text(), U("225.0"));
    f.Edit_tate->setText(U("1250"));
    EXPECT_EQ(f.Edit_haba->text(), U("2500"));
    f.Edit_tate->clear();
    f.Button1->click();
    EXPECT_EQ(f.Edit_tate->text(), U("100.0"));  // filled alone: the width stays as typed
    EXPECT_EQ(f.Edit_haba->text(), U("2500"));
    f.Lock_Aspect->click();
    f.Edit_haba->setText(U("400"));
    EXPECT_EQ(f.Edit_tate->text(), U("300.0"));
}

// On a sheet of another shape the bar under the view says what falls off; crop chosen there shows
// the frame on the picture, and dragging it to the top makes the sheet OK would make with the
// crop at the top, kept in [OPTION] at OK.
TEST_F(PreviewTest, TheFitBarOffersTheChoiceAndTheCropsFrameIsDragged) {
    TSpanForm& f = Opened();
    f.Lock_Aspect->click();
    Type(f.Edit_haba, "200");
    Type(f.Edit_tate, "100");
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.conditions.Width == 200 && s.conditions.Height == 100; }));
    FitBar& bar = *f.Preview->Fit;
    ASSERT_TRUE(bar.isVisible());
    // 80 x 60 at 200 mm wide is 150 mm high: 50 mm, a third, below the sheet.
    EXPECT_EQ(bar.Notice->text(), U("絵の下 50.0 mm（絵の 33.3%）がシートからはみ出し、打ち抜かれません"));
    EXPECT_FALSE(bar.Frame->isVisible());

    bar.CropButton->click();
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.options.fit.mode == FitMode::Crop; }));
    EXPECT_TRUE(bar.CropButton->isChecked());
    ASSERT_TRUE(bar.Frame->isVisible());
    // The frame is the sheet's shape, as wide as the picture, centred down it.
    const QRectF frame = bar.Frame->FrameRect(), place = bar.Frame->PictureRect();
    EXPECT_NEAR(frame.width(), place.width(), 1e-6);
    EXPECT_NEAR(frame.width() / frame.height(), 2.0, 1e-6);
    EXPECT_NEAR(frame.center().y(), place.center().y(), 1e-6);
    const QPointF from = frame.center();
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, bar.Frame->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar.Frame, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from - QPointF(0, 200), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from - QPointF(0, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(bar.Frame->FrameRect().top(), place.top(), 1e-6);
    EXPECT_EQ(f.Preview->Options->Options().fit.cropY, 0.0);
    EXPECT_EQ(f.Preview->Options->Options().fit.cropX, 0.5);
    ASSERT_TRUE(ViewShows(f, [](const PreviewSheet& s) { return s.options.fit.cropY == 0.0; }));
    // The sheet is the picture's top 100 mm at 2.5 mm a pixel: row r of holes reads pixel row
    // (r + 0.5) x 10 / 2.5, as the plain rule over a sheet 150 mm high would.
    PunchConditions whole;
    GetPunchConditions(f.Values(), whole);
    whole.Height = 150;
    const HoleGrid uncut = BuildHoleGrid(picture, whole);
    const HoleGrid& shown = f.Preview->View->Sheet()->grid;
    ASSERT_EQ(shown.columns, uncut.columns);
    for (std::int32_t r = 0; r < shown.rows; ++r)
        for (std::int32_t c = 0; c < shown.columns; ++c) ASSERT_EQ(shown.Point(r, c).Level, uncut.Point(r, c).Level) << r << "," << c;

    // The arrows move it too, a twentieth of the room a key.
    QTest::keyClick(bar.Frame, Qt::Key_Right);
    QTest::keyClick(bar.Frame, Qt::Key_Up);  // at the top already
    EXPECT_EQ(f.Preview->Options->Options().fit.cropX, 0.55);
    EXPECT_EQ(f.Preview->Options->Options().fit.cropY, 0.0);

    f.Button1->click();
    const std::string stored = ReadBytes(iniPath);
    EXPECT_NE(stored.find("\nFit=crop\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nCropX=55\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nCropY=0\n"), std::string::npos) << stored;
}

}  // namespace
}  // namespace ombrelo::testing
