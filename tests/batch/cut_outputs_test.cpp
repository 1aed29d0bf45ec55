// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's drawings of the dies and cutting programs: options, settings, refusals.
#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include "batch/batch.h"
#include "engine/write/dies_dxf.h"
#include "engine/write/dxf.h"
#include "engine/write/gcode.h"
#include "engine/write/svg.h"
#include "engine/grid/hole_grid.h"
#include "platform/qt/picture_file.h"
#include "support/dxf_reader.h"
#include "support/files.h"
#include "support/gcode_reader.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;
using test::WriteBytes;

// A number as the JSON report writes it.
std::string JsonNumberText(double value) {
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, 24 characters at most, so 32 are enough. It adds no terminating null, so the string
    // is cut at the returned pointer.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Each test gets a new fixture, and with it its own directory, picture and settings. The tests run
// the command in process, then compare what it wrote with text made by calling the engine directly
// on the same picture and conditions.
class CutOutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stands for the program's folder: Run() names a program path in it, and Settings() writes
        // the ini file beside that path.
        std::filesystem::create_directory(dir.Path() / "bin");
        // 40 x 30 pixels keep the 4:3 of a 400 x 300 mm sheet. The grey falls from 255 in the left
        // column to 255 - 6 * 39 = 21 in the right, so it stays within a byte.
        QImage image(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(255 - 6 * x, 255 - 6 * x, 255 - 6 * x));
        ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
    }

    // The code starts at -1, which is neither of the exit codes the tests expect (0 and 2).
    struct Result {
        int code = -1;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result result;
        result.code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    // The option text may hold several lines joined by newlines, all under the one section. The
    // file stays in force for every later Run() of the same test.
    void Settings(const std::string& option) const { WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\n" + option + "\n"); }

    // The conditions the arguments of Sheet() give.
    PunchConditions Conditions() const {
        // This must be kept in step with Sheet(), or the expected texts drift from the command's.
        // The height is not among the arguments: it is 400 * 30 / 40 = 300, from the picture's
        // proportions.
        PunchConditions conditions;
        conditions.Width = 400;
        conditions.Height = 300;
        conditions.Pitch = 20;
        conditions.Dies = {"D5.0=T50", "SQ8=T51", "OB6x12=T52"};
        return conditions;
    }
    std::vector<std::string> Sheet(std::vector<std::string> more) const {
        std::vector<std::string> args = {picture, "--width", "400", "--pitch", "20", "--die", "D5.0=T50",
                                         "--die", "SQ8=T51", "--die", "OB6x12=T52"};
        // The extra arguments go last, so a further --die becomes the fourth die, after the three
        // listed here.
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    HoleGrid Grid() const { return BuildHoleGrid(ReadPictureFile(picture), Conditions()); }

    // Must be declared before the picture's path, whose initializer uses it.
    test::TempDir dir;
    const std::string picture = dir.File("wave.bmp");
};

TEST_F(CutOutputsTest, TheDiesDrawingFromTheOptionOrTheSetting) {
    std::string dies, levels;
    MakeDiesDxfText(dies, Grid(), Conditions());
    MakeDxfText(levels, Grid(), Conditions());
    const std::string drawing = dir.File("wave.dxf");
    // The runs of this test write to the same path, so each comparison has to come before the next
    // run.
    ASSERT_EQ(Run(Sheet({"-o", drawing, "--dxf-holes", "dies"})).code, 0);
    EXPECT_EQ(ReadBytes(drawing), dies);
    ASSERT_EQ(Run(Sheet({"-o", drawing, "--dxf-holes", "levels"})).code, 0);
    EXPECT_EQ(ReadBytes(drawing), levels);

    Settings("DxfHoles=dies");
    ASSERT_EQ(Run(Sheet({"-o", drawing})).code, 0);
    EXPECT_EQ(ReadBytes(drawing), dies);
    // The setting still says dies here, so this shows that the option on the command line wins
    // over it.
    ASSERT_EQ(Run(Sheet({"-o", drawing, "--dxf-holes", "levels"})).code, 0);
    EXPECT_EQ(ReadBytes(drawing), levels);

    // A refused setting is the classic drawing, with a warning.
    Settings("DxfHoles=outlines");
    // A bad value in the settings still exits with 0, while the same word given to --dxf-holes
    // exits with 2.
    const Result refused = Run(Sheet({"-o", drawing}));
    ASSERT_EQ(refused.code, 0);
    EXPECT_THAT(refused.err, HasSubstr("[OPTION] DxfHoles=outlines: not one of levels, dies"));
    EXPECT_EQ(ReadBytes(drawing), levels);
}

TEST_F(CutOutputsTest, AnSvgFileIsTheEnginesWithTheDiesTextsAsLabels) {
    // The capital extension checks that the kind of output is chosen whatever the case of its
    // letters.
    const std::string drawing = dir.File("wave.SVG");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 4
    // would become part of the last byte.
    ASSERT_EQ(Run(Sheet({"-o", drawing, "--die", "\xE4\xB8\xB8" "4=T53"})).code, 0);
    PunchConditions conditions = Conditions();
    // The engine's conditions hold this die's text in other bytes than the command line's UTF-8,
    // while the labels handed to MakeSvgText keep the UTF-8.
    conditions.Dies.push_back("\x8A\xDB" "4=T53");
    std::string svg;
    MakeSvgText(svg, BuildHoleGrid(ReadPictureFile(picture), conditions), conditions, {},
                {"T50 D5.0", "T51 SQ8", "T52 OB6x12", "T53 \xE4\xB8\xB8" "4"});
    EXPECT_EQ(ReadBytes(drawing), svg);
}

TEST_F(CutOutputsTest, ACuttingProgramFromTheOptionsAndTheSettings) {
    const std::string program = dir.File("wave.NGC");
    ASSERT_EQ(Run(Sheet({"-o", program, "--kerf", "0.3", "--feed", "2000", "--lead-in", "0.4", "--order", "serpentine"})).code, 0);
    CutSettings settings;
    // Fields not set here keep the defaults of CutSettings, so the comparison also ties the
    // command's defaults to the engine's.
    settings.kerf = 0.3, settings.feed = 2000, settings.leadIn = 0.4, settings.order = PunchOrder::Serpentine;
    std::string expected;
    MakeGcodeText(expected, Grid(), Conditions(), settings);
    EXPECT_EQ(ReadBytes(program), expected);

    Settings("Cut=router\nKerf=3\nCutDepth=1.5\nSafeZ=10\nFeed=fast");
    // SafeZ is given twice, 10 in the settings and 12 here; the expected program below uses 12.
    const Result r = Run(Sheet({"-o", dir.File("wave.gcode"), "--safe-z", "12"}));
    ASSERT_EQ(r.code, 0);
    EXPECT_THAT(r.err, HasSubstr("[OPTION] Feed=fast: not a number from 1 to 1000000; the default is used"));
    CutSettings router;
    // The feed is left alone on purpose: the refused Feed=fast must give the default.
    router.tool = CutTool::Router, router.kerf = 3, router.depth = 1.5, router.safeZ = 12;
    MakeGcodeText(expected, Grid(), Conditions(), router);
    EXPECT_EQ(ReadBytes(dir.File("wave.gcode")), expected);
}

TEST_F(CutOutputsTest, TheReportStatesTheCutAndTheDiesLeftOut) {
    // No output is named: --cut is accepted for the report alone. The 0.5 mm die is below the 0.9
    // mm limit in the warning, the other three are well above it.
    const Result r = Run(Sheet({"--die", "D0.5=T9", "--cut", "plasma", "--pierce", "1", "--report", "json"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("die D0.5 (T9): smaller than twice the kerf plus the lead-in (0.9 mm), its holes cannot be cut and are left out"));
    PunchConditions conditions = Conditions();
    conditions.Dies.push_back("D0.5=T9");
    CutSettings settings;
    settings.tool = CutTool::Plasma, settings.pierce = 1;
    const CutTime time = MeasureCut(BuildHoleGrid(ReadPictureFile(picture), conditions), conditions, settings);
    // Guards against a report that matches merely because nothing was cut.
    ASSERT_GT(time.pierces, 0);
    EXPECT_THAT(r.out, HasSubstr("\"cut\": {\"length_mm\": " + JsonNumberText(time.lengthMm) + ", \"pierces\": " +
                                 std::to_string(time.pierces) + ", \"seconds\": " + JsonNumberText(time.seconds) +
                                 ", \"tool\": \"plasma\""));
    EXPECT_THAT(r.out, HasSubstr("\"refused\": [\"die D0.5 (T9): smaller"));
    // Has to stand before the next run, which does write this file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("wave.gcode")));

    // No --cut here: the .gcode ending alone brings in the cut, with the laser as its tool.
    const Result text = Run(Sheet({"-o", dir.File("wave.gcode"), "--report"}));
    ASSERT_EQ(text.code, 0);
    EXPECT_THAT(text.out, HasSubstr("Cut (laser): "));
    EXPECT_THAT(text.out, HasSubstr("Cutting time: "));
    // Without cutting, the report is as it was.
    EXPECT_THAT(Run(Sheet({"--report", "json"})).out, ::testing::Not(HasSubstr("\"cut\"")));
}

// With a press chosen, its clamps' dead zones are drawn on their own layer and group.
TEST_F(CutOutputsTest, ThePressesClampsAreDrawn) {
    WriteBytes(dir.File("press.ini"), "[MACHINE]\nTravelX=2500\nTravelY=1250\nClamps=100,300\nClampWidth=40\nClampDepth=20\nClampClear=5\n");
    const std::string drawing = dir.File("wave.dxf"), svg = dir.File("wave.svg");
    const Result r = Run(Sheet({"-o", drawing, "--dxf-holes", "dies", "--machine", dir.File("press.ini")}));
    ASSERT_EQ(r.code, 0) << r.err;
    const test::DxfDrawing read = test::ReadDxf(ReadBytes(drawing));
    std::vector<std::vector<std::pair<double, double>>> clamps;
    for (const test::DxfEntity& e : read.entities) {
        if (e.layer == "CLAMPS") clamps.push_back(e.points);
    }
    ASSERT_EQ(clamps.size(), 2u);
    // The zone is the clamp widened by its clearance: 40 / 2 + 5 = 25 mm to each side of 100 gives
    // 75 to 125, and the depth is 20 + 5 = 25. The second clamp starts at 300 - 25 = 275.
    EXPECT_EQ(clamps[0], (std::vector<std::pair<double, double>>{{75, 0}, {125, 0}, {125, 25}, {75, 25}}));
    EXPECT_EQ(clamps[1].at(0), (std::pair<double, double>{275, 0}));
    ASSERT_EQ(Run(Sheet({"-o", svg, "--machine", dir.File("press.ini")})).code, 0);
    EXPECT_THAT(ReadBytes(svg), HasSubstr("<g id=\"CLAMPS\""));
    // Without a press there is none.
    ASSERT_EQ(Run(Sheet({"-o", drawing, "--dxf-holes", "dies"})).code, 0);
    EXPECT_EQ(test::ReadDxf(ReadBytes(drawing)).Layer("CLAMPS"), nullptr);

    // The clamps are drawn, not taken out: the cutter's outputs have every hole the sheet has
    // without a press, the punch data fewer (those the clamps would strike).
    auto holes = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = Sheet({"-o", dir.File(name)});
        args.insert(args.end(), extra.begin(), extra.end());
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to
        // return a count.
        EXPECT_EQ(Run(args).code, 0) << name;
        const std::string text = ReadBytes(dir.File(name));
        if (name.ends_with(".svg")) {
            std::size_t n = 0;
            for (std::size_t at = text.find("<circle"); at != std::string::npos; at = text.find("<circle", at + 1)) ++n;
            return n;
        }
        if (name.ends_with(".gcode")) return test::ReadGcode(text).holes.size();
        if (name.ends_with(".dxf")) {
            std::size_t n = 0;
            // The outline and clamp layers are left out of the count; otherwise the two clamps
            // alone would make the run with a press differ.
            for (const test::DxfEntity& e : test::ReadDxf(text).entities) n += e.layer != "SHEET" && e.layer != "CLAMPS";
            return n;
        }
        // The punch data's hit lines: those with a position.
        std::size_t n = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) n += !line.empty() && (line[0] == 'X' || line[0] == 'Y');
        return n;
    };
    const std::vector<std::string> press = {"--machine", dir.File("press.ini")};
    for (const std::string name : {"a.svg", "a.gcode", "a.dxf"}) {
        const std::vector<std::string> dies = name.ends_with(".dxf") ? std::vector<std::string>{"--dxf-holes", "dies"} : std::vector<std::string>{};
        std::vector<std::string> withPress = dies;
        withPress.insert(withPress.end(), press.begin(), press.end());
        // Both calls write the same file, but each reads it back before it returns, so their order
        // does not matter.
        EXPECT_EQ(holes(name, withPress), holes(name, dies)) << name;
    }
    // Strictly fewer: this proves that the clamps do reach some holes, without which the equal
    // counts above would show nothing.
    EXPECT_LT(holes("a.nct", press), holes("a.nct", {}));
}

// A die's Japanese text in the dies' DXF: ASCII escapes, in the one file and in a façade's.
TEST_F(CutOutputsTest, TheDiesTextsOfTheDrawingAreAscii) {
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"--panels", "2x1"}}) {
        std::vector<std::string> args = {picture, "--width", "400", "--pitch", "20", "--die", "\xE4\xB8\xB8" "5=T50",
                                         "--die", "SQ8=T51", "--die", "OB6x12=T52", "-o", dir.File("wave.dxf"), "--dxf-holes", "dies"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        // With --panels 2x1 the first panel's drawing is looked for under a name with its row and
        // column added.
        const std::string text = ReadBytes(dir.File(extra.empty() ? "wave.dxf" : "wave-R1C1.dxf"));
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass the test.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        const test::DxfDrawing drawing = test::ReadDxf(text);
        // A layer name has an underscore in place of the character, and the description keeps it
        // as an escape. That escape is \U+4E38; the 5 after it is the die's size.
        const test::DxfLayer* layer = drawing.Layer("T50__5");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->description, "T50_\\U+4E385");
    }
}

TEST_F(CutOutputsTest, WrongValuesExitWithTwoAndWriteNothing) {
    const std::string drawing = dir.File("wave.dxf");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--dxf-holes", "outlines"}, "--dxf-holes: not one of levels, dies: outlines"},
        {{"--dxf-holes"}, "option --dxf-holes needs a value"},
        {{"--cut", "waterjet"}, "--cut: not one of laser, plasma, router: waterjet"},
        {{"--cut", "laser"}, "--cut needs an output ending in .gcode or .ngc, or none: "},
        {{"--kerf", "-1"}, "--kerf needs a number from 0 to 100: -1"},
        {{"--feed", "0"}, "--feed needs a number from 1 to 1e+06: 0"},
    };
    for (const Case& c : cases) {
        // The arguments before the added ones are valid, so the refusal comes from the case
        // itself. Adding at the end also leaves a bare --dxf-holes without a value, and the .dxf
        // output is what makes --cut laser wrong.
        std::vector<std::string> args = Sheet({"-o", drawing});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // The path is shared by all cases, so a file left by one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(drawing));
    }
}

}  // namespace
}  // namespace ombrelo
