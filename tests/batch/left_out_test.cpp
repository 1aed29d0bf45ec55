// SPDX-License-Identifier: GPL-3.0-or-later
// Every hole left out said: by cause on stderr and in the report, a press that cannot reach the
// sheet refused unless the rest is asked for, holes crossing the edge left out with a press, and
// the strict check refusing what would be left out.
#include <algorithm>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "support/files.h"
#include "support/punch_reader.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;
using test::WriteBytes;

// A black BMP picture: every point of the grid a hit of the first die.
std::string BlackBmp(int width, int height) {
    std::string bmp = "BM";
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    put32(54 + stride * static_cast<std::uint32_t>(height));
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    bmp += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) put32(0);
    bmp += std::string(stride * static_cast<std::uint32_t>(height), '\0');
    return bmp;
}

// The same, its right half mid-gray: a die of each of two levels.
std::string TwoToneBmp(int width, int height) {
    std::string bmp = BlackBmp(width, height);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            for (int k = 0; k < 3; ++k) bmp[54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3 + k] = '\x80';
    return bmp;
}

class LeftOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "bin/machines");
        // No fragments: the files are the hole lines alone.
        WriteBytes(dir.File("bin/start.nct"), "");
        WriteBytes(dir.File("bin/stop.nct"), "");
        // Of the sheets' shape (2 : 1 and 5 : 3), so that the picture covers each.
        WriteBytes(picture, BlackBmp(30, 15));
        WriteBytes(narrower, BlackBmp(50, 30));
        // The sample press "small": 1250 x 1250 mm, clamps at 300 and 950, no reposition.
        WriteBytes(dir.File("bin/machines/small.ini"),
                   "[MACHINE]\nName=Small press\nTravelX=1250\nTravelY=1250\nClamps=300,950\nClampWidth=80\n"
                   "ClampDepth=40\nClampClear=10\nRepositions=0\n");
        // One that reaches any sheet here and has no clamps.
        WriteBytes(dir.File("bin/machines/wide.ini"), "[MACHINE]\nTravelX=10000\nTravelY=10000\n");
    }
    struct Result {
        int code = -1;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        args.insert(args.begin(), std::find(args.begin(), args.end(), "3000") != args.end() ? picture : narrower);
        const int code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        return {code, out.str(), err.str()};
    }

    test::TempDir dir;
    const std::string picture = dir.File("black.bmp");
    const std::string narrower = dir.File("black-5x3.bmp");
};

TEST_F(LeftOutTest, AWholeSheetBeyondThePressesReachIsRefusedUnlessTheRestIsAskedFor) {
    // 3000 x 1500 at pitch 30: 100 x 50 holes of D6 about 15, 45, ... The press reaches centres up
    // to 1250 both ways: 42 x 42 of them; its clamps' dead zones (250 .. 350 and 900 .. 1000, up to
    // 50) take 4 + 3 columns of the 2 rows at 15 and 45. By hand: 5000 - 1764 beyond reach, 14
    // under the clamps, 1750 written.
    const std::vector<std::string> sheet = {"--width", "3000", "--height", "1500", "--pitch", "30", "--die", "D6=T1",
                                            "--machine", "small", "-o", dir.File("wall.nct")};
    const std::string said = "ombrelo-batch: 3236 holes left out: out of the press's reach\n"
                             "ombrelo-batch: 14 holes left out: under the press's clamps\n";
    Result r = Run(sheet);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, said + "ombrelo-batch: 3236 holes lie beyond the reach of the press Small press: nothing is written "
                            "unless a partial program is allowed (--allow-partial, [OPTION] AllowPartial=1)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("wall.nct")));

    for (const std::vector<std::string>& asked : {std::vector<std::string>{"--allow-partial"}, std::vector<std::string>{}}) {
        if (asked.empty()) WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nAllowPartial=1\n");
        std::vector<std::string> args = sheet;
        args.insert(args.end(), asked.begin(), asked.end());
        args.insert(args.end(), {"--report", "json"});
        r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, said);
        const test::PunchedBody body = test::ReadPunchedBody(ReadBytes(dir.File("wall.nct")));
        EXPECT_EQ(body.hits.size(), 1750u);
        EXPECT_TRUE(std::all_of(body.hits.begin(), body.hits.end(), [](const test::PunchedHit& hit) { return hit.x <= 1250 && hit.y <= 1250; }));
        const nlohmann::json report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["left_out"], nlohmann::json::parse(R"({"reach": 3236, "clamp": 14, "keepout": 0, "edge": 0,
                                                               "fixing": 0, "rule": 0, "margin": 0})"));
        std::filesystem::remove(dir.File("wall.nct"));
    }
}

// The sample press "large" holds the sheet with clamps 80 wide about X 400, 1000 and 1600: a
// clamp grips when all of it lies over the sheet, and two must (the smaller of 2 and its clamps).
TEST_F(LeftOutTest, APressThatCannotHoldTheSheetRefusesIt) {
    const std::string large = "[MACHINE]\nName=Large press\nTravelX=2500\nTravelY=1250\nClamps=400,1000,1600\nClampWidth=80\n"
                              "Repositions=1\nRepositionMax=1250\n";
    const struct {
        const char* width;
        const char* more;  // more keys of the profile
        int gripping;      // worked by hand; -1: enough
        int needed;
    } cases[] = {
        {"350", "", 0, 2},         // 360 .. 440 lies beyond the sheet
        {"600", "", 1, 2},         // 360 .. 440 only
        {"1039", "", 1, 2},        // 960 .. 1040 ends 1 mm past the edge
        {"1040", "", -1, 2},       // it ends on the edge: two grip
        {"600", "MinClamps=1\n", -1, 1},
        {"350", "MinClamps=0\n", -1, 0},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.File("bin/machines/large.ini"), large + c.more);
        const Result r = Run({"--width", c.width, "--height", "300", "--pitch", "20", "--die", "D5=T1", "--machine", "large", "-o",
                              dir.File("out.nct"), "--allow-partial"});
        if (c.gripping < 0) {
            EXPECT_EQ(r.code, 0) << c.width << " " << c.more << ": " << r.err;
        } else {
            EXPECT_EQ(r.code, 1) << c.width;
            EXPECT_TRUE(r.err.ends_with("ombrelo-batch: zone 1: " + std::to_string(c.gripping) +
                                        " of the clamps of the press Large press grip the sheet, fewer than the " +
                                        std::to_string(c.needed) + " it needs (MinClamps): nothing is written\n"))
                << r.err;
        }
        EXPECT_EQ(std::filesystem::exists(dir.File("out.nct")), c.gripping < 0) << c.width;
        std::filesystem::remove(dir.File("out.nct"));
    }
}

TEST_F(LeftOutTest, TheReportCountsWhatWasAskedForAndSaysNothingOfItOnStderr) {
    // 100 x 60 at pitch 5: 20 x 12 holes of D2 about 2.5, 7.5, ... A margin of 3 takes the outer
    // ring (x - 1 < 3): 240 - 18 x 10 = 60; the zone 20 .. 30 both ways the 2 x 2 about 22.5, 27.5.
    const std::vector<std::string> sheet = {"--width", "100", "--height", "60", "--pitch", "5", "--die", "D2=T1",
                                            "--report", "json", "--margin", "3"};
    std::vector<std::string> args = sheet;
    args.insert(args.end(), {"--keepout", "rect 20 20 10 10"});
    Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(nlohmann::json::parse(r.out)["left_out"],
              nlohmann::json::parse(R"({"reach": 0, "clamp": 0, "keepout": 4, "edge": 0, "fixing": 0, "rule": 0, "margin": 60})"));
    EXPECT_EQ(nlohmann::json::parse(r.out)["hits"], 176);
    // Without any of those options the report is as it was: no count at all.
    r = Run(sheet);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(nlohmann::json::parse(r.out).contains("left_out"));
    args = {"--width", "100", "--height", "60", "--pitch", "5", "--die", "D2=T1", "--report"};
    EXPECT_THAT(Run(args).out, ::testing::Not(HasSubstr("Left out")));
}

// A honeycomb's shifted rows end on the sheet's edge: their last hole lies half off the sheet.
TEST_F(LeftOutTest, HolesCrossingTheEdgeAreLeftOutWithAPressAndKeptWithout) {
    // 101 wide at pitch 5: the shifted rows' last hole about X 100, a D3 reaching 101.5.
    const std::vector<std::string> sheet = {"--width", "101", "--height", "60", "--pitch", "5", "--honeycomb", "--die", "D3=T1"};
    std::vector<std::string> args = sheet;
    args.insert(args.end(), {"-o", dir.File("classic.nct")});
    ASSERT_EQ(Run(args).code, 0);
    const std::vector<test::PunchedHit> classic = test::ReadPunchedBody(ReadBytes(dir.File("classic.nct"))).hits;
    std::vector<test::PunchedHit> inside;
    for (const test::PunchedHit& hit : classic) {
        if (hit.x - 1.5 >= 0 && hit.x + 1.5 <= 101 && hit.y - 1.5 >= 0 && hit.y + 1.5 <= 60) inside.push_back(hit);
    }
    const std::size_t crossing = classic.size() - inside.size();
    ASSERT_GT(crossing, 3u);

    args = sheet;
    args.insert(args.end(), {"--machine", "wide", "-o", dir.File("press.nct")});
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "ombrelo-batch: " + std::to_string(crossing) + " holes left out: crossing the sheet's edge\n");
    EXPECT_EQ(test::ReadPunchedBody(ReadBytes(dir.File("press.nct"))).hits, inside);
}

TEST_F(LeftOutTest, TheStrictCheckRefusesWhatWouldBeLeftOut) {
    const std::vector<std::string> edge = {"--width", "101", "--height", "60", "--pitch", "5", "--honeycomb", "--die", "D3=T1"};
    const std::vector<std::string> reach = {"--width", "3000", "--height", "1500", "--pitch", "30", "--die", "D6=T1", "--machine", "small"};
    const std::vector<std::string> clean = {"--width", "100", "--height", "60", "--pitch", "5", "--die", "D3=T1", "--machine", "wide"};
    const struct {
        std::vector<std::string> sheet, more;
        int code;
        const char* last;  // the last line on stderr
    } cases[] = {
        {edge, {"--strict"}, 1, "holes would be left out, which the strict check refuses: nothing is written\n"},
        {reach, {"--strict", "--allow-partial"}, 1, "3250 holes would be left out, which the strict check refuses: nothing is written\n"},
        {reach, {"--allow-partial"}, 0, "14 holes left out: under the press's clamps\n"},
        {clean, {"--strict"}, 0, ""},
        {edge, {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.sheet;
        args.insert(args.end(), c.more.begin(), c.more.end());
        args.insert(args.end(), {"-o", dir.File("out.nct")});
        const Result r = Run(args);
        EXPECT_EQ(r.code, c.code) << c.last;
        EXPECT_TRUE(r.err.ends_with(c.last)) << r.err;
        EXPECT_EQ(std::filesystem::exists(dir.File("out.nct")), c.code == 0) << c.last;
        std::filesystem::remove(dir.File("out.nct"));
    }
    // A rule broken is a warning, which the strict check refuses: a D2 in 3 mm of a material
    // whose holes must be as large as the thickness; a web of 1 mm under the [OPTION] MinWeb 2.
    std::filesystem::create_directories(dir.Path() / "bin/materials");
    WriteBytes(dir.File("bin/materials/sheet.ini"), "[MATERIAL]\nMinHoleRatio=1\n");
    const struct {
        std::vector<std::string> args;
        const char* said;
    } warned[] = {
        {{"--width", "100", "--height", "60", "--pitch", "5", "--die", "D2=T1", "--material-profile", "sheet", "--thickness", "3"},
         "ombrelo-batch: D2 (2 mm) is smaller than the minimum hole size 3 mm: 240 holes\n"
         "ombrelo-batch: 1 warnings, which the strict check refuses: nothing is written\n"},
        {{"--width", "100", "--height", "60", "--pitch", "5", "--die", "D4=T1", "--min-web", "2"},
         "ombrelo-batch: web of 1 mm between neighbouring D4 holes, less than the minimum 2 mm, at 448 places\n"
         "ombrelo-batch: 1 warnings, which the strict check refuses: nothing is written\n"},
    };
    for (const auto& w : warned) {
        std::vector<std::string> args = w.args;
        args.insert(args.end(), {"-o", dir.File("out.nct")});
        EXPECT_EQ(Run(args).code, 0);
        args.push_back("--strict");
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, w.said);
    }
    std::filesystem::remove(dir.File("out.nct"));
    // The settings' key as well.
    WriteBytes(dir.File("bin/ombrelo.ini"), "[OPTION]\nStrict=1\n");
    std::vector<std::string> args = edge;
    args.insert(args.end(), {"-o", dir.File("out.nct")});
    EXPECT_EQ(Run(args).code, 1);
}

// The material's rules go by the sheet's thickness: a die smaller than MinHoleRatio x t, a web
// under MinWebRatio x t, a hole nearer than MinEdgeRatio x t to an edge, a window more open than
// MaxOpenArea; each a warning of the report, worked by hand for 100 x 60 mm at pitch 5 with D2
// holes (webs of 3 mm, the outer ring's outlines 1.5 mm from the edge, 12.6 % open).
TEST_F(LeftOutTest, TheMaterialsRulesGoByTheThickness) {
    std::filesystem::create_directories(dir.Path() / "bin/materials");
    const struct {
        const char* keys;
        const char* thickness;
        std::vector<std::pair<std::string, std::int64_t>> warnings;  // kind and places
    } cases[] = {
        {"", "3", {}},
        {"MinHoleRatio=1\n", "3", {{"small-hole", 240}}},   // D2 under 3 mm
        {"MinHoleRatio=0.5\n", "3", {}},                    // 1.5 mm: the [OPTION] 1 mm stays
        {"MinWebRatio=1.5\n", "3", {{"web", 240 * 2 - 20 - 12}}},  // 3 mm webs under 4.5: every pair of neighbours
        {"MinWebRatio=1\n", "3", {}},                       // 3 mm is no less than 3
        {"MinEdgeRatio=1\n", "3", {{"edge", 2 * 20 + 2 * 12 - 4}}},  // 1.5 mm from the edge under 3
        {"MaxOpenArea=10\n", "3", {{"rule", 1}}},           // one window, the whole sheet, 12.6 % open
        {"MaxOpenArea=13\n", "3", {}},
        {"MinHoleRatio=1\nMinEdgeRatio=1\n", "0", {}},      // no thickness: no rule
    };
    for (const auto& c : cases) {
        WriteBytes(dir.File("bin/materials/sheet.ini"), std::string("[MATERIAL]\n") + c.keys);
        std::vector<std::string> args = {"--width", "100", "--height", "60", "--pitch", "5", "--die", "D2=T1",
                                         "--material-profile", "sheet", "--report", "json"};
        if (std::string(c.thickness) != "0") args.insert(args.end(), {"--thickness", c.thickness});
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::pair<std::string, std::int64_t>> found;
        const nlohmann::json report = nlohmann::json::parse(r.out);
        for (const auto& warning : report["warnings"]) found.emplace_back(warning["kind"], warning["places"]);
        EXPECT_EQ(found, c.warnings) << c.keys;
    }
}

// The punch force, outline x thickness x shear strength x 1.2: a D10 in 2 mm of 350 N/mm² needs
// 31.416 x 2 x 350 x 1.2 = 26.39 kN, an SQ10 40 x 2 x 350 x 1.2 = 33.6 kN. A press of 30 kN
// never punches the square, one of 20 kN neither: their holes are left out as against the rules.
TEST_F(LeftOutTest, ThePunchForceAndThePressesTonnage) {
    std::filesystem::create_directories(dir.Path() / "bin/materials");
    WriteBytes(dir.File("bin/materials/steel.ini"), "[MATERIAL]\nShearStrength=350\n");
    WriteBytes(narrower, TwoToneBmp(50, 30));
    const std::vector<std::string> sheet = {"--width", "200", "--height", "120", "--pitch", "20", "--die", "D10=T1", "--die", "SQ10=T2",
                                            "--material-profile", "steel", "--thickness", "2", "-o", dir.File("out.nct")};
    const struct {
        const char* tonnage;
        bool squares, rounds;  // written
    } cases[] = {{"", true, true}, {"Tonnage=40\n", true, true}, {"Tonnage=30\n", false, true}, {"Tonnage=20\n", false, false}};
    std::int64_t allSquares = -1, allRounds = -1;  // the sheet's, as the first case writes them all
    for (const auto& c : cases) {
        WriteBytes(dir.File("bin/machines/ram.ini"), std::string("[MACHINE]\nTravelX=5000\nTravelY=5000\n") + c.tonnage);
        std::vector<std::string> args = sheet;
        args.insert(args.end(), {"--machine", "ram", "--report", "json"});
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const nlohmann::json report = nlohmann::json::parse(r.out);
        EXPECT_NEAR(report["dies"][0]["force_kn"].get<double>(), 10.0 * std::numbers::pi * 2.0 * 350.0 * 1.2 / 1000.0, 1e-9);
        EXPECT_NEAR(report["dies"][1]["force_kn"].get<double>(), 33.6, 1e-9);
        const test::PunchedBody body = test::ReadPunchedBody(ReadBytes(dir.File("out.nct")));
        const auto squares = std::count_if(body.hits.begin(), body.hits.end(), [](const test::PunchedHit& h) { return h.command == "T2"; });
        const auto rounds = std::count_if(body.hits.begin(), body.hits.end(), [](const test::PunchedHit& h) { return h.command == "T1"; });
        if (allSquares < 0) allSquares = squares, allRounds = rounds;
        EXPECT_EQ(rounds, c.rounds ? allRounds : 0) << c.tonnage;
        EXPECT_EQ(report["left_out"]["rule"].get<std::int64_t>(), (c.squares ? 0 : allSquares) + (c.rounds ? 0 : allRounds)) << c.tonnage;
        if (c.squares) {
            EXPECT_GT(squares, 0) << c.tonnage;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(squares, 0) << c.tonnage;
            EXPECT_THAT(r.err, HasSubstr(" holes left out: against the material's rules or the press's tonnage\n"));
        }
    }
}

// Fixing holes are never dropped: a sheet of 1000 x 600 with D9 fixing holes 25 mm in, at most
// 300 apart: along the bottom edge X 25, 262.5, 500, 737.5, 975; up the sides Y 25, 300, 575. One
// that cannot stand where it is moves along its edge to the nearest clear place, in 0.1 mm steps,
// keeping within 300 mm of its neighbours; where none is, nothing is written.
TEST_F(LeftOutTest, FixingHolesMovedAlongTheirEdgeOrTheOutputRefused) {
    const std::vector<std::string> sheet = {"--width", "1000", "--height", "600", "--pitch", "20", "--die", "D5=T1", "-o", dir.File("out.nct")};
    const std::string fixing = "[OPTION]\nFixing=D9.0=T20\nFixingInset=25\nFixingSpacing=300\nFixingClear=10\n";
    const auto fixingHoles = [](const test::PunchedBody& body) {
        std::vector<std::pair<double, double>> holes;
        for (const test::PunchedHit& hit : body.hits) {
            if (hit.command == "T20") holes.emplace_back(hit.x, hit.y);
        }
        std::sort(holes.begin(), holes.end());
        return holes;
    };
    // The layout as it stands without anything in its way, with the one moved put in.
    const auto layout = [](std::vector<std::pair<double, double>> moved, std::vector<std::pair<double, double>> from) {
        std::vector<std::pair<double, double>> holes;
        for (const double x : {25.0, 262.5, 500.0, 737.5, 975.0}) holes.emplace_back(x, 25.0), holes.emplace_back(x, 575.0);
        for (const double x : {25.0, 975.0}) holes.emplace_back(x, 300.0);
        for (const auto& hole : from) holes.erase(std::find(holes.begin(), holes.end(), hole));
        holes.insert(holes.end(), moved.begin(), moved.end());
        std::sort(holes.begin(), holes.end());
        return holes;
    };
    // Every perforation hole (D5) kept 10 mm from every fixing hole (D9) where they stand: centres 17 apart.
    const auto clearOfFixings = [](const test::PunchedBody& body) {
        for (const test::PunchedHit& hole : body.hits) {
            if (hole.command != "T1") continue;
            for (const test::PunchedHit& fixingHole : body.hits) {
                if (fixingHole.command == "T20" && std::hypot(hole.x - fixingHole.x, hole.y - fixingHole.y) < 17.0 - 1e-6) return false;
            }
        }
        return true;
    };

    // A circle of 30 about the middle station: it goes 34.5 along the edge (the circle and its
    // radius of 4.5), to the right first.
    WriteBytes(dir.File("bin/ombrelo.ini"), fixing + "[KEEPOUT]\ncircle 500 25 30\n");
    Result r = Run(sheet);
    ASSERT_EQ(r.code, 0) << r.err;
    test::PunchedBody body = test::ReadPunchedBody(ReadBytes(dir.File("out.nct")));
    EXPECT_EQ(fixingHoles(body), layout({{534.5, 25.0}}, {{500.0, 25.0}}));
    EXPECT_TRUE(clearOfFixings(body));

    // The press small's dead zones, 250 .. 350 and 900 .. 1000 by 0 .. 50: the station at 262.5
    // goes left to 245.5 (17 mm; right would be 92), the corner at 975 up its side to Y 54.5
    // (29.5 mm; along the bottom 79.5).
    WriteBytes(dir.File("bin/ombrelo.ini"), fixing);
    std::vector<std::string> pressed = sheet;
    pressed.insert(pressed.end(), {"--machine", "small"});
    r = Run(pressed);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "ombrelo-batch: 27 holes left out: under the press's clamps\n");  // the perforation's; no fixing hole
    body = test::ReadPunchedBody(ReadBytes(dir.File("out.nct")));
    EXPECT_EQ(fixingHoles(body), layout({{245.5, 25.0}, {975.0, 54.5}}, {{262.5, 25.0}, {975.0, 25.0}}));
    EXPECT_TRUE(clearOfFixings(body));
    std::filesystem::remove(dir.File("out.nct"));

    // A keep-out across the bottom from 230 to 770: the station at 262.5 goes to 225.5, and the
    // middle one finds no place within 300 mm of both neighbours. Nothing is written; on a façade
    // the panel is named.
    const std::string refusal = "the fixing hole at X500.0 Y25.0 lies in a keep-out zone, and no place along its edge is clear "
                                "within the fixing holes' spacing of 300.0 mm (FixingSpacing): nothing is written\n";
    WriteBytes(dir.File("bin/ombrelo.ini"), fixing + "[KEEPOUT]\nrect 230 0 540 60\n");
    r = Run(sheet);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ombrelo-batch: " + refusal);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.nct")));
    // Two sheets of the picture's shape side by side are twice as wide: half the picture falls
    // below the façade at its width, which is said first.
    WriteBytes(dir.File("bin/ombrelo.ini"), fixing + "Panels=2x1\n[KEEPOUT]\nrect 230 0 540 60\n");
    r = Run(sheet);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ombrelo-batch: the picture, laid over the facade's width, reaches 600.0 mm below its bottom edge: 50.0 % of "
                     "the picture is not punched (--fit crop, fit or stretch lays it on the facade)\n"
                     "ombrelo-batch: R1C1: " + refusal);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) EXPECT_NE(entry.path().extension(), ".nct") << entry.path();
}

}  // namespace
}  // namespace ombrelo
