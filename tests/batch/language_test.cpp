// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's language: English unless --lang ja or a Japanese locale, its messages in
// both languages for a table of errors, and --help in both.
#include "batch/batch.h"

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::TempDir;
using test::WriteBytes;

// A 2 x 2 white 24-bit BMP.
std::string WhiteBmp() {
    std::string s = "BM";
    auto put32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The pixels take 16 bytes: each of the two rows has 2 x 3 = 6, padded to 8. The file is 70
    // bytes long.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    s += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) put32(0);
    // The padding is filled with FF as well, which does not matter, as it belongs to no pixel.
    s += std::string(16, '\xFF');
    return s;
}

// Passed explicitly so that the locale of the machine running the tests has no say in the
// language.
const LocaleEnvironment CLocale{{}, {}, "C.UTF-8"};
const LocaleEnvironment JapaneseLocale{{}, {}, "ja_JP.UTF-8"};

struct Result {
    int code = -1;
    std::string out, err;
};

// Runs the command in this process with a chosen locale. The language set by a run outlasts it, so
// TearDown has to set it back.
class BatchLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(picture, WhiteBmp());
        WriteBytes(dir.File("start.nct"), "%\n");
        WriteBytes(dir.File("stop.nct"), "%\n");
    }
    void TearDown() override {
        // Later tests of this program expect the English of a plain run.
        std::ostringstream out, err;
        // A run of --version needs no picture, and CLocale makes its language English. What it
        // prints is dropped.
        RunBatch(dir.File("ombrelo-batch"), {"--version"}, out, err, CLocale);
    }
    // A test that names no locale gets the C one, and so English unless its arguments hold --lang
    // ja.
    Result Run(const std::vector<std::string>& args, const LocaleEnvironment& locale = CLocale) const {
        std::ostringstream out, err;
        Result r;
        r.code = RunBatch(dir.File("ombrelo-batch"), args, out, err, locale);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    TempDir dir;
    const std::string picture = dir.File("white.bmp");
    const std::string output = dir.File("out.nct");
};

// Each wrong command line is run once in either language, and the whole of stderr is compared, so
// a second message would fail too. After the table comes a bad setting, which only warns.
TEST_F(BatchLanguageTest, ErrorsInBothLanguages) {
    const std::string missing = dir.File("missing.bmp");
    // The ending is that of a picture but the content is not, so the refusal has to come from
    // reading the file.
    const std::string text = dir.File("notes.bmp");
    WriteBytes(text, "not a picture at all");
    WriteBytes(dir.File("bad.ini"), "[OPTION]\nGamma=abc\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string english, japanese;
    };
    // The code tells the kinds apart: 2 where the arguments themselves are wrong, 1 where a file
    // cannot be read or written.
    const std::vector<Case> cases = {
        {{"--bogus"}, 2, "unknown option --bogus", "不明なオプション --bogus"},
        {{"-o", output}, 2, "no picture given", "画像が指定されていません"},
        {{picture}, 2, "no output file given (-o FILE)", "出力ファイルが指定されていません (-o ファイル)"},
        {{picture, "-o", output, "--pitch"}, 2, "option --pitch needs a value", "オプション --pitch には値が必要です"},
        {{picture, "-o", dir.File("out.txt")}, 2, "the output file must end in .nct or .dxf: " + dir.File("out.txt"),
         "出力ファイル名は .nct か .dxf で終わる必要があります: " + dir.File("out.txt")},
        {{picture, "-o", output, "--gamma", "20"}, 2, "--gamma needs a number from 0.1 to 10: 20",
         "--gamma には 0.1 から 10 までの数が必要です: 20"},
        {{picture, "-o", output, "--order", "zigzag"}, 2, "--order: not one of rows, serpentine, nearest, shortest, spread: zigzag",
         "--order: rows, serpentine, nearest, shortest, spread のどれでもありません: zigzag"},
        {{picture, "-o", output, "--max-hits", "1.5"}, 2, "--max-hits: not a whole number from 0 to 1000000000: 1.5",
         "--max-hits: 0 から 1000000000 までの整数 ではありません: 1.5"},
        // The dialog's own checks are the same texts in both.
        {{picture, "-o", output, "--width", "1", "--pitch", "10"}, 2, "幅が狭すぎです", "幅が狭すぎです"},
        {{missing, "-o", output}, 1, missing + ": No such file or directory", missing + ": ファイルまたはフォルダがありません"},
        {{text, "-o", output}, 1, text + ": not a BMP file", text + ": BMPファイルではありません"},
        {{picture, "-o", dir.File("gone/out.nct"), "--width", "100", "--height", "100"}, 1, dir.File("gone/out.nct") + ": No such file or directory",
         dir.File("gone/out.nct") + ": ファイルまたはフォルダがありません"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        for (const bool japanese : {false, true}) {
            std::vector<std::string> args = c.args;
            // These go in front because the order matters in the case that ends with --pitch:
            // anything put after it would be taken as its value, and the error would not come.
            args.insert(args.begin(), {"--fragments", dir.Path().string(), "--lang", japanese ? "ja" : "en"});
            const Result r = Run(args);
            EXPECT_EQ(r.code, c.code) << joined << japanese;
            if (!c.english.empty()) {
                EXPECT_EQ(r.err, "ombrelo-batch: " + (japanese ? c.japanese : c.english) + "\n") << joined << japanese;
            }
        }
    }
    // A refused setting is a warning in the language of the run; the output is still written.
    const std::vector<std::string> args = {"--settings", dir.File("bad.ini"), "--fragments", dir.Path().string(),
                                           "--width", "100", "--height", "100", picture, "-o", output};
    // Neither this run nor the Japanese one below has --lang; the locale alone makes the two
    // warnings differ.
    const Result english = Run(args);
    EXPECT_EQ(english.code, 0);
    EXPECT_EQ(english.err, "ombrelo-batch: [OPTION] Gamma=abc: not a number from 0.1 to 10; the default is used\n");
    const Result japanese = Run(args, JapaneseLocale);
    EXPECT_EQ(japanese.code, 0);
    EXPECT_EQ(japanese.err, "ombrelo-batch: [OPTION] Gamma=abc: 0.1 から 10 までの数ではありません。既定値を使います\n");
}

TEST_F(BatchLanguageTest, TheLocaleDecidesUnlessLangIsGiven) {
    struct Case {
        std::vector<std::string> args;
        LocaleEnvironment locale;
        bool japanese;
    };
    // As the rows show, --lang beats everything and its last use counts; next come the locale
    // values, where the first or second beats the third; the interface language is asked only if
    // none of them is set. Even a plain C locale keeps 0x0411 from making the run Japanese.
    const std::vector<Case> cases = {
        {{}, CLocale, false},
        {{}, {{}, {}, {}}, false},
        {{}, JapaneseLocale, true},
        {{}, {"en_US.UTF-8", {}, "ja_JP.UTF-8"}, false},
        {{}, {{}, "ja_JP.UTF-8", "en_US.UTF-8"}, true},
        {{"--lang", "ja"}, CLocale, true},
        {{"--lang", "en"}, JapaneseLocale, false},
        {{"--lang", "ja", "--lang", "en"}, JapaneseLocale, false},
        {{"--", "--lang", "ja"}, CLocale, false},  // after "--" it is a picture's name
        // Windows sets no locale variable: the user's interface language decides there.
        {{}, {{}, {}, {}, 0x0411}, true},
        {{}, {{}, {}, {}, 0x0409}, false},
        {{"--lang", "en"}, {{}, {}, {}, 0x0411}, false},
        {{"--lang", "ja"}, {{}, {}, {}, 0x0409}, true},
        {{}, {{}, {}, "C", 0x0411}, false},
        {{}, {"C.UTF-8", {}, {}, 0x0411}, false},
        {{}, {{}, "en_US.UTF-8", {}, 0x0411}, false},
        {{}, {{}, {}, "ja_JP.UTF-8", 0x0409}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The unknown option stands before any --lang, yet its message must already be in the
        // language given later on the line. It also has to come before the "--" of one case, after
        // which it would be a picture's name.
        args.insert(args.begin(), "--bogus");
        const Result r = Run(args, c.locale);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, c.japanese ? "ombrelo-batch: 不明なオプション --bogus\n" : "ombrelo-batch: unknown option --bogus\n")
            << c.locale.lang.value_or("-") << " " << c.locale.uiLanguage.value_or(0);
    }
    // The language asked for is not known, so the complaint about it comes in the one the locale
    // gives.
    EXPECT_EQ(Run({"--lang", "de"}).err, "ombrelo-batch: --lang needs en or ja: de\n");
    EXPECT_EQ(Run({"--lang", "de"}, JapaneseLocale).err, "ombrelo-batch: --lang には en か ja が必要です: de\n");
    EXPECT_EQ(Run({"--lang", "de"}).code, 2);
    EXPECT_EQ(Run({picture, "-o", output, "--lang"}).err, "ombrelo-batch: option --lang needs a value\n");
}

// The sentences are translated, but names such as invert, point, bands and rows stay as they are
// typed on the command line.
TEST_F(BatchLanguageTest, TextReportInJapaneseKeepsTheNamesOfTheOptions) {
    // The white picture gets no holes, so the report's counts and the travel are known to be 0.
    // The picture right after --report is not taken for the report's format, as json is further
    // down.
    const Result r = Run({"--lang", "ja", "--width", "100", "--height", "100", "--pitch", "10", "--die", "D12=T1", "--report",
                          picture});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, StartsWith("シート: 100 x 100 mm、ピッチ 10 mm、格子配置、余白なし\n"
                                  "画像: invert: off, brightness: 0, contrast: 0, gamma: 1, sampling: point, diffusion: off, tone: bands\n"
                                  "ダイ:\n"
                                  "  D12 (T1): round 12 mm, 0 穴\n"
                                  "打数: 0 (ダイ 0 本)\n"));
    EXPECT_THAT(r.out, HasSubstr("順序: rows、移動距離 0.0 mm\n"));
    EXPECT_THAT(r.out, HasSubstr("警告: なし\n"));
    // JSON is for programs: the same keys in both languages.
    const Result json = Run({"--lang", "ja", "--width", "100", "--height", "100", "--die", "D12=T1", "--report", "json", picture});
    // Compares the complete output of both runs, so a translated value would fail as much as a
    // translated key.
    EXPECT_EQ(json.out, Run({"--width", "100", "--height", "100", "--die", "D12=T1", "--report", "json", picture}).out);
}

TEST_F(BatchLanguageTest, HelpInBothLanguages) {
    const Result english = Run({"--help"});
    EXPECT_EQ(english.code, 0);
    EXPECT_THAT(english.out, StartsWith("Usage: ombrelo-batch [OPTIONS] PICTURE\n"));
    EXPECT_THAT(english.out, HasSubstr("  --lang en|ja        the language of the messages and of this help"));
    const Result japanese = Run({"--lang", "ja", "--help"});
    EXPECT_EQ(japanese.code, 0);
    EXPECT_THAT(japanese.out, StartsWith("使い方: ombrelo-batch [オプション] 画像\n"));
    // Every option of the English help is in the Japanese one.
    std::istringstream lines(english.out);
    for (std::string line; std::getline(lines, line);) {
        // A line that starts with two spaces and a dash introduces an option; headings and
        // continued descriptions are passed over.
        if (line.rfind("  -", 0) != 0) continue;
        // Takes the text from the dash up to the next space: "  --lang en|ja" gives --lang. On a
        // line with no further space find returns npos, and substr then stops at the end of the
        // line.
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        // The two spaces are searched for as well, so that an option merely mentioned within a
        // sentence, after a single space, does not count.
        EXPECT_THAT(japanese.out, HasSubstr("  " + option)) << option;
    }
    // The version text is the same whatever the locale.
    EXPECT_EQ(Run({"--version"}, JapaneseLocale).out, Run({"--version"}).out);
    EXPECT_THAT(Run({"--version"}, JapaneseLocale).out, StartsWith("ombrelo-batch 1.03\n"));
}

}  // namespace
}  // namespace ombrelo
