// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's place and the die list in its DIE section.
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Texts = std::vector<std::string>;

TEST(SettingsPath, ReplacesTheExtensionOfTheFileName) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/opt/ombrelo/bin/ombrelo", "/opt/ombrelo/bin/ombrelo.ini"},
        {"/opt/tools/Sheet.exe", "/opt/tools/Sheet.ini"},
        {"/opt/tool.d/ombrelo", "/opt/tool.d/ombrelo.ini"},  // a "." in a folder's name is no extension
        {"/opt/a.b/ombrelo.bin.x", "/opt/a.b/ombrelo.bin.ini"},
        {"/opt/ombrelo.", "/opt/ombrelo.ini"},
        {"ombrelo", "ombrelo.ini"},
        {"ombrelo.exe", "ombrelo.ini"},
    };
    // Just the part after the file name's last dot is replaced: "ombrelo.bin.x" loses ".x" and
    // keeps ".bin", and a bare trailing dot goes too, so no "..ini" appears. The streamed
    // executable names the failing row.
    for (const auto& c : cases) EXPECT_EQ(SettingsPathFor(c.executable), c.settings) << c.executable;
}

// GoogleTest builds a new fixture for each test, so no file carries over. dir must stay declared
// before path, because path's initializer calls dir and members are initialized in declaration
// order. Until something writes, path is just a name.
class DieListTest : public ::testing::Test {
protected:
    TIniFile With(const std::string& bytes) {
        WriteBytes(path, bytes);
        return TIniFile(path);
    }
    std::string Bytes() const { return ReadBytes(path); }

    test::TempDir dir;
    std::string path = dir.File("ombrelo.ini");
};

TEST_F(DieListTest, NoFileGivesNoEntries) {
    EXPECT_EQ(LoadDieList(TIniFile(path)), Texts{});
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(DieListTest, TheListComesBackInItsOrder) {
    TIniFile ini(path);
    SaveDieList(ini, {"D5.0=T50", "D8.0=T51"});
    EXPECT_EQ(Bytes(), "[DIE]\nD5.0=T50\nD8.0=T51\n");
    EXPECT_EQ(LoadDieList(ini), (Texts{"D5.0=T50", "D8.0=T51"}));
    // The same two keys in reverse order show that saving rebuilds the section. Updating values in
    // place would keep the old order.
    SaveDieList(ini, {"D8.0=T51", "D5.0=T50"});
    EXPECT_EQ(LoadDieList(ini), (Texts{"D8.0=T51", "D5.0=T50"}));
}

TEST_F(DieListTest, ADeletedEntryLeavesTheSection) {
    TIniFile ini = With("[DIE]\nD5.0=T50\nD8.0=T51\n");
    SaveDieList(ini, {"D8.0=T51"});
    EXPECT_EQ(Bytes(), "[DIE]\nD8.0=T51\n");
}

TEST_F(DieListTest, DescriptionsEqualButForLetterCaseShareTheFirstPlace) {
    TIniFile ini(path);
    // The third entry matches the first key without regard to case, so its value T60 lands in the
    // first line, which keeps its spelling "D5.0". Three entries become two.
    SaveDieList(ini, {"D5.0=T50", "D8.0=T51", "d5.0=T60"});
    EXPECT_EQ(Bytes(), "[DIE]\nD5.0=T60\nD8.0=T51\n");
    EXPECT_EQ(LoadDieList(ini), (Texts{"D5.0=T60", "D8.0=T51"}));
}

TEST_F(DieListTest, TheValueIsEverythingAfterTheFirstEqualsSign) {
    TIniFile ini(path);
    // The literal is split after \xdb because a hex escape takes in following hex digits and would
    // swallow the 8.
    SaveDieList(ini, {"P1=T5=A", "\x8a\xdb" "8==T51"});
    EXPECT_EQ(Bytes(), "[DIE]\nP1=T5=A\n\x8a\xdb" "8==T51\n");
    EXPECT_EQ(LoadDieList(ini), (Texts{"P1=T5=A", "\x8a\xdb" "8==T51"}));
}

TEST_F(DieListTest, AKeyWithAnEmptyValueGivesNoEntry) {
    EXPECT_EQ(LoadDieList(With("[DIE]\nD5.0=\nD8.0=T51\nnot a key\n")), Texts{"D8.0=T51"});
}

TEST_F(DieListTest, ClearingKeepsTheHeaderAndEveryOtherLine) {
    // "b" and "B" count as one key and both lines go, while the comment, the blank lines and the A
    // of [X] stay.
    TIniFile ini = With("[WINDOW]\r\nTOP=1\r\n\r\n[DIE]\r\nA=1\r\n; note\r\nb=2\r\nB=3\r\n\r\n[X]\r\nA=1\r\n");
    ClearDieSection(ini);
    EXPECT_EQ(Bytes(), "[WINDOW]\r\nTOP=1\r\n\r\n[DIE]\r\n; note\r\n\r\n[X]\r\nA=1\r\n");
    EXPECT_EQ(LoadDieList(ini), Texts{});
    // The new entry goes directly under the header, ahead of the surviving comment, and takes the
    // file's CRLF ending.
    SaveDieList(ini, {"D5.0=T50"});
    EXPECT_EQ(Bytes(), "[WINDOW]\r\nTOP=1\r\n\r\n[DIE]\r\nD5.0=T50\r\n; note\r\n\r\n[X]\r\nA=1\r\n");
}

TEST_F(DieListTest, DescriptionsThatLookLikeHeadersOrCommentsComeBack) {
    TIniFile ini(path);
    const Texts entries = {"[x=T1", ";x=T2", "[5.0]=T3", "[y=]"};
    SaveDieList(ini, entries);
    // Writing to another section makes the file pass through an update while lines such as "[y=]"
    // stand in it. The second save then has to replace those lines without doubling them.
    ini.WriteInteger("WINDOW", "TOP", 1);
    EXPECT_EQ(LoadDieList(ini), entries);
    SaveDieList(ini, entries);
    EXPECT_EQ(LoadDieList(ini), entries);
}

TEST_F(DieListTest, OkThenCloseFromNoFileWritesTheSectionsInOrder) {
    IniFile = std::make_unique<TIniFile>(path);
    IniFile->WriteString("DATA", "Pitch", "10.0");
    IniFile->WriteInteger("WINDOW", "DATA-TOP", 80);
    IniFile->WriteInteger("WINDOW", "DATA-LEFT", 80);
    SaveDieList(*IniFile, {"D5.0=T50"});
    IniFile->UpdateFile();
    // These keys come after [DIE] exists, yet must join the end of the existing [WINDOW] section.
    IniFile->WriteInteger("WINDOW", "TOP", 100);
    IniFile->WriteInteger("WINDOW", "LEFT", 100);
    IniFile->UpdateFile();
    IniFile.reset();
    EXPECT_EQ(Bytes(), "[DATA]\nPitch=10.0\n[WINDOW]\nDATA-TOP=80\nDATA-LEFT=80\nTOP=100\nLEFT=100\n[DIE]\nD5.0=T50\n");
}

TEST_F(DieListTest, ARefusedWriteNamesTheFile) {
    const std::string missing = dir.File("gone/ombrelo.ini");
    // Construction stands outside the try block: a path in an absent folder is accepted there, and
    // the error comes with the first write.
    TIniFile ini(missing);
    try {
        SaveDieList(ini, {"D5.0=T50"});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
    }
}

}  // namespace
}  // namespace ombrelo
