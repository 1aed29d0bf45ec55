// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's pictures with QPainter, so no image files need to travel with it.
#include "app/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>

namespace ombrelo {

namespace {

// Tool button glyphs are drawn on a 20 x 20 grid and also rendered at twice that size, so they
// stay sharp on screens with a device pixel ratio of 2.
constexpr int GlyphSize = 20;

QIcon GlyphIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(GlyphSize * scale, GlyphSize * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon OpenFilePicture() {
    return GlyphIcon([](QPainter& p) {
        p.setPen(QPen(QColor(110, 80, 10), 1.0));
        // The folder's back with its tab.
        QPainterPath back;
        back.moveTo(2.5, 5.5);
        back.lineTo(7.5, 5.5);
        back.lineTo(9.0, 7.0);
        back.lineTo(15.5, 7.0);
        back.lineTo(15.5, 16.5);
        back.lineTo(2.5, 16.5);
        back.closeSubpath();
        p.setBrush(QColor(222, 184, 70));
        p.drawPath(back);
        // The front flap, tilted open.
        QPainterPath flap;
        flap.moveTo(2.5, 16.5);
        flap.lineTo(5.5, 10.0);
        flap.lineTo(18.5, 10.0);
        flap.lineTo(15.5, 16.5);
        flap.closeSubpath();
        p.setBrush(QColor(250, 218, 110));
        p.drawPath(flap);
        // An arrow rising out of it.
        p.setPen(QPen(QColor(20, 90, 180), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath arrow;
        arrow.moveTo(11.0, 8.5);
        arrow.cubicTo(11.5, 4.0, 14.0, 2.5, 17.0, 3.0);
        p.drawPath(arrow);
        p.drawLine(QPointF(17.0, 3.0), QPointF(14.8, 1.6));
        p.drawLine(QPointF(17.0, 3.0), QPointF(15.4, 5.0));
    });
}

QIcon ExitPicture() {
    return GlyphIcon([](QPainter& p) {
        // Door frame and the dark opening.
        p.setPen(QPen(QColor(70, 45, 20), 1.0));
        p.setBrush(QColor(40, 30, 25));
        p.drawRect(QRectF(9.5, 2.5, 8.0, 15.0));
        // The door leaf, swung open towards the viewer.
        QPainterPath leaf;
        leaf.moveTo(17.5, 2.5);
        leaf.lineTo(13.0, 4.5);
        leaf.lineTo(13.0, 19.0);
        leaf.lineTo(17.5, 17.5);
        leaf.closeSubpath();
        p.setBrush(QColor(176, 112, 48));
        p.drawPath(leaf);
        // The figure walking out through the opening.
        const QColor figure(20, 140, 60);
        p.setPen(QPen(figure, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(figure);
        p.drawEllipse(QPointF(7.0, 4.5), 1.7, 1.7);
        p.drawLine(QPointF(6.5, 7.0), QPointF(5.5, 12.0));        // body
        p.drawLine(QPointF(5.5, 12.0), QPointF(8.0, 15.0));       // front leg
        p.drawLine(QPointF(8.0, 15.0), QPointF(7.5, 18.0));
        p.drawLine(QPointF(5.5, 12.0), QPointF(3.5, 15.5));       // back leg
        p.drawLine(QPointF(3.5, 15.5), QPointF(1.5, 16.0));
        p.drawLine(QPointF(6.3, 8.0), QPointF(3.0, 10.0));        // arms
        p.drawLine(QPointF(6.3, 8.0), QPointF(9.0, 10.5));
    });
}

QIcon InformationPicture() {
    return GlyphIcon([](QPainter& p) {
        QRadialGradient ground(QPointF(8.0, 7.0), 10.0);
        ground.setColorAt(0.0, QColor(90, 150, 240));
        ground.setColorAt(1.0, QColor(20, 70, 170));
        p.setPen(QPen(QColor(15, 50, 130), 1.0));
        p.setBrush(ground);
        p.drawEllipse(QPointF(10.0, 10.0), 8.5, 8.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10.0, 5.6), 1.6, 1.6);
        p.drawRoundedRect(QRectF(8.6, 8.4, 2.8, 7.8), 0.8, 0.8);
    });
}

QIcon QuestionPicture() {
    return GlyphIcon([](QPainter& p) {
        const QColor ink(25, 80, 190);
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(5.5, 6.5);
        hook.cubicTo(5.5, 1.5, 14.5, 1.5, 14.5, 6.5);
        hook.cubicTo(14.5, 9.5, 10.0, 9.5, 10.0, 13.0);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(10.0, 17.0), 1.7, 1.7);
    });
}

namespace {

// Draws a staggered grid of holes over a dark sheet. The hole radius follows a light level
// between 0 and 1 taken from a shape, the way the program's own output turns a picture into holes.
void DrawPerforation(QPainter& p, const QRectF& area, double pitch, const std::function<double(double, double)>& light) {
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0.0, QColor(22, 34, 58));
    ground.setColorAt(1.0, QColor(6, 10, 22));
    p.fillRect(area, ground);
    p.setPen(Qt::NoPen);
    const double rowPitch = pitch * 0.866;
    int row = 0;
    for (double y = area.top() + rowPitch / 2; y < area.bottom(); y += rowPitch, ++row) {
        const double shift = (row % 2) ? pitch / 2 : 0.0;
        for (double x = area.left() + pitch / 2 + shift; x < area.right(); x += pitch) {
            const double level = std::clamp(light((x - area.left()) / area.width(), (y - area.top()) / area.height()), 0.0, 1.0);
            // Five die sizes, as a short die list would give.
            const int die = static_cast<int>(std::floor(level * 5.0));
            if (die == 0) continue;
            const double radius = pitch * 0.1 * std::min(die, 5);
            const int shade = 170 + 17 * std::min(die, 5);
            p.setBrush(QColor(shade, shade, std::min(255, shade + 20)));
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
    }
}

}  // namespace

QPixmap ProgramPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 4 * s, 4 * s);
    p.setClipPath(sheet);
    DrawPerforation(p, QRectF(1 * s, 1 * s, 30 * s, 30 * s), 7.0 * s, [](double x, double y) {
        return 1.15 - std::hypot(x - 0.5, y - 0.5) * 2.0;
    });
    return pixmap;
}

QIcon WindowPicture() {
    QIcon icon;
    for (int size : {16, 32, 64}) icon.addPixmap(ProgramPicture(size));
    return icon;
}

QPixmap PerforationPicture(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An open umbrella seen from below: a bright dome with a handle, fading to the edges.
    DrawPerforation(p, QRectF(0, 0, width, height), 11.0, [](double x, double y) {
        const double dx = (x - 0.5) / 0.46;
        const double dy = (y - 0.62) / 0.40;
        double light = 0.0;
        if (dy <= 0.0 && dx * dx + dy * dy <= 1.0) {
            // The canopy, with ribs between its panels a little darker.
            light = 0.95 - 0.25 * std::abs(std::sin(std::atan2(dy, dx) * 4.0));
        } else if (dy > 0.0 && std::abs(x - 0.5) < 0.03 && y < 0.88) {
            light = 0.9;  // the shaft
        } else if (y >= 0.86 && y <= 0.93 && x >= 0.38 && x <= 0.5) {
            light = 0.9;  // the hook of the handle
        } else {
            light = 0.45 - 0.6 * std::hypot(x - 0.5, y - 0.5);
        }
        return light;
    });
    return pixmap;
}

}  // namespace ombrelo
