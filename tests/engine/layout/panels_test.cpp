// SPDX-License-Identifier: GPL-3.0-or-later
// Panels cut from one façade lattice, fixing holes, keep-out zones and their clearances.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/layout/blank_margin.h"
#include "engine/write/dxf.h"
#include "engine/base/error.h"
#include "engine/layout/fixing.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/keep_out.h"
#include "engine/layout/panels.h"
#include "engine/write/punch_data.h"
#include "engine/report/sheet_report.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/plain_clearance.h"

namespace ombrelo {
namespace {

using test::Conditions;

// Compares holes cut, cleared or added on one façade-wide lattice with the same result worked out
// a second, plainer way. Seeded noise pictures or plain black ones go through BuildHoleGrid; the
// grid is then cut into panels, cleared of zones or given fixings, and its points, counts, punch
// data, drawing and report are checked. Grid points are measured down from the top, while panel
// places, zones and written coordinates run up from the bottom, so several expectations flip y by
// a height. Level 0 means no hole; a level above 0 indexes the list of shapes directly.
Raster NoisyRaster(int width, int height, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed yields the same picture on each
    // platform and the hit counts demanded below cannot change from run to run. A standard
    // distribution in place of the plain remainder would lose that.
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto gray = static_cast<std::uint8_t>(random() % 256);
            raster.SetPixel(x, y, gray, gray, gray);
        }
    return raster;
}

// A hit at façade position (x from the left, y from the top, both in tenths of a micrometre, so
// rounding steps of the two ways of working it out meet) and its level.
using Hit = std::tuple<long long, long long, int>;
// Rounding to whole units lets positions that differ in their last bits compare equal in a set: 55
// + 0.1 and 55.1 both become 551000.
long long Key(double mm) { return std::llround(mm * 1e4); }

// Left and top are added to each point, so a panel's own coordinates become façade coordinates and
// several panels can share one set. Two hits at one place and level would collapse into one, which
// makes the set's size a check on the grid's counts.
std::set<Hit> Hits(const HoleGrid& grid, double left = 0.0, double top = 0.0) {
    std::set<Hit> hits;
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const HolePoint point = grid.Point(r, c);
            if (point.Level > 0) hits.insert({Key(point.X + left), Key(point.Y + top), point.Level});
        }
    return hits;
}

TEST(Panels, PlacesFromTheTopLeftWithTheirBottomLeftCorners) {
    // Joints lie between panels and not outside them: 3 x 100 + 2 x 10 = 320 across and 2 x 50 +
    // 10 = 110 up.
    PanelLayout layout{3, 2, 10.0, 100.0, 50.0, {}, {}, {}};
    EXPECT_DOUBLE_EQ(layout.FacadeWidth(), 320.0);
    EXPECT_DOUBLE_EQ(layout.FacadeHeight(), 110.0);
    // Places run row by row from the top. The first panel's bottom is at 110 - 50 = 60, the third
    // starts at 2 x (100 + 10) = 220, and the last row stands on 0.
    const std::vector<PanelPlace> places = PanelPlaces(layout);
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[0].Id(), "R1C1");
    EXPECT_DOUBLE_EQ(places[0].y, 60.0);
    EXPECT_EQ(places[2].Id(), "R1C3");
    EXPECT_DOUBLE_EQ(places[2].x, 220.0);
    EXPECT_EQ(places[5].Id(), "R2C3");
    EXPECT_DOUBLE_EQ(places[5].y, 0.0);
}

// The union of the panels' hits, at their places, is the façade's hits less those whose hole
// crosses a panel's edge or lies in a joint; no panel's hole crosses its edge.
TEST(Panels, TheUnionOfThePanelsIsTheFacadeLessTheCutHoles) {
    // Dies of different sizes make the outcome depend on each hole's own half size: a centre may
    // lie inside a panel and its hole still be lost.
    const std::vector<DieEntry> dies = {"D1.0=T1", "D2.0=T2", "D3.5=T3", "X=T4"};
    for (const bool honeycomb : {false, true}) {
        for (const double joint : {0.0, 7.0}) {
            SCOPED_TRACE(testing::Message() << "honeycomb " << honeycomb << ", joint " << joint);
            const PanelLayout layout{3, 2, joint, 61.0, 43.0, {}, {}, {}};
            const Raster picture = NoisyRaster(90, 45, 7);
            // The façade's size includes the joints, so the lattice runs on through them unbroken:
            // with a joint of 7 it is 3 x 61 + 2 x 7 = 197 wide and 2 x 43 + 7 = 93 high.
            const PunchConditions facadeConditions =
                Conditions(layout.FacadeWidth(), layout.FacadeHeight(), 3.0, honeycomb, dies);
            const HoleGrid facade = BuildHoleGrid(picture, facadeConditions);
            const std::vector<DieShape> shapes = ReadSheetDies(facadeConditions.Dies).shapes;

            std::set<Hit> expected;
            for (std::int32_t r = 0; r < facade.rows; ++r)
                for (std::int32_t c = 0; c < facade.columns; ++c) {
                    const HolePoint point = facade.Point(r, c);
                    if (point.Level == 0) continue;
                    // Shapes are looked up by the level itself, with no step back by one, which is
                    // why level 0 has to be skipped first.
                    const DieShape& shape = shapes[static_cast<std::size_t>(point.Level)];
                    const double hx = shape.sizeX / 2.0, hy = shape.sizeY / 2.0;
                    // Panels never overlap, so a hole fits into one of them at most. With no
                    // joint, a 2 mm hole centred at x = 60.5 reaches from 59.5 to 61.5, crosses
                    // the seam at 61 and fits neither neighbour.
                    for (const PanelPlace& place : PanelPlaces(layout)) {
                        const double left = (place.column - 1) * (layout.panelWidth + joint);
                        // Worked out from the row and not taken from the place's y, which is
                        // measured up from the bottom while the points run down.
                        const double top = (place.row - 1) * (layout.panelHeight + joint);
                        // The tiny allowance keeps a hole that just touches an edge, where
                        // rounding could put it outside by a last bit.
                        if (point.X - hx >= left - 1e-9 && point.X + hx <= left + layout.panelWidth + 1e-9 &&
                            point.Y - hy >= top - 1e-9 && point.Y + hy <= top + layout.panelHeight + 1e-9)
                            expected.insert({Key(point.X), Key(point.Y), point.Level});
                    }
                }

            std::set<Hit> panels;
            std::int64_t cut = 0;
            for (const PanelPlace& place : PanelPlaces(layout)) {
                const HoleGrid panel = CutPanelGrid(facade, layout, place);
                const double left = (place.column - 1) * (layout.panelWidth + joint);
                const double top = (place.row - 1) * (layout.panelHeight + joint);
                std::int64_t counted = 0;
                for (const std::int32_t count : panel.counts) counted += count;
                const std::set<Hit> own = Hits(panel, left, top);
                // The counts must follow the holes lost in the cut; counts carried over from the
                // façade's grid would come out too high here.
                EXPECT_EQ(counted, static_cast<std::int64_t>(own.size()));
                // Nothing reaches past the panel's own edges.
                ForEachHitNearEdge(panel, layout.panelWidth, layout.panelHeight, shapes, 0.0,
                                   [&](std::uint8_t, std::size_t) { ++cut; });
                // The odd rows stay the shifted ones: half a pitch right of the even rows.
                if (honeycomb && panel.rows > 1) {
                    EXPECT_NEAR(panel.oddRowX[0] - panel.evenRowX[0], 1.5, 1e-9);
                }
                panels.insert(own.begin(), own.end());
            }
            EXPECT_EQ(cut, 0);
            // These two bounds keep the comparison from passing on nothing: plenty of holes must
            // survive, and the panels' edges must really cost some.
            EXPECT_GT(expected.size(), 500u);
            EXPECT_LT(expected.size(), Hits(facade).size());
            EXPECT_EQ(panels, expected);
        }
    }
}

// Each panel sampling its own points from the picture, with the keep-out areas cleared on it,
// gets the grid it would get cut from the whole façade's grid cleared of them first.
TEST(Panels, APanelSampledOnItsOwnIsItsCutFromTheWholeFacade) {
    const Raster picture = NoisyRaster(80, 50, 9);
    const std::vector<KeepOutZone> zones = {{ZoneShape::Circle, 100.0, 40.0, 18.0, 0.0, {}},
                                            {ZoneShape::Rect, 30.0, 60.0, 50.0, 9.0, {}},
                                            {ZoneShape::Polygon, 0.0, 0.0, 0.0, 0.0, {{150.0, 10.0}, {190.0, 30.0}, {160.0, 70.0}}}};
    for (const bool honeycomb : {false, true}) {
        for (const double joint : {0.0, 4.5}) {
            SCOPED_TRACE(testing::Message() << "honeycomb " << honeycomb << ", joint " << joint);
            // The picture covers less than the façade's height: the points beyond it stay white.
            const PanelLayout layout{3, 2, joint, 61.0, 43.0, {}, {}, {}};
            const PunchConditions conditions =
                Conditions(layout.FacadeWidth(), layout.FacadeHeight() * 1.2, 2.5, honeycomb, {"D1.0=T1", "SQ2=T2", "OB1.5x2.5=T3"});
            const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
            std::vector<ClearArea> areas;
            // A zone is flipped by the height of the whole sheet, here 1.2 times the panels'
            // façade, and not by a panel's height. Both ways of cutting get these same façade-wide
            // areas.
            for (const KeepOutZone& zone : zones) areas.push_back(AreaOfZone(zone, conditions.Height, 1.0));
            // The reference way: sample the whole façade, clear the zones, then cut. The order
            // matters, since the areas are in façade coordinates and a cut panel has its own.
            HoleGrid whole = BuildHoleGrid(picture, conditions);
            ClearAreas(whole, areas);
            const FacadeLattice sampled(picture, conditions);
            // Compared without tolerance: both ways must reach identical doubles, so a change to
            // how one of them computes positions, even by rounding, fails here.
            EXPECT_EQ(sampled.Points().evenRowX, whole.evenRowX);
            EXPECT_EQ(sampled.Points().oddRowX, whole.oddRowX);
            EXPECT_EQ(sampled.Points().rowY, whole.rowY);
            std::int64_t hits = 0;
            for (const PanelPlace& place : PanelPlaces(layout)) {
                PanelCut cutWhole, cutSampled;
                const HoleGrid expected = CutPanelGrid(whole, layout, place, &cutWhole);
                // The other way reads the lattice panel by panel and clears the areas as it goes,
                // so no cleared façade grid is handed to it.
                const HoleGrid panel = CutPanelGrid(sampled, layout, place, areas, &cutSampled);
                EXPECT_EQ(panel.levels, expected.levels) << place.Id();
                EXPECT_EQ(panel.counts, expected.counts);
                EXPECT_EQ(panel.evenRowX, expected.evenRowX);
                EXPECT_EQ(panel.oddRowX, expected.oddRowX);
                EXPECT_EQ(panel.rowY, expected.rowY);
                // The cut's recorded position in the lattice has to agree as well, which equal
                // levels and coordinates alone would not show.
                EXPECT_EQ(std::tie(cutSampled.row, cutSampled.column, cutSampled.later),
                          std::tie(cutWhole.row, cutWhole.column, cutWhole.later));
                for (const std::int32_t count : panel.counts) hits += count;
            }
            EXPECT_GT(hits, 1000);
        }
    }
}

TEST(Panels, APanelsCoordinatesAreItsOwn) {
    const PanelLayout layout{2, 1, 5.0, 50.0, 30.0, {}, {}, {}};
    const PunchConditions conditions = Conditions(layout.FacadeWidth(), layout.FacadeHeight(), 10.0, false);
    const HoleGrid facade = BuildHoleGrid(test::UniformRaster(105, 30, 0), conditions);
    const HoleGrid right = CutPanelGrid(facade, layout, PanelPlaces(layout)[1]);
    // Façade columns at 5, 15, ..., 95: the panel from 55 to 105 takes 55 to 95, at 0 to 40 of its
    // own; the hole at its left edge crosses it and is not punched.
    ASSERT_EQ(right.columns, 5);
    EXPECT_DOUBLE_EQ(right.evenRowX[0], 0.0);
    EXPECT_DOUBLE_EQ(right.evenRowX[4], 40.0);
    EXPECT_DOUBLE_EQ(right.rowY[0], 5.0);
    // A hole lost at the edge keeps its place in the grid at level 0 and its column is not
    // dropped. Of 5 columns in 3 rows, the first column is empty, leaving 4 x 3 hits.
    EXPECT_EQ(right.Point(0, 0).Level, 0);
    EXPECT_EQ(right.counts[0], 4 * 3);
}

// The holes run anticlockwise as one closed ring from the bottom-left corner. Each edge brings its
// first corner and leaves its last to the next edge, so its holes equal its steps: corners fall at
// 0, 4, 4 + 9 = 13 and 13 + 4 = 17, and no corner is punched twice.
TEST(FixingHoles, CornersFirstThenEvenlyAtMostTheSpacingApart) {
    const FixingHoles holes = LayOutFixingHoles("D9.0=T20", 1250.0, 2500.0, 25.0, 300.0);
    // Across: 1200 mm in 4 steps of 300; up: 2450 mm in 9 steps of 272.2.
    ASSERT_EQ(holes.size(), 2u * 4 + 2u * 9);
    EXPECT_EQ(holes.shape.kind, DieShapeKind::Round);
    // Turns the stored y, measured down from the top, into a height above the sheet's bottom.
    const auto at = [&](std::size_t i) { return std::pair{holes.x[i], 2500.0 - holes.y[i]}; };
    EXPECT_EQ(at(0), (std::pair{25.0, 25.0}));
    EXPECT_EQ(at(1), (std::pair{325.0, 25.0}));
    EXPECT_EQ(at(4), (std::pair{1225.0, 25.0}));
    EXPECT_NEAR(at(5).second, 25.0 + 2450.0 / 9, 1e-9);
    EXPECT_EQ(at(13), (std::pair{1225.0, 2475.0}));
    EXPECT_EQ(at(17), (std::pair{25.0, 2475.0}));
    EXPECT_NEAR(at(25).second, 25.0 + 2450.0 / 9, 1e-9);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const auto [x, y] = at(i);
        // The remainder pairs the last hole, 25, with hole 0, so the gap that closes the ring is
        // held to the spacing too.
        const auto [nx, ny] = at((i + 1) % holes.size());
        EXPECT_LE(std::hypot(nx - x, ny - y), 300.0 + 1e-9) << i;
    }
    // A spacing that divides the edge exactly takes no extra hole.
    EXPECT_EQ(LayOutFixingHoles("SQ8=T21", 650.0, 650.0, 25.0, 300.0).size(), 8u);
}

TEST(FixingHoles, RefusesAnUnknownDieAndATooSmallSheet) {
    EXPECT_THROW(LayOutFixingHoles("BOLT=T20", 1000.0, 1000.0, 25.0, 300.0), Error);
    // Insets of 25 from both sides of a 50 mm sheet leave 0 between the corner holes, so left and
    // right would coincide.
    EXPECT_THROW(LayOutFixingHoles("D9=T20", 50.0, 1000.0, 25.0, 300.0), Error);
    EXPECT_THROW(LayOutFixingHoles("D9=T20", 1000.0, 1000.0, 25.0, 0.0), Error);
}

// Every hole left keeps at least the clearance from each zone, measured the plain way from the
// zones as given; holes just beyond it stay.
void ExpectClear(const HoleGrid& before, const HoleGrid& after, const std::vector<DieShape>& shapes,
                 const std::vector<KeepOutZone>& zones, double sheetHeight, double clear) {
    // Both counters must end above 0: holes were taken, and some stayed within 3 mm beyond the
    // clearance, so the border itself was put to the test.
    std::int64_t removed = 0, keptNear = 0;
    for (std::int32_t r = 0; r < after.rows; ++r)
        for (std::int32_t c = 0; c < after.columns; ++c) {
            const HolePoint was = before.Point(r, c);
            const HolePoint now = after.Point(r, c);
            if (was.Level == 0) continue;
            const plain::Outline hole = plain::HoleOutline(shapes[static_cast<std::size_t>(was.Level)], was.X, was.Y);
            // Starts beyond any real distance, so the closest zone decides however many there are.
            double nearest = 1e300;
            for (const KeepOutZone& zone : zones) nearest = std::min(nearest, plain::HoleToZone(hole, zone, sheetHeight));
            if (now.Level == 0) {
                ++removed;
                // Strictly less: a hole exactly at the clearance must stay. With a clearance of 0,
                // a removed hole has to measure below 0, that is, overlap the zone.
                EXPECT_LT(nearest, clear) << r << ", " << c;
            } else {
                // Clearing may empty a point but must not swap its die for a smaller one that
                // would fit.
                EXPECT_EQ(now.Level, was.Level);
                EXPECT_GE(nearest, clear - 1e-6) << r << ", " << c;
                if (nearest < clear + 3.0) ++keptNear;
            }
        }
    EXPECT_GT(removed, 0);
    EXPECT_GT(keptNear, 0);
    std::int64_t counted = 0;
    for (const std::int32_t count : after.counts) counted += count;
    EXPECT_EQ(counted, static_cast<std::int64_t>(Hits(after).size()));
}

TEST(KeepOut, RectanglesCirclesAndPolygonsAreLeftSolid) {
    const std::vector<DieEntry> dies = {"D2.0=T1", "SQ3=T2", "OB2x4=T3", "X=T4"};
    for (const bool honeycomb : {false, true}) {
        const PunchConditions conditions = Conditions(300.0, 200.0, 5.0, honeycomb, dies);
        const HoleGrid before = BuildHoleGrid(NoisyRaster(60, 40, 3), conditions);
        const std::vector<DieShape> shapes = ReadSheetDies(conditions.Dies).shapes;
        const std::vector<KeepOutZone> zones = {
            {ZoneShape::Rect, 20.0, 30.0, 60.0, 25.0, {}},
            {ZoneShape::Circle, 200.0, 120.0, 30.0, 0.0, {}},
            {ZoneShape::Polygon, 0.0, 0.0, 0.0, 0.0, {{100.0, 150.0}, {160.0, 150.0}, {130.0, 190.0}}},
        };
        for (const double clear : {0.0, 4.5}) {
            SCOPED_TRACE(testing::Message() << "honeycomb " << honeycomb << ", clear " << clear);
            std::vector<ClearArea> areas;
            for (const KeepOutZone& zone : zones) areas.push_back(AreaOfZone(zone, conditions.Height, clear));
            // ClearAreas changes the grid it is given, so each clearance works on a fresh copy and
            // the untouched grid remains to compare with.
            HoleGrid after = before;
            ClearAreas(after, areas);
            ExpectClear(before, after, shapes, zones, conditions.Height, clear);
        }
    }
}

TEST(KeepOut, ZonesAreMeasuredFromTheBottomLeftCorner) {
    // The rectangle spans 100 to 300 across and 100 to 150 up. Its centre, 125 up, becomes 1000 -
    // 125 = 875 down, and the sizes become halves. The clearance of 2 does not enlarge them.
    const ClearArea rect = AreaOfZone({ZoneShape::Rect, 100.0, 100.0, 200.0, 50.0, {}}, 1000.0, 2.0);
    EXPECT_DOUBLE_EQ(rect.x, 200.0);
    EXPECT_DOUBLE_EQ(rect.y, 875.0);
    EXPECT_DOUBLE_EQ(rect.halfX, 100.0);
    EXPECT_DOUBLE_EQ(rect.halfY, 25.0);
    // A hole of 4 mm touching the rectangle's right side is at distance 0; one inside overlaps.
    EXPECT_NEAR(Distance(AreaOfHole({DieShapeKind::Round, 4.0, 4.0}, 302.0, 875.0, 0.0), rect), 0.0, 1e-12);
    EXPECT_LT(Distance(AreaOfHole({DieShapeKind::Square, 4.0, 4.0}, 200.0, 875.0, 0.0), rect), 0.0);
    // The centre is 5 beyond the side at 300, less the radius of 1. The rectangle's clearance of 2
    // is not taken off the distance.
    EXPECT_NEAR(Distance(AreaOfHole({DieShapeKind::Round, 2.0, 2.0}, 305.0, 875.0, 0.0), rect), 4.0, 1e-12);
    // Past a corner the distance is the straight one: from the corner at (300, 900) it is 4 across
    // and 3 down, so 5, less the radius of 1.
    EXPECT_NEAR(Distance(AreaOfHole({DieShapeKind::Round, 2.0, 2.0}, 304.0, 903.0, 0.0), rect), 4.0, 1e-12);
}

TEST(FixingHoles, PunchedWithTheirDieAfterThePerforation) {
    const PunchConditions conditions = Conditions(100.0, 60.0, 10.0, false, {"D5.0=T50"});
    HoleGrid grid = BuildHoleGrid(test::UniformRaster(100, 60, 0), conditions);
    // 80 mm across takes 2 steps of 40 and 40 mm up takes 1, so 2 x 2 + 2 x 1 = 6 holes. They are
    // set on the finished grid, from which the punch data, the drawing and the report take them.
    grid.fixings = LayOutFixingHoles("D9.0=T20", 100.0, 60.0, 10.0, 50.0);
    std::string body;
    MakePunchBody(body, grid, conditions, PunchDataOptions{});
    const std::vector<std::string> lines = test::Lines(body);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "(D5.0/T50 60 PANCH)");
    EXPECT_EQ(lines[2], "(D9.0/T20 6 PANCH)");
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    // A coordinate is written just when it changes, and the die stands on its first hit alone.
    // Being the last six lines, the fixings must follow all of the perforation.
    EXPECT_EQ(tail, (std::vector<std::string>{"X10.0Y10.0T20", "X50.0", "X90.0", "Y50.0", "X50.0", "X10.0"}));
    // The size bound has to allow for the fixing holes as well, not just for the lattice.
    EXPECT_LE(body.size(), PunchBodySizeBound(grid, conditions, PunchDataOptions{}));

    std::string drawing;
    MakeDxfText(drawing, grid, conditions);
    // The drawing's y runs up, so the first fixing, stored 50 down on a 60 mm sheet, is drawn at
    // 10; 4.5 is the radius of the 9 mm die.
    EXPECT_NE(drawing.find("CIRCLE\n  8\n0\n  6\nCONTINUOUS\n 10\n10.0\n 20\n10.0\n 30\n0.0\n 40\n4.5\n"), std::string::npos);
    EXPECT_LE(drawing.size(), DxfSizeBound(grid, conditions));

    const SheetReport report = MakeSheetReport(grid, conditions, AnalysisOptions{});
    ASSERT_EQ(report.dies.size(), 2u);
    EXPECT_EQ(report.dies[1].description, "D9.0");
    EXPECT_EQ(report.dies[1].holes, 6);
    // 60 perforations and 6 fixings: the total includes both.
    EXPECT_EQ(report.hits, 66);
    EXPECT_EQ(report.diesUsed, 2);

    // Their own path follows the perforation's: 5 moves of 40 mm, 6 hit cycles and a die change,
    // in every order compared as in the report's path.
    AnalysisOptions compared;
    compared.compareOrders = true;
    const SheetReport orders = MakeSheetReport(grid, conditions, compared);
    ASSERT_EQ(orders.orders.size(), std::size(AllPunchOrders));
    for (const OrderPath& order : orders.orders) {
        SCOPED_TRACE(PunchOrderName(order.order));
        // This measures the perforation alone, so the difference from the report's path is the
        // fixings' share: 200 mm and 6 x 0.2 + 2 = 3.2 seconds, the same for each order. The way
        // from the last perforation to the first fixing adds no travel.
        const PunchPath perforation = MeasurePunchPath(grid, conditions.Height, order.order, AnalysisOptions{});
        EXPECT_NEAR(order.path.travel, perforation.travel + 200.0, 1e-9);
        EXPECT_NEAR(order.path.seconds, perforation.seconds + 6 * 0.2 + 2.0, 1e-9);
    }
    // The first order compared must give the same travel as the report made without comparing.
    EXPECT_NEAR(orders.orders[0].path.travel, report.path.travel, 1e-9);
}

}  // namespace
}  // namespace ombrelo
