// SPDX-License-Identifier: GPL-3.0-or-later
// The fragment files read in text mode, the placeholder, and the proposed output names.
#include "core/settings/fragments.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/files.h"

namespace ombrelo {
namespace {

using test::TempDir;
using test::WriteBytes;

// Checks how a fragment file becomes program text: carriage returns are dropped, a Ctrl-Z byte
// ends the content, and other bytes pass through unchanged. ReadFragmentFile appends what it reads
// to the caller's string, but when the file cannot be read it replaces that string with
// FragmentPlaceholder. The last test covers the output name proposed from a picture's path. Texts
// are compared as bytes in code page 932, so their lengths count bytes, not characters.
TEST(FragmentPlaceholder, IsTheSetUpLineInCodePage932) {
    // "(ここに段取りコード）" + LF: "(", ten double-byte characters, LF.
    EXPECT_EQ(FragmentPlaceholder.size(), 22u);
    EXPECT_EQ(FragmentPlaceholder,
              std::string_view("(\x82\xb1\x82\xb1\x82\xc9\x92\x69\x8e\xe6\x82\xe8\x83\x52\x81\x5b\x83\x68\x81\x6a\n"));
}

struct TextModeCase {
    const char* name;
    // A std::string rather than a char pointer, because the nul-kept case holds a zero byte; its
    // explicit length of 4 carries the text past it.
    std::string bytes;
    std::string fragment;
};

TEST(ReadFragmentFile, ReadsAsTextMode) {
    const std::string longLine = std::string(5000, 'X') + "\n";
    // A carriage return vanishes wherever it stands, so G9, CR, 2 joins to G92. The literals after
    // \x1a are split because a hex escape takes in all hex digits that follow, and the a of
    // "after" is one.
    const std::vector<TextModeCase> cases = {
        {"crlf", "%\r\nO0100\r\nG90\r\n", "%\nO0100\nG90\n"},
        {"lone-cr", "G9\r2X1.0\n\r", "G92X1.0\n"},
        {"ctrl-z", "M30\n\x1a" "after the end\n", "M30\n"},
        {"ctrl-z-first", "\x1a" "G90\n", ""},
        {"nul-kept", std::string("A\0B\n", 4), std::string("A\0B\n", 4)},
        {"no-final-lf", "G90\nM31", "G90\nM31"},
        {"long-line", longLine + "END\n", longLine + "END\n"},
        {"empty", "", ""},
        {"cp932", "\x83\x52\x81\x5b\x83\x68\r\n", "\x83\x52\x81\x5b\x83\x68\n"},
    };
    TempDir dir;
    for (const TextModeCase& c : cases) {
        // The case name doubles as the file name, so it must be free of slashes.
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        std::string text;
        ReadFragmentFile(text, path);
        EXPECT_EQ(text, c.fragment) << c.name;
    }
}

TEST(ReadFragmentFile, AppendsToTheText) {
    TempDir dir;
    WriteBytes(dir.File("stop.nct"), "M30\r\n");
    std::string text = "before\n";
    ReadFragmentFile(text, dir.File("stop.nct"));
    EXPECT_EQ(text, "before\nM30\n");
}

// The 20000 lines come to 368890 bytes with CR LF and 348890 without the CRs, so a read that stops
// early or loses a piece in the middle shows up in the comparison.
TEST(ReadFragmentFile, ALongFileArrivesWhole) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "N" + std::to_string(i) + "G01X1.0Y2.0\r\n";
    WriteBytes(dir.File("big.nct"), bytes);
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "N" + std::to_string(i) + "G01X1.0Y2.0\n";
    std::string text;
    ReadFragmentFile(text, dir.File("big.nct"));
    EXPECT_EQ(text, expected);
}

TEST(ReadFragmentFile, AFileThatCannotBeOpenedGivesThePlaceholder) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    // The folder is a case of its own: on Linux a folder can be opened for reading and fails at
    // the first read, unlike the missing file and the empty path, which fail to open.
    for (const std::string& path : {dir.File("missing.nct"), dir.File("folder"), std::string()}) {
        std::string text = "replaced";
        ReadFragmentFile(text, path);
        EXPECT_EQ(text, FragmentPlaceholder) << "path '" << path << "'";
    }
}

TEST(ReadFragmentFile, AnUnreadableFileGivesThePlaceholder) {
    // Root is not held back by file permissions, so the read would succeed and the expectation
    // below would fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    WriteBytes(dir.File("locked.nct"), "G90\n");
    std::filesystem::permissions(dir.File("locked.nct"), std::filesystem::perms::none);
    std::string text;
    ReadFragmentFile(text, dir.File("locked.nct"));
    EXPECT_EQ(text, FragmentPlaceholder);
}

// If the last dot comes after the last slash, everything from that dot on is replaced; otherwise
// the extension is appended. That is why /my.pics/rose keeps its folder's dot, and /data/.hidden,
// whose name is all extension, becomes /data/.nct.
TEST(ProposedFileName, TheLastDotOrSlashDecides) {
    struct Case {
        const char* picture;
        const char* extension;
        const char* proposed;
    };
    const Case cases[] = {
        {"/data/rose.jpg", ".nct", "/data/rose.nct"},
        {"/data/rose", ".nct", "/data/rose.nct"},
        {"/my.pics/rose", ".nct", "/my.pics/rose.nct"},
        {"/my.pics/rose.bmp", ".dxf", "/my.pics/rose.dxf"},
        {"/data/rose.tar.jpeg", ".dxf", "/data/rose.tar.dxf"},
        {"/data/.hidden", ".nct", "/data/.nct"},
        {"/data/rose.", ".nct", "/data/rose.nct"},
        {"rose.JPG", ".nct", "rose.nct"},
        {"", ".nct", ".nct"},
        {"", ".dxf", ".dxf"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposedFileName(c.picture, c.extension), c.proposed) << c.picture;
}

}  // namespace
}  // namespace ombrelo
