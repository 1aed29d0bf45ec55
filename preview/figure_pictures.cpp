// SPDX-License-Identifier: GPL-3.0-or-later
// The heat map and the absorption plot.
#include "preview/figure_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ombrelo {

namespace {

// The few characters the pictures write, as strokes in a cell 0.6 wide and 1 high from its
// top-left corner; 'a' stands for α.
QPainterPath Strokes(const std::string& text, QPointF corner, double height) {
    using Line = std::vector<QPointF>;
    // Each character is a list of separate pen strokes, each a chain of points with y running
    // downwards. A stroke needs at least one point, since the drawing below starts from the first.
    // New wording in the pictures may need new entries here.
    static const std::map<char, std::vector<Line>> glyphs = {
        {'0', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}, {0, 0}}}},
        {'1', {{{0.15, 0.15}, {0.35, 0}, {0.35, 1}}, {{0.1, 1}, {0.6, 1}}}},
        {'2', {{{0, 0}, {0.6, 0}, {0.6, 0.5}, {0, 0.5}, {0, 1}, {0.6, 1}}}},
        {'3', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}}, {{0.1, 0.5}, {0.6, 0.5}}}},
        {'4', {{{0, 0}, {0, 0.5}, {0.6, 0.5}}, {{0.6, 0}, {0.6, 1}}}},
        {'5', {{{0.6, 0}, {0, 0}, {0, 0.5}, {0.6, 0.5}, {0.6, 1}, {0, 1}}}},
        {'6', {{{0.6, 0}, {0, 0}, {0, 1}, {0.6, 1}, {0.6, 0.5}, {0, 0.5}}}},
        {'7', {{{0, 0}, {0.6, 0}, {0.25, 1}}}},
        {'8', {{{0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}, {0, 0}}, {{0, 0.5}, {0.6, 0.5}}}},
        {'9', {{{0.6, 0.5}, {0, 0.5}, {0, 0}, {0.6, 0}, {0.6, 1}, {0, 1}}}},
        {'.', {{{0.25, 0.9}, {0.35, 0.9}, {0.35, 1}, {0.25, 1}, {0.25, 0.9}}}},
        {'%', {{{0, 1}, {0.6, 0}}, {{0, 0}, {0.2, 0}, {0.2, 0.2}, {0, 0.2}, {0, 0}}, {{0.4, 0.8}, {0.6, 0.8}, {0.6, 1}, {0.4, 1}, {0.4, 0.8}}}},
        {'(', {{{0.4, 0}, {0.2, 0.25}, {0.2, 0.75}, {0.4, 1}}}},
        {')', {{{0.2, 0}, {0.4, 0.25}, {0.4, 0.75}, {0.2, 1}}}},
        {'k', {{{0, 0}, {0, 1}}, {{0.55, 0.35}, {0, 0.7}, {0.6, 1}}}},
        {'m', {{{0, 1}, {0, 0.4}, {0.3, 0.4}, {0.3, 1}}, {{0.3, 0.4}, {0.6, 0.4}, {0.6, 1}}}},
        {'z', {{{0, 0.4}, {0.6, 0.4}, {0, 1}, {0.6, 1}}}},
        {'w', {{{0, 0.4}, {0.15, 1}, {0.3, 0.6}, {0.45, 1}, {0.6, 0.4}}}},
        {'a', {{{0.6, 0.4}, {0.35, 0.95}, {0.1, 1}, {0, 0.8}, {0.1, 0.45}, {0.35, 0.45}, {0.6, 1}}}},
        {'A', {{{0, 1}, {0.3, 0}, {0.6, 1}}, {{0.12, 0.6}, {0.48, 0.6}}}},
        {'B', {{{0, 0}, {0, 1}, {0.5, 1}, {0.6, 0.85}, {0.6, 0.62}, {0.45, 0.5}, {0, 0.5}}, {{0, 0}, {0.45, 0}, {0.55, 0.12}, {0.55, 0.38}, {0.45, 0.5}}}},
        {'C', {{{0.6, 0.1}, {0.45, 0}, {0.15, 0}, {0, 0.15}, {0, 0.85}, {0.15, 1}, {0.45, 1}, {0.6, 0.9}}}},
        {'D', {{{0, 0}, {0, 1}, {0.4, 1}, {0.6, 0.8}, {0.6, 0.2}, {0.4, 0}, {0, 0}}}},
        {'E', {{{0.6, 0}, {0, 0}, {0, 1}, {0.6, 1}}, {{0, 0.5}, {0.45, 0.5}}}},
        {'H', {{{0, 0}, {0, 1}}, {{0.6, 0}, {0.6, 1}}, {{0, 0.5}, {0.6, 0.5}}}},
        {'L', {{{0, 0}, {0, 1}, {0.6, 1}}}},
        {'M', {{{0, 1}, {0, 0}, {0.3, 0.6}, {0.6, 0}, {0.6, 1}}}},
        {'N', {{{0, 1}, {0, 0}, {0.6, 1}, {0.6, 0}}}},
        {'R', {{{0, 1}, {0, 0}, {0.45, 0}, {0.6, 0.12}, {0.6, 0.38}, {0.45, 0.5}, {0, 0.5}}, {{0.3, 0.5}, {0.6, 1}}}},
    };
    QPainterPath path;
    double x = corner.x();
    for (const char ch : text) {
        // A character without an entry, such as the space, draws nothing but still takes up its
        // cell.
        if (const auto found = glyphs.find(ch); found != glyphs.end()) {
            for (const Line& line : found->second) {
                path.moveTo(x + line[0].x() * height, corner.y() + line[0].y() * height);
                for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(x + line[i].x() * height, corner.y() + line[i].y() * height);
            }
        }
        // The step is the cell's 0.6 plus a gap of 0.3; TextWidth relies on the same numbers.
        x += 0.9 * height;
    }
    return path;
}

// The last character has no gap after it, hence the 0.3 taken off: "125" at height 10 is (2.7 -
// 0.3) * 10 = 24 wide.
double TextWidth(const std::string& text, double height) { return text.empty() ? 0.0 : (0.9 * text.size() - 0.3) * height; }

// `corner` is the text's top-left corner, not a baseline. The painter keeps this pen and the empty
// brush afterwards, so callers set their own again before drawing on.
void Write(QPainter& painter, const std::string& text, QPointF corner, double height, QColor colour) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, std::max(1.0, height / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(Strokes(text, corner, height));
}

// Viridis at five stops, from 0 to 1.
QColor ScaleColour(double at) {
    static constexpr std::array<std::array<int, 3>, 5> stops = {{{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
    // The five stops leave four intervals. For 0.6 this gives 2.4, so i is 2 and t is 0.4, and red
    // becomes 33 + 61 * 0.4, rounded to 57.
    at = std::clamp(at, 0.0, 1.0) * 4.0;
    // The limit of 3 matters at exactly 1.0: i stays 3 with t at 1, and stops[i + 1] remains
    // inside the array.
    const auto i = static_cast<std::size_t>(std::min(3.0, std::floor(at)));
    const double t = at - static_cast<double>(i);
    const auto mix = [&](std::size_t k) { return static_cast<int>(std::lround(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * t)); };
    return QColor(mix(0), mix(1), mix(2));
}

std::string Decimals(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

QImage OpenMapPicture(const OpenMap& map) {
    // At least one column and row, so that an empty map does not divide by zero below; it gives a
    // blank picture with its legend.
    const int cols = std::max(1, map.columns), rows = std::max(1, map.rows);
    // The cell's side in pixels, fitting the map into 1200 by 900: 40 by 30 cells get 30 each. The
    // lower limit of 2 wins over the fit, so 1000 columns make a map 2000 wide.
    const int side = std::clamp(std::min(1200 / cols, 900 / rows), 2, 60);
    const int mapWidth = cols * side, mapHeight = rows * side;
    // A map of few rows still gets a picture high enough for the colour bar and its two labels.
    const int legend = 110, height = std::max(mapHeight, 160);
    QImage image(mapWidth + legend, height, QImage::Format_RGB32);
    // QImage is null when its memory cannot be had, and painting on it would fail; the caller
    // receives the null image.
    if (image.isNull()) return image;
    image.fill(Qt::white);
    // The top of the scale: the largest cell, rounded up to 5 %.
    const double top = std::max(0.05, std::ceil(map.Largest() * 20.0 - 1e-9) / 20.0);
    QPainter painter(&image);
    // These loops use the map's own counts, not the raised ones, so no cell of an empty map is
    // read.
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c) painter.fillRect(c * side, r * side, side, side, ScaleColour(map.Open(r, c) / top));
    const int barX = mapWidth + 16, barTop = 12, barHeight = height - 24;
    // Dividing by barHeight - 1 gives the first row exactly 1 and the last exactly 0. The height
    // is at least 136, so the divisor is never zero.
    for (int y = 0; y < barHeight; ++y) painter.fillRect(barX, barTop + y, 20, 1, ScaleColour(1.0 - static_cast<double>(y) / (barHeight - 1)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(barX, barTop, 20, barHeight - 1);
    const QColor ink(0x20, 0x20, 0x20);
    // A largest cell of 0.32 gives ceil(6.4) / 20 = 0.35 and the label "35%". The colours were
    // divided by the same top, so bar and map agree.
    Write(painter, Decimals(top * 100.0, 0) + "%", QPointF(barX + 28, barTop), 12, ink);
    Write(painter, "0%", QPointF(barX + 28, barTop + barHeight - 12), 12, ink);
    return image;
}

QImage AbsorptionPlot(const SheetAcoustics& acoustics, QSize size) {
    const int width = std::max(120, size.width()), height = std::max(40, size.height());
    // Below 100 pixels the plot is the window's small curve: the grid, the bars and the curve
    // without their labels.
    const bool labelled = height >= 100;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The text height, which also sets the margins and line widths: a plot 360 high gets 10, and
    // the limits are 6 and 14.
    const double glyph = std::clamp(height / 36.0, 6.0, 14.0);
    const double left = labelled ? 4.5 * glyph : 2.0, right = width - (labelled ? glyph : 2.0);
    const double top = labelled ? 3.2 * glyph : 2.0, bottom = height - (labelled ? 2.8 * glyph : 2.0);
    // The axis reaches a factor of 1.12 past 100 and 5000 Hz, so points at those frequencies do
    // not sit on the frame.
    const double low = std::log10(100.0 / 1.12), high = std::log10(5000.0 * 1.12);
    // The scale is logarithmic, so each doubling of the frequency takes the same width. The
    // frequency must be above zero.
    const auto X = [&](double f) { return left + (std::log10(f) - low) / (high - low) * (right - left); };
    // Pixels count downwards, hence the subtraction from the bottom. The axis ends at 1.05, so 1.0
    // stays just below the frame, and larger or negative values are held at the edges.
    const auto Y = [&](double a) { return bottom - std::clamp(a, 0.0, 1.05) / 1.05 * (bottom - top); };
    const QColor grid(0xDD, 0xDD, 0xDD), ink(0x20, 0x20, 0x20);
    painter.setPen(QPen(grid, 1));
    for (int i = 0; i <= 5; ++i) {
        const double a = i * 0.2;
        painter.drawLine(QPointF(left, Y(a)), QPointF(right, Y(a)));
        const std::string label = i == 0 ? "0" : i == 5 ? "1" : Decimals(a, 1);
        if (labelled) Write(painter, label, QPointF(left - TextWidth(label, glyph) - 0.6 * glyph, Y(a) - glyph / 2), glyph, ink);
        // Write has left its ink pen in the painter; without this the next grid line would be
        // drawn in the label's colour.
        painter.setPen(QPen(grid, 1));
    }
    static constexpr std::array<std::pair<double, const char*>, 6> ticks = {
        {{125, "125"}, {250, "250"}, {500, "500"}, {1000, "1k"}, {2000, "2k"}, {4000, "4k"}}};
    for (const auto& [f, label] : ticks) {
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(X(f), top), QPointF(X(f), bottom));
        // Half the text's width is taken off to centre the label under its grid line.
        if (labelled) Write(painter, label, QPointF(X(f) - TextWidth(label, glyph) / 2, bottom + 0.5 * glyph), glyph, ink);
    }
    if (labelled) {
        Write(painter, "Hz", QPointF(right - TextWidth("Hz", glyph), bottom + 1.7 * glyph), glyph, ink);
        // Drawn with the table's 'a' strokes, this names the vertical axis α.
        Write(painter, "a", QPointF(0.5 * glyph, top - 0.2 * glyph), glyph, ink);
    }
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    const AbsorptionRating& rating = acoustics.rating;
    static constexpr std::array<double, 5> octaves = {250, 500, 1000, 2000, 4000};
    static constexpr std::array<int, 5> reference = {80, 100, 100, 100, 90};
    // The reference curve where αw puts it.
    QPainterPath shifted;
    for (std::size_t i = 0; i < 5; ++i) {
        // All values are whole hundredths. With alphaW at 70 the curve drops by 30, so 80, 100 and
        // 90 become 0.5, 0.7 and 0.6; at 500 Hz it passes through alphaW itself. Points pushed
        // below zero are drawn on the bottom line.
        const QPointF at(X(octaves[i]), Y((reference[i] - (100 - rating.alphaW)) / 100.0));
        if (i == 0) shifted.moveTo(at);
        else shifted.lineTo(at);
    }
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max(1.0, glyph / 7.0), Qt::DashLine));
    painter.drawPath(shifted);
    // The octaves' practical αp.
    painter.setPen(QPen(QColor(0xE0, 0x70, 0x10), std::max(2.0, glyph / 3.5), Qt::SolidLine, Qt::FlatCap));
    for (std::size_t i = 0; i < 5; ++i) {
        const double y = Y(rating.practical[i] / 100.0);
        // Each bar covers one octave around its centre: 500 Hz runs from about 354 to 707, where
        // the bar for 1000 Hz begins.
        painter.drawLine(QPointF(X(octaves[i] / std::sqrt(2.0)), y), QPointF(X(octaves[i] * std::sqrt(2.0)), y));
    }
    // The curve.
    QPainterPath curve;
    // The shorter of the two lists sets the end, so a short or empty alpha draws fewer points or
    // none.
    for (std::size_t i = 0; i < acoustics.alpha.size() && i < ThirdOctaveCentres.size(); ++i) {
        const QPointF at(X(ThirdOctaveCentres[i]), Y(acoustics.alpha[i]));
        if (i == 0) curve.moveTo(at);
        else curve.lineTo(at);
    }
    const QColor blue(0x20, 0x60, 0xC0);
    painter.setPen(QPen(blue, std::max(1.5, glyph / 5.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
    // Set only after the curve is drawn, because a brush would also fill the area the open path
    // encloses. The dots below need it.
    painter.setBrush(blue);
    for (std::size_t i = 0; i < acoustics.alpha.size() && i < ThirdOctaveCentres.size(); ++i)
        painter.drawEllipse(QPointF(X(ThirdOctaveCentres[i]), Y(acoustics.alpha[i])), glyph / 4.5, glyph / 4.5);
    // The ratings are in hundredths, so 75 is written as 0.75. The shape in brackets and the
    // letter at the end appear only when the rating has them, and the runs of spaces become plain
    // gaps.
    const std::string title = "NRC " + Decimals(rating.nrc / 100.0, 2) + "   aw " + Decimals(rating.alphaW / 100.0, 2) +
                              (rating.shape.empty() ? "" : "(" + rating.shape + ")") +
                              (rating.rating ? "   " + std::string(1, *rating.rating) : "");
    if (labelled) Write(painter, title, QPointF(left, 1.0 * glyph), 1.2 * glyph, ink);
    return image;
}

}  // namespace ombrelo
