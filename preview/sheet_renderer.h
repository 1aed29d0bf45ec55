// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the perforated sheet into an image: light metal with every hole dark, or the other way
// round against the light, each hole in its die's outline. The pixels are engine/report's
// (sheet_drawing.h); this is their Qt side, for the window and the batch command alike.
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
#include "engine/report/sheet_drawing.h"
#include "engine/report/sheet_pixels.h"

namespace ombrelo {

// Where the sheet lies in an image: pixels per mm, and the image point of its top-left corner.
// X runs to the right, Y (the grid's, from the top edge) downwards.
struct SheetPlacement {
    double scale = 1.0;
    QPointF origin;
};

// The whole sheet as large as fits in `area`, centred, `border` pixels kept free around it.
SheetPlacement FitSheet(double width, double height, QSize area, int border = 0);

// Draws the sheet into the image (any format; it is drawn in Format_RGB32). Only the rows and
// columns that reach into the image are looked at; holes a few pixels across are stamped into the
// pixels from masks made once per die, larger ones and what lies over them filled as shapes.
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
