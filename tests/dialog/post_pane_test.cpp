// SPDX-License-Identifier: GPL-3.0-or-later
// The options pane's post: the posts beside the settings file listed after "none", the header's
// values, what OK stores, and a material the program cannot take; the cutting program's tool and
// numbers beside them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

// These tests look at a setting from up to three sides: what the pane shows, how the dialog ends,
// and the bytes of the settings file afterwards.
class PostPaneTest : public DialogTest {
protected:
    // The posts are written before the dialog is created, so they are there whenever it looks for
    // them. Button_Detail is a toggle: clicked while the preview is open it would close it, hence
    // the check first.
    TSpanForm& Opened(const std::string& ini) {
        const std::filesystem::path posts = std::filesystem::path(iniPath).parent_path() / "posts";
        std::filesystem::create_directories(posts);
        WriteBytes((posts / "iso-punch.post").string(), "[start]\n%\n");
        WriteBytes((posts / "shop.post").string(), "[start]\n%\n");
        TSpanForm& f = Create(ini);
        f.PreparePunchConditions(640, 480);
        if (!f.PreviewOpen()) f.Button_Detail->click();
        return f;
    }
    // Sends real key events, so the field's own handling runs as for a user. The old text is
    // selected and deleted first; otherwise the new keys would be added to it.
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
};

TEST_F(PostPaneTest, ThePostsFoundAndTheHeaderStoredAtOk) {
    TSpanForm& f = Opened("[OPTION]\nPost=shop\nMaterial=SPCC\n");
    OptionsPane& pane = *f.Preview->Options;
    // None and the two files from Opened. The chosen shop is one of these, so it adds no fourth
    // entry.
    ASSERT_EQ(pane.Post->count(), 3);
    EXPECT_EQ(pane.Post->itemText(0), QString::fromUtf8("なし（start.nct / stop.nct）"));
    EXPECT_EQ(pane.Post->itemText(1), QStringLiteral("iso-punch"));
    EXPECT_EQ(pane.Post->currentText(), QStringLiteral("shop"));
    EXPECT_EQ(pane.Material->text(), QStringLiteral("SPCC"));
    Type(pane.Field("Thickness"), "1.6");
    Type(pane.Field("Program"), "1234");
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    const std::string stored = ReadBytes(iniPath);
    // The newlines at both ends pin a whole line: a longer key ending in the same word, or a value
    // such as 1.65 for 1.6, does not match.
    for (const char* line : {"\nPost=shop\n", "\nThickness=1.6\n", "\nMaterial=SPCC\n", "\nProgram=1234\n"})
        EXPECT_NE(stored.find(line), std::string::npos) << line << stored;
}

TEST_F(PostPaneTest, APostTheFolderHasNotGotStaysChosenAndNoneClearsIt) {
    TSpanForm& f = Opened("[OPTION]\nPost=gone\n");
    OptionsPane& pane = *f.Preview->Options;
    EXPECT_EQ(pane.Post->currentText(), QStringLiteral("gone"));
    pane.Post->setCurrentIndex(0);
    f.Button1Click();
    ASSERT_EQ(f.result(), ModalResultOk);
    // Matches only when nothing follows the equals sign: the key stays, emptied, and a leftover
    // Post=gone would fail.
    EXPECT_NE(ReadBytes(iniPath).find("Post=\n"), std::string::npos);
}

TEST_F(PostPaneTest, AMaterialTooLongIsMarkedAndOkNamesIt) {
    TSpanForm& f = Opened("[DATA]\nPitch=10.0\n");
    OptionsPane& pane = *f.Preview->Options;
    // The temporary string lives until the call returns, so its c_str() stays valid while the keys
    // are sent.
    Type(pane.Material, std::string(65, 'M').c_str());
    ASSERT_EQ(pane.FirstRefused(), QString::fromUtf8("材質"));
    // Taken after the typing, so the comparison below proves that a refused OK writes nothing at
    // all, valid fields included.
    const std::string before = ReadBytes(iniPath);
    f.Button1Click();
    EXPECT_NE(f.result(), ModalResultOk);
    EXPECT_EQ(ReadBytes(iniPath), before);
}

// The cutting program's tool and numbers: what the file holds is shown, what OK keeps is only
// what was set, and a number out of its range is marked and named.
TEST_F(PostPaneTest, TheCuttingToolAndItsNumbersStoredOnlyOnceSet) {
    {
        TSpanForm& f = Opened("[DATA]\nPitch=10.0\n");
        OptionsPane& pane = *f.Preview->Options;
        EXPECT_EQ(pane.Cut->currentText(), QString::fromUtf8("レーザー"));
        f.Button1Click();
        ASSERT_EQ(f.result(), ModalResultOk);
        const std::string stored = ReadBytes(iniPath);
        for (const char* key : {"\nCut=", "\nKerf=", "\nFeed=", "\nPierce="}) EXPECT_EQ(stored.find(key), std::string::npos) << key;
    }
    {
        TSpanForm& f = Opened("[OPTION]\nCut=router\nFeed=1200\n");
        OptionsPane& pane = *f.Preview->Options;
        EXPECT_EQ(pane.Cut->currentText(), QString::fromUtf8("ルーター"));
        EXPECT_EQ(pane.Field("Feed")->text(), QStringLiteral("1200"));
        // The file has no Kerf, so this is the default on show, not a stored value.
        EXPECT_EQ(pane.Field("Kerf")->text(), QStringLiteral("0.2"));
        pane.Cut->setCurrentIndex(1);
        Type(pane.Field("Kerf"), "1.5");
        // Read before OK, so it carries the unsaved edits: the new tool and kerf, the file's feed,
        // which the change of tool leaves alone, and the default pierce.
        const SheetOptions options = pane.Options();
        EXPECT_EQ(options.drawing.cut.tool, CutTool::Plasma);
        EXPECT_EQ(options.drawing.cut.kerf, 1.5);
        EXPECT_EQ(options.drawing.cut.feed, 1200.0);
        EXPECT_EQ(options.drawing.cut.pierce, 0.5);
        Type(pane.Field("Kerf"), "101");
        EXPECT_EQ(pane.FirstRefused(), QString::fromUtf8("カーフ"));
        // Put back in range, since OK would otherwise refuse and store nothing.
        Type(pane.Field("Kerf"), "1.5");
        f.Button1Click();
        ASSERT_EQ(f.result(), ModalResultOk);
        const std::string stored = ReadBytes(iniPath);
        for (const char* line : {"\nCut=plasma\n", "\nKerf=1.5\n", "\nFeed=1200\n"})
            EXPECT_NE(stored.find(line), std::string::npos) << line << stored;
        // Pierce was 0.5 in the options above, but neither the file nor the user had set it, so no
        // key appears.
        EXPECT_EQ(stored.find("\nPierce="), std::string::npos) << stored;
    }
}

}  // namespace
}  // namespace ombrelo::testing
