// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's panels, fixing holes, keep-out zones and parallel runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "batch/batch.h"
#include "support/dxf_reader.h"
#include "support/files.h"
#include "support/gcode_reader.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A 24-bit BMP whose gray level runs across it.
std::string StripedBmp(int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes. A width of 60 needs 180 and no padding, while
    // 61 needs 183 and gets 184.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int size = 54 + rowBytes * height;
    // The header starts as zeros, so only the fields that differ from zero are filled in below.
    std::string s(54, '\0');
    // Writes the lowest n bytes of v at an offset of the header, the lowest byte first as BMP
    // requires.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B', s[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    // In order: where the pixels start, the size of the picture header, the width and the height.
    // A positive height means that the rows are stored from the bottom up, so y = 0 below is the
    // bottom row.
    put(10, 54, 4), put(14, 40, 4), put(18, static_cast<std::uint32_t>(width), 4), put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            // The gray climbs by 37 a pixel and wraps at 256: 0, 37, ... 222, then 259 - 256 = 3.
            // Light and dark thus lie close together all over the picture, and each row is shifted
            // by 11 from the one before.
            const char gray = static_cast<char>((x * 37 + y * 11) % 256);
            row[3 * static_cast<std::size_t>(x)] = row[3 * static_cast<std::size_t>(x) + 1] = row[3 * static_cast<std::size_t>(x) + 2] = gray;
        }
        s += row;
    }
    return s;
}

// Each test gets a directory with the picture and a bin folder holding the program's path and its
// start and stop fragments. No run passes --fragments, so the fragments have to lie beside the
// program.
class BatchPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        WriteBytes(dir.File("bin/start.nct"), "%\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\n%\n");
        WriteBytes(picture, StripedBmp(60, 40));
    }
    int Run(std::vector<std::string> args, std::string* errors = nullptr) const {
        std::ostringstream out, err;
        // The picture goes first so that a case may end in an option without its value; placed
        // last, the picture would be taken for the value of "--jobs".
        args.insert(args.begin(), picture);
        const int code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        if (errors) *errors = err.str();
        return code;
    }
    TempDir dir;
    const std::string picture = dir.File("wall.bmp");
};

TEST_F(BatchPanelsTest, EveryPanelAndTheLayoutOneThreadOrMany) {
    const std::vector<std::string> common = {"--width", "200", "--height", "150", "--pitch", "5", "--die", "D2=T1",
                                             "--die", "D4=T2", "--panels", "3x2", "--joint", "8", "--fixing", "D6=T20",
                                             "--fixing-inset", "12", "--keepout", "circle 300 150 40"};
    // The same job on one thread and on six must give the same bytes, so nothing in a file may
    // depend on which panel is finished first.
    for (const char* jobs : {"1", "6"}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--jobs", jobs, "-o", dir.File(std::string("j") + jobs + ".nct")});
        ASSERT_EQ(Run(args), 0) << jobs;
    }
    const std::vector<std::string> parts = {"R1C1", "R1C2", "R1C3", "R2C1", "R2C2", "R2C3", "layout"};
    for (const std::string& part : parts) {
        // The layout is not punch data and has its own endings; its .json is compared here and its
        // .csv is looked at below.
        const std::string extension = part == "layout" ? ".json" : ".nct";
        EXPECT_EQ(ReadBytes(dir.File("j1-" + part + extension)), ReadBytes(dir.File("j6-" + part + extension))) << part;
    }
    const std::string first = ReadBytes(dir.File("j1-R1C1.nct"));
    // 14 characters are "%" and its newline (2), "(X200Y150)" and its newline (11), and the next
    // bracket. The size is that of one panel, not of the whole wall.
    EXPECT_EQ(first.substr(0, 14), "%\n(X200Y150)\n(");
    EXPECT_NE(first.find("(D6/T20 4 PANCH)\n"), std::string::npos);
    // The fixing holes are measured from the corner of their own panel, so the inset of 12 appears
    // unchanged.
    EXPECT_NE(first.find("X12.0Y12.0T20\n"), std::string::npos);
    // With several panels the name given to -o only serves as a stem: j1.nct becomes j1-R1C1.nct
    // and so on.
    EXPECT_FALSE(std::filesystem::exists(dir.File("j1.nct")));
    // The third column starts after two panels and two joints: 2 * (200 + 8) = 416. The second row
    // lies at 0, so rows are numbered from the top while Y is measured from the bottom.
    EXPECT_NE(ReadBytes(dir.File("j1-layout.csv")).find("\nR2C3,2,3,416,0,"), std::string::npos);
}

// A façade of 3 x 2 panels of the picture's own shape (60 x 40) is 180 x 80: at its width the
// picture is 120 mm high, and its lower 40 mm fall off, which is said; a fit chosen says nothing,
// and travels in a job whose reopening makes the same panels.
TEST_F(BatchPanelsTest, APictureFallingOffTheFacadeIsSaidAndAFitTravelsInTheJob) {
    const std::vector<std::string> facade = {"--width", "60", "--pitch", "5", "--die", "D2=T1", "--panels", "3x2"};
    std::vector<std::string> args = facade;
    args.insert(args.end(), {"-o", dir.File("c.nct")});
    std::string err;
    ASSERT_EQ(Run(args, &err), 0) << err;
    EXPECT_EQ(err, "ombrelo-batch: the picture, laid over the facade's width, reaches 40.0 mm below its bottom edge: 33.3 % of "
                   "the picture is not punched (--fit crop, fit or stretch lays it on the facade)\n");
    for (const char* fit : {"crop", "fit", "stretch"}) {
        args = facade;
        args.insert(args.end(), {"--fit", fit, "-o", dir.File(std::string(fit) + ".nct")});
        ASSERT_EQ(Run(args, &err), 0) << err;
        EXPECT_EQ(err, "") << fit;
        // Each lays the picture otherwise than the classic rule: the bottom row of panels differs.
        EXPECT_NE(ReadBytes(dir.File(std::string(fit) + "-R2C1.nct")), ReadBytes(dir.File("c-R2C1.nct"))) << fit;
    }
    args = facade;
    args.insert(args.end(), {"--fit", "crop", "--crop", "0, 100", "--save-job", dir.File("wall.ombrelo"), "-o", dir.File("a.nct")});
    ASSERT_EQ(Run(args, &err), 0) << err;
    const std::string job = ReadBytes(dir.File("wall.ombrelo"));
    for (const char* key : {"\"Fit\"", "\"crop\"", "\"CropX\"", "\"CropY\"", "\"100\""}) EXPECT_NE(job.find(key), std::string::npos) << key;
    std::ostringstream out, reopened;
    ASSERT_EQ(RunBatch(dir.File("bin/ombrelo-batch"), {dir.File("wall.ombrelo"), "-o", dir.File("b.nct")}, out, reopened), 0)
        << reopened.str();
    EXPECT_EQ(reopened.str(), "");
    for (const char* panel : {"R1C1", "R1C2", "R1C3", "R2C1", "R2C2", "R2C3"}) {
        const std::string saved = ReadBytes(dir.File(std::string("a-") + panel + ".nct"));
        EXPECT_EQ(ReadBytes(dir.File(std::string("b-") + panel + ".nct")), saved) << panel;
        if (std::string(panel) != "R1C1") continue;
        // Cropped at the bottom: the top panels are the middle third of the picture, not its top.
        EXPECT_NE(saved, ReadBytes(dir.File("crop-R1C1.nct")));
    }
    args = facade;
    args.insert(args.end(), {"--fit", "zoom", "-o", dir.File("z.nct")});
    EXPECT_EQ(Run(args, &err), 2);
    EXPECT_EQ(err, "ombrelo-batch: --fit needs crop, fit or stretch: zoom\n");
    args = facade;
    args.insert(args.end(), {"--fit", "crop", "--crop", "50", "-o", dir.File("z.nct")});
    EXPECT_EQ(Run(args, &err), 2);
    EXPECT_EQ(err, "ombrelo-batch: --crop needs X,Y, each 0 to 100: 50\n");
}

TEST_F(BatchPanelsTest, WrongValuesExitWithTwo) {
    // The whole of stderr must equal the message. The "40 x 26" case follows from the picture, 40
    // * 40 / 60 = 26.7 cut to 26, and from the inset of 25 that applies without --fixing-inset:
    // holes 25 mm in from both sides would need more than 50 mm.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--panels", "3", "-o", "a.nct"}, "ombrelo-batch: --panels needs COLUMNSxROWS, each 1 to 100, at most 1000 panels: 3\n"},
        {{"--joint", "-2", "-o", "a.nct"}, "ombrelo-batch: --joint needs a number from 0 to 100000: -2\n"},
        {{"--keepout", "rect 1 2", "-o", "a.nct"},
         "ombrelo-batch: --keepout needs \"rect X Y W H\" or \"circle X Y R\" (mm, sizes more than 0): rect 1 2\n"},
        {{"--fixing", "BOLT=T1", "-o", "a.nct"},
         "ombrelo-batch: --fixing: the die names no known shape and size (D9.0, SQ10, RE5x20, OB5x10): BOLT=T1\n"},
        {{"--fixing", "D9=T1", "--width", "40", "-o", "a.nct"},
         "ombrelo-batch: The sheet of 40 x 26 mm is too small for fixing holes 25 mm in from its edges.\n"},
        {{"--jobs", "0", "-o", "a.nct"}, "ombrelo-batch: --jobs needs a whole number from 1 to 1024: 0\n"},
        {{"--jobs"}, "ombrelo-batch: option --jobs needs a value\n"},
    };
    for (const auto& row : rows) {
        std::string err;
        EXPECT_EQ(Run(row.args, &err), 2) << row.message;
        EXPECT_EQ(err, row.message);
    }
    std::string err;
    // A file that cannot be read gives 1, unlike the wrong values above. Only its name is checked,
    // not the wording.
    EXPECT_EQ(Run({"--keepout-dxf", dir.File("none.dxf"), "-o", dir.File("a.nct")}, &err), 1);
    EXPECT_NE(err.find("none.dxf"), std::string::npos);
}

TEST_F(BatchPanelsTest, AKeepOutDrawingSaysWhatItLeavesUnusedAndOneWithoutAnOutlineIsRefused) {
    const std::string header = "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n1\n  0\nENDSEC\n";
    const std::string entities = "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\nnote\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n";
    // A circle of half an inch about (2 in, 1 in): the holes within 12.7 mm of (50.8, 25.4) go.
    WriteBytes(dir.File("inches.dxf"), header + entities + "  0\nCIRCLE\n 10\n2\n 20\n1\n 40\n0.5\n  0\nENDSEC\n  0\nEOF\n");
    WriteBytes(dir.File("nothing.dxf"), entities + "  0\nENDSEC\n  0\nEOF\n");
    const std::vector<std::string> sheet = {"--width", "90", "--height", "60", "--pitch", "5", "--die", "D2=T1"};
    std::vector<std::string> args = sheet;
    args.insert(args.end(), {"--keepout-dxf", dir.File("inches.dxf"), "-o", dir.File("a.nct")});
    std::string err;
    ASSERT_EQ(Run(args, &err), 0) << err;
    EXPECT_EQ(err, "ombrelo-batch: " + dir.File("inches.dxf") + ": 1 TEXT, 1 LINE ignored\n");
    args = sheet;
    args.insert(args.end(), {"--keepout", "circle 50.8 25.4 12.7", "-o", dir.File("b.nct")});
    ASSERT_EQ(Run(args, &err), 0) << err;
    EXPECT_EQ(ReadBytes(dir.File("a.nct")), ReadBytes(dir.File("b.nct")));

    args = sheet;
    args.insert(args.end(), {"--keepout-dxf", dir.File("nothing.dxf"), "-o", dir.File("c.nct")});
    EXPECT_EQ(Run(args, &err), 1);
    EXPECT_EQ(err, "ombrelo-batch: " + dir.File("nothing.dxf") + ": no closed outline to take as a keep-out zone\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.nct")));
}

// The fixing holes in every output: after the perforation, as a die of their own (a layer, a
// group, a die's cut, a post's lines with their command), apart from a perforation die that is
// the same die.
TEST_F(BatchPanelsTest, FixingHolesInEveryOutputAfterThePerforation) {
    const std::vector<std::string> common = {"--width", "200", "--pitch", "5", "--die", "D2=T1", "--die", "D6=T20",
                                             "--fixing", "D6=T20", "--fixing-inset", "12"};
    auto run = [&](const std::string& name, std::vector<std::string> more = {}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"-o", dir.File(name)});
        std::string err;
        EXPECT_EQ(Run(args, &err), 0) << name << ": " << err;
        return ReadBytes(dir.File(name));
    };
    // Worked by hand: 200 x 133 mm, 12 mm in, the corners only (300 mm apart at most), round
    // from the bottom-left corner.
    const std::vector<std::pair<double, double>> fixings = {{12, 12}, {188, 12}, {188, 121.0}, {12, 121.0}};
    const std::string classic = run("classic.nct");
    ASSERT_TRUE(classic.ends_with("X12.0Y12.0T20\nX188.0\nY121.0\nX12.0\nM30\n%\n"));

    // The dies' DXF: a layer of their own in a colour of its own, their entities last.
    const test::DxfDrawing dxf = test::ReadDxf(run("dies.dxf", {"--dxf-holes", "dies"}));
    const test::DxfLayer* layer = dxf.Layer("FIX_T20_D6");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(dxf.Layer("T20_D6"), nullptr);
    EXPECT_NE(layer->colour, dxf.Layer("T20_D6")->colour);
    EXPECT_EQ(layer->description, "T20_D6");
    std::vector<std::pair<double, double>> drawn;
    std::size_t firstFixing = dxf.entities.size(), lastHole = 0;
    for (std::size_t i = 0; i < dxf.entities.size(); ++i) {
        const test::DxfEntity& e = dxf.entities[i];
        if (e.layer == "FIX_T20_D6") {
            EXPECT_EQ(e.type, "CIRCLE");
            EXPECT_EQ(e.radius, 3.0);
            drawn.push_back(e.points.at(0));
            firstFixing = std::min(firstFixing, i);
        } else if (e.layer.starts_with("T")) {
            lastHole = i;
        }
    }
    EXPECT_EQ(drawn, fixings);
    EXPECT_GT(lastHole, 0u);
    EXPECT_GT(firstFixing, lastHole);

    // The SVG: their group, the last one, with its label.
    const std::string svg = run("out.svg");
    const std::size_t group = svg.find("<g id=\"FIX_T20\" inkscape:groupmode=\"layer\" inkscape:label=\"FIX T20 D6\"");
    ASSERT_NE(group, std::string::npos);
    EXPECT_GT(group, svg.find("<g id=\"T20\""));
    EXPECT_EQ(svg.substr(group).find("<g", 2), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"12.0\" cy=\"12.0\" r=\"3.0\"/>\n<circle cx=\"188.0\" cy=\"12.0\" r=\"3.0\"/>\n"
                       "<circle cx=\"188.0\" cy=\"121.0\" r=\"3.0\"/>\n<circle cx=\"12.0\" cy=\"121.0\" r=\"3.0\"/>\n</g>\n</svg>\n",
                       group),
              std::string::npos);

    // The laser's program: cut last, as a die of their own, each as a full circle round its centre.
    const std::string gcode = run("out.gcode");
    const test::GcodeProgram program = test::ReadGcode(gcode);
    ASSERT_GT(program.holes.size(), fixings.size());
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        const test::GcodeMove& arc = program.holes[program.holes.size() - fixings.size() + i].moves.back();
        EXPECT_EQ(arc.motion, 3);
        EXPECT_NEAR(arc.cx, fixings[i].first, 1e-9);
        EXPECT_NEAR(arc.cy, fixings[i].second, 1e-9);
    }
    EXPECT_NE(gcode.find("(FIX_T20_D6: round 6.0 mm, kerf 0.2 mm)\nF3000.0\nG0 X14.4 Y12.0\n"), std::string::npos);
    EXPECT_GT(gcode.find("(FIX_T20_D6"), gcode.rfind("(T20_D6"));

    // Through a post whose hits are its own lines: after the perforation, the first with the command.
    std::filesystem::create_directory(dir.Path() / "bin/posts");
    WriteBytes(dir.File("bin/posts/two.post"), "[settings]\nDecimals=2\n[start]\n%\n[end]\nM30\n");
    EXPECT_TRUE(run("post.nct", {"--post", dir.File("bin/posts/two.post")}).ends_with("\nX12.00Y12.00T20\nX188.00\nY121.00\nX12.00\nM30\n"));

    // Fixing holes too small for the kerf: left out of the program with a warning naming them.
    std::string err;
    std::vector<std::string> small = {"--width", "200", "--pitch", "5", "--die", "D2=T1", "--fixing", "D0.6=T21",
                                      "--fixing-inset", "12", "-o", dir.File("small.gcode")};
    ASSERT_EQ(Run(small, &err), 0);
    EXPECT_EQ(err, "ombrelo-batch: fixing die D0.6 (T21): smaller than twice the kerf plus the lead-in (0.9 mm), the fixing holes "
                   "cannot be cut and are left out\n");
    const std::string refused = ReadBytes(dir.File("small.gcode"));
    EXPECT_NE(refused.find("(FIX_T21_D0.6: round 0.6 mm, left out: it cannot be cut)\n"), std::string::npos);
    // Only the perforation's holes are cut: as many as the punch data's summary line of its die.
    small.back() = dir.File("small.nct");
    ASSERT_EQ(Run(small), 0);
    const std::string punch = ReadBytes(dir.File("small.nct"));
    const std::size_t count = punch.find("(D2/T1 ") + 7;
    EXPECT_EQ(std::to_string(test::ReadGcode(refused).holes.size()), punch.substr(count, punch.find(' ', count) - count));
}

// With a press, a fixing hole on a clamp is moved along its edge clear of it in the press's
// outputs (the punch data, the classic DXF), the others punched as without one. A cutter's outputs
// (the dies' DXF, the SVG, the G-code) know no clamps: every fixing hole where it was laid out.
TEST_F(BatchPanelsTest, FixingHolesOnAClampAreMovedClearOfItForThePressesOutputs) {
    std::filesystem::create_directory(dir.Path() / "bin/machines");
    // The clamp grips the sheet (5 .. 85) and keeps 45 -/+ 50 clear, to 50 up: the corner's fixing
    // hole strikes it and goes up the left edge to Y 53 (41 mm; along the bottom it would be 86).
    WriteBytes(dir.File("bin/machines/press.ini"), "[MACHINE]\nClamps=45\n");
    const std::vector<std::string> args = {"--width", "200", "--pitch", "5", "--die", "D2=T1", "--fixing", "D6=T20",
                                           "--fixing-inset", "12", "--machine", "press"};
    struct Case {
        const char* name;
        bool dies;         // --dxf-holes dies
        bool forThePress;  // the clamps' holes left out and said
    } cases[] = {{"out.nct", false, true}, {"levels.dxf", false, true}, {"out.dxf", true, false}, {"out.svg", false, false},
                 {"out.gcode", false, false}};
    for (const Case& c : cases) {
        std::vector<std::string> more = args;
        more.insert(more.end(), {"-o", dir.File(c.name)});
        if (c.dies) more.insert(more.end(), {"--dxf-holes", "dies"});
        std::string err;
        ASSERT_EQ(Run(more, &err), 0) << c.name << ": " << err;
        if (!c.forThePress) {
            EXPECT_EQ(err, "") << c.name;
            continue;
        }
        // The perforation's holes on the clamp are said; no fixing hole is left out.
        EXPECT_TRUE(err.starts_with("ombrelo-batch: ") && err.ends_with(" holes left out: under the press's clamps\n") &&
                    err.find('\n') + 1 == err.size())
            << c.name << ": " << err;
    }
    EXPECT_TRUE(ReadBytes(dir.File("out.nct")).ends_with("X12.0Y53.0T20\nX188.0Y12.0\nY121.0\nX12.0\nM30\n%\n"));
    EXPECT_EQ(test::ReadDxf(ReadBytes(dir.File("out.dxf"))).Layer("FIX_T20_D6") != nullptr, true);
    std::size_t fixing = 0;
    for (const test::DxfEntity& e : test::ReadDxf(ReadBytes(dir.File("out.dxf"))).entities) fixing += e.layer == "FIX_T20_D6";
    EXPECT_EQ(fixing, 4u);
    EXPECT_NE(ReadBytes(dir.File("out.svg")).find("cx=\"12.0\" cy=\"12.0\""), std::string::npos);
    const test::GcodeProgram program = test::ReadGcode(ReadBytes(dir.File("out.gcode")));
    // The fixing hole on the clamp is cut: pierced within its 6 mm about (12, 12).
    EXPECT_EQ(std::count_if(program.holes.begin(), program.holes.end(),
                            [](const test::GcodeHole& hole) { return std::hypot(hole.startX - 12.0, hole.startY - 12.0) < 3.0; }),
              1);
}

// One panel must behave as if --panels were absent: the joint has nothing to separate, the output
// keeps the name given without "-R1C1", and no layout is written beside it.
TEST_F(BatchPanelsTest, OnePanelIsTheClassicOutput) {
    ASSERT_EQ(Run({"--pitch", "4", "-o", dir.File("classic.nct")}), 0);
    ASSERT_EQ(Run({"--pitch", "4", "--panels", "1x1", "--joint", "5", "--jobs", "3", "-o", dir.File("one.nct")}), 0);
    EXPECT_EQ(ReadBytes(dir.File("classic.nct")), ReadBytes(dir.File("one.nct")));
    EXPECT_EQ(TempDir::NamesIn(dir.Path()).count("one-layout.json"), 0u);
}

}  // namespace
}  // namespace ombrelo
