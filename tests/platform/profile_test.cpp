// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file: reading rules, where writes put their lines, what survives a write, names
// compared with code page 932 in mind, and writes the file system refuses.
#include "platform/profile.h"

#include <climits>
#include <random>

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "platform/safe_file.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Texts = std::vector<std::string>;

// Runs ProfileFile against real files in a temporary folder. A test lays down exact bytes, reads
// or writes through the object, then compares the returned texts or the whole file byte for byte.
// Writes are mostly checked without a call to UpdateFile, so a write has to be on disk when it
// returns. Refusals arrive as an Error whose text starts with the path, and the file must then
// hold its old bytes.
class ProfileTest : public ::testing::Test {
protected:
    // Writes the bytes before the object is made, so a test never depends on whether the
    // constructor or the first read opens the file. Called in a loop, it gives each case a file of
    // its own content.
    ProfileFile With(const std::string& bytes) {
        WriteBytes(path, bytes);
        return ProfileFile(path);
    }
    std::string Bytes() const { return ReadBytes(path); }

    test::TempDir dir;
    // Initialised from dir, so it has to stay declared after it: members are built in the order of
    // their declaration.
    std::string path = dir.File("ombrelo.ini");
};

// A profile file that holds each reading case once.
const char* const ReadingFile =
    "top=before any section\n"
    "[WINDOW]\n"
    "TOP=120\n"
    "  Left \t=\t 30 \n"
    "empty=\n"
    "blank=   \n"
    "Delimiter= \n"
    "no key line\n"
    "; comment=part of the value\n"
    "Twice=first\n"
    "TWICE=second\n"
    "eq=T5=A\n"
    "[ data ]\n"
    "Pitch=7.50\n"
    "[window]\n"
    "later=not read\n";

TEST_F(ProfileTest, ReadsTextsByTheRules) {
    // Looked up with a default that no line of the file holds, so a key that is absent cannot be
    // mistaken for one that is present with an empty value.
    const ProfileFile ini = With(ReadingFile);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"WINDOW", "TOP", "120"},
        {"window", "top", "120"},          // letter case aside, section and key
        {"WINDOW", "LEFT", "30"},          // blanks around key and value dropped
        {" WINDOW ", "  left ", "30"},
        {"WINDOW", "empty", ""},           // present but empty: the empty text, not the default
        {"WINDOW", "blank", "   "},        // blanks only: kept, so a blank can be a delimiter
        {"WINDOW", "Delimiter", " "},
        {"WINDOW", "; comment", "part of the value"},
        {"WINDOW", "twice", "first"},      // the first occurrence wins
        {"WINDOW", "eq", "T5=A"},          // split at the first "="
        {"WINDOW", "no key line", "(default)"},
        {"WINDOW", "later", "(default)"},  // a second section of the same name is not read
        {"WINDOW", "Pitch", "(default)"},  // a key of another section
        {"DATA", "pitch", "7.50"},         // blanks inside the brackets dropped
        {"DATA", "TOP", "(default)"},
        {"", "top", "(default)"},          // lines before the first section belong to none
        {"DIE", "D5.0", "(default)"},      // absent section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(default)"), c.expected) << c.section << "/" << c.key;
    }
    // A file that is not there reads like an absent key: the default comes back and nothing is
    // thrown.
    EXPECT_EQ(ProfileFile(dir.File("missing.ini")).ReadString("WINDOW", "TOP", "dflt"), "dflt");
}

// The default is -1, which marks the texts that are not accepted as a whole number. The range is
// judged with the sign applied: 0x80000000 is 2147483648, one above INT_MAX, and gives the
// default, while -0x80000000 is exactly INT_MIN and is accepted. Nothing is read in part either:
// 12abc gives -1, not 12.
TEST_F(ProfileTest, ReadsIntegersByTheRules) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"5", 5},         {"-12", -12},          {"+7", 7},           {"007", 7},
        {" 42 ", 42},     {"0x1F", 31},          {"0X1f", 31},        {"-0x10", -16},
        {"2147483647", INT_MAX},                 {"-2147483648", INT_MIN},
        {"0x7fffffff", INT_MAX},                 {"-0x80000000", INT_MIN},
        {"2147483648", -1}, {"-2147483649", -1}, {"0x80000000", -1},  {"99999999999999999999", -1},
        {"80.5", -1},     {"abc", -1},           {"", -1},            {"12abc", -1},
        {"- 5", -1},      {"+", -1},             {"0x", -1},          {"0xg", -1},
        {"1e3", -1},      {"--1", -1},           {"0b1", -1},         {"\xef\xbc\x95", -1},
    };
    for (const Case& c : cases) {
        const ProfileFile ini = With(std::string("[WINDOW]\nTOP=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", -1), c.expected) << '"' << c.text << '"';
    }
    // LEFT stands in WINDOW alone. The first lookup misses the key and the second misses the
    // section, and both fall back to the default given with the call.
    const ProfileFile ini = With("[WINDOW]\nLEFT=3\n");
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 100), 100);
    EXPECT_EQ(ini.ReadInteger("DATA", "LEFT", 80), 80);
}

// The two lists differ in one rule: ReadSection names a key with an empty value, ReadSectionValues
// leaves it out, so "empty" is in the first list only. Both give a repeated key once, in its first
// spelling, and skip lines without "=". Values follow the same trimming as ReadString: Left comes
// back as Left=30, while a value of blanks keeps them.
TEST_F(ProfileTest, ReadsTheKeysAndValuesOfASectionInFileOrder) {
    const ProfileFile ini = With(ReadingFile);
    EXPECT_EQ(ini.ReadSection("Window"), (Texts{"TOP", "Left", "empty", "blank", "Delimiter", "; comment", "Twice", "eq"}));
    EXPECT_EQ(ini.ReadSectionValues("WINDOW"),
              (Texts{"TOP=120", "Left=30", "blank=   ", "Delimiter= ", "; comment=part of the value", "Twice=first",
                     "eq=T5=A"}));
    EXPECT_EQ(ini.ReadSection("DIE"), Texts{});
    EXPECT_EQ(ini.ReadSectionValues("DIE"), Texts{});
    EXPECT_EQ(ProfileFile(dir.File("missing.ini")).ReadSectionValues("DIE"), Texts{});
}

// The first line of a key decides even when its value is empty. D5.0= hides the later d5.0=T60, so
// the key gives no entry among the values, yet ReadSection still names it.
TEST_F(ProfileTest, AKeyWhoseFirstValueIsEmptyGivesNoTextEvenWhenRepeated) {
    const ProfileFile ini = With("[DIE]\nD5.0=\nd5.0=T60\nD8.0=T51\n");
    EXPECT_EQ(ini.ReadSectionValues("DIE"), Texts{"D8.0=T51"});
    EXPECT_EQ(ini.ReadSection("DIE"), (Texts{"D5.0", "D8.0"}));
}

// A CR left on the line would show in two places: LEFT would read as 30 with a CR behind it, and
// P1 would hold a lone CR instead of the empty text.
TEST_F(ProfileTest, ReadsACrLfFileAsAnLfFile) {
    const ProfileFile ini = With("[WINDOW]\r\nTOP=120\r\nLEFT=30\r\n[DIE]\r\nD5.0=T50\r\nP1=\r\n");
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 0), 120);
    EXPECT_EQ(ini.ReadString("WINDOW", "LEFT", ""), "30");
    EXPECT_EQ(ini.ReadSectionValues("DIE"), Texts{"D5.0=T50"});
    EXPECT_EQ(ini.ReadString("DIE", "P1", "x"), "");
}

TEST_F(ProfileTest, ReadsAFileWithoutAFinalLineEnd) {
    // The second round ends the file in a lone CR, half of a CR LF. It is dropped like a whole
    // line end and does not become part of the value.
    for (const std::string end : {"", "\r"}) {
        const ProfileFile ini = With("[WINDOW]\nTOP=120" + end);
        EXPECT_EQ(ini.ReadString("WINDOW", "TOP", ""), "120") << end.size();
    }
}

TEST_F(ProfileTest, StartingFromNoFileSectionsAndKeysStandInTheOrderFirstWritten) {
    ProfileFile ini(path);
    // OK of the conditions dialog, then the close of the main window.
    ini.WriteString("DATA", "Pitch", "7.50");
    ini.WriteInteger("WINDOW", "DATA-TOP", 44);
    ini.WriteInteger("WINDOW", "DATA-LEFT", 33);
    ini.WriteString("DIE", "D5.0", "T50");
    ini.UpdateFile();
    // By now [DIE] follows [WINDOW] in the file. TOP and LEFT therefore have to be put in after
    // DATA-LEFT; appended at the end of the file they would become keys of DIE.
    ini.WriteInteger("WINDOW", "TOP", 100);
    ini.WriteInteger("WINDOW", "LEFT", -20);
    ini.UpdateFile();
    EXPECT_EQ(Bytes(), "[DATA]\nPitch=7.50\n[WINDOW]\nDATA-TOP=44\nDATA-LEFT=33\nTOP=100\nLEFT=-20\n[DIE]\nD5.0=T50\n");
}

// A write looks for the key by the reading rules and rebuilds that one line in place. LEFT finds "
// Left = 2 " and leaves Left=20: the spelling of the file stays, the blanks around it go. Writing
// the empty text keeps the line as TOP= and does not delete the key.
TEST_F(ProfileTest, ARewrittenKeyKeepsItsPlaceAndTheFileItsSpelling) {
    ProfileFile ini = With("[WINDOW]\nTOP=1\n  Left = 2 \nDATA-TOP=3\n");
    ini.WriteInteger("window", "LEFT", 20);
    ini.WriteString("WINDOW", "top", "");
    EXPECT_EQ(Bytes(), "[WINDOW]\nTOP=\nLeft=20\nDATA-TOP=3\n");
}

// The place is after the last key line, not at the end of the section. LEFT goes straight below
// TOP=1, ahead of "no key here" and the blank line. DIE has no key yet, so D5.0 goes right below
// the header and D8.0 below that, with the two blank lines still underneath. A section that does
// not exist is added at the end of the file.
TEST_F(ProfileTest, ANewKeyGoesAfterTheLastKeyOfItsSection) {
    const std::string before =
        "; settings of the punch tool\n"
        "\n"
        "[WINDOW]\n"
        "TOP=1\n"
        "no key here\n"
        "\n"
        "[Colours]\n"
        "Back = 0x00FFFFFF  \n"
        "\n"
        "[DIE]\n"
        "\n"
        "\n"
        "[DATA]\n"
        "Pitch=5\n";
    ProfileFile ini = With(before);
    ini.WriteInteger("WINDOW", "LEFT", 2);
    ini.WriteString("DIE", "D5.0", "T50");
    ini.WriteString("DIE", "D8.0", "T51");
    ini.WriteString("DATA", "Delimiter", "/");
    ini.WriteString("Other", "x", "1");
    EXPECT_EQ(Bytes(),
              "; settings of the punch tool\n"
              "\n"
              "[WINDOW]\n"
              "TOP=1\n"
              "LEFT=2\n"
              "no key here\n"
              "\n"
              "[Colours]\n"
              "Back = 0x00FFFFFF  \n"
              "\n"
              "[DIE]\n"
              "D5.0=T50\n"
              "D8.0=T51\n"
              "\n"
              "\n"
              "[DATA]\n"
              "Pitch=5\n"
              "Delimiter=/\n"
              "[Other]\n"
              "x=1\n");
}

// Both lines of the key go, D5.0 and d5.0. If only the first went, the second would come to light
// and the key would suddenly read as T60. The line of the same key in [X] stays, and DIE keeps its
// header and its comment after its last key is gone.
TEST_F(ProfileTest, DeletingRemovesOnlyTheKeysLinesAndKeepsTheHeader) {
    ProfileFile ini = With("[DIE]\r\n; keep me\r\nD5.0=T50\r\nd5.0=T60\r\nD8.0=T51\r\n\r\n[X]\r\nD5.0=T1\r\n");
    ini.DeleteKey("die", "D5.0");
    EXPECT_EQ(Bytes(), "[DIE]\r\n; keep me\r\nD8.0=T51\r\n\r\n[X]\r\nD5.0=T1\r\n");
    ini.DeleteKey("DIE", "D8.0");
    // Deleting a key or a section that is absent is no error and leaves the bytes alone.
    ini.DeleteKey("DIE", "absent");
    ini.DeleteKey("absent", "D5.0");
    EXPECT_EQ(Bytes(), "[DIE]\r\n; keep me\r\n\r\n[X]\r\nD5.0=T1\r\n");
    // Nothing can be deleted from a file that does not exist, and the attempt must not create one:
    // missing.ini would show up among the names.
    ProfileFile(dir.File("missing.ini")).DeleteKey("DIE", "D5.0");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"ombrelo.ini"});
}

// The text around the section mixes LF and CR LF, trailing blanks, bytes outside ASCII and a last
// line without an end. A writer that took the file apart and put it together again by its own
// habits would change at least one of these.
TEST_F(ProfileTest, EveryLineAWriteDoesNotTouchSurvivesByteForByte) {
    const std::string head = "\xef\xbb\xbf; hand-written notes \t\n#[not a header\n[Unknown Tool]\nsetting = \"quoted\" \n\x83\x41=\x8a\xdb\n";
    // The tail opens with a line of blanks that still belongs to WINDOW, so LEFT has to land ahead
    // of it. The new line ends in LF although a CR LF stands further down.
    const std::string tail = "   \n[DATA]\r\nPitch=5\nlast line=no end";
    ProfileFile ini = With(head + "[WINDOW]\nTOP=1\n" + tail);
    ini.WriteInteger("WINDOW", "TOP", 250);
    ini.WriteInteger("WINDOW", "LEFT", 7);
    EXPECT_EQ(Bytes(), head + "[WINDOW]\nTOP=250\nLEFT=7\n" + tail);
}

// Added lines follow the line end already in the file, and that goes for a new section header as
// well as for a key. With no file to follow, LF is used.
TEST_F(ProfileTest, ACrLfFileKeepsItsLineEndsAndANewFileGetsLf) {
    ProfileFile ini = With("[WINDOW]\r\nTOP=1\r\n");
    ini.WriteInteger("WINDOW", "LEFT", 2);
    ini.WriteString("DIE", "D5.0", "T50");
    EXPECT_EQ(Bytes(), "[WINDOW]\r\nTOP=1\r\nLEFT=2\r\n[DIE]\r\nD5.0=T50\r\n");
    ProfileFile fresh(dir.File("new.ini"));
    fresh.WriteInteger("WINDOW", "TOP", 1);
    EXPECT_EQ(ReadBytes(dir.File("new.ini")), "[WINDOW]\nTOP=1\n");
}

// Put straight behind an unfinished last line, the new text would run into it: x=1 and y=2 would
// become x=1y=2, one key with a wrong value. The last line is therefore ended first, in the manner
// of the file, whether it is a key, a header or plain text.
TEST_F(ProfileTest, AMissingFinalLineEndIsAddedBeforeANewLine) {
    struct Case {
        std::string before;
        const char* section;
        std::string after;
    };
    const Case cases[] = {
        {"[A]\nx=1", "A", "[A]\nx=1\ny=2\n"},
        {"[A]\nx=1", "B", "[A]\nx=1\n[B]\ny=2\n"},
        {"[A]", "A", "[A]\ny=2\n"},
        {"[A]\r\nx=1", "A", "[A]\r\nx=1\r\ny=2\r\n"},
        {"[A]\r\nx=1", "B", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"[A]\nx=1\r", "A", "[A]\nx=1\r\ny=2\n"},  // the CR that ended the file becomes a CR LF
        {"x", "B", "x\n[B]\ny=2\n"},
        {"", "B", "[B]\ny=2\n"},
    };
    for (const Case& c : cases) {
        ProfileFile ini = With(c.before);
        ini.WriteString(c.section, "y", "2");
        EXPECT_EQ(Bytes(), c.after) << c.before;
        // Reads the old last line back as a key of its own. Cases that never held x=1 must give
        // the default.
        EXPECT_EQ(ini.ReadString("A", "x", "none"), c.before.find("x=1") != std::string::npos ? "1" : "none");
    }
}

// Names are compared as bytes of code page 932, where the second byte of a character may have the
// value of an ASCII letter. 0x41 and 0x61 alone are A and a and match; behind the lead byte 0x83
// they belong to two different characters and must not. A comparison therefore has to go through
// the name from its start, character by character, and cannot fold each byte by itself.
TEST(ProfileNames, MatchAToZWithoutLetterCaseAndNothingElse) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Some literals are split behind a hex escape because an escape takes in each hex digit that
    // follows: "\x41D" would be one escape, not 0x41 and the letter D.
    const Case cases[] = {
        {"TOP", "top", true},
        {"Data-Top", "DATA-TOP", true},
        {"", "", true},
        {"TOP", "TOPS", false},
        {"@", "`", false},  // the neighbours of A-Z and a-z are no letters
        {"[", "{", false},
        {"\\", "|", false},
        {"\x83\x41", "\x83\x41", true},
        {"\x83\x41", "\x83\x61", false},  // ア and ヂ: a second byte is never folded
        {"\x83\x41" "D", "\x83\x41" "d", true},
        {"\xe0\x5a", "\xe0\x7a", false},
        {"\xb1" "A", "\xb1" "a", true},  // a half-width katakana is one byte: the letter after it folds
        {"x\x83", "X\x83", true},         // a lead byte at the end stands alone
        {"\xc4", "\xe4", false},
    };
    for (const Case& c : cases) {
        // Asked both ways round, since a match must not depend on which name comes from the file
        // and which from the caller.
        EXPECT_EQ(ProfileNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ProfileNamesEqual(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST_F(ProfileTest, DieDescriptionsThatDifferOnlyInASecondByteAreTwoKeys) {
    ProfileFile ini(path);
    ini.WriteString("DIE", "\x83\x41", "T1");    // ア
    ini.WriteString("DIE", "\x83\x61", "T2");    // ヂ
    ini.WriteString("DIE", "\x83\x41" "d", "T3");
    // Only the letter behind the two-byte character differs in case, so this finds the third key
    // and replaces T3 with T4. The line keeps the small d it was first written with.
    ini.WriteString("DIE", "\x83\x41" "D", "T4");
    EXPECT_EQ(ini.ReadSectionValues("DIE"), (Texts{"\x83\x41=T1", "\x83\x61=T2", "\x83\x41" "d=T4"}));
    // Were second bytes folded, this would take the key ending in 0x41 along with it.
    ini.DeleteKey("DIE", "\x83\x61");
    EXPECT_EQ(ini.ReadSection("DIE"), (Texts{"\x83\x41", "\x83\x41" "d"}));
}

// What decides is the "=": a line that holds one is a key line, whatever its first and last
// characters are. [z=w] is the key "[z" with the value "w]", and [=] is the key "[" with the value
// "]". Were one of them taken for a header, the entries below it would drop out of DIE.
TEST_F(ProfileTest, DescriptionsThatLookLikeHeadersOrCommentsComeBackUnchanged) {
    ProfileFile ini(path);
    const Texts entries = {"[x=T1", ";x=T2", "[y]=T3", "[z=w]", "#=T5", "[=]"};
    for (const std::string& entry : entries) {
        // Split at the first "=", as reading does, so that key, "=" and value put together again
        // give the entry unchanged.
        const std::size_t equals = entry.find('=');
        ini.WriteString("DIE", entry.substr(0, equals), entry.substr(equals + 1));
    }
    ini.WriteString("DIE", "[empty]", "");
    ini.WriteString("WINDOW", "TOP", "5");
    // Written when [WINDOW] already follows, so the end of DIE has to be found among lines that
    // look like headers. The key goes below [empty]=, the last key line of the section.
    ini.WriteString("DIE", "last", "T9");
    Texts expected = entries;
    // [empty] is not expected here, because keys with an empty value are left out of the section's
    // values.
    expected.push_back("last=T9");
    EXPECT_EQ(ini.ReadSectionValues("DIE"), expected);
    EXPECT_EQ(ini.ReadString("DIE", "[empty]", "none"), "");
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 0), 5);
    EXPECT_EQ(Bytes(), "[DIE]\n[x=T1\n;x=T2\n[y]=T3\n[z=w]\n#=T5\n[=]\n[empty]=\nlast=T9\n[WINDOW]\nTOP=5\n");
}

// Each of these would come back as something other than what was written. The value with a line
// break would add a header line [WINDOW] in the middle of DIE. A "=" in a key would move the split
// between key and value, and in a section name it would turn the header [A=B] into a key line.
TEST_F(ProfileTest, ALineBreakOrAnEqualsSignInANameIsRefused) {
    ProfileFile ini = With("[DIE]\nD5.0=T50\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
        std::string message;
    } cases[] = {
        {"DIE", "a\nb", "T1", "the key \"a\nb\" cannot hold a line break"},
        {"DIE", "a", "T1\r\n[WINDOW]", "the value \"T1\r\n[WINDOW]\" cannot hold a line break"},
        {"DIE\n", "a", "T1", "the section name \"DIE\n\" cannot hold a line break"},
        {"A=B", "a", "T1", "the section name \"A=B\" cannot hold \"=\""},
        {"DIE", "\x8a\xdb=", "T1", "the key \"丸=\" cannot hold \"=\""},
    };
    for (const auto& c : cases) {
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Error& e) {
            // The message is UTF-8 although the key was given as code page 932 bytes: 0x8a 0xdb
            // appears in it as 丸.
            EXPECT_EQ(std::string(e.what()), path + ": " + c.message);
        }
    }
    EXPECT_EQ(Bytes(), "[DIE]\nD5.0=T50\n");
}

// Replacing a section leaves what deleting every key and writing the new ones one by one leaves.
TEST_F(ProfileTest, ReplacingASectionEqualsDeletingItsKeysAndWritingTheNewOnes) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // An empty bytes text stands for no file at all. In the case of names equal but for case, the
    // one-by-one writes first make x=T1 and then find that line again for X, so a single line x=T2
    // is expected; a replacement that just listed its pairs would leave two lines.
    const struct {
        const char* name;
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"no file", "", {{"D5.0", "T50"}, {"D8.0", "T51"}}},
        {"no such section", "[WINDOW]\nTOP=1", {{"D5.0", "T50"}}},
        {"keys among other lines", "[DIE]\nA=T1\n; note\nB=T2\n\n[DATA]\nPitch=2\n", {{"C", "T3"}, {"A", "T1"}}},
        {"CR LF, no final line end", "[DIE]\r\nA=T1\r\nB=T2", {{"B", "T9"}}},
        {"names equal but for case", "[DIE]\nA=T1\n", {{"x", "T1"}, {"X", "T2"}, {" padded ", "T3"}}},
        {"a later section of that name", "[DIE]\nA=T1\n[Other]\n[die]\nB=T2\n", {{"C", "T3"}}},
        {"nothing to write", "[DIE]\nA=T1\nB=T2\n", {}},
        {"a value of blanks", "[DIE]\nA=T1\n", {{"A", "  "}, {"empty", ""}}},
    };
    for (const auto& c : cases) {
        // A second file with the same starting bytes takes the slow way and serves as the expected
        // result, so the table needs no expected texts.
        const std::string expectedPath = dir.File("expected.ini");
        if (!c.bytes.empty()) WriteBytes(expectedPath, c.bytes);
        ProfileFile oneByOne(expectedPath);
        for (const std::string& key : oneByOne.ReadSection("DIE")) oneByOne.DeleteKey("DIE", key);
        for (const auto& [key, value] : c.keys) oneByOne.WriteString("DIE", key, value);

        if (!c.bytes.empty()) WriteBytes(path, c.bytes);
        ProfileFile ini(path);
        ini.ReplaceSection("DIE", c.keys);
        // Compares whether the files exist before their contents, since reading back makes sense
        // only when both are there.
        EXPECT_EQ(::access(path.c_str(), F_OK), ::access(expectedPath.c_str(), F_OK)) << c.name;
        if (::access(path.c_str(), F_OK) == 0) {
            EXPECT_EQ(Bytes(), ReadBytes(expectedPath)) << c.name;
        }
        ::unlink(path.c_str());
        ::unlink(expectedPath.c_str());
    }
}

TEST_F(ProfileTest, ReplacingASectionIsRefusedWholeForANameItCannotHold) {
    ProfileFile ini = With("[DIE]\nA=T1\n");
    try {
        // The first pair could be written and only the second is bad. The names have to be checked
        // before the first change, or the file would end up with A gone or B added.
        ini.ReplaceSection("DIE", {{"B", "T2"}, {"C\nD", "T3"}});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": the key \"C\nD\" cannot hold a line break");
    }
    EXPECT_EQ(Bytes(), "[DIE]\nA=T1\n");
}

// A section of lines (with "=" or without) replaced whole, right after its header.
TEST_F(ProfileTest, ReplacingASectionsLinesKeepsEverythingAroundThem) {
    using Lines = std::vector<std::string>;
    // Here the unit is the line that is not blank, with or without "=". In the case with blank
    // lines both "rect 1 2 3 4" and "vent=circle 1 1 1" go, the new lines stand directly below the
    // header, and the two blank lines remain under them. Given no lines, an existing section keeps
    // its header, and one that is absent is not added.
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
        std::string after;  // "" with no file: none is made
    } cases[] = {
        {"no file, no lines", "", {}, ""},
        {"no file", "", {"rect 1 2 3 4"}, "[KEEPOUT]\nrect 1 2 3 4\n"},
        {"no such section", "[OPTION]\nA=1", {"circle 1 2 3"}, "[OPTION]\nA=1\n[KEEPOUT]\ncircle 1 2 3\n"},
        {"no such section, no lines", "[OPTION]\nA=1\n", {}, "[OPTION]\nA=1\n"},
        {"lines and keys among blank lines", "[keepout]\nrect 1 2 3 4\n\nvent=circle 1 1 1\n\n[OPTION]\nA=1\n",
         {"circle 5 5 5", "a=rect 0 0 1 1"}, "[keepout]\ncircle 5 5 5\na=rect 0 0 1 1\n\n\n[OPTION]\nA=1\n"},
        {"emptied", "[KEEPOUT]\nrect 1 2 3 4\n[OPTION]\nA=1\n", {}, "[KEEPOUT]\n[OPTION]\nA=1\n"},
        {"CR LF, the header last", "[OPTION]\r\nA=1\r\n[KEEPOUT]", {"rect 1 2 3 4"},
         "[OPTION]\r\nA=1\r\n[KEEPOUT]\r\nrect 1 2 3 4\r\n"},
        {"a later section of that name", "[KEEPOUT]\nx\n[O]\n[KEEPOUT]\ny\n", {"z"}, "[KEEPOUT]\nz\n[O]\n[KEEPOUT]\ny\n"},
    };
    for (const auto& c : cases) {
        ::unlink(path.c_str());
        if (!c.bytes.empty()) WriteBytes(path, c.bytes);
        ProfileFile ini(path);
        ini.ReplaceSectionLines("KEEPOUT", c.lines);
        if (c.after.empty()) {
            EXPECT_NE(::access(path.c_str(), F_OK), 0) << c.name;
            continue;
        }
        EXPECT_EQ(Bytes(), c.after) << c.name;
        // What was written is what comes back: blank lines left in the section are not returned,
        // and a later section of the same name is not read.
        EXPECT_EQ(ini.ReadSectionLines("KEEPOUT"), c.lines) << c.name;
    }
    // A line that would be a header of its own, or two lines, is refused and nothing is written.
    for (const char* line : {"[OTHER]", "rect 1 2\n3 4", "  "}) {
        WriteBytes(path, "[KEEPOUT]\nrect 1 2 3 4\n");
        ProfileFile ini(path);
        // The good line ahead of the bad one must not reach the file. A line of blanks is refused
        // too, since reading the section leaves blank lines out and it could not come back.
        EXPECT_THROW(ini.ReplaceSectionLines("KEEPOUT", {"circle 1 1 1", line}), Error) << line;
        EXPECT_EQ(Bytes(), "[KEEPOUT]\nrect 1 2 3 4\n");
    }
}

// The written value and the untouched line without "=" are 1048576 bytes each. A line buffer of
// fixed size on the way in or out would cut one of them or split it in two.
TEST_F(ProfileTest, AOneMebibyteLineIsReadAndWritten) {
    const std::string value(1 << 20, 'v');
    const std::string junk(1 << 20, 'j');
    ProfileFile ini = With("[DIE]\n" + junk + "\nD5.0=T50\n");
    ini.WriteString("DIE", "long", value);
    EXPECT_EQ(ini.ReadString("DIE", "long", ""), value);
    EXPECT_EQ(ini.ReadSectionValues("DIE"), (Texts{"D5.0=T50", "long=" + value}));
    EXPECT_EQ(Bytes(), "[DIE]\n" + junk + "\nD5.0=T50\nlong=" + value + "\n");
}

// A large section that also serves as a check on positions. Key i has the value i % 1000, so
// k99999 must give T999, found without regard to letter case at the far end of the section.
TEST_F(ProfileTest, AHundredThousandKeysAreReadAndWritten) {
    std::string bytes = "[DIE]\n";
    Texts expected;
    for (int i = 0; i < 100000; ++i) {
        expected.push_back("K" + std::to_string(i) + "=T" + std::to_string(i % 1000));
        bytes += expected.back() + "\n";
    }
    bytes += "[WINDOW]\nTOP=1\n";
    ProfileFile ini = With(bytes);
    EXPECT_EQ(ini.ReadSectionValues("DIE"), expected);
    EXPECT_EQ(ini.ReadSection("DIE").size(), 100000u);
    EXPECT_EQ(ini.ReadString("die", "k99999", ""), "T999");
    ini.WriteString("DIE", "new", "T1");
    ini.WriteString("DIE", "K50000", "changed");
    ini.DeleteKey("DIE", "K0");
    const Texts values = ini.ReadSectionValues("DIE");
    // One key added and one deleted leave the count at 100000. With K0 gone the rest move up by
    // one, so K50000 is at index 49999, still in its old place after the rewrite, and the new key
    // comes last.
    ASSERT_EQ(values.size(), 100000u);
    EXPECT_EQ(values.front(), "K1=T1");
    EXPECT_EQ(values[49999], "K50000=changed");
    EXPECT_EQ(values.back(), "new=T1");
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 0), 1);
}

TEST_F(ProfileTest, BinaryJunkIsReadWithoutHarmAndAWriteKeepsWhatWasThere) {
    // A fixed seed gives the same bytes on each run, so the round number in a failure message is
    // enough to find the input again.
    std::mt19937 random(932);
    // Characters that mean something to the reader, with a zero byte among them. About two thirds
    // of the junk is drawn from here, so that headers, keys and broken line ends turn up often;
    // the rest is arbitrary bytes.
    const char pieces[] = {'[', ']', '=', '\n', '\r', ' ', '\t', '\0', 'D', 'd', ';', '\x83', '\x41', '\xff'};
    for (int round = 0; round < 50; ++round) {
        // Odd rounds begin inside a DIE section, so the junk counts as its lines. In even rounds
        // it stands before any header, unless it forms one by chance.
        std::string bytes = round % 2 ? "[DIE]\n" : "";
        const int length = static_cast<int>(random() % 2000);
        for (int i = 0; i < length; ++i) {
            bytes += random() % 3 ? pieces[random() % sizeof pieces] : static_cast<char>(random());
        }
        ProfileFile ini = With(bytes);
        // Taken before the writes. The junk may end in the middle of a line or on a lone CR, and
        // the lines added for WINDOW and DATA must not change what DIE holds.
        const Texts before = ini.ReadSectionValues("DIE");
        (void)ini.ReadSection("WINDOW");
        (void)ini.ReadInteger("WINDOW", "TOP", 100);
        (void)ini.ReadString("DATA", "Pitch", "10.0");
        ini.WriteInteger("WINDOW", "TOP", 123);
        ini.WriteInteger("DATA", "Fuzz", -7);
        EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 0), 123) << round;
        EXPECT_EQ(ini.ReadInteger("DATA", "Fuzz", 0), -7) << round;
        EXPECT_EQ(ini.ReadSectionValues("DIE"), before) << round;
    }
}

// Reading treats a folder like a file that is not there and gives the defaults. A write cannot
// pass over it in that way, since the value would be lost without a word.
TEST_F(ProfileTest, AFolderInPlaceOfTheFileGivesDefaultsAndARefusedWrite) {
    ::mkdir(path.c_str(), 0700);
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 100), 100);
    EXPECT_EQ(ini.ReadSectionValues("DIE"), Texts{});
    try {
        ini.WriteInteger("WINDOW", "TOP", 1);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": is a folder, not a file");
    }
    // Unlike the write, this does not throw: no line can be read from the folder, so there is none
    // to remove.
    ini.DeleteKey("WINDOW", "TOP");
    EXPECT_TRUE(dir.Names("ombrelo.ini").empty());
}

// The folder "gone" is not created on the way, which the empty list of names shows. The message
// carries the path the object was made with.
TEST_F(ProfileTest, AWriteIntoAFolderThatDoesNotExistNamesTheFile) {
    const std::string missing = dir.File("gone/ombrelo.ini");
    ProfileFile ini(missing);
    try {
        ini.WriteString("DATA", "Pitch", "5");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
    }
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(ProfileTest, AFullDiskLeavesTheFileAsItWas) {
    const std::string before = "[WINDOW]\nTOP=1\n[DIE]\nD5.0=T50\n" + std::string(900, ';') + "\n";
    ProfileFile ini = With(before);
    {
        // The old text is 931 bytes, so a file may reach 941. The new line needs 51 bytes, 982 in
        // all, and the write fails when most of the text is already out. Written over the old
        // file, that would have cost the end of it.
        test::FileSizeLimit limit(before.size() + 10);
        try {
            ini.WriteString("DIE", "D8.0", "T51 and a value long enough to pass the limit");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": File too large");
        }
    }
    EXPECT_EQ(Bytes(), before);
    // A half-written temporary file left in the folder would show as a second name.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"ombrelo.ini"});
}

TEST_F(ProfileTest, AReplacedFileKeepsItsMode) {
    ProfileFile ini = With("[WINDOW]\nTOP=1\n");
    // A mode that a newly created file would hardly get by itself, so a replacement that did not
    // take over the old mode would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ini.WriteInteger("WINDOW", "TOP", 2);
    EXPECT_EQ(test::ModeOf(path), 0640u);
}

TEST_F(ProfileTest, AReadOnlyFileIsRefusedAndAnUnreadableOneReadsAsDefaults) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
    ProfileFile ini = With("[WINDOW]\nTOP=1\n");
    // Both ways of writing are closed: the folder at 0500 takes no new file to put in place of the
    // old one, and the file at 0400 cannot be opened for writing.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    try {
        ini.WriteInteger("WINDOW", "TOP", 2);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": Permission denied");
    }
    EXPECT_EQ(Bytes(), "[WINDOW]\nTOP=1\n");
    // Now the file may be written but not read. A read falls back to the default, as it does for a
    // missing file.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(ini.ReadInteger("WINDOW", "TOP", 100), 100);
    // Unread, the file cannot be rewritten without losing what it holds.
    EXPECT_THROW(ini.WriteInteger("WINDOW", "TOP", 2), Error);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(Bytes(), "[WINDOW]\nTOP=1\n");
}

// Without the right to add names to the folder, no new file can be made beside the old one. The
// write then has to go into the existing file, which its own mode allows.
TEST_F(ProfileTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
    ProfileFile ini = With("[WINDOW]\nTOP=1\n");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    ini.WriteInteger("WINDOW", "TOP", 250);
    ini.WriteInteger("WINDOW", "LEFT", 3);
    EXPECT_EQ(Bytes(), "[WINDOW]\nTOP=250\nLEFT=3\n");
    // The text shrinks from 24 bytes to 16. Written in place, the file has to be cut to the new
    // length, or the last 8 old bytes would remain behind the new text.
    ini.DeleteKey("WINDOW", "TOP");
    EXPECT_EQ(Bytes(), "[WINDOW]\nLEFT=3\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"ombrelo.ini"});
}

}  // namespace
}  // namespace ombrelo
