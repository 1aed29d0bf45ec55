// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet view: a cached picture of the sheet, drawn again when the sheet or the view changes.
#include "dialog/sheet_view.h"

#include "preview/view_renderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "engine/base/parallel.h"

#include "dialog/preview_texts.h"
#include "engine/base/number_format.h"
#include "platform/codepage.h"

namespace ombrelo {

namespace {

constexpr int Border = 6;  // pixels around the fitted sheet
// The closest zoom by the wheel, unless fitting a very small sheet already needs a larger scale.
constexpr double MaxPixelsPerMm = 200.0;

QString Utf8(std::string_view cp932) {
    const std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

namespace {

// The sound of the sheet, with a cavity and a thickness; else nothing.
PanelFigureRequest SoundRequest(const FigureOptions& figures) {
    PanelFigureRequest request;
    request.thickness = figures.thickness;
    // The thickness goes along in either case; the backing is filled in only when Sound() holds.
    if (figures.Sound()) request.backing = figures.BackingOf();
    return request;
}

}  // namespace

// Starts from a copy of the first panel's report and adds the others to it. Counts, travel and
// time are summed, then the figures that aren't sums are worked out again. Fields not touched here
// stay as the first panel has them. No panels give an empty report, which also keeps the division
// below from dividing by zero.
SheetReport FacadeReport(const Facade& facade) {
    if (facade.panels.empty()) return {};
    SheetReport total = facade.panels.front().report;
    for (std::size_t i = 1; i < facade.panels.size(); ++i) {
        const SheetReport& report = facade.panels[i].report;
        // Dies are matched by their place in the list, not by name, so the panels' reports must
        // list them in the same order. The shorter list ends the loop.
        for (std::size_t d = 0; d < total.dies.size() && d < report.dies.size(); ++d) {
            total.dies[d].holes += report.dies[d].holes;
            total.dies[d].seconds += report.dies[d].seconds;
        }
        total.hits += report.hits;
        total.openAreaPercent += report.openAreaPercent;
        total.openAreaPartial = total.openAreaPartial || report.openAreaPartial;
        total.holesPerSquareMetre += report.holesPerSquareMetre;
        total.path.travel += report.path.travel;
        total.path.seconds += report.path.seconds;
        total.path.neighbourFollows += report.path.neighbourFollows;
        for (const SheetWarning& warning : report.warnings) {
            // A warning found in several panels is shown once with its places added up: 3 in one
            // panel and 2 in another give 5. Kind, dies and message must all agree.
            auto same = std::find_if(total.warnings.begin(), total.warnings.end(), [&](const SheetWarning& w) {
                return w.kind == warning.kind && w.dies == warning.dies && w.message == warning.message;
            });
            if (same == total.warnings.end()) {
                total.warnings.push_back(warning);
            } else {
                same->places += warning.places;
            }
        }
    }
    // Every panel has the same area: the façade's figures are the panels' mean.
    const auto panels = static_cast<double>(facade.panels.size());
    // Until here these hold sums: panels of 30 and 40 percent have 70, and the mean is 35.
    total.openAreaPercent /= panels;
    total.holesPerSquareMetre /= panels;
    // Counted afresh from the summed holes, since a die the first panel leaves unused may be used
    // in another.
    total.diesUsed = 0;
    for (DieUse& die : total.dies) {
        // Taken from the totals, because shares of panels with different numbers of hits can't be
        // added. 30 holes of 120 hits give 0.25; without hits the share is 0.
        die.share = total.hits > 0 ? static_cast<double>(die.holes) / static_cast<double>(total.hits) : 0.0;
        if (die.holes > 0) ++total.diesUsed;
    }
    total.width = facade.conditions.Width;
    total.height = facade.conditions.Height;
    return total;
}

namespace {

// The report of a single sheet's grid, by its own options.
void Report(PreviewSheet& sheet) {
    // Points into the sheet's own options and is needed only for this call.
    const Machine* machine = sheet.options.machine.machine ? &*sheet.options.machine.machine : nullptr;
    sheet.report = MakeSheetReport(sheet.grid, sheet.conditions, sheet.options.analysis, {}, machine, sheet.zones);
    // Must follow the line above, which replaces the whole report.
    AddPanelFigures(sheet.report, sheet.grid, sheet.conditions, SoundRequest(sheet.options.figures));
}

}  // namespace

// Works on a copy, since the sheet passed in is const and may still be on show. The grid, zones
// and scene are reused, so a change of the analysis doesn't sample the picture again.
std::shared_ptr<const PreviewSheet> ReportAgain(const PreviewSheet& sheet, const AnalysisOptions& analysis) {
    auto again = std::make_shared<PreviewSheet>(sheet);
    // The copied scene still points at the old sheet's grid, which would dangle once that sheet is
    // released.
    again->scene.grid = &again->grid;
    again->options.analysis = analysis;
    Report(*again);
    return again;
}

std::shared_ptr<const PreviewSheet> MakePreviewSheet(const Picture& picture, const PunchConditions& conditions,
                                                     const SheetOptions& options) {
    return MakePreviewSheet(picture, conditions, options, 0.0);
}

// Builds all that the view and the report pane need: the hits, the report, the scene and, with a
// distance above 0, the view from there. It takes one of two paths, a façade of panels or a single
// sheet. ResolvePart gets copies of the conditions and options, so the caller's stay as they were.
std::shared_ptr<const PreviewSheet> MakePreviewSheet(const Picture& picture, const PunchConditions& conditions,
                                                     const SheetOptions& options, double distance) {
    auto sheet = std::make_shared<PreviewSheet>();
    sheet->options = options;
    sheet->surface = PictureSurfaceOf(conditions, options);
    if (options.panels.Panels()) {
        // A façade of parts is laid out of their faces, each panel its own flat, as the outputs have it.
        PunchConditions panel = conditions;
        ResolvePart(panel, sheet->options);
        // Set again, because ResolvePart may have changed the conditions and options the first
        // value came from.
        sheet->surface = PictureSurfaceOf(panel, sheet->options);
        const Facade facade = BuildFacade(picture, panel, sheet->options, DefaultJobs());
        sheet->conditions = facade.conditions;
        sheet->grid = PunchedFacade(facade);
        sheet->zones = WholeSheetZone(sheet->grid);
        sheet->report = FacadeReport(facade);
        // From a distance the whole façade is seen, as its panels will be punched.
        if (distance > 0.0) sheet->view = ViewOfSheet(sheet->grid, facade.conditions, picture, options.adjustments, distance);
        // Added after FacadeReport, so these figures are worked out for the whole façade and not
        // carried over from its first panel.
        AddPanelFigures(sheet->report, sheet->grid, facade.conditions, SoundRequest(options.figures));
        // Each panel's margin is already in its hits; the façade has no margin of its own.
        sheet->scene = MakeSheetScene(sheet->grid, facade.conditions, 0.0);
        sheet->scene.zones = options.panels.keepOuts;
        sheet->scene.layout = facade.layout;
        sheet->scene.panels = PanelPlaces(facade.layout);
        sheet->scene.parts = FacadePartsDrawn(facade);
        return sheet;
    }
    // A part is previewed as its flat pattern: the sheet is its blank.
    PunchConditions flat = conditions;
    ResolvePart(flat, sheet->options);
    sheet->surface = PictureSurfaceOf(flat, sheet->options);
    sheet->conditions = flat;
    // sheet->zones is handed over here and read by Report and MakeMachineScene below, so the grid
    // has to be built before both.
    sheet->grid = BuildSheetGrid(picture, flat, sheet->options, sheet->zones);
    if (distance > 0.0) sheet->view = ViewOfSheet(sheet->grid, flat, picture, options.adjustments, distance);
    const Machine* machine = options.machine.machine ? &*options.machine.machine : nullptr;
    Report(*sheet);
    // With a pattern the margin is given as 0, otherwise as the analysis has it.
    sheet->scene = MakeSheetScene(sheet->grid, flat, sheet->options.pattern ? 0.0 : options.analysis.margin);
    sheet->scene.zones = options.panels.keepOuts;
    sheet->scene.part = sheet->options.pattern;
    if (machine) sheet->scene.machine = MakeMachineScene(*machine, sheet->zones);
    return sheet;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SheetView"));
    // Without tracking, moves would arrive only with a button down, and HoleHovered couldn't
    // follow the bare pointer.
    setMouseTracking(true);
    // Qt doesn't clear the background first, so paintEvent has to cover every pixel; the cached
    // image, as large as the widget, does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

// Zoom and pan survive a new sheet of the same size, so a changed setting can be watched in one
// spot. Another size, a first sheet or null goes back to the fitted view.
void SheetView::SetSheet(std::shared_ptr<const PreviewSheet> sheet) {
    const bool sameSize = sheet && sheet_ && sheet->conditions.Width == sheet_->conditions.Width &&
                          sheet->conditions.Height == sheet_->conditions.Height;
    sheet_ = std::move(sheet);
    if (!sameSize) fitted_ = true;
    Changed();
}

void SheetView::SetLighting(Lighting lighting) {
    lighting_ = lighting;
    Changed();
}

// An unchanged call returns early and spares the filtering in DrawDistantView. The picture is
// compared by its address and not copied, so it must stay alive while it is set here.
void SheetView::SetDistance(double distance, bool dayAndNight, const Picture* picture) {
    if (distance_ == distance && dayAndNight_ == dayAndNight && picture_ == picture) return;
    distance_ = distance;
    dayAndNight_ = dayAndNight;
    picture_ = picture;
    Changed();
}

// From one to three: one lighting or two, and the picture if there is one.
int SheetView::Panels() const { return (dayAndNight_ ? 2 : 1) + (picture_ ? 1 : 0); }

// A single panel follows zoom and pan. Several are each fitted to an equal share of the width: at
// 900 pixels and three panels, panel 2 starts 600 pixels to the right.
SheetPlacement SheetView::PanelPlacement(int i) const {
    if (!sheet_ || Panels() == 1) return placement_;
    const int each = width() / Panels();
    SheetPlacement placement = FitSheet(sheet_->conditions.Width, sheet_->conditions.Height, QSize(each, height()), Border);
    placement.origin += QPointF(i * each, 0);
    return placement;
}

// Only repaints: the hint is drawn over the cached image, which stays valid.
void SheetView::SetHint(const QString& hint) {
    if (hint_ == hint) return;
    hint_ = hint;
    update();
}

void SheetView::Fit() {
    fitted_ = true;
    Changed();
}

// Every change of sheet, view or size ends here. It only marks the image stale and asks for a
// repaint, so several changes in a row cost one drawing.
void SheetView::Changed() {
    if (fitted_ && sheet_) placement_ = FitSheet(sheet_->conditions.Width, sheet_->conditions.Height, size(), Border);
    stale_ = true;
    update();
}

QString SheetView::HoleText(QPointF point) const {
    if (!sheet_) return {};
    const std::optional<HoleRef> hole = HoleAt(sheet_->scene, placement_, point);
    if (!hole) return {};
    const HoleGrid& grid = sheet_->grid;
    const HolePoint p = grid.Point(hole->row, hole->column);
    // Levels count from 1 and the die list from 0.
    const DieEntry& die = sheet_->conditions.Dies[static_cast<std::size_t>(p.Level - 1)];
    // Y is turned over for display: on a sheet 1000 high, a hole at Y 250 reads 750.0.
    return texts::Tr(texts::HoleLine)
        .arg(QString::fromStdString(OneDecimal(p.X)), QString::fromStdString(OneDecimal(sheet_->conditions.Height - p.Y)),
             Utf8(DieDescription(die)), Utf8(SelectionCommand(die)));
}

void SheetView::paintEvent(QPaintEvent*) {
    // The drawing is done only for a stale image or another size; any other repaint just copies
    // the image.
    if (stale_ || image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        if (sheet_ && distance_ > 0.0) {
            DrawDistantView();
        } else if (sheet_) {
            DrawSheet(image_, sheet_->scene, placement_, lighting_);
        } else {
            image_.fill(ColoursFor(lighting_).background);
        }
        stale_ = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (!hint_.isEmpty()) {
        // The hint on a band across the top, readable over metal and holes alike.
        const QFontMetrics metrics(font());
        const QRect band(0, 0, width(), metrics.height() + 8);
        painter.fillRect(band, QColor(255, 255, 255, 210));
        painter.setPen(Qt::black);
        painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(hint_, Qt::ElideRight, band.width() - 12));
    }
}

// Draws the sheet as seen from distance_ into the cached image: one lighting or two, then the
// asked picture beside them. paintEvent calls it only with a sheet and a distance above 0.
void SheetView::DrawDistantView() {
    // Alone, where the view's zoom and pan put it; beside others, each fitted to its share.
    const std::vector<Lighting> lightings =
        dayAndNight_ ? std::vector<Lighting>{Lighting::Front, Lighting::Backlit} : std::vector<Lighting>{lighting_};
    image_.fill(ColoursFor(lightings.front()).background);
    QPainter painter(&image_);
    // Only panel 0 is placed; the others show the same part of the sheet, moved right by whole
    // shares.
    const SheetPlacement placement = PanelPlacement(0);
    const int each = width() / Panels();
    // The part of the sheet in view, in whole pixels.
    const QRectF onScreen(placement.origin, QSizeF(sheet_->conditions.Width * placement.scale, sheet_->conditions.Height * placement.scale));
    const QRect visible = onScreen.toAlignedRect().intersected(QRect(0, 0, each, height()));
    if (visible.isEmpty()) return;
    SampleWindow window;
    // One sample per pixel, in sheet units. At scale 2 the spacing is 0.5, and with the origin at
    // -100 the window's left edge is 50.
    window.spacing = 1.0 / placement.scale;
    window.left = (visible.left() - placement.origin.x()) / placement.scale;
    window.top = (visible.top() - placement.origin.y()) / placement.scale;
    window.width = visible.width();
    window.height = visible.height();
    // The samples are a pixel apart, so the filter needs the pixels one degree covers, not the
    // length on the sheet.
    const double perDegree = DegreeOnSheet(distance_) * placement.scale;
    // Filtered once; each lighting below only colours the same field.
    const Field seen = FilterLuminance(SheetOpenFraction(sheet_->grid, ViewShapes(sheet_->conditions), window), perDegree);
    for (std::size_t i = 0; i < lightings.size(); ++i)
        painter.drawImage(visible.topLeft() + QPoint(static_cast<int>(i) * each, 0), FieldImage(seen, lightings[i]));
    if (picture_) {
        // The same window and filter as for the holes, so the two can be compared point by point.
        const Field asked = FilterLuminance(
            PictureDarkness(*picture_, MakeToneTable(sheet_->options.adjustments), sheet_->grid.geometry.frame, window), perDegree);
        painter.drawImage(visible.topLeft() + QPoint(static_cast<int>(lightings.size()) * each, 0), FieldImage(asked, lightings.front()));
    }
}

void SheetView::resizeEvent(QResizeEvent*) { Changed(); }

// Each notch, 120 units of angle, scales by 1.25, so two give 1.5625. A purely sideways turn does
// nothing.
void SheetView::wheelEvent(QWheelEvent* event) {
    if (!sheet_) return;
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) return;
    const double fit = FitSheet(sheet_->conditions.Width, sheet_->conditions.Height, size(), Border).scale;
    // From a quarter of the fitted scale to MaxPixelsPerMm. The max with fit keeps the upper bound
    // above the lower one when the fitted scale is itself beyond that limit.
    const double scale = std::clamp(placement_.scale * std::pow(1.25, steps), fit / 4.0, std::max(fit, MaxPixelsPerMm));
    // The point under the pointer stays where it is.
    const QPointF at = event->position();
    const QPointF sheetPoint = (at - placement_.origin) / placement_.scale;
    placement_.scale = scale;
    // At scale 2 with the origin at 0, the pointer at 100 is over sheet point 50; at 2.5 the
    // origin moves to -25 and keeps it there.
    placement_.origin = at - sheetPoint * scale;
    // Must come before Changed, which would otherwise fit the sheet again and undo the zoom.
    fitted_ = false;
    Changed();
    event->accept();
}

void SheetView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        placement_.origin += QPointF(at - dragFrom_);
        // Each event moves the sheet by the step since the last one, so the starting point follows
        // the pointer.
        dragFrom_ = at;
        fitted_ = false;
        Changed();
    }
    // Sent after the pan, so the hole is looked up where the sheet now lies. Away from any hole
    // the text is empty.
    emit HoleHovered(HoleText(event->position()));
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    setCursor(Qt::CrossCursor);
}

void SheetView::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

// An empty text clears the hole line when the pointer leaves.
void SheetView::leaveEvent(QEvent*) { emit HoleHovered({}); }

}  // namespace ombrelo
