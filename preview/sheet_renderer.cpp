// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet drawn into an image: the coverage of the holes by engine/report/sheet_pixels.h, large
// holes, the margin, the overlays and the press as paths.
#include "preview/sheet_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>

namespace ombrelo {

namespace {

QPainterPath OutlinePath(const DieShape& outline, double scale, QPointF centre) {
    const double w = outline.sizeX * scale, h = outline.sizeY * scale;
    const QRectF box(centre.x() - w / 2.0, centre.y() - h / 2.0, w, h);
    QPainterPath path;
    switch (outline.kind) {
        case DieShapeKind::Round: path.addEllipse(box); break;
        case DieShapeKind::Square:
        case DieShapeKind::Rectangle: path.addRect(box); break;
        case DieShapeKind::Obround: {
            const double r = std::min(w, h) / 2.0;
            path.addRoundedRect(box, r, r);
            break;
        }
        case DieShapeKind::Unknown: break;
    }
    return path;
}

}  // namespace


SheetScene MakeSheetScene(const HoleGrid& grid, const PunchConditions& conditions, double margin) {
    SheetScene scene;
    scene.grid = &grid;
    scene.width = conditions.Width;
    scene.height = conditions.Height;
    scene.margin = margin;
    scene.outlines = HoleOutlines(grid, conditions);
    return scene;
}

SheetPlacement FitSheet(double width, double height, QSize area, int border) {
    SheetPlacement placement;
    const double w = area.width() - 2.0 * border, h = area.height() - 2.0 * border;
    if (!(width > 0.0) || !(height > 0.0) || w <= 0.0 || h <= 0.0) return placement;
    placement.scale = std::min(w / width, h / height);
    placement.origin = QPointF((area.width() - width * placement.scale) / 2.0, (area.height() - height * placement.scale) / 2.0);
    return placement;
}

SheetColours ColoursFor(Lighting lighting) {
    const bool backlit = lighting == Lighting::Backlit;
    const SheetPixelColours sheet = SheetPixelColoursFor(backlit);
    return {sheet.metal, sheet.hole, sheet.background, backlit ? qRgb(0x4A, 0x90, 0xE0) : qRgb(0x20, 0x60, 0xC0)};
}

namespace {

// "R", "C" and the digits as strokes in a cell 0.6 wide and 1 high, from the top-left corner.
QPainterPath StrokeText(const std::string& text, QPointF corner, double height) {
    static const std::map<char, std::vector<std::vector<QPointF>>> strokes = {
        {'R', {{{0, 1}, {0, 0}, {0.45, 0}, {0.6, 0.12}, {0.6, 0.38}, {0.45, 0.5}, {0, 0.5}}, {{0.3, 0.5}, {0.6, 1}}}},
        {'C', {{{0.6, 0.1}, {0.45, 0}, {0.15, 0}, {0, 0.15}, {0, 0.85}, {0.15, 1}, {0.45, 1}, {0.6, 0.9}}}},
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
    };
    QPainterPath path;
    double x = corner.x();
    for (const char ch : text) {
        const auto found = strokes.find(ch);
        if (found != strokes.end()) {
            for (const auto& line : found->second) {
                path.moveTo(x + line[0].x() * height, corner.y() + line[0].y() * height);
                for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(x + line[i].x() * height, corner.y() + line[i].y() * height);
            }
        }
        x += 0.9 * height;
    }
    return path;
}

// The fixing holes, the keep-out zones and the panels over the punched sheet.
void DrawOverlay(QImage& image, const SheetScene& scene, const SheetPlacement& placement, const SheetColours& colours) {
    const bool fixings = scene.grid && !scene.grid->fixings.empty();
    if (!fixings && scene.zones.empty() && scene.panels.empty()) return;
    const double scale = placement.scale;
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    auto at = [&](double x, double y) { return QPointF(x0 + x * scale, y0 + y * scale); };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(at(0.0, 0.0), at(scene.width, scene.height)));
    if (fixings) {
        const FixingHoles& holes = scene.grid->fixings;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colours.hole));
        for (std::size_t i = 0; i < holes.size(); ++i) painter.drawPath(OutlinePath(holes.shape, scale, at(holes.x[i], holes.y[i])));
    }
    const QColor zone = QColor::fromRgb(colours.margin);
    for (const KeepOutZone& keepOut : scene.zones) {
        QPainterPath path;
        if (keepOut.shape == ZoneShape::Circle) {
            path.addEllipse(at(keepOut.x, scene.height - keepOut.y), keepOut.width * scale, keepOut.width * scale);
        } else if (keepOut.shape == ZoneShape::Rect) {
            path.addRect(QRectF(at(keepOut.x, scene.height - keepOut.y - keepOut.height), QSizeF(keepOut.width * scale, keepOut.height * scale)));
        } else if (!keepOut.corners.empty()) {
            path.moveTo(at(keepOut.corners[0].x, scene.height - keepOut.corners[0].y));
            for (const ZonePoint& corner : keepOut.corners) path.lineTo(at(corner.x, scene.height - corner.y));
            path.closeSubpath();
        }
        painter.setPen(QPen(zone, 1.5));
        painter.setBrush(QBrush(zone, Qt::BDiagPattern));
        painter.drawPath(path);
    }
    if (scene.panels.empty()) return;
    // The joints are no sheet: the background shows through them.
    const PanelLayout& layout = scene.layout;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colours.background));
    for (std::int32_t c = 1; c < layout.columns; ++c) {
        const double left = c * layout.panelWidth + (c - 1) * layout.joint;
        painter.drawRect(QRectF(at(left, 0.0), at(left + layout.joint, scene.height)));
    }
    for (std::int32_t r = 1; r < layout.rows; ++r) {
        const double top = r * layout.panelHeight + (r - 1) * layout.joint;
        painter.drawRect(QRectF(at(0.0, top), at(scene.width, top + layout.joint)));
    }
    // The ids in strokes of our own: the batch command draws without a font database.
    const double glyph = std::max(8.0, std::min(layout.panelWidth, layout.panelHeight) * scale / 10.0);
    for (const PanelPlace& place : scene.panels) {
        const double left = (place.column - 1) * (layout.panelWidth + layout.joint);
        const double top = (place.row - 1) * (layout.panelHeight + layout.joint);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(zone, 1.0));
        painter.drawRect(QRectF(at(left, top), at(left + layout.panelWidth, top + layout.panelHeight)));
        const QPointF corner = at(left, top) + QPointF(glyph * 0.4, glyph * 0.4);
        const QPainterPath id = StrokeText(place.Id(), corner, glyph);
        painter.setPen(QPen(QColor::fromRgb(colours.background), glyph * 0.28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(id);
        painter.setPen(QPen(QColor::fromRgb(colours.hole), glyph * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(id);
    }
}

void DrawMachine(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting);

// A contour of the flat pattern as a path of the image, its bulges as arcs.
QPainterPath ContourPath(const Contour& contour, const std::function<QPointF(double, double)>& at, double scale) {
    QPainterPath path;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathVertex& a = contour[i];
        const PathVertex& b = contour[(i + 1) % contour.size()];
        if (i == 0) path.moveTo(at(a.x, a.y));
        if (a.bulge == 0.0) {
            path.lineTo(at(b.x, b.y));
            continue;
        }
        const double theta = 4.0 * std::atan(a.bulge);  // signed, counter-clockwise above 0
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        const double along = (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
        const double cx = (a.x + b.x) / 2.0 - along * (b.y - a.y), cy = (a.y + b.y) / 2.0 + along * (b.x - a.x);
        const double r = chord / (2.0 * std::sin(std::fabs(theta) / 2.0));
        // Qt's angles are as the eye sees them, Y up, as the flat pattern's.
        const double start = std::atan2(a.y - cy, a.x - cx) * 180.0 / std::numbers::pi;
        const QPointF centre = at(cx, cy);
        path.arcTo(QRectF(centre.x() - r * scale, centre.y() - r * scale, 2 * r * scale, 2 * r * scale), start,
                   theta * 180.0 / std::numbers::pi);
    }
    path.closeSubpath();
    return path;
}

// The part over the punched sheet: the scrap round its outline as background, its unperforated
// band shaded, its outline, reliefs and dashed bend lines.
void DrawPart(QImage& image, const SheetScene& scene, const SheetPlacement& placement, const SheetColours& colours) {
    if (!scene.part) return;
    const FlatPattern& p = *scene.part;
    const double scale = placement.scale;
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    const std::function<QPointF(double, double)> at = [&](double x, double y) {
        return QPointF(x0 + x * scale, y0 + (scene.height - y) * scale);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline = ContourPath(p.outline, at, scale);
    for (const Contour& cutOut : p.cutOuts) outline.addPath(ContourPath(cutOut, at, scale));
    QPainterPath blank;
    blank.addRect(QRectF(at(0.0, p.height), at(p.width, 0.0)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colours.background));
    painter.drawPath(blank.subtracted(outline));
    QPainterPath zone;
    zone.addRect(QRectF(at(p.zone.left, p.zone.top), at(p.zone.right, p.zone.bottom)));
    const QColor band = QColor::fromRgb(colours.margin);
    painter.setBrush(QColor(band.red(), band.green(), band.blue(), 60));
    painter.drawPath(outline.subtracted(zone));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(colours.hole), 1.5));
    painter.drawPath(outline);
    QPen dashed(band, 1.5, Qt::DashLine);
    painter.setPen(dashed);
    for (const BendLine& bend : p.bends) painter.drawLine(at(bend.x0, bend.y0), at(bend.x1, bend.y1));
    painter.setPen(QPen(band, 1.0));
    for (const ReliefArea& relief : p.reliefs) {
        const double half = relief.size / 2.0 * scale;
        const QPointF c = at(relief.x, relief.y);
        if (relief.shape == ReliefShape::Round) painter.drawEllipse(c, half, half);
        else painter.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    }
}
}  // namespace
void DrawSheet(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting) {
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const SheetColours colours = ColoursFor(lighting);
    const double scale = placement.scale;
    const double x0 = placement.origin.x(), y0 = placement.origin.y();
    const PixelView view{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                         static_cast<std::size_t>(image.bytesPerLine()) / 4};
    const CoveredSheet covered = CoverSheet(view, scene.grid, scene.width, scene.height, scene.outlines, scale, x0, y0,
                                            {colours.metal, colours.hole, colours.background});
    const PixelRect& sheet = covered.sheet;
    if (sheet.Empty()) return;
    if (!covered.large.empty()) {
        const HoleGrid* grid = scene.grid;
        const auto columns = static_cast<std::size_t>(grid->columns);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect(sheet.left, sheet.top, sheet.right - sheet.left, sheet.bottom - sheet.top));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colours.hole));
        for (const auto& [r, c] : covered.large) {
            const std::uint8_t k = grid->levels[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
            painter.drawPath(OutlinePath(scene.outlines[k], scale, QPointF(x0 + grid->X(r, c) * scale, y0 + grid->Y(r) * scale)));
        }
    }

    if (scene.margin > 0.0 && 2.0 * scene.margin < std::min(scene.width, scene.height)) {
        QPainter painter(&image);
        painter.setPen(QPen(QColor::fromRgb(colours.margin), 0));
        painter.setBrush(Qt::NoBrush);
        const double m = scene.margin * scale;
        painter.drawRect(QRectF(x0 + m, y0 + m, (scene.width - 2.0 * scene.margin) * scale, (scene.height - 2.0 * scene.margin) * scale));
    }
    DrawOverlay(image, scene, placement, colours);
    DrawPart(image, scene, placement, colours);
    if (scene.machine) DrawMachine(image, scene, placement, lighting);
}

MachineScene MakeMachineScene(const Machine& machine, const ZonePlan& zones) {
    MachineScene scene;
    scene.reachY = machine.travelY;
    Machine bare = machine;
    bare.clampClear = 0.0;
    for (std::size_t z = 0; z < zones.zones.size(); ++z) {
        const Zone& zone = zones.zones[z];
        scene.zones.push_back({DeadZones(bare, zone.offsetX), DeadZones(machine, zone.offsetX), zone.reachTo});
        // A zone for the hits under the clamps alone has no part of the sheet, nor a boundary.
        if (z > 0 && std::isfinite(zone.from)) scene.boundaries.push_back(zone.from);
    }
    return scene;
}

MachineColours MachineColoursFor(Lighting lighting) {
    if (lighting == Lighting::Backlit) return {qRgb(90, 90, 110), qRgb(255, 120, 90), qRgb(110, 200, 255), qRgb(255, 220, 80)};
    return {qRgb(70, 70, 90), qRgb(210, 40, 30), qRgb(20, 110, 210), qRgb(200, 140, 0)};
}

namespace {

// Over the holes: the first zone's clamps solid with their dead zones hatched in red, the later
// zones' in outline only; the reach as blue dashes, the zones' boundaries as amber dash-dots.
void DrawMachine(QImage& image, const SheetScene& scene, const SheetPlacement& placement, Lighting lighting) {
    const MachineScene& machine = *scene.machine;
    const MachineColours colours = MachineColoursFor(lighting);
    const double scale = placement.scale;
    const QPointF origin = placement.origin;
    // Sheet mm (Y up from the bottom edge) to image pixels.
    auto rect = [&](const DeadZone& zone) {
        return QRectF(origin.x() + zone.x0 * scale, origin.y() + (scene.height - zone.y1) * scale, (zone.x1 - zone.x0) * scale,
                      (zone.y1 - zone.y0) * scale);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(origin.x(), origin.y(), scene.width * scale, scene.height * scale));
    for (std::size_t z = 0; z < machine.zones.size(); ++z) {
        const MachineScene::ZoneLines& zone = machine.zones[z];
        const bool first = z == 0;
        QColor dead = QColor::fromRgb(colours.deadZone);
        painter.setPen(QPen(dead, first ? 1.5 : 1.0, first ? Qt::SolidLine : Qt::DashLine));
        dead.setAlpha(first ? 70 : 35);
        painter.setBrush(QBrush(dead, first ? Qt::SolidPattern : Qt::BDiagPattern));
        for (const DeadZone& deadZone : zone.deadZones) painter.drawRect(rect(deadZone));
        painter.setPen(Qt::NoPen);
        QColor clamp = QColor::fromRgb(colours.clamp);
        clamp.setAlpha(first ? 230 : 90);
        painter.setBrush(clamp);
        for (const DeadZone& body : zone.clamps) painter.drawRect(rect(body));
    }
    painter.setBrush(Qt::NoBrush);
    QPen reach(QColor::fromRgb(colours.reach), 1.5, Qt::DashLine);
    painter.setPen(reach);
    const double top = origin.y(), bottom = origin.y() + scene.height * scale;
    const double left = origin.x(), right = origin.x() + scene.width * scale;
    if (machine.reachY < scene.height) {
        const double y = origin.y() + (scene.height - machine.reachY) * scale;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    double reachTo = -1.0;
    for (const MachineScene::ZoneLines& zone : machine.zones) reachTo = std::max(reachTo, zone.reachTo);
    if (!machine.zones.empty() && reachTo < scene.width) {
        const double x = origin.x() + reachTo * scale;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.setPen(QPen(QColor::fromRgb(colours.boundary), 1.5, Qt::DashDotLine));
    for (const double boundary : machine.boundaries) {
        const double x = origin.x() + boundary * scale;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

}  // namespace

QSize SheetPictureSize(double width, double height, QSize fit) {
    if (!(width > 0.0) || !(height > 0.0) || fit.isEmpty()) return {};
    const double scale = std::min(fit.width() / width, fit.height() / height);
    return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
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
