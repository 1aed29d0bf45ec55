// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing: the fixed template, the outline, the circles in grid order, radii and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/write/dxf.h"
#include "engine/grid/hole_grid.h"
#include "engine/base/error.h"
#include "tests/engine/engine_fixtures.h"
#include "support/straightforward.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::FakeConditionsDialog;
using test::Lines;
using test::UniformRaster;

// Goes through the overload that builds the grid itself, so a test can name a picture and
// conditions and compare the finished text in one expression.
std::string Drawing(const Picture& picture, const PunchConditions& conditions) {
    std::string text;
    MakeDxfText(text, picture, conditions);
    return text;
}

// Compares whole lines, blanks included: "CIRCLE" matches the entity's own line alone, and a group
// code must be given with its padding, as in " 40".
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The extents and limits are the sheet plus 10 each way: 300 gives 310.0 and 200 gives 210.0,
// while the lower corners stay at the origin.
TEST(DxfHeader, SheetSizePlusTen) {
    std::string text;
    DxfHeader(text, 300, 200);
    // Group codes are padded to three characters, so the exact comparison also holds the blanks in
    // place. The header is 42 lines long, a share of the 360 counted further down.
    EXPECT_EQ(text,
              "  0\nSECTION\n  2\nHEADER\n"
              "  9\n$INSBASE\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
              "  9\n$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
              "  9\n$EXTMAX\n 10\n310.0\n 20\n210.0\n 30\n0.05\n"
              "  9\n$LIMMIN\n 10\n0.0\n 20\n0.0\n"
              "  9\n$LIMMAX\n 10\n310.0\n 20\n210.0\n"
              "  0\nENDSEC\n");
}

TEST(DxfTables, IsTheFixedTemplate) {
    std::string text;
    DxfTables(text);
    // Size and line count cover the whole template, while the comparisons below look at pieces of
    // it. A line added or lost between those pieces shows up here.
    EXPECT_EQ(text.size(), 1470u);
    const auto lines = Lines(text);
    EXPECT_EQ(lines.size(), 232u);
    EXPECT_EQ(text.back(), '\n');
    // Lines end in a bare line feed. A carriage return would change the byte count and every exact
    // comparison in these tests.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    const std::string start = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n     9\n"
                              "  0\nLTYPE\n  2\nCONTINUOUS\n 70\n    64\n  3\nSOLID\n 72\n    65\n 73\n     0\n 40\n0.0\n"
                              "  0\nLTYPE\n  2\nDASHED\n 70\n    64\n"
                              "  3\n__ __ __ __ __ __ __ __ __ __ __ __ __ __ __\n 72\n    65\n 73\n     2\n"
                              " 40\n3.0\n 49\n2.0\n 49\n-1.0\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    // ENDTAB right after DIVIDE makes it the last line type. Its 73 value announces six dash
    // lengths, and their magnitudes add up to the 40 value: 2 + 1 + 0 + 1 + 0 + 1 = 5.0.
    const std::string divide = "  0\nLTYPE\n  2\nDIVIDE\n 70\n    64\n"
                               "  3\n__ . . __ . . __ . . __ . . __ . . __ . . __\n 72\n    65\n 73\n     6\n"
                               " 40\n5.0\n 49\n2.0\n 49\n-1.0\n 49\n0.0\n 49\n-1.0\n 49\n0.0\n 49\n-1.0\n"
                               "  0\nENDTAB\n";
    EXPECT_NE(text.find(divide), std::string::npos);
    // The drawing uses exactly these two layers: circles go on layer 0 and the outline on layer 1.
    // The table's 70 value has to agree with the number of entries.
    const std::string end = "  0\nTABLE\n  2\nLAYER\n 70\n     2\n"
                            "  0\nLAYER\n  2\n0\n 70\n    64\n 62\n     7\n  6\nCONTINUOUS\n"
                            "  0\nLAYER\n  2\n1\n 70\n    64\n 62\n     7\n  6\nCONTINUOUS\n"
                            "  0\nENDTAB\n  0\nENDSEC\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);

    // Each field holds the text as it stands in the drawing, so count carries its leading blanks.
    struct LineType { const char* name; const char* description; const char* count; const char* total; };
    const LineType types[] = {
        {"HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "     2", "1.5"},
        {"CENTER", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____", "     4", "8.0"},
        {"PHANTOM", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____", "     6", "10.0"},
        {"DOT", "...............................................", "     2", "1.0"},
        {"DOTDASH", "__ . __ . __ . __ . __ . __ . __ . __ . __ . __", "     4", "4.0"},
        {"BORDER", "__ __ . __ __ . __ __ . __ __ . __ __ . __ __", "     6", "7.0"},
    };
    for (const auto& type : types) {
        // The entry is rebuilt from its name up to the total length. Searching for the run as a
        // whole ties each description and count to its own name.
        const std::string entry = std::string("  2\n") + type.name + "\n 70\n    64\n  3\n" + type.description +
                                  "\n 72\n    65\n 73\n" + type.count + "\n 40\n" + type.total + "\n";
        EXPECT_NE(text.find(entry), std::string::npos) << type.name;
    }
}

// The section writers append: what the text held before stays in front. MakeDxfText, in contrast,
// replaces the text.
TEST(DxfBlocks, HasNoBlock) {
    std::string text = "kept\n";
    DxfBlocks(text);
    EXPECT_EQ(text, "kept\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n");
}

// 100.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 100.2. The
// negative end shows that the sign is kept.
TEST(DxfLine, OnLayerOne) {
    std::string text;
    DxfLine(text, 0, 0, 100.25, -0.5);
    EXPECT_EQ(text, "  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                    " 11\n100.2\n 21\n-0.5\n 31\n0.0\n");
}

// The centre is written as given. Turning y upside down is the caller's work: 195 is already 200 -
// 5.
TEST(DxfCircle, OnLayerZero) {
    std::string text;
    DxfCircle(text, 5, 195, 2);
    EXPECT_EQ(text, "  0\nCIRCLE\n  8\n0\n  6\nCONTINUOUS\n 10\n5.0\n 20\n195.0\n 30\n0.0\n 40\n2.0\n");
}

// The four sides run counter-clockwise from the origin, each starting where the last one ended.
// That is 4 + 4 x 18 + 4 = 80 lines; circles, when there are some, stand between the last side and
// ENDSEC.
const std::string Outline300By200 =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n300.0\n 21\n0.0\n 31\n0.0\n"
    "  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n300.0\n 20\n0.0\n 30\n0.0\n 11\n300.0\n 21\n200.0\n 31\n0.0\n"
    "  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n300.0\n 20\n200.0\n 30\n0.0\n 11\n0.0\n 21\n200.0\n 31\n0.0\n"
    "  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n0.0\n 20\n200.0\n 30\n0.0\n 11\n0.0\n 21\n0.0\n 31\n0.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

TEST(MakeDxfText, AWhitePictureGivesTheOutlineAlone) {
    const std::string text = Drawing(UniformRaster(300, 200, 255), Conditions(300, 200, 10, false));
    // The expected text is put together from the section writers in file order, which works
    // because each of them appends.
    std::string expected;
    DxfHeader(expected, 300, 200);
    DxfTables(expected);
    DxfBlocks(expected);
    expected += Outline300By200;
    EXPECT_EQ(text, expected);
    // Header 42, tables 232, blocks 6 and outline 80 lines make 360, the base that the other tests
    // count from.
    EXPECT_EQ(Lines(text).size(), 360u);
}

TEST(MakeDxfText, KCirclesGive360Plus14KLines) {
    for (bool honeycomb : {false, true}) {
        const auto lines = Lines(Drawing(UniformRaster(40, 30, 0), Conditions(40, 30, 10, honeycomb)));
        const std::size_t circles = CountOf(lines, "CIRCLE");
        // A 40 x 30 sheet at pitch 10 has 4 columns and 3 rows, so 12 holes on the square grid. In
        // the honeycomb the shifted middle row loses one, leaving 4 + 3 + 4 = 11.
        EXPECT_EQ(circles, honeycomb ? 4u + 3u + 4u : 12u);
        // A circle is seven pairs of group code and value, hence 14 lines.
        EXPECT_EQ(lines.size(), 360u + 14u * circles);
        EXPECT_EQ(lines[lines.size() - 2], "  0");
        EXPECT_EQ(lines.back(), "EOF");
    }
}

TEST(MakeDxfText, TheCircleOfOneHole) {
    Raster raster = UniformRaster(200, 200, 255);
    // At scale 1 and pitch 10 the first grid point lies half a pitch in, at (5, 5), so this single
    // pixel decides one hole and the rest stay white.
    raster.SetPixel(5, 5, 128, 128, 128);  // level 1 of 2
    const std::string text = Drawing(raster, Conditions(200, 200, 10, false, {"A=T1", "B=T2"}));
    // Level 1 of 2 gives the radius 1/2 x 10 x 0.4 = 2.0, and y is measured from the bottom edge:
    // 200 - 5 = 195.0.
    const std::string circle = "  0\nCIRCLE\n  8\n0\n  6\nCONTINUOUS\n 10\n5.0\n 20\n195.0\n 30\n0.0\n 40\n2.0\n";
    const std::string tail = circle + "  0\nENDSEC\n  0\nEOF\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(Lines(text).size(), 374u);
}

TEST(MakeDxfText, RadiusGrowsWithTheLevel) {
    // Four dies at pitch 10: grays 200, 150, 100, 50 give levels 1 to 4.
    Raster raster = UniformRaster(40, 10, 255);
    const std::uint8_t grays[] = {200, 150, 100, 50};
    // The pixels sit at x = 5, 15, 25 and 35, the centres of the four grid cells, where the levels
    // are sampled.
    for (int i = 0; i < 4; ++i) raster.SetPixel(5 + 10 * i, 5, grays[i], grays[i], grays[i]);
    const auto lines = Lines(Drawing(raster, Conditions(40, 10, 10, false, {"A=T1", "B=T2", "C=T3", "D=T4"})));
    std::vector<std::string> radii;
    std::vector<std::string> xs;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == " 40" && i > 300) radii.push_back(lines[i + 1]);
        // From the word CIRCLE, x is six lines on and y eight, past the layer and line type pairs
        // and the code 10 itself.
        if (lines[i] == "CIRCLE") xs.push_back(lines[i + 6]);
    }
    // With four dies at pitch 10 each level adds 10 x 0.4 / 4 = 1.0 to the radius.
    EXPECT_EQ(radii, (std::vector<std::string>{"1.0", "2.0", "3.0", "4.0"}));
    EXPECT_EQ(xs, (std::vector<std::string>{"5.0", "15.0", "25.0", "35.0"}));
}

TEST(MakeDxfText, OneDieDrawsEveryHoleAtFourTenthsOfThePitch) {
    // Scale 2, honeycomb: the last point of each odd row lies on the picture's right edge.
    const auto lines = Lines(Drawing(UniformRaster(60, 48, 0), Conditions(120, 96, 10, true)));
    // There are 11 rows of 12 points. Counted from 0, the odd rows are 1, 3, 5, 7 and 9, and each
    // loses its last point: 132 - 5 = 127.
    EXPECT_EQ(CountOf(lines, "CIRCLE"), 12u * 11u - 5u);
    std::size_t largest = 0;
    // Starting at 300 matters for this value: the DOTDASH line type in the tables has a total
    // length of 4.0 too and would be counted as a circle.
    for (std::size_t i = 300; i + 1 < lines.size(); ++i) largest += lines[i] == " 40" && lines[i + 1] == "4.0";
    EXPECT_EQ(largest, 12u * 11u - 5u);
}

// The circles written the plain way: one per hole in grid order, printf for every number.
std::string PlainCircles(const Picture& picture, const PunchConditions& conditions) {
    // Sheet units per pixel, taken from the width alone.
    const double scale = conditions.Width / picture.Width();
    const double pitchPx = conditions.Pitch / scale;
    const auto dieCount = static_cast<double>(conditions.Dies.size());
    std::string circles;
    for (const HolePoint& point : plain::BuildPlainGrid(picture, conditions).points) {
        // Level 0 means no hole, so the point takes no place in the drawing.
        if (point.Level == 0) continue;
        // Dividing the pitch by the scale and multiplying it back need not return the same last
        // bit. When a radius lies on a rounding tie that bit decides the printed tenth, so the
        // product is not shortened to Pitch.
        const double radius = static_cast<double>(point.Level) / dieCount * (pitchPx * scale * 0.4);
        char numbers[256];
        // The height less y turns the picture's downward y into the drawing's upward one. Even at
        // a width of 7.7e17 a number takes about 20 characters, so three of them and the codes fit
        // in 256 bytes.
        std::snprintf(numbers, sizeof numbers, " 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n%.1f\n", point.X,
                      conditions.Height - point.Y, radius);
        circles += "  0\nCIRCLE\n  8\n0\n  6\nCONTINUOUS\n";
        circles += numbers;
    }
    return circles;
}

// What follows the last circle. The tests subtract its length from the end of the text to find
// where the circles start.
constexpr std::string_view EndOfDrawing = "  0\nENDSEC\n  0\nEOF\n";

// Circle words are copied from tables in slots of 16 bytes or more: sheets whose coordinates need
// longer words must come out as printf writes them.
TEST(MakeDxfText, LongWordsComeOutWhole) {
    // On the 300 sheet the words are short. At 7.7e17 a coordinate can have 18 digits and ".0", 20
    // characters, more than a 16-byte slot holds.
    for (double width : {300.0, 7.7e17}) {
        const PunchConditions conditions = Conditions(width, width / 3, width / 7, true, {"D=T1", "E=T2"});
        const Raster picture = UniformRaster(5, 2, 0);
        std::string text;
        MakeDxfText(text, picture, conditions);
        const std::string circles = PlainCircles(picture, conditions);
        // Without circles the comparison below would look at the fixed ending alone and pass
        // without testing a single long word.
        ASSERT_FALSE(circles.empty());
        EXPECT_EQ(text.substr(text.size() - circles.size() - EndOfDrawing.size()), circles + std::string(EndOfDrawing))
            << width;
    }
}

TEST(MakeDxfText, CirclesFollowTheGridOrder) {
    Raster raster = UniformRaster(30, 30, 255);
    // The pixels are set in an order that is not the grid's, and the drawing must still go row by
    // row from the top of the picture, left to right within a row.
    raster.SetPixel(25, 15, 0, 0, 0);
    raster.SetPixel(15, 5, 0, 0, 0);
    raster.SetPixel(5, 15, 0, 0, 0);
    const auto lines = Lines(Drawing(raster, Conditions(30, 30, 10, false)));
    std::vector<std::string> centres;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "CIRCLE") centres.push_back(lines[i + 6] + "," + lines[i + 8]);
    // The picture's row y = 5 comes first and is written as 30 - 5 = 25.0. The two holes of row 15
    // follow, x = 5 before x = 25.
    EXPECT_EQ(centres, (std::vector<std::string>{"15.0,25.0", "5.0,15.0", "25.0,15.0"}));
}

TEST(MakeDxfText, HalvesGoToTheEvenTenth) {
    const std::string text = Drawing(UniformRaster(10, 10, 255), Conditions(100.25, 50, 10, false));
    // 100.25 + 10 = 110.25 is exact in binary, a true tie, so it becomes 110.2 and not 110.3.
    EXPECT_NE(text.find("$EXTMAX\n 10\n110.2\n 20\n60.0\n"), std::string::npos);
    EXPECT_NE(text.find("$LIMMAX\n 10\n110.2\n 20\n60.0\n"), std::string::npos);
    EXPECT_NE(text.find("  0\nLINE\n  8\n1\n  6\nCONTINUOUS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n100.2\n"),
              std::string::npos);
}

TEST(MakeDxfText, ReplacesWhatTheTextHeld) {
    std::string text = "old";
    MakeDxfText(text, UniformRaster(300, 200, 255), Conditions(300, 200, 10, false));
    // Eleven characters are the code line with its line feed and the word SECTION: 3 + 1 + 7.
    EXPECT_EQ(text.substr(0, 11), "  0\nSECTION");
    EXPECT_EQ(Lines(text).size(), 360u);
}

// A negative pitch is not refused as zero is: the grid comes out without holes, even on a black
// picture that would otherwise fill every point.
TEST(MakeDxfText, NegativePitchDrawsTheOutlineOnly) {
    EXPECT_EQ(Lines(Drawing(UniformRaster(10, 10, 0), Conditions(300, 200, -10, false))).size(), 360u);
}

// The grid is checked before the text is touched, so a caller who catches the error still has the
// old content.
TEST(MakeDxfText, WritesNothingWhenTheGridIsRefused) {
    const Raster raster = UniformRaster(10, 10, 0);
    struct Case { PunchConditions conditions; const char* message; };
    // The limits from the far side: a pitch of zero, 256 dies where 255 is the most, and 1000 /
    // 0.01 = 100000 points each way, 10^10 against an allowed 10^8.
    const Case cases[] = {
        {Conditions(100, 100, 0, false), "The pitch is zero: the hole grid cannot be laid out (division by zero)."},
        {Conditions(100, 100, 10, false, std::vector<DieEntry>(256, "D=T")),
         "Too many dies: 256 are listed, at most 255 can be told apart."},
        {Conditions(1000, 1000, 0.01, false),
         "The hole grid is too large: 100000 rows of 100000 points make 10000000000 points, at most "
         "100000000 are allowed."},
    };
    for (const auto& c : cases) {
        std::string text = "untouched";
        try {
            MakeDxfText(text, raster, c.conditions);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(text, "untouched");
    }
}

TEST(MakeDxfData, AsksTheDialogThenDraws) {
    FakeConditionsDialog dialog(ModalResultOk, {"300", "200", "0.0", "0.0", "10", false, {"D5.0=T50"}});
    std::string text;
    MakeDxfData(text, UniformRaster(300, 200, 255), dialog);
    // A single entry shows that the dialog was opened once, with the picture's width and height.
    EXPECT_EQ(dialog.shownWith, (std::vector<std::pair<int, int>>{{300, 200}}));
    // The picture is white, so no circle is drawn and the die lists on the two sides need not
    // agree.
    EXPECT_EQ(text, Drawing(UniformRaster(300, 200, 255), Conditions(300, 200, 10, false)));
}

// Closing the dialog is no error but still clears the text, unlike a refused grid, which leaves it
// alone. The dialog's values are not even read.
TEST(MakeDxfData, AClosedDialogLeavesTheTextEmpty) {
    FakeConditionsDialog dialog(ModalResultClosed, {"300", "200", "0.0", "0.0", "10", false, {"D5.0=T50"}});
    std::string text = "something";
    MakeDxfData(text, UniformRaster(300, 200, 255), dialog);
    EXPECT_EQ(text, "");
    EXPECT_EQ(dialog.valuesCalls, 0);
}

// Seeded sheets from a few millimetres up, against circles written the plain way with printf.
TEST(MakeDxfText, EqualsThePlainWayOnSeededSheets) {
    // The fixed seed repeats the same sequence, so the round named in a failure can be run again.
    std::mt19937 random(2012);
    for (int round = 0; round < 200; ++round) {
        const auto [picture, conditions] = test::MakeSeededSheet(random);
        std::string text;
        MakeDxfText(text, picture, conditions);
        const std::string circles = PlainCircles(picture, conditions);
        // Stops before the subtraction below, which is unsigned: a text that is too short would
        // wrap around and send substr out of range.
        ASSERT_GE(text.size(), circles.size() + EndOfDrawing.size());
        EXPECT_EQ(text.substr(text.size() - circles.size() - EndOfDrawing.size()), circles + std::string(EndOfDrawing))
            << "round " << round;
        // Drawn from a grid built first, the drawing is the same to the byte.
        std::string fromGrid;
        MakeDxfText(fromGrid, BuildHoleGrid(picture, conditions), conditions);
        EXPECT_EQ(fromGrid, text) << "round " << round;
    }
}

// A large drawing arrives in blocks of about a megabyte, which together are the drawing.
TEST(MakeDxfText, ALargeDrawingArrivesInBlocks) {
    const Raster picture = UniformRaster(50, 50, 0);
    // Black at pitch 1 on 500 x 500 gives more than 250000 circles of nearly 70 bytes each, well
    // over ten blocks.
    const PunchConditions conditions = Conditions(500, 500, 1, true, {"D1=T1", "D2=T2"});
    test::BlockRecorder recorder;
    MakeDxfText(recorder, BuildHoleGrid(picture, conditions), conditions);
    std::string whole;
    MakeDxfText(whole, picture, conditions);
    EXPECT_EQ(recorder.text, whole);
    ASSERT_GT(recorder.sizes.size(), 10u);
    // A block may run past BlockSize by up to 4096 x 128 = 524288 bytes, because text is handed
    // over after the size is reached and not cut exactly there.
    for (std::size_t size : recorder.sizes) EXPECT_LE(size, TextSink::BlockSize + 4096 * 128);
    // The last block holds whatever is left and may be smaller, so the loop stops one short of it.
    for (std::size_t i = 0; i + 1 < recorder.sizes.size(); ++i) EXPECT_GE(recorder.sizes[i], TextSink::BlockSize);
}

// The bound used for the free-space check: never below what is written, at most half above it.
TEST(DxfSizeBound, BoundsTheRealSize) {
    // The cases mix very long and very short numbers, a white sheet without circles, both grids
    // and the full 255 dies, since each of these shifts the share of fixed text in the total.
    const struct {
        double width, height, pitch;
        bool honeycomb;
        std::uint8_t gray;
        int dies;
    } cases[] = {
        {100, 100, 10, false, 0, 1},      {1000, 1000, 1, true, 0, 5},    {1000, 500, 2, false, 100, 5},
        {99999, 12, 3, true, 0, 9},       {8, 8, 3, false, 255, 3},       {1e7, 5e6, 1e6, false, 0, 2},
        {640, 480, 0.9, true, 200, 255},
    };
    for (const auto& c : cases) {
        std::vector<DieEntry> dies;
        for (int k = 0; k < c.dies; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
        const PunchConditions conditions = Conditions(c.width, c.height, c.pitch, c.honeycomb, dies);
        const HoleGrid grid = BuildHoleGrid(UniformRaster(64, 48, c.gray), conditions);
        // Counts the bytes of the drawing instead of keeping them, so the real size is known
        // without holding the text.
        CountingSink real;
        MakeDxfText(real, grid, conditions);
        const std::size_t bound = DxfSizeBound(grid, conditions);
        EXPECT_GE(bound, real.Bytes()) << c.width << " x " << c.height << " at " << c.pitch;
        // A bound that is far too high would turn down drawings that fit on the disk, so its
        // excess is limited as well.
        EXPECT_LE(static_cast<double>(bound), 1.5 * static_cast<double>(real.Bytes())) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace ombrelo
