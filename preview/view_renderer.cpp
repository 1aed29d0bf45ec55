// SPDX-License-Identifier: GPL-3.0-or-later
// The view from a distance in pixels: samples at the image's scale, the filter, the colours.
#include "preview/view_renderer.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/report/view_distance.h"

namespace ombrelo {

namespace {

constexpr int Gap = 8;

SampleWindow PixelWindow(double scale, QSize size) {
    SampleWindow window;
    window.spacing = 1.0 / scale;
    window.width = size.width();
    window.height = size.height();
    return window;
}

}  // namespace

Field SeenSheet(const HoleGrid& grid, const PunchConditions& conditions, double distance, double scale, QSize size) {
    const SampleWindow window = PixelWindow(scale, size);
    return FilterLuminance(SheetOpenFraction(grid, ViewShapes(conditions), window), DegreeOnSheet(distance) * scale);
}

Field SeenPicture(const HoleGrid& grid, const Picture& picture, const PictureAdjustments& adjustments, double distance,
                  double scale, QSize size) {
    const SampleWindow window = PixelWindow(scale, size);
    return FilterLuminance(PictureDarkness(picture, MakeToneTable(adjustments), grid.geometry.frame, window),
                           DegreeOnSheet(distance) * scale);
}

QImage FieldImage(const Field& field, Lighting lighting) {
    QImage image(field.width, field.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const SheetColours colours = ColoursFor(lighting);
    const double metal[3] = {double(qRed(colours.metal)), double(qGreen(colours.metal)), double(qBlue(colours.metal))};
    const double span[3] = {qRed(colours.hole) - metal[0], qGreen(colours.hole) - metal[1], qBlue(colours.hole) - metal[2]};
    // The colour of every 1 / Steps of the value: finer than a channel's step apart.
    constexpr int Steps = 1024;
    std::array<QRgb, Steps + 1> colour{};
    for (int i = 0; i <= Steps; ++i) {
        const double f = static_cast<double>(i) / Steps;
        colour[static_cast<std::size_t>(i)] = qRgb(static_cast<int>(std::lround(metal[0] + span[0] * f)),
                                                   static_cast<int>(std::lround(metal[1] + span[1] * f)),
                                                   static_cast<int>(std::lround(metal[2] + span[2] * f)));
    }
    for (int y = 0; y < field.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* values = field.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(field.width);
        for (int x = 0; x < field.width; ++x) {
            const float f = std::clamp(values[x], 0.0f, 1.0f);
            line[x] = colour[static_cast<std::size_t>(f * Steps + 0.5f)];
        }
    }
    return image;
}

QImage ViewPicture(const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                   const PictureAdjustments& adjustments, double distance, QSize fit, const std::vector<Lighting>& lightings) {
    const int panels = static_cast<int>(lightings.size()) + 1;
    const QSize each((fit.width() - Gap * (panels - 1)) / panels, fit.height());
    const QSize size = SheetPictureSize(conditions.Width, conditions.Height, each.expandedTo(QSize(1, 1)));
    if (size.isEmpty() || lightings.empty()) return {};
    const double scale = std::min(static_cast<double>(size.width()) / conditions.Width, static_cast<double>(size.height()) / conditions.Height);
    QImage image(size.width() * panels + Gap * (panels - 1), size.height(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(ColoursFor(lightings.front()).background);
    const Field sheet = SeenSheet(grid, conditions, distance, scale, size);
    QPainter painter(&image);
    for (std::size_t i = 0; i < lightings.size(); ++i)
        painter.drawImage(static_cast<int>(i) * (size.width() + Gap), 0, FieldImage(sheet, lightings[i]));
    painter.drawImage((panels - 1) * (size.width() + Gap), 0,
                      FieldImage(SeenPicture(grid, picture, adjustments, distance, scale, size), lightings.front()));
    return image;
}

}  // namespace ombrelo
