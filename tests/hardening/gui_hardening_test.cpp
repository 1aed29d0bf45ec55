// SPDX-License-Identifier: GPL-3.0-or-later
// Bad settings files and refused writes through the windows: the conditions dialog's OK, the main
// window's close and the output commands. A refused write reaches the general error report and
// leaves the old file as it was, with no temporary file beside it.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "core/settings/fragments.h"
#include "core/settings/settings.h"
#include "dialog/conditions_dialog.h"
#include "engine/base/error.h"
#include "support/scripted_prompts.h"
#include "tests/hardening/bad_files.h"

namespace ombrelo::hardening {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class GuiHardening : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompts(&prompts);
        SetExecutablePath(QString::fromStdString(dir.File("ombrelo")));
        ImageFileName.clear();
    }

    void TearDown() override {
        SpanForm = nullptr;
        span.reset();
        main.reset();
        IniFile.reset();
        SetExecutablePath(QString());
        SetPrompts(nullptr);
    }

    // The main window and the dialog as start-up makes them, with a picture loaded.
    void Open() {
        main = std::make_unique<TMainForm>();
        span = std::make_unique<TSpanForm>(main.get());
        SpanForm = span.get();
        main->show();
        const std::string picture = dir.File("rose.bmp");
        WriteBytes(picture, MakeBmp(24, 30, 20));
        prompts.openAnswers.push_back(QString::fromStdString(picture));
        main->FileOpenItemClick();
        ASSERT_EQ(ImageFileName.toStdString(), picture);
        prompts.calls.clear();
    }

    // Answers the dialog once it is up with these dies and a click on OK, with file sizes limited
    // to `limit` bytes during the click when given; a dialog still open after OK is closed with
    // its close box, which cancels the output.
    void AnswerDialog(const QStringList& dies, rlim_t limit = 0, const QString& width = U("30"),
                      const QString& pitch = U("2")) {
        QTimer::singleShot(0, span.get(), [this, dies, limit, width, pitch] {
            span->Edit_haba->setText(width);
            span->Edit_Pitch->setText(pitch);
            span->ToolList->clear();
            span->ToolList->addItems(dies);
            {
                std::unique_ptr<FileSizeLimit> full;
                if (limit) full = std::make_unique<FileSizeLimit>(limit);
                QTest::mouseClick(span->Button1, Qt::LeftButton);
            }
            if (span->isVisible()) span->close();
        });
    }

    std::vector<ScriptedPrompts::Call> Messages() const { return prompts.Messages(); }

    void ExpectOneErrorReportNaming(const std::string& path, const std::string& trace) {
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << trace;
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop) << trace;
        EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(path))) << trace << ": "
                                                                              << messages[0].text.toStdString();
        EXPECT_FALSE(messages[0].text.contains(U("作成しました"))) << trace;
    }

    TempDir dir;
    const std::string ini = dir.File("ombrelo.ini");
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TSpanForm> span;
};

// The files a person would not write: whatever they hold besides our keys survives OK and close.
TEST_F(GuiHardening, BadSettingsFilesKeepWhatTheyHoldThroughOkAndClose) {
    std::string junk;
    std::mt19937 random(932);
    junk.push_back('\0');  // never a section header
    while (junk.size() < 4096) {
        const char c = static_cast<char>(random());
        if (c != '\n' && c != '\r') junk.push_back(c);
    }
    std::string manyKeys = "[OTHER]\n";
    for (int i = 0; i < 100000; ++i) manyKeys += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const std::string settings = "[WINDOW]\nTOP=1\nLEFT=2\nDATA-TOP=80\nDATA-LEFT=80\n[DATA]\nPitch=10\n[DIE]\nD5.0=T50";
    const struct {
        const char* name;
        std::string before, after;  // around the settings
    } cases[] = {
        {"binary line", junk + "\n", "\n"},
        {"1 MiB line", std::string(1 << 20, 'x') + "\n", "\n"},
        {"100 000 keys", "", "\n" + manyKeys},
        {"no final line end", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(ini, c.before + settings + c.after);
        Open();
        AnswerDialog({U("D5.0=T50"), U("D8.0=T51")});
        prompts.saveAnswers.push_back(QString::fromStdString(dir.File("rose.nct")));
        main->Button_OutputClick();
        main->close();
        ProfileFile stored(ini);
        const std::string expected = c.before + "[WINDOW]\nTOP=" + std::to_string(stored.ReadInteger("WINDOW", "TOP", -1)) +
                                     "\nLEFT=" + std::to_string(stored.ReadInteger("WINDOW", "LEFT", -1)) +
                                     "\nDATA-TOP=" + std::to_string(stored.ReadInteger("WINDOW", "DATA-TOP", -1)) +
                                     "\nDATA-LEFT=" + std::to_string(stored.ReadInteger("WINDOW", "DATA-LEFT", -1)) +
                                     "\n[DATA]\nPitch=2\n[DIE]\nD5.0=T50\nD8.0=T51\n" +
                                     (c.after.empty() ? "" : c.after.substr(1));
        EXPECT_EQ(ReadBytes(ini), expected);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(Messages()[0].text.contains(U("作成しました")));
        prompts.calls.clear();
        span.reset();
        main.reset();
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"ombrelo.ini", "rose.bmp", "rose.nct"}));
}

// A disk that fills up at OK: at once, or only once the new die list outgrows the old file. The
// report comes, the output is cancelled, and the file holds the old settings whole.
TEST_F(GuiHardening, ARefusedWriteAtOkLeavesTheOldSettings) {
    const std::string old = "[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\n[DATA]\nPitch=2\n[DIE]\nA=T1\nB=T2\nC=T3\n";
    const struct {
        const char* name;
        rlim_t limit;
    } cases[] = {{"full at once", 10}, {"full by the new die", old.size() + 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(ini, old);
        Open();
        AnswerDialog({U("new die first=T9"), U("A=T1"), U("B=T2"), U("C=T3")}, c.limit);
        main->Button_OutputClick();
        ExpectOneErrorReportNaming(ini, c.name);
        EXPECT_EQ(ReadBytes(ini), old);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"ombrelo.ini", "rose.bmp"}));
        prompts.calls.clear();
        span.reset();
        main.reset();
        IniFile.reset();
    }
}

TEST_F(GuiHardening, ARefusedWriteAtCloseLeavesTheOldSettings) {
    const std::string old = "[WINDOW]\nTOP=1\nLEFT=2\n[DATA]\nPitch=2\n";
    WriteBytes(ini, old);
    Open();
    {
        FileSizeLimit limit(10);
        main->close();
    }
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(IniFile, nullptr);
    ExpectOneErrorReportNaming(ini, "close");
    EXPECT_EQ(ReadBytes(ini), old);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"ombrelo.ini", "rose.bmp"}));
}

// The output commands against targets that refuse the file (a missing folder and a folder in the
// target's place are the output tests' own cases).
TEST_F(GuiHardening, OutputsThatCannotBeWrittenLeaveNoFileAndTheOldOneAsItWas) {
    std::filesystem::create_directory(dir.File("locked"));
    WriteBytes(dir.File("locked/old.nct"), "old punch data\n");
    WriteBytes(dir.File("old.dxf"), "old drawing\n");
    Open();
    ReadOnlyFolder locked(dir.File("locked"));
    if (!locked.Active()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
    const struct {
        std::string target;
        bool punch;
        bool fillDisk;
    } cases[] = {
        {"/dev/full", true, false},
        {"/dev/full", false, false},
        {dir.File("locked/old.nct"), true, false},
        {dir.File("locked/new.dxf"), false, false},
        {dir.File("old.dxf"), false, true},
    };
    for (const auto& c : cases) {
        const std::string trace = c.target + (c.punch ? " (punch data)" : " (drawing)");
        prompts.saveAnswers.push_back(QString::fromStdString(c.target));
        AnswerDialog({U("D5.0=T50")});
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fillDisk) limit = std::make_unique<FileSizeLimit>(100);
            if (c.punch) main->Button_OutputClick();
            else main->Button_dxfClick();
        }
        ExpectOneErrorReportNaming(c.target, trace);
        prompts.calls.clear();
    }
    EXPECT_EQ(ReadBytes(dir.File("locked/old.nct")), "old punch data\n");
    EXPECT_EQ(ReadBytes(dir.File("old.dxf")), "old drawing\n");
    EXPECT_EQ(dir.Names("locked"), std::set<std::string>{"old.nct"});
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"locked", "old.dxf", "ombrelo.ini", "rose.bmp"}));
}

// A file system too small for the output: the space check refuses before the first byte, and the
// refusal goes on to the general error report (here: out of the handler) with both sizes.
TEST_F(GuiHardening, NoRoomForTheOutputIsRefusedBeforeWriting) {
    if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string small = dir.File("small");
    std::filesystem::create_directory(small);
    if (std::system(("mount -t tmpfs -o size=256k ombrelo-test '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    struct Unmount {
        std::string path;
        ~Unmount() { [[maybe_unused]] const int ignored = std::system(("umount '" + path + "'").c_str()); }
    } unmount{small};
    Open();
    for (bool punch : {true, false}) {
        const std::string target = small + (punch ? "/old.nct" : "/old.dxf");
        WriteBytes(target, "old\n");
        prompts.saveAnswers.push_back(QString::fromStdString(target));
        AnswerDialog({U("D5.0=T50")}, 0, U("2000"), U("1"));
        try {
            if (punch) main->Button_OutputClick();
            else main->Button_dxfClick();
            ADD_FAILURE() << target << " was written on a 256 KiB file system";
        } catch (const Error& e) {
            EXPECT_THAT(std::string(e.what()), ::testing::MatchesRegex(".*/old\\.(nct|dxf): not enough free space: "
                                                                       "the file needs about [0-9.]+ MB, 0\\.[0-9] MB are free"));
        }
        EXPECT_TRUE(Messages().empty()) << target;
        EXPECT_EQ(ReadBytes(target), "old\n");
        EXPECT_EQ(test::TempDir::NamesIn(small).size(), punch ? 1u : 2u) << target;
        prompts.calls.clear();
    }
}

}  // namespace
}  // namespace ombrelo::hardening
