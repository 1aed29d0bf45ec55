// SPDX-License-Identifier: GPL-3.0-or-later
// A part's drawing as a CAD program writes it: an outline of lines and arcs joined end to end, cut
// -outs of circles and ellipses, a spline outline, bend lines touching the outline that must stay
// bend lines, layers and units; each checked against the true curve worked out here.
#include "core/profiles/part_dxf.h"
#include "core/profiles/keep_out_dxf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/error.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
constexpr double Pi = std::numbers::pi;

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string Drawing(const std::string& entities, const std::string& header = "  9\n$INSUNITS\n 70\n4\n") {
    return "  0\nSECTION\n  2\nHEADER\n" + header + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}
std::string Line(const std::string& layer, double x0, double y0, double x1, double y1) {
    return "  0\nLINE\n  8\n" + layer + "\n 10\n" + Number(x0) + "\n 20\n" + Number(y0) + "\n 11\n" + Number(x1) + "\n 21\n" +
           Number(y1) + "\n";
}
std::string Arc(const std::string& layer, double cx, double cy, double r, double from, double to) {
    return "  0\nARC\n  8\n" + layer + "\n 10\n" + Number(cx) + "\n 20\n" + Number(cy) + "\n 40\n" + Number(r) + "\n 50\n" +
           Number(from) + "\n 51\n" + Number(to) + "\n";
}
std::string Circle(const std::string& layer, double cx, double cy, double r) {
    return "  0\nCIRCLE\n  8\n" + layer + "\n 10\n" + Number(cx) + "\n 20\n" + Number(cy) + "\n 40\n" + Number(r) + "\n";
}
// An ellipse whose major axis lies along x.
std::string Ellipse(const std::string& layer, double cx, double cy, double major, double ratio) {
    return "  0\nELLIPSE\n  8\n" + layer + "\n 10\n" + Number(cx) + "\n 20\n" + Number(cy) + "\n 11\n" + Number(major) +
           "\n 21\n0\n 40\n" + Number(ratio) + "\n 41\n0\n 42\n" + Number(2 * Pi) + "\n";
}

struct P {
    double x, y;
};

double SegmentDistance(P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
    const double t = d2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / d2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The distance of a point from a curve given by many points along it.
double FromCurve(P p, const std::vector<P>& curve) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) best = std::min(best, SegmentDistance(p, curve[i], curve[i + 1]));
    return best;
}

// Every corner of the contour, and the middle of every straight span, within `tolerance` of the
// true curve.
void ExpectOnCurve(const Contour& contour, const std::vector<P>& curve, double tolerance) {
    ASSERT_GE(contour.size(), 8u);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        ASSERT_EQ(a.bulge, 0.0);
        ASSERT_LE(FromCurve({a.x, a.y}, curve), tolerance) << a.x << ", " << a.y;
        ASSERT_LE(FromCurve({(a.x + b.x) / 2, (a.y + b.y) / 2}, curve), tolerance) << i;
    }
}

// A 200 x 100 outline whose right end is a half circle of 50 mm, drawn as three lines and an arc
// in the order a hand draws them (one line reversed); a round cut-out of 10 mm about (50, 50), an
// elliptic one of 20 x 10 mm about (110, 50); two bend lines from the bottom edge to the top one.
TEST(PartDxf, AnOutlineOfLinesAndArcsWithCutOutsAndBendsTouchingIt) {
    const std::string text = Drawing(Line("0", 0, 0, 150, 0) + Arc("0", 150, 50, 50, 270, 90) + Line("0", 0, 100, 150, 100) +
                                     Line("0", 0, 100, 0, 0) + Circle("0", 50, 50, 10) + Ellipse("0", 110, 50, 20, 0.5) +
                                     Line("BEND", 20, 0, 20, 100) + Line("BEND", 130, 0, 130, 100));
    const DrawnPart part = ParsePartDxf(text, "part.dxf", "BEND");
    EXPECT_TRUE(part.warnings.empty());
    // The outline counter-clockwise with its arc as arcs: its area and length by hand.
    EXPECT_NEAR(ContourArea(part.outline), 150.0 * 100 + Pi * 50 * 50 / 2, 1e-6);
    EXPECT_NEAR(ContourLength(part.outline), 150 + 150 + 100 + Pi * 50, 1e-6);
    EXPECT_TRUE(std::any_of(part.outline.begin(), part.outline.end(), [](const PathVertex& v) { return v.bulge != 0.0; }));
    const PartRect bounds = ContourBounds(part.outline);
    EXPECT_NEAR(bounds.left, 0.0, 1e-9);
    EXPECT_NEAR(bounds.right, 200.0, 1e-3);
    EXPECT_NEAR(bounds.top, 100.0, 1e-9);

    ASSERT_EQ(part.cutOuts.size(), 2u);
    // The circle, clockwise, as two half arcs.
    EXPECT_NEAR(ContourArea(part.cutOuts[0]), -Pi * 100, 1e-6);
    // The ellipse: points of the curve, within the tolerance of it.
    std::vector<P> ellipse;
    for (int k = 0; k <= 20000; ++k) ellipse.push_back({110 + 20 * std::cos(2 * Pi * k / 20000), 50 + 10 * std::sin(2 * Pi * k / 20000)});
    ExpectOnCurve(part.cutOuts[1], ellipse, DxfFlattenTolerance + 1e-4);
    EXPECT_NEAR(ContourArea(part.cutOuts[1]), -Pi * 20 * 10, 0.5);

    // The bend lines stay bend lines though their ends lie on the outline.
    ASSERT_EQ(part.bends.size(), 2u);
    EXPECT_NEAR(part.bends[0].x0, 20, 1e-12);
    EXPECT_NEAR(part.bends[0].y1, 100, 1e-12);
    EXPECT_NEAR(part.bends[1].x0, 130, 1e-12);
}

// A clamped quadratic B-spline closing on itself as the outline, placed with its box at the origin;
// every corner and every span's middle within the tolerance of the curve, worked out here from
// the basis functions (Cox and de Boor's recursion).
TEST(PartDxf, ASplineOutline) {
    const std::vector<P> control = {{10, 10}, {210, 10}, {210, 110}, {10, 110}, {10, 10}};
    const std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
    std::string spline = "  0\nSPLINE\n  8\nCUT\n 70\n8\n 71\n2\n";
    for (double k : knots) spline += " 40\n" + Number(k) + "\n";
    for (const P& c : control) spline += " 10\n" + Number(c.x) + "\n 20\n" + Number(c.y) + "\n";
    const DrawnPart part = ParsePartDxf(Drawing(spline + Circle("0", 100, 60, 5)), "spline.dxf", "BEND");
    const std::function<double(int, int, double)> basis = [&](int i, int p, double t) -> double {
        if (p == 0) return knots[i] <= t && (t < knots[i + 1] || (t == 3 && knots[i + 1] == 3 && knots[i] < 3)) ? 1.0 : 0.0;
        double value = 0;
        if (knots[i + p] > knots[i]) value += (t - knots[i]) / (knots[i + p] - knots[i]) * basis(i, p - 1, t);
        if (knots[i + p + 1] > knots[i + 1]) value += (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]) * basis(i + 1, p - 1, t);
        return value;
    };
    std::vector<P> curve;
    double left = 1e9, bottom = 1e9;
    for (int k = 0; k <= 6000; ++k) {
        const double t = 3.0 * k / 6000;
        P at{0, 0};
        for (int i = 0; i < 5; ++i) {
            const double b = basis(i, 2, t);
            at.x += b * control[static_cast<std::size_t>(i)].x;
            at.y += b * control[static_cast<std::size_t>(i)].y;
        }
        curve.push_back(at);
        left = std::min(left, at.x), bottom = std::min(bottom, at.y);
    }
    for (P& p : curve) p.x -= left, p.y -= bottom;
    ExpectOnCurve(part.outline, curve, DxfFlattenTolerance + 1e-3);
    EXPECT_GT(ContourArea(part.outline), 0.0);
    ASSERT_EQ(part.cutOuts.size(), 1u);
    EXPECT_NEAR(ContourBounds(part.cutOuts[0]).left, 100 - 5 - left, 1e-6);
}

// Which loop is the outline, which layer holds the bends, the units, and what is left said.
TEST(PartDxf, LayersUnitsAndWhatIsLeftUnused) {
    const std::string square = "  0\nLWPOLYLINE\n  8\nOUTLINE\n 70\n1\n 10\n0\n 20\n0\n 10\n10\n 20\n0\n 10\n10\n 20\n10\n 10\n0\n 20\n10\n";
    // The OUTLINE layer's square wins over a larger loop elsewhere, which lies outside it.
    const std::string text = Drawing(square + Circle("0", 40, 5, 20) + Line("fold", 5, 0, 5, 10) + Arc("FOLD", 5, 5, 2, 0, 90) +
                                         Line("BEND", 0, 0, 10, 10),
                                     "  9\n$INSUNITS\n 70\n1\n");
    const DrawnPart part = ParsePartDxf(text, "inches.dxf", "FOLD");
    EXPECT_NEAR(ContourArea(part.outline), 254.0 * 254.0, 1e-6);
    EXPECT_TRUE(part.cutOuts.empty());
    ASSERT_EQ(part.bends.size(), 1u);
    EXPECT_NEAR(part.bends[0].x0, 5 * 25.4, 1e-9);
    EXPECT_NEAR(part.bends[0].y1, 254.0, 1e-9);
    // The BEND layer is no bend layer here: its line is joined into nothing, and told.
    ASSERT_EQ(part.warnings.size(), 1u);
    EXPECT_EQ(part.warnings[0], "inches.dxf: 1 ARC on FOLD, 1 LINE ignored");

    // No units: mm, and said.
    const DrawnPart mm = ParsePartDxf(Drawing(square, ""), "plain.dxf", "BEND");
    EXPECT_NEAR(ContourArea(mm.outline), 100.0, 1e-9);
    ASSERT_EQ(mm.warnings.size(), 1u);
    EXPECT_THAT(mm.warnings[0], HasSubstr("$INSUNITS"));
}

// Drawings that make no part.
TEST(PartDxf, Refusals) {
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        // Three sides of a square: no outline closes.
        {Drawing(Line("0", 0, 0, 10, 0) + Line("0", 10, 0, 10, 10) + Line("0", 10, 10, 0, 10)), "no closed outline"},
        // A bend line beyond the outline.
        {Drawing(Circle("CUT", 0, 0, 10) + Line("BEND", 0, 0, 30, 0)), "the bend line at line"},
        // Only bend lines.
        {Drawing(Line("BEND", 0, 0, 10, 0) + Line("BEND", 10, 0, 10, 10) + Line("BEND", 10, 10, 0, 0)), "no closed outline"},
        {Drawing("  0\nCIRCLE\n 10\n1\n 20\nx\n 40\n2\n"), "line 20: a number that does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        try {
            ParsePartDxf(c.text, "bad.dxf", "BEND");
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
    }
}

}  // namespace
}  // namespace ombrelo
