// SPDX-License-Identifier: GPL-3.0-or-later
// The bar under the preview's sheet view while the picture's shape is not that of the sheet (or
// of the façade, or of a part's face): what the classic rule leaves unpunched, the choice of
// cropping, fitting or stretching the picture, and for a crop the picture small with the sheet's
// frame on it, which is dragged to choose the part that is punched.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_fit.h"

class QLabel;
class QToolButton;

namespace ombrelo {

struct PreviewSheet;

// The picture small, the sheet's frame drawn on it where the crop lays it; a drag moves the frame
// within the picture.
class CropFrame final : public QWidget {
    Q_OBJECT

public:
    explicit CropFrame(QWidget* parent = nullptr);
    // The picture (nullptr: none), the surface's size in mm and the fit whose frame is drawn.
    void Set(const Picture* picture, double width, double height, const PictureFit& fit);
    // The sheet's frame in the widget, and the picture's place in it.
    QRectF FrameRect() const;
    QRectF PictureRect() const;
    QSize sizeHint() const override;

signals:
    // The frame moved by the user: the crop's place across and down, 0 to 1.
    void Moved(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Picture* picture_ = nullptr;
    QImage small_;  // the picture at the widget's scale
    int widthPx_ = 0, heightPx_ = 0;
    double width_ = 0.0, height_ = 0.0;
    PictureFit fit_;
    bool dragging_ = false;
    QPointF dragFrom_;
    PictureFit dragStart_;
};

// Laid over the foot of the view it is made in, so that the dialog's layout and least size stay
// as they were.
class FitBar final : public QWidget {
    Q_OBJECT

public:
    explicit FitBar(QWidget* view);
    // The sheet just made of `picture`; hidden without one, or when the shapes agree.
    void Show(const Picture* picture, const PreviewSheet* sheet);

    QLabel* Notice = nullptr;  // what the classic rule leaves unpunched, or that the shapes differ
    QToolButton* CropButton = nullptr;
    QToolButton* FitButton = nullptr;
    QToolButton* StretchButton = nullptr;
    CropFrame* Frame = nullptr;  // shown with the crop chosen

signals:
    void FitChosen(FitMode mode);
    void CropMoved(double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();  // across the foot of the view, as high as it needs
};

}  // namespace ombrelo
