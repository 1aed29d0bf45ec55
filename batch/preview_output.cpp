// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the preview picture offscreen and writing it whole.
#include "batch/preview_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "engine/base/error.h"
#include "platform/safe_file.h"
#include "preview/figure_pictures.h"
#include "preview/sheet_renderer.h"
#include "preview/view_renderer.h"

namespace ombrelo {

namespace {

// Renders each kind of picture with the preview's drawing functions and hands the image to
// WritePng, the one way to disk. That encodes the PNG in memory before it touches the file, so a
// failure up to then leaves an existing file as it was. `what` only names the picture in the error
// messages.
void WritePng(const std::string& path, const QImage& image, const char* what) {
    // A QImage is null when its pixels could not be allocated; without this check the failed save
    // would be reported as an encoding fault.
    if (image.isNull()) throw Error(std::string("Not enough memory for the ") + what + " " + path + ".");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw Error(std::string("The ") + what + " " + path + " could not be encoded as PNG.");
    // The view borrows the memory of `bytes`, which lives until the call returns.
    WriteFileReplacing(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

// A null `machine` leaves the press out of the scene, and `zones` is then not used.
void WritePreviewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, double margin,
                         int fitWidth, int fitHeight, bool backlit, const Machine* machine, const ZonePlan& zones,
                         const PreviewExtras& extras) {
    const SheetScene scene = PreviewScene(grid, conditions, margin, machine, zones, extras);
    WritePng(path, SheetPicture(scene, QSize(fitWidth, fitHeight), backlit ? Lighting::Backlit : Lighting::Front), "preview picture");
}

void WriteOpenMapPicture(const std::string& path, const OpenMap& map) { WritePng(path, OpenMapPicture(map), "open-fraction map"); }

void WriteAcousticPlot(const std::string& path, const SheetAcoustics& acoustics) {
    WritePng(path, AbsorptionPlot(acoustics), "absorption plot");
}

void WriteViewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                      const PictureAdjustments& adjustments, double distance, int fitWidth, int fitHeight,
                      const std::vector<Lighting>& lightings) {
    WritePng(path, ViewPicture(grid, conditions, picture, adjustments, distance, QSize(fitWidth, fitHeight), lightings), "preview picture");
}

}  // namespace ombrelo
