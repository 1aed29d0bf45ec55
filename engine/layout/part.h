// SPDX-License-Identifier: GPL-3.0-or-later
// Parts: a panel folded from the sheet (a flat one, a top fold, side returns, a cassette), its
// flat pattern worked out from the bends, its corner notches and reliefs, its bend lines, and the
// zone of the face the perforation keeps to.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"
#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/fixing_holes.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {

enum class PartForm { Flat, TopFold, SideReturns, Cassette };
const char* PartFormName(PartForm form);  // "flat", "top-fold", "side-returns", "cassette"
std::optional<PartForm> PartFormNamed(std::string_view name);

enum class ReliefShape { None, Rect, Round };
const char* ReliefShapeName(ReliefShape shape);  // "none", "rect", "round"
std::optional<ReliefShape> ReliefShapeNamed(std::string_view name);

// The sides of a face, in the order the flanges are given: top, right, bottom, left.
enum PartSide : int { SideTop = 0, SideRight = 1, SideBottom = 2, SideLeft = 3 };

// The sides a form folds: none, the top, the left and right, all four.
std::array<bool, 4> FoldedSides(PartForm form);

// The limits of a part's numbers, both ends allowed.
inline constexpr double MaxPartSide = 100000.0;  // mm, a face's width or height, a flange
inline constexpr double MaxBendRadius = 100.0;   // mm
inline constexpr double MinBendAngle = 1.0, MaxBendAngle = 179.0;  // degrees
inline constexpr double MinKFactor = 0.0, MaxKFactor = 0.5;

// A part as it is asked for; every length in mm, taken on the outside of the part.
struct PartSpec {
    PartForm form = PartForm::Flat;
    double faceWidth = 0.0, faceHeight = 0.0;  // the finished face
    std::array<double, 4> flanges{};           // depth of each folded side's flange: top, right, bottom, left
    double thickness = 1.0;                    // t
    double radius = 1.0;                       // R, inside the bend
    double angle = 90.0;                       // degrees the flange is turned through
    double kFactor = 0.33;                     // where the neutral line lies, as a share of t
    ReliefShape relief = ReliefShape::None;    // at every corner where two folds meet
    double reliefSize = 0.0;                   // the square's side or the circle's diameter
    std::optional<double> bendClear;           // a hole's edge from a bend's face-side tangent line; 1.5 t + R

    double BendClear() const { return bendClear ? *bendClear : 1.5 * thickness + radius; }
    bool operator==(const PartSpec&) const = default;
};

// The bend allowance theta (R + K t), the outside setback tan(theta / 2) (R + t) and the bend
// deduction, twice the setback less the allowance (mm; the angle in degrees).
double BendAllowance(double angle, double radius, double kFactor, double thickness);
double OutsideSetback(double angle, double radius, double thickness);
double BendDeduction(double angle, double radius, double kFactor, double thickness);

// A rectangle of the flat pattern, mm from its bottom-left corner, y up.
struct PartRect {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
};

// One corner of a closed contour, with the bulge of the span to the next (tan of a quarter of the
// arc's angle; above 0 counter-clockwise, 0 a straight line), mm from the flat's bottom-left corner.
struct PathVertex {
    double x = 0.0, y = 0.0, bulge = 0.0;
};
using Contour = std::vector<PathVertex>;

// A bend line, drawn at the middle of its allowance across the flange's width.
struct BendLine {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// An area the holes keep clear of by `clear`: a corner's relief (a square of side `size`, or a
// circle of that diameter) about (x, y).
struct ReliefArea {
    ReliefShape shape = ReliefShape::None;
    double x = 0.0, y = 0.0, size = 0.0;
};

// The flat pattern of a part: the blank it is cut from (its size), the outline cut round it
// (counter-clockwise), the cut-outs inside it, the bend lines, the corner pieces the notches take
// away (for the drawing), the face between its bends' tangent lines and the zone a hole's outline
// keeps within.
struct FlatPattern {
    PartForm form = PartForm::Flat;
    bool drawn = false;               // from a drawing: its outline, cut-outs and bends as drawn
    double width = 0.0, height = 0.0;
    Contour outline;
    std::vector<Contour> cutOuts;
    std::vector<BendLine> bends;
    std::vector<Contour> notches;
    std::vector<ReliefArea> reliefs;
    PartRect face;    // where the picture is fitted
    PartRect outside; // the finished face as it lies in the flat: the face and each bend's setback
    PartRect zone;    // the face less the margin and the bends' clearance
    double bendClear = 0.0;
    std::array<double, 4> extents{};  // from each edge to the face: the flange and its bend, 0 unfolded
    std::string mark;                 // "P-001": a text in the drawings
    double markX = 0.0, markY = 0.0, markHeight = 5.0;
};

// A part that cannot be made as asked: the message names the value at fault.
class PartRefusal : public Error {
public:
    using Error::Error;
};

// The flat pattern of the part, with `margin` kept from the unfolded edges and the larger of the
// margin and the bend clearance from each bend. Throws PartRefusal for numbers out of range, a
// flange on a side the form does not fold or too short for its bend, reliefs that do not fit the
// flanges, and a face left without room to perforate.
FlatPattern MakeFlatPattern(const PartSpec& spec, double margin, std::string mark = "P-001");

// The contour as a polygon, each arc by chords that stray at most `tolerance` (mm) from it; and
// the rectangle round it, its arcs included.
std::vector<PathVertex> Flattened(const Contour& contour, double tolerance);
PartRect ContourBounds(const Contour& contour);

// The flat pattern of a drawn part (mm from its bounding box's bottom-left corner): the blank its
// bounding box, the face and the zone the same, no notches.
FlatPattern DrawnFlatPattern(const Contour& outline, const std::vector<Contour>& cutOuts, const std::vector<BendLine>& bends,
                             double bendClear, std::string mark);

// Takes the hole away from every point of the grid (in the flat's coordinates, y from the top)
// whose outline, taken as the circle round it, is not inside the drawn outline by `margin`, comes
// closer than `margin` to a cut-out or lies in one, or comes closer than the bend clearance to a
// bend line; brings the counts up to date.
void KeepToDrawing(HoleGrid& grid, const FlatPattern& pattern, double margin);

// The contour's length, arcs along their arc, and the area it closes (above 0 counter-clockwise).
double ContourLength(const Contour& contour);
double ContourArea(const Contour& contour);

// Takes the hole away from every point whose outline does not lie inside `zone` (within
// EdgeTolerance; the rectangle in the grid's own coordinates: x from the left, y from the top,
// growing down, `top` < `bottom`), and brings the counts up to date. Only the rows and columns
// near the zone's edges are looked at.
void KeepInside(HoleGrid& grid, const std::vector<DieShape>& shapes, double left, double top, double right, double bottom);

// Moves every point of the grid, and the frame its picture lies in, by (dx, dy) in its coordinates.
void MoveGrid(HoleGrid& grid, double dx, double dy);

// The fixing holes of a folded part on its flanges, `inset` in from the flat's edge, along every
// flange from `inset` beyond its ends, at most `spacing` apart; bottom flange first, then the
// right, the top and the left, as LayOutFixingHoles goes round. A flat part's are
// LayOutFixingHoles' round its blank; a drawn part's LayOutDrawnFixing's. In the grid's
// coordinates of the flat pattern. Throws PartRefusal when a hole comes closer than the bend
// clearance to its flange's bend, or Error as LayOutFixingHoles does.
FixingHoles LayOutPartFixing(const DieEntry& die, const FlatPattern& pattern, const PartSpec& spec, double inset,
                             double spacing);

// The fixing holes of a drawn part, along the straight spans of its outline (in the outline's
// order), `inset` in from the span: on the stretches of the line `inset` inside it where a hole's
// centre is at least `inset` from every span of the outline and every cut-out and its outline at
// least the bend clearance from every bend line, at most `spacing` apart from the one end of each
// stretch to the other (a corner's hole laid once). With bend lines, only the spans of the
// flanges take them: parallel to a bend (within half a degree), beside it along some of its
// length, on its side away from the outline's centre of area. Throws PartRefusal when a flange's
// span lies too near its bend for a hole `inset` in and the bend clearance, or when no span has
// room; Error as LayOutFixingHoles does.
FixingHoles LayOutDrawnFixing(const DieEntry& die, const FlatPattern& pattern, double inset, double spacing);

}  // namespace ombrelo
