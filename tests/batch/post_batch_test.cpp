// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command with a post: chosen by option or by the settings, the header's values, the
// post's extension, split programs, and every refusal before anything is written.
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;
using test::WriteBytes;

// Runs the batch command in process against a temporary folder: a test puts small files under bin,
// makes one or more runs, then looks at the exit code, the error text and the files written. The
// program path handed to the command lies in that bin folder, and the posts, ombrelo.ini and the
// start and stop files are found from there. A settings file stays in force until the test
// rewrites it, so the order of the runs inside a test matters. SetUp makes the picture, and Run
// puts the shared sheet options before the test's own.
class BatchPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "bin/posts");
        WriteBytes(dir.File("bin/start.nct"), "%\r\nO0100\r\n");
        WriteBytes(dir.File("bin/stop.nct"), "M30\r\n%\r\n");
        // An 8 x 4 picture, black but for its first column: 28 hits of one die at pitch 10.
        std::string bmp = "BM";
        // BMP numbers are little-endian, so the low byte goes first whatever the machine's own
        // order: 150 becomes 96 00 00 00.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        // The file header takes 14 bytes and the picture header 40, which is the 54; four rows of
        // 24 bytes make 150 in all.
        put32(54 + 4 * 24);
        put32(0);
        put32(54);
        put32(40);
        put32(8);
        put32(4);
        // One plane and 24 bits a pixel, as two 16-bit numbers. The length 4 is given because the
        // text holds zero bytes, at which a plain C string would end.
        bmp += std::string("\x01\x00\x18\x00", 4);
        for (int i = 0; i < 6; ++i) put32(0);
        // Eight pixels of 3 bytes make 24, already a multiple of 4, so the rows need no padding;
        // another width may. The rows are all alike, so it does not matter that BMP stores them
        // from the bottom up.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) bmp += x == 0 ? std::string(3, '\xff') : std::string(3, '\0');
        WriteBytes(picture, bmp);
    }

    struct Result {
        int code = -1;
        std::string err;
    };
    // At pitch 10 the sheet, 80 wide, has one column for each of the 8 pixels, with centres at 5,
    // 15, 25 and so on. The column at 5 is white, so programs begin at X15. Standard output is
    // dropped here; a test that needs it calls RunBatch itself.
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        args.insert(args.begin(), {picture, "--width", "80", "--pitch", "10", "--die", "D5.0=T50"});
        const int code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        return {code, err.str()};
    }

    // Must stay ahead of picture and output: members are initialised in the order they are
    // declared, and both paths are built from this one.
    test::TempDir dir;
    const std::string picture = dir.File("sheet.bmp");
    const std::string output = dir.File("sheet.nct");
};

// The post rebuilds the default frame from its parts, the texts of start.nct and stop.nct around
// the generated header. The result must equal the run without a post byte for byte, whether the
// post is given by its bare name or by its full path.
TEST_F(BatchPostTest, ClassicWrappedGivesTheClassicFile) {
    WriteBytes(dir.File("bin/posts/classic-wrapped.post"), "[start]\n{start.nct}\n{header}\n[end]\n{stop.nct}\n");
    ASSERT_EQ(Run({"-o", output}).code, 0);
    const std::string classic = ReadBytes(output);
    for (const std::string& post : {std::string("classic-wrapped"), dir.File("bin/posts/classic-wrapped.post")}) {
        // Otherwise the file of the run before would still be there, and a run that wrote nothing
        // would pass.
        std::filesystem::remove(output);
        const Result r = Run({"-o", output, "--post", post});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadBytes(output), classic);
    }
}

TEST_F(BatchPostTest, TheSettingsChooseThePostAndTheOptionsWin) {
    WriteBytes(dir.File("bin/posts/shop.post"),
               "[settings]\nExtension=.nc\nLineNumbers=N1/1\n[start]\n%\nO{program}({material} T{thickness})\n[end]\nM30\n%\n");
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=shop\nThickness=2\nMaterial=SPCC\nProgram=7\n");
    const std::string nc = dir.File("sheet.nc");
    Result r = Run({"-o", nc});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(ReadBytes(nc), ::testing::StartsWith("%\nO7(SPCC T2.0)\nN1X15.0Y35.0T50\nN2X25.0\n"));
    r = Run({"-o", nc, "--program", "12", "--material", "SUS304", "--thickness", "1.5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(ReadBytes(nc), ::testing::StartsWith("%\nO12(SUS304 T1.5)\nN1X15.0Y35.0T50\n"));
    // The post's extension is only punch data with that post.
    r = Run({"-o", dir.File("sheet.txt")});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("must end in .nct, .nc or .dxf"));
    WriteBytes(dir.File("bin/ombrelo.ini"), "");
    r = Run({"-o", dir.File("other.nc")});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("other.nc")));
}

TEST_F(BatchPostTest, AMaterialProfileNamesTheMaterialWhenNoneIsGiven) {
    WriteBytes(dir.File("bin/posts/shop.post"), "[settings]\nExtension=.nc\n[start]\n%\n({material})\n[end]\nM30\n%\n");
    std::filesystem::create_directories(dir.Path() / "bin/materials");
    WriteBytes(dir.File("bin/materials/alu.ini"), "[MATERIAL]\nName=AlMg3\nDensity=2660\n");
    WriteBytes(dir.File("own.ini"), "[MATERIAL]\nDensity=7850\n");
    const std::string nc = dir.File("sheet.nc");
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        const char* header;
    } cases[] = {
        {"[OPTION]\nPost=shop\nMaterialProfile=alu\n", {}, "%\n(AlMg3)\n"},
        {"[OPTION]\nPost=shop\nMaterialProfile=alu\nMaterial=SPCC\n", {}, "%\n(SPCC)\n"},
        {"[OPTION]\nPost=shop\nMaterialProfile=alu\n", {"--material", "A5052"}, "%\n(A5052)\n"},
        {"[OPTION]\nPost=shop\n", {"--material-profile", "alu"}, "%\n(AlMg3)\n"},
        {"[OPTION]\nPost=shop\nMaterialProfile=alu\n", {"--material-profile", dir.File("own.ini")}, "%\n(own)\n"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("bin/ombrelo.ini"), c.settings);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-o", nc});
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_THAT(ReadBytes(nc), ::testing::StartsWith(c.header)) << c.settings;
    }
    // Without either the post is refused as before; a profile that is no name exits 2, one that
    // cannot be read 1; nothing is written in any of them.
    std::filesystem::remove(nc);
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=shop\n");
    Result r = Run({"-o", nc});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("writes the sheet's material"));
    r = Run({"-o", nc, "--material-profile", ".alu"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ombrelo-batch: --material-profile needs the name of a profile in the materials folder or a profile's path: .alu\n");
    r = Run({"-o", nc, "--material-profile", "brass"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("materials/brass.ini: "));
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=shop\nMaterialProfile=brass\n");
    r = Run({"-o", nc});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("materials/brass.ini: "));
    r = Run({"-o", output});  // the classic program is stopped as well
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(std::filesystem::exists(nc));
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A press that parks the punch before each reposition needs a post with a [move]: without one the
// sheet is refused before any file; with one the move stands just before the reposition.
TEST_F(BatchPostTest, AParkingPressNeedsAPostWithAMove) {
    std::filesystem::create_directories(dir.Path() / "bin/machines");
    // It reaches 50 of the sheet's 80 mm: one reposition, the punch parked at X 10, Y 20.
    WriteBytes(dir.File("bin/machines/parks.ini"), "[MACHINE]\nName=parks\nTravelX=50\nRepositions=1\nParkX=10\nParkY=20\n");
    WriteBytes(dir.File("bin/posts/nomove.post"), "[reposition]\nG27X{distance}\n");
    WriteBytes(dir.File("bin/posts/moves.post"), "[move]\nG70X{x}Y{y}\n[reposition]\nG27X{distance}\n");
    Result r = Run({"--machine", "parks", "--post", "nomove", "-o", output});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ombrelo-batch: The post nomove has no [move], and the press parks takes the punch to its park position (ParkX, "
                     "ParkY) before each reposition.\n");
    EXPECT_FALSE(std::filesystem::exists(output));
    r = Run({"--machine", "parks", "--post", "moves", "-o", output});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string program = ReadBytes(output);
    const std::size_t move = program.find("G70X10.0Y20.0\nG27X");
    EXPECT_NE(move, std::string::npos) << program;
    EXPECT_EQ(program.find("G70"), move);  // the only one
}

TEST_F(BatchPostTest, AProgramSplitAtMaxLines) {
    // {part} is the number that also ends the file's name, O2 in sheet-2.nct. Counting one opening
    // and one closing line, ten lines leave room for 8 hits, so 28 hits fall into 8 + 8 + 8 + 4:
    // four files and no fifth.
    WriteBytes(dir.File("bin/posts/small.post"), "[settings]\nMaxLines=10\n[start]\n%\n[split]\nM30\n[continue]\nO{part}\n[end]\nM30\n");
    const Result r = Run({"-o", output, "--post", "small"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(ReadBytes(output), ::testing::StartsWith("%\nX15.0Y35.0T50\n"));
    EXPECT_THAT(ReadBytes(dir.File("sheet-2.nct")), ::testing::StartsWith("O2\nX"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("sheet-4.nct")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sheet-5.nct")));
}

// A façade's panels through a post: each panel's program is its classic hit lines in the post's
// frame, the program numbers running on panel after panel, and with SplitPrograms=next part
// after part.
TEST_F(BatchPostTest, AFacadesPanelsThroughAPost) {
    const std::vector<std::string> ids = {"R1C1", "R1C2", "R2C1", "R2C2"};
    ASSERT_EQ(Run({"-o", output, "--panels", "2x2"}).code, 0);
    std::map<std::string, std::string> hitLines;  // of each panel's classic file
    for (const std::string& id : ids) {
        std::istringstream lines(ReadBytes(dir.File("sheet-" + id + ".nct")));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.front() == 'X') hitLines[id] += line + "\n";
        }
        ASSERT_FALSE(hitLines[id].empty()) << id;
        std::filesystem::remove(dir.File("sheet-" + id + ".nct"));
    }
    WriteBytes(dir.File("bin/posts/shop.post"), "[start]\n%\nO{program}\n[end]\nM30\n%\n");
    Result r = Run({"-o", output, "--panels", "2x2", "--post", "shop", "--program", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(ReadBytes(dir.File("sheet-" + ids[k] + ".nct")), "%\nO" + std::to_string(7 + k) + "\n" + hitLines[ids[k]] + "M30\n%\n")
            << ids[k];
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("sheet-layout.json")));
    // Split into parts: the numbers run on part after part (SplitPrograms=next), or panel after
    // panel (same).
    for (const char* split : {"next", "same"}) {
        SCOPED_TRACE(split);
        WriteBytes(dir.File("bin/posts/parts.post"), std::string("[settings]\nMaxLines=6\nSplitPrograms=") + split +
                                                        "\n[start]\nO{program}\n[split]\nM30\n[continue]\nO{program}\n[end]\nM30\n");
        r = Run({"-o", output, "--panels", "2x2", "--post", "parts", "--program", "7"});
        ASSERT_EQ(r.code, 0) << r.err;
        std::uint64_t expected = 7;
        for (const std::string& id : ids) {
            for (int part = 1;; ++part) {
                const std::string file = dir.File("sheet-" + id + (part == 1 ? "" : "-" + std::to_string(part)) + ".nct");
                if (!std::filesystem::exists(file)) {
                    EXPECT_GT(part, 2) << id;  // every panel split
                    break;
                }
                const std::string text = ReadBytes(file);
                EXPECT_EQ(text.substr(0, text.find('\n')), "O" + std::to_string(expected)) << file;
                if (std::string(split) == "next") ++expected;
            }
            if (std::string(split) == "same") ++expected;
        }
    }
    // A façade's cutting programs are not framed by a post: refused, nothing written.
    r = Run({"-o", dir.File("sheet.gcode"), "--panels", "2x2", "--post", "shop"});
    EXPECT_NE(r.code, 0);
    EXPECT_THAT(r.err, HasSubstr("a post does not frame the cutting programs of a facade's panels yet"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sheet-R1C1.gcode")));
    // A number past the post's range is refused, and nothing written.
    WriteBytes(dir.File("bin/posts/small.post"), "[settings]\nMaxProgram=9\n[start]\nO{program}\n");
    std::filesystem::remove(dir.File("sheet-R1C1.nct"));
    r = Run({"-o", output, "--panels", "2x2", "--post", "small", "--program", "7"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("takes program numbers from 0 to 9 (MinProgram, MaxProgram), not 10"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sheet-R1C1.nct")));
}

// Line numbers past MaxLineNumber start again, and the run says so.
TEST_F(BatchPostTest, NumbersStartingAgainAreSaid) {
    struct Case {
        const char* maxLineNumber;
        const char* note;  // nullptr: none
    } cases[] = {
        {"280", nullptr},  // 28 hits, N10 .. N280
        {"270", "ombrelo-batch: The line numbers start again at the first number 1 times: the post counted numbers lines up to 270 (MaxLineNumber).\n"},
        {"100", "ombrelo-batch: The line numbers start again at the first number 2 times: the post counted numbers lines up to 100 (MaxLineNumber).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLineNumber);
        WriteBytes(dir.File("bin/posts/counted.post"), std::string("[settings]\nLineNumbers=N10/10\nMaxLineNumber=") + c.maxLineNumber + "\n");
        const Result r = Run({"-o", output, "--post", "counted"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, c.note ? c.note : "");
    }
}

// The numbers starting again are said in the report as well: a warning of kind "post", in the
// text report and the JSON one, and in each panel's report where a façade's panel restarts.
TEST_F(BatchPostTest, NumbersStartingAgainAreSaidInTheReport) {
    WriteBytes(dir.File("bin/posts/counted.post"), "[settings]\nLineNumbers=N10/10\nMaxLineNumber=100\n");
    const std::string note = "The line numbers start again at the first number 2 times: the post counted numbers lines up to 100 (MaxLineNumber).";
    auto run = [&](std::vector<std::string> extra, std::string& err) {
        std::vector<std::string> args = {picture, "--width", "80", "--pitch", "10", "--die", "D5.0=T50", "-o", output, "--post", "counted"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, errors;
        EXPECT_EQ(RunBatch(dir.File("bin/ombrelo-batch"), args, out, errors), 0) << errors.str();
        err = errors.str();
        return out.str();
    };
    std::string err;
    const std::string text = run({"--report", "text"}, err);
    EXPECT_THAT(text, HasSubstr("Warnings:\n  post: " + note + "\n"));
    const nlohmann::json json = nlohmann::json::parse(run({"--report", "json"}, err));
    ASSERT_EQ(json["warnings"].size(), 1u) << json.dump();
    EXPECT_EQ(json["warnings"][0]["kind"], "post");
    EXPECT_EQ(json["warnings"][0]["message"], note);
    EXPECT_EQ(json["warnings"][0]["places"], 2);
    // Without a restart, no such warning.
    WriteBytes(dir.File("bin/posts/counted.post"), "[settings]\nLineNumbers=N10/10\nMaxLineNumber=280\n");
    EXPECT_TRUE(nlohmann::json::parse(run({"--report", "json"}, err))["warnings"].empty());

    // A façade of two panels 40 mm wide, each 16 hits but its first column's: N10 .. N20, then
    // from N10 again each further hit but one in two (MaxLineNumber=20 at N10/10).
    WriteBytes(dir.File("bin/posts/counted.post"), "[settings]\nLineNumbers=N10/10\nMaxLineNumber=20\n");
    const nlohmann::json panels = nlohmann::json::parse(run({"--width", "40", "--panels", "2x1", "--report", "json"}, err));
    ASSERT_EQ(panels["panels"].size(), 2u);
    for (const nlohmann::json& panel : panels["panels"]) {
        const std::string id = panel["id"];
        SCOPED_TRACE(id);
        std::string program = ReadBytes(dir.File("sheet-" + id + ".nct"));
        // Restarts counted in the file: every N10 after the first.
        std::size_t restarts = 0;
        for (std::size_t at = program.find("N10X"); at != std::string::npos; at = program.find("N10X", at + 1)) ++restarts;
        ASSERT_GT(restarts, 1u);
        --restarts;
        const nlohmann::json& warnings = panel["report"]["warnings"];
        ASSERT_EQ(warnings.size(), 1u) << warnings.dump();
        EXPECT_EQ(warnings[0]["kind"], "post");
        EXPECT_EQ(warnings[0]["places"], restarts);
        const std::string said = "ombrelo-batch: " + id + ": The line numbers start again at the first number " + std::to_string(restarts) +
                                 " times: the post counted numbers lines up to 20 (MaxLineNumber).\n";
        EXPECT_THAT(err, HasSubstr(said));
    }
}

TEST_F(BatchPostTest, TheReportsTravelIsMeasuredBetweenThePostsWords) {
    // Pitch 7.3 on a sheet 80 wide: X 10.95, 18.25, 25.55, ... (the first column is white) are
    // written 11, 18, 26, ... with no decimals, so the program's travel is not the classic file's.
    WriteBytes(dir.File("bin/posts/whole.post"), "[settings]\nDecimals=0\n[start]\n%\n[end]\nM30\n");
    // Calls RunBatch directly, as Run fixes the pitch at 10 and drops the standard output that
    // carries the JSON. The check is an EXPECT because an ASSERT returns without a value, which
    // does not compile in a lambda that returns one.
    auto travel = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {picture, "--width", "80", "--pitch", "7.3", "--die", "D5.0=T50", "-o", output,
                                         "--report", "json"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(dir.File("bin/ombrelo-batch"), args, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str())["travel_mm"].get<double>();
    };
    // The travel from the program's own X and Y words, read back line by line (modal words).
    auto programTravel = [&] {
        std::istringstream lines(ReadBytes(output));
        std::string line;
        double x = 0.0, y = 0.0, total = 0.0;
        bool first = true;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.front() == '(') continue;  // the header and the dies' summary
            const std::size_t atX = line.find('X'), atY = line.find('Y');
            if (atX == std::string::npos && atY == std::string::npos) continue;
            // A missing word keeps the last position. stod stops at the first character that
            // cannot belong to the number, so X11Y36T50 gives 11 after the X and 36 after the Y.
            const double nextX = atX == std::string::npos ? x : std::stod(line.substr(atX + 1));
            const double nextY = atY == std::string::npos ? y : std::stod(line.substr(atY + 1));
            // The first hit sets the starting point and adds nothing; after it each hit adds the
            // straight distance, 7 from X11 to X18.
            if (!first) total += std::hypot(nextX - x, nextY - y);
            first = false;
            x = nextX, y = nextY;
        }
        return total;
    };
    const double classic = travel({});
    // programTravel reads the output file as it stands, so it has to run before the next travel
    // call writes over it.
    EXPECT_NEAR(classic, programTravel(), 1e-9 * classic);
    const double whole = travel({"--post", "whole"});
    EXPECT_THAT(ReadBytes(output), ::testing::StartsWith("%\nX11Y36T50\nX18\nX26\n"));
    EXPECT_NEAR(whole, programTravel(), 1e-9 * whole);
    // Were the two travels alike, the comparisons above could not tell written positions from
    // unrounded ones.
    EXPECT_GT(std::abs(whole - classic), 1.0);
}

TEST_F(BatchPostTest, RefusalsWriteNothing) {
    WriteBytes(dir.File("bin/posts/bad.post"), "[start]\n%\n[hit]\nX{x}Y{y}{distance}\n");
    WriteBytes(dir.File("bin/posts/needs.post"), "[start]\nT{thickness}\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    const std::string posts = dir.File("bin/posts/");
    // Code 1 is for a post that cannot be used or lacks a value, code 2 for a refused command
    // line. The cases with a bad --program or --material give no thickness either, yet expect code
    // 2: the options are checked before the post's needs.
    const Case cases[] = {
        {{"--post", "missing"}, 1, posts + "missing.post: No such file or directory"},
        {{"--post", "bad"}, 1, posts + "bad.post, line 4: {distance} has no value in [hit]"},
        {{"--post", "needs"}, 1, "The post needs writes the sheet's thickness"},
        {{"--post", "needs", "--thickness", "0"}, 2, "--thickness needs a number from 0.01 to 100: 0"},
        {{"--post", "needs", "--program", "1.5"}, 2, "--program needs a whole number from 0 to 99999999: 1.5"},
        {{"--post", "needs", "--material", "A\nB"}, 2, "--material needs at most 64 bytes"},
        {{"--post"}, 2, "option --post needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Goes in front so that a case's own arguments stay last; a bare --post has no value only
        // at the end of the command line.
        args.insert(args.begin(), {"-o", output});
        const Result r = Run(args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(output)) << c.message;
    }
    // The settings name a post, never a path.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=../bad\n");
    const Result r = Run({"-o", output});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not the name of a post in posts: ../bad"));
}

TEST_F(BatchPostTest, ACuttingProgramTakesThePostsCutLines) {
    const std::string gcode = dir.File("sheet.gcode");
    // Without a post, and through a post without [cut]: the plain program.
    Result r = Run({"-o", gcode});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string plain = ReadBytes(gcode);
    EXPECT_THAT(plain, ::testing::StartsWith("G21 G90\n(T50_D5.0"));
    EXPECT_THAT(plain, ::testing::EndsWith("M5\nM30\n"));
    WriteBytes(dir.File("bin/posts/punch.post"), "[start]\n%\n[end]\nM30\n");
    r = Run({"-o", gcode, "--post", "punch"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(gcode), plain);
    EXPECT_EQ(r.err, "");

    // Chosen by the settings or the option, its lines open and close the program and turn the
    // beam on and off; a line it cannot take is named on stderr and the rest is written.
    WriteBytes(dir.File("bin/posts/laser.post"),
               "[start]\n%\n[cut]\nstart=%\nstart=O{program} ({file} T{thickness})\non=M7\non=M3\noff=M5\n"
               "power=80\nend=M2\nend=%\n");
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=laser\nThickness=2\nProgram=42\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-o", gcode},
                                                  std::vector<std::string>{"-o", gcode, "--post", dir.File("bin/posts/laser.post")}}) {
        std::filesystem::remove(gcode);
        r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string program = ReadBytes(gcode);
        EXPECT_THAT(program, ::testing::StartsWith("%\nO42 (sheet.gcode T2.0)\nG21 G90\n(T50_D5.0"));
        EXPECT_THAT(program, HasSubstr("\nM7\nM3\nG4 P0.5\n"));
        EXPECT_THAT(program, ::testing::EndsWith("M5\nM2\n%\n"));
        EXPECT_EQ(r.err, "ombrelo-batch: " + dir.File("bin/posts/laser.post") + ", line 9: unknown key power in [cut] (start, end, on, off, pierce_height or cut_height); left out\n");
    }
    // What the lines need must be given; nothing is written without it.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nPost=laser\n");
    std::filesystem::remove(gcode);
    r = Run({"-o", gcode});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("The post laser writes the sheet's thickness"));
    EXPECT_FALSE(std::filesystem::exists(gcode));
}

}  // namespace
}  // namespace ombrelo
