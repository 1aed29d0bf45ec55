// SPDX-License-Identifier: GPL-3.0-or-later
// Folded parts: flat patterns worked out by hand, their outlines and bend lines, the refusals,
// the perforation kept to a zone and the fixing holes on the flanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "engine/grid/hole_grid.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/part.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

PartSpec Spec(PartForm form, double w, double h, std::array<double, 4> flanges, double t, double r, double k, double angle = 90.0) {
    PartSpec spec;
    spec.form = form;
    spec.faceWidth = w;
    spec.faceHeight = h;
    spec.flanges = flanges;
    spec.thickness = t;
    spec.radius = r;
    spec.kFactor = k;
    spec.angle = angle;
    return spec;
}

// The flat sizes, the bend lines' and the tangent lines' distances from the folded edges, worked
// out by hand: BA = theta (R + K t), setback tan(theta / 2)(R + t), BD = 2 setback - BA; the flat
// is the face plus each flange less its deduction; the bend line lies at flange - setback + BA / 2.
TEST(FlatPattern, SizesAndBendsWorkedByHand) {
    struct Case {
        PartSpec spec;
        double width, height, bendFromEdge, tangentFromEdge;
        std::size_t bends;
    };
    const Case cases[] = {
        // BA 4.178318, setback 4, BD 3.821682: 1000 + 80 - 7.643364.
        {Spec(PartForm::Cassette, 1000, 600, {40, 40, 40, 40}, 2, 2, 0.33), 1072.356636, 672.356636, 38.089159, 40.178318, 4},
        // BA 2.513274, setback 2.5: the top only.
        {Spec(PartForm::TopFold, 500, 300, {25, 0, 0, 0}, 1.5, 1, 0.4), 500.0, 322.513274, 23.756637, 25.013274, 1},
        // 120 degrees: BA 2.785545, setback 3.464102, BD 4.142658.
        {Spec(PartForm::SideReturns, 800, 400, {0, 30, 0, 30}, 1, 1, 0.33, 120), 851.714685, 400.0, 27.928671, 29.321444, 2},
        {Spec(PartForm::Flat, 700, 500, {0, 0, 0, 0}, 1, 1, 0.33), 700.0, 500.0, 0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PartFormName(c.spec.form));
        const FlatPattern p = MakeFlatPattern(c.spec, 0.0);
        EXPECT_NEAR(p.width, c.width, 1e-6);
        EXPECT_NEAR(p.height, c.height, 1e-6);
        ASSERT_EQ(p.bends.size(), c.bends);
        for (const BendLine& bend : p.bends) {
            // Every bend line lies bendFromEdge in from the nearest edge of the flat.
            const bool vertical = bend.x0 == bend.x1;
            const double along = vertical ? bend.x0 : bend.y0;
            const double size = vertical ? p.width : p.height;
            EXPECT_NEAR(std::min(along, size - along), c.bendFromEdge, 1e-6);
        }
        const auto folded = FoldedSides(c.spec.form);
        EXPECT_NEAR(p.face.left, folded[SideLeft] ? c.tangentFromEdge : 0.0, 1e-6);
        EXPECT_NEAR(p.width - p.face.right, folded[SideRight] ? c.tangentFromEdge : 0.0, 1e-6);
        EXPECT_NEAR(p.height - p.face.top, folded[SideTop] ? c.tangentFromEdge : 0.0, 1e-6);
        EXPECT_NEAR(p.face.bottom, folded[SideBottom] ? c.tangentFromEdge : 0.0, 1e-6);
    }
}

// The cassette's zone: the face less 1.5 t + R = 5 mm from each tangent line, or the margin
// where it is larger; a flat part keeps the margin from its edges.
TEST(FlatPattern, ZoneIsTheFaceLessTheLargerClearance) {
    const PartSpec cassette = Spec(PartForm::Cassette, 1000, 600, {40, 40, 40, 40}, 2, 2, 0.33);
    for (const auto& [margin, clear] : {std::pair{0.0, 5.0}, {3.0, 5.0}, {12.0, 12.0}}) {
        const FlatPattern p = MakeFlatPattern(cassette, margin);
        EXPECT_NEAR(p.zone.left, 40.178318 + clear, 1e-6);
        EXPECT_NEAR(p.zone.bottom, 40.178318 + clear, 1e-6);
        EXPECT_NEAR(p.zone.right, 1072.356636 - 40.178318 - clear, 1e-6);
        EXPECT_NEAR(p.zone.top, 672.356636 - 40.178318 - clear, 1e-6);
    }
    PartSpec own = cassette;
    own.bendClear = 9.0;
    EXPECT_NEAR(MakeFlatPattern(own, 0.0).zone.left, 49.178318, 1e-6);
    const FlatPattern flat = MakeFlatPattern(Spec(PartForm::Flat, 700, 500, {}, 1, 1, 0.33), 7.0);
    EXPECT_NEAR(flat.zone.left, 7.0, 1e-9);
    EXPECT_NEAR(flat.zone.top, 493.0, 1e-9);
}

// The outline's length: the flat's perimeter, each corner notch taking nothing from it (it turns
// two sides of a rectangle inward); a round relief of diameter d takes away d (two radii) and
// adds three quarters of its circle, a square relief of side s adds 2 s.
TEST(FlatPattern, OutlinesAndTheirReliefs) {
    const double w = 1072.356636, h = 672.356636;
    PartSpec spec = Spec(PartForm::Cassette, 1000, 600, {40, 40, 40, 40}, 2, 2, 0.33);
    const FlatPattern plain = MakeFlatPattern(spec, 0.0);
    EXPECT_EQ(plain.outline.size(), 12u);
    EXPECT_EQ(plain.notches.size(), 4u);
    EXPECT_NEAR(ContourLength(plain.outline), 2 * (w + h), 1e-5);
    // The bottom-left notch: its inner corner where the two tangent lines meet.
    EXPECT_NEAR(plain.outline[0].x, 0.0, 1e-9);
    EXPECT_NEAR(plain.outline[0].y, 40.178318, 1e-6);
    EXPECT_NEAR(plain.outline[1].x, 40.178318, 1e-6);
    EXPECT_NEAR(plain.outline[1].y, 40.178318, 1e-6);

    spec.relief = ReliefShape::Round;
    spec.reliefSize = 6.0;
    const FlatPattern round = MakeFlatPattern(spec, 0.0);
    EXPECT_EQ(round.reliefs.size(), 4u);
    EXPECT_NEAR(ContourLength(round.outline), 2 * (w + h) + 4 * (0.75 * std::numbers::pi * 6.0 - 6.0), 1e-5);
    spec.relief = ReliefShape::Rect;
    const FlatPattern square = MakeFlatPattern(spec, 0.0);
    EXPECT_NEAR(ContourLength(square.outline), 2 * (w + h) + 4 * 12.0, 1e-5);

    // A top fold's outline is its blank's rectangle: no corner meets two folds.
    const FlatPattern top = MakeFlatPattern(Spec(PartForm::TopFold, 500, 300, {25, 0, 0, 0}, 1.5, 1, 0.4), 0.0);
    EXPECT_EQ(top.outline.size(), 4u);
    EXPECT_TRUE(top.notches.empty());
}

// Every refusal names its value; nothing is made of a part that cannot be folded as asked.
TEST(FlatPattern, RefusesWhatCannotBeFolded) {
    const PartSpec good = Spec(PartForm::Cassette, 1000, 600, {40, 40, 40, 40}, 2, 2, 0.33);
    struct Case {
        const char* what;
        void (*change)(PartSpec&);
        const char* named;
    };
    const Case cases[] = {
        {"radius below 0", [](PartSpec& s) { s.radius = -1; }, "-1"},
        {"radius too large", [](PartSpec& s) { s.radius = 150; }, "150"},
        {"K above 0.5", [](PartSpec& s) { s.kFactor = 0.7; }, "0.7"},
        {"angle 180", [](PartSpec& s) { s.angle = 180; }, "180"},
        {"flange shorter than its setback", [](PartSpec& s) { s.flanges[SideLeft] = 3; }, "3"},
        {"flange on an unfolded side", [](PartSpec& s) { s.form = PartForm::TopFold; }, "40"},
        {"relief wider than the flanges", [](PartSpec& s) { s.relief = ReliefShape::Round, s.reliefSize = 80; }, "80"},
        {"relief of no size", [](PartSpec& s) { s.relief = ReliefShape::Rect, s.reliefSize = 0; }, "0"},
        {"no room on the face", [](PartSpec& s) { s.faceWidth = 12; }, "12"},
        {"face of no width", [](PartSpec& s) { s.faceWidth = 0; }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartSpec spec = good;
        c.change(spec);
        try {
            MakeFlatPattern(spec, 0.0);
            ADD_FAILURE() << "made";
        } catch (const PartRefusal& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(MakeFlatPattern(good, 0.0));
}

// KeepInside against every hole's outline measured one by one against the zone.
TEST(KeepInside, TakesEveryHoleReachingOutOfTheZone) {
    std::mt19937 random(34);
    for (int round = 0; round < 20; ++round) {
        const bool honeycomb = round % 2 == 1;
        const Raster picture = [&] {
            Raster raster(30, 20);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) {
                    const auto gray = static_cast<std::uint8_t>(random() % 256);
                    raster.SetPixel(x, y, gray, gray, gray);
                }
            return raster;
        }();
        const PunchConditions conditions = test::Conditions(300, 200, 7.0, honeycomb, {"D5.0=T1", "SQ4=T2", "RE3x8=T3"});
        HoleGrid grid = BuildHoleGrid(picture, conditions);
        const HoleGrid before = grid;
        const double left = 10 + random() % 40, top = 5 + random() % 40;
        const double right = 300 - (random() % 60), bottom = 200 - (random() % 60);
        KeepInside(grid, grid.dies.shapes, left, top, right, bottom);
        const double half[4][2] = {{0, 0}, {2.5, 2.5}, {2, 2}, {1.5, 4}};
        std::vector<std::int32_t> counts(3, 0);
        for (std::int32_t r = 0; r < grid.rows; ++r)
            for (std::int32_t c = 0; c < grid.columns; ++c) {
                const HolePoint was = before.Point(r, c);
                const HolePoint now = grid.Point(r, c);
                if (was.Level == 0) {
                    EXPECT_EQ(now.Level, 0);
                    continue;
                }
                const double hx = half[was.Level][0], hy = half[was.Level][1];
                const bool inside = was.X - hx >= left - 1e-6 && was.X + hx <= right + 1e-6 && was.Y - hy >= top - 1e-6 &&
                                    was.Y + hy <= bottom + 1e-6;
                EXPECT_EQ(now.Level, inside ? was.Level : 0) << r << "," << c;
                if (now.Level > 0) ++counts[static_cast<std::size_t>(now.Level - 1)];
            }
        EXPECT_EQ(grid.counts, counts);
    }
}

// The cassette's fixing holes: 10 mm in from the flat's edges on the flanges, 10 mm beyond the
// notches' ends, no more than 300 mm apart: the bottom flange from 50.178318 to 1022.178318
// takes four spans of 243; the sides from 50.178318 to 622.178318 take two of 286.
TEST(PartFixing, OnTheFlangesBetweenTheNotches) {
    const PartSpec spec = Spec(PartForm::Cassette, 1000, 600, {40, 40, 40, 40}, 2, 2, 0.33);
    const FlatPattern p = MakeFlatPattern(spec, 0.0);
    const FixingHoles holes = LayOutPartFixing("D5.0=T20", p, spec, 10.0, 300.0);
    ASSERT_EQ(holes.size(), 2u * 5u + 2u * 3u);
    const double h = 672.356636;
    EXPECT_NEAR(holes.x[0], 50.178318, 1e-6);
    EXPECT_NEAR(h - holes.y[0], 10.0, 1e-6);
    EXPECT_NEAR(holes.x[4], 1072.356636 - 50.178318, 1e-6);
    EXPECT_NEAR(holes.x[5], 1072.356636 - 10.0, 1e-6);  // the right flange, from the bottom up
    EXPECT_NEAR(h - holes.y[5], 50.178318, 1e-6);
    EXPECT_NEAR(h - holes.y[8], h - 10.0, 1e-6);        // the top flange, from the right
    EXPECT_NEAR(holes.x[8], 1072.356636 - 50.178318, 1e-6);
    EXPECT_NEAR(holes.x[13], 10.0, 1e-9);               // the left flange, from the top down
    EXPECT_NEAR(h - holes.y[13], h - 50.178318, 1e-6);
    EXPECT_NEAR(h - holes.y[15], 50.178318, 1e-6);
    // 25 mm in, a 9 mm hole's edge is 29.5 mm in, 6.5 mm short of the flange's tangent line at
    // 36 mm: clear of the 5 mm. 33 mm in it is 37.5 mm, past the bend.
    EXPECT_NO_THROW(LayOutPartFixing("D9.0=T20", p, spec, 25.0, 300.0));
    EXPECT_THROW(LayOutPartFixing("D9.0=T20", p, spec, 33.0, 300.0), PartRefusal);
    // A flat part's go round its blank as a sheet's do.
    const PartSpec flat = Spec(PartForm::Flat, 700, 500, {}, 1, 1, 0.33);
    EXPECT_EQ(LayOutPartFixing("D5.0=T20", MakeFlatPattern(flat, 0), flat, 25.0, 300.0).size(), 10u);
}

// A drawn L without bends: its holes 10 mm in along every straight edge, at most 50 mm apart from
// one end of each stretch to the other, each corner's hole once; worked out by hand: the stretch
// of each edge ends where its line 10 mm in comes 10 mm from the next edge (at a convex corner
// the point 10 mm from both, at the inner corner the edge's own end).
TEST(DrawnFixing, AlongEveryStraightEdgeOfAFlatDrawing) {
    const Contour l = {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {100, 100, 0}, {100, 200, 0}, {0, 200, 0}};
    const FlatPattern p = DrawnFlatPattern(l, {}, {}, 3.0, "P-001");
    const FixingHoles holes = LayOutDrawnFixing("D5.0=T20", p, 10.0, 50.0);
    const double expected[][2] = {
        {10, 10},   {55, 10},   {100, 10}, {145, 10}, {190, 10},  // the bottom edge
        {190, 50},  {190, 90},                                    // the right one, up
        {145, 90},  {100, 90},                                    // back to the inner corner
        {90, 100},  {90, 145},  {90, 190},                        // up the inner edge
        {50, 190},  {10, 190},                                    // the top
        {10, 145},  {10, 100},  {10, 55},                         // down the left edge
    };
    ASSERT_EQ(holes.size(), std::size(expected));
    for (std::size_t k = 0; k < holes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(holes.x[k], expected[k][0], 1e-6);
        EXPECT_NEAR(200.0 - holes.y[k], expected[k][1], 1e-6);
    }
    // A cut-out keeps them 10 mm from it too: a square of 20 mm about (50, 25), 5 mm above the
    // bottom edge's line, cuts its stretch where the line comes within 10 mm of the square's
    // corners, 40 - sqrt(75) and 60 + sqrt(75).
    const Contour square = {{40, 15, 0}, {40, 35, 0}, {60, 35, 0}, {60, 15, 0}};
    const FixingHoles around = LayOutDrawnFixing("D5.0=T20", DrawnFlatPattern(l, {square}, {}, 3.0, "P-001"), 10.0, 50.0);
    for (std::size_t k = 0; k < around.size(); ++k) {
        const double x = around.x[k], y = 200.0 - around.y[k];
        const double dx = std::max({40.0 - x, 0.0, x - 60.0}), dy = std::max({15.0 - y, 0.0, y - 35.0});
        EXPECT_GE(std::hypot(dx, dy), 10.0 - 1e-6) << x << ", " << y;
    }
    EXPECT_NEAR(around.x[1], 40.0 - std::sqrt(75.0), 1e-5);
    EXPECT_NEAR(around.x[2], 60.0 + std::sqrt(75.0), 1e-5);
    // No straight edge at all: refused.
    const Contour disc = {{100, 0, 1.0}, {-100, 0, 1.0}};
    EXPECT_THROW(LayOutDrawnFixing("D5.0=T20", DrawnFlatPattern(disc, {}, {}, 3.0, "P-001"), 10.0, 50.0), PartRefusal);
}

// With bends, only the flanges' edges take holes: a 600 x 400 drawing with bends at x = 50 and
// 550 has them along its left and right edges, 15 mm in, from 15 to 385 in four steps of 92.5;
// 40 mm in, a 5 mm hole's edge comes 7.5 mm from the bend, within its clearance of 9.
TEST(DrawnFixing, OnTheFlangesOfADrawingWithBends) {
    const Contour box = {{0, 0, 0}, {600, 0, 0}, {600, 400, 0}, {0, 400, 0}};
    const std::vector<BendLine> bends = {{50, 0, 50, 400}, {550, 0, 550, 400}};
    const FlatPattern p = DrawnFlatPattern(box, {}, bends, 9.0, "P-001");
    const FixingHoles holes = LayOutPartFixing("D5.0=T20", p, PartSpec{}, 15.0, 100.0);
    ASSERT_EQ(holes.size(), 10u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(holes.x[k], 585.0, 1e-6);  // the right edge first, up
        EXPECT_NEAR(400.0 - holes.y[k], 15.0 + 92.5 * static_cast<double>(k), 1e-6);
        EXPECT_NEAR(holes.x[5 + k], 15.0, 1e-6);  // then the left, down
        EXPECT_NEAR(400.0 - holes.y[5 + k], 385.0 - 92.5 * static_cast<double>(k), 1e-6);
    }
    try {
        LayOutDrawnFixing("D5.0=T20", p, 40.0, 100.0);
        ADD_FAILURE() << "laid";
    } catch (const PartRefusal& e) {
        EXPECT_STREQ(e.what(), "Fixing holes 40 mm in from the drawn outline come closer than 9 mm to its bend at X550 Y200");
    }
}

}  // namespace
}  // namespace ombrelo
