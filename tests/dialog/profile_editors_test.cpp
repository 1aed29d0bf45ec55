// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of machine profiles, posts and the fragments: the reader's verdict as the text
// changes, what the file makes, and files saved that the program's own readers read back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <filesystem>

#include "core/profiles/machine_profile.h"
#include "core/profiles/post_file.h"
#include "dialog/profile_editors.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetPrompts(&prompts);
        folder = dir.path().toStdString();
        settings = folder + "/ombrelo.ini";
        std::filesystem::create_directories(folder + "/machines");
        std::filesystem::create_directories(folder + "/posts");
    }
    void TearDown() override { SetPrompts(nullptr); }
    std::unique_ptr<TProfileEditor> Open(TProfileEditor::Kind kind) {
        return std::make_unique<TProfileEditor>(kind, settings, folder + "/start.nct", folder + "/stop.nct");
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::string folder, settings;
};

TEST_F(EditorTest, AMachineIsCheckedDrawnAndSavedAsTheReaderReadsIt) {
    WriteBytes(folder + "/machines/press.ini", "[MACHINE]\nName=Press\nTravelX=1250\n");
    auto editor = Open(TProfileEditor::Kind::Machine);
    ASSERT_EQ(editor->FileChoice->count(), 2);  // the profile, then a new one
    EXPECT_EQ(editor->FileName->text(), QStringLiteral("press"));
    EXPECT_TRUE(editor->Text->toPlainText().contains(QStringLiteral("TravelX=1250")));

    editor->Text->setPlainText(QStringLiteral("[MACHINE]\nName=Press\nTravelX=2500\nClamps=400,1000\n"));
    EXPECT_TRUE(editor->Check());
    ASSERT_TRUE(editor->Drawing->Shown().has_value());
    EXPECT_EQ(editor->Drawing->Shown()->clamps, (std::vector<double>{400, 1000}));

    editor->Text->setPlainText(QStringLiteral("[MACHINE]\nTravelX=abc\n"));
    EXPECT_FALSE(editor->Check());
    EXPECT_TRUE(editor->Status->text().contains(QStringLiteral("TravelX=abc"))) << editor->Status->text().toStdString();

    editor->Text->setPlainText(QStringLiteral("[MACHINE]\nName=Big\nTravelX=3000\nClamps=500\nRepositions=1\n"));
    editor->FileName->setText(QStringLiteral("big"));
    ASSERT_TRUE(editor->Save());
    std::vector<std::string> warnings;
    const Machine read = ReadMachineProfile(folder + "/machines/big.ini", 1000000, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(read.name, "Big");
    EXPECT_EQ(read.travelX, 3000.0);
    EXPECT_EQ(read.clamps, std::vector<double>{500});
    EXPECT_EQ(read.repositions, 1);
    EXPECT_EQ(ListMachineProfiles(folder + "/machines").size(), 2u);
    // A name that would reach outside the folder is refused, and nothing is written.
    editor->FileName->setText(QStringLiteral("../elsewhere"));
    EXPECT_FALSE(editor->Save());
    EXPECT_FALSE(std::filesystem::exists(folder + "/elsewhere.ini"));
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(EditorTest, APostShowsItsProgramForTheSampleSheetAndItsFault) {
    auto editor = Open(TProfileEditor::Kind::Post);
    ASSERT_EQ(editor->FileChoice->count(), 1);  // no post yet: a new one
    EXPECT_TRUE(editor->FileName->text().isEmpty());
    editor->FileName->setText(QStringLiteral("shop"));
    editor->Text->setPlainText(QStringLiteral("[start]\n%\n[first_hit]\nX{x}Y{y}{command}\n[end]\nM30\n"));
    EXPECT_TRUE(editor->Check());
    // The sample sheet: 40 x 30 at a pitch of 10, no hole in the first column, D5.0 in the second
    // and SQ8 in the third and fourth; the first hit of D5.0 in the top row, 25 mm up.
    const QString sample = editor->Sample->toPlainText();
    EXPECT_TRUE(sample.startsWith(QStringLiteral("%\nX15.0Y25.0T50\n"))) << sample.toStdString();
    EXPECT_TRUE(sample.contains(QStringLiteral("X25.0Y25.0T51\n"))) << sample.toStdString();
    EXPECT_TRUE(sample.endsWith(QStringLiteral("M30\n"))) << sample.toStdString();

    editor->Text->setPlainText(QStringLiteral("[start]\n%\n[bogus]\nX\n"));
    EXPECT_FALSE(editor->Check());
    EXPECT_TRUE(editor->Status->text().contains(QStringLiteral("bogus"))) << editor->Status->text().toStdString();
    EXPECT_TRUE(editor->Sample->toPlainText().isEmpty());

    editor->Text->setPlainText(QStringLiteral("[start]\n%\n[end]\nM30\n"));
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(ListPosts(folder + "/posts"), std::vector<std::string>{"shop"});
    EXPECT_NO_THROW(ReadPostFile(folder + "/posts/shop.post"));
}

TEST_F(EditorTest, TheFragmentsKeepTheirCodePageAndLineEnds) {
    const std::string start = "%\r\nO1000 (\x83\x65\x83\x58\x83\x67)\r\n";  // テスト
    WriteBytes(folder + "/start.nct", start);
    WriteBytes(folder + "/stop.nct", "M30\n");
    auto editor = Open(TProfileEditor::Kind::Fragments);
    ASSERT_EQ(editor->FileChoice->count(), 2);
    EXPECT_EQ(editor->Text->toPlainText(), QString::fromUtf8("%\nO1000 (テスト)\n"));
    editor->Text->setPlainText(QString::fromUtf8("%\nO1000 (テスト 2)\n"));
    EXPECT_TRUE(editor->Check());
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(ReadBytes(folder + "/start.nct"), "%\r\nO1000 (\x83\x65\x83\x58\x83\x67 2)\r\n");

    editor->FileChoice->setCurrentIndex(1);
    EXPECT_EQ(editor->Text->toPlainText(), QStringLiteral("M30\n"));
    // A character no code page 932 has is refused; the file stays as it was.
    editor->Text->setPlainText(QString::fromUtf8("M30 \xF0\x9F\x98\x80\n"));
    EXPECT_FALSE(editor->Check());
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(ReadBytes(folder + "/stop.nct"), "M30\n");
}

}  // namespace
}  // namespace ombrelo::testing
