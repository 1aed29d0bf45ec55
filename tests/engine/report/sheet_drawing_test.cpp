// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's picture in standard C++: a hole too large to stamp covers its true area, what lies
// over the holes (the press's zones, keep-out hatching) is blended as its opacity says, and a
// window onto the sheet draws the pixels the whole picture has there.
#include "engine/report/sheet_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

struct Image {
    int width, height;
    std::vector<std::uint32_t> bits;
    Image(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    PixelView View() { return {bits.data(), width, height, static_cast<std::size_t>(width)}; }
    std::uint32_t At(int x, int y) const { return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); }

// Worked by hand: each channel from `under` toward `over` by alpha / 255, rounded.
std::uint32_t Blended(std::uint32_t under, std::uint32_t over, int alpha) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = Channel(under, shift) + (Channel(over, shift) - Channel(under, shift)) * alpha / 255.0;
        out |= static_cast<std::uint32_t>(std::floor(v + 0.5)) << shift;
    }
    return out;
}

// A sheet of 100 x 80 mm, pitch 50, over a black picture: holes of the die given 50 mm apart.
struct Sheet {
    PunchConditions conditions;
    HoleGrid grid;
    SheetScene scene;
    explicit Sheet(DieEntry die) {
        conditions.Width = 100;
        conditions.Height = 80;
        conditions.Pitch = 50;
        conditions.Dies = {std::move(die)};
        grid = BuildHoleGrid(test::UniformRaster(100, 80, 0), conditions);
        scene = MakeSheetScene(grid, conditions, 0.0);
    }
};

TEST(SheetDrawing, AHoleTooLargeToStampCoversItsTrueArea) {
    // 40 mm at 4 pixels a mm: 160 pixels across, drawn as a shape.
    const Sheet sheet("D40=T1");
    ASSERT_EQ(sheet.grid.counts, (std::vector<std::int32_t>{2}));
    Image image(400, 320);
    DrawSheetPixels(image.View(), sheet.scene, 4.0, 0.0, 0.0, Lighting::Front);
    const SheetColours colours = ColoursFor(Lighting::Front);
    // The open fraction of every pixel, from its green channel between metal and hole.
    const double metal = Channel(colours.metal, 8), hole = Channel(colours.hole, 8);
    double open = 0.0;
    for (std::uint32_t pixel : image.bits) open += (Channel(pixel, 8) - metal) / (hole - metal);
    const double area = 2 * std::numbers::pi * 80.0 * 80.0;  // pixels, two holes of radius 80
    EXPECT_NEAR(open, area, area * 0.002);
    const double x = sheet.grid.X(0, 0) * 4.0, y = sheet.grid.Y(0) * 4.0;
    EXPECT_EQ(image.At(static_cast<int>(x), static_cast<int>(y)), colours.hole);
    EXPECT_EQ(image.At(static_cast<int>(x + 77), static_cast<int>(y)), colours.hole);
    EXPECT_EQ(image.At(static_cast<int>(x + 82), static_cast<int>(y)), colours.metal);
}

// A white picture (no holes), a clamp with its dead zone in the first zone, a keep-out zone.
SheetScene Overlaid(const HoleGrid& grid, const PunchConditions& conditions) {
    SheetScene scene = MakeSheetScene(grid, conditions, 0.0);
    MachineScene machine;
    machine.zones.push_back({{{10.0, 0.0, 20.0, 8.0}}, {{5.0, 0.0, 25.0, 12.0}}, 90.0});
    machine.reachY = 70.0;
    scene.machine = machine;
    scene.zones = {{ZoneShape::Rect, 50.0, 30.0, 40.0, 30.0, {}}};
    return scene;
}

TEST(SheetDrawing, ThePressesZonesAndAKeepOutLieOverTheSheetAsTheirOpacitySays) {
    PunchConditions conditions;
    conditions.Width = 100;
    conditions.Height = 80;
    conditions.Pitch = 10;
    conditions.Dies = {"D2=T1"};
    const HoleGrid grid = BuildHoleGrid(test::UniformRaster(100, 80, 255), conditions);
    const SheetScene scene = Overlaid(grid, conditions);
    Image image(400, 320);
    DrawSheetPixels(image.View(), scene, 4.0, 0.0, 0.0, Lighting::Front);
    const SheetColours sheet = ColoursFor(Lighting::Front);
    const MachineColours press = MachineColoursFor(Lighting::Front);
    // Mm from the bottom-left corner to the pixel there.
    auto at = [&](double x, double y) { return image.At(static_cast<int>(x * 4.0), static_cast<int>((80.0 - y) * 4.0)); };
    const std::uint32_t dead = Blended(sheet.metal, press.deadZone, 70);
    EXPECT_EQ(at(7.0, 10.0), dead);                                 // the dead zone beside the clamp
    EXPECT_EQ(at(15.0, 4.0), Blended(dead, press.clamp, 230));      // the clamp over it
    EXPECT_EQ(at(40.0, 40.0), sheet.metal);                         // the sheet elsewhere
    // The reach: a dashed line at Y 70 and one at X 90, metal and line in turn along them.
    int lit = 0;
    for (int x = 0; x < 360; ++x) lit += image.At(x, 40) != sheet.metal;
    EXPECT_GT(lit, 360 / 2);
    EXPECT_LT(lit, 360 * 5 / 6);
    lit = 0;
    for (int y = 0; y < 320; ++y) lit += image.At(360, y) != sheet.metal;
    EXPECT_GT(lit, 320 / 2);
    EXPECT_LT(lit, 320 * 5 / 6 + 20);  // the clamps' lines cross it
    // The keep-out zone's inside: one pixel in eight on its hatching, in its colour; the rest metal.
    int hatched = 0, other = 0;
    for (int y = 4 * 22; y < 4 * 48; ++y) {
        for (int x = 4 * 52; x < 4 * 88; ++x) {
            const std::uint32_t pixel = image.At(x, y);
            hatched += pixel == sheet.margin;
            other += pixel != sheet.margin && pixel != sheet.metal;
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_NEAR(hatched, (4 * 26) * (4 * 36) / 8, 40);
}

TEST(SheetDrawing, AWindowOntoTheSheetDrawsThePixelsTheWholeHasThere) {
    const Sheet large("D40=T1");
    SheetScene scene = Overlaid(large.grid, large.conditions);
    Image whole(400, 320), window(150, 110);
    DrawSheetPixels(whole.View(), scene, 4.0, 0.0, 0.0, Lighting::Backlit);
    // The window's top-left corner at (123, 78) of the whole: the hatching's eight pixels do not
    // divide the shift.
    DrawSheetPixels(window.View(), scene, 4.0, -123.0, -78.0, Lighting::Backlit);
    int most = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(Channel(window.At(x, y), shift) - Channel(whole.At(x + 123, y + 78), shift)));
        }
    }
    EXPECT_LE(most, 1);
}

}  // namespace
}  // namespace ombrelo
