// SPDX-License-Identifier: GPL-3.0-or-later
// The whole picture of the sheet in standard C++: the holes' coverage (sheet_pixels.h), holes too
// large to stamp, the blank margin, fixing holes, keep-out zones, a façade's panels, a part's flat
// pattern and the press's clamps and reach, each drawn by one small rasterizer of our own so that
// the window, the batch command's picture and the web page show the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/keep_out.h"
#include "engine/layout/panels.h"
#include "engine/layout/part.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/report/sheet_pixels.h"

namespace ombrelo {

// What is drawn of the press, in mm from the sheet's origin (its bottom-left corner, Y up).
struct MachineScene {
    struct ZoneLines {
        std::vector<DeadZone> clamps;     // the clamps themselves
        std::vector<DeadZone> deadZones;  // and what is kept free around them
        double reachTo = 0.0;             // the zone's reach along X
    };
    std::vector<ZoneLines> zones;    // in the order they are punched
    std::vector<double> boundaries;  // X where one zone's part gives way to the next's
    double reachY = 0.0;             // TravelY
};
// The clamps and their dead zones, the reach lines and the zone boundaries of a plan.
MachineScene MakeMachineScene(const Machine& machine, const ZonePlan& zones);

// What is drawn: the grid, the sheet's size and, by level, the outline each hole gets. The grid's
// fixing holes are drawn at their die's size; keep-out zones (mm from the bottom-left corner)
// hatched; a façade's panels (`panels` of `layout`) with their joints as gaps and their ids.
struct SheetScene {
    const HoleGrid* grid = nullptr;
    double width = 0.0, height = 0.0;  // mm
    double margin = 0.0;               // mm: the blank margin, drawn as a thin line; 0: none
    std::vector<DieShape> outlines;    // [level]; [0] stands for "no hole"
    std::vector<KeepOutZone> zones;
    PanelLayout layout;                // of the panels, when there are any
    std::vector<PanelPlace> panels;
    std::optional<MachineScene> machine;  // drawn over the sheet when a press is chosen
    // A part's flat pattern (the sheet its blank): what lies outside its outline shows as the
    // background, what it keeps unperforated is shaded, its bend lines dashed and its reliefs drawn.
    std::shared_ptr<const FlatPattern> part = nullptr;
    // A façade of parts: each panel's flat pattern, drawn as `part` is but only over its panel's
    // place in the façade (the flanges beyond it are its neighbours' or the joints').
    struct PlacedPart {
        std::shared_ptr<const FlatPattern> part;
        double left = 0.0, top = 0.0;   // the flat's top-left corner in the sheet's grid coordinates (mm, Y down)
        double clipLeft = 0.0, clipTop = 0.0, clipRight = 0.0, clipBottom = 0.0;  // the panel's place, the same
    };
    std::vector<PlacedPart> parts;
};

SheetScene MakeSheetScene(const HoleGrid& grid, const PunchConditions& conditions, double margin);

enum class Lighting { Front, Backlit };

// The colours (0xAARRGGBB), for those who look at the pixels.
struct SheetColours {
    std::uint32_t metal, hole, background, margin;
};
// The press's lines: clamps, their dead zones, the reach and the zones' boundaries.
struct MachineColours {
    std::uint32_t clamp, deadZone, reach, boundary;
};
SheetColours ColoursFor(Lighting lighting);
MachineColours MachineColoursFor(Lighting lighting);

// Draws the scene into the pixels, the sheet's top-left corner at image point (x0, y0), `scale`
// pixels per mm: the background around it, the metal and the holes, then what lies over them.
// Only what reaches into the image is drawn.
void DrawSheetPixels(const PixelView& image, const SheetScene& scene, double scale, double x0, double y0, Lighting lighting);

// The size of the batch command's picture: the sheet scaled by the smaller of fitWidth / width and
// fitHeight / height, rounded, at least one pixel each way; 0 x 0 for an empty sheet or fit.
struct PictureSize {
    int width = 0, height = 0;
};
PictureSize SheetPictureSize(double width, double height, int fitWidth, int fitHeight);

}  // namespace ombrelo
