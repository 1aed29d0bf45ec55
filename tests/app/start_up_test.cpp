// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: a picture named on the command line opens as the open dialog's choice does, and an
// installed program keeps its settings and fragments in the user's settings folder and its help
// in PREFIX/share/ombrelo.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include <sys/wait.h>

#include "app/main_form.h"
#include "app/start_up.h"
#include "core/settings/settings.h"
#include "platform/profile.h"
#include "platform/qt/error_report.h"
#include "support/scripted_prompts.h"
#include "support/files.h"

namespace ombrelo {
namespace {

// Checks how the command line is read, how a picture named there is opened through the event
// queue, and where the program looks for its settings, fragments and help. The plain tests hand
// argument lists to PictureArgument and ReadWindowCommand, and one runs the built program through
// the shell. The fixture tests share process-wide state: the prompts, the executable path,
// IniFile, ImageFileName and the file names of the fragments. SetUp points it at a temporary
// folder, a test may change it further, and then Open creates the form, so paths and environment
// have to be in place before that call.
const QString ApplicationTitleText = QStringLiteral("Ombrelo 画像打ち抜き");

// The form is not made in SetUp but by Open, so that a test can first lay out folders, set the
// environment or move the executable path.
class StartUpTest : public ::testing::Test {
protected:
    // No file is written at the executable path; the folder it names is what the lookup of
    // settings and help starts from.
    void SetUp() override {
        // A failed assertion here skips the test body, so no test writes to a folder that could
        // not be made. TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        SetApplicationTitle(ApplicationTitleText);
        SetExecutablePath(dir.filePath(QStringLiteral("ombrelo")));
        // ImageFileName is global and outlives the form. A name left by an earlier test would
        // break the checks that a failed opening leaves it empty.
        ImageFileName.clear();
    }
    // The form goes first, while IniFile, the executable path and the prompts it ran with are
    // still in place.
    void TearDown() override {
        form.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        // The prompts are a member of this fixture and die with it, so the global pointer to them
        // has to be taken back.
        SetPrompts(nullptr);
    }

    // The reference holds until the next Open or form.reset(). The assignment builds the new form
    // before it destroys the old one, which is why a test that opens twice resets the form in
    // between.
    TMainForm& Open() {
        form = std::make_unique<TMainForm>();
        form->show();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }
    // The three colour channels differ, so a picture loaded with red and blue exchanged would show
    // in the pixel check. The format is given to save() outright and does not depend on the name's
    // suffix.
    QString Picture(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // Gives a file that exists and can be read but holds no picture, under whatever suffix the
    // caller chooses. The QFile closes on return, so the bytes are on disk before the program
    // reads them.
    QString Garbage(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
        return path;
    }
    // The queued opening runs with the first turn of the event loop.
    static void RunEventLoopOnce() { QCoreApplication::processEvents(); }

    // Declared before the form and thus destroyed after it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

// The first list entry is the program's own name and the second is the picture. An empty second
// entry counts as none, later ones are ignored, and a relative path is joined to the current
// folder with its "." and ".." parts resolved.
TEST(PictureArgument, TheFirstArgumentAsAFullPath) {
    const QString cwd = QDir::currentPath();
    const struct {
        QStringList arguments;
        std::optional<QString> picture;
    } cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("ombrelo")}, std::nullopt},
        {{QStringLiteral("ombrelo"), QString()}, std::nullopt},
        {{QStringLiteral("ombrelo"), QStringLiteral("/data/rose.jpg")}, QStringLiteral("/data/rose.jpg")},
        {{QStringLiteral("ombrelo"), QStringLiteral("rose.bmp")}, cwd + QStringLiteral("/rose.bmp")},
        {{QStringLiteral("ombrelo"), QStringLiteral("a/../b/./rose.bmp")}, cwd + QStringLiteral("/b/rose.bmp")},
        {{QStringLiteral("ombrelo"), QStringLiteral("/a.jpg"), QStringLiteral("/b.bmp")}, QStringLiteral("/a.jpg")},
    };
    // The table has no case names, so a failure prints the joined arguments to tell which row it
    // was.
    for (const auto& c : cases) EXPECT_EQ(PictureArgument(c.arguments), c.picture) << c.arguments.join(u' ').toStdString();
}

// Help wins over a picture and over an unknown option, even one standing before it. An unknown
// option refuses the whole command, so a picture given with it is dropped. Letters after one dash
// are not taken apart: -hx is refused as a whole. After "--" everything is a path, and a lone "-"
// is a path too.
TEST(WindowCommand, HelpVersionAPictureOrARefusal) {
    using Kind = WindowCommand::Kind;
    const QString cwd = QDir::currentPath();
    const struct {
        QStringList arguments;
        Kind kind;
        std::optional<QString> picture;
        std::string refusal;
    } cases[] = {
        {{QStringLiteral("ombrelo")}, Kind::Window, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("rose.bmp")}, Kind::Window, cwd + QStringLiteral("/rose.bmp"), ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("--help")}, Kind::Help, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("-h")}, Kind::Help, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("rose.bmp"), QStringLiteral("--help")}, Kind::Help, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("--bogus"), QStringLiteral("--help")}, Kind::Help, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("--version")}, Kind::Version, std::nullopt, ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("--bogus")}, Kind::Refused, std::nullopt, "unknown option --bogus"},
        {{QStringLiteral("ombrelo"), QStringLiteral("rose.bmp"), QStringLiteral("-x")}, Kind::Refused, std::nullopt, "unknown option -x"},
        {{QStringLiteral("ombrelo"), QStringLiteral("-platform"), QStringLiteral("xcb")}, Kind::Refused, std::nullopt, "unknown option -platform"},
        {{QStringLiteral("ombrelo"), QStringLiteral("-hx")}, Kind::Refused, std::nullopt, "unknown option -hx"},
        {{QStringLiteral("ombrelo"), QStringLiteral("--"), QStringLiteral("-odd.bmp")}, Kind::Window, cwd + QStringLiteral("/-odd.bmp"), ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("--"), QStringLiteral("--help")}, Kind::Window, cwd + QStringLiteral("/--help"), ""},
        {{QStringLiteral("ombrelo"), QStringLiteral("-")}, Kind::Window, cwd + QStringLiteral("/-"), ""},
    };
    for (const auto& c : cases) {
        const WindowCommand command = ReadWindowCommand(c.arguments);
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.kind, c.kind) << line;
        EXPECT_EQ(command.picture, c.picture) << line;
        EXPECT_EQ(command.refusal, c.refusal) << line;
    }
}

// The real program: --help and --version without a display, a refused option on the error output
// with exit status 2 before any window.
TEST(WindowCommand, TheProgramAnswersOnItsStreams) {
    test::TempDir dir;
    const std::string program = std::string(OMBRELO_BIN_DIR) + "/ombrelo";
    // The environment text stands before the quoted program, so it can be plain assignments or an
    // env command. The result is the exit status, or -1 if the shell did not exit normally.
    auto run = [&](const std::string& environment, const std::string& args) {
        const std::string command = environment + " '" + program + "' " + args + " >'" + dir.File("out.txt") + "' 2>'" +
                                    dir.File("err.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The xcb platform can't start without a display, so exit status 0 shows that the answer came
    // before Qt opened its platform.
    EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", "--help"), 0);
    EXPECT_EQ(test::ReadBytes(dir.File("out.txt")), WindowHelpText());
    EXPECT_EQ(test::ReadBytes(dir.File("err.txt")), "");
    EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", "--version"), 0);
    // The first 13 characters are the whole first line with its line break.
    EXPECT_EQ(test::ReadBytes(dir.File("out.txt")).substr(0, 13), "ombrelo 1.03\n");
    EXPECT_NE(test::ReadBytes(dir.File("out.txt")).find("License GPL-3.0-or-later"), std::string::npos);
    // The offscreen platform needs no display, so status 2 comes from the refused option and not
    // from a display that is missing.
    EXPECT_EQ(run("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.Path().string() + "'", "--bogus"), 2);
    // The shell empties both files at each run, so what is read here belongs to this run alone.
    EXPECT_EQ(test::ReadBytes(dir.File("out.txt")), "");
    EXPECT_EQ(test::ReadBytes(dir.File("err.txt")), "ombrelo: unknown option --bogus\n");
}

TEST_F(StartUpTest, APictureOnTheCommandLineOpensAsTheDialogsChoiceOnceTheLoopRuns) {
    TMainForm& f = Open();
    const QString path = Picture(QStringLiteral("rose.bmp"), 30, 20);
    OpenAtStartUp(f, path);
    // OpenAtStartUp has merely queued the opening: the title still has no path until the event
    // loop turns.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
    RunEventLoopOnce();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo - ") + path);
    EXPECT_EQ(ImageFileName, path);
    EXPECT_TRUE(f.Button_Output->isEnabled());
    EXPECT_TRUE(f.Button_dxf->isEnabled());
    EXPECT_EQ(f.ViewPicture().Width(), 30);
    EXPECT_EQ(f.ViewPicture().Height(), 20);
    // The fill colour 10, 20, 30 is 0x0A, 0x14, 0x1E; with red in the lowest byte and blue in the
    // highest this makes 0x1E140A.
    EXPECT_EQ(f.ViewPicture().Pixel(0, 0), 0x1E140Au);
    // The open dialog starts with it next time, as with a name chosen there.
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("noted"));
    EXPECT_EQ(prompts.calls[0].text, path);
}

// Each of three paths (no such file, and two files of plain text with different suffixes) goes
// through the open button first and then through OpenAtStartUp. The dialog's message is the
// expected value, so its wording may change without touching this test.
TEST_F(StartUpTest, APictureThatCannotBeLoadedIsReportedAsFromTheDialogAndTheWindowGoesOn) {
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    const QString garbage = Garbage(QStringLiteral("broken.bmp"));
    const QString unknown = Garbage(QStringLiteral("picture.png"));
    for (const QString& path : {missing, garbage, unknown}) {
        // What the open command reports for the same choice.
        TMainForm& viaDialog = Open();
        prompts.calls.clear();
        prompts.openAnswers = {path};
        QTest::mouseClick(viaDialog.Speed_Open, Qt::LeftButton);
        const auto expected = prompts.Messages();
        // Fatal, because expected[0] is read further down.
        ASSERT_EQ(expected.size(), 1u) << path.toStdString();
        // Form and settings are dropped so that the second window starts from the same state as
        // the first.
        form.reset();
        IniFile.reset();

        TMainForm& f = Open();
        prompts.calls.clear();
        OpenAtStartUp(f, path);
        RunEventLoopOnce();
        const auto messages = prompts.Messages();
        ASSERT_EQ(messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(messages[0].text, expected[0].text);
        EXPECT_EQ(messages[0].title, ApplicationTitleText);
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ombrelo"));
        // Neither way of opening may leave the name behind; ImageFileName was last cleared in
        // SetUp, before both.
        EXPECT_EQ(ImageFileName, QString());
        EXPECT_FALSE(f.Button_Output->isEnabled());
        EXPECT_TRUE(f.isVisible());
        form.reset();
        IniFile.reset();
    }
}

// SetUp's executable has no share folder near it. The result is then the bare file name, not a
// full path.
TEST_F(StartUpTest, InABuildFolderTheHelpFileIsFoundBesideTheExecutable) {
    EXPECT_EQ(ProgramHelpFile(), QStringLiteral("Ombrelo.hlp"));
}

// An installed program: PREFIX/bin/ombrelo beside PREFIX/share/ombrelo with the samples.
TEST_F(StartUpTest, InstalledTheSettingsAndFragmentsAreInTheSettingsFolderAndTheHelpInShare) {
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/ombrelo")));
    test::WriteBytes((prefix + QStringLiteral("/share/ombrelo/start.nct")).toStdString(), "%\nO0100\n");
    test::WriteBytes((prefix + QStringLiteral("/share/ombrelo/stop.nct")).toStdString(), "M30\n%\n");
    // A decoy: if this file were read, the window would not stand at its default position, and if
    // it were written, the byte comparison at the end would fail.
    test::WriteBytes((prefix + QStringLiteral("/bin/ombrelo.ini")).toStdString(), "[WINDOW]\nTOP=300\n");
    const QString config = dir.filePath(QStringLiteral("cfg/ombrelo"));
    // The folder cfg does not exist yet, so the fragments found in it later can only have been put
    // there by the program.
    test::ScopedEnvironment xdg("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toUtf8().constData());
    SetExecutablePath(prefix + QStringLiteral("/bin/ombrelo"));

    // The path is given although no help file was written to the share folder.
    EXPECT_EQ(ProgramHelpFile(), prefix + QStringLiteral("/share/ombrelo/Ombrelo.hlp"));
    TMainForm& f = Open();
    ASSERT_NE(IniFile, nullptr);
    EXPECT_EQ(QString::fromStdString(IniFile->Path()), config + QStringLiteral("/ombrelo.ini"));
    EXPECT_EQ(f.pos(), QPoint(100, 100));  // the file beside the executable is not read
    EXPECT_EQ(StartFileName, config + QStringLiteral("/start.nct"));
    EXPECT_EQ(StopFileName, config + QStringLiteral("/stop.nct"));
    EXPECT_EQ(test::ReadBytes((config + QStringLiteral("/start.nct")).toStdString()), "%\nO0100\n");
    EXPECT_EQ(test::ReadBytes((config + QStringLiteral("/stop.nct")).toStdString()), "M30\n%\n");

    // Closing the window stores its settings. TOP is then 100 in the settings folder's file, and
    // the 0 passed to ReadInteger would show a missing key.
    EXPECT_TRUE(f.close());
    ProfileFile stored((config + QStringLiteral("/ombrelo.ini")).toStdString());
    EXPECT_EQ(stored.ReadInteger("WINDOW", "TOP", 0), 100);
    EXPECT_EQ(test::ReadBytes((prefix + QStringLiteral("/bin/ombrelo.ini")).toStdString()), "[WINDOW]\nTOP=300\n");
    EXPECT_TRUE(prompts.calls.empty());
}

}  // namespace
}  // namespace ombrelo
