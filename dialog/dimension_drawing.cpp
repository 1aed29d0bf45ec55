// SPDX-License-Identifier: GPL-3.0-or-later
// The dimension diagram of the conditions dialog: the sheet, its size arrows and the hole pitch.
#include "dialog/dimension_drawing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <utility>

namespace ombrelo {

namespace {

constexpr int DiagramWidth = 249;
constexpr int DiagramHeight = 161;

void Arrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0) return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const double head = 5.0;
    const double half = 2.5;
    for (const auto& [tip, dir] : {std::pair{to, u}, std::pair{from, -u}}) {
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(tip - dir * head + n * half);
        path.lineTo(tip - dir * head - n * half);
        path.closeSubpath();
        painter.fillPath(path, painter.pen().color());
    }
}

}  // namespace

QPixmap DimensionDiagram(const QFont& font) {
    QPixmap pixmap(DiagramWidth, DiagramHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);

    // The sheet, and its holes at 26 pixels of pitch, the first half a pitch in from the edges.
    const QRectF sheet(28.5, 26.5, 168, 120);
    const double pitch = 26;
    const QPointF first(sheet.left() + pitch / 2, sheet.top() + pitch / 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(sheet);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4 - row; ++column) {
            painter.drawEllipse(first + QPointF(column * pitch, row * pitch), 5, 5);
        }
    }

    const QColor dimension(0x00, 0x00, 0xC0);
    painter.setPen(QPen(dimension, 1));
    // ① across the width, above the sheet.
    const double widthLine = sheet.top() - 9;
    painter.drawLine(QPointF(sheet.left(), sheet.top() - 2), QPointF(sheet.left(), widthLine - 3));
    painter.drawLine(QPointF(sheet.right(), sheet.top() - 2), QPointF(sheet.right(), widthLine - 3));
    Arrow(painter, {sheet.left(), widthLine}, {sheet.right(), widthLine});
    painter.drawText(QRectF(sheet.left(), 0, sheet.width(), widthLine - 1),
                     Qt::AlignHCenter | Qt::AlignBottom, QCoreApplication::translate("DimensionDrawing", "①巾"));
    // ② along the height, at the right of the sheet.
    const double heightLine = sheet.right() + 12;
    painter.drawLine(QPointF(sheet.right() + 2, sheet.top()), QPointF(heightLine + 3, sheet.top()));
    painter.drawLine(QPointF(sheet.right() + 2, sheet.bottom()), QPointF(heightLine + 3, sheet.bottom()));
    Arrow(painter, {heightLine, sheet.top()}, {heightLine, sheet.bottom()});
    painter.drawText(QRectF(heightLine + 4, sheet.top(), DiagramWidth - heightLine - 4, sheet.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("DimensionDrawing", "②縦"));
    // ⑤ between the two holes of the bottom row, below them.
    const double bottomRow = first.y() + 2 * pitch;
    const double pitchLine = bottomRow + 16;
    painter.drawLine(QPointF(first.x(), bottomRow + 7), QPointF(first.x(), pitchLine + 3));
    painter.drawLine(QPointF(first.x() + pitch, bottomRow + 7), QPointF(first.x() + pitch, pitchLine + 3));
    Arrow(painter, {first.x(), pitchLine}, {first.x() + pitch, pitchLine});
    painter.drawText(QRectF(first.x() + pitch + 4, pitchLine - 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("⑤Pitch"));
    // ⑤/2 from the left edge to the first hole's centre.
    const double halfLine = pitchLine + 17;
    painter.drawLine(QPointF(first.x(), pitchLine + 4), QPointF(first.x(), halfLine + 3));
    Arrow(painter, {sheet.left(), halfLine}, {first.x(), halfLine});
    painter.drawText(QRectF(first.x() + 4, halfLine - 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("⑤/2"));

    // The origin: a red cross-hair on the bottom-left corner.
    painter.setPen(QPen(Qt::red, 1));
    const QPointF origin = sheet.bottomLeft();
    painter.drawLine(origin - QPointF(10, 0), origin + QPointF(10, 0));
    painter.drawLine(origin - QPointF(0, 10), origin + QPointF(0, 10));
    painter.drawEllipse(origin, 5, 5);
    return pixmap;
}

}  // namespace ombrelo
