// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as the eye sees it from a distance, drawn beside its picture seen the same way: the
// open fraction and the picture through the luminance filter at the image's own scale.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/luminance_filter.h"
#include "preview/sheet_renderer.h"

namespace ombrelo {

// The sheet seen from `distance` metres at `scale` pixels per mm, width x height pixels from the
// sheet's top-left corner: the filtered open fraction of each pixel, 0 (metal) .. about 1.
Field SeenSheet(const HoleGrid& grid, const PunchConditions& conditions, double distance, double scale, QSize size);
// The picture seen the same way: its darkness through the tone table, filtered.
Field SeenPicture(const HoleGrid& grid, const Picture& picture, const PictureAdjustments& adjustments, double distance,
                  double scale, QSize size);

// A field in the sheet's colours under a lighting: metal blended toward the hole's colour by
// the value, held to 0 .. 1.
QImage FieldImage(const Field& field, Lighting lighting);

// The view as the batch command writes it: the sheet under each lighting asked for, then the
// picture (in the first lighting's colours, its darkness for the open fraction), side by side
// with a gap of 8 pixels, the whole within `fit`.
QImage ViewPicture(const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                   const PictureAdjustments& adjustments, double distance, QSize fit, const std::vector<Lighting>& lightings);

}  // namespace ombrelo
