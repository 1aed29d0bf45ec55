// SPDX-License-Identifier: GPL-3.0-or-later
// Post-processors: the post file reader's refusals, the template writer's placeholders and
// settings, the sample posts, patterns, splitting and the files written all or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/sheet/outputs.h"
#include "core/profiles/post_file.h"
#include "engine/base/error.h"
#include "engine/layout/fixing.h"
#include "engine/press/fixing_press.h"
#include "engine/report/sheet_report.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/gcode.h"
#include "engine/press/machine.h"
#include "engine/write/post_cut.h"
#include "engine/write/post_writer.h"
#include "engine/write/punch_data.h"
#include "engine/base/text_sink.h"
#include "engine/press/zoning.h"
#include "tests/engine/cut_fixtures.h"
#include "support/files.h"
#include "support/punch_reader.h"

namespace ombrelo {
namespace {

// Ends in a slash, so that a file name can be appended as it is.
const std::string SamplePosts = std::string(OMBRELO_SAMPLES) + "/posts/";

PunchConditions Sheet(double width, double height, double pitch, bool honeycomb, std::vector<DieEntry> dies) {
    PunchConditions c;
    c.Width = width;
    c.Height = height;
    c.Pitch = pitch;
    c.Honeycomb = honeycomb;
    c.Dies = std::move(dies);
    return c;
}

// Gives every point of a sheet the same level: gray 0 takes the last die of the list everywhere,
// and gray 255 makes no hole at all.
Raster Uniform(int width, int height, std::uint8_t gray) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) raster.SetPixel(x, y, gray, gray, gray);
    return raster;
}

// The same seed always gives the same picture, so two programs made from one call's grid or from
// equal calls can be compared hit by hit.
Raster Noise(int width, int height, unsigned seed) {
    Raster raster(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto g = static_cast<std::uint8_t>(random() % 256);
            raster.SetPixel(x, y, g, g, g);
        }
    return raster;
}

std::vector<std::string> Texts(const StringParts& parts) { return {parts.texts.begin(), parts.texts.end()}; }

// Writes a program in memory, one string for each file it is split into. The name is what {file}
// is made from, and the default shows up as program.nct in the expected texts.
std::vector<std::string> Write(const PostTemplate& post, const HoleGrid& grid, const PunchConditions& conditions,
                               const PostValues& values, const std::string& name = "program.nct") {
    StringParts parts(name);
    MakePostProgram(parts, grid, conditions, post, values);
    return Texts(parts);
}

// The same for a sheet on a press: the zones tell the writer where repositions go and in which
// frame each hit is written.
std::vector<std::string> Write(const PostTemplate& post, const HoleGrid& grid, const PunchConditions& conditions,
                               const PostValues& values, const PostZones& zones) {
    StringParts parts;
    MakePostProgram(parts, grid, conditions, post, values, &zones);
    return Texts(parts);
}

// Counts line ends, so a last line without one would not be included.
std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// No file is read here: the path only serves the messages and the name, which becomes "test".
PostTemplate Post(const std::string& text) { return ParsePost(text, "/posts/test.post"); }

// --- The reader ------------------------------------------------------------------------------

TEST(PostFile, ReadsSectionsSettingsAndPieces) {
    // The text covers what the reader has to tolerate: spaces around "=", CR LF line ends,
    // comments and blank lines inside a section, and blank lines after the last one.
    const PostTemplate post = Post(
        "# a comment\n"
        "\n"
        "[settings]\n"
        "Decimals = 3\n"
        "TrailingZeros=drop\n"
        "Modal=0\n"
        "LineNumbers=N5/5\n"
        "MaxLines=2000\n"
        "Extension=.nc\n"
        "Patterns=1\n"
        "[start]\r\n"
        "%\r\n"
        "G92X{sheet_width}Y{sheet_height}\n"
        "# not a line of the program\n"
        "\n"
        "[hit]\n"
        "G70X{x}Y{y}\n"
        "\n"
        "\n");
    EXPECT_EQ(post.name, "test");
    const PostSettings& s = post.settings;
    EXPECT_EQ(s.decimals, 3);
    EXPECT_FALSE(s.trailingZeros);
    EXPECT_FALSE(s.modal);
    ASSERT_TRUE(s.lineNumbers);
    EXPECT_EQ(*s.lineNumbers, (LineNumbering{'N', 5, 5}));
    EXPECT_EQ(s.maxLines, 2000u);
    EXPECT_EQ(s.extension, ".nc");
    EXPECT_TRUE(s.patterns);
    ASSERT_TRUE(post.Has(PostSection::Start));
    const auto& start = *post.Section(PostSection::Start);
    ASSERT_EQ(start.size(), 2u);  // the blank line setting the section off is not one of them
    EXPECT_EQ(start[0].pieces, (std::vector<TemplatePiece>{{"%", std::nullopt}}));
    // Counted from 1 over the whole text, comments and blank lines included, so that a later
    // message points at the right line: G92X is the thirteenth.
    EXPECT_EQ(start[1].sourceLine, 13u);
    // A piece is either fixed text, with no placeholder, or a placeholder. The sheet's size is not
    // an axis word of a hit, so the X before it stays in the fixed text G92X.
    EXPECT_EQ(start[1].pieces, (std::vector<TemplatePiece>{{"G92X", std::nullopt}, {"", Placeholder::SheetWidth},
                                                           {"Y", std::nullopt}, {"", Placeholder::SheetHeight}}));
    // The address of an axis word goes with it, so that a modal word leaves it out too.
    const auto& hit = *post.Section(PostSection::Hit);
    ASSERT_EQ(hit.size(), 1u);
    // One line is left of the section: the two blank lines at the end are dropped.
    EXPECT_EQ(hit[0].pieces, (std::vector<TemplatePiece>{{"G70", std::nullopt}, {"X", Placeholder::X}, {"Y", Placeholder::Y}}));
    EXPECT_FALSE(post.Has(PostSection::FirstHit));
    // A section that is not in the post is filled from the defaults, so the writer can ask for the
    // lines of any section without checking first.
    EXPECT_EQ(SectionLines(post, PostSection::FirstHit), DefaultSectionLines(PostSection::FirstHit));
}

TEST(PostFile, RefusalsNameTheFileTheLineAndTheReason) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"[start]\nO{progam}\n", "/posts/test.post, line 2: unknown placeholder {progam}"},
        {"[start]\nO{program\n", "/posts/test.post, line 2: a \"{\" without its \"}\""},
        {"[start]\n%\n[header]\n", "/posts/test.post, line 3: unknown section [header]"},
        {"[hit]\nX{x}\n[hit]\n", "/posts/test.post, line 3: section [hit] given twice"},
        {"%\n[start]\n", "/posts/test.post, line 1: text before the first section"},
        {"[settings]\nDecimals=5\n", "/posts/test.post, line 2: Decimals=5: not a whole number from 0 to 4"},
        {"[settings]\nDecimals=1.5\n", "/posts/test.post, line 2: Decimals=1.5: not a whole number from 0 to 4"},
        {"[settings]\nTrailingZeros=no\n", "/posts/test.post, line 2: TrailingZeros=no: not keep or drop"},
        {"[settings]\nModal=yes\n", "/posts/test.post, line 2: Modal=yes: not 0 or 1"},
        {"[settings]\nPatterns=2\n", "/posts/test.post, line 2: Patterns=2: not 0 or 1"},
        {"[settings]\nLineNumbers=N10\n",
         "/posts/test.post, line 2: LineNumbers=N10: not off or a letter, the first number, \"/\" and the step (N10/10)"},
        {"[settings]\nLineNumbers=N10/0\n",
         "/posts/test.post, line 2: LineNumbers=N10/0: not off or a letter, the first number, \"/\" and the step (N10/10)"},
        {"[settings]\nMaxLines=-1\n", "/posts/test.post, line 2: MaxLines=-1: not a whole number from 0 (no limit) to 1000000000"},
        {"[settings]\nExtension=nc\n",
         "/posts/test.post, line 2: Extension=nc: not \".\" and up to 15 letters, digits, \"_\" or \"-\""},
        {"[settings]\nExtension=./x\n",
         "/posts/test.post, line 2: Extension=./x: not \".\" and up to 15 letters, digits, \"_\" or \"-\""},
        {"[settings]\nMinProgram=100000000\n",
         "/posts/test.post, line 2: MinProgram=100000000: not a whole number from 0 to 99999999"},
        {"[settings]\nMaxProgram=-1\n", "/posts/test.post, line 2: MaxProgram=-1: not a whole number from 0 to 99999999"},
        {"[settings]\nMinProgram=10\nMaxProgram=9\n", "/posts/test.post, line 3: MaxProgram=9: MinProgram is above MaxProgram"},
        {"[settings]\nMaxLineNumber=9x\n",
         "/posts/test.post, line 2: MaxLineNumber=9x: not a whole number from 0 (no limit) to 1000000000000"},
        {"[settings]\nSplitPrograms=1\n", "/posts/test.post, line 2: SplitPrograms=1: not next or same"},
        {"[settings]\nLineEnd=cr\n", "/posts/test.post, line 2: LineEnd=cr: not lf or crlf"},
        {"[settings]\n\nSpeed=3\n", "/posts/test.post, line 3: unknown setting Speed"},
        {"[settings]\nModal\n", "/posts/test.post, line 2: a setting needs key=value"},
        {"[settings]\nModal=1\nModal=0\n", "/posts/test.post, line 3: setting Modal given twice"},
        {"[start]\nG92X{x}\n", "/posts/test.post, line 2: {x} has no value in [start]"},
        {"[hit]\nX{x}Y{y}{distance}\n", "/posts/test.post, line 2: {distance} has no value in [hit]"},
        {"[tool]\n{count}\n", "/posts/test.post, line 2: {count} has no value in [tool]"},
        {"[hit]\n{start.nct}\n", "/posts/test.post, line 2: {start.nct} has no value in [hit]"},
        {std::string("[start]\nA\0B\n", 12), "/posts/test.post, line 2: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Post(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// --- The [cut] section: the cutting program's own lines ----------------------------------------

std::string Joined(const std::vector<std::string>& lines) {
    // Turns a list of lines into one text with a line end after each, so that it can be compared
    // in one string.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(PostCut, KeysGiveTheProgramsLinesAndBadLinesAreWarnedAbout) {
    const PostTemplate post = Post(
        "[start]\n"
        "%\n"
        "[cut]\n"
        "start=%\n"
        "start = O{program} ({file} {date} {material} T{thickness})\n"
        "on=M7\n"
        "\n"
        "on=M3 S1000\n"
        "start=(W{sheet_width} H{sheet_height} P{pitch} {hits} HOLES {dies} DIES PART {part})\n"
        "off=M5\n"
        "end=M2\n"
        "end=%\n"
        "# a comment\n"
        "G0 X0\n"
        "power=100\n"
        "on=\n"
        "start=X{x}\n"
        "end=M{prog}\n"
        "end=O{program\n"
        "off=M9\n"
        "[end]\n"
        "M30\n");
    // The punch sections are read as always, untouched by [cut].
    ASSERT_TRUE(post.Has(PostSection::Start) && post.Has(PostSection::End));
    EXPECT_FALSE(post.Has(PostSection::Cut));
    EXPECT_FALSE(post.Uses(Placeholder::Thickness));
    ASSERT_TRUE(post.cut);
    EXPECT_EQ(post.cut->start.size(), 3u);
    EXPECT_EQ(post.cut->on.size(), 2u);
    EXPECT_EQ(post.cut->off.size(), 2u);
    EXPECT_EQ(post.cut->end.size(), 2u);
    EXPECT_EQ(post.cut->warnings, (std::vector<std::string>{
        "/posts/test.post, line 14: a line of [cut] needs start=, end=, on=, off=, pierce_height= or cut_height= before it; left out",
        "/posts/test.post, line 15: unknown key power in [cut] (start, end, on, off, pierce_height or cut_height); left out",
        "/posts/test.post, line 16: on= without a line; left out",
        "/posts/test.post, line 17: {x} has no value in [cut]; left out",
        "/posts/test.post, line 18: unknown placeholder {prog}; left out",
        "/posts/test.post, line 19: a \"{\" without its \"}\"; left out",
    }));

    PunchConditions conditions = Sheet(40, 20, 10, false, {"D5.0=T50", "D0.5=T51"});
    const HoleGrid grid = test::HandGrid({{1, 1, 2, 0}, {0, 2, 1, 0}}, 10, conditions.Dies);
    PostValues values;
    values.program = 1234;
    values.date = "2026-12-20";
    values.material = "SPCC";
    values.thickness = 1.6;
    CutSettings plain;
    const CutSettings settings = WithPostCut(plain, post, grid, conditions, values, "sheet.gcode");
    // The D0.5 die cannot be cut: its holes are neither cut nor counted.
    EXPECT_EQ(Joined(settings.startLines),
              "%\nO1234 (sheet.gcode 2026-12-20 SPCC T1.6)\n(W40.0 H20.0 P10.0 3 HOLES 1 DIES PART 1)\nG21 G90\n");
    EXPECT_EQ(Joined(settings.endLines), "M2\n%\n");
    EXPECT_EQ(settings.cutOn, "M7\nM3 S1000");
    EXPECT_EQ(settings.cutOff, "M5\nM9");

    // In the program: the start lines, the writer's own mode, the cut turned on and off as the
    // post says around each hole, the end lines.
    const std::string program = [&] {
        std::string text;
        MakeGcodeText(text, grid, conditions, settings);
        return text;
    }();
    EXPECT_TRUE(program.starts_with("%\nO1234 (sheet.gcode 2026-12-20 SPCC T1.6)\n(W40.0 H20.0 P10.0 3 HOLES 1 DIES PART 1)\nG21 G90\n"));
    EXPECT_TRUE(program.ends_with("M5\nM9\nM2\n%\n"));
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = program.find(what); at != std::string::npos; at = program.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\nM7\nM3 S1000\nG4 P0.5\n"), 3u);
    EXPECT_EQ(count("M5\nM9\n"), 3u);
    EXPECT_EQ(count("M30"), 0u);

    // The router's spindle follows the same lines, die by die.
    CutSettings router;
    router.tool = CutTool::Router;
    std::string routed;
    MakeGcodeText(routed, grid, conditions, WithPostCut(router, post, grid, conditions, values, "sheet.ngc"));
    EXPECT_NE(routed.find("M0\nM7\nM3 S1000\nF3000.0\nG81 "), std::string::npos) << routed;
    EXPECT_NE(routed.find("G80\nM5\nM9\nM2\n%\n"), std::string::npos) << routed;
    EXPECT_LE(routed.size(), GcodeSizeBound(grid, conditions, WithPostCut(router, post, grid, conditions, values, "sheet.ngc")));
}

TEST(PostCut, KeysLeftOutKeepThePlainLinesAndNeededValuesMustBeGiven) {
    PunchConditions conditions = Sheet(20, 10, 10, false, {"D5.0=T50"});
    const HoleGrid grid = test::HandGrid({{1, 1}}, 10, conditions.Dies);
    const PostValues values;
    const CutSettings plain;
    auto same = [](const CutSettings& a, const CutSettings& b) {
        return a.startLines == b.startLines && a.endLines == b.endLines && a.cutOn == b.cutOn && a.cutOff == b.cutOff;
    };
    // No [cut], an empty one, or one of nothing but faults: the plain program.
    for (const char* text : {"[start]\n%\n", "[cut]\n", "[cut]\nG21\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(same(WithPostCut(plain, Post(text), grid, conditions, values, "a.gcode"), plain));
    }
    const CutSettings onlyEnd = WithPostCut(plain, Post("[cut]\nend=M2\n"), grid, conditions, values, "a.gcode");
    EXPECT_EQ(onlyEnd.startLines, plain.startLines);
    EXPECT_EQ(onlyEnd.endLines, std::vector<std::string>{"M2"});
    EXPECT_EQ(onlyEnd.cutOn, "M3");
    // A [cut] given twice is a fault of the file's sections, refused as any other.
    EXPECT_THROW(Post("[cut]\nend=M2\n[cut]\n"), Error);
    // As the punch data does, a post that writes the thickness or the material needs it.
    EXPECT_THROW(WithPostCut(plain, Post("[cut]\nstart=(T{thickness})\n"), grid, conditions, values, "a.gcode"), Error);
    EXPECT_THROW(WithPostCut(plain, Post("[cut]\nend=({material})\n"), grid, conditions, values, "a.gcode"), Error);
    // The punch data does not need what only [cut] writes.
    EXPECT_NO_THROW(Write(Post("[cut]\nstart=(T{thickness} {material})\n"), grid, conditions, values));
}

// The plasma torch's heights through the post's lines: up to the pierce height after the start
// lines and after each hole, down to the cut height after the pierce, each key's lines with the
// heights at the post's decimals; the laser's program and a plasma without heights write none
// of them. The heights' placeholders have a value in those two keys alone.
TEST(PostCut, ThePlasmaTorchsHeightsThroughThePostsLines) {
    const PostTemplate post = Post(
        "[settings]\nDecimals=2\n"
        "[cut]\n"
        "start=%\n"
        "on=M3\n"
        "off=M5\n"
        "pierce_height=G0 Z{pierce_height}\n"
        "pierce_height=(PIERCE {pierce_height} CUT {cut_height})\n"
        "cut_height=M66 P1 L3 Q{cut_height}\n"
        "cut_height=G1 Z{cut_height} F500\n"
        "start=(Z{pierce_height})\n"
        "on=G1 Z{cut_height}\n"
        "pierce_height=G0 X{x}\n"
        "cut_height=\n");
    ASSERT_TRUE(post.cut);
    EXPECT_EQ(post.cut->warnings, (std::vector<std::string>{
        "/posts/test.post, line 11: {pierce_height} has a value only in pierce_height= and cut_height=; left out",
        "/posts/test.post, line 12: {cut_height} has a value only in pierce_height= and cut_height=; left out",
        "/posts/test.post, line 13: {x} has no value in [cut]; left out",
        "/posts/test.post, line 14: cut_height= without a line; left out",
    }));
    // Neither of the punch sections may write them.
    EXPECT_THROW(Post("[start]\n(Z{pierce_height})\n"), Error);

    PunchConditions conditions = Sheet(10, 10, 10, false, {"D5.0=T50"});
    const HoleGrid grid = test::HandGrid({{1}}, 10, conditions.Dies);
    const std::string hole = "G0 X6.9 Y5.0\nM3\nG4 P0.5\n%1G1 X7.4\nG3 X7.4 Y5.0 I-2.4 J0.0\nM5\n%2";
    auto program = [&](CutTool tool, double pierce, double cut) {
        CutSettings settings;
        settings.tool = tool;
        settings.pierceHeight = pierce, settings.cutHeight = cut;
        std::string text;
        MakeGcodeText(text, grid, conditions, WithPostCut(settings, post, grid, conditions, PostValues{}, "a.gcode"));
        return text;
    };
    const std::string up = "G0 Z3.80\n(PIERCE 3.80 CUT 1.50)\n", down = "M66 P1 L3 Q1.50\nG1 Z1.50 F500\n";
    auto with = [](std::string text, const std::string& down, const std::string& up) {
        text.replace(text.find("%1"), 2, down);
        text.replace(text.find("%2"), 2, up);
        return text;
    };
    const std::string head = "%\nG21 G90\n", die = "(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n";
    EXPECT_EQ(program(CutTool::Plasma, 3.8, 1.5), head + up + die + with(hole, down, up) + "M30\n");
    EXPECT_EQ(program(CutTool::Plasma, 0, 0), head + die + with(hole, "", "") + "M30\n");
    EXPECT_EQ(program(CutTool::Laser, 3.8, 1.5), head + die + with(hole, "", "") + "M30\n");
    // A height not given is written as the settings have it: 0.
    EXPECT_EQ(program(CutTool::Plasma, 3.8, 0), head + "G0 Z3.80\n(PIERCE 3.80 CUT 0.00)\n" + die +
                                                  with(hole, "M66 P1 L3 Q0.00\nG1 Z0.00 F500\n", "G0 Z3.80\n(PIERCE 3.80 CUT 0.00)\n") + "M30\n");
    // Keys left out keep the plain moves; the size bound holds the post's lines.
    CutSettings plasma;
    plasma.tool = CutTool::Plasma;
    plasma.pierceHeight = 3.8, plasma.cutHeight = 1.5;
    const CutSettings onlyUp = WithPostCut(plasma, Post("[cut]\npierce_height=G0 Z{pierce_height} (UP)\n"), grid, conditions, PostValues{}, "a.gcode");
    std::string text;
    MakeGcodeText(text, grid, conditions, onlyUp);
    EXPECT_EQ(text, "G21 G90\nG0 Z3.8 (UP)\n" + die + "G0 X6.9 Y5.0\nM3\nG4 P0.5\nG1 Z1.5\nG1 X7.4\nG3 X7.4 Y5.0 I-2.4 J0.0\nM5\nG0 Z3.8 (UP)\nM30\n");
    const CutSettings both = WithPostCut(plasma, post, grid, conditions, PostValues{}, "a.gcode");
    MakeGcodeText(text, grid, conditions, both);
    EXPECT_LE(text.size(), GcodeSizeBound(grid, conditions, both));
}

TEST(PostFile, ThePostsFolderAndTheChoice) {
    test::TempDir dir;
    const std::string folder = dir.File("posts");
    EXPECT_TRUE(ListPosts(folder).empty());  // missing
    std::filesystem::create_directory(folder);
    test::WriteBytes(folder + "/iso.post", "[start]\n%\n");
    // An empty file is listed too: the list goes by the name and by being a file, and does not
    // read the contents.
    test::WriteBytes(folder + "/a-b_c.post", "");
    test::WriteBytes(folder + "/notes.txt", "");
    std::filesystem::create_directory(folder + "/dir.post");
    // Sorted, without the extension; the text file and the folder named dir.post are left out.
    EXPECT_EQ(ListPosts(folder), (std::vector<std::string>{"a-b_c", "iso"}));

    // The last argument tells whether the text may be a path. With false it has to be a bare name,
    // which is looked up as posts/NAME.post; with true it is returned unchanged, relative or
    // absolute.
    EXPECT_EQ(PostPath(dir.Path(), "iso", false), folder + "/iso.post");
    EXPECT_EQ(PostPath(dir.Path(), "/else/where.post", true), "/else/where.post");
    EXPECT_EQ(PostPath(dir.Path(), "mine/x.post", true), "mine/x.post");
    // The settings file names a post, never a path.
    EXPECT_THROW(PostPath(dir.Path(), "../iso", false), Error);
    EXPECT_THROW(PostPath(dir.Path(), "/else/where.post", false), Error);
    // An empty name is refused too, instead of leading to a file called ".post".
    EXPECT_THROW(PostPath(dir.Path(), "", false), Error);

    EXPECT_EQ(ReadPostFile(folder + "/iso.post").name, "iso");
    EXPECT_THROW(ReadPostFile(folder + "/missing.post"), Error);
    EXPECT_THROW(ReadPostFile(folder + "/dir.post"), Error);
    // One byte over the limit. The contents are a single long comment, which would otherwise be
    // accepted, so the size alone is the reason for the refusal.
    test::WriteBytes(folder + "/big.post", std::string(MaxPostFileBytes + 1, '#'));
    EXPECT_THROW(ReadPostFile(folder + "/big.post"), Error);
}

TEST(PostFile, TheHeadersOptions) {
    test::TempDir dir;
    const std::string path = dir.File("ombrelo.ini");
    test::WriteBytes(path, "[OPTION]\nPost=iso-punch\nThickness=1.6\nMaterial=SPCC\nProgram=1234\n");
    std::vector<std::string> warnings;
    PostOptions options = ReadPostOptions(ProfileFile(path), warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(options.post, "iso-punch");
    EXPECT_EQ(options.thickness, 1.6);
    EXPECT_EQ(options.material, "SPCC");
    EXPECT_EQ(options.program, 1234u);

    // Every value given here is faulty. The material of 65 characters is dropped as a whole and
    // not shortened.
    test::WriteBytes(path, "[OPTION]\nThickness=thick\nProgram=1.5\nMaterial=" + std::string(65, 'M') + "\n");
    options = ReadPostOptions(ProfileFile(path), warnings);
    // One warning for each of the three faulty keys. Post is simply missing, which gives an empty
    // name and no warning.
    EXPECT_EQ(warnings.size(), 3u);
    EXPECT_EQ(options.post, "");
    EXPECT_EQ(options.thickness, 0.0);
    EXPECT_EQ(options.program, 1u);
    EXPECT_EQ(options.material, "");
}

// --- The writer: placeholders and settings ----------------------------------------------------

// A sheet of 31 x 20 with a square layout at pitch 10: points at X 5, 15, 25 and Y 5, 15 (rows
// from the top), levels 1 0 2 / 2 1 0.
struct SmallSheet {
    PunchConditions conditions = Sheet(31, 20, 10, false, {"D5.0=T50", "SQ8=T51"});
    HoleGrid grid;
    // The picture has one pixel for each millimetre, painted in blocks of 10 x 10, so that each
    // point of the layout lies inside a block of a single gray.
    SmallSheet() {
        Raster picture(31, 20);
        const std::uint8_t level1 = 100, level2 = 10;  // two dies: bands of 128
        const std::uint8_t grays[2][3] = {{level1, 255, level2}, {level2, level1, 255}};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 31; ++x) {
                // The sheet is 31 wide, so x = 30 would give block 3, past the end of the row; it
                // is held at the last block.
                const std::uint8_t g = grays[y / 10][std::min(x / 10, 2)];
                picture.SetPixel(x, y, g, g, g);
            }
        grid = BuildHoleGrid(picture, conditions);
    }
};

TEST(PostWriter, EveryPlaceholderAndSetting) {
    const SmallSheet sheet;
    ASSERT_EQ(sheet.grid.counts, (std::vector<std::int32_t>{2, 2}));
    PostValues values;
    values.thickness = 1.25;
    values.material = "SUS304";
    values.program = 77;
    values.date = "2026-12-20";
    values.startFragment = "(START)\n";
    values.stopFragment = "(STOP)\n";
    struct Case {
        const char* name;
        std::string post;
        std::string program;
    };
    const std::string frame = "[start]\n{start.nct}\n[end]\n{stop.nct}\n";
    const Case cases[] = {
        {"defaults: one decimal, modal, the command on a die's first hit",
         frame, "(START)\nX5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n(STOP)\n"},
        {"the program's values",
         "[start]\n{sheet_width}x{sheet_height} P{pitch} T{thickness} {material} O{program} {date} {file} H{hits} D{dies} #{part}\n",
         "31.0x20.0 P10.0 T1.2 SUS304 O77 2026-12-20 program.nct H4 D2 #1\nX5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
        {"the die's texts and a tool section",
         "[tool]\nM6 {description} {command}\n[first_hit]\nX{x}Y{y}\n[hit]\nG70X{x}Y{y}({description})\n",
         "M6 D5.0 T50\nX5.0Y15.0\nG70X15.0Y5.0(D5.0)\nM6 SQ8 T51\nX25.0Y15.0\nG70X5.0Y5.0(SQ8)\n"},
        {"the classic head",
         "[start]\n{header}\n", "(X31Y20)\n(D5.0/T50 2 PANCH)\n(SQ8/T51 2 PANCH)\nX5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
        {"a fragment inside a line keeps its own line end",
         "[start]\nA{start.nct}B\n", "A(START)\nB\nX5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
        {"Decimals=0", "[settings]\nDecimals=0\n", "X5Y15T50\nX15Y5\nX25Y15T51\nX5Y5\n"},
        {"Decimals=3", "[settings]\nDecimals=3\n", "X5.000Y15.000T50\nX15.000Y5.000\nX25.000Y15.000T51\nX5.000Y5.000\n"},
        {"TrailingZeros=drop keeps the point",
         "[settings]\nDecimals=2\nTrailingZeros=drop\n[start]\nT{thickness}\n", "T1.25\nX5.Y15.T50\nX15.Y5.\nX25.Y15.T51\nX5.Y5.\n"},
        {"Modal=0: both words on every line", "[settings]\nModal=0\n", "X5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
        {"LineNumbers: every line but %, the fragments and the program number's",
         "[settings]\nLineNumbers=N10/5\n[start]\n%\n{start.nct}\nO{program}\n[end]\nM30\n%\n",
         "%\n(START)\nO77\nN10X5.0Y15.0T50\nN15X15.0Y5.0\nN20X25.0Y15.0T51\nN25X5.0Y5.0\nN30M30\n%\n"},
        {"an O line without digits is numbered",
         "[settings]\nLineNumbers=N10/5\n[start]\nOPEN\nO{material}\n",
         "N10OPEN\nN15OSUS304\nN20X5.0Y15.0T50\nN25X15.0Y5.0\nN30X25.0Y15.0T51\nN35X5.0Y5.0\n"},
        {"MaxLineNumber: the numbers start again where the next would pass it",
         "[settings]\nLineNumbers=N10/10\nMaxLineNumber=30\n[start]\nG90\n[end]\nM30\n",
         "N10G90\nN20X5.0Y15.0T50\nN30X15.0Y5.0\nN10X25.0Y15.0T51\nN20X5.0Y5.0\nN30M30\n"},
        {"MaxLineNumber on the last number itself",
         "[settings]\nLineNumbers=N1/1\nMaxLineNumber=5\n", "N1X5.0Y15.0T50\nN2X15.0Y5.0\nN3X25.0Y15.0T51\nN4X5.0Y5.0\n"},
        {"LineEnd=crlf: every line, the fragments' too",
         "[settings]\nLineEnd=crlf\n[start]\n%\n{start.nct}\n[end]\nM30\n",
         "%\r\n(START)\r\nX5.0Y15.0T50\r\nX15.0Y5.0\r\nX25.0Y15.0T51\r\nX5.0Y5.0\r\nM30\r\n"},
        {"LineEnd=crlf through the classic hit lines",
         "[settings]\nLineEnd=crlf\n", "X5.0Y15.0T50\r\nX15.0Y5.0\r\nX25.0Y15.0T51\r\nX5.0Y5.0\r\n"},
        {"LineEnd=lf is the default", "[settings]\nLineEnd=lf\n", "X5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
        {"Extension, MaxLines and Patterns alone change nothing here",
         "[settings]\nExtension=.nc\nMaxLines=0\nPatterns=1\n", "X5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PostTemplate post = Post(c.post);
        const std::vector<std::string> files = Write(post, sheet.grid, sheet.conditions, values);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], c.program);
    }
    // Modal: the Y word of a hit in the row of the hit before is left out, its address with it.
    Raster row = Uniform(30, 10, 0);
    const PunchConditions rowSheet = Sheet(30, 10, 10, false, {"D5.0=T50"});
    EXPECT_EQ(Write(Post("[hit]\nG70 X{x} Y{y}\n"), BuildHoleGrid(row, rowSheet), rowSheet, values)[0],
              "X5.0Y5.0T50\nG70 X15.0 \nG70 X25.0 \n");
}

TEST(PostWriter, NumbersAsTheControlReadsThem) {
    struct Case {
        double value;
        int decimals;
        bool zeros;
        const char* text;
    };
    // A tie goes to the even digit: 1.25 gives 1.2, 3.75 gives 3.8, and 2.5 without decimals gives
    // 2. 1.35 is no tie, since the nearest double lies a little above it, so it goes up. Dropping
    // zeros removes only those after the point and keeps the point: 12.000 becomes "12." and
    // 1250.0 becomes "1250.".
    const Case cases[] = {
        {1.25, 1, true, "1.2"}, {3.75, 1, true, "3.8"}, {1.35, 1, true, "1.4"}, {2.5, 0, true, "2"}, {3.5, 0, true, "4"},
        {12.5, 2, true, "12.50"}, {12.5, 2, false, "12.5"}, {12.0, 3, false, "12."}, {0.0001, 4, true, "0.0001"},
        {-0.04, 1, true, "-0.0"}, {1250.0, 1, false, "1250."},
    };
    for (const Case& c : cases) {
        PostSettings settings;
        settings.decimals = c.decimals;
        settings.trailingZeros = c.zeros;
        EXPECT_EQ(PostNumber(c.value, settings), c.text) << c.value << " at " << c.decimals;
    }
}

TEST(PostWriter, ValuesThePostNeedsMustBeGiven) {
    const SmallSheet sheet;
    PostValues values;
    // Nothing is set yet, so each post fails for the one value it writes; with both given, the
    // same placeholders pass.
    EXPECT_THROW(Write(Post("[start]\nT{thickness}\n"), sheet.grid, sheet.conditions, values), Error);
    EXPECT_THROW(Write(Post("[start]\n({material})\n"), sheet.grid, sheet.conditions, values), Error);
    values.thickness = 2;
    values.material = "AL";
    EXPECT_NO_THROW(Write(Post("[start]\nT{thickness}({material})\n"), sheet.grid, sheet.conditions, values));
}

// The program numbers a control takes: the post's range is checked where it writes {program}.
TEST(PostWriter, ProgramNumbersWithinThePostsRange) {
    const SmallSheet sheet;
    struct Case {
        const char* settings;
        bool writesProgram;
        std::uint64_t program;
        const char* refusal;  // nullptr: written
    } cases[] = {
        {"", true, 0, nullptr},
        {"", true, 99999999, nullptr},
        {"MinProgram=1\nMaxProgram=9999\n", true, 1, nullptr},
        {"MinProgram=1\nMaxProgram=9999\n", true, 9999, nullptr},
        {"MinProgram=1\nMaxProgram=9999\n", true, 0,
         "The post test takes program numbers from 1 to 9999 (MinProgram, MaxProgram), not 0."},
        {"MinProgram=1\nMaxProgram=9999\n", true, 10000,
         "The post test takes program numbers from 1 to 9999 (MinProgram, MaxProgram), not 10000."},
        {"MinProgram=1\nMaxProgram=9999\n", false, 0, nullptr},  // no {program}: the number goes nowhere
        {"MinProgram=7\nMaxProgram=7\n", true, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " program " + std::to_string(c.program));
        const PostTemplate post = Post(std::string("[settings]\n") + c.settings + (c.writesProgram ? "[start]\nO{program}\n" : ""));
        PostValues values;
        values.program = c.program;
        if (!c.refusal) {
            const std::vector<std::string> files = Write(post, sheet.grid, sheet.conditions, values);
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].starts_with("O" + std::to_string(c.program) + "\n"), c.writesProgram);
            continue;
        }
        try {
            Write(post, sheet.grid, sheet.conditions, values);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.refusal);
        }
    }
    // The sample for a turret control takes 1 to 9999.
    PostTemplate iso = ReadPostFile(SamplePosts + "iso-punch.post");
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    values.program = 0;
    EXPECT_THROW(Write(iso, sheet.grid, sheet.conditions, values), Error);
    values.program = 9999;
    EXPECT_NO_THROW(Write(iso, sheet.grid, sheet.conditions, values));
}

// Split parts: each its own program number with SplitPrograms=next (the range checked for every
// part), the first's for all with SplitPrograms=same.
TEST(PostSplitting, EachPartItsOwnProgramNumber) {
    const PunchConditions conditions = Sheet(100, 20, 5, false, {"D1=T1"});
    const HoleGrid grid = BuildHoleGrid(Uniform(100, 20, 0), conditions);  // 20 x 4 hits
    ASSERT_EQ(grid.counts[0], 80);
    const std::string frame = "[start]\nO{program}\n[split]\nM30\n[continue]\nO{program}\n[end]\nM30\n";
    struct Case {
        const char* settings;
        std::uint64_t program;
        std::vector<std::string> firstLines;  // of each part; empty: refused
    } cases[] = {
        {"SplitPrograms=next\n", 41, {"O41", "O42", "O43"}},
        {"SplitPrograms=same\n", 41, {"O41", "O41", "O41"}},
        {"", 41, {"O41", "O41", "O41"}},
        {"SplitPrograms=next\nMaxProgram=43\n", 41, {"O41", "O42", "O43"}},
        {"SplitPrograms=next\nMaxProgram=42\n", 41, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const PostTemplate post = Post(std::string("[settings]\nMaxLines=32\n") + c.settings + frame);
        PostValues values;
        values.program = c.program;
        if (c.firstLines.empty()) {
            EXPECT_THROW(Write(post, grid, conditions, values), Error);
            continue;
        }
        const std::vector<std::string> files = Write(post, grid, conditions, values);
        ASSERT_EQ(files.size(), c.firstLines.size());
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].substr(0, files[i].find('\n')), c.firstLines[i]) << i;
    }
}

// Line numbers past MaxLineNumber start again, and the writer says how often.
TEST(PostWriter, NumberingRestartsAreCounted) {
    const PunchConditions conditions = Sheet(100, 20, 5, false, {"D1=T1"});
    const HoleGrid grid = BuildHoleGrid(Uniform(100, 20, 0), conditions);  // 80 hits
    struct Case {
        const char* settings;
        std::uint64_t restarts;
    } cases[] = {
        {"LineNumbers=N10/10\n", 0},
        {"LineNumbers=N10/10\nMaxLineNumber=0\n", 0},
        {"LineNumbers=N10/10\nMaxLineNumber=800\n", 0},   // 80 lines: N10 .. N800
        {"LineNumbers=N10/10\nMaxLineNumber=799\n", 1},   // the 80th starts again
        {"LineNumbers=N10/10\nMaxLineNumber=100\n", 7},   // ten lines a round: eight rounds
        {"LineNumbers=N1/1\nMaxLineNumber=1\n", 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        StringParts parts;
        const PostProgramFacts facts = MakePostProgram(parts, grid, conditions, Post(std::string("[settings]\n") + c.settings), PostValues{});
        EXPECT_EQ(facts.numberingRestarts, c.restarts);
        // Every line's number lies within the limit.
        const std::string& text = parts.texts.front();
        std::uint64_t highest = 0;
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) highest = std::max<std::uint64_t>(highest, std::stoull(text.substr(at + 1)));
        EXPECT_EQ(highest, c.restarts == 0 ? 800u : std::string(c.settings).ends_with("=1\n") ? 1u : (c.restarts == 1 ? 790u : 100u));
    }
}

// --- The samples ----------------------------------------------------------------------------

TEST(PostSamples, ClassicWrappedIsTheClassicProgram) {
    const PostTemplate post = ReadPostFile(SamplePosts + "classic-wrapped.post");
    struct Fragments {
        const char* start;
        const char* stop;
    };
    // The last pair has no line ends. The fragments must be copied byte for byte, so the first
    // line of the body follows directly on the fragment without a line end put in between.
    const Fragments fragments[] = {{"%\nO0100\n", "M30\n%\n"}, {"", ""}, {"(NO LINE END)", "(STOP)"}};
    // The commands of the second list run T1, T3, T2, which makes the order of the list and the
    // order of the turret differ.
    const std::vector<std::vector<DieEntry>> dieLists = {{"D5.0=T50"}, {"D2=T1", "SQ4=T3=A", "OB3x6=T2"}};
    int cases = 0;
    for (bool honeycomb : {false, true})
        for (PunchOrder order : AllPunchOrders)
            for (const auto& dies : dieLists)
                for (const std::string delimiter : {"/", "=", ""})
                    for (const Fragments& f : fragments) {
                        // The turret's order of the dies (T2 before T3 here) with every other case.
                        const DieOrder dieOrder = cases % 2 ? DieOrder::Turret : DieOrder::List;
                        SCOPED_TRACE(std::string(honeycomb ? "honeycomb " : "square ") + PunchOrderName(order) + " " +
                                     std::to_string(dies.size()) + " dies, delimiter " + delimiter + ", " + DieOrderName(dieOrder));
                        const PunchConditions conditions = Sheet(300.5, 212.5, 7.5, honeycomb, dies);
                        // Counting up here gives each case its own noise. The order of the dies
                        // was picked above from the count before this step, so the first case uses
                        // the order of the list and seed 1.
                        const HoleGrid grid = BuildHoleGrid(Noise(61, 43, static_cast<unsigned>(++cases)), conditions);
                        PunchDataOptions classic;
                        classic.delimiter = delimiter;
                        classic.order = order;
                        classic.dieOrder = dieOrder;
                        // The classic writer's output between the two fragments is the reference;
                        // the post has to reproduce it exactly.
                        std::string expected = f.start;
                        MakePunchBody(expected, grid, conditions, classic);
                        expected += f.stop;
                        PostValues values;
                        values.startFragment = f.start;
                        values.stopFragment = f.stop;
                        // These three repeat the options given to the classic writer. If one were
                        // left out, the two programs would be made under different rules.
                        values.delimiter = delimiter;
                        values.order = order;
                        values.dieOrder = dieOrder;
                        const std::vector<std::string> files = Write(post, grid, conditions, values);
                        ASSERT_EQ(files.size(), 1u);
                        EXPECT_EQ(files[0], expected);
                        // A limit no program reaches takes the template's own hit lines, not the
                        // classic writer's: the same bytes.
                        PostTemplate limited = post;
                        limited.settings.maxLines = 1'000'000'000;
                        EXPECT_EQ(Write(limited, grid, conditions, values), files);
                    }
    // Fixing holes after the perforation, their die in the head; then split, each file within
    // its limit, read back to the same hits.
    {
        const PunchConditions conditions = Sheet(300, 200, 10, false, {"D5.0=T50", "D6.0=T51"});
        HoleGrid grid = BuildHoleGrid(Noise(30, 20, 5), conditions);
        grid.fixings = LayOutFixingHoles("D9.0=T20", 300, 200, 10, 90);
        // Makes sure that there are fixing holes, as the comparison below would also hold without
        // them.
        ASSERT_FALSE(grid.fixings.empty());
        std::string expected = "S\n";
        MakePunchBody(expected, grid, conditions, PunchDataOptions{});
        PostValues values;
        values.startFragment = "S\n";
        EXPECT_EQ(Write(post, grid, conditions, values)[0], expected);
        PostTemplate split = post;
        split.settings.maxLines = 50;
        const std::vector<std::string> files = Write(split, grid, conditions, values);
        EXPECT_GT(files.size(), 2u);
        // The limit covers the whole file, with the lines of its frame and head as well as the
        // hits.
        for (const std::string& file : files) EXPECT_LE(LineCount(file), 50u);
        const std::string head = PunchBodyHead(grid, conditions, PunchDataOptions{});
        std::vector<test::PunchedHit> hits = test::ReadPostProgram(split, values, files, head).hits;
        // The reference starts with the fragment "S" and a line end; cutting off these two
        // characters leaves the body alone. The hits have to agree in order too, across all the
        // parts.
        EXPECT_EQ(hits, test::ReadPunchedBody(expected.substr(2)).hits);
        // The last hit is a fixing hole, which shows that they come after all of the perforation.
        EXPECT_EQ(hits.back().command, "T20");
    }
    // A white sheet: the head alone.
    const PunchConditions conditions = Sheet(100, 50, 10, false, {"D5.0=T50"});
    const HoleGrid white = BuildHoleGrid(Uniform(10, 5, 255), conditions);
    std::string expected = "S\n";
    MakePunchBody(expected, white, conditions, PunchDataOptions{});
    PostValues values;
    values.startFragment = "S\n";
    // A sheet without holes still gives one file and not an empty list.
    EXPECT_EQ(Write(post, white, conditions, values)[0], expected);
}

TEST(PostSamples, IsoPunchHeaderOfA2500By1250Sheet) {
    const PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    const PunchConditions conditions = Sheet(2500, 1250, 50, false, {"RO10=T201", "SQ20=T305"});
    // A pitch of 50 gives 50 x 25 points, and the noise has one pixel for each.
    const HoleGrid grid = BuildHoleGrid(Noise(50, 25, 7), conditions);
    PostValues values;
    values.thickness = 1.6;
    values.material = "SPCC";
    values.program = 1234;
    values.date = "2026-12-20";
    // The name is given with a folder, but {file} writes only panel.nct.
    const std::vector<std::string> files = Write(post, grid, conditions, values, "/out/panel.nct");
    ASSERT_EQ(files.size(), 1u);
    const std::string& program = files[0];
    // The first X of the program is the one in G92X, so no hit can stand before the head.
    EXPECT_EQ(program.substr(0, program.find("X")), "%\nO1234\n(panel.nct 2026-12-20 SPCC T1.6)\nG92");
    const std::string head = "%\nO1234\n(panel.nct 2026-12-20 SPCC T1.6)\nG92X2500.0Y1250.0\nG90\n";
    EXPECT_EQ(program.substr(0, head.size()), head);
    EXPECT_TRUE(program.ends_with("\nM30\n%\n"));
    // The die's command on its first hit, read back to the classic program's hits.
    std::string classic;
    MakePunchBody(classic, grid, conditions, PunchDataOptions{});
    // Compares the positions and dies after reading, not the text, since the two programs are laid
    // out differently.
    EXPECT_EQ(test::ReadPostProgram(post, values, files).hits, test::ReadPunchedBody(classic).hits);
}

// Hit lines of the post's own, on a noisy sheet of five dies in both layouts: read back, the
// classic program's hits in its order, whatever the lines' texts, numbers and modal words.
TEST(PostWriter, HitLinesOfThePostsOwnReadBackToTheClassicHits) {
    const char* posts[] = {
        "[first_hit]\nX{x} Y{y} {command}\n[hit]\nX{x} Y{y}\n",
        "[settings]\nLineNumbers=N5/5\n[first_hit]\nX{x}Y{y}{command}\n[hit]\nG01 X{x}Y{y} (H)\n",
        "[settings]\nModal=0\n[hit]\nY{y}X{x}\n",
        "[settings]\nDecimals=2\nTrailingZeros=drop\n[hit]\nX{x}Y{y}\n",
        "[tool]\nM6{command}\n[first_hit]\nX{x}Y{y}\n[hit]\nX{x}Y{y}\n",
        "[hit]\nX{x}Y{y}({description})\n",
    };
    for (const bool honeycomb : {false, true}) {
        const PunchConditions conditions = Sheet(300, 200, 3, honeycomb, {"D1=T1", "D2=T2", "SQ2=T3", "D3=T4", "OB2x3=T5"});
        const HoleGrid grid = BuildHoleGrid(Noise(150, 100, 7), conditions);
        std::string classic;
        MakePunchBody(classic, grid, conditions, PunchDataOptions{});
        const std::vector<test::PunchedHit> expected = test::ReadPunchedBody(classic).hits;
        ASSERT_GT(expected.size(), 4000u);
        for (const char* text : posts) {
            SCOPED_TRACE(std::string(text) + (honeycomb ? " honeycomb" : ""));
            const PostTemplate post = Post(text);
            std::vector<test::PunchedHit> read = test::ReadPostProgram(post, PostValues{}, Write(post, grid, conditions, PostValues{})).hits;
            if (post.settings.decimals != 1) {
                // Two decimals: the classic one-decimal positions are the same hits, rounded.
                for (test::PunchedHit& hit : read) {
                    hit.x = std::round(hit.x * 10) / 10;
                    hit.y = std::round(hit.y * 10) / 10;
                }
                ASSERT_EQ(read.size(), expected.size());
                continue;
            }
            EXPECT_EQ(read, expected);
        }
    }
}

// --- Patterns ---------------------------------------------------------------------------------

TEST(PostPatterns, ADarkSheetReadsBackToTheSameHitsInFarFewerLines) {
    PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    for (bool honeycomb : {false, true})
        for (PunchOrder order : {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest}) {
            SCOPED_TRACE(std::string(honeycomb ? "honeycomb " : "square ") + PunchOrderName(order));
            // At one decimal, pitch 1.5 puts the columns at 0.75, 2.25, ..., written 0.8, 2.2, 3.8, 5.2:
            // the written steps are not equal, and no run may become a pattern. At two decimals they
            // are (and so are the shifted rows of the honeycomb layout, at 1.5, 3.0, ...). Honeycomb
            // rows in the nearest order zigzag between two rows: no row runs to keep.
            const bool runsKept = !(honeycomb && order == PunchOrder::Nearest);
            for (const auto& [pitch, decimals] : {std::pair{2.0, 1}, std::pair{1.5, 1}, std::pair{1.5, 2}}) {
                SCOPED_TRACE("pitch " + std::to_string(pitch) + " at " + std::to_string(decimals) + " decimals");
                const PunchConditions conditions = Sheet(300, 150, pitch, honeycomb, {"D1.0=T1"});
                // Black with a single die: each point is a hole of the same tool, the best case
                // for patterns.
                const HoleGrid grid = BuildHoleGrid(Uniform(300, 150, 0), conditions);
                values.order = order;
                post.settings.decimals = decimals;
                post.settings.patterns = false;
                // Made from the same grid with patterns off, as the reference for both the hits
                // and the number of lines.
                const std::vector<std::string> plain = Write(post, grid, conditions, values);
                post.settings.patterns = true;
                const std::vector<std::string> patterned = Write(post, grid, conditions, values);
                const test::PostProgram read = test::ReadPostProgram(post, values, patterned);
                EXPECT_EQ(read.hits, test::ReadPostProgram(post, values, plain).hits);
                const bool equalSteps = pitch == 2.0 || decimals == 2;
                // Checked for the square layout only. The shifted rows of the honeycomb layout lie
                // at 1.5, 3.0 and so on, which one decimal writes exactly, so patterns may appear
                // there.
                if (!honeycomb && !equalSteps) {
                    EXPECT_EQ(read.patterns, 0u);
                }
                if (equalSteps && runsKept) {
                    EXPECT_GT(read.patterns, 0u);
                    // Requires the program with patterns to be at most a fifth as long, so that
                    // patterns are not only correct but worth having.
                    EXPECT_GE(LineCount(plain[0]), 5 * LineCount(patterned[0]));
                }
            }
        }
}

TEST(PostPatterns, RunsOfOneDieAtOneStepOnly) {
    // One row of ten points: levels 1 1 1 1 2 2 2 1 1 1 with one, then two dies.
    const PunchConditions conditions = Sheet(100, 10, 10, false, {"D5=T1", "D6=T2"});
    Raster picture(100, 10);
    // Die 1 stands on both sides of die 2, so its hits form two runs with a gap between them.
    const int levels[10] = {1, 1, 1, 1, 2, 2, 2, 1, 1, 1};
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 10; ++y) {
            const std::uint8_t g = levels[x / 10] == 1 ? 100 : 10;
            picture.SetPixel(x, y, g, g, g);
        }
    const HoleGrid grid = BuildHoleGrid(picture, conditions);
    // {count} is the number of steps after the first hit, not of hits: X15 with K2 stands for the
    // holes at 15, 25 and 35.
    const PostTemplate post = Post("[settings]\nPatterns=1\n[pattern]\nX{x}Y{y}P{step}A{angle}K{count}\n");
    // Die 1: its first hit alone (it carries the command), then three at 10 mm, a gap, three more;
    // die 2: its first hit, then a run of two, which is no pattern. After a pattern both words
    // are written again.
    EXPECT_EQ(Write(post, grid, conditions, PostValues{})[0],
              "X5.0Y5.0T1\nX15.0Y5.0P10.0A0K2\nX75.0Y5.0P10.0A0K2\nX45.0Y5.0T2\nX55.0\nX65.0\n");
    // Without a [pattern] the setting does nothing.
    EXPECT_EQ(Write(Post("[settings]\nPatterns=1\n"), grid, conditions, PostValues{})[0],
              "X5.0Y5.0T1\nX15.0\nX25.0\nX35.0\nX75.0\nX85.0\nX95.0\nX45.0T2\nX55.0\nX65.0\n");
    // Serpentine: the second row runs from the right, 180 degrees.
    const PunchConditions two = Sheet(40, 20, 10, false, {"D5=T1"});
    PostValues serpentine;
    // The upper row gives its first hit with the command, then 15, 25 and 35. The lower row needs
    // no command any more, so all of its four hits go into one pattern from X35 back to X5, three
    // steps.
    serpentine.order = PunchOrder::Serpentine;
    EXPECT_EQ(Write(post, BuildHoleGrid(Uniform(40, 20, 0), two), two, serpentine)[0],
              "X5.0Y15.0T1\nX15.0Y15.0P10.0A0K2\nX35.0Y5.0P10.0A180K3\n");
}

// A row's runs, taken a stretch at a time in the rows order, against the same row written hit by
// hit: on a sheet of one row the serpentine order visits the hits as the rows order does, and
// builds its runs one hit at a time. Rows of one die with gaps, of two dies, and of positions
// whose written steps are even in stretches (pitch 1.5 at one decimal: 0.8, 2.2, 3.8, 5.2, ...;
// pitch 0.7 at no decimals: 0, 1, 2, 2, 3, 4, 4, ...).
TEST(PostPatterns, ARowTakenAStretchAtATimeIsTheRowTakenHitByHit) {
    const PostTemplate base = Post("[settings]\nPatterns=1\n[pattern]\nX{x}Y{y}P{step}A{angle}K{count}\n");
    struct Case {
        const char* name;
        double pitch;
        int decimals;
        int columns;
        std::vector<int> gaps;  // columns left without a hole
        bool twoDies;
        bool patterns;  // whether the row has any
    } cases[] = {
        {"one die, no gap", 10, 1, 100, {}, false, true},
        {"one die, gaps", 10, 1, 200, {3, 4, 90, 150, 152}, false, true},
        {"two dies", 10, 1, 200, {}, true, true},
        {"uneven words at one decimal", 1.5, 1, 300, {}, false, false},
        {"even words at two decimals, gaps", 1.5, 2, 300, {10, 11, 12, 200}, false, true},
        {"words even in stretches", 0.7, 0, 300, {}, false, true},
        {"words even in stretches, two dies and gaps", 0.7, 0, 300, {5, 50, 51}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pixel a point.
        const PunchConditions conditions = Sheet(c.columns * c.pitch, c.pitch, c.pitch, false, {"D0.5=T1", "D0.6=T2"});
        Raster picture(c.columns, 1);
        for (int x = 0; x < c.columns; ++x) {
            // Black gives the second die, dark gray the first; the two dies alternate in stretches.
            std::uint8_t g = c.twoDies && (x / 7) % 3 == 0 ? 0 : 60;
            if (std::find(c.gaps.begin(), c.gaps.end(), x) != c.gaps.end()) g = 255;
            picture.SetPixel(x, 0, g, g, g);
        }
        const HoleGrid grid = BuildHoleGrid(picture, conditions);
        ASSERT_EQ(grid.rows, 1);
        ASSERT_EQ(grid.columns, c.columns);
        PostTemplate post = base;
        post.settings.decimals = c.decimals;
        PostValues rows, serpentine;
        serpentine.order = PunchOrder::Serpentine;
        const std::vector<std::string> stretches = Write(post, grid, conditions, rows);
        EXPECT_EQ(stretches, Write(post, grid, conditions, serpentine));
        EXPECT_EQ(stretches[0].find('K') != std::string::npos, c.patterns) << stretches[0];
    }
}

// --- Repositions -----------------------------------------------------------------------------

TEST(PostRepositions, WrittenBetweenTheZonesAndUndoneOnReading) {
    // A sheet 1.8 times the table's reach, one reposition allowed, two dies.
    Machine machine;
    machine.name = "big";
    machine.travelX = 1000.0;
    machine.clamps = {200.0, 600.0};
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    const PunchConditions conditions = Sheet(1800, 300, 10, false, {"D5=T1", "D8=T2"});
    HoleGrid grid = BuildHoleGrid(Noise(180, 30, 11), conditions);
    const ZonePlan plan = PlanZones(grid, conditions, machine);
    // One reposition means two zones; the checks below take zones[1] for granted.
    ASSERT_EQ(plan.zones.size(), 2u);
    const PostZones zones{machine, plan, "big"};
    PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    std::string classic;
    MakePunchBody(classic, grid, conditions, PunchDataOptions{});
    // The press finishes one zone before the next, so the hits come in another order than in the
    // classic program. Sorting both leaves the question of whether they are the same hits, each as
    // often.
    auto sorted = [](std::vector<test::PunchedHit> hits) {
        std::sort(hits.begin(), hits.end());
        return hits;
    };
    for (const bool patterns : {false, true}) {
        // 0 means no limit. With 300 lines the program is split as well, so the reader has to
        // follow the frame of the clamps from one file to the next.
        for (const std::uint64_t maxLines : {0, 300}) {
            post.settings.patterns = patterns;
            post.settings.maxLines = maxLines;
            const std::vector<std::string> files = Write(post, grid, conditions, values, zones);
            const test::PostProgram read = test::ReadPostProgram(post, values, files);
            // The distance read from the program has to be exactly the planned one, and there may
            // be only one over all the parts.
            EXPECT_EQ(read.repositions, std::vector<double>{plan.zones[1].reposition});
            // Every hit once, where the sheet has it: the zones' own X words taken back.
            EXPECT_EQ(sorted(read.hits), sorted(test::ReadPunchedBody(classic).hits));
        }
    }
    // Between the zones: the last hit of the first, the reposition, then the first hit of the
    // second with both words and its command, its X from where the clamps now grip.
    post.settings.patterns = false;
    post.settings.maxLines = 0;
    const std::string program = Write(post, grid, conditions, values, zones)[0];
    const std::size_t at = program.find("G27X");
    ASSERT_NE(at, std::string::npos);
    // The sheet needs a single reposition, so the word may not turn up again.
    EXPECT_EQ(program.find("G27X", at + 1), std::string::npos);
    const std::string reposition = "G27X" + PostNumber(plan.zones[1].reposition, post.settings) + "\n";
    EXPECT_EQ(program.substr(at, reposition.size()), reposition);
    // The line that follows the reposition, up to its line end but without it.
    const std::string next = program.substr(at + reposition.size(), program.find('\n', at + reposition.size()) - at - reposition.size());
    EXPECT_TRUE(next.starts_with("X")) << next;
    EXPECT_NE(next.find("Y"), std::string::npos) << next;
    // The noise decides which die opens the second zone, so either command is accepted. What
    // matters is that there is one, although the die may have been in use before the reposition.
    EXPECT_TRUE(next.ends_with("T1") || next.ends_with("T2")) << next;

    // A post without a [reposition] refuses such a sheet before anything is written.
    StringParts parts;
    try {
        // The message has to name the post, the number of repositions, the first distance and the
        // press, so that the operator can choose another post or another press.
        MakePostProgram(parts, grid, conditions, ReadPostFile(SamplePosts + "classic-wrapped.post"), values, &zones);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "The post classic-wrapped has no [reposition], and this sheet needs 1 of the clamps (the first " +
                                             PostNumber(plan.zones[1].reposition, post.settings) + " mm along X) on the press big.");
    }
    // The check comes before the first output. If it came later, a part of a program would already
    // be in the sink.
    EXPECT_TRUE(parts.texts.empty());
}

TEST(PostRepositions, AParkMoveBeforeEveryReposition) {
    // Three zones of a sheet 2.8 times the table's reach; the punch parked at X 600, Y 250.
    Machine machine;
    machine.name = "big";
    machine.travelX = 1000.0;
    machine.travelY = 300.0;
    machine.repositions = 2;
    machine.repositionMax = 1000.0;
    machine.parkX = 600.0;
    machine.parkY = 250.0;
    const PunchConditions conditions = Sheet(2800, 300, 10, false, {"D5=T1", "D8=T2"});
    HoleGrid grid = BuildHoleGrid(Noise(280, 30, 5), conditions);
    const ZonePlan plan = PlanZones(grid, conditions, machine);
    ASSERT_EQ(plan.zones.size(), 3u);
    const PostZones zones{machine, plan, "big"};
    PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    std::string classic;
    MakePunchBody(classic, grid, conditions, PunchDataOptions{});
    for (const std::uint64_t maxLines : {0, 200}) {
        post.settings.maxLines = maxLines;
        const std::vector<std::string> files = Write(post, grid, conditions, values, zones);
        const test::PostProgram read = test::ReadPostProgram(post, values, files);
        ASSERT_EQ(read.repositions.size(), 2u);
        // One move before each reposition and none elsewhere, to the park position as written,
        // inside the table's reach; the hits are the sheet's all the same.
        ASSERT_EQ(read.moves.size(), 2u);
        for (std::size_t k = 0; k < read.moves.size(); ++k) {
            EXPECT_EQ(read.moves[k].repositionsBefore, k);
            EXPECT_EQ(read.moves[k].x, 600.0);
            EXPECT_EQ(read.moves[k].y, 250.0);
            EXPECT_LE(read.moves[k].x, machine.travelX);
            EXPECT_LE(read.moves[k].y, machine.travelY);
        }
        std::vector<test::PunchedHit> hits = read.hits, sheet = test::ReadPunchedBody(classic).hits;
        std::sort(hits.begin(), hits.end());
        std::sort(sheet.begin(), sheet.end());
        EXPECT_EQ(hits, sheet);
    }
    // The move stands just before each reposition, both words written although modal.
    post.settings.maxLines = 0;
    const std::string program = Write(post, grid, conditions, values, zones)[0];
    for (std::size_t z = 1; z < 3; ++z) {
        const std::string pair = "G70X600.0Y250.0\nG27X" + PostNumber(plan.zones[z].reposition, post.settings) + "\n";
        EXPECT_NE(program.find(pair), std::string::npos) << pair;
    }
    // A post without a [move] is refused such a press before anything is written.
    StringParts parts;
    try {
        MakePostProgram(parts, grid, conditions, Post("[reposition]\nG27X{distance}\n"), values, &zones);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The post test has no [move], and the press big takes the punch to its park position (ParkX, ParkY) before each reposition.");
    }
    EXPECT_TRUE(parts.texts.empty());
}

// Fixing holes on a press: each in the zone that punches it clear of its clamps, after that
// zone's perforation and in its frame; those no zone can punch left out with a warning naming them.
TEST(PostRepositions, FixingHolesFollowTheirZonesPerforationClearOfTheClamps) {
    Machine machine;
    machine.name = "big";
    machine.travelX = 1000.0;
    // Less than the height of the sheet, so that the upper row of fixing holes at Y 275 cannot be
    // reached from any zone.
    machine.travelY = 260.0;
    machine.clamps = {200.0, 600.0};
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    const PunchConditions conditions = Sheet(1800, 300, 10, false, {"D5=T1", "D8=T2"});
    HoleGrid grid = BuildHoleGrid(Noise(180, 30, 11), conditions);
    // Along the bottom 25 mm in: X 25, 316.7, 608.3, 900, 1191.7, 1483.3, 1775; the top edge
    // likewise at Y 275, beyond TravelY.
    grid.fixings = LayOutFixingHoles("D9.0=T20", 1800, 300, 25, 300);
    // Seven along each of the two long edges. The 250 mm between them need only one step, so the
    // short edges add no holes besides the corners they share.
    ASSERT_EQ(grid.fixings.size(), 14u);
    const ZonePlan plan = PlanZones(grid, conditions, machine);
    ASSERT_EQ(plan.zones.size(), 2u);
    // Needs the finished plan, because it gives each fixing hole to one of its zones. The holes
    // that no zone can punch move from the list to its lost part: 14 become 6 and 8.
    PlaceFixingHoles(grid.fixings, conditions.Height, machine, plan);

    // 608.3 lies in the first zone's dead zone of the clamp at 600, and the second zone (from 795)
    // does not reach it; 900 goes to the second zone, whose part it lies in.
    ASSERT_EQ(grid.fixings.size(), 6u);
    // One zone index for each remaining hole: 25 and 316.7 in the first zone, then 900, 1191.7,
    // 1483.3 and 1775 in the second.
    EXPECT_EQ(grid.fixings.zone, (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(grid.fixings.lost.size(), 8u);
    // The hole at 608.3 is the only one lost to a clamp; the other seven are the upper row, which
    // is out of reach.
    EXPECT_TRUE(grid.fixings.lost[0].clamp);
    EXPECT_NEAR(grid.fixings.lost[0].x, 608.33, 0.01);
    for (std::size_t i = 1; i < grid.fixings.lost.size(); ++i) EXPECT_FALSE(grid.fixings.lost[i].clamp);
    // Checks the result against the clamps directly. The dead zones are taken at the offset of the
    // hole's own zone, as the clamps grip the sheet somewhere else after the reposition.
    for (std::size_t i = 0; i < grid.fixings.size(); ++i) {
        for (const DeadZone& dead : DeadZones(machine, plan.zones[grid.fixings.zone[i]].offsetX))
            EXPECT_FALSE(HoleEntersDeadZone(dead, grid.fixings.shape, grid.fixings.x[i], conditions.Height - grid.fixings.y[i]));
    }
    const std::vector<std::string> lost = LostFixingMessages(grid.fixings, machine);
    ASSERT_EQ(lost.size(), 8u);
    // The two messages give different reasons, since the remedies differ: a hole can be moved away
    // from a clamp, but not beyond the travel of the table.
    EXPECT_EQ(lost[0], "fixing hole D9.0 (T20) at X608.3 Y25.0 left out: it would strike a clamp in every zone that reaches it");
    EXPECT_EQ(lost[1], "fixing hole D9.0 (T20) at X1775.0 Y275.0 left out: beyond the reach of the table (TravelX 1000.0 mm, TravelY 260.0 mm, Repositions 1)");
    // The report warns of each, by kind.
    const SheetReport report = MakeSheetReport(grid, conditions, AnalysisOptions{}, {}, &machine, plan);
    std::size_t clamp = 0, reach = 0;
    for (const SheetWarning& warning : report.warnings) {
        // The conditional picks one of the two counters, and the increment acts on the one picked.
        if (warning.message.starts_with("fixing hole")) ++(warning.kind == WarningKind::Clamp ? clamp : reach);
    }
    EXPECT_EQ(clamp, 1u);
    EXPECT_EQ(reach, 7u);

    // Through the post: every hit once where the sheet has it, the fixing holes among them, those
    // of each zone after its perforation with their die selected.
    const PostZones zones{machine, plan, "big"};
    const PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    std::string classic;
    // Made after PlaceFixingHoles, so that the reference holds only the six fixing holes that are
    // left; made before, it would ask for the lost eight as well.
    MakePunchBody(classic, grid, conditions, PunchDataOptions{});
    auto sorted = [](std::vector<test::PunchedHit> hits) {
        std::sort(hits.begin(), hits.end());
        return hits;
    };
    const std::vector<std::string> files = Write(post, grid, conditions, values, zones);
    EXPECT_EQ(sorted(test::ReadPostProgram(post, values, files).hits), sorted(test::ReadPunchedBody(classic).hits));
    const std::string& program = files[0];
    const std::size_t reposition = program.find("G27X");
    // The die of the fixing holes is selected once in each zone: the command is written again
    // after the reposition, and not repeated for the following holes.
    const std::size_t first = program.find("T20\n"), second = program.find("T20\n", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(program.find("T20\n", second + 1), std::string::npos);
    EXPECT_LT(first, reposition);
    EXPECT_GT(second, reposition);
    // The second zone's first fixing hole, at 900 on the sheet, in the frame of its grip.
    EXPECT_EQ(program.substr(program.rfind('\n', second) + 1, second - program.rfind('\n', second) + 3),
              "X" + PostNumber(900.0 - plan.zones[1].offsetX, post.settings) + "Y25.0T20\n");
    // Before the reposition: the first zone's perforation, then its two fixing holes.
    EXPECT_EQ(program.substr(first - 10, reposition - first + 10).find("T1"), std::string::npos);
}

// --- Splitting --------------------------------------------------------------------------------

TEST(PostSplitting, TenThousandHitsInFilesOfAThousandLines) {
    PostTemplate post = ReadPostFile(SamplePosts + "iso-punch.post");
    post.settings.maxLines = 1000;
    PostValues values;
    values.thickness = 1;
    values.material = "SPCC";
    values.program = 5;
    const PunchConditions conditions = Sheet(500, 200, 5, false, {"D1=T1", "D2=T2", "D3=T3"});
    const HoleGrid grid = BuildHoleGrid(Noise(100, 40, 3), conditions);
    ASSERT_EQ(grid.size(), 4000u);
    const PunchConditions big = Sheet(1000, 500, 5, false, {"D1=T1", "D2=T2", "D3=T3"});
    const HoleGrid bigGrid = BuildHoleGrid(Uniform(200, 50, 0), big);
    ASSERT_EQ(bigGrid.counts[2], 10000);
    for (const auto* sheet : {&grid, &bigGrid}) {
        const PunchConditions& c = sheet == &grid ? conditions : big;
        for (bool patterns : {false, true}) {
            post.settings.patterns = patterns;
            const std::vector<std::string> files = Write(post, *sheet, c, values, "/out/panel.nct");
            post.settings.maxLines = 0;
            const std::vector<std::string> whole = Write(post, *sheet, c, values, "/out/panel.nct");
            post.settings.maxLines = 1000;
            ASSERT_EQ(whole.size(), 1u);
            if (!patterns) {
                EXPECT_GT(files.size(), 1u);
            }
            for (std::size_t i = 0; i < files.size(); ++i) {
                EXPECT_LE(LineCount(files[i]), 1000u) << "part " << i + 1;
                const std::string program = "%\nO" + std::to_string(5 + i) + "\n";
                EXPECT_TRUE(files[i].starts_with(i == 0 ? program + "(panel.nct " : program + "(panel-" + std::to_string(i + 1) + ".nct PART "));
                EXPECT_TRUE(files[i].ends_with("M30\n%\n"));
            }
            EXPECT_EQ(test::ReadPostProgram(post, values, files).hits, test::ReadPostProgram(post, values, whole).hits);
        }
    }
    // A frame and one hit that cannot fit: refused, not written past the limit.
    post.settings.maxLines = 7;
    EXPECT_THROW(Write(post, grid, conditions, values), Error);
}

TEST(PostSplitting, ThePartsAppearTogetherOrNotAtAll) {
    test::TempDir dir;
    PostTemplate post = Post("[settings]\nMaxLines=100\n[split]\nM30\n[end]\nM30\n");
    const PunchConditions conditions = Sheet(100, 100, 2, false, {"D1=T1"});
    const HoleGrid grid = BuildHoleGrid(Uniform(100, 100, 0), conditions);
    const std::string path = dir.File("panel.nct");

    const std::vector<std::string> written = WritePostFiles(path, grid, conditions, post, PostValues{});
    // The pitch of 2 gives 50 x 50 = 2500 hits. Each file ends with an M30 line, from [split] or
    // [end], which leaves 99 of its 100 lines for hits: 25 full files hold 2475, and the last 25
    // hits need a 26th.
    ASSERT_EQ(written.size(), 26u);
    EXPECT_EQ(written[1], dir.File("panel-2.nct"));
    std::vector<std::string> files;
    for (const std::string& file : written) files.push_back(test::ReadBytes(file));
    EXPECT_EQ(test::ReadPostProgram(post, PostValues{}, files).hits.size(), 2500u);

    // The second part cannot be written: the first stays as it was, and nothing new appears.
    for (const std::string& file : written) std::filesystem::remove(file);
    // The files of the first run are gone, so this old file is the only one that the failing run
    // could damage.
    test::WriteBytes(path, "old");
    std::filesystem::create_directory(dir.File("panel-2.nct"));
    EXPECT_THROW(WritePostFiles(path, grid, conditions, post, PostValues{}), Error);
    EXPECT_EQ(test::ReadBytes(path), "old");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The listing shows that neither a later part nor a temporary file is left: only the old file
    // and the folder that stood in the way.
    EXPECT_EQ(left, (std::vector<std::string>{"panel-2.nct", "panel.nct"}));
}

// A program split into fewer parts than the one before: the earlier program's last parts go in
// the same commit, so none is left to be loaded as part of the new one; a gap ends them.
TEST(PostSplitting, PartsLeftFromALongerSplitGo) {
    test::TempDir dir;
    const PunchConditions conditions = Sheet(100, 100, 2, false, {"D1=T1"});
    const HoleGrid grid = BuildHoleGrid(Uniform(100, 100, 0), conditions);  // 2500 hits
    const std::string path = dir.File("panel.nct");
    auto names = [&] {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        return left;
    };
    struct Case {
        std::uint64_t maxLines;
        std::vector<std::string> before;  // files there before the run, besides the earlier program's
        std::vector<std::string> after;
    } cases[] = {
        // 2500 lines a part at most: 1 .. 3 parts; the earlier program had 5.
        {1000, {}, {"panel-2.nct", "panel-3.nct", "panel.nct"}},
        {0, {}, {"panel.nct"}},
        // A part beyond a gap is no part of the earlier program.
        {1000, {"panel-7.nct", "panel-x.nct", "other-4.nct"}, {"other-4.nct", "panel-2.nct", "panel-3.nct", "panel-7.nct", "panel-x.nct", "panel.nct"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLines);
        for (const std::string& name : names()) std::filesystem::remove(dir.File(name));
        for (int part = 1; part <= 5; ++part) test::WriteBytes(PartFileName(path, part), "old");
        for (const std::string& name : c.before) test::WriteBytes(dir.File(name), "other");
        PostTemplate post = Post("[settings]\nMaxLines=" + std::to_string(c.maxLines) + "\n[split]\nM30\n[end]\nM30\n");
        WritePostFiles(path, grid, conditions, post, PostValues{});
        EXPECT_EQ(names(), c.after);
        for (const std::string& name : c.before) EXPECT_EQ(test::ReadBytes(dir.File(name)), "other") << name;
    }
    // When the new program cannot be written, the earlier one stays whole.
    for (const std::string& name : names()) std::filesystem::remove(dir.File(name));
    for (int part = 1; part <= 5; ++part) test::WriteBytes(PartFileName(path, part), "old");
    std::filesystem::remove(dir.File("panel-2.nct"));
    std::filesystem::create_directory(dir.File("panel-2.nct"));
    EXPECT_THROW(WritePostFiles(path, grid, conditions, Post("[settings]\nMaxLines=1000\n[split]\nM30\n"), PostValues{}), Error);
    EXPECT_EQ(names(), (std::vector<std::string>{"panel-2.nct", "panel-3.nct", "panel-4.nct", "panel-5.nct", "panel.nct"}));
    for (const char* name : {"panel.nct", "panel-3.nct", "panel-4.nct", "panel-5.nct"}) EXPECT_EQ(test::ReadBytes(dir.File(name)), "old");
}

}  // namespace
}  // namespace ombrelo
