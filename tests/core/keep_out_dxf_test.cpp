// SPDX-License-Identifier: GPL-3.0-or-later
// Drawings as a CAD program writes them: polylines with arcs, outlines of lines and arcs, ellipses,
// splines and units, each checked against the true curve worked out here; what is left unused
// said, and a drawing without an outline refused.
#include "core/profiles/keep_out_dxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/sheet/sheet.h"
#include "engine/base/error.h"

namespace ombrelo {
namespace {

constexpr double Pi = std::numbers::pi;

std::string Entities(const std::string& entities, const std::string& header = "  9\n$INSUNITS\n 70\n4\n") {
    return "  0\nSECTION\n  2\nHEADER\n" + header + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities +
           "  0\nENDSEC\n  0\nEOF\n";
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string Line(double x0, double y0, double x1, double y1) {
    return "  0\nLINE\n 10\n" + Number(x0) + "\n 20\n" + Number(y0) + "\n 11\n" + Number(x1) + "\n 21\n" + Number(y1) + "\n";
}
std::string Arc(double cx, double cy, double r, double from, double to) {
    return "  0\nARC\n 10\n" + Number(cx) + "\n 20\n" + Number(cy) + "\n 40\n" + Number(r) + "\n 50\n" + Number(from) +
           "\n 51\n" + Number(to) + "\n";
}

// The distance of a point from a slot's outline: the stadium about the segment (x0, y) to (x1, y)
// of radius r; below 0 inside it.
double SlotDistance(double x, double y, double x0, double x1, double cy, double r) {
    const double nearestX = std::clamp(x, x0, x1);
    return std::hypot(x - nearestX, y - cy) - r;
}

double PolygonArea(const std::vector<ZonePoint>& corners) {
    double area = 0.0;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
        area += (corners[j].x * corners[i].y - corners[i].x * corners[j].y) / 2.0;
    return area;
}

// Every corner, and the middle of every side, lies between `inside` and `outside` of the true
// outline as `distance` measures it.
void ExpectHugs(const KeepOutZone& zone, const std::function<double(double, double)>& distance, double inside,
                double outside, const std::string& what) {
    ASSERT_EQ(zone.shape, ZoneShape::Polygon) << what;
    ASSERT_GE(zone.corners.size(), 8u) << what;
    for (std::size_t i = 0; i < zone.corners.size(); ++i) {
        const ZonePoint& a = zone.corners[i];
        const ZonePoint& b = zone.corners[(i + 1) % zone.corners.size()];
        for (const auto& [x, y] : {std::pair{a.x, a.y}, std::pair{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}}) {
            const double d = distance(x, y);
            EXPECT_GE(d, inside - 1e-9) << what << " at " << x << ", " << y;
            EXPECT_LE(d, outside + 1e-9) << what << " at " << x << ", " << y;
        }
    }
}

TEST(DrawingOutlines, CurvesAsTheCadProgramDrawsThem) {
    // A slot 100 long between its centres, 20 wide, round (10, 30) to (110, 30).
    const auto slot = [](double x, double y) { return SlotDistance(x, y, 10.0, 110.0, 30.0, 10.0); };
    const double slotArea = 100.0 * 20.0 + Pi * 100.0;
    // Its outline as a closed polyline whose ends are bulged half circles, drawn either way round.
    const std::string bulged =
        "  0\nLWPOLYLINE\n 90\n4\n 70\n1\n 10\n10\n 20\n20\n 10\n110\n 20\n20\n 42\n1\n 10\n110\n 20\n40\n 10\n10\n 20\n40\n 42\n1\n";
    const std::string clockwise =
        "  0\nLWPOLYLINE\n 90\n4\n 70\n1\n 10\n10\n 20\n40\n 10\n110\n 20\n40\n 42\n-1\n 10\n110\n 20\n20\n 10\n10\n 20\n20\n 42\n-1\n";
    // And as two lines and two arcs, in no order and running either way, ends 0.005 apart.
    const std::string pieces = Line(110, 40, 10, 40) + Arc(10, 30, 10, 90, 270) + Line(110.005, 20, 10, 20) + Arc(110, 30, 10, 270, 90);
    // A POLYLINE with its VERTEX entities, the same slot.
    const std::string polyline =
        "  0\nPOLYLINE\n 66\n1\n 70\n1\n  0\nVERTEX\n 10\n10\n 20\n20\n  0\nVERTEX\n 10\n110\n 20\n20\n 42\n1\n"
        "  0\nVERTEX\n 10\n110\n 20\n40\n  0\nVERTEX\n 10\n10\n 20\n40\n 42\n1\n  0\nSEQEND\n";
    for (const auto& [name, entities] : {std::pair{"bulged", bulged}, std::pair{"clockwise", clockwise},
                                         std::pair{"lines and arcs", pieces}, std::pair{"polyline", polyline}}) {
        const DxfOutlines drawing = ParseDxfOutlines(Entities(entities), "slot.dxf");
        ASSERT_EQ(drawing.outlines.size(), 1u) << name;
        EXPECT_TRUE(drawing.warnings.empty()) << name << ": " << drawing.warnings.front();
        // The polygon holds the true slot, and strays at most 0.01 mm from it.
        ExpectHugs(drawing.outlines[0], slot, 0.0, DxfFlattenTolerance + 0.006, name);
        EXPECT_NEAR(std::abs(PolygonArea(drawing.outlines[0].corners)), slotArea, 0.01 * (200.0 + 2.0 * Pi * 10.0)) << name;
    }

    // An ellipse about (200, 100), its major axis 80 along (3, 4), half as wide; and a piece of one
    // closed by a line.
    const auto ellipse = [](double x, double y) {
        const double u = ((x - 200.0) * 0.6 + (y - 100.0) * 0.8) / 80.0, v = (-(x - 200.0) * 0.8 + (y - 100.0) * 0.6) / 40.0;
        return (std::hypot(u, v) - 1.0) * 80.0;  // at most this far off the curve, outside; at least half of it
    };
    const DxfOutlines ellipses = ParseDxfOutlines(
        Entities("  0\nELLIPSE\n 10\n200\n 20\n100\n 11\n48\n 21\n64\n 40\n0.5\n 41\n0\n 42\n6.283185307179586\n"),
        "ellipse.dxf");
    ASSERT_EQ(ellipses.outlines.size(), 1u);
    ExpectHugs(ellipses.outlines[0], ellipse, -2.0 * DxfFlattenTolerance, 1e-9, "ellipse");
    EXPECT_NEAR(PolygonArea(ellipses.outlines[0].corners), Pi * 80.0 * 40.0, 0.01 * 2.0 * Pi * 80.0);

    // A circle of radius 50 about (100, 60) as a rational quadratic spline, exact: nine control
    // points round the square, the corners weighted by the root of a half.
    const double w = std::sqrt(0.5);
    const double square[9][3] = {{150, 60, 1}, {150, 110, w}, {100, 110, 1}, {50, 110, w}, {50, 60, 1},
                                 {50, 10, w},  {100, 10, 1},  {150, 10, w},  {150, 60, 1}};
    std::string spline = "  0\nSPLINE\n 70\n8\n 71\n2\n 72\n12\n 73\n9\n";
    for (double knot : {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0}) spline += " 40\n" + Number(knot) + "\n";
    for (const auto& p : square) spline += " 10\n" + Number(p[0]) + "\n 20\n" + Number(p[1]) + "\n 30\n0\n";
    for (const auto& p : square) spline += " 41\n" + Number(p[2]) + "\n";
    const DxfOutlines splines = ParseDxfOutlines(Entities(spline), "spline.dxf");
    ASSERT_EQ(splines.outlines.size(), 1u);
    ExpectHugs(splines.outlines[0], [](double x, double y) { return std::hypot(x - 100.0, y - 60.0) - 50.0; },
               -DxfFlattenTolerance, 1e-9, "spline");

    // A whole ARC is an outline of its own; a lone LINE and an open spline are not.
    const DxfOutlines arc = ParseDxfOutlines(Entities(Arc(30, 30, 5, 0, 360) + Line(0, 0, 5, 5)), "arc.dxf");
    ASSERT_EQ(arc.outlines.size(), 1u);
    ExpectHugs(arc.outlines[0], [](double x, double y) { return std::hypot(x - 30.0, y - 30.0) - 5.0; }, 0.0,
               DxfFlattenTolerance, "whole arc");
    EXPECT_EQ(arc.warnings, std::vector<std::string>{"arc.dxf: 1 LINE ignored"});
}

TEST(DrawingOutlines, TheDrawingsUnits) {
    const struct {
        const char* header;
        double mm;
        bool said;
    } cases[] = {
        {"  9\n$INSUNITS\n 70\n1\n", 25.4, false},  {"  9\n$INSUNITS\n 70\n2\n", 304.8, false},
        {"  9\n$INSUNITS\n 70\n4\n", 1.0, false},   {"  9\n$INSUNITS\n 70\n5\n", 10.0, false},
        {"  9\n$INSUNITS\n 70\n6\n", 1000.0, false}, {"  9\n$ACADVER\n  1\nAC1015\n", 1.0, true},
        {"  9\n$INSUNITS\n 70\n0\n", 1.0, true},
    };
    // A circle and a square, both 2 units across, and a line and an arc closing a half disc.
    const std::string entities = "  0\nCIRCLE\n 10\n2\n 20\n3\n 40\n1\n"
                                 "  0\nLWPOLYLINE\n 70\n1\n 10\n0\n 20\n0\n 10\n2\n 20\n0\n 10\n2\n 20\n2\n 10\n0\n 20\n2\n" +
                                 Line(-1, 0, 1, 0) + Arc(0, 0, 1, 0, 180);
    for (const auto& c : cases) {
        const DxfOutlines drawing = ParseDxfOutlines(Entities(entities, c.header), "units.dxf");
        ASSERT_EQ(drawing.outlines.size(), 3u) << c.header;
        EXPECT_EQ(drawing.outlines[0], (KeepOutZone{ZoneShape::Circle, 2.0 * c.mm, 3.0 * c.mm, c.mm, 0.0, {}})) << c.header;
        EXPECT_EQ(drawing.outlines[1].corners,
                  (std::vector<ZonePoint>{{0, 0}, {2.0 * c.mm, 0}, {2.0 * c.mm, 2.0 * c.mm}, {0, 2.0 * c.mm}}))
            << c.header;
        ExpectHugs(drawing.outlines[2], [&](double x, double y) { return std::max(std::hypot(x, y) - c.mm, -y); }, 0.0,
                   DxfFlattenTolerance, c.header);
        EXPECT_EQ(drawing.warnings,
                  c.said ? std::vector<std::string>{"units.dxf: the drawing gives no units ($INSUNITS); read as mm"}
                         : std::vector<std::string>{})
            << c.header;
    }
    try {
        ParseDxfOutlines(Entities(entities, "  9\n$INSUNITS\n 70\n99\n"), "units.dxf");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "units.dxf: not a DXF drawing that can be read (line 8: $INSUNITS 99 is no unit of length)");
    }
}

TEST(DrawingOutlines, WhatIsLeftUnusedIsSaidAndNothingUsableRefused) {
    const std::string text = "  0\nTEXT\n  1\nA\n  0\nTEXT\n  1\nB\n"
                             "  0\nLWPOLYLINE\n 70\n0\n 10\n0\n 20\n0\n 10\n5\n 20\n0\n 10\n5\n 20\n5\n"
                             "  0\nTEXT\n  1\nC\n";
    std::vector<std::string> warnings;
    const std::vector<KeepOutZone> zones = ParseKeepOutDxf(Entities(text + "  0\nCIRCLE\n 10\n9\n 20\n9\n 40\n2\n"), "zones.dxf", warnings);
    EXPECT_EQ(zones.size(), 1u);
    EXPECT_EQ(warnings, std::vector<std::string>{"zones.dxf: 3 TEXT, 1 open LWPOLYLINE ignored"});
    // Lines that do not meet (0.02 apart) close nothing.
    const std::string gap = Line(0, 0, 10, 0) + Line(10, 0, 10, 10) + Line(10, 10, 0.02, 0);
    for (const std::string& entities : {text, gap, std::string()}) {
        try {
            ParseKeepOutDxf(Entities(entities), "zones.dxf", warnings);
            ADD_FAILURE() << entities;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "zones.dxf: no closed outline to take as a keep-out zone");
        }
    }
    const DxfOutlines open = ParseDxfOutlines(Entities(gap), "gap.dxf");
    EXPECT_EQ(open.warnings, std::vector<std::string>{"gap.dxf: 3 LINE ignored"});
}

// No hole is left whose outline enters the true slot, and none is taken that keeps clear of it by
// more than the polygon's tolerance.
TEST(DrawingOutlines, ASlotWithBulgedEndsLeavesNoHoleInsideIt) {
    SheetOptions options;
    options.panels.keepOuts = ParseKeepOutDxf(
        Entities("  0\nLWPOLYLINE\n 90\n4\n 70\n1\n 10\n30\n 20\n20\n 10\n90\n 20\n20\n 42\n1\n 10\n90\n 20\n50\n 10\n30\n 20\n50\n 42\n1\n"),
        "slot.dxf");
    const double clear = 1.0;
    options.panels.keepOutClear = clear;
    PunchConditions conditions;
    conditions.Width = 140.0;
    conditions.Height = 80.0;
    conditions.Pitch = 1.3;
    conditions.Dies = {"D1.0=T1"};
    Raster picture(140, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 140; ++x) picture.SetPixel(x, y, 0, 0, 0);
    const HoleGrid grid = BuildSheetGrid(picture, conditions, options);
    const HoleGrid whole = BuildSheetGrid(picture, conditions, SheetOptions{});
    int kept = 0, taken = 0;
    for (std::int32_t r = 0; r < whole.rows; ++r)
        for (std::int32_t c = 0; c < whole.columns; ++c) {
            const HolePoint point = whole.Point(r, c);
            if (point.Level == 0) continue;
            // y up: the grid's y runs down from the top edge.
            const double gap = SlotDistance(point.X, conditions.Height - point.Y, 30.0, 90.0, 35.0, 15.0) - 0.5;
            if (grid.Point(r, c).Level != 0) {
                EXPECT_GE(gap, clear - 1e-6) << point.X << ", " << point.Y;
                ++kept;
            } else {
                EXPECT_LT(gap, clear + DxfFlattenTolerance) << point.X << ", " << point.Y;
                ++taken;
            }
        }
    EXPECT_GT(taken, 500);
    EXPECT_GT(kept, 3000);
}

}  // namespace
}  // namespace ombrelo
