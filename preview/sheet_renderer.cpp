// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet drawn into a QImage by engine/report's drawing, and the hole under the pointer.
#include "preview/sheet_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ombrelo {

SheetPlacement FitSheet(double width, double height, QSize area, int border) {
    SheetPlacement placement;
    const double w = area.width() - 2.0 * border, h = area.height() - 2.0 * border;
    if (!(width > 0.0) || !(height > 0.0) || w <= 0.0 || h <= 0.0) return placement;
    placement.scale = std::min(w / width, h / height);
    placement.origin = QPointF((area.width() - width * placement.scale) / 2.0, (area.height() - height * placement.scale) / 2.0);
    return placement;
}

void DrawSheet(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting) {
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const PixelView view{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                         static_cast<std::size_t>(image.bytesPerLine()) / 4};
    DrawSheetPixels(view, scene, placement.scale, placement.origin.x(), placement.origin.y(), lighting);
}

QSize SheetPictureSize(double width, double height, QSize fit) {
    const PictureSize size = SheetPictureSize(width, height, fit.width(), fit.height());
    return size.width > 0 ? QSize(size.width, size.height) : QSize();
}

QImage SheetPicture(const SheetScene& scene, QSize fit, Lighting lighting) {
    const QSize size = SheetPictureSize(scene.width, scene.height, fit);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    SheetPlacement placement;
    placement.scale = std::min(fit.width() / scene.width, fit.height() / scene.height);
    DrawSheet(image, scene, placement, lighting);
    return image;
}

std::optional<HoleRef> HoleAt(const SheetScene& scene, const SheetPlacement& placement, QPointF point) {
    const HoleGrid* grid = scene.grid;
    if (!grid || grid->size() == 0 || !(placement.scale > 0.0)) return std::nullopt;
    const double x = (point.x() - placement.origin.x()) / placement.scale;
    const double y = (point.y() - placement.origin.y()) / placement.scale;
    if (x < 0.0 || y < 0.0 || x > scene.width || y > scene.height) return std::nullopt;
    const double slack = 2.0 / placement.scale;  // mm: tiny holes are hard to point at
    std::optional<HoleRef> best;
    double bestDistance = 0.0;
    // The holes whose centres lie near: a hole reaches at most its own size, and a pitch or so
    // separates centres, so the two rows and columns on either side are enough.
    const auto near = std::lower_bound(grid->rowY.begin(), grid->rowY.end(), y) - grid->rowY.begin();
    for (auto r = std::max<std::ptrdiff_t>(0, near - 2); r < std::min<std::ptrdiff_t>(grid->rows, near + 2); ++r) {
        const auto row = static_cast<std::int32_t>(r);
        const std::vector<double>& xs = IsShiftedRow(grid->geometry, row) ? grid->oddRowX : grid->evenRowX;
        const auto nearC = std::lower_bound(xs.begin(), xs.end(), x) - xs.begin();
        for (auto c = std::max<std::ptrdiff_t>(0, nearC - 2); c < std::min<std::ptrdiff_t>(grid->columns, nearC + 2); ++c) {
            const auto column = static_cast<std::int32_t>(c);
            const std::uint8_t k = grid->levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid->columns) + static_cast<std::size_t>(column)];
            if (k == 0 || k >= scene.outlines.size()) continue;
            const DieShape& outline = scene.outlines[k];
            const double dx = x - grid->X(row, column), dy = y - grid->Y(row);
            const double distance = std::hypot(dx, dy);
            const bool small = std::max(outline.sizeX, outline.sizeY) * placement.scale < 4.0;
            if (!(InsideOutline(outline, dx, dy) || (small && distance <= slack))) continue;
            if (!best || distance < bestDistance) {
                best = HoleRef{row, column};
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace ombrelo
