// SPDX-License-Identifier: GPL-3.0-or-later
// The cutting programs read back: centres and radii, kerf and lead-in, pierces, order, time, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/cut_fixtures.h"
#include "engine/layout/blank_margin.h"
#include "engine/write/dies_dxf.h"
#include "engine/write/svg.h"
#include "engine/write/gcode.h"
#include "engine/order/punch_order.h"
#include "tests/engine/engine_fixtures.h"
#include "support/gcode_reader.h"

namespace ombrelo {
namespace {

using test::GcodeHole;
using test::GcodeMove;
using test::GcodeProgram;

// The place defaults to none, which leaves the coordinates relative to the sheet's own corner.
std::string Program(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                    const DrawingPlace& place = {}) {
    std::string text;
    MakeGcodeText(text, grid, conditions, settings, place);
    return text;
}

// Starts inside out, so the first point taken sets all four sides without a special case.
struct Box {
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
};

// The extent of a hole's outline path (the moves after the lead-in), its arcs included, and its
// signed area: positive when it runs counter-clockwise.
std::pair<Box, double> PathExtent(const GcodeHole& hole) {
    Box b;
    double area = 0;
    auto take = [&](double x, double y) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x), b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
    };
    // Move 0 is the lead-in, which lies inside the hole and is not part of the outline.
    for (std::size_t i = 1; i < hole.moves.size(); ++i) {
        const GcodeMove& m = hole.moves[i];
        take(m.x, m.y);
        // Half the cross product of a move's two ends. Over a closed path the terms add up to the
        // polygon's signed area, wherever the origin lies.
        area += (m.x0 * m.y - m.x * m.y0) / 2;
        // G3, an arc run counter-clockwise. Its chord is already in the area above, so what
        // remains is the bulge and the points between the ends.
        if (m.motion == 3) {
            const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
            const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
            // The difference of two angles can come out negative, or about zero for a full circle.
            // Whole turns are added until it is clearly positive, so a circle that ends where it
            // began sweeps 2 pi and not nothing.
            double sweep = std::atan2(m.y - m.cy, m.x - m.cx) - a0;
            while (sweep <= 1e-9) sweep += 2 * std::numbers::pi;
            // 64 steps put a full circle's samples 16 apart for each quarter turn. A circle that
            // starts at its rightmost point is therefore sampled at its top, left and bottom as
            // well, and the box comes out exact.
            for (int k = 1; k <= 64; ++k) take(m.cx + r * std::cos(a0 + sweep * k / 64), m.cy + r * std::sin(a0 + sweep * k / 64));
            // For a full circle the chord has no length and the sine is zero, so this term alone
            // gives r x r x 2 pi / 2, the disc's area.
            area += r * r * (sweep - std::sin(sweep)) / 2;  // the segment beyond the chord
        }
    }
    return {b, area};
}

TEST(Gcode, LaserCutsEveryHoleAlongItsOutlineHalfAKerfInside) {
    PunchConditions conditions = test::EveryShapeConditions();
    conditions.Dies[5] = "D2.5=T55";  // every die known
    const HoleGrid grid = test::EveryShapeGrid(conditions.Dies);
    // The defaults are relied on below: a kerf of 0.2, a lead-in of 0.5, a pierce of 0.5 s and a
    // feed of 3000.
    const CutSettings settings;
    const GcodeProgram program = test::ReadGcode(Program(grid, conditions, settings));
    EXPECT_TRUE(program.metric);
    EXPECT_TRUE(program.absolute);
    EXPECT_TRUE(program.ended);
    EXPECT_EQ(program.feed, 3000);
    const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;

    // The holes die after die, each die's in the rows order.
    std::vector<std::tuple<int, double, double>> expected;
    // The outer loop over the levels puts all holes of one die together. Within a die the inner
    // loops go row by row, and y is turned over at the sheet's height of 30.
    for (int level = 1; level <= 6; ++level) {
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c)
                if (grid.Point(r, c).Level == level) expected.emplace_back(level, grid.X(r, c), 30 - grid.Y(r));
    }
    // An assertion that stops the test, since the loop below indexes the program's holes by the
    // expected count.
    ASSERT_EQ(program.holes.size(), expected.size());
    EXPECT_EQ(program.cutsOn, static_cast<int>(expected.size()));
    EXPECT_EQ(program.cutsOff, static_cast<int>(expected.size()));
    EXPECT_DOUBLE_EQ(program.dwellSeconds, 0.5 * static_cast<double>(expected.size()));  // one pierce a hole
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto [level, x, y] = expected[i];
        // The shapes are indexed by level, where 0 stands for no hole, so the first die is at 1.
        const DieShape& shape = shapes[static_cast<std::size_t>(level)];
        const GcodeHole& hole = program.holes[i];
        SCOPED_TRACE(std::to_string(level) + " at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(hole.dwells, 1);
        ASSERT_GE(hole.moves.size(), 2u);
        // The lead-in: from inside the hole out to the path, 0.5 mm long.
        const GcodeMove& lead = hole.moves.front();
        EXPECT_EQ(lead.motion, 1);
        EXPECT_NEAR(std::hypot(lead.x - lead.x0, lead.y - lead.y0), 0.5, 1e-9);
        // The cut starts within the die's half width of the centre, so the pierce mark falls in
        // the waste and not in the sheet that stays.
        EXPECT_LT(std::fabs(hole.startX - x), shape.sizeX / 2);
        // The path closes where the lead-in met it, counter-clockwise, around the die's outline less half the kerf.
        EXPECT_NEAR(hole.moves.back().x, lead.x, 1e-9);
        EXPECT_NEAR(hole.moves.back().y, lead.y, 1e-9);
        const auto [box, area] = PathExtent(hole);
        // A positive area means the path runs counter-clockwise.
        EXPECT_GT(area, 0);
        // Half a kerf is lost on each of the two sides, so the path is a whole kerf, 0.2, narrower
        // than the hole it leaves.
        EXPECT_NEAR(box.right - box.left, shape.sizeX - 0.2, 1e-6);
        EXPECT_NEAR(box.top - box.bottom, shape.sizeY - 0.2, 1e-6);
        EXPECT_NEAR((box.left + box.right) / 2, x, 1e-9);
        EXPECT_NEAR((box.bottom + box.top) / 2, y, 1e-9);
        if (shape.kind == DieShapeKind::Round) {
            // Only the lead-in and one closed arc. A circle split into several arcs would keep the
            // extent but fail here.
            ASSERT_EQ(hole.moves.size(), 2u);  // one full circle
            const GcodeMove& circle = hole.moves[1];
            EXPECT_EQ(circle.motion, 3);
            EXPECT_NEAR(circle.cx, x, 1e-9);
            EXPECT_NEAR(circle.cy, y, 1e-9);
            EXPECT_NEAR(std::hypot(circle.x0 - circle.cx, circle.y0 - circle.cy), shape.sizeX / 2 - 0.1, 1e-9);
        }
    }
}

// One hole of 5 mm at (5, 25) and one at (15, 25): worked out by hand.
TEST(Gcode, TheTimeOfAHandWorkedCase) {
    const PunchConditions conditions = test::Conditions(20, 30, 10, false, {"D5.0=T50"});
    // The first row is the top one: its y of 5 becomes 30 - 5 = 25 in the program.
    const HoleGrid grid = test::HandGrid({{1, 1}, {0, 0}, {0, 0}}, 10, conditions.Dies);
    CutSettings settings;
    // The values are written out although some equal the defaults, so the hand-worked numbers
    // below do not hang on them.
    settings.kerf = 0.2, settings.feed = 3000, settings.rapid = 20000, settings.pierce = 0.5, settings.leadIn = 0.5;
    const CutTime time = MeasureCut(grid, conditions, settings);
    // Each hole: 0.5 of lead-in and a circle of radius 2.5 - 0.1; the first start at (6.9, 25),
    // reached from the origin; the second at (16.9, 25), reached from the first's end at (7.4, 25).
    const double cut = 2 * (0.5 + 2 * std::numbers::pi * 2.4);
    // The second move is 16.9 - 7.4 = 9.5 along the same y. A start lies at the centre plus 2.5 -
    // 0.1 - 0.5 = 1.9.
    const double rapid = std::hypot(6.9, 25.0) + 9.5;
    EXPECT_NEAR(time.lengthMm, cut, 1e-9);
    EXPECT_EQ(time.pierces, 2);
    EXPECT_NEAR(time.rapidMm, rapid, 1e-9);
    // Feed and rapid speed are in millimetres a minute, hence the 60, while the pierce time is
    // already in seconds.
    EXPECT_NEAR(time.seconds, cut / 3000 * 60 + 2 * 0.5 + rapid / 20000 * 60, 1e-9);
    EXPECT_NEAR(time.seconds, 1.72949, 1e-5);  // 0.62319 s cutting, 1 s piercing, 0.10630 s moving
}

// The program read back takes the time the estimate says, for every tool and order.
TEST(Gcode, TheEstimateIsTheProgramsOwnTime) {
    std::mt19937 random(27);
    // Over 24 rounds the tool changes every round and the punch order every third, so each tool
    // and each of the five orders comes up, though not every pairing.
    for (int round = 0; round < 24; ++round) {
        test::SeededSheet sheet = test::MakeSeededSheet(random);
        // The first five are beginnings that need a number after them; the last is complete.
        const char* shapes[] = {"D", "SQ", "RE2x", "OB3x", "OB0.5x", "D0.1"};
        for (std::size_t k = 0; k < sheet.conditions.Dies.size(); ++k)
            sheet.conditions.Dies[k] = std::string(shapes[k % 6]) + (k % 6 == 5 ? "" : std::to_string(k + 1) + ".25") + "=T" + std::to_string(k);
        const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
        CutSettings settings;
        settings.tool = std::vector<CutTool>{CutTool::Laser, CutTool::Plasma, CutTool::Router}[round % 3];
        settings.order = AllPunchOrders[round / 3 % 5];
        settings.dieOrder = round % 2 ? DieOrder::Turret : DieOrder::List;
        // Every fourth round has no lead-in at all.
        settings.leadIn = round % 4 == 0 ? 0.0 : 0.7;
        // Every other round with the tool's S word, and the plasma torch's heights.
        if (round % 2 == 1) {
            settings.spindle = 18000, settings.power = 85;
            // In half of these rounds the cut height is zero beside a pierce height of 3.8, so
            // that combination is compared too.
            settings.pierceHeight = 3.8, settings.cutHeight = round % 4 == 1 ? 1.5 : 0.0;
        }
        SCOPED_TRACE(round);
        const std::string text = Program(grid, sheet.conditions, settings);
        EXPECT_LE(text.size(), GcodeSizeBound(grid, sheet.conditions, settings));
        // The reader is given the router's safe height and zero for the other tools, which keeps
        // the tool's vertical travel in step with the estimate.
        const GcodeProgram program = test::ReadGcode(text, settings.tool == CutTool::Router ? settings.safeZ : 0);
        const CutTime time = MeasureCut(grid, sheet.conditions, settings);
        EXPECT_EQ(static_cast<std::int64_t>(program.holes.size()), time.pierces);
        // The tolerance grows with the length, since rounding adds up over many moves, and the 1
        // keeps it above zero for an empty program.
        EXPECT_NEAR(program.feedLength, time.lengthMm, 1e-6 * (1 + time.lengthMm));
        EXPECT_NEAR(program.rapidLength, time.rapidMm, 1e-6 * (1 + time.rapidMm));
        // The total time is compared only when something is cut.
        if (time.pierces > 0) {
            EXPECT_NEAR(program.seconds(settings.rapid), time.seconds, 1e-6 * (1 + time.seconds));
        }
        // The same program sent through a sink in blocks must join up to the text written in one
        // piece.
        test::BlockRecorder blocks;
        MakeGcodeText(blocks, grid, sheet.conditions, settings);
        EXPECT_EQ(blocks.text, text);
    }
}

TEST(Gcode, HolesFollowThePunchOrderDieAfterDie) {
    std::mt19937 random(28);
    test::SeededSheet sheet = test::MakeSeededSheet(random);
    while (sheet.conditions.Dies.size() < 3) sheet = test::MakeSeededSheet(random);
    // One small round shape for all dies keeps every hole cuttable with the settings below, 2 x
    // 0.1 + 0.2 = 0.4 being under 1 mm, so no hole drops out of the order. The T numbers keep the
    // dies apart.
    for (std::size_t k = 0; k < sheet.conditions.Dies.size(); ++k) sheet.conditions.Dies[k] = "D1=T" + std::to_string(k);
    // About 30 columns, enough holes for the orders to differ.
    sheet.conditions.Pitch = sheet.conditions.Width / 30;
    const HoleGrid grid = BuildHoleGrid(sheet.picture, sheet.conditions);
    for (PunchOrder order : AllPunchOrders) {
        CutSettings settings;
        settings.order = order;
        settings.kerf = 0.1, settings.leadIn = 0.2;
        // One list per level; list 0 stays empty because a hit has a level of at least 1.
        std::vector<std::vector<std::size_t>> byDie(sheet.conditions.Dies.size() + 1);
        // The visit may mix the dies. Appending to the die's own list keeps the order within each
        // die, which is the order the program must follow.
        VisitHits(grid, order, [&](std::int32_t level, std::int32_t, std::int32_t, std::size_t index) {
            byDie[static_cast<std::size_t>(level)].push_back(index);
        });
        std::vector<std::pair<double, double>> expected;
        for (const auto& die : byDie) {
            for (std::size_t index : die) {
                // The index counts row by row, so division gives the row and the remainder the
                // column.
                const auto r = static_cast<std::int32_t>(index / static_cast<std::size_t>(grid.columns));
                const auto c = static_cast<std::int32_t>(index % static_cast<std::size_t>(grid.columns));
                char x[64], y[64];
                // The program writes centres to one decimal. The expected values take the same way
                // through printf and back, so they can be compared to 1e-9.
                std::snprintf(x, sizeof x, "%.1f", grid.X(r, c));
                std::snprintf(y, sizeof y, "%.1f", sheet.conditions.Height - grid.Y(r));
                expected.emplace_back(std::stod(x), std::stod(y));
            }
        }
        const GcodeProgram program = test::ReadGcode(Program(grid, sheet.conditions, settings));
        ASSERT_EQ(program.holes.size(), expected.size()) << PunchOrderName(order);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Move 1 is the circle after the lead-in, and its centre is the hole's own position. A
            // hole without that move makes at() throw instead of reading past the end.
            EXPECT_NEAR(program.holes[i].moves.at(1).cx, expected[i].first, 1e-9) << PunchOrderName(order) << " " << i;
            EXPECT_NEAR(program.holes[i].moves.at(1).cy, expected[i].second, 1e-9) << PunchOrderName(order) << " " << i;
        }
    }
}

TEST(Gcode, DiesThatCannotBeCutAreLeftOutNamed) {
    // Around the limit of 0.9 mm: D0.8 is under it, D0.9 exactly on it and still cut, KEY has no
    // size, and RE5x0.85 fails by its shorter side.
    const PunchConditions conditions = test::Conditions(40, 10, 10, false, {"D0.8=T1", "D0.9=T2", "KEY=T3", "RE5x0.85=T4"});
    const HoleGrid grid = test::HandGrid({{1, 2, 3, 4}}, 10, conditions.Dies);
    const CutSettings settings;  // 2 x 0.2 + 0.5 = 0.9 mm at least
    const std::vector<CutRefusal> refusals = CutRefusals(ReadSheetDies(conditions.Dies), conditions, settings);
    // The text and index checks below need three entries, so a different count ends the test here.
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_EQ(refusals[0].level, 1u);
    EXPECT_EQ(refusals[0].message, "die D0.8 (T1): smaller than twice the kerf plus the lead-in (0.9 mm), its holes cannot be cut and are left out");
    EXPECT_EQ(refusals[1].message, "die KEY (T3): no known shape and size, its holes cannot be cut and are left out");
    EXPECT_EQ(refusals[2].level, 4u);
    const std::string text = Program(grid, conditions, settings);
    const GcodeProgram program = test::ReadGcode(text);
    ASSERT_EQ(program.holes.size(), 1u);  // the D0.9 alone
    // A die that is left out still has its comment line in the program, so whoever runs it can see
    // which holes are missing.
    EXPECT_NE(text.find("(T1_D0.8: round 0.8 mm, left out: it cannot be cut)\n"), std::string::npos) << text;
    EXPECT_EQ(MeasureCut(grid, conditions, settings).pierces, 1);

    // The router drills round dies at their diameter, however small.
    CutSettings router;
    router.tool = CutTool::Router;
    // Drilling frees D0.8 from the limit. KEY, without a shape, and RE5x0.85, which has to be
    // milled, are still refused.
    EXPECT_EQ(CutRefusals(ReadSheetDies(conditions.Dies), conditions, router).size(), 2u);
}

TEST(Gcode, TheRouterDrillsRoundDiesAndMillsTheOthers) {
    const PunchConditions conditions = test::Conditions(30, 10, 10, false, {"D5.0=T50", "SQ4=T51"});
    const HoleGrid grid = test::HandGrid({{1, 2, 1}}, 10, conditions.Dies);
    CutSettings settings;
    settings.tool = CutTool::Router;
    // The cutter's width stands in for the kerf: the square's path lies 0.5 inside its outline.
    settings.kerf = 1.0;
    const std::string text = Program(grid, conditions, settings);
    // Die 1 drills both its holes, x = 5 and 25, before die 2 mills the one between them, with an
    // M0 stop ahead of each die. The square's path runs from 15 - 1.5 = 13.5 to 16.5, and the cut
    // starts 0.5 inside it, at 16.0.
    EXPECT_EQ(text,
              "G21 G90\nG0 Z5.0\n"
              "(T50_D5.0: round 5.0 mm, drill 5.0 mm)\nM0\nM3\nF3000.0\n"
              "G81 X5.0 Y5.0 Z-2.0 R5.0\nX25.0 Y5.0\nG80\nM5\n"
              "(T51_SQ4: square 4.0 mm, mill, cutter 1.0 mm)\nM0\nM3\nF3000.0\n"
              "G0 X16.0 Y5.0\nG1 Z-2.0\nG1 X16.5\nG1 X16.5 Y6.5\nG1 X13.5 Y6.5\nG1 X13.5 Y3.5\nG1 X16.5 Y3.5\nG1 X16.5 Y5.0\n"
              "G0 Z5.0\nM5\nM30\n");
}

// Fixing holes of every shape after every shape's perforation, at a panel's origin: each writer
// keeps within its size bound, and the program measures what it cuts.
TEST(CutOutputs, FixingHolesOfEveryShapeStayWithinTheBounds) {
    const PunchConditions conditions = test::EveryShapeConditions();
    for (const char* fixing : {"D9.0=T20", "SQ6=T21", "RE4x7=T22", "OB8x3=T23", "OB3x8=T24"}) {
        SCOPED_TRACE(fixing);
        // A fresh grid for each fixing die, since its fixings are filled in below.
        HoleGrid grid = test::EveryShapeGrid();
        grid.fixings.die = fixing;
        // The shape is parsed from the same text as the die, so the name and the size stay in
        // agreement.
        grid.fixings.shape = ParseDieShape(DieDescription(fixing));
        // x and y are matched by position: the third hole is at (35, 15), and the check at the end
        // of the loop looks for that one.
        grid.fixings.x = {6.25, 63.75, 35.0};
        grid.fixings.y = {24.05, 6.0, 15.0};
        const DrawingPlace place{1250.5, 30.0, {{0, 0, 10, 5}}};
        std::string text;
        MakeDiesDxfText(text, grid, conditions, place);
        EXPECT_LE(text.size(), DiesDxfSizeBound(grid, conditions, place));
        MakeSvgText(text, grid, conditions, place);
        EXPECT_LE(text.size(), SvgSizeBound(grid, conditions, place));
        // The laser cuts round fixing holes as outlines and the router drills them, so both
        // branches of the last check are reached.
        for (const CutTool tool : {CutTool::Laser, CutTool::Router}) {
            CutSettings settings;
            settings.tool = tool;
            MakeGcodeText(text, grid, conditions, settings, place);
            EXPECT_LE(text.size(), GcodeSizeBound(grid, conditions, settings, place));
            const GcodeProgram program = test::ReadGcode(text, settings.safeZ);
            const CutTime time = MeasureCut(grid, conditions, settings, place);
            // A drilled hole counts as one pierce, like a cut one.
            EXPECT_EQ(time.pierces, static_cast<std::int64_t>(program.holes.size()));
            // The fixing holes come last in the program. A drilled one is at its centre, 1250.5 +
            // 35; a cut one starts inside its right edge, so D9.0 with the laser gives 1285.5 +
            // 4.5 - 0.1 - 0.5 = 1289.4.
            EXPECT_NEAR(program.holes.back().drilled ? program.holes.back().drillX : program.holes.back().startX,
                        1250.5 + 35.0 + (program.holes.back().drilled ? 0.0 : ParseDieShape(DieDescription(fixing)).sizeX / 2 - 0.1 - 0.5), 1e-9);
        }
    }
}

// The tool's S word on the line that turns the cut on (the last of several), and the plasma
// torch at its pierce height to pierce, at its cut height to cut, back up after the hole.
TEST(Gcode, TheSWordAndThePlasmaTorchsHeights) {
    const PunchConditions conditions = test::Conditions(10, 10, 10, false, {"D5.0=T50"});
    const HoleGrid grid = test::HandGrid({{1}}, 10, conditions.Dies);
    // The mark %1 is where the lines that turn the cut on go. The start is 5 + 2.5 - 0.1 - 0.5 =
    // 6.9, the lead-in ends at 7.4, and I-2.4 points from there back to the centre.
    const std::string laserHole = "G0 X6.9 Y5.0\n%1G4 P0.5\nG1 X7.4\nG3 X7.4 Y5.0 I-2.4 J0.0\nM5\n";
    // Takes the text by value, so the shared template stays unchanged from case to case.
    auto with = [](std::string text, const std::string& on) { return text.replace(text.find("%1"), 2, on); };
    // The cases also set values the tool must ignore: the laser and plasma take S from the power,
    // the router from the spindle, and only the plasma torch heeds the two heights.
    struct Case {
        const char* name;
        CutTool tool;
        double spindle, power, pierceHeight, cutHeight;
        std::string cutOn;
        std::string program;
    } cases[] = {
        {"laser: no S", CutTool::Laser, 0, 0, 0, 0, "M3",
         "G21 G90\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n" + with(laserHole, "M3\n") + "M30\n"},
        {"laser: its power", CutTool::Laser, 12000, 80, 3, 1, "M3",
         "G21 G90\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n" + with(laserHole, "M3 S80.0\n") + "M30\n"},
        {"laser: on the last line of a post's", CutTool::Laser, 0, 62.5, 0, 0, "M7\nM3",
         "G21 G90\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n" + with(laserHole, "M7\nM3 S62.5\n") + "M30\n"},
        {"plasma without heights is the laser's program", CutTool::Plasma, 0, 0, 0, 0, "M3",
         "G21 G90\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n" + with(laserHole, "M3\n") + "M30\n"},
        {"plasma: its heights and power", CutTool::Plasma, 0, 70, 3.8, 1.5, "M3",
         "G21 G90\nG0 Z3.8\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n"
         "G0 X6.9 Y5.0\nM3 S70.0\nG4 P0.5\nG1 Z1.5\nG1 X7.4\nG3 X7.4 Y5.0 I-2.4 J0.0\nM5\nG0 Z3.8\nM30\n"},
        {"router: its spindle at each die", CutTool::Router, 18000, 80, 3, 1, "M3",
         "G21 G90\nG0 Z5.0\n(T50_D5.0: round 5.0 mm, drill 5.0 mm)\nM0\nM3 S18000.0\nF3000.0\nG81 X5.0 Y5.0 Z-2.0 R5.0\nG80\nM5\nM30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no value carries over from the one before.
        CutSettings settings;
        settings.tool = c.tool;
        settings.spindle = c.spindle, settings.power = c.power;
        settings.pierceHeight = c.pierceHeight, settings.cutHeight = c.cutHeight;
        settings.cutOn = c.cutOn;
        EXPECT_EQ(Program(grid, conditions, settings), c.program);
    }
    // The torch's moves in the time: up 3.8 from the origin once; per hole down 2.3 at the feed
    // and up 2.3 at the rapid speed.
    CutSettings plasma;
    plasma.tool = CutTool::Plasma;
    // The same hole without heights, so the differences below contain the torch's vertical moves
    // and nothing else.
    const CutTime plain = MeasureCut(grid, conditions, plasma);
    plasma.pierceHeight = 3.8, plasma.cutHeight = 1.5;
    const CutTime raised = MeasureCut(grid, conditions, plasma);
    // Going down to cut is done at the feed, 3.8 - 1.5 = 2.3, and so counts as cut length.
    EXPECT_NEAR(raised.lengthMm - plain.lengthMm, 2.3, 1e-9);
    EXPECT_NEAR(raised.rapidMm - plain.rapidMm, 3.8 + 2.3, 1e-9);
}

TEST(Gcode, APostsLinesFrameTheProgram) {
    const PunchConditions conditions = test::Conditions(10, 10, 10, false, {"D5.0=T50"});
    const HoleGrid grid = test::HandGrid({{1}}, 10, conditions.Dies);
    CutSettings settings;
    // A post's start lines take the place of the usual "G21 G90", and its end lines that of M30.
    settings.startLines = {"%", "O1000", "G21 G90 G40"};
    settings.endLines = {"M2", "%"};
    settings.cutOn = "M7", settings.cutOff = "M9";
    settings.tool = CutTool::Plasma;
    // With no pierce time the G4 line is left out altogether, not written as a wait of zero.
    settings.pierce = 0;
    EXPECT_EQ(Program(grid, conditions, settings, {100, 200, {}}),
              "%\nO1000\nG21 G90 G40\n(T50_D5.0: round 5.0 mm, kerf 0.2 mm)\nF3000.0\n"
              "G0 X106.9 Y205.0\nM7\nG1 X107.4\nG3 X107.4 Y205.0 I-2.4 J0.0\nM9\nM2\n%\n");
}

}  // namespace
}  // namespace ombrelo
