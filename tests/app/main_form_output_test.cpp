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
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "support/scripted_prompts.h"
#include "app/main_form.h"
#include "app/panel_output.h"
#include "batch/batch.h"
#include "core/settings/fragments.h"
#include "core/settings/settings.h"
#include "dialog/conditions_dialog.h"
#include "engine/base/error.h"
#include "platform/qt/error_report.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

// Turns a UTF-8 literal into a QString, needed for the Japanese texts and die names in this file.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The scripted prompts, also noting whether the busy cursor was up when each was shown.
class WatchedPrompts final : public Prompts {
public:
    // Holds the scripted answers and the record of calls; each override below passes its arguments
    // on and returns what this returns.
    ScriptedPrompts script;
    // One entry for each prompt shown, in order, so a test can compare it with the calls it
    // expects.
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
    std::optional<QString> OpenJob(QWidget* parent, const QString& near) override {
        Note();
        return script.OpenJob(parent, near);
    }
    std::optional<QString> OpenSchedule(QWidget* parent, const QString& near) override {
        Note();
        return script.OpenSchedule(parent, near);
    }
    std::optional<bool> YesNoCancel(QWidget* parent, const QString& text, const QString& title) override {
        Note();
        return script.YesNoCancel(parent, text, title);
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
    // A null override cursor means that no busy cursor is up.
    void Note() { busyAtCall.push_back(QApplication::overrideCursor() != nullptr); }
};

// What a test enters in the conditions dialog. The numbers are kept as text because the same
// strings go into the edit fields and onto the batch command's line, and the dies are written as
// the dialog lists them, such as "D5.0=T50".
struct Conditions {
    const char* width = "300";
    const char* pitch = "10";
    bool honeycomb = false;
    QStringList dies{U("D5.0=T50"), U("丸8=T51")};
};

// Makes both windows, loads a small picture and leaves the prompts empty for the test. A test then
// scripts the save answer, queues the dialog's answer with AnswerDialog and starts an output
// command, which blocks until that answer has run. Batch writes the same job through the batch
// command, and the two files are compared byte for byte.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        // Set before the windows are made, so that settings, machines, posts and fragments are
        // taken from the temporary folder.
        SetExecutablePath(Path("ombrelo"));
        ImageFileName.clear();
        main = std::make_unique<TMainForm>();
        span = std::make_unique<TSpanForm>(main.get());
        // The output commands are not handed the dialog; they reach it through this shared
        // pointer, so it has to be set before the first one runs.
        SpanForm = span.get();
        main->show();

        // A gradient with a dark corner, so that both dies get holes.
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The sum is capped at 255 before it is halved, so v runs from 0 to 127. The
                // top-left pixel becomes (0, 255, 0); the bottom-right one has a sum of 510,
                // capped to 255, so v is 127 and the pixel (127, 128, 125), as 381 % 256 is 125.
                const int v = std::min(255, (x * 255) / 63 + (y * 255) / 47) / 2;
                image.setPixel(x, y, qRgb(v, 255 - v, (v * 3) % 256));
            }
        picture = Path("rose.bmp");
        ASSERT_TRUE(image.save(picture, "BMP"));
        // The picture is loaded through the open command and its scripted dialog, the way a user
        // would, so the form is in its real state afterwards.
        prompts.script.openAnswers.push_back(picture);
        main->FileOpenItemClick();
        // Without a loaded picture the output commands open no dialog, and every later check would
        // fail for the wrong reason.
        ASSERT_EQ(ImageFileName, picture);
        // The prompts used for loading are forgotten, so the tests count only those of their own
        // output.
        prompts.script.calls.clear();
        prompts.busyAtCall.clear();
    }

    void TearDown() override {
        // Cleared before the dialog it points to is destroyed.
        SpanForm = nullptr;
        // The dialog was made with the main window as its parent and must go first. A Qt parent
        // deletes its children, and the unique_ptr would then delete the same dialog a second
        // time.
        span.reset();
        main.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
        // The default locale belongs to the whole process; the test with the German separator
        // changes it.
        QLocale::setDefault(QLocale::c());
    }

    // Reads the name as Latin-1, so the names passed in must be plain ASCII, also where a test
    // builds them from longer strings.
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Answers the conditions dialog once it is up: the given values and OK, or its close box.
    void AnswerDialog(const Conditions& c, bool confirm = true, std::function<void()> meanwhile = {}) {
        // Must be called before the output command, which blocks in the dialog. The conditions are
        // copied into the callback, so a temporary will do, and the dialog is the timer's context,
        // so nothing is called once it is destroyed.
        QTimer::singleShot(0, span.get(), [this, c, confirm, meanwhile] {
            // Noted for the test to check afterwards, when the dialog has already closed.
            dialogShown = span->isVisible();
            busyInDialog = QApplication::overrideCursor() != nullptr;
            // Runs while the dialog is open and before OK, for tests that change files at that
            // moment.
            if (meanwhile) meanwhile();
            span->Edit_haba->setText(U(c.width));
            span->Edit_Pitch->setText(U(c.pitch));
            span->hachinosu->setChecked(c.honeycomb);
            // Emptied first, because the list may already hold dies taken from the settings.
            span->ToolList->clear();
            span->ToolList->addItems(c.dies);
            // The OK click normally hides the dialog. If OK is not wanted, or the dialog refuses
            // the values, it is closed here, so the blocked command returns and the test does not
            // hang.
            if (confirm) span->Button1->click();
            if (span->isVisible()) span->close();
        });
    }

    // The batch command's file for the same picture and conditions.
    std::string Batch(const Conditions& c, const char* output) {
        // Runs at the moment of the call, with the settings, fragments, machines and posts that
        // lie in the folder then. Tests that need a result without options therefore call this
        // before they write ombrelo.ini.
        RunBatchFor(c, output);
        return ReadBytes(Path(output).toStdString());
    }
    void RunBatchFor(const Conditions& c, const char* output) {
        // The delimiter is "/" because the window writes its dies that way, as "D5.0/T50", and the
        // files could not be equal otherwise.
        std::vector<std::string> args{"--width", c.width, "--pitch", c.pitch, "--delimiter", "/",
                                      "--fragments", dir.path().toStdString(), "-o", Path(output).toStdString()};
        if (c.honeycomb) args.push_back("--honeycomb");
        for (const QString& die : c.dies) {
            args.push_back("--die");
            args.push_back(die.toStdString());
        }
        // The picture follows all the options as the one argument without a flag.
        args.push_back(picture.toStdString());
        std::ostringstream out, err;
        // A failed run shows the batch command's own error text in the test's output.
        EXPECT_EQ(RunBatch(Path("ombrelo").toStdString(), args, out, err), 0) << err.str();
    }

    // The files of the folder, name to bytes.
    std::map<QString, std::string> Files() const {
        // Only the files directly in the folder: subfolders and what they hold are not part of the
        // picture taken.
        std::map<QString, std::string> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) files[name] = ReadBytes(dir.filePath(name).toStdString());
        return files;
    }

    // The kinds of prompt in the order shown, such as "save" and "message", for comparing a whole
    // exchange in one line.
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
    // Both start at the value the tests do not want, so an answer that did not run makes them fail
    // instead of pass.
    bool dialogShown = false;
    bool busyInDialog = true;
};

TEST_F(OutputTest, PunchDataIsFramedByTheFragmentsAsTheBatchCommandWritesIt) {
    // The start fragment has CR LF line ends and a Ctrl-Z; the output is expected to begin with
    // plain LF. The literal is split after \x1a because the "a" of "after" is a hex digit and
    // would be taken into the escape.
    WriteBytes(Path("start.nct").toStdString(), "%\r\nO0001\r\nG9\x1a" "after Ctrl-Z\n");
    WriteBytes(Path("stop.nct").toStdString(), "M30\n%");
    const Conditions c;
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();

    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(busyInDialog);
    const std::string written = ReadBytes(Path("out.nct").toStdString());
    // Equality alone would also hold for two files wrong in the same way, so the checks after it
    // look at the content itself.
    EXPECT_EQ(written, Batch(c, "batch.nct"));
    EXPECT_TRUE(written.starts_with("%\nO0001\nG9"));
    EXPECT_TRUE(written.ends_with("M30\n%"));
    EXPECT_NE(written.find("D5.0/T50"), std::string::npos);
    // The die 丸8 appears in Shift-JIS, where 丸 is the bytes 8A DB. The literal is split because
    // the digit 8 would otherwise be read as part of the escape.
    EXPECT_NE(written.find("\x8a\xdb" "8/T51"), std::string::npos);
    // Shows that holes were written between the two fragments and not merely the frame and the
    // header.
    EXPECT_GT(written.size(), 1000u);

    ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
    // For a save call the script records the extension as title and the proposed name as text: the
    // picture's path with the extension exchanged, rose.bmp to rose.nct.
    EXPECT_EQ(prompts.script.calls[0].title, U("nct"));
    EXPECT_EQ(prompts.script.calls[0].text, Path("rose.nct"));
    EXPECT_EQ(prompts.script.calls[1].text, U("パンチファイルを作成しました"));
    EXPECT_EQ(prompts.script.calls[1].title, U("Ombrelo"));
    EXPECT_EQ(prompts.script.calls[1].icon, MessageIcon::None);
    // Neither the save dialog nor the closing message may appear under the busy cursor, and none
    // is left over at the end.
    EXPECT_EQ(prompts.busyAtCall, (std::vector<bool>{false, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OutputTest, MissingFragmentsGiveThePlaceholderLines) {
    // Neither start.nct nor stop.nct is written here, so both ends of the file must carry the
    // placeholder.
    const Conditions c{"200", "8", true, {U("D5.0=T50")}};
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();
    const std::string written = ReadBytes(Path("out.nct").toStdString());
    EXPECT_EQ(written, Batch(c, "batch.nct"));
    const std::string placeholder(FragmentPlaceholder);
    // Fixes the length, so that an empty placeholder cannot make the two checks below pass for
    // nothing.
    ASSERT_EQ(placeholder.size(), 22u);
    EXPECT_TRUE(written.starts_with(placeholder));
    EXPECT_TRUE(written.ends_with(placeholder));
}

TEST_F(OutputTest, StopIsReadAfterTheDialogStartBefore) {
    WriteBytes(Path("start.nct").toStdString(), "start before\n");
    WriteBytes(Path("stop.nct").toStdString(), "stop before\n");
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    // Both fragments are exchanged while the dialog is open. The output then shows which was read
    // when: the start keeps its earlier text and the stop has the new one.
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
    // Set before the output is written; TearDown restores the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Conditions c{"300.5", "10"};
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();
    // The batch command writes the decimal point whatever the locale, so the expected text is made
    // from its output.
    std::string expected = Batch(c, "batch.nct");
    const std::size_t header = expected.find("300.5");
    ASSERT_NE(header, std::string::npos);
    // Offset 3 in "300.5" is the point, giving "300,5". This one place alone is changed, so the
    // comparison also shows that all other numbers in the file keep their points.
    expected[header + 3] = ',';
    EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), expected);
}

TEST_F(OutputTest, DxfIsTheBatchCommandsDrawingAndReadsNoFragments) {
    const Conditions c{"300", "10", true, {U("D5.0=T50"), U("D8.0=T51"), U("D9=T52")}};
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    AnswerDialog(c);
    // No save type is scripted here, so the type the dialog starts with is the one written.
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
    // Both are made before ombrelo.ini exists and so show the output without options.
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
        // The settings now lie beside the executable path, so this run of the batch command reads
        // the same [OPTION] section as the window.
        EXPECT_EQ(written, Batch(c, punch ? "batch.nct" : "batch.dxf")) << name;
        // If window and batch both ignored the options, the check above would still pass; this one
        // would not.
        EXPECT_NE(written, punch ? classicPunch : classicDrawing) << name;
        prompts.script.calls.clear();
    }
}

TEST_F(OutputTest, AMachineShapesBothOutputsAndARepositionIsRefusedBeforeTheSaveDialog) {
    const Conditions c{"300", "5", false, {U("D3=T50"), U("D4=T51")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    // The sheet is 300 mm wide and the press travels 200 mm along X, so it cannot be punched from
    // one clamping.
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
        // The handler is called directly and not through a click, so the Error reaches this test
        // instead of the application's general report.
        main->Button_OutputClick();
        ADD_FAILURE() << "no refusal";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("The sheet needs a reposition of 98 mm on press"));
    }
    // The refusal comes before any prompt: no save dialog and no message.
    EXPECT_TRUE(prompts.script.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(Path("batch.nct")));
}

// The DXF button's save dialog offers the drawings and the laser's program; the type chosen
// decides what is written, as the batch command writes it for that extension.
TEST_F(OutputTest, TheDrawingsFileTypeDecidesWhatIsWritten) {
    // D0.5 is there for the laser: at 0.5 mm it is below the 0.9 mm named in the expected message,
    // so its holes are left out of the G-code. The drawings take all three dies without a message.
    const Conditions c{"300", "10", false, {U("D0.5=T52"), U("D5.0=T50"), U("SQ8=T51")}};
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nDxfHoles=dies\n");
    // The type is the index in the offered list: 0 the circles by level, 1 the dies' outlines, 2
    // SVG, 3 G-code.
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
        // The scripted type is paired with the file name pushed above, so both have to be set for
        // each round.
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
        // Calls and offered types add up over the rounds and are emptied, so that index 0 is the
        // current round's again.
        prompts.script.calls.clear();
        prompts.script.offeredTypes.clear();
    }
}

// The cutting program is the tool's the options chose, as the batch command makes it from the
// same settings; the save dialog names that tool.
TEST_F(OutputTest, TheCuttingProgramIsTheChosenTools) {
    const Conditions c{"300", "10", false, {U("D5.0=T50"), U("SQ8=T51")}};
    const struct {
        const char* ini;
        const char* label;
    } cases[] = {
        {"[OPTION]\nCut=router\nKerf=1\nFeed=1200\n", "G-code（ルーター） .gcode"},
        {"[OPTION]\nCut=plasma\nPierce=1.5\n", "G-code（プラズマ） .gcode"},
    };
    for (const auto& k : cases) {
        WriteBytes(Path("ombrelo.ini").toStdString(), k.ini);
        prompts.script.saveAnswers.push_back(Path("cut.gcode"));
        prompts.script.saveTypes.push_back(3);
        AnswerDialog(c);
        main->Button_dxfClick();
        const std::string written = ReadBytes(Path("cut.gcode").toStdString());
        EXPECT_EQ(written, Batch(c, "batch.gcode")) << k.ini;
        ASSERT_EQ(prompts.script.offeredTypes.size(), 1u);
        EXPECT_EQ(prompts.script.offeredTypes[0][3].label + U(" .") + prompts.script.offeredTypes[0][3].extension, U(k.label));
        prompts.script.calls.clear();
        prompts.script.offeredTypes.clear();
    }
    // The last, a plasma's, dwells the pierce time given before each hole.
    EXPECT_THAT(ReadBytes(Path("cut.gcode").toStdString()), ::testing::HasSubstr("G4 P1.5"));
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
    EXPECT_EQ(messages, (QStringList{Path("posts/laser.post") + U(", line 6: unknown key speed in [cut] (start, end, on, off, pierce_height or cut_height); left out"),
                                     U("G-codeファイルを作成しました")}));
}

// A fixing hole on the press's clamp is moved clear of it along its edge, as the batch command
// moves it: nothing is said of it; the perforation's holes on the clamp are.
TEST_F(OutputTest, FixingHolesOnTheClampMoveAsTheBatchCommandMovesThem) {
    const Conditions c{"300", "10", false, {U("D5.0=T50")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nClamps=45\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\nFixing=D6=T20\nFixingInset=12\n");
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    prompts.script.saveTypes.push_back(0);
    AnswerDialog(c);
    main->Button_dxfClick();
    EXPECT_EQ(ReadBytes(Path("out.dxf").toStdString()), Batch(c, "batch.dxf"));
    QStringList messages;
    for (const auto& call : prompts.script.Messages()) messages << call.text;
    // The perforation's holes on the clamp, before the save dialog; the file and what it leaves
    // out once it is made.
    ASSERT_EQ(Kinds(), (QStringList{U("message"), U("save"), U("message")}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(U("次の穴は抜きません。\nクランプにかかる穴: "))) << messages[0].toStdString();
    EXPECT_EQ(messages[0].count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(messages[1].startsWith(U("DXFファイルを作成しました\n") + Path("out.dxf") + U("\n抜かなかった穴:\nクランプにかかる穴: ")))
        << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(U("\n固定穴に近い穴: "))) << messages[1].toStdString();
}

// Once the preview has been used, the message of success names the file made; before, it says
// what it always said.
TEST_F(OutputTest, TheMessageOfSuccessNamesTheFileOnceThePreviewHasBeenUsed) {
    const Conditions c{"300", "10", false, {U("D5.0=T50")}};
    const auto used = [this] {
        span->Button_Detail->click();
        span->Button_Detail->click();
    };
    const struct {
        bool preview;
        int type;  // of the drawing's save dialog; -1: punch data
        const char* name;
        const char* done;
    } cases[] = {
        {false, -1, "out.nct", "パンチファイルを作成しました"}, {false, 0, "out.dxf", "DXFファイルを作成しました"},
        {true, -1, "out.nct", "パンチファイルを作成しました"},  {true, 0, "out.dxf", "DXFファイルを作成しました"},
        {true, 2, "out.svg", "SVGファイルを作成しました"},      {true, 3, "out.gcode", "G-codeファイルを作成しました"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (k.preview ? " with the preview used" : ""));
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(k.name));
        if (k.type >= 0) prompts.script.saveTypes.push_back(static_cast<std::size_t>(k.type));
        AnswerDialog(c, true, k.preview ? std::function<void()>(used) : std::function<void()>());
        if (k.type < 0) main->Button_OutputClick(); else main->Button_dxfClick();
        ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
        EXPECT_EQ(prompts.script.calls[1].text, k.preview ? U(k.done) + QLatin1Char('\n') + Path(k.name) : U(k.done));
        EXPECT_TRUE(QFileInfo::exists(Path(k.name)));
    }
}

// A cutter's drawing keeps the holes on the press's clamps: its message leaves them out of what
// was left out, while the press's own drawing names them.
TEST_F(OutputTest, ACuttersDrawingDoesNotCountTheClampsHolesAsLeftOut) {
    const Conditions c{"300", "10", false, {U("D5.0=T50")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nClamps=45\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\n");
    for (const auto& [type, name] : {std::pair{0, "out.dxf"}, std::pair{2, "out.svg"}}) {
        SCOPED_TRACE(name);
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(name));
        prompts.script.saveTypes.push_back(static_cast<std::size_t>(type));
        AnswerDialog(c);
        main->Button_dxfClick();
        const QString done = prompts.script.Messages().back().text;
        ASSERT_TRUE(done.contains(Path(name))) << done.toStdString();
        EXPECT_EQ(done.contains(U("クランプにかかる穴")), type == 0) << done.toStdString();
        if (type == 2) {
            EXPECT_TRUE(done.endsWith(U("抜かなかった穴はありません。"))) << done.toStdString();
        }
    }
}

// A press that cannot reach the whole sheet: refused before the save dialog, with the count, and
// nothing written; with AllowPartial the rest is written and what was left out said.
TEST_F(OutputTest, ASheetThePressCannotReachIsRefusedUnlessTheRestIsAskedFor) {
    const Conditions c{"300", "10", false, {U("D5.0=T50")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    // It reaches centres up to X 200 and Y 1250 and has no clamps: the columns beyond 200 are out.
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nTravelX=200\n");
    for (const bool punch : {true, false}) {
        SCOPED_TRACE(punch ? "punch data" : "drawing");
        WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\n");
        prompts.script.calls.clear();
        AnswerDialog(c);
        if (punch) main->Button_OutputClick();
        else main->Button_dxfClick();
        ASSERT_EQ(Kinds(), QStringList{U("message")});
        const auto refusal = prompts.script.Messages()[0];
        EXPECT_EQ(refusal.icon, MessageIcon::Stop);
        EXPECT_TRUE(refusal.text.startsWith(U("プレスが届かない穴があるため書きません。"))) << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.contains(U("\nプレスが届かない穴: "))) << refusal.text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path(punch ? "out.nct" : "out.dxf")));

        WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\nAllowPartial=1\n");
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(punch ? "out.nct" : "out.dxf"));
        AnswerDialog(c);
        if (punch) main->Button_OutputClick();
        else main->Button_dxfClick();
        ASSERT_EQ(Kinds(), (QStringList{U("message"), U("save"), U("message")}));
        const auto messages = prompts.script.Messages();
        EXPECT_TRUE(messages[0].text.startsWith(U("次の穴は抜きません。\nプレスが届かない穴: "))) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[1].text.contains(Path(punch ? "out.nct" : "out.dxf"))) << messages[1].text.toStdString();
        EXPECT_EQ(ReadBytes(Path(punch ? "out.nct" : "out.dxf").toStdString()), Batch(c, punch ? "batch.nct" : "batch.dxf"));
    }
}

// A cutter's outputs keep what the press's clamps would strike: the SVG (type 2) has the fixing
// hole on the clamp, as the batch command's has.
TEST_F(OutputTest, TheSvgKeepsTheHolesOnThePressesClamps) {
    const Conditions c{"300", "10", false, {U("D5.0=T50")}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nClamps=45\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\nFixing=D6=T20\nFixingInset=12\n");
    prompts.script.saveAnswers.push_back(Path("out.svg"));
    prompts.script.saveTypes.push_back(2);
    AnswerDialog(c);
    main->Button_dxfClick();
    QStringList messages;
    for (const auto& call : prompts.script.Messages()) messages << call.text;
    ASSERT_TRUE(QFile::exists(Path("out.svg"))) << messages.join(" | ").toStdString();
    const std::string svg = ReadBytes(Path("out.svg").toStdString());
    EXPECT_EQ(svg, Batch(c, "batch.svg"));
    EXPECT_NE(svg.find("cx=\"12.0\" cy=\"12.0\" r=\"3.0\""), std::string::npos);
}

TEST_F(OutputTest, AnExistingFileIsReplacedWhole) {
    const std::string target = Path("out.dxf").toStdString();
    // Two million bytes of "x": if a shorter drawing were written over them without cutting the
    // file, the old tail would remain and the comparison fail.
    WriteBytes(target, std::string(2'000'000, 'x'));
    prompts.script.saveAnswers.push_back(Path("out.dxf"));
    AnswerDialog(Conditions{});
    main->Button_dxfClick();
    EXPECT_EQ(ReadBytes(target), Batch(Conditions{}, "batch.dxf"));
}

TEST_F(OutputTest, ClosingTheDialogWritesAndShowsNothing) {
    for (const bool punch : {true, false}) {
        SCOPED_TRACE(punch ? "punch data" : "dxf");
        // The file stands under the very name scripted for the save dialog, so a write that should
        // not happen would be seen in its bytes.
        WriteBytes(Path("out.nct").toStdString(), "old");
        prompts.script.saveAnswers.push_back(Path("out.nct"));
        dialogShown = false;
        AnswerDialog(Conditions{}, false);
        if (punch) main->Button_OutputClick(); else main->Button_dxfClick();
        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(prompts.script.calls.empty());
        EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), "old");
        // The answer has not been used, since no save dialog came up, and must not be left for the
        // next round.
        prompts.script.saveAnswers.clear();
    }
    // There is no ombrelo.ini either: closing the dialog does not store the conditions, whereas
    // its OK does.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{U("out.nct"), U("rose.bmp")}));
}

TEST_F(OutputTest, CancellingTheSaveDialogWritesAndShowsNothing) {
    // An empty optional is the save dialog's cancel.
    prompts.script.saveAnswers.push_back(std::nullopt);
    AnswerDialog(Conditions{});
    main->Button_OutputClick();
    EXPECT_EQ(Kinds(), QStringList{U("save")});
    // The settings file is there because the conditions dialog was confirmed before the save
    // dialog came up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{U("ombrelo.ini"), U("rose.bmp")}));
}

TEST_F(OutputTest, ATargetThatCannotBeWrittenIsReportedAndNothingIsWritten) {
    // A folder bears the target's name and holds a file, so it can be neither opened for writing
    // nor removed as an empty folder.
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
        // 作成しました ends the success messages, so a failure must not contain it.
        EXPECT_FALSE(message.text.contains(U("作成しました")));
    }
    // The missing folder must not be created on the way, nor the folder taken.nct replaced or its
    // content lost.
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    EXPECT_TRUE(QFileInfo(Path("taken.nct")).isDir());
    EXPECT_EQ(ReadBytes(Path("taken.nct/keep").toStdString()), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{U("ombrelo.ini"), U("rose.bmp")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OutputTest, WithoutAPictureNoDialogOpens) {
    // SetUp has already loaded a picture, so both windows are made afresh, the dialog again
    // destroyed before the main window.
    span.reset();
    main.reset();
    IniFile.reset();
    main = std::make_unique<TMainForm>();
    span = std::make_unique<TSpanForm>(main.get());
    // The shared pointer still held the destroyed dialog's address and must name the new one
    // before a command runs.
    SpanForm = span.get();
    for (const bool punch : {true, false}) {
        prompts.script.calls.clear();
        // No answer to the conditions dialog is queued, because the command must stop with its
        // message before opening it.
        if (punch) main->Button_OutputClick(); else main->Button_dxfClick();
        EXPECT_FALSE(span->isVisible());
        ASSERT_EQ(Kinds(), QStringList{U("message")});
        EXPECT_EQ(prompts.script.calls[0].title, U("Ombrelo"));
    }
}

// The panels of a façade, every part of a run under the name chosen.
const QStringList PanelParts = {U("R1C1"), U("R1C2"), U("R1C3"), U("R2C1"), U("R2C2"), U("R2C3")};

// Panels in the settings: each output and each file type of the drawing writes every panel and
// the layout under the chosen name, the same bytes as the batch command's run, and says so.
TEST_F(OutputTest, PanelsAreWrittenEachInItsFileAsTheBatchCommandWritesThem) {
    WriteBytes(Path("start.nct").toStdString(), "%\nO0001\n");
    WriteBytes(Path("stop.nct").toStdString(), "M30\n%\n");
    const Conditions c{"300", "10", true, {U("D5.0=T50"), U("丸8=T51")}};
    const struct {
        bool punch;
        std::size_t type;  // of the drawing's save dialog
        const char* option;
        const char* name;
        const char* message;
    } cases[] = {
        {true, 0, "Fixing=D9.0=T20\nFixingInset=15\n", "out.nct", "パネル6枚分のパンチファイルを作成しました（配置表とあわせて8ファイル）"},
        {false, 0, "Fixing=D9.0=T20\nFixingInset=15\n", "out.dxf", "パネル6枚分のDXFファイルを作成しました（配置表とあわせて8ファイル）"},
        {false, 1, "DxfHoles=dies\n", "dies.dxf", "パネル6枚分のDXFファイルを作成しました（配置表とあわせて8ファイル）"},
        {false, 2, "", "out.svg", "パネル6枚分のSVGファイルを作成しました（配置表とあわせて8ファイル）"},
        {false, 3, "", "out.gcode", "パネル6枚分のG-codeファイルを作成しました（配置表とあわせて8ファイル）"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WriteBytes(Path("ombrelo.ini").toStdString(),
                   std::string("[OPTION]\nPanels=3x2\nJoint=5\nOrder=serpentine\n") + k.option + "[KEEPOUT]\nrect 300 100 80 60\n");
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(k.name));
        if (!k.punch) prompts.script.saveTypes.push_back(k.type);
        AnswerDialog(c);
        if (k.punch) main->Button_OutputClick(); else main->Button_dxfClick();

        const QFileInfo chosen(Path(k.name));
        const QString stem = chosen.completeBaseName(), extension = chosen.suffix();
        RunBatchFor(c, (U("batch.") + extension).toUtf8().constData());
        QStringList written;
        for (const QString& part : PanelParts) {
            const std::string mine = ReadBytes(Path((stem + U("-") + part + U(".") + extension).toUtf8().constData()).toStdString());
            EXPECT_EQ(mine, ReadBytes(Path((U("batch-") + part + U(".") + extension).toUtf8().constData()).toStdString())) << part.toStdString();
            EXPECT_GT(mine.size(), 100u) << part.toStdString();
            written << part;
        }
        for (const char* layout : {"json", "csv"}) {
            const QString name = stem + U("-layout.") + U(layout);
            EXPECT_EQ(ReadBytes(Path(name.toUtf8().constData()).toStdString()),
                      ReadBytes(Path((U("batch-layout.") + U(layout)).toUtf8().constData()).toStdString()))
                << name.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Path(k.name)));
        ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
        // The keep-out zone counts what is left out: the message names every file made, in
        // order, and the holes the zone (and the fixing holes) took.
        QStringList lines = prompts.script.calls[1].text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 1 + 8 + 2);
        EXPECT_EQ(lines.takeFirst(), U(k.message));
        QStringList files;
        for (const QString& part : PanelParts) files << Path((stem + U("-") + part + U(".") + extension).toUtf8().constData());
        for (const char* layout : {"json", "csv"}) files << Path((stem + U("-layout.") + U(layout)).toUtf8().constData());
        EXPECT_EQ(lines.mid(0, 8), files);
        EXPECT_EQ(lines.value(8), U("抜かなかった穴:"));
        EXPECT_TRUE(lines.value(9).startsWith(U("禁止領域にかかる穴: "))) << lines.value(9).toStdString();
        EXPECT_GT(lines.value(9).section(U(": "), 1).section(QLatin1Char(' '), 0, 0).toInt(), 0) << lines.value(9).toStdString();
        EXPECT_EQ(lines.size() == 11 && lines.value(10).startsWith(U("固定穴に近い穴: ")), std::string(k.option).starts_with("Fixing"))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompts.script.calls[1].title, U("Ombrelo"));
        EXPECT_EQ(prompts.script.calls[1].icon, MessageIcon::None);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Panels of one sheet's size each, cut from one façade: the fixing holes are every panel's own.
    const std::string first = ReadBytes(Path("out-R1C1.nct").toStdString());
    EXPECT_TRUE(first.starts_with("%\nO0001\n"));
    EXPECT_NE(first.find("(D9.0/T20 "), std::string::npos);
}

// Panels=1x1 is one sheet: the classic file under the name chosen, and no layout.
TEST_F(OutputTest, OnePanelIsTheClassicSheet) {
    const Conditions c;
    // Made before the settings are written, so it is the sheet without any panels.
    const std::string classic = Batch(c, "classic.nct");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nPanels=1x1\nJoint=5\n");
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    main->Button_OutputClick();
    EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), classic);
    // Neither a panel's name nor a layout may appear, even though the settings hold both Panels
    // and Joint.
    EXPECT_FALSE(QFileInfo::exists(Path("out-R1C1.nct")));
    EXPECT_FALSE(QFileInfo::exists(Path("out-layout.json")));
    EXPECT_EQ(prompts.script.Messages().back().text, U("パンチファイルを作成しました"));
}

// The run under way: its progress dialog, window modal, in Japanese; its cancel stops the run and
// the dialog stays until the run has stopped; nothing of the run is left, an older file of the
// same name included.
TEST_F(OutputTest, CancellingAPanelRunLeavesNothingWritten) {
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nPanels=3x2\n");
    // An older file under the name of the first panel; the cancelled run must leave it with its
    // old bytes.
    WriteBytes(Path("out-R1C1.nct").toStdString(), "old R1C1\n");
    // Set by the timer on the window's side and read by the paused run, which sleeps while that
    // timer still has to fire; hence atomic.
    std::atomic<bool> release{false};
    // Holds the run until the timer has looked at the dialog. The wait is limited to 4000 times 5
    // ms, 20 seconds, so a dialog that does not appear fails the test and does not hang it.
    SetPanelRunPause([&release] {
        for (int i = 0; i < 4000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // What the timer saw, checked after the command has returned. The starting values are mostly
    // the unwanted ones, so a timer that found no dialog makes the checks fail.
    struct Seen {
        bool shown = false, modal = false, busy = true, stayed = false, buttonOff = false;
        QString title, label, button, labelAfter;
        int maximum = -1;
    } seen;
    // Asks every 10 ms, because the progress dialog comes up at a time the test cannot know in
    // advance.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        PanelRunDialog* dialog = main->findChild<PanelRunDialog*>();
        // Once it counts the files: the run is held there, its façade built.
        if (!dialog || !dialog->isVisible() || dialog->maximum() == 0 || seen.shown) return;
        // Set first, so that later ticks of the timer leave the record and the button alone.
        seen.shown = true;
        seen.modal = dialog->windowModality() == Qt::WindowModal;
        seen.busy = QApplication::overrideCursor() != nullptr;
        seen.title = dialog->windowTitle();
        seen.label = dialog->labelText();
        seen.button = dialog->CancelButton()->text();
        seen.maximum = dialog->maximum();
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        // Read directly after the click, while the run is still held: the dialog must remain, with
        // its button off and its label changed.
        seen.stayed = dialog->isVisible();
        seen.buttonOff = !dialog->CancelButton()->isEnabled();
        seen.labelAfter = dialog->labelText();
        // The run may go on only once everything has been noted; released earlier, it could end
        // and take the dialog with it.
        release = true;
    });
    watch.start();
    // Taken after the older panel file was written, so that file is part of what must be
    // unchanged.
    const std::map<QString, std::string> before = Files();
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(Conditions{});
    main->Button_OutputClick();
    watch.stop();
    // The hook refers to the local `release` and must not outlive this test.
    SetPanelRunPause({});

    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.busy);
    EXPECT_EQ(seen.title, U("Ombrelo"));
    EXPECT_EQ(seen.label, U("パネルのファイルを書き込んでいます（0/8）"));
    // Six panel files and two of the layout, the same 8 as in the label.
    EXPECT_EQ(seen.maximum, 8);
    EXPECT_EQ(seen.button, U("キャンセル"));
    EXPECT_TRUE(seen.stayed);
    EXPECT_TRUE(seen.buttonOff);
    EXPECT_EQ(seen.labelAfter, U("キャンセルしています…"));
    EXPECT_FALSE(main->findChild<PanelRunDialog*>());
    // The dialog's OK wrote the settings, as it always does; nothing else changed.
    std::map<QString, std::string> after = Files();
    // The settings file alone is exempt: its entry is set back to the earlier bytes. Any other
    // new, changed or missing file still makes the maps differ.
    after[U("ombrelo.ini")] = before.at(U("ombrelo.ini"));
    EXPECT_EQ(after, before);
    // A cancelled run shows no message at all, neither of success nor of failure.
    EXPECT_EQ(Kinds(), QStringList{U("save")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// One sheet is written off the window's thread too: the window keeps drawing, the progress
// dialog shows once it takes longer than a moment, and its cancel stops the shortest order where
// it is, the file left as it was and nothing said of it.
TEST_F(OutputTest, OneSheetIsWrittenOffTheWindowsThreadAndItsCancelLeavesTheFileAsItWas) {
    // 1.5 million points in the shortest order with a budget of an hour.
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nOrder=shortest\nOrderBudget=3600\n");
    WriteBytes(Path("out.nct").toStdString(), "old\n");
    Conditions c;
    c.width = "3000";
    c.pitch = "2";
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(c);
    bool dialogSeen = false;
    bool windowDrew = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        windowDrew = true;  // the GUI thread runs while the file is being made
        PanelRunDialog* dialog = main->findChild<PanelRunDialog*>();
        if (dialog && dialog->isVisible() && !dialog->CancelAsked()) {
            dialogSeen = true;
            dialog->CancelButton()->click();
        }
    });
    watch.start();
    main->Button_OutputClick();
    watch.stop();
    EXPECT_TRUE(windowDrew);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(ReadBytes(Path("out.nct").toStdString()), "old\n");
    EXPECT_EQ(Kinds(), (QStringList{U("save")}));
}

// Escape and the close box ask for the cancel as the button does, and none of them takes the
// dialog away: the window stays blocked until the run has stopped.
TEST_F(OutputTest, TheProgressDialogStaysUntilTheRunHasStopped) {
    // The three ways a user can ask for the cancel, each applied to a dialog of its own without a
    // run behind it.
    const struct {
        const char* how;
        std::function<void(PanelRunDialog&)> cancel;
    } ways[] = {
        {"Escape", [](PanelRunDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](PanelRunDialog& d) { d.close(); }},
        {"button", [](PanelRunDialog& d) { d.CancelButton()->click(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        PanelRunDialog dialog(main.get());
        int asked = 0;
        QObject::connect(&dialog, &PanelRunDialog::CancelRequested, [&asked] { ++asked; });
        dialog.show();
        dialog.activateWindow();
        // A key press goes to the active window, so the Escape case has to wait until the dialog
        // is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        way.cancel(dialog);
        // The second request must be swallowed: the signal is sent once, as the count below shows,
        // and the dialog still stays.
        way.cancel(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.CancelAsked());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(dialog.labelText(), U("キャンセルしています…"));
        // A run may still report progress after the cancel; the label must go on saying that it is
        // being cancelled.
        dialog.ShowWriting(3, 8);
        EXPECT_EQ(dialog.labelText(), U("キャンセルしています…"));
    }
}

// A file of the run that cannot be written: the general error report names it with the reason,
// and no file of the run is left, an older one of the same name kept as it was.
TEST_F(OutputTest, APanelRunThatFailsLeavesNoFileOfItAndIsReported) {
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nPanels=3x2\n");
    // The general error report uses this title, whereas the program's own messages say "Ombrelo",
    // so the title shows which way the error went. It is reset at the end.
    SetApplicationTitle(U("Ombrelo 画像打ち抜き"));
    // The folder stands in the way of the sixth panel, so the failure does not depend on the first
    // name, and files made for the other panels must not be left behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out-R2C3.dxf")));
    WriteBytes(Path("out-R1C1.dxf").toStdString(), "old R1C1\n");
    const struct {
        const char* target;
        bool punch;
        // For the missing folder only the beginning of the name is given, so the report may name
        // whichever panel failed first.
        const char* named;   // the file the report names
        const char* reason;
    } cases[] = {
        {"missing/out.nct", true, "missing/out-R", "No such file or directory"},
        {"out.dxf", false, "out-R2C3.dxf", "is a folder, not a file"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.target);
        const std::map<QString, std::string> before = Files();
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(k.target));
        AnswerDialog(Conditions{});
        // Clicked, so that the error goes the way every escaping error goes.
        QTest::mouseClick(k.punch ? main->Button_Output : main->Button_dxf, Qt::LeftButton);
        // The save dialog was answered before the failure, and the report is the only message
        // after it.
        ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
        const auto& report = prompts.script.calls[1];
        EXPECT_EQ(report.title, U("Ombrelo 画像打ち抜き"));
        EXPECT_EQ(report.icon, MessageIcon::Stop);
        EXPECT_TRUE(report.text.contains(Path(k.named))) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(U(k.reason))) << report.text.toStdString();
        std::map<QString, std::string> after = Files();
        // The dialog's OK stores the conditions in the settings file in each round; all else must
        // be as before.
        after[U("ombrelo.ini")] = before.at(U("ombrelo.ini"));
        EXPECT_EQ(after, before);
    }
    // The older panel file shares its folder with the failed run and still has its bytes after
    // both rounds.
    EXPECT_EQ(ReadBytes(Path("out-R1C1.dxf").toStdString()), "old R1C1\n");
    EXPECT_TRUE(QFileInfo(Path("out-R2C3.dxf")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetApplicationTitle(QString());
}

// Punch data for a press cannot hold a reposition of its clamps: a panel that needs one stops the
// run with the general error report, and nothing of it is written.
TEST_F(OutputTest, APanelNeedingARepositionStopsTheRunBeforeAnyFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    // The same press and the same conditions as in the test of a single sheet, here applied to
    // each panel.
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nTravelX=200\nClamps=50\nRepositions=1\n");
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nMachine=press\nPanels=3x2\n");
    const std::map<QString, std::string> before = Files();
    prompts.script.saveAnswers.push_back(Path("out.nct"));
    AnswerDialog(Conditions{"300", "5", false, {U("D3=T50"), U("D4=T51")}});
    try {
        // Called directly, as there, so that the Error can be caught and its text read.
        main->Button_OutputClick();
        ADD_FAILURE() << "no refusal";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("The sheet needs a reposition of 98 mm on press"));
    }
    // Unlike the single sheet, the panels are worked out after the name has been chosen, so the
    // save dialog does appear here.
    EXPECT_EQ(Kinds(), QStringList{U("save")});
    std::map<QString, std::string> after = Files();
    after[U("ombrelo.ini")] = before.at(U("ombrelo.ini"));
    EXPECT_EQ(after, before);
    // The busy cursor must be taken back even though the command was left through an exception.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Panels the press cannot reach whole: refused before any file, as one sheet is, unless the rest
// is asked for; then written, and the message says what the press could not reach. A cutter's
// drawing knows no reach.
TEST_F(OutputTest, PanelsThePressCannotReachAreRefusedUnlessTheRestIsAskedFor) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nTravelX=200\n");
    const struct {
        const char* option;
        int type;  // of the drawing's save dialog; -1: punch data
        const char* name;
        bool written;
        bool unreached;  // named in the message
    } cases[] = {
        {"", -1, "out.nct", false, false},
        {"AllowPartial=1\n", -1, "out.nct", true, true},
        {"", 0, "out.dxf", false, false},
        {"", 2, "out.svg", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.option);
        WriteBytes(Path("ombrelo.ini").toStdString(), std::string("[OPTION]\nMachine=press\nPanels=3x2\n") + k.option);
        for (const QString& part : PanelParts) QFile::remove(Path(("out-" + part.toStdString() + "." + QFileInfo(Path(k.name)).suffix().toStdString()).c_str()));
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path(k.name));
        if (k.type >= 0) prompts.script.saveTypes.push_back(static_cast<std::size_t>(k.type));
        AnswerDialog(Conditions{"300", "5", false, {U("D3=T50"), U("D4=T51")}});
        std::string refusal;
        try {
            if (k.type < 0) main->Button_OutputClick(); else main->Button_dxfClick();
        } catch (const Error& error) {
            refusal = error.what();
        }
        const QString first = Path(("out-R1C1." + QFileInfo(Path(k.name)).suffix().toStdString()).c_str());
        EXPECT_EQ(QFileInfo::exists(first), k.written);
        if (!k.written) {
            EXPECT_THAT(refusal, ::testing::HasSubstr("beyond the reach of the press"));
            EXPECT_EQ(Kinds(), QStringList{U("save")});
            continue;
        }
        EXPECT_EQ(refusal, "");
        const QString done = prompts.script.Messages().back().text;
        EXPECT_TRUE(done.contains(first)) << done.toStdString();
        EXPECT_EQ(done.contains(U("プレスが届かない穴: ")), k.unreached) << done.toStdString();
    }
}

// A façade through the post of the settings, as the batch command writes it: every panel's
// program and the layout the same bytes as the batch command's, the program numbers running on
// from Program panel after panel, the press's repositions in the programs; the line numbers the
// post started again follow the message, panel by panel.
TEST_F(OutputTest, AFacadesPanelsGoThroughThePostAsTheBatchCommandWritesThem) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("posts")));
    ASSERT_TRUE(QFile::copy(U(OMBRELO_BIN_DIR "/posts/iso-punch.post"), Path("posts/iso-punch.post")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("machines")));
    // A table that reaches 200 of a panel's 300 mm: each panel one reposition.
    WriteBytes(Path("machines/press.ini").toStdString(), "[MACHINE]\nTravelX=200\nClamps=50\nRepositions=1\n");
    WriteBytes(Path("start.nct").toStdString(), "%\nO0001\n");
    WriteBytes(Path("stop.nct").toStdString(), "M30\n%\n");
    const Conditions c{"300", "10", false, {U("D5.0=T50"), U("D8.0=T51")}};
    struct Case {
        const char* name;
        const char* options;
        const char* message;
    } cases[] = {
        {"iso-punch with a press", "Post=iso-punch\nProgram=7\nThickness=1.6\nMaterial=SPCC\nMachine=press\n",
         "パネル6枚分のパンチファイルを作成しました（配置表とあわせて8ファイル）"},
        {"split, numbers started again", "Post=counted\nProgram=20\n", nullptr},
    };
    WriteBytes(Path("posts/counted.post").toStdString(),
               "[settings]\nLineNumbers=N10/10\nMaxLineNumber=100\nMaxLines=40\nSplitPrograms=next\n"
               "[start]\nO{program}\n[split]\nM30\n[continue]\nO{program}\n[end]\nM30\n");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteBytes(Path("ombrelo.ini").toStdString(), std::string("[OPTION]\nPanels=3x2\nJoint=5\n") + k.options);
        prompts.script.calls.clear();
        prompts.script.saveAnswers.push_back(Path("wall.nct"));
        AnswerDialog(c);
        main->Button_OutputClick();
        ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
        const QString said = prompts.script.calls[1].text;
        RunBatchFor(c, "batch.nct");
        std::uint64_t program = std::string(k.name) == "split, numbers started again" ? 20 : 7;
        std::size_t files = 2;
        for (const QString& panel : PanelParts) {
            SCOPED_TRACE(panel.toStdString());
            for (int part = 1;; ++part) {
                const QString suffix = panel + (part == 1 ? QString() : U("-") + QString::number(part)) + U(".nct");
                const std::string mine = Path((U("wall-") + suffix).toUtf8().constData()).toStdString();
                if (!QFileInfo::exists(QString::fromStdString(mine))) {
                    EXPECT_FALSE(QFileInfo::exists(Path((U("batch-") + suffix).toUtf8().constData())));
                    break;
                }
                ++files;
                const std::string text = ReadBytes(mine);
                // The same bytes, but for the file's own name in its comment ({file}).
                std::string batch = ReadBytes(Path((U("batch-") + suffix).toUtf8().constData()).toStdString());
                if (const std::size_t at = batch.find("(batch-"); at != std::string::npos) batch.replace(at, 7, "(wall-");
                EXPECT_EQ(text, batch);
                // Each program's own number, one more for each program (and part) before it.
                const std::string number = "O" + std::to_string(program++) + "\n";
                EXPECT_NE(text.find(number), std::string::npos) << text.substr(0, 80);
                if (std::string(k.name) == "iso-punch with a press") {
                    EXPECT_NE(text.find("\nG27X"), std::string::npos);  // the reposition
                    EXPECT_EQ(part, 1);
                }
            }
        }
        for (const char* layout : {"json", "csv"}) {
            EXPECT_EQ(ReadBytes(Path((std::string("wall-layout.") + layout).c_str()).toStdString()),
                      ReadBytes(Path((std::string("batch-layout.") + layout).c_str()).toStdString()));
        }
        if (k.message) {
            // With a press, the files and what is left out follow (as without a post).
            EXPECT_TRUE(said.startsWith(U(k.message) + QLatin1Char('\n'))) << said.toStdString();
            EXPECT_TRUE(said.contains(Path("wall-R2C3.nct"))) << said.toStdString();
            EXPECT_FALSE(said.contains(U("(MaxLineNumber)"))) << said.toStdString();
        } else {
            // Split into more files than panels, and the numbers started again somewhere.
            EXPECT_GT(files, 8u);
            EXPECT_TRUE(said.startsWith(U("パネル6枚分のパンチファイルを作成しました（配置表とあわせて") + QString::number(files) + U("ファイル）\n")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(U("R1C1: "))) << said.toStdString();
            EXPECT_TRUE(said.contains(U("(MaxLineNumber)"))) << said.toStdString();
        }
    }
}

// A post frames no façade's cutting programs yet: refused, nothing written.
TEST_F(OutputTest, APostWithPanelsFramesNoCuttingProgram) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("posts")));
    ASSERT_TRUE(QFile::copy(U(OMBRELO_BIN_DIR "/posts/iso-punch.post"), Path("posts/iso-punch.post")));
    WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nPanels=3x2\nPost=iso-punch\n");
    const std::map<QString, std::string> before = Files();
    prompts.script.saveAnswers.push_back(Path("out.gcode"));
    prompts.script.saveTypes.push_back(3);
    AnswerDialog(Conditions{});
    main->Button_dxfClick();
    ASSERT_EQ(Kinds(), (QStringList{U("save"), U("message")}));
    EXPECT_EQ(prompts.script.calls.back().text,
              U("a post does not frame the cutting programs of a facade's panels yet: leave out the post or the panels"));
    EXPECT_EQ(prompts.script.calls.back().icon, MessageIcon::Stop);
    std::map<QString, std::string> after = Files();
    after[U("ombrelo.ini")] = before.at(U("ombrelo.ini"));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace ombrelo::testing
