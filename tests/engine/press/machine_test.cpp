// SPDX-License-Identifier: GPL-3.0-or-later
// The press model: dead zones against hole outlines, the time of single moves and hits against
// figures worked by hand, the zones of a sheet longer than the table, and the cycle time.
#include "engine/order/cycle_time.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/layout/blank_margin.h"
#include "engine/layout/fixing.h"
#include "engine/press/fixing_press.h"
#include "engine/press/reposition_checks.h"
#include "engine/report/sheet_report.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/written_positions.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

Machine ClampedMachine() {
    Machine machine;
    machine.clamps = {400.0};  // dead zone 350 .. 450 along X, 0 .. 50 along Y
    return machine;
}

TEST(MachineTest, DeadZonesOfTheClampsMoveWithTheSheet) {
    Machine machine = ClampedMachine();
    machine.clamps = {400.0, 1000.0};
    EXPECT_EQ(DeadZones(machine, 0.0), (std::vector<DeadZone>{{350, 0, 450, 50}, {950, 0, 1050, 50}}));
    EXPECT_EQ(DeadZones(machine, 500.0), (std::vector<DeadZone>{{850, 0, 950, 50}, {1450, 0, 1550, 50}}));
    machine.clamps.clear();
    EXPECT_TRUE(DeadZones(machine, 0.0).empty());
}

TEST(MachineTest, HoleOutlinesAgainstADeadZone) {
    const DeadZone zone = DeadZones(ClampedMachine(), 0.0).front();
    struct Case {
        const char* die;
        double x, y;
        bool enters;
    } cases[] = {
        {"D10", 400.0, 55.0, false},   // touches the zone's top edge
        {"D10", 400.0, 54.9, true},
        {"D10", 345.0, 30.0, false},   // touches its left edge
        {"D10", 345.1, 30.0, true},
        {"D10", 455.0, 0.0, false},    // touches its right edge at the sheet's edge
        {"D10", 453.0, 53.0, true},    // 4.24 from its corner
        {"D10", 454.0, 54.0, false},   // 5.66 from its corner
        {"SQ10", 454.0, 54.0, true},   // a square die's corner reaches in where a round one does not
        {"SQ10", 455.0, 30.0, false},  // beside the clamp, touching
        {"SQ10", 454.9, 30.0, true},
        {"RE4x20", 400.0, 60.0, false},
        {"RE20x4", 400.0, 51.9, true},
        {"OB6x20", 453.0, 30.0, false},
        {"OB20x6", 459.9, 30.0, true},
        {"P1", 450.0, 50.0, false},     // no known size: a point on the corner
        {"P1", 449.9, 49.9, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HoleEntersDeadZone(zone, ParseDieShape(c.die), c.x, c.y), c.enters) << c.die << " at " << c.x << ", " << c.y;
    }
}

TEST(MachineTest, TimeOfSingleMovesByHand) {
    Machine machine;  // 80 and 60 m/min: 1333.3 and 1000 mm/s; 10 m/s²: full speed from 177.8 and 100 mm
    struct Case {
        double dx, dy, seconds;
    } cases[] = {
        {0.0, 0.0, 0.0},
        {25.0, 0.0, 0.1},                   // short: 2·√(25 / 10000)
        {-25.0, 0.0, 0.1},
        {1000.0, 0.0, 0.75 + 0.1333333333},  // long: 1000 / 1333.3 + 1333.3 / 10000
        {0.0, 100.0, 0.2},                  // at full speed exactly: both forms give 0.2
        {0.0, 400.0, 0.5},                  // 0.4 + 0.1
        {25.0, 400.0, 0.5},                 // both axes: the longer
        {1000.0, 400.0, 0.8833333333},
        {0.0, 4.0, 0.04},                   // 2·√(4 / 10000)
    };
    for (const Case& c : cases) EXPECT_NEAR(MoveSeconds(machine, c.dx, c.dy), c.seconds, 1e-9) << c.dx << ", " << c.dy;
    EXPECT_NEAR(AxisSeconds(50.0, 500.0, 2000.0), 2.0 * std::sqrt(50.0 / 2000.0), 1e-12);  // 500² / 2000 = 125 > 50
    EXPECT_NEAR(AxisSeconds(200.0, 500.0, 2000.0), 0.4 + 0.25, 1e-12);
}

TEST(MachineTest, HitRateTableBetweenAndBeyondItsPairs) {
    Machine machine;
    machine.hitRate = {{1.0, 900.0}, {5.0, 500.0}, {25.0, 300.0}};
    struct Case {
        double step, rate;
    } cases[] = {{0.0, 900.0}, {0.5, 900.0}, {1.0, 900.0}, {3.0, 700.0}, {5.0, 500.0},
                 {15.0, 400.0}, {25.0, 300.0}, {1000.0, 300.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(HitRateAt(machine, c.step), c.rate) << c.step;
    // A hit takes the longer of its move and a stroke at the rate of its step.
    EXPECT_NEAR(HitSeconds(machine, 3.0, 0.0), 60.0 / 700.0, 1e-12);
    EXPECT_NEAR(HitSeconds(machine, 0.0, -3.0), 60.0 / 700.0, 1e-12);
    EXPECT_NEAR(HitSeconds(machine, 25.0, 10.0), 0.2, 1e-12);        // the move 0.1, the stroke 0.2
    EXPECT_NEAR(HitSeconds(machine, 1000.0, 0.0), 0.8833333333, 1e-9);  // the move is longer
    machine.hitRate = {{0.0, 300.0}};
    EXPECT_DOUBLE_EQ(HitRateAt(machine, 0.0), 300.0);
    EXPECT_DOUBLE_EQ(HitRateAt(machine, 500.0), 300.0);
}

// Every point of the picture dark: every point of the grid a hit of its one die.
struct Sheet {
    Raster picture;
    PunchConditions conditions;
    HoleGrid grid;
};

Sheet BlackSheet(double width, double height, double pitch, std::vector<DieEntry> dies = {"D8=T1"}) {
    Sheet sheet{test::UniformRaster(static_cast<int>(width), static_cast<int>(height), 0),
                test::Conditions(width, height, pitch, false, std::move(dies)), {}};
    sheet.grid = BuildHoleGrid(sheet.picture, sheet.conditions);
    return sheet;
}

bool ClearOfClamps(const Machine& machine, const Zone& zone, const DieShape& shape, double x, double y) {
    for (const DeadZone& dead : DeadZones(machine, zone.offsetX)) {
        if (HoleEntersDeadZone(dead, shape, x, y)) return false;
    }
    return true;
}

bool Reaches(const Machine& machine, const Zone& zone, double x, double y) {
    return x >= zone.offsetX - EdgeTolerance && x <= zone.offsetX + machine.travelX + EdgeTolerance &&
           y <= machine.travelY + EdgeTolerance;
}

TEST(ZoningTest, ASheetLongerThanTheTableWithOneReposition) {
    // 1.8 times TravelX, with clamps that also fall into the part of the other zone.
    Machine machine;
    machine.travelX = 1000.0;
    machine.travelY = 250.0;
    machine.clamps = {200.0, 600.0, 900.0};
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    Sheet sheet = BlackSheet(1800.0, 300.0, 10.0);
    const HoleGrid before = sheet.grid;
    const DieShape shape = ParseDieShape("D8");
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);

    ASSERT_EQ(plan.zones.size(), 2u);
    EXPECT_EQ(plan.zones[0].offsetX, 0.0);
    EXPECT_EQ(plan.zones[1].offsetX, 795.0);  // the last hole at 1795 just reached
    EXPECT_EQ(plan.zones[1].reposition, 795.0);
    EXPECT_TRUE(plan.NeedsReposition());

    std::vector<HoleGrid> zoneGrids;
    for (std::size_t z = 0; z < plan.zones.size(); ++z) zoneGrids.push_back(ZoneGrid(sheet.grid, sheet.conditions, machine, plan, z));
    std::int64_t clampLost = 0, reachLost = 0, punched = 0;
    for (std::int32_t r = 0; r < before.rows; ++r) {
        for (std::int32_t c = 0; c < before.columns; ++c) {
            const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(before.columns) + static_cast<std::size_t>(c);
            ASSERT_NE(before.levels[index], 0);
            const double x = before.X(r, c), y = sheet.conditions.Height - before.Y(r);
            bool reachable = false, punchable = false;
            for (const Zone& zone : plan.zones) {
                if (!Reaches(machine, zone, x, y)) continue;
                reachable = true;
                punchable = punchable || ClearOfClamps(machine, zone, shape, x, y);
            }
            int zonesWithHit = 0;
            for (std::size_t z = 0; z < zoneGrids.size(); ++z) {
                if (zoneGrids[z].levels[index] == 0) continue;
                ++zonesWithHit;
                EXPECT_TRUE(Reaches(machine, plan.zones[z], x, y)) << x << ", " << y;
                EXPECT_TRUE(ClearOfClamps(machine, plan.zones[z], shape, x, y)) << x << ", " << y << " in zone " << z;
            }
            // None lost that some zone reaches clear of its clamps, none punched twice.
            EXPECT_EQ(zonesWithHit, punchable ? 1 : 0) << x << ", " << y;
            EXPECT_EQ(sheet.grid.levels[index] != 0, punchable) << x << ", " << y;
            punched += punchable;
            if (!punchable) ++(reachable ? clampLost : reachLost);
        }
    }
    EXPECT_EQ(plan.zones[0].hits + plan.zones[1].hits, punched);
    EXPECT_EQ(plan.zones[0].clampLost + plan.zones[1].clampLost, clampLost);
    EXPECT_EQ(plan.zones[0].reachLost + plan.zones[1].reachLost, reachLost);
    EXPECT_EQ(reachLost, 5 * 180);  // the five rows above TravelY
    EXPECT_GT(clampLost, 0);        // the clamp at 600 stands where only the first zone reaches
    // Along the bottom row (y 5), the parts meet at 897.5. The first zone's clamp at 900 stands
    // where the second zone reaches clear of its own, and the second zone's first clamp (at 995)
    // where the first zone does: each takes the other's hits there.
    const std::size_t bottom = static_cast<std::size_t>(29) * 180;
    EXPECT_NE(zoneGrids[1].levels[bottom + 85], 0);  // x 855
    EXPECT_NE(zoneGrids[0].levels[bottom + 95], 0);  // x 955
    EXPECT_EQ(zoneGrids[1].counts[0] + zoneGrids[0].counts[0], sheet.grid.counts[0]);
}

TEST(ZoningTest, OneZoneWithinTheTableAndTheRepositionsAllowed) {
    Machine machine;
    machine.travelX = 1000.0;
    // Everything within reach: one zone, nothing lost.
    Sheet small = BlackSheet(1000.0, 100.0, 10.0);
    ZonePlan plan = PlanZones(small.grid, small.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 1u);
    EXPECT_EQ(plan.zones[0].hits, 1000);
    EXPECT_FALSE(plan.NeedsReposition());
    // Longer, without repositions: what lies beyond TravelX is lost.
    Sheet longer = BlackSheet(1500.0, 100.0, 10.0);
    plan = PlanZones(longer.grid, longer.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 1u);
    EXPECT_EQ(plan.zones[0].reachLost, 50 * 10);
    EXPECT_EQ(longer.grid.counts[0], 100 * 10);
    // Three times as long, two repositions of at most 600 mm: three zones, 1000 mm short.
    machine.repositions = 2;
    machine.repositionMax = 600.0;
    Sheet three = BlackSheet(3000.0, 100.0, 10.0);
    plan = PlanZones(three.grid, three.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 3u);
    EXPECT_EQ(plan.zones[2].offsetX, 1200.0);
    EXPECT_EQ(plan.zones[2].reachLost, 80 * 10);  // 2205 .. 2995
    // With repositions enough, as few zones as reach the sheet: 2995 needs 2 of at most 1000.
    machine.repositions = 5;
    machine.repositionMax = 1500.0;
    Sheet again = BlackSheet(3000.0, 100.0, 10.0);
    plan = PlanZones(again.grid, again.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 3u);
    EXPECT_EQ(plan.zones[1].reposition, 998.0);  // (2995 - 1000) / 2, rounded up to a whole mm
    EXPECT_EQ(again.grid.counts[0], 300 * 10);
}

// Whether a round hole of radius `radius` about (x, y) comes into the rectangle, worked the plain way:
// its centre's distance from the rectangle below the radius (touching is allowed).
bool RoundHoleEnters(double x0, double y0, double x1, double y1, double radius, double x, double y) {
    const double dx = std::max({x0 - x, 0.0, x - x1}), dy = std::max({y0 - y, 0.0, y - y1});
    return std::hypot(dx, dy) < radius - 1e-6;
}

TEST(ZoningTest, HolesUnderTheClampsTakenByAFurtherZone) {
    // Two clamps, their dead zones 250 .. 350 and 650 .. 750 along X, 0 .. 50 along Y; a sheet
    // the table reaches whole, every point a D8 hole 10 mm apart.
    Machine machine;
    machine.travelX = 1000.0;
    machine.clamps = {300.0, 700.0};
    auto deadHoles = [&](const HoleGrid& grid, const PunchConditions& conditions, double offset) {
        std::set<std::size_t> holes;
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            for (std::int32_t c = 0; c < grid.columns; ++c) {
                const double x = grid.X(r, c), y = conditions.Height - grid.Y(r);
                for (const double clamp : machine.clamps) {
                    const double at = clamp + offset;
                    if (RoundHoleEnters(at - 50.0, 0.0, at + 50.0, 50.0, 4.0, x, y))
                        holes.insert(static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c));
                }
            }
        }
        return holes;
    };
    // Without a reposition to spare, the holes under the clamps are left out: 10 columns under
    // each clamp (255 .. 345, 655 .. 745) in the 5 rows below 50.
    {
        Sheet sheet = BlackSheet(1000.0, 200.0, 10.0);
        const std::set<std::size_t> under = deadHoles(sheet.grid, sheet.conditions, 0.0);
        ASSERT_EQ(under.size(), 100u);
        const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
        ASSERT_EQ(plan.zones.size(), 1u);
        EXPECT_EQ(plan.zones[0].clampLost, 100);
        EXPECT_EQ(sheet.grid.counts[0], 2000 - 100);
        for (const std::size_t index : under) EXPECT_EQ(sheet.grid.levels[index], 0);
    }
    // With one: a second zone takes them, the shortest reposition that moves the clamps off them
    // all (the first dead zone from 250 to the last hole's edge, 345 + 4: 99 mm), the sheet gripped.
    machine.repositions = 1;
    Sheet sheet = BlackSheet(1000.0, 200.0, 10.0);
    const std::set<std::size_t> under = deadHoles(sheet.grid, sheet.conditions, 0.0);
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 2u);
    EXPECT_TRUE(plan.NeedsReposition());
    EXPECT_EQ(plan.zones[1].offsetX, 99.0);
    EXPECT_EQ(plan.zones[1].reposition, 99.0);
    EXPECT_EQ(plan.zones[0].hits, 2000 - 100);
    EXPECT_EQ(plan.zones[1].hits, 100);
    EXPECT_EQ(plan.zones[0].clampLost + plan.zones[1].clampLost, 0);
    EXPECT_EQ(sheet.grid.counts[0], 2000);
    const HoleGrid second = ZoneGrid(sheet.grid, sheet.conditions, machine, plan, 1);
    const HoleGrid first = ZoneGrid(sheet.grid, sheet.conditions, machine, plan, 0);
    const std::set<std::size_t> underSecond = deadHoles(sheet.grid, sheet.conditions, 99.0);
    for (std::size_t i = 0; i < sheet.grid.levels.size(); ++i) {
        // The second zone punches exactly the holes under the first zone's clamps, none under its own.
        EXPECT_EQ(second.levels[i] != 0, under.count(i) == 1) << i;
        EXPECT_EQ(first.levels[i] != 0, under.count(i) == 0) << i;
        if (second.levels[i] != 0) {
            EXPECT_EQ(underSecond.count(i), 0u) << i;
        }
    }
    for (const double clamp : machine.clamps) {
        EXPECT_GE(clamp + 99.0 - 40.0, 0.0);
        EXPECT_LE(clamp + 99.0 + 40.0, 1000.0);
    }
    // The fixing holes follow: one under the first clamp goes to the second zone.
    FixingHoles fixings = LayOutFixingHoles("D9.0=T20", 1000.0, 200.0, 20.0, 300.0);
    PlaceFixingHoles(fixings, sheet.conditions.Height, machine, plan);
    EXPECT_TRUE(fixings.lost.empty());
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        const double x = fixings.x[i], y = sheet.conditions.Height - fixings.y[i];
        const bool underFirst = RoundHoleEnters(250.0, 0.0, 350.0, 50.0, 4.5, x, y) || RoundHoleEnters(650.0, 0.0, 750.0, 50.0, 4.5, x, y);
        EXPECT_EQ(fixings.zone[i], underFirst ? 1 : 0) << x << ", " << y;
    }
    // Repositions too short to clear them all: the one that takes the most, the shortest of those.
    // Up to 50 mm clears at most 5 of the 10 columns under each clamp, from 49 mm on (the dead zone
    // moved past 295 + 4 going up, or below 305 - 4 going down); +49 comes first.
    machine.repositionMax = 50.0;
    Sheet partly = BlackSheet(1000.0, 200.0, 10.0);
    const ZonePlan most = PlanZones(partly.grid, partly.conditions, machine);
    ASSERT_EQ(most.zones.size(), 2u);
    EXPECT_EQ(most.zones[1].offsetX, 49.0);
    EXPECT_EQ(most.zones[1].hits, 50);
    EXPECT_EQ(most.zones[0].clampLost + most.zones[1].clampLost, 50);
    EXPECT_EQ(partly.grid.counts[0], 2000 - 50);
}

TEST(CycleTimeTest, TwoDiesOnOneZone) {
    Machine machine;  // 300 hits per minute: 0.2 s a stroke
    machine.travelX = 2000.0;
    machine.sheetLoad = 30.0;
    // Two points 1000 mm apart: the first of die 1, the second of die 2.
    Raster picture(2, 1);
    picture.SetPixel(0, 0, 100, 100, 100);
    picture.SetPixel(1, 0, 0, 0, 0);
    PunchConditions conditions = test::Conditions(2000.0, 1000.0, 1000.0, false, {"D5=T1", "D8=T2"});
    HoleGrid grid = BuildHoleGrid(picture, conditions);
    ASSERT_EQ(grid.counts, (std::vector<std::int32_t>{1, 1}));
    const ZonePlan plan = PlanZones(grid, conditions, machine);
    const CycleTime time = MeasureCycleTime(grid, conditions, machine, plan, PunchOrder::Rows);
    EXPECT_NEAR(time.hits, 0.2 + 0.8833333333, 1e-9);
    EXPECT_EQ(time.changes, 2);
    EXPECT_DOUBLE_EQ(time.toolChanges, 4.0);
    EXPECT_DOUBLE_EQ(time.repositions, 0.0);
    EXPECT_DOUBLE_EQ(time.load, 30.0);
    EXPECT_NEAR(time.Total(), 35.0833333333, 1e-9);
    ASSERT_EQ(time.dieSeconds.size(), 2u);
    EXPECT_NEAR(time.dieSeconds[0], 2.2, 1e-9);
    EXPECT_NEAR(time.dieSeconds[1], 2.8833333333, 1e-9);
}

TEST(CycleTimeTest, MovesAcrossARepositionInThePressCoordinates) {
    Machine machine;
    machine.travelX = 1000.0;
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    // Holes at 300, 900 and 1500: zones at 0 and 500, parted at 750.
    Sheet sheet = BlackSheet(1800.0, 600.0, 600.0);
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 2u);
    EXPECT_EQ(plan.zones[1].offsetX, 500.0);
    EXPECT_EQ(plan.zones[0].hits, 1);
    EXPECT_EQ(plan.zones[1].hits, 2);
    const CycleTime time = MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows);
    // 300 → 900 is 300 → 400 on the press after the reposition: 100 mm, 0.2 s; then 600 mm.
    EXPECT_NEAR(time.hits, 0.2 + 0.2 + 0.45 + 0.1333333333, 1e-9);
    EXPECT_EQ(time.changes, 1);  // the same die on both sides of the reposition
    EXPECT_EQ(time.repositionCount, 1);
    EXPECT_DOUBLE_EQ(time.repositions, 6.0);
    EXPECT_NEAR(time.Total(), 0.9833333333 + 2.0 + 6.0, 1e-9);
}

TEST(CycleTimeTest, AParkMoveBeforeTheRepositionByHand) {
    Machine machine;  // 80 and 60 m/min, 10 m/s², 0.2 s a stroke, 2 s a change of die, 6 s a reposition
    machine.travelX = 1000.0;
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    // Holes at 300, 900 and 1500 along Y 300: zones at 0 and 500; on the press 300, then 400 and 1000.
    Sheet sheet = BlackSheet(1800.0, 600.0, 600.0);
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 2u);
    ASSERT_EQ(plan.zones[1].offsetX, 500.0);
    // Without a park position the punch is left over the sheet's X 300, at -200 in the new grip:
    // out of reach, which the report says.
    const CycleTime left = MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows);
    ASSERT_EQ(left.afterReposition.size(), 1u);
    EXPECT_DOUBLE_EQ(left.afterReposition[0], -200.0);
    const SheetReport warned = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{}, {}, &machine, plan);
    const auto outOfReach = [](const SheetReport& report) {
        return std::count_if(report.warnings.begin(), report.warnings.end(), [](const SheetWarning& warning) {
            return warning.kind == WarningKind::Reach && warning.message.find("after the reposition the punch stands at X-200") != std::string::npos;
        });
    };
    EXPECT_EQ(outOfReach(warned), 1);
    // Parked at X 500, Y 100 before the reposition: from (300, 300) 200 mm along both axes, Y the
    // longer (200 / 1000 + 0.1 = 0.3 s); then from the park position to (400, 300): 100 mm along X
    // (2·√(100 / 10000) = 0.2 s), 200 along Y (0.3 s), longer than a stroke; then 600 mm along X
    // (0.45 + 0.1333 s).
    machine.parkX = 500.0;
    machine.parkY = 100.0;
    const CycleTime parked = MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows);
    EXPECT_NEAR(parked.hits, 0.2 + 0.3 + 0.5833333333, 1e-9);
    EXPECT_NEAR(parked.repositions, 6.0 + 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(parked.toolChanges, 2.0);
    EXPECT_NEAR(parked.Total(), 0.2 + 0.3 + 0.5833333333 + 2.0 + 6.3, 1e-9);
    EXPECT_NEAR(parked.travel, std::hypot(200.0, 200.0) + std::hypot(100.0, 200.0) + 600.0, 1e-9);
    EXPECT_TRUE(parked.afterReposition.empty());
    EXPECT_EQ(outOfReach(MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{}, {}, &machine, plan)), 0);
}

TEST(RepositionChecksTest, AClampGrippingOverHolesAlreadyPunched) {
    // The second zone (from 795) grips with its first clamp at 995, its jaw 955 .. 1035 by 0 .. 40.
    // The holes under its dead zone (945 .. 1045) that the first zone reaches (to 1000) were
    // punched there: 945 .. 995 in the rows below 50. The jaw covers those within a radius of it:
    // 955 .. 995 in the rows 5 .. 35, 20 holes. The second clamp (1395) grips where the first zone
    // punched nothing.
    Machine machine;
    machine.travelX = 1000.0;
    machine.clamps = {200.0, 600.0};
    machine.repositions = 1;
    machine.repositionMax = 1000.0;
    Sheet sheet = BlackSheet(1800.0, 300.0, 10.0);
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 2u);
    ASSERT_EQ(plan.zones[1].offsetX, 795.0);
    // The reference: the first zone's holes against each jaw, the plain way.
    const HoleGrid first = ZoneGrid(sheet.grid, sheet.conditions, machine, plan, 0);
    std::vector<std::int64_t> under(machine.clamps.size(), 0);
    for (std::int32_t r = 0; r < first.rows; ++r) {
        for (std::int32_t c = 0; c < first.columns; ++c) {
            if (first.Point(r, c).Level == 0) continue;
            for (std::size_t k = 0; k < machine.clamps.size(); ++k) {
                const double at = machine.clamps[k] + 795.0;
                if (RoundHoleEnters(at - 40.0, 0.0, at + 40.0, 40.0, 4.0, first.X(r, c), sheet.conditions.Height - first.Y(r))) ++under[k];
            }
        }
    }
    EXPECT_EQ(under, (std::vector<std::int64_t>{20, 0}));
    const std::vector<ClampOverHoles> found = ClampsOverPunchedHoles(sheet.grid, sheet.conditions, machine, plan);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].zone, 1u);
    EXPECT_DOUBLE_EQ(found[0].clampX, 995.0);
    EXPECT_EQ(found[0].holes, under[0]);
    EXPECT_EQ(ClampOverHolesMessages(found), std::vector<std::string>{"zone 2: the clamp at X995.0 grips over 20 holes already punched"});
    const SheetReport report = MakeSheetReport(sheet.grid, sheet.conditions, AnalysisOptions{}, {}, &machine, plan);
    EXPECT_EQ(std::count_if(report.warnings.begin(), report.warnings.end(), [](const SheetWarning& warning) {
                  return warning.kind == WarningKind::Clamp && warning.places == 20 &&
                         warning.message == "zone 2: the clamp at X995.0 grips over 20 holes already punched";
              }),
              1);
    // A fixing hole the first zone punched under that jaw counts too; one zone alone, none.
    sheet.grid.fixings = LayOutFixingHoles("D9.0=T20", 1800.0, 300.0, 20.0, 1000.0);
    sheet.grid.fixings.x.push_back(975.0);
    sheet.grid.fixings.y.push_back(300.0 - 20.0);
    PlaceFixingHoles(sheet.grid.fixings, sheet.conditions.Height, machine, plan);
    const std::vector<ClampOverHoles> withFixing = ClampsOverPunchedHoles(sheet.grid, sheet.conditions, machine, plan);
    ASSERT_EQ(withFixing.size(), 1u);
    EXPECT_EQ(withFixing[0].holes, 21);
    machine.repositions = 0;
    Sheet one = BlackSheet(1000.0, 300.0, 10.0);
    EXPECT_TRUE(ClampsOverPunchedHoles(one.grid, one.conditions, machine, PlanZones(one.grid, one.conditions, machine)).empty());
}

TEST(CycleTimeTest, MovesAtThePositionsAsWritten) {
    // Holes 150.25 mm apart at 75.125 and 225.375, written 75.1 and 225.4: moves of 150.3 mm.
    Machine machine;
    Sheet sheet = BlackSheet(300.5, 300.5, 150.25);
    ASSERT_EQ(sheet.grid.columns, 2);
    ASSERT_EQ(sheet.grid.rows, 2);
    ASSERT_EQ(sheet.grid.X(0, 0), 75.125);
    ASSERT_EQ(sheet.grid.X(0, 1), 225.375);
    ASSERT_EQ(sheet.grid.Y(0), 75.125);
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    const CycleTime time = MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows);
    // A stroke; 150.3 mm along X: 2·√(150.3 / 10000) = 0.2451938 s; to the next row 150.3 mm along
    // both axes, Y the longer: 150.3 / 1000 + 1000 / 10000 = 0.2503 s; 150.3 mm along X again.
    EXPECT_NEAR(time.hits, 0.2 + 0.2451938009 + 0.2503 + 0.2451938009, 1e-9);
    EXPECT_NEAR(time.travel, 150.3 + std::hypot(150.3, 150.3) + 150.3, 1e-9);
    // With two decimals, as a post may write them: 75.12 and 225.38, moves of 150.26 mm.
    const CycleTime two = MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows, 2);
    EXPECT_NEAR(two.hits, 0.2 + 2.0 * std::sqrt(150.26 / 10000.0) + (0.15026 + 0.1) + 2.0 * std::sqrt(150.26 / 10000.0), 1e-9);
}

TEST(CycleTimeTest, EveryOrderTimesTheSameHits) {
    Machine machine;
    machine.hitRate = {{1.0, 900.0}, {5.0, 500.0}, {25.0, 300.0}};
    std::mt19937 random(23);
    for (int i = 0; i < 50; ++i) {
        test::SeededSheet seeded = test::MakeSeededSheet(random);
        HoleGrid grid = BuildHoleGrid(seeded.picture, seeded.conditions);
        const ZonePlan plan = PlanZones(grid, seeded.conditions, machine);
        std::int64_t hits = 0;
        for (std::int32_t count : grid.counts) hits += count;
        for (PunchOrder order : {PunchOrder::Rows, PunchOrder::Serpentine, PunchOrder::Nearest}) {
            const CycleTime time = MeasureCycleTime(grid, seeded.conditions, machine, plan, order);
            // At least a stroke at the fastest rate per hit, at most the slowest stroke and the move.
            EXPECT_GE(time.hits, static_cast<double>(hits) * 60.0 / 900.0 - 1e-9);
            double dies = 0.0;
            for (double seconds : time.dieSeconds) dies += seconds;
            EXPECT_NEAR(dies, time.hits + time.toolChanges, 1e-6);
        }
    }
}

// A die's hits of one zone's grid in the order given, as (row, column): the rows order in grid
// order; the serpentine order along the die's rows from the top, the first from the left, turning
// after every row with a hit of the die; the orders that go hit by hit as their list has them.
std::vector<std::pair<std::int32_t, std::int32_t>> HitsInOrder(const HoleGrid& own, PunchOrder order, std::size_t level) {
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    if (IsListedOrder(order)) {
        for (const std::uint32_t i : ListedOrder(own, PunchPlan(order))) {
            const auto r = static_cast<std::int32_t>(i / static_cast<std::uint32_t>(own.columns));
            const auto c = static_cast<std::int32_t>(i % static_cast<std::uint32_t>(own.columns));
            if (static_cast<std::size_t>(own.Point(r, c).Level) == level) hits.emplace_back(r, c);
        }
        return hits;
    }
    bool fromLeft = true;
    for (std::int32_t r = 0; r < own.rows; ++r) {
        std::vector<std::pair<std::int32_t, std::int32_t>> row;
        for (std::int32_t c = 0; c < own.columns; ++c) {
            if (static_cast<std::size_t>(own.Point(r, c).Level) == level) row.emplace_back(r, c);
        }
        if (row.empty()) continue;
        if (!fromLeft) std::reverse(row.begin(), row.end());
        hits.insert(hits.end(), row.begin(), row.end());
        if (order == PunchOrder::Serpentine) fromLeft = !fromLeft;
    }
    return hits;
}

// The cycle time the plain way: zone after zone, die after die in list order, every hit in the
// order's sequence with the move from the hit before in the press's coordinates, at the
// positions as the punch data writes them.
CycleTime OneByOne(const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine, const ZonePlan& plan,
                   PunchOrder order = PunchOrder::Rows) {
    CycleTime time;
    time.dieSeconds.assign(grid.counts.size(), 0.0);
    bool started = false;
    std::size_t lastLevel = 0;
    double lastX = 0.0, lastY = 0.0;
    for (std::size_t z = 0; z < plan.zones.size(); ++z) {
        const HoleGrid own = ZoneGrid(grid, conditions, machine, plan, z);
        for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
            for (const auto& [r, c] : HitsInOrder(own, order, level)) {
                // As written: one decimal, X less the zone's grip, Y from the bottom edge.
                const double x = WrittenSteps(own.X(r, c) - plan.zones[z].offsetX) / 10.0;
                const double y = WrittenSteps(conditions.Height - own.Y(r)) / 10.0;
                const double seconds = started ? HitSeconds(machine, x - lastX, y - lastY) : 60.0 / HitRateAt(machine, 0.0);
                if (started) time.travel += std::hypot(x - lastX, y - lastY);
                if (!started || level != lastLevel) {
                    ++time.changes;
                    time.dieSeconds[level - 1] += machine.toolChange;
                }
                time.hits += seconds;
                time.dieSeconds[level - 1] += seconds;
                started = true;
                lastLevel = level;
                lastX = x;
                lastY = y;
            }
        }
    }
    return time;
}

TEST(CycleTimeTest, EveryOrderTimesEveryHitAsWalkedOneByOne) {
    std::mt19937 random(2323);
    auto expectSame = [](const CycleTime& time, const CycleTime& plain, const std::string& what) {
        const double within = 1e-9 * (1.0 + plain.hits);
        EXPECT_NEAR(time.hits, plain.hits, within) << what;
        EXPECT_NEAR(time.travel, plain.travel, 1e-9 * (1.0 + plain.travel)) << what;
        EXPECT_EQ(time.changes, plain.changes) << what;
        ASSERT_EQ(time.dieSeconds.size(), plain.dieSeconds.size()) << what;
        for (std::size_t k = 0; k < plain.dieSeconds.size(); ++k) {
            EXPECT_NEAR(time.dieSeconds[k], plain.dieSeconds[k], within) << what << ", die " << k + 1;
        }
    };
    for (int i = 0; i < 60; ++i) {
        test::SeededSheet seeded = test::MakeSeededSheet(random);
        if (i % 10 == 9) {  // more dies than the rows walk takes as bit masks
            seeded.conditions.Dies.clear();
            for (int k = 1; k <= 20; ++k) seeded.conditions.Dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
        }
        HoleGrid grid = BuildHoleGrid(seeded.picture, seeded.conditions);
        // A press reaching 30 % to 60 % of the sheet, clamps across it scaled to the sheet: up to
        // three zones, the rows near the edge looked at hole by hole, some hits lost.
        const double width = seeded.conditions.Width, height = seeded.conditions.Height;
        Machine machine;
        machine.hitRate = {{1.0, 900.0}, {5.0, 500.0}, {25.0, 300.0}};
        machine.travelX = std::ceil((0.3 + 0.1 * (i % 4)) * width);
        machine.travelY = 0.9 * height;
        machine.repositions = 2;
        machine.repositionMax = machine.travelX;
        machine.clamps = {0.15 * width, 0.5 * width, 0.8 * width};
        machine.clampWidth = 0.05 * width;
        machine.clampDepth = 0.1 * height;
        machine.clampClear = 0.01 * width;
        const ZonePlan plan = PlanZones(grid, seeded.conditions, machine);
        for (const PunchOrder order : AllPunchOrders) {
            const std::string what = "sheet " + std::to_string(i) + ", " + std::to_string(plan.zones.size()) + " zones, " +
                                     PunchOrderName(order);
            expectSame(MeasureCycleTime(grid, seeded.conditions, machine, plan, order),
                       OneByOne(grid, seeded.conditions, machine, plan, order), what);
        }
    }
    // A sheet large enough to be walked in bands on several threads: the same as one by one.
    {
        test::SeededSheet seeded = test::MakeSeededSheet(random);
        seeded.conditions.Width = 800.0;
        seeded.conditions.Height = 600.0;
        seeded.conditions.Pitch = 1.5;
        HoleGrid grid = BuildHoleGrid(seeded.picture, seeded.conditions);
        ASSERT_GT(grid.size(), 200000u);
        Machine machine;
        machine.travelX = 500.0;
        machine.travelY = 560.0;
        machine.repositions = 1;
        machine.clamps = {120.0, 400.0};
        const ZonePlan plan = PlanZones(grid, seeded.conditions, machine);
        ASSERT_EQ(plan.zones.size(), 2u);
        for (const PunchOrder order : {PunchOrder::Rows, PunchOrder::Serpentine}) {
            expectSame(MeasureCycleTime(grid, seeded.conditions, machine, plan, order),
                       OneByOne(grid, seeded.conditions, machine, plan, order), std::string("large sheet, ") + PunchOrderName(order));
        }
    }
    // A row wider than the moves looked up: gaps of 4500 columns and more.
    Machine machine;
    machine.travelX = 20000.0;
    Sheet sheet = BlackSheet(10000.0, 4.0, 2.0);
    const auto columns = static_cast<std::size_t>(sheet.grid.columns);
    ASSERT_GT(columns, 4600u);
    std::fill(sheet.grid.levels.begin(), sheet.grid.levels.end(), 0);
    for (const std::size_t c : {std::size_t{0}, std::size_t{4500}, columns - 1}) sheet.grid.levels[c] = 1;
    sheet.grid.counts = {3};
    const ZonePlan plan = PlanZones(sheet.grid, sheet.conditions, machine);
    ASSERT_EQ(plan.zones.size(), 1u);
    expectSame(MeasureCycleTime(sheet.grid, sheet.conditions, machine, plan, PunchOrder::Rows),
               OneByOne(sheet.grid, sheet.conditions, machine, plan), "wide row");
}

TEST(CycleTimeTest, FixingHolesAfterThePerforationByHand) {
    Machine machine;  // no clamps; 0.2 s a stroke, 2 s a change of die
    Raster picture(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, 0, 0, 0);
    const PunchConditions conditions = test::Conditions(1000.0, 1000.0, 500.0, false, {"D5=T1"});
    HoleGrid grid = BuildHoleGrid(picture, conditions);
    const ZonePlan plan = PlanZones(grid, conditions, machine);
    ASSERT_EQ(plan.zones.size(), 1u);
    const SheetReport bare = MakeSheetReport(grid, conditions, AnalysisOptions{}, {}, &machine, plan);
    // The four corners, 25 in, round from the bottom left: 950 mm along X (0.7125 + 0.1333 s at
    // full speed), along Y (0.95 + 0.1 s), along X again; a change of die and a stroke first.
    grid.fixings = LayOutFixingHoles("D9.0=T20", 1000.0, 1000.0, 25.0, 1000.0);
    ASSERT_EQ(grid.fixings.size(), 4u);
    PlaceFixingHoles(grid.fixings, conditions.Height, machine, plan);
    ASSERT_EQ(grid.fixings.size(), 4u);
    AnalysisOptions options;
    options.compareOrders = true;
    const SheetReport report = MakeSheetReport(grid, conditions, options, {}, &machine, plan);
    const double fixing = 2.0 + 0.2 + 0.8458333333 + 1.05 + 0.8458333333;
    ASSERT_TRUE(report.machine);
    EXPECT_NEAR(report.path.seconds - bare.path.seconds, fixing, 1e-6);
    EXPECT_NEAR(report.path.travel - bare.path.travel, 3 * 950.0, 1e-6);
    ASSERT_EQ(report.dies.size(), 2u);
    EXPECT_NEAR(report.dies[1].seconds, fixing, 1e-6);
    EXPECT_NEAR(report.machine->time.toolChanges - bare.machine->time.toolChanges, 2.0, 1e-9);
    for (const OrderPath& order : report.orders) EXPECT_GT(order.path.seconds, fixing) << PunchOrderName(order.order);
}

}  // namespace
}  // namespace ombrelo
