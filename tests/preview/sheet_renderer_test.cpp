// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet drawn into an image: holes dark on light metal (or the other way round against the
// light) where the grid puts them, in their dies' outlines, only the visible part looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/grid/hole_grid.h"
#include "engine/layout/fixing.h"
#include "engine/report/sheet_report.h"
#include "preview/sheet_renderer.h"
#include "tests/engine/engine_fixtures.h"

namespace ombrelo {
namespace {

// A sheet of 100 x 80 mm at a pitch of 10 over a black picture of as many pixels: every point
// inside the picture gets the last die.
struct Sheet {
    Raster picture = test::UniformRaster(100, 80, 0);
    PunchConditions conditions;
    HoleGrid grid;
    SheetScene scene;

    Sheet(std::vector<DieEntry> dies, bool honeycomb, double margin = 0.0) {
        conditions.Width = 100;
        conditions.Height = 80;
        conditions.Pitch = 10;
        conditions.Honeycomb = honeycomb;
        conditions.Dies = std::move(dies);
        grid = BuildHoleGrid(picture, conditions);
        scene = MakeSheetScene(grid, conditions, margin);
    }
};

constexpr double Scale = 4.0;  // pixels per mm in every picture below: 400 x 320

QRgb At(const QImage& image, double xMm, double yMm) {
    return image.pixel(static_cast<int>(std::floor(xMm * Scale)), static_cast<int>(std::floor(yMm * Scale)));
}

bool Dark(QRgb c) { return qGray(c) < 80; }
bool Light(QRgb c) { return qGray(c) > 180; }

struct ShapeCase {
    const char* die;
    double insideX, insideY;    // mm from the centre: inside the outline
    double outsideX, outsideY;  // outside it, but well inside the pitch
};

const ShapeCase Shapes[] = {
    {"D6=T1", 2.5, 0.0, 2.5, 2.5},     // round: (2.5, 2.5) is 3.54 from the centre
    {"SQ6=T2", 2.6, 2.6, 3.5, 0.0},    // square: its corner is metal for the round die
    {"RE8x4=T3", 3.5, 1.5, 0.0, 2.5},  // rectangle: long along X
    {"OB8x4=T4", 3.2, 1.0, 3.8, 1.8},  // obround: the rectangle's corner is cut off
    {"P1=T5", 3.4, 0.0, 3.2, 3.2},     // no known shape: the DXF circle, 0.4 pitch = 4 mm
};

TEST(SheetRenderer, HolesDarkAtTheirCentresMetalBetweenInBothLayoutsAndEveryShape) {
    for (const bool honeycomb : {false, true}) {
        for (const ShapeCase& shape : Shapes) {
            SCOPED_TRACE(std::string(shape.die) + (honeycomb ? " honeycomb" : " square"));
            const Sheet sheet({shape.die}, honeycomb);
            for (const Lighting lighting : {Lighting::Front, Lighting::Backlit}) {
                const QImage image = SheetPicture(sheet.scene, {400, 320}, lighting);
                ASSERT_EQ(image.size(), QSize(400, 320));
                const bool front = lighting == Lighting::Front;
                auto hole = [&](QRgb c) { return front ? Dark(c) : Light(c); };
                auto metal = [&](QRgb c) { return front ? Light(c) : Dark(c); };
                for (std::int32_t r = 0; r < sheet.grid.rows; ++r) {
                    for (std::int32_t c = 0; c < sheet.grid.columns; ++c) {
                        const double x = sheet.grid.X(r, c), y = sheet.grid.Y(r);
                        if (x >= 100.0) continue;  // the shifted rows' last point lies outside the picture
                        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
                        EXPECT_TRUE(hole(At(image, x, y)));
                        EXPECT_TRUE(hole(At(image, x + shape.insideX, y + shape.insideY)));
                        EXPECT_TRUE(hole(At(image, x - shape.insideX, y - shape.insideY)));
                        EXPECT_TRUE(metal(At(image, x + shape.outsideX, y + shape.outsideY)));
                        EXPECT_TRUE(metal(At(image, x - shape.outsideX, y - shape.outsideY)));
                        if (x + 5.0 < 100.0) {
                            EXPECT_TRUE(metal(At(image, x + 5.0, y)));  // half a pitch along the row
                        }
                    }
                }
                // Between rows: the row pitch is 10 or 8.66, and no die is 8 mm high.
                EXPECT_TRUE(metal(At(image, 5.0, sheet.grid.Y(0) + sheet.grid.geometry.rowPitch / 2.0)));
                if (honeycomb) {
                    // The shifted row has metal where the row above has a hole.
                    EXPECT_TRUE(metal(At(image, 5.0, sheet.grid.Y(1))));
                    EXPECT_TRUE(hole(At(image, 10.0, sheet.grid.Y(1))));
                }
            }
        }
    }
}

TEST(SheetRenderer, DiesWithoutAKnownShapeGrowByLevelAsInTheDrawing) {
    // Two dies: the black picture gets level 2 (radius 4 mm); a mid-gray one level 1 (2 mm).
    Sheet sheet({"P1=T1", "P2=T2"}, false);
    EXPECT_EQ(sheet.scene.outlines[1], (DieShape{DieShapeKind::Round, 4.0, 4.0}));
    EXPECT_EQ(sheet.scene.outlines[2], (DieShape{DieShapeKind::Round, 8.0, 8.0}));
    sheet.picture = test::UniformRaster(100, 80, 128);
    sheet.grid = BuildHoleGrid(sheet.picture, sheet.conditions);
    ASSERT_EQ(sheet.grid.counts, (std::vector<std::int32_t>{80, 0}));
    const QImage image = SheetPicture(sheet.scene, {400, 320}, Lighting::Front);
    EXPECT_TRUE(Dark(At(image, 5.0 + 1.7, 5.0)));
    EXPECT_TRUE(Light(At(image, 5.0 + 2.4, 5.0)));
}

TEST(SheetRenderer, TheMarginIsAThinLineAndHolesEndAtTheSheetsEdges) {
    // Holes of 12 mm at 5 mm from the edges reach past them; the margin line lies 7.5 mm in.
    const Sheet sheet({"D12=T1"}, false, 7.5);
    const SheetColours colours = ColoursFor(Lighting::Front);
    SheetPlacement placement;
    placement.scale = Scale;
    placement.origin = QPointF(20, 20);
    QImage image(440, 360, QImage::Format_RGB32);
    DrawSheet(image, sheet.scene, placement, Lighting::Front);
    EXPECT_EQ(image.pixel(20 + 30, 20 + 160), colours.margin);
    EXPECT_EQ(image.pixel(20 + 200, 20 + 30), colours.margin);
    EXPECT_EQ(image.pixel(20 + 200, 20 + 290), colours.margin);  // 80 - 7.5 mm
    EXPECT_NE(image.pixel(20 + 33, 20 + 160), colours.margin);
    EXPECT_EQ(image.pixel(20, 20 + 20), colours.hole);        // the first hole at the left edge
    EXPECT_EQ(image.pixel(19, 20 + 20), colours.background);  // and nothing of it beyond
    EXPECT_EQ(image.pixel(20 + 20, 19), colours.background);
    EXPECT_EQ(image.pixel(20 + 400, 20 + 20), colours.background);
}

TEST(SheetRenderer, PictureSizeIsTheSheetTimesTheSmallerScaleRounded) {
    const struct {
        double width, height;
        QSize fit, expected;
    } cases[] = {
        {300, 200, {1600, 1200}, {1600, 1067}},
        {200, 300, {1600, 1200}, {800, 1200}},
        {1000, 1000, {1600, 1200}, {1200, 1200}},
        {100, 80, {400, 320}, {400, 320}},
        {10000, 1, {100, 100}, {100, 1}},  // never thinner than a pixel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetPictureSize(c.width, c.height, c.fit), c.expected) << c.width << " x " << c.height;
    }
}

TEST(SheetRenderer, APartOfTheSheetDrawsTheSamePixelsAsTheWhole) {
    // Holes of every size class: stamped with offsets, stamped whole, and drawn as paths.
    for (const double scale : {0.9, 4.0, 25.0}) {
        SCOPED_TRACE(scale);
        const Sheet sheet({"D3=T1", "SQ7=T2", "OB9x5=T3"}, true);
        SheetPlacement whole;
        whole.scale = scale;
        QImage all(static_cast<int>(100 * scale), static_cast<int>(80 * scale), QImage::Format_RGB32);
        DrawSheet(all, sheet.scene, whole, Lighting::Front);
        // A window into the middle of it, its corner on a whole pixel.
        SheetPlacement part = whole;
        part.origin = QPointF(-std::floor(all.width() / 3.0), -std::floor(all.height() / 3.0));
        QImage window(all.width() / 3, all.height() / 3, QImage::Format_RGB32);
        DrawSheet(window, sheet.scene, part, Lighting::Front);
        const QImage expected = all.copy(static_cast<int>(-part.origin.x()), static_cast<int>(-part.origin.y()),
                                         window.width(), window.height());
        int differing = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) differing += window.pixel(x, y) != expected.pixel(x, y);
        // Antialiased paths may differ by their clip; stamped holes never.
        EXPECT_LE(differing, scale > 20 ? window.width() * window.height() / 200 : 0);
    }
}

TEST(SheetRenderer, TheHoleUnderThePointer) {
    const Sheet sheet({"D4=T1"}, true);
    SheetPlacement placement;
    placement.scale = Scale;
    const auto at = [&](double x, double y) { return HoleAt(sheet.scene, placement, QPointF(x * Scale, y * Scale)); };
    const auto hole = at(11.0, sheet.grid.Y(1) + 1.0);
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->row, 1);
    EXPECT_EQ(hole->column, 0);  // X 10 in the shifted row
    EXPECT_FALSE(at(5.0, sheet.grid.Y(1)));
    EXPECT_FALSE(at(15.0, 10.0));
    EXPECT_FALSE(at(-1.0, 5.0));
}

// The open fraction a pixel shows, read back through the blend from metal to hole, in the channel
// where the two colours lie furthest apart.
double OpenFraction(QRgb pixel, Lighting lighting) {
    const SheetColours colours = ColoursFor(lighting);
    const int channels[3][3] = {{qRed(pixel), qRed(colours.metal), qRed(colours.hole)},
                                {qGreen(pixel), qGreen(colours.metal), qGreen(colours.hole)},
                                {qBlue(pixel), qBlue(colours.metal), qBlue(colours.hole)}};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(channels[i][2] - channels[i][1]) > std::abs(channels[best][2] - channels[best][1])) best = i;
    }
    return double(channels[best][0] - channels[best][1]) / double(channels[best][2] - channels[best][1]);
}

double MeanOpenFraction(const QImage& image, Lighting lighting, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = image.width();
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x) sum += OpenFraction(image.pixel(x, y), lighting);
    return sum / (double(x1 - x0) * image.height());
}

// A sheet 3000 mm wide at a pitch of 1.5 over a black picture: holes far smaller than a pixel at
// the fitted zoom, a few pixels across at the largest. Every width shows the open area.
TEST(SheetRenderer, EveryPixelShowsTheOpenFractionOfItsAreaAtEveryZoom) {
    for (const char* die : {"D1.2=T1", "SQ1.1=T2"}) {
        for (const bool honeycomb : {false, true}) {
            SCOPED_TRACE(std::string(die) + (honeycomb ? " honeycomb" : " square"));
            PunchConditions conditions;
            conditions.Width = 3000;
            conditions.Height = 2000;
            conditions.Pitch = 1.5;
            conditions.Honeycomb = honeycomb;
            conditions.Dies = {die};
            const HoleGrid grid = BuildHoleGrid(test::UniformRaster(300, 200, 0), conditions);
            const double open = MakeSheetReport(grid, conditions, AnalysisOptions{}).openAreaPercent / 100.0;
            ASSERT_GT(open, 0.4);
            const SheetScene scene = MakeSheetScene(grid, conditions, 0.0);
            for (const int width : {200, 370, 1600, 4000}) {
                for (const Lighting lighting : {Lighting::Front, Lighting::Backlit}) {
                    const QImage image = SheetPicture(scene, {width, 4000}, lighting);
                    ASSERT_EQ(image.width(), width);
                    EXPECT_NEAR(MeanOpenFraction(image, lighting), open, 0.02) << width << " px";
                }
            }
        }
    }
}

// Five bands from white to black across the width, five dies: each band darker than the one before.
TEST(SheetRenderer, StepsOfDarknessDrawInTheirOrder) {
    Raster picture(500, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 500; ++x) {
            const auto gray = static_cast<std::uint8_t>(255 - (x / 100) * 60);
            picture.SetPixel(x, y, gray, gray, gray);
        }
    for (const bool honeycomb : {false, true}) {
        SCOPED_TRACE(honeycomb ? "honeycomb" : "square");
        PunchConditions conditions;
        conditions.Width = 2500;
        conditions.Height = 500;
        conditions.Pitch = 2;
        conditions.Honeycomb = honeycomb;
        conditions.Dies = {"D0.6=T1", "D0.9=T2", "D1.2=T3", "D1.5=T4", "D1.8=T5"};
        const HoleGrid grid = BuildHoleGrid(picture, conditions);
        const SheetScene scene = MakeSheetScene(grid, conditions, 0.0);
        for (const int width : {200, 370, 1600}) {
            const QImage image = SheetPicture(scene, {width, 4000}, Lighting::Front);
            double before = -1.0;
            for (int band = 0; band < 5; ++band) {
                // The middle three fifths of each band, clear of its edges.
                const int x0 = width * (5 * band + 1) / 25, x1 = width * (5 * band + 4) / 25;
                const double open = MeanOpenFraction(image, Lighting::Front, x0, x1);
                EXPECT_GT(open, before + 0.02) << width << " px, band " << band;
                before = open;
            }
        }
    }
}

}  // namespace
}  // namespace ombrelo

namespace ombrelo {
namespace {

// Fixing holes at their size, keep-out zones hatched, a façade's joints as gaps with the panels'
// ids; none of it where none is asked for.
TEST(SheetRenderer, FixingHolesZonesAndPanels) {
    PunchConditions conditions;
    conditions.Width = 100;
    conditions.Height = 80;
    conditions.Pitch = 10;
    conditions.Dies = {"D2=T1"};
    HoleGrid grid = BuildHoleGrid(test::UniformRaster(100, 80, 255), conditions);  // white: no hole
    grid.fixings = LayOutFixingHoles("D6=T20", 100.0, 80.0, 10.0, 100.0);
    SheetScene scene = MakeSheetScene(grid, conditions, 0.0);
    scene.zones = {{ZoneShape::Rect, 40.0, 30.0, 20.0, 20.0, {}}};
    scene.layout = {2, 1, 4.0, 48.0, 80.0, {}, {}, {}};
    scene.panels = PanelPlaces(scene.layout);
    const SheetColours colours = ColoursFor(Lighting::Front);
    QImage image(400, 320, QImage::Format_RGB32);
    SheetPlacement placement;
    placement.scale = 4.0;
    DrawSheet(image, scene, placement, Lighting::Front);
    auto at = [&](double x, double y) { return image.pixel(static_cast<int>(x * 4.0), static_cast<int>(y * 4.0)); };
    EXPECT_EQ(at(10.0, 70.0), colours.hole);        // a fixing hole's centre (10 mm in, from the bottom)
    EXPECT_EQ(at(10.0 + 3.5, 70.0), colours.metal);  // just beyond its 3 mm radius
    EXPECT_EQ(at(50.0, 10.0), colours.background);  // the joint from 48 to 52 mm
    int hatched = 0;
    for (int y = 122; y < 198; ++y)
        for (int x = 162; x < 190; ++x) hatched += image.pixel(x, y) != colours.metal;
    EXPECT_GT(hatched, 100);
    EXPECT_LT(hatched, 28 * 76);
    int ids = 0;  // the stroked id in the top-left corner of the first panel
    for (int y = 4; y < 40; ++y)
        for (int x = 4; x < 120; ++x) ids += image.pixel(x, y) == colours.hole;
    EXPECT_GT(ids, 50);

    // The classic scene: no overlay, metal wherever no hole is.
    const HoleGrid white = BuildHoleGrid(test::UniformRaster(100, 80, 255), conditions);  // the scene points to it
    const SheetScene classic = MakeSheetScene(white, conditions, 0.0);
    DrawSheet(image, classic, placement, Lighting::Front);
    EXPECT_EQ(at(10.0, 70.0), colours.metal);
    EXPECT_EQ(at(50.0, 10.0), colours.metal);
}

}  // namespace
}  // namespace ombrelo
