// SPDX-License-Identifier: GPL-3.0-or-later
// The options pane's panels, fixing holes and keep-out zones: stored as the batch command reads
// them and only once set, a zone line that does not read refused with its fault, and the preview
// showing the whole façade.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/options/panel_options.h"
#include "core/sheet/sheet.h"
#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "dialog/report_pane.h"
#include "dialog/sheet_view.h"
#include "preview/sheet_renderer.h"
#include "engine/base/parallel.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const std::string Classic = "[DIE]\nD3.0=T50\nD6.0=T51\n[DATA]\nPitch=10.0\n[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\n";
// Every [OPTION] key the pane always writes, at its default.
const std::string DefaultOptions =
    "[OPTION]\nOrder=rows\nMargin=0\nMinWeb=1\nMinHole=1\nHitsPerMinute=300\nAxisSpeed=60\nDieChange=2\n"
    "MaxHits=1000000\nInvert=0\nBrightness=0\nContrast=0\nGamma=1\nSampling=point\nDiffusion=0\nTone=bands\nLanguage=ja\n";

class PanelsPaneTest : public DialogTest {
protected:
    TSpanForm& Opened(const std::string& ini = "[DIE]\nD3.0=T50\nD6.0=T51\n") {
        TSpanForm& f = Create(ini);
        f.SetPreviewPicture(&picture);
        f.PreparePunchConditions(picture.Width(), picture.Height());
        if (!f.PreviewOpen()) f.Button_Detail->click();
        f.show();
        f.Preview->Update();
        return f;
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    OptionsPane& Pane() { return *form->Preview->Options; }
    QLineEdit* Field(std::string_view key) {
        if (key == PanelsKey) return Pane().Panels;
        if (key == FixingKey) return Pane().Fixing;
        return Pane().Field(key);
    }
    template <typename Done>
    bool ViewShows(Done done) {
        return QTest::qWaitFor([&] {
            const PreviewSheet* sheet = form->Preview->View->Sheet();
            return !form->Preview->Busy() && sheet && done(*sheet);
        }, 10000);
    }
    void TearDown() override {
        if (form) form->SetPreviewPicture(nullptr);
        DialogTest::TearDown();
    }

    Raster picture = GradientPicture();
};

TEST_F(PanelsPaneTest, TheFieldsAreOnTheirOwnTabWithTheDefaultsTheReaderHas) {
    TSpanForm& f = Opened();
    OptionsPane& pane = Pane();
    ASSERT_EQ(pane.Tabs->count(), 5);
    EXPECT_EQ(pane.Tabs->tabText(3), U("パネル"));
    for (QWidget* widget : std::initializer_list<QWidget*>{pane.Panels, pane.Fixing, pane.Field("Joint"), pane.Field("FixingInset"),
                                                            pane.Field("FixingSpacing"), pane.Field("FixingClear"),
                                                            pane.Field("KeepOutClear"), pane.KeepOuts, pane.KeepOutAdd})
        EXPECT_TRUE(pane.Tabs->widget(3)->isAncestorOf(widget)) << widget->objectName().toStdString();
    EXPECT_EQ(pane.Panels->text(), U("1x1"));
    EXPECT_EQ(pane.Fixing->text(), QString());
    EXPECT_EQ(pane.Field("FixingInset")->text(), U("25"));
    EXPECT_EQ(pane.Field("FixingSpacing")->text(), U("300"));
    EXPECT_EQ(pane.Field("FixingClear")->text(), U("10"));
    std::vector<std::string> warnings;
    const PanelOptions defaults = ReadPanelOptions(ProfileFile(iniPath), warnings);
    const PanelOptions shown = pane.Options().panels;
    EXPECT_EQ(shown.columns, defaults.columns);
    EXPECT_EQ(shown.joint, defaults.joint);
    EXPECT_EQ(shown.fixingInset, defaults.fixingInset);
    EXPECT_EQ(shown.fixingSpacing, defaults.fixingSpacing);
    EXPECT_EQ(shown.fixingClear, defaults.fixingClear);
    EXPECT_EQ(shown.keepOutClear, defaults.keepOutClear);
    EXPECT_FALSE(f.Preview->View->Sheet()->scene.layout.On());
}

// Each value alone, set in the pane: OK writes its key and nothing else new, the batch command's
// reader takes it, and the next dialog shows it.
TEST_F(PanelsPaneTest, EachValueIsStoredAloneAndReadBackAsTheBatchCommandReadsIt) {
    struct Row {
        std::string_view key;
        const char* typed;
        const char* line;
        bool (*read)(const PanelOptions&);
    };
    const Row rows[] = {
        {PanelsKey, "3x2", "Panels=3x2", [](const PanelOptions& o) { return o.columns == 3 && o.rows == 2; }},
        {PanelsKey, " 2 X 4 ", "Panels=2 X 4", [](const PanelOptions& o) { return o.columns == 2 && o.rows == 4; }},
        {"Joint", "12.5", "Joint=12.5", [](const PanelOptions& o) { return o.joint == 12.5; }},
        {FixingKey, "D9.0=T20", "Fixing=D9.0=T20", [](const PanelOptions& o) { return o.fixing == "D9.0=T20"; }},
        {"FixingInset", "30", "FixingInset=30", [](const PanelOptions& o) { return o.fixingInset == 30.0; }},
        {"FixingSpacing", "250", "FixingSpacing=250", [](const PanelOptions& o) { return o.fixingSpacing == 250.0; }},
        {"FixingClear", "0", "FixingClear=0", [](const PanelOptions& o) { return o.fixingClear == 0.0; }},
        {"KeepOutClear", "4", "KeepOutClear=4", [](const PanelOptions& o) { return o.keepOutClear == 4.0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::remove(iniPath.c_str());
        TSpanForm& f = Opened();
        Type(Field(row.key), row.typed);
        f.Button1Click();
        ASSERT_EQ(f.result(), ModalResultOk);
        EXPECT_EQ(ReadLines(iniPath), Classic + DefaultOptions + row.line + "\nPreview=1\n");
        std::vector<std::string> warnings;
        EXPECT_TRUE(row.read(ReadPanelOptions(ProfileFile(iniPath), warnings)));
        EXPECT_TRUE(warnings.empty());
        f.PreparePunchConditions(picture.Width(), picture.Height());
        EXPECT_EQ(Field(row.key)->text(), QString::fromUtf8(row.typed).trimmed());
        form.reset();
    }
}

TEST_F(PanelsPaneTest, TheKeepOutListIsStoredAsItsSectionOnlyWhenItChanged) {
    TSpanForm& f = Opened();
    prompts.inputAnswers = {U("rect 100 100 200 50"), U(" circle 450 600 80 "), U("polygon 0 0 300 0 150 200")};
    for (int i = 0; i < 3; ++i) Pane().KeepOutAdd->click();
    EXPECT_EQ(Pane().KeepOuts->count(), 3);
    // Edited by its line: the prompt starts with it.
    Pane().KeepOuts->setCurrentRow(0);
    prompts.inputAnswers = {U("rect 100 100 250 50")};
    Pane().KeepOutEdit->click();
    EXPECT_EQ(prompts.calls.back().start, U("rect 100 100 200 50"));
    EXPECT_EQ(prompts.calls.back().title, U("禁止区域の編集"));
    Pane().KeepOuts->setCurrentRow(2);
    Pane().KeepOutDelete->click();
    EXPECT_TRUE(prompts.Messages().empty());
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    EXPECT_EQ(ReadLines(iniPath),
              Classic + DefaultOptions + "Preview=1\n[KEEPOUT]\nrect 100 100 250 50\ncircle 450 600 80\n");
    std::vector<std::string> warnings;
    const PanelOptions read = ReadPanelOptions(ProfileFile(iniPath), warnings);
    ASSERT_EQ(read.keepOuts.size(), 2u);
    EXPECT_EQ(KeepOutZoneText(read.keepOuts[0]), "rect 100 100 250 50");
    EXPECT_EQ(KeepOutZoneText(read.keepOuts[1]), "circle 450 600 80");
    EXPECT_EQ(Pane().Options().panels.keepOuts.size(), 2u);

    // Every zone removed: the section is emptied, and the reader finds none.
    f.PreparePunchConditions(picture.Width(), picture.Height());
    ASSERT_EQ(Pane().KeepOuts->count(), 2);
    for (int i = 0; i < 2; ++i) {
        Pane().KeepOuts->setCurrentRow(0);
        Pane().KeepOutDelete->click();
    }
    // Nothing selected: the buttons say so and change nothing.
    Pane().KeepOutDelete->click();
    Pane().KeepOutEdit->click();
    EXPECT_EQ(MessageTexts(), QStringList({U("禁止区域を選んで下さい"), U("禁止区域を選んで下さい")}));
    f.Button1Click();
    EXPECT_TRUE(ProfileFile(iniPath).ReadSectionLines(KeepOutSection).empty());
}

// A file with every panel key and zones written its own way: OK with nothing changed leaves it
// byte for byte, the names of zones (one not even code page 932), a line that does not read and the
// CR LF line ends included.
TEST_F(PanelsPaneTest, NothingChangedLeavesTheFileAsItWas) {
    std::string ini = Classic + DefaultOptions +
                      "Panels=2x1\nJoint=5\nFixing=D9.0=T20\nFixingInset=20\nFixingSpacing=200\nFixingClear=6\n"
                      "KeepOutClear=1.5\nPreview=1\n[KEEPOUT]\nvent=circle 10 10 5\n  rect 1 2 3 4\nsquare 1 2 3\n"
                      "x\x85\xff=circle 3 3 3\n\n[OTHER]\nx=1\n";
    for (std::size_t at = ini.find('\n'); at != std::string::npos; at = ini.find('\n', at + 2)) ini.insert(at, "\r");
    TSpanForm& f = Opened(ini);
    ASSERT_EQ(Pane().KeepOuts->count(), 4);
    EXPECT_EQ(Pane().KeepOuts->item(1)->text(), U("rect 1 2 3 4"));
    // The line the reader leaves out is kept, marked with its fault.
    EXPECT_EQ(Pane().KeepOuts->item(2)->toolTip(),
              U("禁止区域「square 1 2 3」は使えません：「square」は形の名前ではありません（rect、circle、polygon）"));
    EXPECT_EQ(Pane().Options().panels.keepOuts.size(), 3u);
    EXPECT_EQ(Pane().Options().panels.columns, 2);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    EXPECT_EQ(ReadBytes(iniPath), ini);
}

TEST_F(PanelsPaneTest, AClearedValueOverwritesTheKeyTheFileHad) {
    TSpanForm& f = Opened(Classic + "[OPTION]\nPanels=3x2\nFixing=D9.0=T20\nJoint=4\n");
    Type(Pane().Panels, "1x1");
    Type(Pane().Fixing, "");
    Type(Pane().Field("Joint"), "");
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    std::vector<std::string> warnings;
    const PanelOptions read = ReadPanelOptions(ProfileFile(iniPath), warnings);
    EXPECT_FALSE(read.Panels());
    EXPECT_EQ(read.fixing, "");
    EXPECT_EQ(read.joint, 0.0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PanelsPaneTest, ARefusedPanelsOrFixingIsMarkedAndOkNamesIt) {
    struct Row {
        std::string_view key;
        const char* typed;
        const char* named;
    };
    for (const Row& row : {Row{PanelsKey, "3x0", "パネル割り"}, Row{PanelsKey, "101x1", "パネル割り"},
                           Row{FixingKey, "D9.0", "取付穴"}, Row{FixingKey, "X9=T20", "取付穴"},
                           Row{"FixingSpacing", "0.5", "取付穴の最大間隔"}}) {
        SCOPED_TRACE(row.typed);
        prompts.calls.clear();
        TSpanForm& f = Opened(Classic);
        const std::string before = ReadBytes(iniPath);
        Type(Field(row.key), row.typed);
        QLabel* mark = row.key == PanelsKey ? Pane().PanelsMark : row.key == FixingKey ? Pane().FixingMark : Pane().RefusedMark(row.key);
        EXPECT_FALSE(mark->isHidden());
        Pane().Tabs->setCurrentIndex(0);
        f.Button1Click();
        EXPECT_NE(f.result(), ModalResultOk);
        EXPECT_EQ(MessageTexts(), QStringList{U("%1の値が間違っています").arg(U(row.named))});
        // The field is brought into view and given the focus, to be put right.
        EXPECT_TRUE(Pane().Tabs->currentWidget()->isAncestorOf(Field(row.key)));
        EXPECT_EQ(f.focusWidget(), Field(row.key));
        EXPECT_EQ(ReadBytes(iniPath), before);
        form.reset();
    }
}

// A zone line that does not read is refused with what is wrong in it; the prompt comes again with
// the line as typed, and nothing is added until it reads or the prompt is cancelled.
TEST_F(PanelsPaneTest, AZoneLineThatDoesNotReadIsRefusedNamingTheFault) {
    struct Row {
        const char* typed;
        const char* fault;
    };
    const Row rows[] = {
        {"square 1 2 3", "「square」は形の名前ではありません（rect、circle、polygon）"},
        {"rect 1 2 3", "rect には X Y 幅 高さ の 4 つの数が要ります（3 個あります）"},
        {"circle 1 2 3 4", "circle には X Y 半径 の 3 つの数が要ります（4 個あります）"},
        {"polygon 0 0 5 5", "polygon には 3 つ以上の角の X Y が要ります（4 個あります）"},
        {"polygon 0 0 5 5 9", "polygon の数が X Y の組になっていません（5 個あります）"},
        {"circle 10 10 abc", "「abc」は数ではありません（小数点は .）"},
        {"rect 1,5 2 3 4", "「1,5」は数ではありません（小数点は .）"},
        {"circle 1e12 1 1", "「1e12」が大きすぎます"},
        {"rect 1 2 3 0", "幅・高さ・半径は 0 より大きく（「0」）"},
        {"circle 1 2 -4", "幅・高さ・半径は 0 より大きく（「-4」）"},
        {"name=", "区域が書かれていません"},
    };
    TSpanForm& f = Opened();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        prompts.calls.clear();
        prompts.inputAnswers = {U(row.typed), std::nullopt};
        Pane().KeepOutAdd->click();
        EXPECT_EQ(MessageTexts(), QStringList{U("禁止区域「%1」は使えません：%2").arg(U(row.typed), U(row.fault))});
        ASSERT_EQ(prompts.calls.size(), 3u);
        EXPECT_EQ(prompts.calls[2].kind, U("input"));
        EXPECT_EQ(prompts.calls[2].start, U(row.typed));
        EXPECT_EQ(Pane().KeepOuts->count(), 0);
        EXPECT_TRUE(f.isVisible());
    }
    // Corrected at the second asking, it is taken.
    prompts.inputAnswers = {U("rect 1 2 3"), U("rect 1 2 3 4")};
    Pane().KeepOutAdd->click();
    ASSERT_EQ(Pane().KeepOuts->count(), 1);
    EXPECT_EQ(Pane().KeepOuts->item(0)->text(), U("rect 1 2 3 4"));
    // A refused edit leaves the zone as it was.
    Pane().KeepOuts->setCurrentRow(0);
    prompts.inputAnswers = {U("rect 1 2"), std::nullopt};
    Pane().KeepOutEdit->click();
    EXPECT_EQ(Pane().KeepOuts->item(0)->text(), U("rect 1 2 3 4"));
}

// With panels the view shows the façade: its size, the panels and their ids, the joints as gaps,
// the zones hatched, and the report the panels' own added up, as BuildFacade makes them.
TEST_F(PanelsPaneTest, ThePreviewShowsTheFacadeAndFollowsTheValues) {
    TSpanForm& f = Opened();
    Type(f.Edit_haba, "300");  // 300 x 225 a panel
    Type(f.Edit_Pitch, "5");
    Type(Pane().Panels, "3x2");
    Type(Pane().Field("Joint"), "20");
    Type(Pane().Fixing, "D6.0=T20");
    prompts.inputAnswers = {U("rect 100 100 200 50")};
    Pane().KeepOutAdd->click();
    f.Preview->Update();
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.conditions.Width == 940.0 && !sheet.scene.zones.empty(); }));
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    EXPECT_EQ(sheet.conditions.Height, 470.0);
    EXPECT_EQ(sheet.scene.panels.size(), 6u);
    EXPECT_EQ(sheet.scene.layout.joint, 20.0);
    EXPECT_EQ(sheet.scene.zones.size(), 1u);

    PunchConditions conditions;
    GetPunchConditions(f.Values(), conditions);
    const Facade facade = BuildFacade(picture, conditions, Pane().Options(), 1);
    const HoleGrid punched = PunchedFacade(facade);
    EXPECT_EQ(sheet.grid.levels, punched.levels);
    EXPECT_EQ(sheet.grid.fixings.size(), punched.fixings.size());
    EXPECT_GT(sheet.grid.fixings.size(), 0u);
    std::int64_t hits = 0;
    for (const PanelSheet& panel : facade.panels) hits += panel.report.hits;
    EXPECT_EQ(sheet.report.hits, hits);
    EXPECT_EQ(f.Preview->Report->HitsValue->text(), QString::number(hits));

    // The joint between the first two columns shows the background, a panel the metal.
    f.Preview->View->Fit();
    const QImage image = f.Preview->View->grab().toImage();
    const SheetPlacement& at = f.Preview->View->Placement();
    const QPointF joint = at.origin + QPointF(310.0, 10.0) * at.scale;
    EXPECT_EQ(image.pixel(joint.toPoint()), ColoursFor(Lighting::Front).background);

    // Back to one sheet: the panel's size again, no panels drawn, the zone still hatched.
    Type(Pane().Panels, "1x1");
    f.Preview->Update();
    ASSERT_TRUE(ViewShows([](const PreviewSheet& s) { return s.conditions.Width == 300.0; }));
    EXPECT_TRUE(f.Preview->View->Sheet()->scene.panels.empty());
    EXPECT_EQ(f.Preview->View->Sheet()->scene.zones.size(), 1u);
}

TEST_F(PanelsPaneTest, ALargeFacadeIsMadeOffTheGuiThread) {
    TSpanForm& f = Opened();
    Type(f.Edit_haba, "300");
    Type(f.Edit_Pitch, "1.5");  // one panel 200 x 150 points, under the limit; the façade over it
    f.Preview->Update();
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.conditions.Pitch == 1.5; }));
    Type(Pane().Panels, "3x2");
    f.Preview->Update();
    EXPECT_TRUE(f.Preview->Busy());
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.scene.panels.size() == 6; }));
}

}  // namespace
}  // namespace ombrelo::testing

namespace ombrelo::testing {
namespace {

// The part's tab: a cassette chosen and its numbers typed are stored in [PART] as the batch
// command reads it, shown again on opening, and previewed as the flat blank worked out by hand
// (300 x 225 face, flanges 20, t 1, R 1, K 0.33: setback 2, allowance 2.089159, 336.178318 x
// 261.178318), its bends and reliefs drawn; choosing no form again empties Form.
TEST_F(PanelsPaneTest, ThePartTabStoresItsSectionAndPreviewsTheFlat) {
    TSpanForm& f = Opened();
    Type(f.Edit_haba, "300");  // 300 x 225
    Type(f.Edit_Pitch, "5");
    ASSERT_EQ(Pane().Tabs->tabText(4), U("部品"));
    EXPECT_TRUE(Pane().Tabs->widget(4)->isAncestorOf(Pane().PartForm));
    Pane().PartForm->setCurrentIndex(4);  // cassette
    Type(Pane().Field("Flange"), "20");
    Type(Pane().Field("BendRadius"), "1");
    Pane().Relief->setCurrentIndex(2);  // round
    Type(Pane().Field("ReliefSize"), "3");
    f.Preview->Update();
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.scene.part != nullptr; }));
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    EXPECT_NEAR(sheet.conditions.Width, 336.178318, 1e-6);
    EXPECT_NEAR(sheet.conditions.Height, 261.178318, 1e-6);
    EXPECT_EQ(sheet.scene.part->bends.size(), 4u);
    EXPECT_EQ(sheet.scene.part->reliefs.size(), 4u);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    const std::string stored = ReadLines(iniPath);
    EXPECT_NE(stored.find("[PART]\nForm=cassette\nFlange=20\nBendRadius=1\nBendAngle=90\nKFactor=0.33\nRelief=round:3\n"),
              std::string::npos)
        << stored;
    std::vector<std::string> warnings;
    const std::optional<PartOptions> read = ReadPartOptions(ProfileFile(iniPath), warnings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->spec.form, PartForm::Cassette);
    EXPECT_EQ(read->spec.flanges, (std::array<double, 4>{20, 20, 20, 20}));
    EXPECT_EQ(read->spec.relief, ReliefShape::Round);
    EXPECT_TRUE(warnings.empty());
    form.reset();

    TSpanForm& again = Opened(stored);
    EXPECT_EQ(Pane().PartForm->currentIndex(), 4);
    EXPECT_EQ(Pane().Relief->currentIndex(), 2);
    EXPECT_EQ(Pane().Field("Flange")->text(), U("20"));
    Pane().PartForm->setCurrentIndex(0);
    again.Button1Click();
    std::vector<std::string> none;
    EXPECT_FALSE(ReadPartOptions(ProfileFile(iniPath), none));
}

}  // namespace
}  // namespace ombrelo::testing

namespace ombrelo::testing {
namespace {

// The schedule of faces: chosen with the browse button and stored as [PART] Schedule= as the
// batch command reads it, shown again on opening; one that does not read is told with the file,
// the line and the value, in the preview and at OK, which then writes nothing.
TEST_F(PanelsPaneTest, TheScheduleIsStoredAsTheBatchReadsItAndABadOneIsToldAtOk) {
    const std::string good = dir.filePath(QStringLiteral("faces.csv")).toStdString();
    WriteBytes(good, "row,column,face_width,face_height\n1,1,150,225\n1,2,120,200\n");
    const std::string bad = dir.filePath(QStringLiteral("bad.csv")).toStdString();
    WriteBytes(bad, "row,column,face_width,face_height\n1,1,150,225\n1,2,8OO,200\n");

    TSpanForm& f = Opened();
    Type(f.Edit_haba, "300");
    Type(f.Edit_Pitch, "5");
    ASSERT_TRUE(Pane().Tabs->widget(4)->isAncestorOf(Pane().Schedule));
    EXPECT_TRUE(Pane().Tabs->widget(4)->isAncestorOf(Pane().ScheduleBrowse));
    Pane().PartForm->setCurrentIndex(4);  // cassette
    Type(Pane().Field("Flange"), "20");
    Type(Pane().Panels, "2x1");
    prompts.openScheduleAnswers.push_back(QString::fromStdString(bad));
    Pane().ScheduleBrowse->click();
    EXPECT_EQ(Pane().Schedule->text().toStdString(), bad);
    const std::string why = bad + ", line 3: face_width \"8OO\" is not a length from 0.01 to 100000 mm";
    f.Preview->Update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Preview->View->Hint().contains(QString::fromStdString(why)); }, 10000))
        << f.Preview->View->Hint().toStdString();
    const std::string before = ReadLines(iniPath);
    f.Button1Click();
    EXPECT_NE(f.result(), ModalResultOk);
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_NE(prompts.Messages().back().text.toStdString().find(why), std::string::npos) << prompts.Messages().back().text.toStdString();
    EXPECT_EQ(ReadLines(iniPath), before);

    prompts.openScheduleAnswers.push_back(std::nullopt);  // cancelled: the field keeps its file
    Pane().ScheduleBrowse->click();
    EXPECT_EQ(Pane().Schedule->text().toStdString(), bad);
    EXPECT_EQ(prompts.calls.back().text.toStdString(), bad);  // the dialog starts near it
    Type(Pane().Schedule, good.c_str());
    f.Preview->Update();
    // Each panel its own face: the columns 150 and 120 wide, the façade as high as the highest.
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.scene.parts.size() == 2 && sheet.conditions.Width < 300.0; }));
    EXPECT_DOUBLE_EQ(f.Preview->View->Sheet()->conditions.Width, 270.0);
    EXPECT_DOUBLE_EQ(f.Preview->View->Sheet()->conditions.Height, 225.0);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    std::vector<std::string> warnings;
    const std::optional<PartOptions> read = ReadPartOptions(ProfileFile(iniPath), warnings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->schedule, good);
    const std::string stored = ReadLines(iniPath);
    form.reset();

    Opened(stored);
    EXPECT_EQ(Pane().Schedule->text().toStdString(), good);
}

// The façade of parts in the preview: every panel its own flat, as the outputs make it. With a
// cassette of flanges 20, t 1, R 1 (allowance 2.089159; the tangent line the setback R + t = 2 in
// from the finished edge, the bend clearance 1.5 t + R = 2.5 beyond it), no hole's edge comes
// within 4.5 mm of its panel's edges, and each panel's bend lines are drawn half the allowance
// before the tangent line, 0.955420 mm in from them, over its own place only.
TEST_F(PanelsPaneTest, TheFacadeOfPartsShowsEachPanelsFlat) {
    TSpanForm& f = Opened();
    Type(f.Edit_haba, "300");  // 300 x 225 panels
    Type(f.Edit_Pitch, "5");
    Pane().PartForm->setCurrentIndex(4);  // cassette
    Type(Pane().Field("Flange"), "20");
    Type(Pane().Field("BendRadius"), "1");
    Type(Pane().Panels, "2x1");
    f.Preview->Update();
    ASSERT_TRUE(ViewShows([](const PreviewSheet& sheet) { return sheet.scene.parts.size() == 2; }));
    const PreviewSheet& sheet = *f.Preview->View->Sheet();
    EXPECT_DOUBLE_EQ(sheet.conditions.Width, 600.0);
    EXPECT_DOUBLE_EQ(sheet.conditions.Height, 225.0);
    const double keep = 2.0 + 2.5;
    const HoleGrid& grid = sheet.grid;
    std::int64_t holes = 0;
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const std::uint8_t level = grid.levels[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c)];
            if (level == 0) continue;
            ++holes;
            const double radius = level == 1 ? 1.5 : 3.0;  // D3.0, D6.0
            const double x = grid.X(r, c), y = grid.Y(r);
            const double left = x < 300.0 ? 0.0 : 300.0;
            const double nearest = std::min({x - left, left + 300.0 - x, y, 225.0 - y});
            EXPECT_GE(nearest - radius, keep - 1e-6) << "x " << x << " y " << y;
        }
    }
    EXPECT_GT(holes, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        const SheetScene::PlacedPart& placed = sheet.scene.parts[i];
        const double cellLeft = 300.0 * static_cast<double>(i);
        EXPECT_DOUBLE_EQ(placed.clipLeft, cellLeft);
        EXPECT_DOUBLE_EQ(placed.clipRight, cellLeft + 300.0);
        EXPECT_EQ(placed.part->mark, i == 0 ? "P-001" : "P-002");
        ASSERT_EQ(placed.part->bends.size(), 4u);
        std::vector<double> across;  // the upright bends' X in the façade
        for (const BendLine& bend : placed.part->bends)
            if (bend.x0 == bend.x1) across.push_back(placed.left + bend.x0);
        std::sort(across.begin(), across.end());
        ASSERT_EQ(across.size(), 2u);
        EXPECT_NEAR(across[0], cellLeft + 0.955420, 1e-5);
        EXPECT_NEAR(across[1], cellLeft + 300.0 - 0.955420, 1e-5);
    }
    // Drawn: at 4 px per mm the bend's dashes show down the second panel's left bend, and the
    // first panel keeps its own pixels where the second's flange would reach over it.
    QImage image(2400, 900, QImage::Format_RGB32);
    DrawSheet(image, sheet.scene, SheetPlacement{4.0, QPointF(0, 0)}, Lighting::Front);
    const QRgb bend = ColoursFor(Lighting::Front).margin;
    const int bendX = static_cast<int>(std::floor((300.0 + 0.955420) * 4.0));
    int dashes = 0;
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
    };
    for (int y = 40; y < 860; ++y) dashes += near(image.pixel(bendX, y), bend) ? 1 : 0;
    EXPECT_GT(dashes, 100);
    EXPECT_LT(dashes, 760);  // dashed, not solid
    SheetScene bare = sheet.scene;
    bare.parts.clear();
    QImage plain(2400, 900, QImage::Format_RGB32);
    DrawSheet(plain, bare, SheetPlacement{4.0, QPointF(0, 0)}, Lighting::Front);
    int changed = 0;  // 6 to 20 mm left of the joint, inside the first panel's zone
    for (int x = 300 * 4 - 80; x < 300 * 4 - 24; ++x)
        for (int y = 100; y < 800; y += 7) changed += image.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace ombrelo::testing
