// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the perforated sheet into an image: light metal with every hole dark, or the other way
// round against the light, each hole in its die's outline. Qt Gui only, for the window and the
// batch command alike.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/keep_out.h"
#include "engine/layout/panels.h"
#include "engine/layout/part.h"
#include "engine/report/sheet_pixels.h"

#include "engine/press/machine.h"
#include "engine/press/zoning.h"

namespace ombrelo {

// What is drawn of the press, in mm from the sheet's origin (its bottom-left corner, Y up).
struct MachineScene {
    struct ZoneLines {
        std::vector<DeadZone> clamps;     // the clamps themselves
        std::vector<DeadZone> deadZones;  // and what is kept free around them
        double reachTo = 0.0;             // the zone's reach along X
    };
    std::vector<ZoneLines> zones;  // in the order they are punched
    std::vector<double> boundaries;  // X where one zone's part gives way to the next's
    double reachY = 0.0;             // TravelY
};
// The clamps and their dead zones, the reach lines and the zone boundaries of a plan.
MachineScene MakeMachineScene(const Machine& machine, const ZonePlan& zones);

// What is drawn: the grid, the sheet's size and, by level, the outline each hole gets.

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
};

SheetScene MakeSheetScene(const HoleGrid& grid, const PunchConditions& conditions, double margin);

// Where the sheet lies in an image: pixels per mm, and the image point of its top-left corner.
// X runs to the right, Y (the grid's, from the top edge) downwards.
struct SheetPlacement {
    double scale = 1.0;
    QPointF origin;
};

// The whole sheet as large as fits in `area`, centred, `border` pixels kept free around it.
SheetPlacement FitSheet(double width, double height, QSize area, int border = 0);

enum class Lighting { Front, Backlit };

// The colours, for those who look at the pixels.
struct SheetColours {
    QRgb metal, hole, background, margin;
};
// The press's lines: clamps, their dead zones, the reach and the zones' boundaries.
struct MachineColours {
    QRgb clamp, deadZone, reach, boundary;
};
MachineColours MachineColoursFor(Lighting lighting);
SheetColours ColoursFor(Lighting lighting);

// Draws the sheet into the image (any format; it is drawn in Format_RGB32). Only the rows and
// columns that reach into the image are looked at; holes a few pixels across are stamped into the
// pixels from masks made once per die, larger ones drawn as paths.
void DrawSheet(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting);

// The picture of the batch command: the sheet and nothing else, scaled by the smaller of
// fit.width / width and fit.height / height; its size is the sheet's times that scale, rounded.
QSize SheetPictureSize(double width, double height, QSize fit);
QImage SheetPicture(const SheetScene& scene, QSize fit, Lighting lighting);

struct HoleRef {
    std::int32_t row = 0, column = 0;
};

// The hole under an image point: inside its outline, or within two pixels of a hole smaller than
// that. nullopt over metal.
std::optional<HoleRef> HoleAt(const SheetScene& scene, const SheetPlacement& placement, QPointF point);

}  // namespace ombrelo
