// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's frame on the sheet for each fit.
#include "engine/grid/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace ombrelo {

namespace {

// The millimetre the coupling cuts to: a sheet within it of the picture's shape is of that shape.
constexpr double ShapeTolerance = 1.0;

bool Usable(int widthPx, int heightPx, double width, double height) {
    return widthPx > 0 && heightPx > 0 && std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0;
}

}  // namespace

const char* FitModeName(FitMode mode) {
    switch (mode) {
    case FitMode::Crop: return "crop";
    case FitMode::Fit: return "fit";
    case FitMode::Stretch: return "stretch";
    case FitMode::Classic: break;
    }
    return "";
}

bool SameShape(int widthPx, int heightPx, double width, double height) {
    if (!Usable(widthPx, heightPx, width, height)) return true;
    const double aspect = static_cast<double>(widthPx) / static_cast<double>(heightPx);
    return std::fabs(width / aspect - height) < ShapeTolerance || std::fabs(height * aspect - width) < ShapeTolerance;
}

PictureFrame FramePicture(int widthPx, int heightPx, double width, double height, const PictureFit& fit) {
    PictureFrame frame;
    // The grid's own scale, the same division, so that the classic points read the same pixels.
    frame.mmPerPixelX = frame.mmPerPixelY = widthPx > 0 ? width / widthPx : 0.0;
    if (fit.mode == FitMode::Classic || SameShape(widthPx, heightPx, width, height)) return frame;
    const double across = width / widthPx, down = height / heightPx;
    switch (fit.mode) {
    case FitMode::Stretch:
        frame.mmPerPixelX = across;
        frame.mmPerPixelY = down;
        break;
    case FitMode::Fit:
    case FitMode::Crop: {
        const double s = fit.mode == FitMode::Fit ? std::min(across, down) : std::max(across, down);
        const double spareX = width - widthPx * s, spareY = height - heightPx * s;
        const double atX = fit.mode == FitMode::Fit ? 0.5 : std::clamp(fit.cropX, 0.0, 1.0);
        const double atY = fit.mode == FitMode::Fit ? 0.5 : std::clamp(fit.cropY, 0.0, 1.0);
        frame.mmPerPixelX = frame.mmPerPixelY = s;
        // Fit: the room beside the picture shared; crop: the picture moved by its overhang.
        frame.left = spareX * atX;
        frame.top = spareY * atY;
        break;
    }
    case FitMode::Classic: break;
    }
    return frame;
}

double ClassicOverhang(int widthPx, int heightPx, double width, double height) {
    if (!Usable(widthPx, heightPx, width, height)) return 0.0;
    const double below = static_cast<double>(heightPx) * (width / widthPx) - height;
    return below >= ShapeTolerance ? below : 0.0;
}

}  // namespace ombrelo
