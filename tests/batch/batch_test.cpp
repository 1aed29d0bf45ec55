// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command, run in-process: exit codes and messages, the dialog's defaults and coupling,
// outputs equal to the engine's, and no file touched on an error. One run of the real executable.
#include "batch/batch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/settings/fragments.h"
#include "platform/qt/picture_file.h"
#include "engine/layout/blank_margin.h"
#include "engine/write/dxf.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "engine/write/punch_data.h"
#include "engine/report/sheet_report.h"
#include "engine/press/zoning.h"
#include "preview/sheet_renderer.h"
#include "support/files.h"

#include <QImage>

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A 24-bit bottom-up BMP with a diagonal gradient, so that several die levels get holes.
std::string GradientBmp(int width, int height) {
    // Appends the lowest byte first, the order BMP uses for its numbers, whatever the byte order
    // of the machine that runs the test.
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // BMP rows are padded to a multiple of four bytes. A width of 3 gives 9 bytes and a stride of
    // 12; a width of 40 gives 120, which needs no padding.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    std::string s = "BM";
    // The size of the whole file: 14 bytes of file header and 40 of info header make 54, then the
    // rows. For 40 x 30 that is 54 + 120 * 30 = 3654.
    put32(s, 54 + stride * static_cast<std::uint32_t>(height));
    put32(s, 0);
    // The offset of the first pixel byte, right behind both headers.
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<std::uint32_t>(width));
    put32(s, static_cast<std::uint32_t>(height));
    // One colour plane and 24 bits per pixel, two bytes each. The length is passed because the
    // text contains zero bytes, at which a plain literal would end.
    s += std::string("\x01\x00\x18\x00", 4);
    // The rest of the info header: no compression, and image size, resolution and colour counts
    // left at zero, which an uncompressed 24-bit BMP permits.
    for (int i = 0; i < 6; ++i) put32(s, 0);
    // The height is positive, so the file starts with the bottom row: for 30 rows, stored row 0 is
    // y = 29.
    for (int stored = 0; stored < height; ++stored) {
        const int y = height - 1 - stored;
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            // Runs from 255 at the top left to 0 at the bottom right, where x + y is width +
            // height - 2. That sum must not be zero, so a 1 x 1 picture can't be asked for. In a
            // 40 x 30 picture x + y = 34 gives 255 - 34 * 255 / 68 = 128.
            const auto gray = static_cast<char>(255 - (x + y) * 255 / (width + height - 2));
            row[3 * static_cast<std::size_t>(x)] = row[3 * static_cast<std::size_t>(x) + 1] =
                row[3 * static_cast<std::size_t>(x) + 2] = gray;
        }
        s += row;
    }
    return s;
}

// The start value -1 is none of the codes 0, 1 and 2 that the tests expect of the command.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// A folder with an executable's place (bin/), its settings file and fragments, and a picture.
class BatchTest : public ::testing::Test {
protected:
    // No settings file is written here, so a test that adds none gets the defaults. The fragments
    // have CRLF line ends on purpose: the outputs are expected with bare LF.
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        WriteBytes(dir.File("bin/start.nct"), "%\r\nO0100\r\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\r\n%\r\n");
        WriteBytes(picture, GradientBmp(40, 30));
    }

    // Calls the command in this process and catches both its streams. The executable path goes in
    // separately, so args starts with the first real argument.
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result result;
        result.code = RunBatch(executable, args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // What the output buttons would write for the same conditions.
    std::string ExpectedPunchFile(const PunchConditions& conditions, const std::string& delimiter = "/",
                                  const std::string& fragments = "bin") const {
        // The order matters: the start fragment is read into text first and MakePunchBody then
        // adds the body behind it. The stop fragment is read into a string of its own and joined
        // last.
        std::string text;
        ReadFragmentFile(text, dir.File(fragments + "/start.nct"));
        PunchDataOptions options;
        options.delimiter = delimiter;
        MakePunchBody(text, ReadPictureFile(picture), conditions, options);
        std::string stop;
        ReadFragmentFile(stop, dir.File(fragments + "/stop.nct"));
        return text + stop;
    }
    // A drawing is not framed by the fragments, so the engine's text is the whole file.
    std::string ExpectedDrawing(const PunchConditions& conditions) const {
        std::string text;
        MakeDxfText(text, ReadPictureFile(picture), conditions);
        return text;
    }
    // Builds the engine's input by hand, so the expected files don't pass through the command's
    // own reading of arguments and settings. Each die is the same DESC=CMD text that --die takes.
    static PunchConditions Conditions(double width, double height, double pitch, std::vector<DieEntry> dies,
                                      bool honeycomb = false) {
        PunchConditions conditions;
        conditions.Width = width;
        conditions.Height = height;
        conditions.Pitch = pitch;
        conditions.Honeycomb = honeycomb;
        conditions.Dies = std::move(dies);
        return conditions;
    }

    // Has to stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    // No file of this name is created. The command uses the path to find the folder with its
    // settings and fragments.
    const std::string executable = dir.File("bin/ombrelo-batch");
    const std::string picture = dir.File("rose.bmp");
    // Not created by SetUp, so a test can tell from its absence that nothing was written.
    const std::string output = dir.File("rose.nct");
};

// Both answers go to the normal output with exit code 0, although neither a picture nor an output
// file is given.
TEST_F(BatchTest, HelpAndVersion) {
    for (const char* help : {"-h", "--help"}) {
        const Result r = Run({help});
        EXPECT_EQ(r.code, 0);
        EXPECT_THAT(r.out, StartsWith("Usage: ombrelo-batch [OPTIONS] PICTURE\n"));
        EXPECT_THAT(r.out, HasSubstr("  --die DESC=CMD "));
        EXPECT_EQ(r.err, "");
    }
    const Result r = Run({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "ombrelo-batch 1.03\n"
                     "Copyright (C) 2026 The Ombrelo developers\n"
                     "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(r.err, "");
}

// Exit code 2 stands for a command that can't be carried out as given, found before any work is
// done. For each case the message is compared whole, the normal output stays empty and the
// existing output file keeps its content.
TEST_F(BatchTest, WrongArgumentsAndConditionsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string p = picture;
    const std::string o = output;
    // The suffix is taken from the file name, so x.nct/rose has none. The size checks run in
    // order: at pitch 10 a width of 15 is too narrow, while 25 and 30 pass that check and fail the
    // one for the pitch. A single side of 1e12 is refused through the other side derived from it.
    // The last case would have overwritten the command's own start fragment.
    const std::vector<Case> cases = {
        {{}, "no picture given"},
        {{"-o", o}, "no picture given"},
        {{p}, "no output file given (-o FILE)"},
        {{p, "--bogus", "-o", o}, "unknown option --bogus"},
        {{p, "-x", "-o", o}, "unknown option -x"},
        {{p, "-o"}, "option -o needs a value"},
        {{p, "-o", o, "--width"}, "option --width needs a value"},
        {{p, "-o", o, "--die"}, "option --die needs a value"},
        {{p, dir.File("tulip.bmp"), "-o", o}, "more than one picture given: " + p + ", " + dir.File("tulip.bmp")},
        {{p, "-o", dir.File("rose.txt")}, "the output file must end in .nct or .dxf: " + dir.File("rose.txt")},
        {{p, "-o", dir.File("rose")}, "the output file must end in .nct or .dxf: " + dir.File("rose")},
        {{p, "-o", dir.File("x.nct/rose")}, "the output file must end in .nct or .dxf: " + dir.File("x.nct/rose")},
        {{p, "-o", o, "--die", "D5.0"}, "--die needs DESC=CMD: D5.0"},
        {{p, "-o", o, "--die", "=T50"}, "--die needs a description and a command: =T50"},
        {{p, "-o", o, "--die", "D5.0="}, "--die needs a description and a command: D5.0="},
        {{p, "-o", o, "--width", ""}, "入力が不完全です"},
        {{p, "-o", o, "--height", ""}, "入力が不完全です"},
        {{p, "-o", o, "--pitch", ""}, "入力が不完全です"},
        {{p, "-o", o, "--width", "15", "--pitch", "10"}, "幅が狭すぎです"},
        {{p, "-o", o, "--width", "0.5", "--pitch", "0"}, "幅が狭すぎです"},
        {{p, "-o", o, "--width", "abc"}, "幅が狭すぎです"},
        {{p, "-o", o, "--width", "300", "--height", "15", "--pitch", "10"}, "縦が狭すぎです"},
        {{p, "-o", o, "--width", "25", "--height", "100", "--pitch", "10"}, "Pitchが間違っています"},
        {{p, "-o", o, "--width", "30", "--height", "100", "--pitch", "10"}, "Pitchが間違っています"},
        {{p, "-o", o, "--width", "1e12"}, "the height that the width 1e12 gives is out of range"},
        {{p, "-o", o, "--height", "1e12"}, "the width that the height 1e12 gives is out of range"},
        {{p, "-o", dir.File("bin/start.nct")}, "the output file would replace a fragment file: " + dir.File("bin/start.nct")},
    };
    // With a file already there, the loop notices an output that is emptied or replaced as well as
    // one that is written anew.
    WriteBytes(output, "old content\n");
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        std::string joined;
        // Quotes around each argument make an empty one visible in the failure text.
        for (const std::string& a : c.args) joined += "'" + a + "' ";
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n") << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_EQ(ReadBytes(output), "old content\n") << joined;
    }
    // The last case named this very file as its output; it still has its original bytes.
    EXPECT_EQ(ReadBytes(dir.File("bin/start.nct")), "%\r\nO0100\r\n");
}

// The dialog's checks let these through; no grid can be laid out at them.
TEST_F(BatchTest, APitchOfZeroOrBelowIsRefusedAndWritesNothing) {
    // The output exists and the preview does not: the loop checks that the one keeps its content
    // and the other never appears.
    WriteBytes(output, "old content\n");
    const std::string preview = dir.File("rose.png");
    // Text without a number, zero, negative and not-a-number values are refused, and so is
    // infinity, although it is above zero. The message repeats the argument as it was typed:
    // -0.5mm, not -0.5.
    for (const char* pitch : {"abc", "0", "-1", "nan", "inf", "-0.5mm", "0.0"}) {
        // Output, preview and report are all asked for, to show that the refusal comes before each
        // of them.
        const Result r = Run({picture, "-o", output, "--pitch", pitch, "--preview", preview, "--report"});
        EXPECT_EQ(r.code, 2) << pitch;
        EXPECT_EQ(r.err, "ombrelo-batch: --pitch must be above 0: " + std::string(pitch) + "\n") << pitch;
        EXPECT_EQ(r.out, "") << pitch;
        EXPECT_EQ(ReadBytes(output), "old content\n") << pitch;
        EXPECT_FALSE(std::filesystem::exists(preview)) << pitch;
    }
    // From the settings file, the file is named.
    const std::string settings = dir.File("zero.ini");
    // The same limit for a value the user did not type on the command line: the message leads to
    // the file, section and key instead of an option.
    WriteBytes(settings, "[DATA]\r\nPitch=0.0\r\n");
    const Result r = Run({picture, "-o", output, "--settings", settings});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ombrelo-batch: " + settings + ": the pitch (Pitch in [DATA]) must be above 0: 0.0\n");
    EXPECT_EQ(ReadBytes(output), "old content\n");
    // A leading number still reads as the dialog reads its field.
    for (const auto& [text, pitch] : std::vector<std::pair<std::string, double>>{{"120.5mm", 120.5}, {" 7", 7.0}}) {
        // A file of its own, since the cases here succeed and write.
        const std::string out = dir.File("read.nct");
        // The sheet is set to 400 x 300 because the picture's own 40 x 30 would be smaller than a
        // single pitch of 120.5.
        ASSERT_EQ(Run({picture, "-o", out, "--width", "400", "--height", "300", "--pitch", text, "--die", "D5=T5"}).code, 0) << text;
        EXPECT_EQ(ReadBytes(out), ExpectedPunchFile(Conditions(400, 300, pitch, {"D5=T5"}))) << text;
    }
}

// Arguments arrive as UTF-8 and are turned into code page 932, which has no code for the emoji
// used here. The command refuses such a text instead of writing a substitute character.
TEST_F(BatchTest, TextOutsideCodePage932IsAnArgumentError) {
    for (const char* option : {"--die", "--delimiter", "--width", "--pitch"}) {
        // The die needs its equals sign, or the check of the DESC=CMD form would refuse it and the
        // conversion would not be what is tested.
        const std::string value = std::string(option) == "--die" ? "D5.0=T50\xF0\x9F\x98\x80" : "1\xF0\x9F\x98\x80";
        const Result r = Run({picture, "-o", output, option, value});
        EXPECT_EQ(r.code, 2) << option;
        // Just the start with the option's name is fixed; the wording that follows is left open.
        EXPECT_THAT(r.err, StartsWith("ombrelo-batch: " + std::string(option) + ": ")) << option;
        EXPECT_FALSE(std::filesystem::exists(output)) << option;
    }
}

// Exit code 1 stands for arguments that were in order and work that then failed: a picture that is
// missing, unreadable or cut short, or an output that can't be written.
TEST_F(BatchTest, FailuresWhileWorkingExitWithOne) {
    WriteBytes(output, "old content\n");
    {
        const Result r = Run({dir.File("missing.bmp"), "-o", output});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "ombrelo-batch: " + dir.File("missing.bmp") + ": No such file or directory\n");
    }
    {
        // Three bytes of text under a picture's suffix: the file opens, but its content is no
        // picture.
        WriteBytes(dir.File("rose.png"), "png");
        const Result r = Run({dir.File("rose.png"), "-o", output});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, StartsWith("ombrelo-batch: " + dir.File("rose.png") + ": not a picture"));
    }
    {
        // 100 bytes hold the 54 bytes of headers and 46 of pixel data, less than the 120 bytes of
        // a single row.
        WriteBytes(dir.File("cut.bmp"), GradientBmp(40, 30).substr(0, 100));
        const Result r = Run({dir.File("cut.bmp"), "-o", output});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, StartsWith("ombrelo-batch: " + dir.File("cut.bmp") + ": the BMP file is truncated"));
    }
    // The three failures above happen while the picture is read, so the old output has to be
    // whole.
    EXPECT_EQ(ReadBytes(output), "old content\n");
    {
        const std::string nowhere = dir.File("no-such-folder/rose.nct");
        const Result r = Run({picture, "-o", nowhere});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, StartsWith("ombrelo-batch: "));
        EXPECT_THAT(r.err, HasSubstr("no-such-folder"));
        // The missing folder is reported and not created on the user's behalf.
        EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
    }
}

TEST_F(BatchTest, PunchDataIsTheEnginesFramedByTheFragments) {
    // 400 x 300 keeps the picture's proportions of 4 to 3. Two dies are given so that the file has
    // to contain a change from one to the other.
    const Result r = Run({picture, "-o", output, "--width", "400", "--height", "300", "--pitch", "20", "--die",
                          "D5.0=T50", "--die", "D8.0=T51"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string written = ReadBytes(output);
    EXPECT_EQ(written, ExpectedPunchFile(Conditions(400, 300, 20, {"D5.0=T50", "D8.0=T51"})));
    // The fragments on disk have CRLF; the written file has LF, at its start as well as at its
    // end.
    EXPECT_THAT(written, StartsWith("%\nO0100\n"));
    EXPECT_THAT(written, ::testing::EndsWith("M30\n%\n"));
    // Makes sure the gradient really gave the second die some holes. Without it the comparison
    // could pass on a file that uses one die.
    EXPECT_THAT(written, HasSubstr("D8.0/T51"));
}

TEST_F(BatchTest, DrawingIsTheEngines) {
    // The suffix is in capitals: the choice between drawing and punch data does not depend on the
    // case.
    const std::string drawing = dir.File("rose.DXF");
    // No size is given, so the sheet is 40 x 30, one millimetre for each pixel of the picture. The
    // switch before -o also shows that options and picture may be mixed.
    const Result r = Run({picture, "--honeycomb", "-o", drawing, "--pitch", "2.5", "--die", "D5.0=T50", "--die",
                          "D8.0=T51", "--die", "D9.0=T52"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(drawing), ExpectedDrawing(Conditions(40, 30, 2.5, {"D5.0=T50", "D8.0=T51", "D9.0=T52"}, true)));
}

TEST_F(BatchTest, DefaultsComeFromThePictureAndTheSettings) {
    // No settings file: the picture's size, pitch 10.0, the one default die, "/".
    ASSERT_EQ(Run({picture, "-o", output, "--pitch", "5"}).code, 0);
    // 40 x 30 pixels become 40 x 30 mm, and D5.0=T50 is the die used when neither arguments nor
    // settings name one.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 5, {"D5.0=T50"})));

    // From here on this file lies beside the executable. The runs below that name another settings
    // file would show its pitch 4.0 or its "-" if it were still read.
    WriteBytes(dir.File("bin/ombrelo.ini"),
               "[DATA]\r\nPitch=4.0\r\nDelimiter=-\r\n[DIE]\r\nD5.0=T50\r\nD8.0=T51\r\n");
    const Result r = Run({picture, "-o", output});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 4, {"D5.0=T50", "D8.0=T51"}), "-"));
    EXPECT_THAT(ReadBytes(output), HasSubstr("D8.0-T51"));

    // --settings names another file; the one beside the executable is not read then, nor written.
    WriteBytes(dir.File("other.ini"), "[DATA]\nPitch=\nDelimiter=\n[DIE]\nP1=T5=A\n");
    // Kept for comparing after the run, since a run must not write its values back.
    const std::string before = ReadBytes(dir.File("bin/ombrelo.ini"));
    ASSERT_EQ(Run({picture, "-o", output, "--settings", dir.File("other.ini")}).code, 0);
    // An empty value is treated differently by key: the empty Pitch gives the default 10, while
    // the empty Delimiter is taken as it is, so no text stands between description and command.
    // The die's second equals sign stays in its entry.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"P1=T5=A"}), ""));
    EXPECT_EQ(ReadBytes(dir.File("bin/ombrelo.ini")), before);
    EXPECT_EQ(ReadBytes(dir.File("other.ini")), "[DATA]\nPitch=\nDelimiter=\n[DIE]\nP1=T5=A\n");

    // A settings file that is not there gives the defaults, as the profile rules read it.
    ASSERT_EQ(Run({picture, "-o", output, "--settings", dir.File("none.ini")}).code, 0);
    // The pitch is 10 and not 4: a named file that does not exist does not send the command back
    // to the one beside the executable.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"})));
    // Reading a settings file that is missing must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.ini")));

    // Arguments win over the settings.
    ASSERT_EQ(Run({picture, "-o", output, "--pitch", "3", "--delimiter", "::", "--die", "D6=T60"}).code, 0);
    // Dies on the command line replace the list from the settings and are not added to it: D5.0
    // and D8.0 are gone.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 3, {"D6=T60"}), "::"));
}

// With one side given, the other follows from the picture's proportions and loses its decimals. A
// width of 300 gives 300 * 30 / 40 = 225; a height of 100 gives 100 * 40 / 30 = 133.3, cut to 133.
// With both given, nothing is derived and the proportions may differ from the picture's.
TEST_F(BatchTest, OneSizeGivenCouplesTheOtherAsTheDialogDoes) {
    struct Case {
        std::vector<std::string> size;
        double width, height;
    };
    // The picture is 40 x 30 pixels: aspect ratio 4/3.
    const std::vector<Case> cases = {
        {{}, 40, 30},
        {{"--width", "300"}, 300, 225},
        {{"--height", "100"}, 133, 100},
        {{"--width", "101.9"}, 101.9, 76},   // 76.425 cut
        {{"--height", " 50mm"}, 66, 50},     // the field's number, then 66.67 cut
        {{"--width", "-5"}, -5, 30},         // no positive width: the height stays the picture's
        {{"--width", "300", "--height", "100"}, 300, 100},
    };
    for (const Case& c : cases) {
        // A drawing depends on no fragments, and the pitch of 1 lets the small sizes pass the
        // checks for the narrowest sheet.
        std::vector<std::string> args = {picture, "-o", dir.File("size.dxf"), "--pitch", "1"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const Result r = Run(args);
        std::string joined;
        for (const std::string& a : c.size) joined += "'" + a + "' ";
        // The negative width is refused after the coupling, so there is no file to compare and the
        // message is checked instead.
        if (c.width < 1) {
            EXPECT_EQ(r.code, 2) << joined;
            EXPECT_EQ(r.err, "ombrelo-batch: 幅が狭すぎです\n") << joined;
            continue;
        }
        ASSERT_EQ(r.code, 0) << joined << r.err;
        EXPECT_EQ(ReadBytes(dir.File("size.dxf")), ExpectedDrawing(Conditions(c.width, c.height, 1, {"D5.0=T50"})))
            << joined;
    }
}

// Warnings go to the error stream, and the exit code stays 0. D8.0=51 has no T, and D9=T50 repeats
// the first command. D6=50 draws both warnings: it has no T, and 50 counts as given already, T50
// being in the list. The small t of t70 is accepted, and T500 is not taken for a repeat of T50.
TEST_F(BatchTest, DieWarningsDoNotStopTheRun) {
    const Result r = Run({picture, "-o", output, "--die", "D5.0=T50", "--die", "D8.0=51", "--die", "D9=T50",
                          "--die", "D7=t70", "--die", "D6=50", "--die", "D4=T500"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "ombrelo-batch: (警告)ダイ選択指令にT文字がありません: D8.0=51\n"
              "ombrelo-batch: (警告)同じダイ選択指令が有ります: D9=T50\n"
              "ombrelo-batch: (警告)ダイ選択指令にT文字がありません: D6=50\n"
              "ombrelo-batch: (警告)同じダイ選択指令が有ります: D6=50\n");
    // Every die is passed on to the engine as given, those warned about included.
    EXPECT_EQ(ReadBytes(output),
              ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50", "D8.0=51", "D9=T50", "D7=t70", "D6=50", "D4=T500"})));
}

TEST_F(BatchTest, JapaneseDieTextsReachTheFileInCodePage932) {
    // Die text and delimiter come in as UTF-8. The low pitch gives the single die enough grid
    // points to have holes in the gradient.
    const Result r = Run({picture, "-o", output, "--die", "丸5=T50", "--delimiter", "：", "--pitch", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 丸 is 0x8A 0xDB and the full-width colon 0x81 0x46 in code page 932.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 2, {"\x8A\xDB" "5=T50"}), "\x81\x46"));
    // The literal is split after \xDB because the digit 5 would otherwise be read as part of the
    // hexadecimal escape.
    EXPECT_THAT(ReadBytes(output), HasSubstr("\x8A\xDB" "5\x81\x46T50"));
}

TEST_F(BatchTest, FragmentsFolderAndMissingFragments) {
    // The folder gets a start fragment but no stop fragment. A missing fragment does not stop the
    // run; the placeholder text takes its place in the output.
    std::filesystem::create_directory(dir.Path() / "shop");
    WriteBytes(dir.File("shop/start.nct"), "(SHOP)\n");
    ASSERT_EQ(Run({picture, "-o", output, "--fragments", dir.File("shop")}).code, 0);
    const std::string written = ReadBytes(output);
    // Naming another folder replaces the lookup as a whole: the stop.nct in bin is not used to
    // fill the gap.
    EXPECT_EQ(written, ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"}), "/", "shop"));
    EXPECT_THAT(written, StartsWith("(SHOP)\n"));
    EXPECT_THAT(written, ::testing::EndsWith(std::string(FragmentPlaceholder)));
}

TEST_F(BatchTest, AnExistingOutputIsReplacedWhole) {
    // Much longer than the new content, which is two short fragments and at most twelve holes.
    // Were the file overwritten in place without being cut, a tail of x would remain.
    WriteBytes(output, std::string(100000, 'x'));
    ASSERT_EQ(Run({picture, "-o", output}).code, 0);
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"})));
}

// The expected files come from a grid built with the same adjustments. The test goes through
// arguments for both kinds of output, then through the settings, then through arguments that
// override a part of the settings.
TEST_F(BatchTest, PictureAdjustmentsFromOptionsAndSettings) {
    // Three small dies at a low pitch give the adjustments many points and several levels to move
    // between.
    const PunchConditions conditions = Conditions(40, 30, 2, {"D1=T1", "D1.5=T2", "SQ1.8=T3"});
    // The output path has to stay the third entry: args[2] is replaced further down when a drawing
    // is wanted.
    const std::vector<std::string> base = {picture, "-o", output, "--pitch", "2", "--die", "D1=T1", "--die", "D1.5=T2",
                                           "--die", "SQ1.8=T3"};
    // Every field is set to something other than its default, so an option that is dropped on the
    // way shows in the result.
    PictureAdjustments all;
    all.invert = true;
    all.brightness = -12.5;
    all.contrast = 30;
    all.gamma = 1.7;
    all.sampling = Sampling::Area;
    all.diffusion = true;
    all.tone = ToneRule::Area;
    // The adjustments act while the grid is built, so drawing and punch data both start from the
    // same grid. A drawing is returned at once; punch data is framed by the fragments in bin.
    auto expected = [&](const PictureAdjustments& adjustments, bool drawing) {
        const HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions, adjustments);
        std::string text;
        if (drawing) {
            MakeDxfText(text, grid, conditions);
            return text;
        }
        ReadFragmentFile(text, dir.File("bin/start.nct"));
        MakePunchBody(text, grid, conditions, PunchDataOptions{});
        std::string stop;
        ReadFragmentFile(stop, dir.File("bin/stop.nct"));
        return text + stop;
    };
    const std::vector<std::string> options = {"--invert", "--brightness", "-12.5", "--contrast", "30", "--gamma", "1.7",
                                              "--sampling", "area", "--diffusion", "--tone", "area"};
    for (bool drawing : {false, true}) {
        std::vector<std::string> args = base;
        const std::string target = drawing ? dir.File("rose.dxf") : output;
        args[2] = target;
        args.insert(args.end(), options.begin(), options.end());
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadBytes(target), expected(all, drawing));
        // Shows that the adjustments change this picture's output at all. Otherwise a command that
        // ignored them would pass the line above.
        EXPECT_NE(ReadBytes(target), expected({}, drawing));
    }

    // The same from the settings file; the command line wins over it.
    WriteBytes(dir.File("bin/ombrelo.ini"),
               "[OPTION]\r\nInvert=1\r\nBrightness=-12.5\r\nContrast=30\r\nGamma=1.7\r\nSampling=area\r\n"
               "Diffusion=1\r\nTone=area\r\n");
    ASSERT_EQ(Run(base).code, 0);
    EXPECT_EQ(ReadBytes(output), expected(all, false));
    std::vector<std::string> args = base;
    // Three values are set back to their defaults by argument. They have to win over the settings
    // file, while invert, brightness, contrast and diffusion keep coming from it.
    args.insert(args.end(), {"--gamma", "1", "--sampling", "point", "--tone", "bands"});
    ASSERT_EQ(Run(args).code, 0);
    PictureAdjustments someBack = all;
    someBack.gamma = 1;
    someBack.sampling = Sampling::Point;
    someBack.tone = ToneRule::Bands;
    EXPECT_EQ(ReadBytes(output), expected(someBack, false));
}

// The expected files are made without any adjustments, so a value given at its default must be the
// same as a value not given, for both layouts and both kinds of output.
TEST_F(BatchTest, EveryAdjustmentAtItsDefaultGivesTheClassicOutput) {
    // Each key is written out, to tell a default that is read from one that is merely assumed.
    WriteBytes(dir.File("bin/ombrelo.ini"),
               "[OPTION]\r\nInvert=0\r\nBrightness=0\r\nContrast=0\r\nGamma=1\r\nSampling=point\r\n"
               "Diffusion=0\r\nTone=bands\r\n");
    for (bool honeycomb : {false, true}) {
        std::vector<std::string> args = {picture, "-o", output, "--pitch", "3", "--die", "D5.0=T50", "--die", "D8.0=T51"};
        if (honeycomb) args.push_back("--honeycomb");
        const Result punch = Run(args);
        ASSERT_EQ(punch.code, 0) << punch.err;
        EXPECT_EQ(punch.err, "");
        EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 3, {"D5.0=T50", "D8.0=T51"}, honeycomb)));
        args[2] = dir.File("rose.dxf");
        // The settings file still applies; the same defaults are now given by argument as well.
        // The spellings -0 and 1.0 must count as the plain 0 and 1.
        args.insert(args.end(), {"--brightness", "0", "--contrast", "-0", "--gamma", "1.0", "--sampling", "point", "--tone", "bands"});
        ASSERT_EQ(Run(args).code, 0);
        EXPECT_EQ(ReadBytes(dir.File("rose.dxf")), ExpectedDrawing(Conditions(40, 30, 3, {"D5.0=T50", "D8.0=T51"}, honeycomb)));
    }
}

// A bad argument stops the run with code 2, unlike a bad value in the settings file. The words are
// compared with their case, so Area is refused where area is accepted. Tone by hole area also
// needs a shape and size from each die's description; dies are counted from 1 in the message, and
// the description is given back in UTF-8 as it was typed.
TEST_F(BatchTest, AdjustmentsOutOfRangeExitWithTwoNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--brightness", "101"}, "--brightness needs a number from -100 to 100: 101"},
        {{"--brightness", "ten"}, "--brightness needs a number from -100 to 100: ten"},
        {{"--contrast", "-100.5"}, "--contrast needs a number from -100 to 100: -100.5"},
        {{"--gamma", "0"}, "--gamma needs a number from 0.1 to 10: 0"},
        {{"--gamma", "nan"}, "--gamma needs a number from 0.1 to 10: nan"},
        {{"--gamma", "11"}, "--gamma needs a number from 0.1 to 10: 11"},
        {{"--sampling", "mean"}, "--sampling needs point or area: mean"},
        {{"--tone", "Area"}, "--tone needs bands or area: Area"},
        {{"--gamma"}, "option --gamma needs a value"},
        {{"--tone", "area", "--die", "D5=T1", "--die", "\xE4\xB8\xB8=T2"},
         "tone by hole area needs the size of every die: die 2 (\xE4\xB8\xB8) names no known shape and size"},
    };
    WriteBytes(output, "old content\n");
    for (const auto& c : cases) {
        // The values under test go last, so that --gamma without a value is the end of the command
        // line.
        std::vector<std::string> args = {picture, "-o", output};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        EXPECT_EQ(ReadBytes(output), "old content\n");
    }
}

TEST_F(BatchTest, RefusedAdjustmentSettingsWarnAndKeepTheirDefaults) {
    // The keys stand in the order Gamma, Tone, Diffusion, but the warnings come as Gamma,
    // Diffusion, Tone: their order does not follow the file.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nGamma=20\nTone=Area\nDiffusion=yes\n");
    const Result r = Run({picture, "-o", output});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "ombrelo-batch: [OPTION] Gamma=20: not a number from 0.1 to 10; the default is used\n"
              "ombrelo-batch: [OPTION] Diffusion=yes: not one of 0, 1, ostromoukhov, bluenoise; the default is used\n"
              "ombrelo-batch: [OPTION] Tone=Area: not one of bands, area; the default is used\n");
    // The result is that of the defaults, so a refused value has no partial effect.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"})));
}

TEST_F(BatchTest, OptionsEndAtDoubleDash) {
    const std::string odd = dir.File("-odd.bmp");
    WriteBytes(odd, GradientBmp(40, 30));
    const Result r = Run({"-o", output, "--", odd});
    EXPECT_EQ(r.code, 0) << r.err;
}

// An installed command: PREFIX/bin/ombrelo-batch beside PREFIX/share/ombrelo with the samples,
// and the user's settings folder under XDG_CONFIG_HOME, not made yet.
class InstalledBatchTest : public BatchTest {
protected:
    // The base part has to run first: it writes the picture and the bin folder, which stays a
    // second place that an installed command must not read.
    void SetUp() override {
        BatchTest::SetUp();
        std::filesystem::create_directories(dir.Path() / "usr/bin");
        std::filesystem::create_directories(dir.Path() / "usr/share/ombrelo");
        WriteBytes(dir.File("usr/share/ombrelo/start.nct"), "%\r\nO0100(SAMPLE)\r\n");
        WriteBytes(dir.File("usr/share/ombrelo/stop.nct"), "M30\n%\n");
        // What the build folder would read; an installed command must not.
        WriteBytes(dir.File("usr/bin/ombrelo.ini"), "[DATA]\nPitch=7\n");
        // Neither this text nor the pitch of 7 may turn up in an output; both would show that the
        // folder of the executable was used.
        WriteBytes(dir.File("usr/bin/start.nct"), "(BESIDE THE EXECUTABLE)\n");
    }

    // Differs from Run in the executable path alone. Its bin folder has share/ombrelo beside it,
    // and that is what makes the command count as installed.
    Result RunInstalled(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result result;
        result.code = RunBatch(dir.File("usr/bin/ombrelo-batch"), args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Set for the life of the fixture. The folder cfg is not created, so whatever appears in it
    // was made by the command.
    test::ScopedEnvironment xdg{"XDG_CONFIG_HOME", dir.File("cfg").c_str()};
};

// No settings folder exists before the run. The command makes it, copies both samples there and
// frames the output with the copies.
TEST_F(InstalledBatchTest, TheFirstRunCopiesTheSamplesAndFramesTheOutputWithThem) {
    const Result r = RunInstalled({picture, "-o", output});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Exactly the two fragments: a run does not leave a settings file behind.
    EXPECT_EQ(dir.Names("cfg/ombrelo"), (std::set<std::string>{"start.nct", "stop.nct"}));
    // The copy keeps the sample's bytes, CRLF included; line ends are changed when the output is
    // written, not here.
    EXPECT_EQ(ReadBytes(dir.File("cfg/ombrelo/start.nct")), "%\r\nO0100(SAMPLE)\r\n");
    const std::string written = ReadBytes(output);
    EXPECT_EQ(written, ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"}), "/", "cfg/ombrelo"));
    EXPECT_THAT(written, StartsWith("%\nO0100(SAMPLE)\n"));
}

TEST_F(InstalledBatchTest, SettingsAndTheUsersOwnFragmentsComeFromTheSettingsFolder) {
    std::filesystem::create_directories(dir.Path() / "cfg/ombrelo");
    // The pitch of 4.0 has to win here, not the 7 beside the executable.
    WriteBytes(dir.File("cfg/ombrelo/ombrelo.ini"), "[DATA]\nPitch=4.0\nDelimiter=-\n[DIE]\nD5.0=T50\nD8.0=T51\n");
    // Of the two fragments just this one is the user's. It must not be overwritten by the sample,
    // while the missing stop.nct is still filled in from the share folder.
    WriteBytes(dir.File("cfg/ombrelo/start.nct"), "(MY OWN)\n");
    const Result r = RunInstalled({picture, "-o", output});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.File("cfg/ombrelo/start.nct")), "(MY OWN)\n");
    EXPECT_EQ(ReadBytes(dir.File("cfg/ombrelo/stop.nct")), "M30\n%\n");
    // Framed by the user's start fragment and the sample's stop fragment, both read from the
    // settings folder.
    EXPECT_EQ(ReadBytes(output),
              ExpectedPunchFile(Conditions(40, 30, 4, {"D5.0=T50", "D8.0=T51"}), "-", "cfg/ombrelo"));
}

// The three parts build on each other through the state of cfg: it must not exist after the first,
// is created by the second, and is removed before the third, which must not create it again.
TEST_F(InstalledBatchTest, SettingsAndFragmentsOptionsStillOverride) {
    std::filesystem::create_directory(dir.Path() / "shop");
    WriteBytes(dir.File("shop/start.nct"), "(SHOP)\n");
    WriteBytes(dir.File("shop/stop.nct"), "(SHOP END)\n");
    WriteBytes(dir.File("other.ini"), "[DATA]\nPitch=5\n");
    // Both given: the settings folder is not even looked for.
    {
        // With XDG_CONFIG_HOME taken away, a lookup would fall back to HOME. That points at a
        // folder that does not exist, so its absence afterwards shows that no settings folder was
        // made. Both variables get their former values back at the end of the block.
        test::ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
        test::ScopedEnvironment home("HOME", dir.File("home").c_str());
        ASSERT_EQ(RunInstalled({picture, "-o", output, "--settings", dir.File("other.ini"), "--fragments",
                                dir.File("shop")}).code,
                  0);
        EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 5, {"D5.0=T50"}), "/", "shop"));
        EXPECT_FALSE(std::filesystem::exists(dir.File("home")));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("cfg")));
    // The settings alone: the fragments are still the settings folder's.
    ASSERT_EQ(RunInstalled({picture, "-o", output, "--settings", dir.File("other.ini")}).code, 0);
    // The pitch of 5 comes from the named file, and the fragments are the samples that this run
    // has just copied to the settings folder.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 5, {"D5.0=T50"}), "/", "cfg/ombrelo"));
    // The fragments alone: the settings are still the settings folder's, and nothing is copied.
    std::filesystem::remove_all(dir.Path() / "cfg");
    ASSERT_EQ(RunInstalled({picture, "-o", output, "--fragments", dir.File("shop")}).code, 0);
    // With cfg removed there are no settings to read, so the pitch is the default 10, neither the
    // 5 of other.ini nor the 7 beside the executable.
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"}), "/", "shop"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("cfg")));
}

TEST_F(InstalledBatchTest, ARelativeXdgConfigHomeFallsBackToDotConfigInHome) {
    // Overrides the fixture's value for this test. The XDG rules ask for an absolute path, so a
    // relative one counts as not set and is not resolved against the current folder.
    test::ScopedEnvironment relative("XDG_CONFIG_HOME", "cfg");
    test::ScopedEnvironment home("HOME", dir.File("home").c_str());
    ASSERT_EQ(RunInstalled({picture, "-o", output}).code, 0);
    // The missing .config folder is created along with the one for the program.
    EXPECT_EQ(dir.Names("home/.config/ombrelo"), (std::set<std::string>{"start.nct", "stop.nct"}));
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"}), "/", "home/.config/ombrelo"));
}

// --- The sheet analysis options and the report ---------------------------------------------

// A 24-bit BMP of one gray value.
std::string UniformBmp(int width, int height, std::uint8_t gray) {
    // The gradient picture supplies headers and size; its pixel bytes are then overwritten in
    // place.
    std::string s = GradientBmp(width, height);
    // Must be the same formula as in GradientBmp, or the rows written here would not line up with
    // the rows of the file. The padding bytes are left as they are.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x) s[54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = static_cast<char>(gray);
    return s;
}

// Adds an expected file that is made by way of the hole grid, because a margin is applied to the
// grid and an order is passed with the options.
class BatchAnalysisTest : public BatchTest {
protected:
    // The punch data file the engine makes for these conditions in this order, from the grid
    // with this margin.
    std::string PunchFileFromGrid(const PunchConditions& conditions, PunchOrder order, double margin = 0.0) const {
        HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
        // Has to come before the body is made: the margin takes holes out of the grid, and
        // MakePunchBody writes what is left.
        ApplyBlankMargin(grid, conditions, margin);
        std::string text;
        ReadFragmentFile(text, dir.File("bin/start.nct"));
        PunchDataOptions options;
        options.order = order;
        MakePunchBody(text, grid, conditions, options);
        std::string stop;
        ReadFragmentFile(stop, dir.File("bin/stop.nct"));
        return text + stop;
    }
};

// The expected files come from calls that know nothing of these options. No report is asked for
// either, so the values for webs, hits and times must leave both streams empty.
TEST_F(BatchAnalysisTest, EveryOptionAtItsDefaultChangesNothing) {
    const std::vector<std::string> defaults = {"--order", "rows", "--margin", "0", "--min-web", "1.0", "--min-hole", "1",
                                               "--hits-per-minute", "300", "--axis-speed", "60", "--die-change", "2",
                                               "--max-hits", "1000000"};
    // The height is left out and follows from the picture as 300.
    const std::vector<std::string> conditions = {"--width", "400", "--pitch", "15", "--die", "D5.0=T50", "--die", "D8.0=T51"};
    const PunchConditions expected = Conditions(400, 300, 15, {"D5.0=T50", "D8.0=T51"});
    auto run = [&](const std::string& file, bool withDefaults) {
        std::vector<std::string> args = {picture, "-o", file};
        args.insert(args.end(), conditions.begin(), conditions.end());
        if (withDefaults) args.insert(args.end(), defaults.begin(), defaults.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    };
    // The order of the two rounds matters. In the first the defaults are arguments and no settings
    // file exists; at its end the file is written, and the second round runs without those
    // arguments and reads it.
    for (const bool withDefaults : {true, false}) {
        run(output, withDefaults);
        EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(expected)) << withDefaults;
        run(dir.File("rose.dxf"), withDefaults);
        EXPECT_EQ(ReadBytes(dir.File("rose.dxf")), ExpectedDrawing(expected)) << withDefaults;
        // The same defaults in the settings file.
        WriteBytes(dir.File("bin/ombrelo.ini"),
                   "[OPTION]\r\nOrder=rows\r\nMargin=0\r\nMinWeb=1\r\nMinHole=1.0\r\nHitsPerMinute=300\r\n"
                   "AxisSpeed=60\r\nDieChange=2\r\nMaxHits=1000000\r\n");
    }
}

TEST_F(BatchAnalysisTest, OrderAndMarginReachTheOutput) {
    // At this low pitch the sheet has enough holes for the orders to differ and for a margin of
    // 3.5 mm to remove some.
    const PunchConditions conditions = Conditions(40, 30, 2, {"D1.0=T50", "D1.5=T51"});
    const std::vector<std::string> base = {picture, "-o", output, "--pitch", "2", "--die", "D1.0=T50", "--die", "D1.5=T51"};
    // Returns the content of the output file, which each run replaces.
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return ReadBytes(output);
    };
    EXPECT_EQ(run({"--order", "serpentine"}), PunchFileFromGrid(conditions, PunchOrder::Serpentine));
    EXPECT_EQ(run({"--order", "nearest"}), PunchFileFromGrid(conditions, PunchOrder::Nearest));
    EXPECT_EQ(run({"--margin", "3.5"}), PunchFileFromGrid(conditions, PunchOrder::Rows, 3.5));
    // Proves that the margin changes this sheet; without it the comparison above would hold for an
    // option that does nothing.
    EXPECT_NE(PunchFileFromGrid(conditions, PunchOrder::Rows, 3.5), PunchFileFromGrid(conditions, PunchOrder::Rows));
    // From the settings file, and the arguments before them.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nOrder=nearest\nMargin=3.5\n");
    EXPECT_EQ(run({}), PunchFileFromGrid(conditions, PunchOrder::Nearest, 3.5));
    // Both defaults given as arguments have to undo what the settings file asks for.
    EXPECT_EQ(run({"--order", "rows", "--margin", "0"}), PunchFileFromGrid(conditions, PunchOrder::Rows));

    // The drawing has the margin and knows no order.
    HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
    // The margin comes from the settings file, which still asks for the nearest order too; the
    // expected drawing leaves the order out.
    ApplyBlankMargin(grid, conditions, 3.5);
    std::string drawing;
    MakeDxfText(drawing, grid, conditions);
    std::vector<std::string> args = base;
    args[2] = dir.File("rose.dxf");
    ASSERT_EQ(Run(args).code, 0);
    EXPECT_EQ(ReadBytes(dir.File("rose.dxf")), drawing);
}

TEST_F(BatchAnalysisTest, ReportOfADarkSheet) {
    // Each of the 4 x 3 pixels is black, so each grid point gets a hole and the figures can be
    // worked out by hand. A width of 40 gives a height of 30, and pitch 10 gives 4 x 3 = 12 holes.
    WriteBytes(picture, UniformBmp(4, 3, 0));
    // Holes of 5 mm at pitch 10 leave a web of 5 mm, so a minimum of 6 mm makes every pair of
    // neighbours a warning: 3 * 3 beside each other and 4 * 2 above each other are the 17 places.
    const std::vector<std::string> args = {picture, "-o", output, "--width", "40", "--pitch", "10", "--die", "D5=T1",
                                           "--min-web", "6"};
    {
        std::vector<std::string> text = args;
        text.push_back("--report");
        const Result r = Run(text);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Twelve holes of 19.635 mm² on 1200 mm² are 19.63 %. The travel is three rows of 30 mm
        // and two ways back of 31.62 mm, 153.2 in all. Twelve hits at 300 a minute take 2.4 s, and
        // the die change of 2 s makes 4.4.
        EXPECT_EQ(r.out,
                  "Sheet: 40 x 30 mm, pitch 10 mm, square layout, no margin\n"
                  "Picture: invert: off, brightness: 0, contrast: 0, gamma: 1, sampling: point, diffusion: off, "
                  "tone: bands\n"
                  "Dies:\n"
                  "  D5 (T1): round 5 mm, 12 holes, 100.0 % of the hits\n"
                  "Hits: 12 with 1 die\n"
                  "Open area: 19.63 % of the sheet\n"
                  "Holes per m²: 10000\n"
                  "Order: rows, travel 153.2 mm\n"
                  "Time: 4 s (an estimate: 4.4 s)\n"
                  "Warnings:\n"
                  "  web: web of 5 mm between neighbouring D5 holes, less than the minimum 6 mm, at 17 places\n");
        // The report is an addition: the punch data is the same as without it.
        EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5=T1"})));
    }
    {
        // Adds a second die whose description holds a quote and a backslash, for the escapes in
        // the JSON text. All the holes go to this last die on a black picture. It names no known
        // size, so shape and size are null, the open area is marked as partial, and no web can be
        // measured for a warning.
        std::vector<std::string> json = args;
        json.insert(json.end(), {"--report", "json", "--die", "P1\"\\x=T2"});
        const Result r = Run(json);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out,
                  "{\n"
                  "  \"sheet\": {\"width\": 40, \"height\": 30, \"pitch\": 10, \"honeycomb\": false, \"margin\": 0},\n"
                  "  \"adjustments\": {\"invert\": false, \"brightness\": 0, \"contrast\": 0, \"gamma\": 1, "
                  "\"sampling\": \"point\", \"diffusion\": false, \"tone\": \"bands\"},\n"
                  "  \"dies\": [\n"
                  "    {\"description\": \"D5\", \"command\": \"T1\", \"shape\": \"round\", \"size\": [5], \"holes\": 0},\n"
                  "    {\"description\": \"P1\\\"\\\\x\", \"command\": \"T2\", \"shape\": null, \"size\": null, \"holes\": 12}\n"
                  "  ],\n"
                  "  \"hits\": 12,\n"
                  "  \"open_area_percent\": 0,\n"
                  "  \"open_area_partial\": true,\n"
                  "  \"holes_per_m2\": 10000,\n"
                  "  \"order\": \"rows\",\n"
                  "  \"travel_mm\": 153.2455532033676,\n"
                  "  \"estimated_seconds\": 4.4,\n"
                  "  \"warnings\": []\n"
                  "}\n");
    }
}

// A report may stand in place of an output file: the command then needs no -o.
TEST_F(BatchAnalysisTest, AReportWithoutAnOutputWritesNothing) {
    const std::set<std::string> before = dir.Names();
    for (const char* format : {"json", "text"}) {
        // No fragments needed either.
        const Result r = Run({"--report", format, picture, "--fragments", dir.File("nowhere"), "--die", "RE2x30=T1"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The die is 30 mm long on a sheet 30 mm high, so the holes of the outer rows go over the
        // edge. The warning reaches the report and not the error stream.
        EXPECT_THAT(r.out, HasSubstr("reaches past a sheet edge"));
        EXPECT_EQ(dir.Names(), before);
    }
    // A word after --report that is no format is the picture.
    const Result r = Run({"--report", picture});
    EXPECT_EQ(r.code, 0) << r.err;
    // Without a format word the report is plain text.
    EXPECT_THAT(r.out, StartsWith("Sheet: 40 x 30 mm, pitch 10 mm, square layout, no margin\n"));
}

// These options take a number strictly: 2mm and 1,5 are refused, although --width and --pitch read
// a leading number. A name has to match with its case. The range stands in each message.
TEST_F(BatchAnalysisTest, WrongAnalysisValuesExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--order", "diagonal"}, "--order: not one of rows, serpentine, nearest, shortest, spread: diagonal"},
        {{"--order", "Rows"}, "--order: not one of rows, serpentine, nearest, shortest, spread: Rows"},
        {{"--margin", "-1"}, "--margin: not a number from 0 to 100000: -1"},
        {{"--margin", "2mm"}, "--margin: not a number from 0 to 100000: 2mm"},
        {{"--min-web", "1,5"}, "--min-web: not a number from 0 to 1000: 1,5"},
        {{"--min-hole", ""}, "--min-hole: not a number from 0 to 1000: "},
        {{"--hits-per-minute", "0"}, "--hits-per-minute: not a number from 1 to 100000: 0"},
        {{"--axis-speed", "nan"}, "--axis-speed: not a number from 0.1 to 10000: nan"},
        {{"--die-change", "-2"}, "--die-change: not a number from 0 to 3600: -2"},
        {{"--max-hits", "1.5"}, "--max-hits: not a whole number from 0 to 1000000000: 1.5"},
        {{"--max-hits"}, "option --max-hits needs a value"},
        {{"--order"}, "option --order needs a value"},
    };
    WriteBytes(output, "old content\n");
    for (const auto& c : cases) {
        // The report is asked for as well, to show that a refused value prints none of it. The
        // case's arguments are added at the end, where an option without its value is really the
        // last word.
        std::vector<std::string> args = {picture, "-o", output, "--report"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(output), "old content\n");
    }
}

TEST_F(BatchAnalysisTest, RefusedSettingsAreWarnedAboutAndReported) {
    // The comma makes 0,8 no number here. The file has MinWeb before Order, but the warnings are
    // expected with Order first.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nMinWeb=0,8\nOrder=zigzag\n");
    const Result r = Run({picture, "-o", output, "--report", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "ombrelo-batch: [OPTION] Order=zigzag: not one of rows, serpentine, nearest, shortest, spread; the default is used\n"
              "ombrelo-batch: [OPTION] MinWeb=0,8: not a number from 0 to 1000; the default is used\n");
    // A refused setting is told twice: on the error stream and as a warning in the report, where
    // it belongs to no die and no place.
    EXPECT_THAT(r.out, HasSubstr("{\"kind\": \"setting\", \"message\": \"[OPTION] MinWeb=0,8: not a number from 0 to 1000; "
                                 "the default is used\", \"dies\": [], \"places\": 0}"));
    EXPECT_EQ(ReadBytes(output), ExpectedPunchFile(Conditions(40, 30, 10, {"D5.0=T50"})));
}

TEST_F(BatchAnalysisTest, TheOrdersTheDieOrderAndTheComparisonReachTheOutputAndTheReport) {
    // The first die has the higher command number, so turret order, which goes by that number,
    // turns the list around.
    const PunchConditions conditions = Conditions(40, 30, 2, {"D1.0=T51", "D1.5=T50"});
    const std::vector<std::string> base = {picture, "-o", output, "--pitch", "2", "--die", "D1.0=T51", "--die", "D1.5=T50"};
    // Checks here that a run succeeds without a message, so callers are left with the file or the
    // report to compare.
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r;
    };
    // The expected file for one order of the hits and one order of the dies, without a margin.
    auto file = [&](PunchOrder order, DieOrder dieOrder) {
        HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
        std::string text;
        ReadFragmentFile(text, dir.File("bin/start.nct"));
        PunchDataOptions options;
        options.order = order;
        options.dieOrder = dieOrder;
        MakePunchBody(text, grid, conditions, options);
        std::string stop;
        ReadFragmentFile(stop, dir.File("bin/stop.nct"));
        return text + stop;
    };
    for (PunchOrder order : {PunchOrder::Shortest, PunchOrder::Spread}) {
        run({"--order", PunchOrderName(order)});
        EXPECT_EQ(ReadBytes(output), file(order, DieOrder::List)) << PunchOrderName(order);
        run({"--order", PunchOrderName(order), "--die-order", "turret"});
        EXPECT_EQ(ReadBytes(output), file(order, DieOrder::Turret)) << PunchOrderName(order);
    }
    // Makes sure the two die orders give different files, or the comparisons above would prove
    // nothing.
    EXPECT_NE(file(PunchOrder::Rows, DieOrder::Turret), file(PunchOrder::Rows, DieOrder::List));
    // The budget of 0 is what makes the next comparisons predictable: --order shortest then gives
    // the same file as nearest.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nOrder=spread\nDieOrder=turret\nOrderBudget=0\n");
    run({});
    EXPECT_EQ(ReadBytes(output), file(PunchOrder::Spread, DieOrder::Turret));
    run({"--order", "shortest"});  // with no budget, the nearest path
    EXPECT_EQ(ReadBytes(output), file(PunchOrder::Nearest, DieOrder::Turret));

    // The order is still spread, from the settings, which is why no hit follows a neighbour. The
    // comparison lists other orders too without changing the one that is written.
    const Result text = run({"--report", "--compare-orders"});
    EXPECT_THAT(text.out, HasSubstr("Dies in turret order (by the number of their command)\n"));
    EXPECT_THAT(text.out, HasSubstr("Hits right after a neighbour: 0\nOrders compared:\n  rows       travel "));
    EXPECT_THAT(text.out, HasSubstr("\n  spread     travel "));
    // The argument sets the hits back to rows, while the die order still comes from the settings
    // file.
    const Result json = run({"--report", "json", "--compare-orders", "--order", "rows"});
    EXPECT_THAT(json.out, HasSubstr("  \"die_order\": \"turret\",\n  \"neighbour_follows\": "));
    EXPECT_THAT(json.out, HasSubstr("{\"order\": \"shortest\", \"travel_mm\": "));

    // Put in place for the three refusals that follow; the content is checked once after the loop,
    // since none of them may have touched it.
    WriteBytes(output, "old content\n");
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--die-order", "station"}, "--die-order: not one of list, turret: station"},
             {{"--order-budget", "-1"}, "--order-budget: not a number from 0 to 3600: -1"},
             {{"--compare-orders"}, "--compare-orders needs --report"}}) {
        std::vector<std::string> all = base;
        all.insert(all.end(), args.begin(), args.end());
        const Result r = Run(all);
        EXPECT_EQ(r.code, 2) << message;
        // The comparison has nowhere to appear without a report, so asking for it alone is an
        // error and is not ignored.
        EXPECT_EQ(r.err, "ombrelo-batch: " + message + "\n");
    }
    EXPECT_EQ(ReadBytes(output), "old content\n");
}

TEST_F(BatchAnalysisTest, HelpNamesTheNewOptions) {
    const Result r = Run({"--help"});
    for (const char* option : {"--order rows|serpentine|nearest|shortest|spread", "--die-order list|turret",
                               "--order-budget S", "--compare-orders", "--margin MM", "--min-web MM", "--min-hole MM",
                               "--hits-per-minute N", "--axis-speed M_PER_MIN", "--die-change S", "--max-hits N",
                               "--report [text|json]", "--material-profile NAME|PATH.ini"}) {
        // The two spaces before the name match an entry of the option list, so a mention inside a
        // sentence after a single space would not do.
        EXPECT_THAT(r.out, HasSubstr(std::string("  ") + option)) << option;
    }
}

// --- the machine -----------------------------------------------------------------------------------

class BatchMachineTest : public BatchAnalysisTest {
protected:
    // The picture is all black, so every grid point has a hole and the counts in the tests can be
    // worked out. The settings already name the profile press, but its file is written by Press(),
    // which a test calls with the keys it needs; a test that does not call it runs with the
    // profile missing.
    void SetUp() override {
        BatchAnalysisTest::SetUp();
        WriteBytes(picture, UniformBmp(40, 30, 0));
        std::filesystem::create_directory(dir.File("bin/machines"));
        WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nMachine=press\n");
    }
    // Replaces the whole profile, so keys from an earlier call do not linger. The name given here
    // is the one that appears in messages and reports.
    void Press(const std::string& keys) const { WriteBytes(dir.File("bin/machines/press.ini"), "[MACHINE]\nName=Test press\n" + keys); }
    // What the classic writer makes of the grid once the press's zones have taken their hits.
    std::string PunchFileFor(const PunchConditions& conditions, const Machine& machine) const {
        HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
        // Has to come before the body is written: it takes the hits the press can't make out of
        // the grid.
        PlanZones(grid, conditions, machine);
        std::string text;
        ReadFragmentFile(text, dir.File("bin/start.nct"));
        MakePunchBody(text, grid, conditions, PunchDataOptions{});
        std::string stop;
        ReadFragmentFile(stop, dir.File("bin/stop.nct"));
        return text + stop;
    }
    // With the picture's proportions the height is 300, so pitch 10 gives 40 x 30 = 1200 holes.
    const std::vector<std::string> sheet = {"--width", "400", "--pitch", "10", "--die", "D6=T1"};
};

TEST_F(BatchMachineTest, AOneZoneSheetLeavesOutWhatWouldStrikeAClampOrLieOutOfReach) {
    // The Machine further down repeats these values by hand and has to be kept in step with them.
    Press("TravelX=300\nTravelY=250\nClamps=100\nClampWidth=40\nClampDepth=20\nClampClear=0\n");
    std::vector<std::string> args = {picture, "-o", output, "--report"};
    args.insert(args.end(), sheet.begin(), sheet.end());
    // Holes the press cannot reach refuse the program unless the rest is asked for; either way
    // what is left out is said, cause by cause.
    const std::string said = "ombrelo-batch: 450 holes left out: out of the press's reach\n"
                             "ombrelo-batch: 8 holes left out: under the press's clamps\n";
    // Within reach are 30 columns and 25 rows, so 1200 - 750 = 450 holes are lost to the reach,
    // and the clamp takes 8 of the 750 left. The causes are listed before the refusal, and no
    // output file appears.
    const Result refused = Run(args);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, said + "ombrelo-batch: 450 holes lie beyond the reach of the press Test press: nothing is written "
                                  "unless a partial program is allowed (--allow-partial, [OPTION] AllowPartial=1)\n");
    EXPECT_FALSE(std::filesystem::exists(output));
    // The same command once more: the messages on what is left out stay, the refusal goes, and the
    // file is written with the 742 remaining hits.
    args.push_back("--allow-partial");
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, said);
    EXPECT_THAT(r.out, HasSubstr("Left out: 450 out of reach, 8 under the clamps, 0 by keep-out zones, 0 on the edges, "
                                 "0 by fixing holes, 0 by the rules, 0 in the margin\n"));
    // Built in code and not read from the profile, so a key that is misread shows as a difference
    // in the file.
    Machine machine;
    machine.travelX = 300;
    machine.travelY = 250;
    machine.clamps = {100};
    machine.clampWidth = 40;
    machine.clampDepth = 20;
    machine.clampClear = 0;
    EXPECT_EQ(ReadBytes(output), PunchFileFor(Conditions(400, 300, 10, {"D6=T1"}), machine));
    // 40 x 30 holes; beyond X 300 and Y 250 go 10 columns and 5 rows; the clamp (80 .. 120, up to
    // 20) takes 4 columns of 2 rows.
    EXPECT_THAT(r.out, HasSubstr("Hits: 742 with 1 die\n"));
    EXPECT_THAT(r.out, HasSubstr("Machine: Test press, 1 zone\n  zone 1: 742 hits\n"));
    EXPECT_THAT(r.out, HasSubstr("  clamp: 8 holes left out in zone 1: they would strike a clamp\n"));
    EXPECT_THAT(r.out, HasSubstr("  reach: 450 holes left out in zone 1: beyond the reach of the table (TravelX 300 mm, "
                                 "TravelY 250 mm, Repositions 0)\n"));
    // One die means one tool change of 2 s, and a sheet in one zone needs no reposition.
    EXPECT_THAT(r.out, HasSubstr("tool changes 2.0 s (1), repositions 0.0 s (0), sheet load 0.0 s\n"));
}

TEST_F(BatchMachineTest, ASheetThatNeedsARepositionIsRefusedWithTheClassicFragments) {
    // The sheet is 400 mm wide and the table reaches 250, so one zone can't cover it. The last
    // column lies at 395, which gives the shift of 145 mm: 145 + 250 = 395.
    Press("TravelX=250\nRepositions=1\n");
    const std::set<std::string> before = dir.Names();
    std::vector<std::string> args = {picture, "-o", output};
    args.insert(args.end(), sheet.begin(), sheet.end());
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    // Refused as a whole: the fragments leave no place for a reposition between the hits, so no
    // part of the program is written. The message names both ways out.
    EXPECT_EQ(r.err, "ombrelo-batch: The sheet needs a reposition of 145 mm on Test press to be punched whole; punch data "
                     "framed by the start and stop fragments cannot hold one, so nothing was written. Choose a post "
                     "that can reposition, such as iso-punch, or a larger press.\n");
    EXPECT_EQ(dir.Names(), before);
    // The drawing needs no reposition; the report gives the zones and the parts of the time.
    args[2] = dir.File("rose.dxf");
    args.insert(args.end(), {"--report", "json"});
    const Result json = Run(args);
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("rose.dxf")));
    EXPECT_THAT(json.out, HasSubstr("\"holes\": 1200, \"seconds\": "));
    // Each zone takes 20 of the 40 columns, and 20 * 30 rows are 600 hits. The second zone's
    // offset is the reposition of 145 mm.
    EXPECT_THAT(json.out, HasSubstr("  \"machine\": \"Test press\",\n  \"zones\": [\n    {\"offset_x\": 0, \"hits\": 600},\n"
                                    "    {\"offset_x\": 145, \"hits\": 600}\n  ],\n  \"time_parts\": {\"hits\": "));
    EXPECT_THAT(json.out, HasSubstr(", \"tool_changes\": 2, \"repositions\": 6, \"load\": 0},\n"));
    // Without the machine, the classic report.
    WriteBytes(dir.File("bin/ombrelo.ini"), "");
    // The same arguments with an empty settings file: no machine key may appear in the JSON text.
    EXPECT_THAT(Run(args).out, Not(HasSubstr("machine")));
}

TEST_F(BatchMachineTest, AMachineThatCannotBeReadStopsTheRun) {
    // Taken before the first run, so it covers both failures below.
    const std::set<std::string> before = dir.Names();
    std::vector<std::string> args = {picture, "-o", output};
    args.insert(args.end(), sheet.begin(), sheet.end());
    // The settings name press, and no such profile has been written yet. A machine that is asked
    // for but missing is an error, not a reason to go on without one.
    Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("machines/press.ini: "));
    // A name that leads out of the machines folder is refused as a name, before a file is looked
    // for. It came from the settings, so the code is 1 and the message quotes section and key.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nMachine=../press\n");
    r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ombrelo-batch: [OPTION] Machine=../press: not the name of a profile in the machines folder\n");
    EXPECT_EQ(dir.Names(), before);
    // A refused key of the profile is warned about, its default used.
    Press("TravelX=wide\n");
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nMachine=press\n");
    r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // With the default reach the whole sheet fits: the warning about the key is the entire error
    // output, with no holes left out.
    EXPECT_EQ(r.err, "ombrelo-batch: press.ini: [MACHINE] TravelX=wide: not a number from 1 to 100000; the default is used\n");
}

TEST_F(BatchMachineTest, TheMachineOptionNamesAProfileOrItsPathAndWinsOverTheSettings) {
    // The settings name this narrow press throughout, so a report with the name Wide shows that
    // the option won.
    Press("TravelX=250\nRepositions=1\n");
    WriteBytes(dir.File("wide.ini"), "[MACHINE]\nName=Wide\nTravelX=2000\n");
    // The same profile both outside and inside the machines folder, to be asked for by path and by
    // name.
    std::filesystem::copy_file(dir.File("wide.ini"), dir.File("bin/machines/wide.ini"));
    std::vector<std::string> args = {picture, "--report", "json"};
    args.insert(args.end(), sheet.begin(), sheet.end());
    for (const std::string& value : {std::string("wide"), dir.File("wide.ini"), std::string("--machine=wide")}) {
        std::vector<std::string> with = args;
        // The third value is already a complete option with an equals sign; the other two are
        // passed as an argument of their own.
        if (value.starts_with("--")) {
            with.push_back(value);
        } else {
            with.insert(with.end(), {"--machine", value});
        }
        const Result r = Run(with);
        ASSERT_EQ(r.code, 0) << value << r.err;
        EXPECT_THAT(r.out, HasSubstr("\"machine\": \"Wide\"")) << value;
    }
    std::vector<std::string> bad = args;
    // The two failures have different codes. The name .hidden is no valid value, an argument error
    // with code 2; gone is a valid name whose file is missing, a failure at work with code 1.
    bad.insert(bad.end(), {"--machine", ".hidden"});
    Result r = Run(bad);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ombrelo-batch: --machine needs the name of a profile in the machines folder or a profile's path: .hidden\n");
    // Replaces the value and leaves the option before it in place.
    bad.back() = "gone";
    r = Run(bad);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("machines/gone.ini: "));
    EXPECT_THAT(Run({"--help"}).out, HasSubstr("  --machine NAME|PATH.ini\n"));
}

// --- the preview picture ---------------------------------------------------------------------------

using BatchPreviewTest = BatchAnalysisTest;

TEST_F(BatchPreviewTest, ThePictureIsTheSheetScaledToFitWithItsTopEdgeAtTheTop) {
    // The gradient is white at the top left and black at the bottom right: holes only below.
    const PunchConditions conditions = Conditions(400, 300, 15, {"D5.0=T50", "D8.0=T51"}, true);
    // The positions to look at come from the engine's grid; the picture is then checked point by
    // point against it.
    const HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
    const struct {
        std::vector<std::string> size;
        QSize expected;
    } cases[] = {
        {{}, {1600, 1200}},
        {{"--preview-size", "100x100"}, {100, 75}},
        {{"--preview-size", "1000X333"}, {444, 333}},  // 400 x 333 / 300 = 444.0
        {{"--preview-size", "801x1200"}, {801, 601}},  // 300 x 801 / 400 = 600.75
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {picture, "--width", "400", "--pitch", "15", "--honeycomb", "--die", "D5.0=T50",
                                         "--die", "D8.0=T51", "--preview", dir.File("sheet.png")};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const QImage image(QString::fromStdString(dir.File("sheet.png")));
        ASSERT_EQ(image.size(), c.expected);
        // Since -o is left out, the preview takes the place of the output file.
        EXPECT_FALSE(std::filesystem::exists(output));  // without -o the picture alone
        // The 100 pixel picture has a quarter of a pixel for each millimetre. Its holes are too
        // small to be judged at a single pixel, so just its size is checked.
        if (c.expected.width() < 400) continue;
        // Pixels per millimetre; one factor serves both directions because the sheet is fitted
        // without being stretched.
        const double scale = image.width() / 400.0;
        int holes = 0;
        for (std::int32_t row = 0; row < grid.rows; ++row) {
            for (std::int32_t column = 0; column < grid.columns; ++column) {
                const HolePoint p = grid.Point(row, column);
                // Y is used as it is, without turning it over: the sheet's top edge is the
                // picture's first row.
                const QPoint at(static_cast<int>(p.X * scale), static_cast<int>(p.Y * scale));
                // Points beyond the picture are passed over, because pixel() needs a position
                // inside it.
                if (!image.rect().contains(at)) continue;
                const int gray = qGray(image.pixel(at));
                // A level above 0 is a die's hole and must be dark; level 0 is plain sheet and
                // must be light. The wide gap between 80 and 180 leaves room for shading.
                if (p.Level > 0) {
                    ++holes;
                    EXPECT_LT(gray, 80) << row << ", " << column;
                } else {
                    EXPECT_GT(gray, 180) << row << ", " << column;
                }
            }
        }
        // Guards against a loop that met hardly any holes and so compared little more than empty
        // sheet.
        EXPECT_GT(holes, 50);
    }
}

TEST_F(BatchPreviewTest, TheSameDrawingAsTheWindowsBesideTheOutput) {
    // The margin comes from the settings file and has to reach the punch data as well as the
    // preview.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nMargin=20\n");
    const PunchConditions conditions = Conditions(400, 300, 15, {"SQ9=T50", "OB12x6=T51"});
    const Result r = Run({picture, "--width", "400", "--pitch", "15", "--die", "SQ9=T50", "--die", "OB12x6=T51", "-o", output,
                          "--preview", dir.File("sheet.png"), "--preview-size", "640x480", "--backlit"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(output), PunchFileFromGrid(conditions, PunchOrder::Rows, 20));
    HoleGrid grid = BuildHoleGrid(ReadPictureFile(picture), conditions);
    ApplyBlankMargin(grid, conditions, 20);
    // Drawn by the same functions from a scene built here, so the command's picture can be
    // compared pixel by pixel. The margin is passed to the scene too, apart from its effect on the
    // grid.
    const QImage expected = SheetPicture(MakeSheetScene(grid, conditions, 20), {640, 480}, Lighting::Backlit);
    // A PNG may be loaded in another pixel format than it was drawn in, and the comparison needs
    // both in the same one.
    const QImage written = QImage(QString::fromStdString(dir.File("sheet.png"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.pixel(320, 32), ColoursFor(Lighting::Backlit).margin);  // 20 mm at 1.6 pixels per mm
}

TEST_F(BatchPreviewTest, WrongPreviewArgumentsExitWithTwo) {
    const std::string p = picture;
    const std::string png = dir.File("sheet.png");
    // The common part of the size messages; each case adds the value as it was typed.
    const std::string size = "--preview-size needs WxH, each 1 to 16384 pixels: ";
    // A size is two whole numbers with an x between them: zero, a minus sign, a space or a missing
    // side is refused, and so is anything above 16384. The preview's own options need --preview
    // beside them. In the last case the missing output file is reported first, since the command
    // would have nothing to write.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{p, "--preview"}, "option --preview needs a value"},
        {{p, "--preview", png, "--preview-size"}, "option --preview-size needs a value"},
        {{p, "--preview", dir.File("sheet.jpg")}, "the preview file must end in .png: " + dir.File("sheet.jpg")},
        {{p, "--preview", png, "--preview-size", "800"}, size + "800"},
        {{p, "--preview", png, "--preview-size", "0x600"}, size + "0x600"},
        {{p, "--preview", png, "--preview-size", "800x"}, size + "800x"},
        {{p, "--preview", png, "--preview-size", "800x-6"}, size + "800x-6"},
        {{p, "--preview", png, "--preview-size", "20000x600"}, size + "20000x600"},
        {{p, "--preview", png, "--preview-size", "8 x 6"}, size + "8 x 6"},
        {{p, "-o", output, "--preview-size", "800x600"}, "--preview-size needs --preview FILE.png"},
        {{p, "-o", output, "--backlit"}, "--backlit needs --preview FILE.png"},
        {{p, "--backlit"}, "no output file given (-o FILE)"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        // Neither file exists beforehand, so its mere absence shows that nothing was written.
        EXPECT_FALSE(std::filesystem::exists(png)) << c.message;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.message;
    }
}

TEST_F(BatchPreviewTest, HelpNamesThePreviewOptions) {
    const Result r = Run({"--help"});
    for (const char* option : {"--preview FILE.png", "--preview-size WxH", "--backlit"}) {
        EXPECT_THAT(r.out, HasSubstr(std::string("  ") + option)) << option;
    }
}

// The real executable: the exit status reaches the shell and the settings and fragments are found
// beside it.
TEST(BatchExecutable, ExitStatusAndPlace) {
    TempDir dir;
    // OMBRELO_BIN_DIR is a text fixed when the tests are built: the folder of the built programs.
    const std::string batch = std::string(OMBRELO_BIN_DIR) + "/ombrelo-batch";
    WriteBytes(dir.File("rose.bmp"), GradientBmp(40, 30));
    // Returns the command's exit status as the shell passes it on, or -1 if the shell itself did
    // not exit normally. The paths are in single quotes; args goes in as it is, so callers quote
    // their own paths.
    auto run = [&](const std::string& args) {
        const std::string command = "'" + batch + "' " + args + " >'" + dir.File("out.txt") + "' 2>'" +
                                    dir.File("err.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--version"), 0);
    EXPECT_THAT(ReadBytes(dir.File("out.txt")), StartsWith("ombrelo-batch 1.03\nCopyright (C) 2026 The Ombrelo developers\n"));
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(ReadBytes(dir.File("err.txt")), "ombrelo-batch: unknown option --bogus\n");
    // The three exit codes in the order 0, 2, 1, then a run that succeeds: they must come through
    // the real main as they do from RunBatch.
    EXPECT_EQ(run("'" + dir.File("missing.jpg") + "' -o '" + dir.File("x.nct") + "'"), 1);
    EXPECT_EQ(run("'" + dir.File("rose.bmp") + "' -o '" + dir.File("rose.nct") + "'"), 0);
    EXPECT_EQ(ReadBytes(dir.File("err.txt")), "");
    std::string start;
    // Read from the folder of the real executable, so the check follows whatever start fragment
    // lies there instead of repeating its text.
    ReadFragmentFile(start, std::string(OMBRELO_BIN_DIR) + "/start.nct");
    EXPECT_THAT(ReadBytes(dir.File("rose.nct")), StartsWith(start));
}

}  // namespace
}  // namespace ombrelo
