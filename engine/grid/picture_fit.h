// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture lies on the sheet it is punched into: the classic rule (scaled to the sheet's
// width) or, on a sheet of another shape, cropped, fitted whole or stretched.
#pragma once

#include "engine/grid/conditions.h"

namespace ombrelo {

// The picture's place on a sheet: its top-left corner in mm from the sheet's top-left corner (y
// down, as the grid's Y), and the size of one of its pixels across and down, in mm. A grid point
// at (X, Y) mm reads the pixel ((X - left) / mmPerPixelX, (Y - top) / mmPerPixelY), cut toward
// zero.
struct PictureFrame {
    double left = 0.0, top = 0.0;
    double mmPerPixelX = 0.0, mmPerPixelY = 0.0;
    double Right(int widthPx) const { return left + widthPx * mmPerPixelX; }
    double Bottom(int heightPx) const { return top + heightPx * mmPerPixelY; }
};

// The fits by their [OPTION] names: "crop", "fit", "stretch"; the classic rule has none.
const char* FitModeName(FitMode mode);

// Whether a sheet `width` x `height` has the shape of a picture widthPx x heightPx: one of its
// sides lies within a millimetre of what the dialog's coupling makes of the other, which cuts to a
// whole number.
bool SameShape(int widthPx, int heightPx, double width, double height);

// The picture's frame on a sheet `width` x `height` (or a façade, or a part's face) for `fit`.
// The classic rule's pixels are width / widthPx square from the top-left corner, which a sheet of
// the picture's shape, or one whose size cannot be worked with, always takes.
PictureFrame FramePicture(int widthPx, int heightPx, double width, double height, const PictureFit& fit);

// How much of the picture the classic rule lays below the sheet's bottom edge, in mm; 0 when
// less than the millimetre the dialog's coupling cuts off.
double ClassicOverhang(int widthPx, int heightPx, double width, double height);

}  // namespace ombrelo
