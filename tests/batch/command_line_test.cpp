// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's command lines: a table of lines it takes and lines it refuses, with the exit
// status, the first words on each stream and, for lines taken, the file they write.
#include "batch/batch.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A 24-bit 40 x 30 BMP, dark at one corner and white at the other, so that dies and sizes show.
std::string SmallGradientBmp() {
    // Each row is 40 pixels of 3 bytes, 120 in all. BMP rows must fill a multiple of 4 bytes and
    // 120 already does, so no padding is written; a width such as 41 would need some.
    constexpr int width = 40, height = 30, stride = 120;
    std::string s = "BM";
    // Appends a 32-bit value lowest byte first, the order BMP headers use, whatever the byte order
    // of the machine.
    auto put32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The 54 header bytes come before the pixels, so the file size is 54 + 120 * 30 = 3654. The
    // same 54 is given again below as the offset of the pixels.
    put32(54 + stride * height);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    // One plane and 24 bits per pixel, as two 16-bit fields. The explicit length of 4 is needed
    // because the literal holds zero bytes, and the string would otherwise end at the first of
    // them.
    s += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) put32(0);
    for (int row = 0; row < height; ++row) {
        // The brightest pixel is 39 * 5 + 29 * 2 = 253, so the grey never wraps past 255; a larger
        // picture would need smaller factors. A positive height means that BMP rows run from the
        // bottom up, so the dark corner is at the bottom left.
        for (int x = 0; x < width; ++x) s += std::string(3, static_cast<char>(x * 5 + row * 2));
    }
    return s;
}

// What one run left behind. The code starts at -1, which no row expects.
struct Result {
    int code = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// pictures. Runs within one test share them.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory has to exist before the two fragments can be written into it. Run passes a
        // program path inside bin, and the row with --fragments expects the same output when bin
        // is named outright.
        std::filesystem::create_directory(dir.Path() / "bin");
        WriteBytes(dir.File("bin/start.nct"), "%\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\n%\n");
        WriteBytes(p, SmallGradientBmp());
        WriteBytes(dir.File("-odd.bmp"), SmallGradientBmp());
    }
    // Removes the output and the preview of the run before, so that a file found afterwards came
    // from this run. Callers must therefore read what they want to keep before they call Run
    // again.
    Result Run(const std::vector<std::string>& args) const {
        std::filesystem::remove(o);
        std::filesystem::remove(png);
        std::ostringstream out, err;
        Result r;
        // The locale is fixed here, so the language of the messages does not depend on the
        // machine's own settings.
        r.code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err, LocaleEnvironment{{}, {}, "C.UTF-8"});
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // A missing file gives nullopt and an empty file gives an empty string, so the two are not
    // confused when outputs are compared.
    std::optional<std::string> Written(const std::string& path) const {
        if (!std::filesystem::exists(path)) return std::nullopt;
        return ReadBytes(path);
    }

    // Must stay declared above the paths: members are initialised in order of declaration, and the
    // paths are built from it.
    TempDir dir;
    const std::string p = dir.File("rose.bmp");
    const std::string o = dir.File("rose.nct");
    const std::string png = dir.File("rose.png");
};

// Lines the command takes: what each prints, whether it writes the output, and the output it
// must equal (that of a plainer line meaning the same).
TEST_F(CommandLineTest, LinesTaken) {
    const std::string usage = "Usage: ombrelo-batch [OPTIONS] PICTURE\n";
    const std::string odd = dir.File("-odd.bmp");
    // An empty outStart means that nothing may be printed, and an empty sameAs means that the
    // written file is not compared with another run's.
    struct Case {
        std::vector<std::string> args;
        std::string outStart;
        bool writes;
        std::vector<std::string> sameAs;
    };
    // The rows fix several rules. When an option is repeated, the last one counts, so --width 80
    // followed by --width 40 equals 40 alone. An option that needs a value takes the next argument
    // even if it begins with a dash, as with -20 or "--". --report takes the next argument only if
    // it is text or json, so in "--report rose.bmp" the picture stays a picture. Of --help and
    // --version, the first one given wins.
    const std::vector<Case> cases = {
        {{p, "-o", o}, "", true, {}},
        {{"-o", o, p}, "", true, {p, "-o", o}},
        {{p, "--output", o}, "", true, {p, "-o", o}},
        {{p, "-o", dir.File("x.nct"), "-o", o}, "", true, {p, "-o", o}},
        {{p, "-o", o, "--width", "80", "--width", "40"}, "", true, {p, "-o", o, "--width", "40"}},
        {{p, "-o", o, "--pitch", "2", "--width", "40", "--height", "30"}, "", true, {}},
        {{p, "-o", o, "--brightness", "-20"}, "", true, {}},
        {{p, "-o", o, "--delimiter", "-"}, "", true, {}},
        {{p, "-o", o, "--delimiter", "--"}, "", true, {}},
        {{p, "-o", o, "--die", "D2.0=T1", "--die", "-X=T2", "--pitch", "1"}, "", true, {}},
        {{p, "-o", o, "--honeycomb", "--invert", "--diffusion", "--tone", "bands", "--sampling", "area", "--gamma", "2",
          "--contrast", "-50"},
         "", true, {}},
        {{p, "-o", o, "--order", "serpentine", "--margin", "1", "--min-web", "0.5", "--min-hole", "0.5",
          "--hits-per-minute", "100", "--axis-speed", "10", "--die-change", "1", "--max-hits", "5"},
         "", true, {}},
        {{p, "-o", o, "--settings", dir.File("none.ini"), "--fragments", dir.File("bin")}, "", true, {p, "-o", o}},
        {{"--lang", "en", p, "-o", o}, "", true, {p, "-o", o}},
        {{"-o", o, "--", odd}, "", true, {odd, "-o", o}},
        {{"--report", p}, "Sheet: 40 x 30 mm", false, {}},
        {{p, "--report"}, "Sheet: 40 x 30 mm", false, {}},
        {{"--report", "text", p}, "Sheet: 40 x 30 mm", false, {}},
        {{"--report", "json", p}, "{", false, {}},
        {{p, "--report", "--report", "json"}, "{", false, {}},
        {{p, "-o", o, "--report", "json"}, "{", true, {p, "-o", o}},
        {{p, "--preview", png, "--backlit", "--preview-size", "40x30"}, "", false, {}},
        {{"--help"}, usage, false, {}},
        {{"-h"}, usage, false, {}},
        {{p, "-o", o, "--help"}, usage, false, {}},
        {{"--help", "--bogus"}, usage, false, {}},
        {{"--help", "--width"}, usage, false, {}},
        {{"--help", "--version"}, usage, false, {}},
        {{"--version"}, "ombrelo-batch 1.03\n", false, {}},
        {{"--version", "--help"}, "ombrelo-batch 1.03\n", false, {}},
    };
    for (const Case& c : cases) {
        // Quotes around each argument keep their bounds visible in a failure message, since paths
        // may hold spaces.
        std::string joined;
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 0) << joined << r.err;
        EXPECT_EQ(r.err, "") << joined;
        // An empty outStart matches any output here, which is why the check below asks for an
        // empty stream in that case.
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << joined;
        if (c.outStart.empty()) {
            EXPECT_EQ(r.out, "") << joined;
        }
        const std::optional<std::string> written = Written(o);
        EXPECT_EQ(written.has_value(), c.writes) << joined;
        // Picks out the preview row by its shape: picture first, --preview second. A preview row
        // written in another order would not have its PNG checked.
        if (c.args[0] == p && c.args.size() > 1 && c.args[1] == "--preview") {
            EXPECT_TRUE(Written(png)) << joined;
        }
        // The bytes are already held in written, because the second Run deletes the file and
        // writes it anew. A failed ASSERT leaves the whole test, so later rows would not run.
        if (!c.sameAs.empty() && written) {
            ASSERT_EQ(Run(c.sameAs).code, 0);
            EXPECT_EQ(written, Written(o)) << joined;
        }
    }
}

// Lines the command refuses: exit status 2 (1 where the line is taken but the work fails), one
// message, nothing written.
TEST_F(CommandLineTest, LinesRefused) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // This picture is never created. Its row expects the complaint about two pictures, not one
    // about a file that cannot be read.
    const std::string q = dir.File("tulip.bmp");
    const std::string notPicture = "not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)";
    // An option that needs a value swallows --help too: with no picture the missing picture is
    // reported first, and with one the width itself is refused. A word after --report other than
    // text or json counts as a picture, so "xml" and the real picture make two. A lone "-" and
    // anything after "--" are picture names, so those lines are taken and fail later with status
    // 1.
    const std::vector<Case> cases = {
        {{}, 2, "no picture given"},
        {{"-o", o}, 2, "no picture given"},
        {{"--width", "--help", "-o", o}, 2, "no picture given"},
        {{p}, 2, "no output file given (-o FILE)"},
        {{p, "--honeycomb", "--backlit"}, 2, "no output file given (-o FILE)"},
        {{p, "--bogus", "-o", o}, 2, "unknown option --bogus"},
        {{p, "-o", o, "-x"}, 2, "unknown option -x"},
        {{p, "-o", o, "-5"}, 2, "unknown option -5"},
        {{p, "-o", o, "--honeycomb=1"}, 2, "unknown option --honeycomb=1"},
        {{p, "-o"}, 2, "option -o needs a value"},
        {{p, "--output"}, 2, "option --output needs a value"},
        {{p, "-o", o, "--lang"}, 2, "option --lang needs a value"},
        {{p, "-o", o, "--report", "--order"}, 2, "option --order needs a value"},
        {{p, "-o", o, "--die"}, 2, "option --die needs a value"},
        {{p, "-o", o, "--gamma"}, 2, "option --gamma needs a value"},
        {{p, "--preview"}, 2, "option --preview needs a value"},
        {{p, q, "-o", o}, 2, "more than one picture given: " + p + ", " + q},
        {{"--report", "xml", p}, 2, "more than one picture given: xml, " + p},
        {{"--lang", "xx", "--help"}, 2, "--lang needs en or ja: xx"},
        {{p, "-o", o, "--width", "--help"}, 2, "幅が狭すぎです"},
        {{p, "-o", o, "--brightness", "-200"}, 2, "--brightness needs a number from -100 to 100: -200"},
        {{p, "-o", dir.File("rose.txt")}, 2, "the output file must end in .nct or .dxf: " + dir.File("rose.txt")},
        {{"-", "-o", o}, 1, "-: " + notPicture},
        {{"-o", o, "--", "--help"}, 1, "--help: " + notPicture},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << joined;
        // Compares the whole stream, so a second message or a missing newline fails as well.
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n") << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_FALSE(Written(o)) << joined;
    }
    // The messages about the line follow --lang like every other.
    const Result japanese = Run({"--lang", "ja", p, "--bogus", "-o", o});
    EXPECT_EQ(japanese.code, 2);
    EXPECT_EQ(japanese.err, "ombrelo-batch: 不明なオプション --bogus\n");
    EXPECT_EQ(Run({p, "-o", o, "--lang", "ja", "--die"}).err, "ombrelo-batch: オプション --die には値が必要です\n");
}

// The forms that come with the library's reading: "--name=value" and "-oFILE" mean what the two
// arguments mean, and --help wins wherever it stands.
TEST_F(CommandLineTest, TheLibrarysFormsMeanTheSame) {
    struct Case {
        std::vector<std::string> args, sameAs;
    };
    // The last row leaves --lang out of sameAs because the language must not change the written
    // file.
    const std::vector<Case> cases = {
        {{p, "--output=" + o, "--width=40", "--pitch=5"}, {p, "-o", o, "--width", "40", "--pitch", "5"}},
        {{p, "-o" + o}, {p, "-o", o}},
        {{p, "-o", o, "--die=D5.0=T50", "--die=D2.0=T51"}, {p, "-o", o, "--die", "D5.0=T50", "--die", "D2.0=T51"}},
        {{p, "-o", o, "--brightness=-20", "--lang=en"}, {p, "-o", o, "--brightness", "-20"}},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        ASSERT_EQ(r.code, 0) << c.args[1] << r.err;
        // Kept before the next Run, which removes the file.
        const std::optional<std::string> written = Written(o);
        ASSERT_EQ(Run(c.sameAs).code, 0);
        EXPECT_EQ(written, Written(o)) << c.args[1];
    }
    EXPECT_EQ(Run({p, "--report=json"}).out.substr(0, 1), "{");
    // An empty value after "=" still counts as given, so the complaint is about the value and not
    // that the option lacks one.
    EXPECT_EQ(Run({p, "-o", o, "--width="}).err, "ombrelo-batch: 入力が不完全です\n");
    // With "=" the word belongs to the option and cannot be read as a picture, unlike the separate
    // "xml" in LinesRefused.
    EXPECT_EQ(Run({p, "-o", o, "--report=xml"}).err, "ombrelo-batch: unknown option --report=xml\n");
    EXPECT_EQ(Run({"--lang=ja", p}).err, "ombrelo-batch: 出力ファイルが指定されていません (-o ファイル)\n");
    // Here --help comes after an unknown option and still wins, with status 0.
    const Result help = Run({"--bogus", p, "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.substr(0, 6), "Usage:");
}

}  // namespace
}  // namespace ombrelo
