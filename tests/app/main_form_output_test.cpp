// SPDX-License-Identifier: GPL-3.0-or-later
// The two output commands end to end: a loaded picture, the real conditions dialog answered by a
// timer, scripted save dialog and messages, and the written bytes against the batch command.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <sstream>

#include <gmock/gmock.h>

#include "support/scripted_prompts.h"
#include "app/main_form.h"
#include "batch/batch.h"
#include "core/fragments.h"
#include "core/settings.h"
#include "dialog/conditions_dialog.h"
#include "engine/error.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The scripted prompts, also noting whether the busy cursor was up when each was shown.
class WatchedPrompts final : public Prompts {
public:
    ScriptedPrompts script;
    std::vector<bool> busyAtCall;

    void MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override {
        Note();
        script.MessageBox(parent, text, title, icon);
    }
    std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& start) override {
        Note();
        return script.InputQuery(parent, caption, prompt, start);
    }
    std::optional<QString> OpenPicture(QWidget* parent) override {
        Note();
        return script.OpenPicture(parent);
    }
    std::optional<QString> SaveFile(QWidget* parent, const QString& extension, const QString& proposed) override {
        Note();
        return script.SaveFile(parent, extension, proposed);
    }
    std::optional<ChosenFile> SaveFileOfType(QWidget* parent, const std::vector<FileType>& types, std::size_t selected,
                                             const QString& proposed) override {
        Note();
        return script.SaveFileOfType(parent, types, selected, proposed);
    }

private:
    void Note() { busyAtCall.push_back(QApplication::overrideCursor() != nullptr); }
};

struct Conditions {
    const char* width = "300";
    const char* pitch = "10";
    bool honeycomb = false;
    QStringList dies{U("D5.0=T50"), U("丸8=T51")};
};

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        SetExecutablePath(Path("ombrelo"));
        ImageFileName.clear();
        main = std::make_unique<TMainForm>();
        span = std::make_unique<TSpanForm>(main.get());
        SpanForm = span.get();
        main->show();

        // A gradient with a dark corner, so that both dies get holes.
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int v = std::min(255, (x * 255) / 63 + (y * 255) / 47) / 2;
                image.setPixel(x, y, qRgb(v, 255 - v, (v * 3) % 256));
            }
        picture = Path("rose.bmp");
        ASSERT_TRUE(image.save(picture, "BMP"));
        prompts.script.openAnswers.push_back(picture);
        main->FileOpenItemClick();
        ASSERT_EQ(ImageFileName, picture);
        prompts.script.calls.clear();
        prompts.busyAtCall.clear();
    }

    void TearDown() override {
        SpanForm = nullptr;
        span.reset();
        main.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Answers the conditions dialog once it is up: the given values and OK, or its close box.
    void AnswerDialog(const Conditions& c, bool confirm = true, std::function<void()> meanwhile = {}) {
        QTimer::singleShot(0, span.get(), [this, c, confirm, meanwhile] {
            dialogShown = span->isVisible();
            busyInDialog = QApplication::overrideCursor() != nullptr;
            if (meanwhile) meanwhile();
            span->Edit_haba->setText(U(c.width));
            span->Edit_Pitch->setText(U(c.pitch));
            span->hachinosu->setChecked(c.honeycomb);
            span->ToolList->clear();
            span->ToolList->addItems(c.dies);
            if (confirm) span->Button1->click();
            if (span->isVisible()) span->close();
        });
    }

    // The batch command's file for the same picture and conditions.
    std::string Batch(const Conditions& c, const char* output) {
        std::vector<std::string> args{"--width", c.width, "--pitch", c.pitch, "--delimiter", "/",
                                      "--fragments", dir.path().toStdString(), "-o", Path(output).toStdString()};
        if (c.honeycomb) args.push_back("--honeycomb");
        for (const QString& die : c.dies) {
            args.push_back("--die");
            args.push_back(die.toStdString());
        }
        args.push_back(picture.toStdString());
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(Path("ombrelo").toStdString(), args, out, err), 0) << err.str();
        return ReadBytes(Path(output).toStdString());
    }

    QStringList Kinds() const {
        QStringList kinds;
        for (const auto& call : prompts.script.calls) kinds.append(call.kind);
        return kinds;
    }

    QTemporaryDir dir;
    WatchedPrompts prompts;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TSpanForm> span;
    QString picture;
    bool dialogShown = false;
    bool busyInDialog = true;
};

TEST_F(OutputTest, PunchDataIsFramedByTheFragmentsAsTheBatchCommandWritesIt) {
    WriteBytes(Path("start.nct").toStdString(), "%\r\nO0001\r\nG9\x1a" "after Ctrl-Z\n");
    WriteBytes(Path("stop.nct").toStdString(), "M30\n%");
    const Conditions c;
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();

    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(busyInDialog);
    const std::string written = ReadBytes(Path("out.nct").toStdString());
    EXPECT_EQ(written, Batch(c, "batch.nct"));
    EXPECT_TRUE(written.starts_with("%\nO0001\nG9"));
    EXPECT_TRUE(written.ends_with("M30\n%"));
    EXPECT_NE(written.find("D5.0/T50"), std::string::npos);
    EXPECT_NE(written.find("\x8a\xdb" "8/T51"), std::string::npos);
    EXPECT_GT(written.size(), 1000u);

    ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
    EXPECT_EQ(prompts.script.calls[0].title, U("nct"));
    EXPECT_EQ(prompts.script.calls[0].text, Path("rose.nct"));
    EXPECT_EQ(prompts.script.calls[1].text, U("パンチファイルを作成しました"));
    EXPECT_EQ(prompts.script.calls[1].title, U("Ombrelo"));
    EXPECT_EQ(prompts.script.calls[1].icon, MessageIcon::None);
    EXPECT_EQ(prompts.busyAtCall, (std::vector<bool>{false, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OutputTest, MissingFragmentsGiveThePlaceholderLines) {
    const Conditions c{"200", "8", true, {U("D5.0=T50")}};
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();
    const std::string written = ReadBytes(Path("out.nct").toStdString());
    EXPECT_EQ(written, Batch(c, "batch.nct"));
    const std::string placeholder(FragmentPlaceholder);
    ASSERT_EQ(placeholder.size(), 22u);
    EXPECT_TRUE(written.starts_with(placeholder));
    EXPECT_TRUE(written.ends_with(placeholder));
}

TEST_F(OutputTest, StopIsReadAfterTheDialogStartBefore) {
    WriteBytes(Path("start.nct").toStdString(), "start before\n");
    WriteBytes(Path("stop.nct").toStdString(), "stop before\n");
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(Conditions{}, true, [this] {
        WriteBytes(Path("start.nct").toStdString(), "start during\n");
        WriteBytes(Path("stop.nct").toStdString(), "stop during\n");
    });
    main->Button_OutputClick();
    const std::string written = ReadBytes(Path("out.nct").toStdString());
    EXPECT_TRUE(written.starts_with("start before\n"));
    EXPECT_TRUE(written.ends_with("stop during\n"));
}

TEST_F(OutputTest, TheHeaderTakesTheUsersDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Conditions c{"300.5", "10"};
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();
    std::string expected = Batch(c, "batch.nct");
    const std::size_t header = expected.find("300.5");
    ASSERT_NE(header, std::string::npos);
    expected[header + 3] = ',';
    EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), expected);
}

TEST_F(OutputTest, DxfIsTheBatchCommandsDrawingAndReadsNoFragments) {
    const Conditions c{"300", "10", true, {U("D5.0=T50"), U("D8.0=T51"), U("D9=T52")}};
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    AnswerDialog(c);
    main->Button_dxfClick();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(ReadBytes(Path("out.dxf").toStdString()), Batch(c, "batch.dxf"));
    ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
    EXPECT_EQ(prompts.script.calls[0].title, U("dxf"));
    EXPECT_EQ(prompts.script.calls[0].text, Path("rose.dxf"));
    EXPECT_EQ(prompts.script.calls[1].text, U("DXFファイルを作成しました"));
    EXPECT_EQ(prompts.script.calls[1].title, U("Ombrelo"));
    EXPECT_EQ(prompts.busyAtCall, (std::vector<bool>{false, false}));
}

// The [OPTION] section counts for the window as for the batch command: the same grid, the same
// order, the same bytes; and they are not the classic ones.
TEST_F(OutputTest, TheOptionSectionShapesBothOutputsAsInTheBatchCommand) {
    const Conditions c{"300", "5", true, {U("D3=T50"), U("D4=T51"), U("D5=T52")}};
    const std::string classicPunch = Batch(c, "classic.nct"), classicDrawing = Batch(c, "classic.dxf");
    WriteBytes(Path("ombrelo.ini").toStdString(),
               "[OPTION]\nOrder=serpentine\nMargin=12\nInvert=1\nSampling=area\nDiffusion=1\nGamma=1.5\n");
    for (const char* name : {"out.nct", "out.dxf"}) {
        prompts.script.saveAnswers.push_back(Path(name));
        AnswerDialog(c);
        if (std::string_view(name).ends_with(".nct")) main->Button_OutputClick();
        else main->Button_dxfClick();
        const std::string written = ReadBytes(Path(name).toStdString());
        const bool punch = std::string_view(name).ends_with(".nct");
        EXPECT_EQ(written, Batch(c, punch ? "batch.nct" : "batch.dxf")) << name;
        EXPECT_NE(written, punch ? classicPunch : classicDrawing) << name;
        prompts.script.calls.clear();
    }
}

TEST_F(OutputTest, AMachineShapesBothOutputsAndARepositionIsRefusedBeforeTheSaveDialog) {
    const Conditions c{"300", "5", false, {U("D3=T50"), U("D4=T51")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nTravelX=200\nClamps=50\nRepositions=1\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\n");
    // The drawing leaves out the holes on the clamps, as the batch command does.
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    AnswerDialog(c);
    main->Button_dxfClick();
    EXPECT_EQ(ReadBytes(Path("out.dxf").toStdString()), Batch(c, "batch.dxf"));
    prompts.script.calls.clear();
    // The punch data would need a reposition: the general error report, and no save dialog.
    AnswerDialog(c);
    try {
        main->Button_OutputClick();
        ADD_FAILURE() << "no refusal";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("The sheet needs a reposition of 98 mm on press"));
    }
    EXPECT_TRUE(prompts.script.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(Path("batch.nct")));
}

// The DXF button's save dialog offers the drawings and the laser's program; the type chosen
// decides what is written, as the batch command writes it for that extension.
TEST_F(OutputTest, TheDrawingsFileTypeDecidesWhatIsWritten) {
    const Conditions c{"300", "10", false, {U("D0.5=T52"), U("D5.0=T50"), U("SQ8=T51")}};
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nDxfHoles=dies\n");
    const struct {
        std::size_t type;
        const char* name;
        QStringList messages;
    } cases[] = {
        {1, "dies.dxf", {U("DXFファイルを作成しました")}},
        {2, "out.svg", {U("SVGファイルを作成しました")}},
        {3, "out.gcode",
         {U("die D0.5 (T52): smaller than twice the kerf plus the lead-in (0.9 mm), its holes cannot be cut and are left out"),
          U("G-codeファイルを作成しました")}},
    };
    for (const auto& k : cases) {
        prompts.script.saveAnswers.push_back(Path(k.name));
        prompts.script.saveTypes.push_back(k.type);
        AnswerDialog(c);
        main->Button_dxfClick();
        EXPECT_EQ(ReadBytes(Path(k.name).toStdString()), Batch(c, (std::string("batch.") + QFileInfo(U(k.name)).suffix().toStdString()).c_str()))
            << k.name;
        QStringList messages;
        for (const auto& call : prompts.script.Messages()) messages << call.text;
        EXPECT_EQ(messages, k.messages) << k.name;
        // Offered in this order; the dies' drawing chosen to begin with, as DxfHoles says.
        ASSERT_EQ(prompts.script.offeredTypes.size(), 1u);
        QStringList labels;
        for (const FileType& type : prompts.script.offeredTypes[0]) labels << type.label + U(" .") + type.extension;
        EXPECT_EQ(labels, (QStringList{U("DXF（段階の円） .dxf"), U("DXF（ダイの形・レイヤー） .dxf"), U("SVG .svg"),
                                       U("G-code（レーザー） .gcode")}));
        EXPECT_EQ(prompts.script.calls[0].title, U("dxf"));
        prompts.script.calls.clear();
        prompts.script.offeredTypes.clear();
    }
}

// The post of the settings frames the laser's program with its [cut] lines, as in the batch
// command; a line it cannot take is told before the file is reported made.
TEST_F(OutputTest, TheChosenPostsCutLinesFrameTheLasersProgram) {
    const Conditions c{"300", "10", false, {U("D5.0=T50"), U("SQ8=T51")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("posts")));
    WriteBytes(Path("posts/laser.post").toStdString(), "[cut]\nstart=%\nstart=O{program} ({hits})\non=M7\non=M3\nspeed=9\nend=M2\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nPost=laser\nProgram=12\n");
    prompts.script.saveAnswers.push_back(Path("out.gcode"));
    prompts.script.saveTypes.push_back(3);
    AnswerDialog(c);
    main->Button_dxfClick();
    const std::string written = ReadBytes(Path("out.gcode").toStdString());
    EXPECT_EQ(written, Batch(c, "batch.gcode"));
    EXPECT_THAT(written, ::testing::StartsWith("%\nO12 ("));
    EXPECT_THAT(written, ::testing::HasSubstr("\nM7\nM3\nG4 P0.5\n"));
    EXPECT_THAT(written, ::testing::EndsWith("M5\nM2\n"));
    QStringList messages;
    for (const auto& call : prompts.script.Messages()) messages << call.text;
    EXPECT_EQ(messages, (QStringList{Path("posts/laser.post") + U(", line 6: unknown key speed in [cut] (start, end, on or off); left out"),
                                     U("G-codeファイルを作成しました")}));
}

TEST_F(OutputTest, AnExistingFileIsReplacedWhole) {
    const std::string target = Path("out.dxf").toStdString();
    WriteBytes(target, std::string(2'000'000, 'x'));
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    AnswerDialog(Conditions{});
    main->Button_dxfClick();
    EXPECT_EQ(ReadBytes(target), Batch(Conditions{}, "batch.dxf"));
}

TEST_F(OutputTest, ClosingTheDialogWritesAndShowsNothing) {
    for (const bool punch : {true, false}) {
        SCOPED_TRACE(punch ? "punch data" : "dxf");
        WriteBytes(Path("out.nct").toStdString(), "old");
        prompts.script.saveAnswers.push_back(Path("out.nct"));
        dialogShown = false;
        AnswerDialog(Conditions{}, false);
        if (punch) main->Button_OutputClick(); else main->Button_dxfClick();
        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(prompts.script.calls.empty());
        EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), "old");
        prompts.script.saveAnswers.clear();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{U("out.nct"), U("rose.bmp")}));
}

TEST_F(OutputTest, CancellingTheSaveDialogWritesAndShowsNothing) {
    prompts.script.saveAnswers.push_back(std::nullopt);
    AnswerDialog(Conditions{});
    main->Button_OutputClick();
    EXPECT_EQ(Kinds(), QStringList{U("save")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{U("ombrelo.ini"), U("rose.bmp")}));
}

TEST_F(OutputTest, ATargetThatCannotBeWrittenIsReportedAndNothingIsWritten) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.nct")));
    WriteBytes(Path("taken.nct/keep").toStdString(), "keep");
    const struct {
        const char* target;
        bool punch;
    } cases[] = {{"missing/out.nct", true}, {"missing/out.dxf", false}, {"taken.nct", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(c.target));
        AnswerDialog(Conditions{});
        if (c.punch) main->Button_OutputClick(); else main->Button_dxfClick();
        ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
        const auto& message = prompts.script.calls[1];
        EXPECT_EQ(message.title, U("Ombrelo"));
        EXPECT_EQ(message.icon, MessageIcon::Stop);
        EXPECT_TRUE(message.text.contains(Path(c.target))) << message.text.toStdString();
        EXPECT_FALSE(message.text.contains(U("作成しました")));
    }
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    EXPECT_TRUE(QFileInfo(Path("taken.nct")).isDir());
    EXPECT_EQ(ReadBytes(Path("taken.nct/keep").toStdString()), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{U("ombrelo.ini"), U("rose.bmp")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OutputTest, WithoutAPictureNoDialogOpens) {
    span.reset();
    main.reset();
    IniFile.reset();
    main = std::make_unique<TMainForm>();
    span = std::make_unique<TSpanForm>(main.get());
    SpanForm = span.get();
    for (const bool punch : {true, false}) {
        prompts.script.calls.clear();
        if (punch) main->Button_OutputClick(); else main->Button_dxfClick();
        EXPECT_FALSE(span->isVisible());
        ASSERT_EQ(Kinds(), QStringList{U("message")});
        EXPECT_EQ(prompts.script.calls[0].title, U("Ombrelo"));
    }
}

}  // namespace
}  // namespace ombrelo::testing
