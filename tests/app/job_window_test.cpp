// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs in the window end to end: a job saved after an output and reopened after the local
// settings changed makes the same file again, and so does the batch command from that job; the
// title, the recent files, a moved or changed picture, a job of a newer version.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QScrollArea>
#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <sstream>

#include <gmock/gmock.h>

#include "app/main_form.h"
#include "batch/batch.h"
#include "core/settings/settings.h"
#include "core/sheet/job.h"
#include "dialog/conditions_dialog.h"
#include "support/scripted_prompts.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class JobWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        SetExecutablePath(Path("ombrelo"));
        ImageFileName.clear();
        QDir(dir.path()).mkpath(QStringLiteral("machines"));
        QDir(dir.path()).mkpath(QStringLiteral("posts"));
        QDir(dir.path()).mkpath(QStringLiteral("a"));
        QDir(dir.path()).mkpath(QStringLiteral("b"));
        QDir(dir.path()).mkpath(QStringLiteral("c"));
        WriteBytes(Path("ombrelo.ini").toStdString(),
                   "[OPTION]\nOrder=serpentine\nBrightness=15\nPost=iso-punch\nThickness=1.5\nMaterial=SPCC\nMachine=small\n"
                   "[DATA]\nPitch=10\nDelimiter=/\n");
        for (const char* file : {"machines/small.ini", "posts/iso-punch.post"})
            WriteBytes(Path(file).toStdString(), ReadBytes(std::string(OMBRELO_SAMPLES) + "/" + file));
        WriteBytes(Path("start.nct").toStdString(), "%\r\nO0100(START)\r\n");
        WriteBytes(Path("stop.nct").toStdString(), "M30\r\n%\r\n");
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int v = std::min(255, (x * 255) / 63 + (y * 255) / 47) / 2;
                image.setPixel(x, y, qRgb(v, 255 - v, (v * 3) % 256));
            }
        picture = Path("rose.bmp");
        ASSERT_TRUE(image.save(picture, "BMP"));
        Start();
        prompts.openAnswers.push_back(picture);
        main->FileOpenItemClick();
        ASSERT_EQ(ImageFileName, picture);
    }

    void TearDown() override {
        Stop();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
    }

    void Start() {
        main = std::make_unique<TMainForm>();
        span = std::make_unique<TSpanForm>(main.get());
        SpanForm = span.get();
        main->show();
    }
    void Stop() {
        SpanForm = nullptr;
        span.reset();
        main.reset();
        IniFile.reset();
    }

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Answers the conditions dialog with OK once it is up, after `fill` (nothing: as it opened),
    // noting the sheet it showed.
    void AnswerDialog(std::function<void()> fill = {}) {
        QTimer::singleShot(0, span.get(), [this, fill] {
            shownWidth = span->Edit_haba->text();
            shownHeight = span->Edit_tate->text();
            shownCenter = span->Edit_ctrX->text();
            shownPitch = span->Edit_Pitch->text();
            if (fill) fill();
            span->Button1->click();
            if (span->isVisible()) span->close();
        });
    }
    void FillSheet() {
        // 1000 wide: both clamps of the sample press (at 300 and 950) grip the sheet.
        span->Edit_haba->setText(U("1000"));
        span->Edit_Pitch->setText(U("8"));
        span->hachinosu->setChecked(true);
        span->ToolList->clear();
        span->ToolList->addItems({U("D5.0=T50"), U("丸8=T51")});
    }
    std::string Output(const char* name) {
        prompts.saveAnswers.push_back(Path(name));
        main->Button_OutputClick();
        return ReadBytes(Path(name).toStdString());
    }
    void ChangeLocalSettings() {
        WriteBytes(Path("ombrelo.ini").toStdString(), "[OPTION]\nOrder=rows\nBrightness=-30\nPost=iso-punch\nThickness=3\nMaterial=AL\nMachine=small\n"
                                                       "[DATA]\nPitch=4\nDelimiter=,\n[DIE]\nD9=T1\n");
        WriteBytes(Path("machines/small.ini").toStdString(), ReadBytes(Path("machines/small.ini").toStdString()) + "ClampDeadZone=80\n");
        WriteBytes(Path("start.nct").toStdString(), "%\r\nO0999(OTHER)\r\n");
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TSpanForm> span;
    QString picture;
    QString shownWidth, shownHeight, shownCenter, shownPitch;
};

TEST_F(JobWindowTest, AJobReopenedMakesTheSameFileAndSoDoesTheBatchCommandFromIt) {
    AnswerDialog([this] { FillSheet(); });
    const std::string first = Output("a/out.nct");
    ASSERT_GT(first.size(), 200u);
    prompts.saveAnswers.push_back(Path("front.ombrelo"));
    main->SaveJobAsItemClick();
    ASSERT_TRUE(QFileInfo::exists(Path("front.ombrelo")));
    EXPECT_EQ(main->windowTitle(), U("Ombrelo - front.ombrelo[*]"));
    EXPECT_FALSE(main->isWindowModified());

    // Another day: the local settings, press and fragments are not what they were.
    Stop();
    ChangeLocalSettings();
    Start();
    prompts.calls.clear();
    ASSERT_TRUE(main->OpenJobFile(Path("front.ombrelo")));
    const std::vector<ScriptedPrompts::Call> told = prompts.Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0].text.toStdString(), HasSubstr("machines/small.ini"));
    EXPECT_THAT(told[0].text.toStdString(), HasSubstr("start.nct"));
    AnswerDialog();  // OK as it opens: the job's sheet
    const std::string again = Output("b/out.nct");
    EXPECT_EQ(shownWidth, U("1000"));
    EXPECT_EQ(again, first);

    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(Path("ombrelo").toStdString(), {Path("front.ombrelo").toStdString(), "-o", Path("c/out.nct").toStdString()}, out, err),
              0)
        << err.str();
    EXPECT_EQ(ReadBytes(Path("c/out.nct").toStdString()), first);
    // The window's own keys stay the local settings': the job never held them.
    EXPECT_THAT(ReadBytes(Path("front.ombrelo").toStdString()), Not(HasSubstr("WINDOW")));
}

TEST_F(JobWindowTest, TheTitleMarksUnsavedChangesAndTheRecentFilesKeepTheJob) {
    prompts.saveAnswers.push_back(Path("front.ombrelo"));
    main->SaveJobAsItemClick();
    EXPECT_FALSE(main->isWindowModified());
    AnswerDialog([this] { FillSheet(); });
    Output("out.nct");
    EXPECT_TRUE(main->isWindowModified());
    EXPECT_EQ(main->windowTitle(), U("Ombrelo - front.ombrelo[*]"));
    main->SaveJobItemClick();  // Ctrl+S: the same file, no dialog
    EXPECT_FALSE(main->isWindowModified());
    EXPECT_EQ(prompts.saveAnswers.size(), 0u);

    // Closing with changes asks; Cancel keeps the window, No closes it.
    prompts.openAnswers.push_back(picture);
    main->FileOpenItemClick();
    ASSERT_TRUE(main->isWindowModified());
    prompts.questionAnswers.push_back(std::nullopt);
    EXPECT_FALSE(main->close());
    prompts.questionAnswers.push_back(false);
    EXPECT_TRUE(main->close());

    Stop();
    Start();
    // The newest first: the picture opened last, then the job.
    EXPECT_EQ(main->RecentFiles(), (QStringList{QFileInfo(picture).absoluteFilePath(), QFileInfo(Path("front.ombrelo")).absoluteFilePath()}));
    // The recent menu opens it.
    QList<QAction*> items = main->RecentMenu->actions();
    ASSERT_EQ(items.size(), 2);
    items[1]->trigger();
    EXPECT_EQ(main->JobPath(), QFileInfo(Path("front.ombrelo")).absoluteFilePath());
}

TEST_F(JobWindowTest, AChangedPictureIsAskedForUntilTheOneWithTheJobsHash) {
    AnswerDialog([this] { FillSheet(); });
    const std::string first = Output("a/out.nct");
    prompts.saveAnswers.push_back(Path("front.ombrelo"));
    main->SaveJobAsItemClick();
    Stop();
    // The picture moved away, another one in its place.
    QDir(dir.path()).mkpath(QStringLiteral("kept"));
    ASSERT_TRUE(QFile::rename(picture, Path("kept/moved.bmp")));
    QImage other(64, 48, QImage::Format_RGB32);
    other.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(other.save(picture, "BMP"));
    Start();
    prompts.calls.clear();
    prompts.openAnswers.push_back(picture);                // the wrong one: refused, asked again
    prompts.openAnswers.push_back(Path("kept/moved.bmp")); // the job's
    ASSERT_TRUE(main->OpenJobFile(Path("front.ombrelo")));
    const std::vector<ScriptedPrompts::Call> told = prompts.Messages();
    ASSERT_GE(told.size(), 2u);
    const std::string hash = Sha256Hex(ReadBytes(Path("kept/moved.bmp").toStdString()));
    EXPECT_THAT(told[0].text.toStdString(), HasSubstr(hash));
    EXPECT_THAT(told[1].text.toStdString(), HasSubstr(Sha256Hex(ReadBytes(picture.toStdString()))));
    EXPECT_EQ(ImageFileName, Path("kept/moved.bmp"));
    AnswerDialog();
    EXPECT_EQ(Output("b/out.nct"), first);

    // Cancelled: the job is not opened.
    Stop();
    Start();
    prompts.openAnswers.push_back(std::nullopt);
    ASSERT_TRUE(QFile::rename(Path("kept/moved.bmp"), Path("kept/gone.bmp")));
    QFile::remove(Path("kept/gone.bmp"));
    EXPECT_FALSE(main->OpenJobFile(Path("front.ombrelo")));
    EXPECT_TRUE(main->JobPath().isEmpty());
}

TEST_F(JobWindowTest, AJobOfANewerVersionOpensWithAWarningAndIsNotWrittenOver) {
    prompts.saveAnswers.push_back(Path("front.ombrelo"));
    main->SaveJobAsItemClick();
    std::string text = ReadBytes(Path("front.ombrelo").toStdString());
    text.replace(text.find("\"schema\": 1"), 11, "\"schema\": 4");
    WriteBytes(Path("front.ombrelo").toStdString(), text);
    Stop();
    Start();
    prompts.calls.clear();
    ASSERT_TRUE(main->OpenJobFile(Path("front.ombrelo")));
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_THAT(prompts.Messages()[0].text.toStdString(), HasSubstr("schema 4"));
    prompts.saveAnswers.push_back(std::nullopt);
    main->SaveJobItemClick();  // not over it: the save dialog asks for another name
    EXPECT_EQ(ReadBytes(Path("front.ombrelo").toStdString()), text);
    EXPECT_EQ(prompts.calls.back().kind, U("save"));
}


TEST_F(JobWindowTest, TheSheetConfirmedStaysForThePictureOnceThePreviewHasBeenUsed) {
    // Before the preview is used, every dialog starts from the picture's size, as always.
    AnswerDialog([this] { FillSheet(); });
    Output("a/out.nct");
    AnswerDialog();
    Output("a/out.nct");
    EXPECT_EQ(shownWidth, U("64.0"));
    EXPECT_EQ(shownHeight, U("48.0"));
    // Used once: the sheet confirmed comes back, for this picture only.
    AnswerDialog([this] {
        span->Button_Detail->click();
        span->Button_Detail->click();
        span->Edit_haba->setText(U("2500"));
        CouplingActive = true;
        span->Edit_tate->setText(U("1250"));
        CouplingActive = false;
        span->Edit_ctrX->setText(U("12.5"));
        span->Edit_Pitch->setText(U("25"));
    });
    Output("a/out.nct");
    AnswerDialog([this] { shownCenter = span->Edit_ctrX->text(); shownPitch = span->Edit_Pitch->text(); });
    Output("a/out.nct");
    EXPECT_EQ(shownWidth, U("2500"));
    EXPECT_EQ(shownHeight, U("1250"));
    EXPECT_EQ(shownCenter, U("12.5"));
    EXPECT_EQ(shownPitch, U("25"));
    // Another picture opened for the first time: its own size.
    QImage wide(80, 20, QImage::Format_RGB32);
    wide.fill(qRgb(90, 90, 90));
    ASSERT_TRUE(wide.save(Path("wide.bmp"), "BMP"));
    prompts.openAnswers.push_back(Path("wide.bmp"));
    main->FileOpenItemClick();
    AnswerDialog();
    Output("a/out.nct");
    EXPECT_EQ(shownWidth, U("80.0"));
    EXPECT_EQ(shownHeight, U("20.0"));
}

TEST_F(JobWindowTest, ALargePictureFitsTheViewWhenAskedAndStaysAtOneToOneByDefault) {
    QImage big(1200, 900, QImage::Format_RGB32);
    big.fill(qRgb(120, 130, 140));
    ASSERT_TRUE(big.save(Path("big.bmp"), "BMP"));
    prompts.openAnswers.push_back(Path("big.bmp"));
    main->FileOpenItemClick();
    EXPECT_FALSE(main->FitViewItem->isChecked());
    EXPECT_EQ(main->Original_View->pixmap().size(), QSize(1200, 900));
    main->FitViewItem->trigger();
    const QSize shown = main->Original_View->pixmap().size();
    const QSize room = main->ScrollBox->maximumViewportSize();
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height());
    EXPECT_NEAR(shown.width() * 3.0, shown.height() * 4.0, 4.0);  // its shape, within a pixel
    // Kept for the next start; off again, the picture at 1:1.
    Stop();
    Start();
    EXPECT_TRUE(main->FitViewItem->isChecked());
    prompts.openAnswers.push_back(Path("big.bmp"));
    main->FileOpenItemClick();
    main->FitViewItem->trigger();
    EXPECT_EQ(main->Original_View->pixmap().size(), QSize(1200, 900));
}

TEST_F(JobWindowTest, TheSaveDialogOpensInTheLastOutputFolderOnceThePreviewHasBeenUsed) {
    auto lastProposal = [this] {
        for (auto call = prompts.calls.rbegin(); call != prompts.calls.rend(); ++call)
            if (call->kind == U("save")) return call->text;
        return QString();
    };
    // Before the preview is used: the picture's folder, as always, and nothing kept.
    AnswerDialog([this] { FillSheet(); });
    Output("a/out.nct");
    EXPECT_EQ(lastProposal(), Path("rose.nct"));
    AnswerDialog([this] { FillSheet(); });
    Output("b/out.nct");
    EXPECT_EQ(lastProposal(), Path("rose.nct"));
    EXPECT_EQ(IniFile->ReadString("OPTION", "OutputFolder", ""), "");
    // Used: the folder of the last output from then on.
    AnswerDialog([this] {
        FillSheet();
        span->Button_Detail->click();
        span->Button_Detail->click();
    });
    Output("a/out.nct");
    AnswerDialog();
    Output("b/out.nct");
    EXPECT_EQ(lastProposal(), Path("a/rose.nct"));
    AnswerDialog();
    Output("a/out.nct");
    EXPECT_EQ(lastProposal(), Path("b/rose.nct"));
    // The drawings' dialog goes by the same folder, and the next output by the drawing's.
    AnswerDialog();
    prompts.saveAnswers.push_back(Path("c/out.dxf"));
    main->Button_dxfClick();
    EXPECT_EQ(lastProposal(), Path("a/rose.dxf"));
    AnswerDialog();
    Output("a/out.nct");
    EXPECT_EQ(lastProposal(), Path("c/rose.nct"));
}

}  // namespace
}  // namespace ombrelo::testing
