// SPDX-License-Identifier: GPL-3.0-or-later
// The die description grammar, and hole areas.
#include "engine/grid/die_shape.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ombrelo {
namespace {

// Runs die descriptions through ParseDieShape and compares the resulting shapes, then feeds shapes
// to HoleArea and DieShapeName. Round and square dies carry their one size twice; a description
// that does not fit the grammar as a whole gives the default shape, whose area is zero.
TEST(ParseDieShape, Grammar) {
    using K = DieShapeKind;
    // Literals are split after the byte pairs because a hex escape takes in the hex digits that
    // follow: "\xD35" would be read as one escape.
    const struct {
        const char* description;  // code page 932 bytes
        DieShape shape;
    } cases[] = {
        {"D5", {K::Round, 5, 5}},
        {"D5.0", {K::Round, 5, 5}},
        {"d 8.5", {K::Round, 8.5, 8.5}},
        {"RO5", {K::Round, 5, 5}},
        {"ro 12", {K::Round, 12, 12}},
        {"\x83\xD3" "5", {K::Round, 5, 5}},           // φ5
        {"\x83\xB3" "6", {K::Round, 6, 6}},           // Φ6
        {"\x8A\xDB" "3.2", {K::Round, 3.2, 3.2}},     // 丸3.2
        {"SQ10", {K::Square, 10, 10}},
        {"sq .5", {K::Square, 0.5, 0.5}},
        {"\x8A\x70" "10", {K::Square, 10, 10}},       // 角10
        {"RE5x20", {K::Rectangle, 5, 20}},
        {"re 5 X 20", {K::Rectangle, 5, 20}},
        {"RE5" "\x81\x7E" "20", {K::Rectangle, 5, 20}},  // ×
        {"RE5*20", {K::Rectangle, 5, 20}},
        {"OB5x10", {K::Obround, 5, 10}},
        {"Ob 10.5x5", {K::Obround, 10.5, 5}},
        // Anything else: no known shape.
        {"", {}}, {"D", {}}, {"D0", {}}, {"D-5", {}}, {"D5.", {}}, {"D5mm", {}}, {"D5x5", {}},
        {"DIA5", {}}, {"RE5", {}}, {"RE5x", {}}, {"OB5/10", {}}, {"SQ1,5", {}}, {"T50", {}},
        {"5", {}}, {"丸5", {}},  // UTF-8, not code page 932
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDieShape(c.description), c.shape) << c.description;
}

TEST(HoleArea, OfEachShape) {
    EXPECT_DOUBLE_EQ(HoleArea({DieShapeKind::Round, 2, 2}), std::numbers::pi);
    EXPECT_DOUBLE_EQ(HoleArea({DieShapeKind::Square, 3, 3}), 9.0);
    EXPECT_DOUBLE_EQ(HoleArea({DieShapeKind::Rectangle, 2, 5}), 10.0);
    // An obround is a rectangle with a half circle at both ends: 2 x (6 - 2) = 8 plus a circle of
    // diameter 2, which is pi. Swapping the sides changes nothing.
    EXPECT_DOUBLE_EQ(HoleArea({DieShapeKind::Obround, 2, 6}), 8.0 + std::numbers::pi);
    EXPECT_DOUBLE_EQ(HoleArea({DieShapeKind::Obround, 6, 2}), 8.0 + std::numbers::pi);
    EXPECT_EQ(HoleArea({}), 0.0);
    EXPECT_STREQ(DieShapeName(DieShapeKind::Obround), "obround");
    EXPECT_EQ(DieShapeName(DieShapeKind::Unknown), nullptr);
}

}  // namespace
}  // namespace ombrelo
