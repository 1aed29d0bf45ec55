// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet view of the preview: the punched sheet to scale, zoomed with the wheel about the
// pointer, panned by dragging, fitted by a double-click; the hole under the pointer named.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/sheet/sheet.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/report/sheet_report.h"
#include "engine/report/view_distance.h"
#include "preview/sheet_renderer.h"

namespace ombrelo {

// One sheet as OK would make it: its conditions and options, the grid built by BuildSheetGrid,
// its report, and what the view draws of it. Made whole, then shared read-only. With panels it
// is the whole façade: its size, its panels' hits and fixing holes in its coordinates, and the
// panels' reports added up.
struct PreviewSheet {
    PunchConditions conditions;
    SheetOptions options;
    HoleGrid grid;
    ZonePlan zones;  // of the press chosen; one zone without one
    SheetReport report;
    SheetScene scene;  // points into grid
    std::optional<ViewFigures> view;  // of one sheet seen from the distance asked for
    PictureSurface surface;           // what the picture is laid on: the sheet, a part's face or the façade
};

// Builds the grid and the report exactly as the outputs do (the façade as BuildFacade does, on
// every core); throws Error as BuildSheetGrid does.
std::shared_ptr<const PreviewSheet> MakePreviewSheet(const Picture& picture, const PunchConditions& conditions,
                                                     const SheetOptions& options);
// The same with the view from `distance` metres (above 0) scored; a façade is not scored.
std::shared_ptr<const PreviewSheet> MakePreviewSheet(const Picture& picture, const PunchConditions& conditions,
                                                     const SheetOptions& options, double distance);

// The same sheet with its report made again for other analysis options (another punch order):
// its grid, zones, scene and view as they are, so that only the order's work is done again. Not
// for a façade, whose report is its panels'.
std::shared_ptr<const PreviewSheet> ReportAgain(const PreviewSheet& sheet, const AnalysisOptions& analysis);

// The façade's report: the panels' hits, paths and times added up, the open area and the density
// over the panels' area, the warnings of one kind and dies counted together.
SheetReport FacadeReport(const Facade& facade);

class SheetView final : public QWidget {
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);

    // A sheet of another size is fitted to the view; one of the same size keeps the zoom.
    void SetSheet(std::shared_ptr<const PreviewSheet> sheet);
    const PreviewSheet* Sheet() const { return sheet_.get(); }
    std::shared_ptr<const PreviewSheet> SheetShared() const { return sheet_; }
    void SetLighting(Lighting lighting);
    // The sheet as seen from `distance` metres (0: to scale, as it is), front-lit and backlit
    // side by side when `dayAndNight`, then `picture` (when there is one) seen the same way, each
    // fitted to its share of the view.
    void SetDistance(double distance, bool dayAndNight, const Picture* picture = nullptr);
    // Where the sheet lies in the view's i-th panel from a distance.
    SheetPlacement PanelPlacement(int i) const;
    int Panels() const;
    // A line over the view: what it is waiting for, or why it shows no sheet. Empty: none.
    void SetHint(const QString& hint);
    QString Hint() const { return hint_; }
    // The whole sheet in the view.
    void Fit();
    const SheetPlacement& Placement() const { return placement_; }
    // "X12.0 Y34.0  D5.0  T50" for the hole under the point (view pixels), else empty.
    QString HoleText(QPointF point) const;

signals:
    void HoleHovered(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Changed();  // the picture must be drawn again
    void DrawDistantView();

    std::shared_ptr<const PreviewSheet> sheet_;
    SheetPlacement placement_;
    bool fitted_ = true;  // follows the view's size until the user zooms or pans
    Lighting lighting_ = Lighting::Front;
    double distance_ = 0.0;
    bool dayAndNight_ = false;
    const Picture* picture_ = nullptr;
    QString hint_;
    QImage image_;
    bool stale_ = true;
    bool dragging_ = false;
    QPoint dragFrom_;
};

}  // namespace ombrelo
