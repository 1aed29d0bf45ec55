// SPDX-License-Identifier: GPL-3.0-or-later
// Die shapes read from die descriptions, the way turret punch tool lists name their tools.
#pragma once

#include <string_view>

namespace ombrelo {

// The grammar, over code page 932 bytes (letters in either case, sizes in mm, "." the decimal
// point, blanks allowed after the letters and around the separator):
//
//   round      D size | RO size | φ size | Φ size | 丸 size      (diameter)
//   square     SQ size | 角 size                                (side)
//   rectangle  RE size sep size                                 (along X, then along Y)
//   obround    OB size sep size                                 (along X, then along Y; round ends
//                                                                 on the shorter sides)
//   size       digits [. digits] | . digits                     (more than 0)
//   sep        x | X | × | *
//
// Anything else has no known shape or size; that is no error.
enum class DieShapeKind { Unknown, Round, Square, Rectangle, Obround };

struct DieShape {
    DieShapeKind kind = DieShapeKind::Unknown;
    double sizeX = 0.0;  // mm: the diameter, the side, or the size along X
    double sizeY = 0.0;  // mm: the same as sizeX for round and square dies

    bool Known() const { return kind != DieShapeKind::Unknown; }
    friend bool operator==(const DieShape&, const DieShape&) = default;
};

// Reads the description of a die entry (the part before its first "=").
DieShape ParseDieShape(std::string_view description);

// "round", "square", "rectangle", "obround"; nullptr for an unknown shape.
const char* DieShapeName(DieShapeKind kind);

// A hole's outline as an axis-aligned rectangle (half sizes about the centre) widened by a disc:
// the distance between two such outlines is that between their rectangles less both radii. An
// unknown shape is its rectangle of sizes, a point when it has none.
struct DieOutline {
    double halfX = 0.0, halfY = 0.0, radius = 0.0;
};
DieOutline DieOutlineOf(const DieShape& shape);

// The hole's area in mm²; 0 for an unknown shape.
double HoleArea(const DieShape& shape);

}  // namespace ombrelo
