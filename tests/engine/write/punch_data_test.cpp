// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data body: header, die summaries with the delimiter, modal X/Y words, commands, errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/punch_data.h"
#include "tests/engine/engine_fixtures.h"
#include "support/straightforward.h"

namespace ombrelo {
namespace {

using test::Conditions;
using test::FakeConditionsDialog;
using test::UniformRaster;

constexpr std::uint8_t Light = 128;  // level 1 of 2 dies
constexpr std::uint8_t Dark = 0;     // level 2 of 2 dies

// 31 x 20 pixels, sampled at (5, 5), (15, 5), (25, 5), (5, 15), (15, 15), (25, 15): levels 1 0 2 / 2 1 0.
Raster ExamplePicture() {
    Raster raster = UniformRaster(31, 20, 255);
    raster.SetPixel(5, 5, Light, Light, Light);
    raster.SetPixel(25, 5, Dark, Dark, Dark);
    raster.SetPixel(5, 15, Dark, Dark, Dark);
    raster.SetPixel(15, 15, Light, Light, Light);
    return raster;
}

std::string Body(const Picture& picture, const PunchConditions& conditions, PunchDataOptions options = {}) {
    std::string text;
    MakePunchBody(text, picture, conditions, options);
    return text;
}

TEST(MakePunchBody, TheSevenLineExample) {
    EXPECT_EQ(Body(ExamplePicture(), Conditions(31, 20, 10, false, {"D5.0=T50", "D8.0=T51"})),
              "(X31Y20)\n"
              "(D5.0/T50 2 PANCH)\n"
              "(D8.0/T51 2 PANCH)\n"
              "X5.0Y15.0T50\n"
              "X15.0Y5.0\n"
              "X25.0Y15.0T51\n"
              "X5.0Y5.0\n");
}

TEST(MakePunchBody, TheDelimiterReplacesEveryEquals) {
    struct Case { const char* delimiter; const char* first; const char* second; };
    const Case cases[] = {
        {"/", "(D5.0/T50 2 PANCH)", "(D8.0/T51 2 PANCH)"},
        {"=", "(D5.0=T50 2 PANCH)", "(D8.0=T51 2 PANCH)"},
        {"", "(D5.0T50 2 PANCH)", "(D8.0T51 2 PANCH)"},
        {"->", "(D5.0->T50 2 PANCH)", "(D8.0->T51 2 PANCH)"},
        {"==", "(D5.0==T50 2 PANCH)", "(D8.0==T51 2 PANCH)"},
        {" ", "(D5.0 T50 2 PANCH)", "(D8.0 T51 2 PANCH)"},
        {"\x81\x5E", "(D5.0\x81\x5ET50 2 PANCH)", "(D8.0\x81\x5ET51 2 PANCH)"},
    };
    for (const auto& c : cases) {
        PunchDataOptions options;
        options.delimiter = c.delimiter;
        const auto lines = test::Lines(Body(ExamplePicture(), Conditions(31, 20, 10, false, {"D5.0=T50", "D8.0=T51"}), options));
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[1], c.first) << '"' << c.delimiter << '"';
        EXPECT_EQ(lines[2], c.second) << '"' << c.delimiter << '"';
        EXPECT_EQ(lines[3], "X5.0Y15.0T50");  // the commands never see the delimiter
        EXPECT_EQ(lines[5], "X25.0Y15.0T51");
    }
}

TEST(MakePunchBody, ACommandWithEqualsIsWrittenWhole) {
    const Raster raster = UniformRaster(30, 10, 0);
    for (const char* delimiter : {"/", "=", "=="}) {
        PunchDataOptions options;
        options.delimiter = delimiter;
        const std::string summary = std::string("(P1") + delimiter + "T5" + delimiter + "A 3 PANCH)\n";
        EXPECT_EQ(Body(raster, Conditions(30, 10, 10, false, {"P1=T5=A"}), options),
                  "(X30Y10)\n" + summary + "X5.0Y5.0T5=A\nX15.0\nX25.0\n");
    }
}

TEST(MakePunchBody, DiesWithoutHolesAreLeftOut) {
    Raster raster = UniformRaster(30, 10, 255);
    raster.SetPixel(5, 5, 0, 0, 0);
    raster.SetPixel(25, 5, 0, 0, 0);
    EXPECT_EQ(Body(raster, Conditions(30, 10, 10, false, {"A=T1", "B=T2", "C=T3"})),
              "(X30Y10)\n(C/T3 2 PANCH)\n"
              "X5.0Y5.0T3\nX25.0\n");
}

TEST(MakePunchBody, TheModalWordsRunOnAcrossDies) {
    // One row: the second die's first hole keeps the row's Y.
    Raster row = UniformRaster(30, 10, 255);
    row.SetPixel(5, 5, Light, Light, Light);
    row.SetPixel(15, 5, Dark, Dark, Dark);
    row.SetPixel(25, 5, Light, Light, Light);
    EXPECT_EQ(Body(row, Conditions(30, 10, 10, false, {"A=T1", "B=T2"})),
              "(X30Y10)\n(A/T1 2 PANCH)\n(B/T2 1 PANCH)\n"
              "X5.0Y5.0T1\nX25.0\nX15.0T2\n");

    // One column, square: the next hole straight below gets only a Y word, across dies too.
    Raster column = UniformRaster(10, 30, 255);
    column.SetPixel(5, 5, Light, Light, Light);
    column.SetPixel(5, 15, Light, Light, Light);
    column.SetPixel(5, 25, Dark, Dark, Dark);
    EXPECT_EQ(Body(column, Conditions(10, 30, 10, false, {"A=T1", "B=T2"})),
              "(X10Y30)\n(A/T1 2 PANCH)\n(B/T2 1 PANCH)\n"
              "X5.0Y25.0T1\nY15.0\nY5.0T2\n");
}

TEST(MakePunchBody, HoneycombRowsAreShiftedSoBothWordsChange) {
    const Raster raster = UniformRaster(20, 20, 0);
    EXPECT_EQ(Body(raster, Conditions(20, 20, 10, true)),
              "(X20Y20)\n(D5.0/T50 3 PANCH)\n"
              "X5.0Y15.0T50\nX15.0\nX10.0Y6.3\n");  // 20 - 13.66; (20, 13.66) lies outside
}

TEST(MakePunchBody, WordsRoundTheStoredValue) {
    // Pitch 2.5 at scale 1: X = 1.25, 3.75, 6.25 and Y = 1.25, 3.75 from the top of a sheet 100 high.
    const Raster raster = UniformRaster(100, 100, 0);
    const auto lines = test::Lines(Body(raster, Conditions(100, 100, 2.5, false)));
    ASSERT_GT(lines.size(), 45u);
    EXPECT_EQ(lines[0], "(X100Y100)");
    EXPECT_EQ(lines[1], "(D5.0/T50 1600 PANCH)");
    EXPECT_EQ(lines[2], "X1.2Y98.8T50");
    EXPECT_EQ(lines[3], "X3.8");
    EXPECT_EQ(lines[4], "X6.2");
    EXPECT_EQ(lines[5], "X8.8");
    EXPECT_EQ(lines[42], "X1.2Y96.2");
    EXPECT_EQ(lines.size(), 2u + 1600u);
}

TEST(MakePunchBody, HeaderInTheGeneralForm) {
    const Raster raster = UniformRaster(10, 10, 255);
    struct Case { double width, height; const char* separator; const char* header; };
    const Case cases[] = {
        {300, 212.5, ".", "(X300Y212.5)\n"},
        {300.5, 200, ".", "(X300.5Y200)\n"},
        {300.5, 200, ",", "(X300,5Y200)\n"},
        {100.25, 1.0 / 3.0, ".", "(X100.25Y0.333333333333333)\n"},
        {1e15, 2e15, ".", "(X1E15Y2E15)\n"},
    };
    for (const auto& c : cases) {
        PunchDataOptions options;
        options.decimalSeparator = c.separator;
        // A white picture: the header alone.
        EXPECT_EQ(Body(raster, Conditions(c.width, c.height, c.width / 4, false), options), c.header);
    }
}

TEST(MakePunchBody, TheCommaSeparatorStaysOutOfTheWords) {
    const Raster raster = UniformRaster(30, 10, 0);
    PunchDataOptions options;
    options.decimalSeparator = ",";
    EXPECT_EQ(Body(raster, Conditions(30.5, 10, 10, false), options),
              "(X30,5Y10)\n(D5.0/T50 3 PANCH)\nX5.0Y5.0T50\nX15.0\nX25.0\n");
}

TEST(MakePunchBody, NegativePitchWritesTheHeaderOnly) {
    const Raster raster = UniformRaster(10, 10, 0);
    EXPECT_EQ(Body(raster, Conditions(300, 200, -10, false)), "(X300Y200)\n");
}

TEST(MakePunchBody, AppendsToTheText) {
    std::string text = "start\n";
    MakePunchBody(text, UniformRaster(10, 10, 0), Conditions(10, 10, 10, false), {});
    EXPECT_EQ(text, "start\n(X10Y10)\n(D5.0/T50 1 PANCH)\nX5.0Y5.0T50\n");
}

std::string ErrorOfBody(const Picture& picture, const PunchConditions& conditions, std::string& text) {
    try {
        MakePunchBody(text, picture, conditions, {});
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(MakePunchBody, WritesNothingWhenTheGridIsRefused) {
    const Raster raster = UniformRaster(10, 10, 0);
    struct Case { PunchConditions conditions; const char* message; };
    const Case cases[] = {
        {Conditions(100, 100, 0, false), "The pitch is zero: the hole grid cannot be laid out (division by zero)."},
        {Conditions(100, 100, 10, false, std::vector<DieEntry>(300, "D=T")),
         "Too many dies: 300 are listed, at most 255 can be told apart."},
        {Conditions(20000, 20000, 1, true),
         "The hole grid is too large: 23094 rows of 20000 points make 461880000 points, at most 100000000 are "
         "allowed."},
    };
    for (const auto& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(ErrorOfBody(raster, c.conditions, text), c.message);
        EXPECT_EQ(text, "untouched");
    }
}

TEST(MakePunchData, AsksTheDialogWithThePictureSize) {
    FakeConditionsDialog dialog(ModalResultOk,
                                {"31", "20", "0.0", "0.0", "10", false, {"D5.0=T50", "D8.0=T51"}});
    std::string text;
    MakePunchData(text, ExamplePicture(), dialog, {});
    EXPECT_EQ(dialog.shownWith, (std::vector<std::pair<int, int>>{{31, 20}}));
    EXPECT_EQ(text, "(X31Y20)\n(D5.0/T50 2 PANCH)\n(D8.0/T51 2 PANCH)\n"
                    "X5.0Y15.0T50\nX15.0Y5.0\nX25.0Y15.0T51\nX5.0Y5.0\n");

    // The same picture and conditions again: the same body, starting with both words.
    std::string again;
    MakePunchData(again, ExamplePicture(), dialog, {});
    EXPECT_EQ(again, text);
}

TEST(MakePunchData, ReadsTheFieldTexts) {
    FakeConditionsDialog dialog(ModalResultOk, {"3e1", "10.0mm", "0.0", "0.0", " 10", false, {"D5.0=T50"}});
    std::string text;
    MakePunchData(text, UniformRaster(30, 10, 0), dialog, {});
    EXPECT_EQ(text, "(X30Y10)\n(D5.0/T50 3 PANCH)\nX5.0Y5.0T50\nX15.0\nX25.0\n");
}

TEST(MakePunchData, AClosedDialogLeavesTheTextEmpty) {
    FakeConditionsDialog dialog(ModalResultClosed, {"31", "20", "0.0", "0.0", "10", false, {"D5.0=T50"}});
    std::string text = "something";
    MakePunchData(text, ExamplePicture(), dialog, {});
    EXPECT_EQ(text, "");
    EXPECT_EQ(dialog.valuesCalls, 0);
}

TEST(MakePunchData, AFieldTooLargeForADoubleIsRefused) {
    FakeConditionsDialog dialog(ModalResultOk, {"1e400", "20", "0.0", "0.0", "10", false, {"D5.0=T50"}});
    std::string text;
    try {
        MakePunchData(text, ExamplePicture(), dialog, {});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "The hole grid cannot be laid out: its columns (width / pitch = inf) are not a "
                                   "number in the 32-bit range.");
    }
    EXPECT_EQ(text, "");
}


// The body written the plain way: a pass over the grid per die, printf for every word.
std::string PlainHoleLines(const plain::PlainGrid& grid, const PunchConditions& conditions) {
    std::string lines;
    double lastX = -999999.9999, lastY = -999999.9999;
    for (std::size_t level = 1; level <= conditions.Dies.size(); ++level) {
        bool first = true;
        for (const HolePoint& point : grid.points) {
            if (point.Level != static_cast<std::int32_t>(level)) continue;
            char word[64];
            if (point.X != lastX) {
                std::snprintf(word, sizeof word, "X%.1f", point.X);
                lines += word;
                lastX = point.X;
            }
            if (point.Y != lastY) {
                std::snprintf(word, sizeof word, "Y%.1f", conditions.Height - point.Y);
                lines += word;
                lastY = point.Y;
            }
            if (first) lines += SelectionCommand(conditions.Dies[level - 1]);
            first = false;
            lines += '\n';
        }
    }
    return lines;
}

// The words of each column and row are formatted once and copied in slots of 16 bytes or more;
// sheets whose coordinates need longer words must come out the same as printf writes them.
TEST(MakePunchBody, LongWordsComeOutWhole) {
    for (double width : {300.0, 3e15, 7.7e17}) {
        const PunchConditions conditions = Conditions(width, width / 3, width / 7, true, {"D=T1", "E=T2"});
        const Raster picture = UniformRaster(5, 2, 0);
        const std::string body = Body(picture, conditions);
        const std::string expected = PlainHoleLines(plain::BuildPlainGrid(picture, conditions), conditions);
        ASSERT_FALSE(expected.empty()) << width;
        EXPECT_EQ(body.substr(body.size() - expected.size()), expected) << width;
    }
}

// Seeded sheets from a few millimetres up, with dies interleaved point by point: every die's
// lines are written apart and joined, so a line that spilled over the end of its die's room, or
// a join in the wrong place, shows here.
TEST(MakePunchBody, EqualsThePlainWayOnSeededSheets) {
    std::mt19937 random(1220);
    for (int round = 0; round < 200; ++round) {
        const auto [picture, conditions] = test::MakeSeededSheet(random);
        const std::string body = Body(picture, conditions);
        const std::string lines = PlainHoleLines(plain::BuildPlainGrid(picture, conditions), conditions);
        ASSERT_GE(body.size(), lines.size());
        EXPECT_EQ(body.substr(body.size() - lines.size()), lines) << "round " << round;
    }
}

// A seeded noisy raster of gray values from 0 to 230, as the benchmarks use.
Raster NoiseRaster(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto gray = static_cast<std::uint8_t>(random() % 231);
            raster.SetPixel(x, y, gray, gray, gray);
        }
    return raster;
}

// Sheets large enough that the dies are written in groups, one die to a group, or straight into
// the blocks: the body is still the plain way's, and it arrives in few blocks of at most about a
// megabyte (a die's first line may make a short one).
TEST(MakePunchBody, LargeSheetsStreamAsThePlainWayWritesThem) {
    const struct {
        int pictureSide;
        std::uint8_t gray;  // 0: noise
        double side, pitch;
        bool honeycomb;
        int dies;
    } cases[] = {
        {300, 0, 1000, 1, false, 5},   // every die in one group
        {300, 0, 1500, 1, true, 3},    // a group for each die
        {64, 1, 1500, 1, false, 1},    // one die too large for any group: straight into the blocks
    };
    for (const auto& c : cases) {
        const Raster picture = c.gray ? UniformRaster(c.pictureSide, c.pictureSide, 0)
                                      : NoiseRaster(c.pictureSide, c.pictureSide, 1512);
        std::vector<DieEntry> dies;
        for (int k = 1; k <= c.dies; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
        const PunchConditions conditions = Conditions(c.side, c.side, c.pitch, c.honeycomb, dies);
        test::BlockRecorder recorder;
        MakePunchBody(recorder, BuildHoleGrid(picture, conditions), conditions, PunchDataOptions{});
        EXPECT_TRUE(recorder.text == plain::PlainPunchBody(picture, conditions, "/")) << c.side << ", " << c.dies << " dies";
        ASSERT_GT(recorder.sizes.size(), 4u);
        EXPECT_LE(recorder.sizes.size(), recorder.text.size() / TextSink::BlockSize + 2 * dies.size() + 2);
        for (std::size_t size : recorder.sizes) EXPECT_LE(size, TextSink::BlockSize + 256);
    }
}

// The bound used for the free-space check: never below what is written, at most half above it,
// in every punch order.
TEST(PunchBodySizeBound, BoundsTheRealSize) {
    const struct {
        double width, height, pitch;
        bool honeycomb;
        std::uint8_t gray;  // 0: noise
        int dies;
    } cases[] = {
        {100, 100, 10, false, 1, 1},  {1000, 1000, 2, true, 0, 5},  {1000, 500, 2, false, 100, 5},
        {99999, 12, 3, true, 1, 9},   {8, 8, 3, false, 255, 3},     {1e7, 5e6, 2e5, false, 0, 2},
        {640, 480, 1.5, true, 0, 255}, {300, 3000, 1, false, 0, 2},
    };
    for (PunchOrder order : {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest}) {
        for (const auto& c : cases) {
            std::vector<DieEntry> dies;
            for (int k = 1; k <= c.dies; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
            const PunchConditions conditions = Conditions(c.width, c.height, c.pitch, c.honeycomb, dies);
            const Raster picture = c.gray ? UniformRaster(64, 48, c.gray) : NoiseRaster(64, 48, 7);
            const HoleGrid grid = BuildHoleGrid(picture, conditions);
            PunchDataOptions options;
            options.order = order;
            CountingSink real;
            MakePunchBody(real, grid, conditions, options);
            const std::size_t bound = PunchBodySizeBound(grid, conditions, options);
            EXPECT_GE(bound, real.Bytes()) << PunchOrderName(order) << ": " << c.width << " x " << c.height;
            EXPECT_LE(static_cast<double>(bound), 1.5 * static_cast<double>(real.Bytes()))
                << PunchOrderName(order) << ": " << c.width << " x " << c.height << " at " << c.pitch;
        }
    }
}

}  // namespace
}  // namespace ombrelo
