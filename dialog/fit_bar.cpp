// SPDX-License-Identifier: GPL-3.0-or-later
// The fit bar of the preview and its crop frame.
#include "dialog/fit_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialog/preview_texts.h"
#include "dialog/sheet_view.h"

namespace ombrelo {

namespace {

// The frame's widget: the picture drawn into this box, whatever its shape.
constexpr int FrameBox = 160;

// QString::number writes in the C locale, so the decimal sign is a point whatever the system's
// locale: 16.67 is shown as 16.7.
QString Mm(double value) { return QString::number(value, 'f', 1); }

}  // namespace

// The widget is 168 by 128 pixels: a room of 160 by 120 with 4 pixels free on each side, the
// margin that PictureRect takes off again, so the two have to change together. Strong focus lets a
// click or the Tab key bring the arrow keys here.
CropFrame::CropFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CropFrame"));
    setToolTip(texts::Tr(texts::CropFrameTip));
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(FrameBox + 8, FrameBox * 3 / 4 + 8);
}

QSize CropFrame::sizeHint() const { return size(); }

// The reduced image is rebuilt only when the picture's address or its size in pixels changes, so a
// new fit or surface costs no more than a repaint. The pixels are read within this call alone;
// afterwards picture_ serves only for the comparison and is not followed.
void CropFrame::Set(const Picture* picture, double width, double height, const PictureFit& fit) {
    width_ = width;
    height_ = height;
    // A sheet made while the frame is being dragged is of a place already left behind.
    if (!dragging_) fit_ = fit;
    if (picture != picture_ || !picture || picture->Width() != widthPx_ || picture->Height() != heightPx_) {
        picture_ = picture;
        small_ = QImage();
        widthPx_ = picture ? picture->Width() : 0;
        heightPx_ = picture ? picture->Height() : 0;
        // PictureRect works from widthPx_ and heightPx_, so both have to be set before it is
        // asked.
        const QRectF place = PictureRect();
        if (picture && widthPx_ > 0 && heightPx_ > 0 && place.width() >= 1.0 && place.height() >= 1.0) {
            // Each small pixel the picture's pixel under its centre: enough to find one's way.
            small_ = QImage(static_cast<int>(place.width()), static_cast<int>(place.height()), QImage::Format_RGB32);
            for (int y = 0; y < small_.height(); ++y) {
                // With 600 pixel rows shown in 120, row 0 takes 0.5 * 600 / 120 = 2.5, thus
                // picture row 2, and row 119 takes 597. The half keeps the result below heightPx_.
                const long long py = static_cast<long long>((y + 0.5) * heightPx_ / small_.height());
                auto* line = reinterpret_cast<QRgb*>(small_.scanLine(y));
                for (int x = 0; x < small_.width(); ++x) {
                    const long long px = static_cast<long long>((x + 0.5) * widthPx_ / small_.width());
                    const std::uint32_t c = picture->Pixel(px, py);
                    // Pixel has red in its lowest byte and blue in its third, QRgb the other way
                    // round, so the three are handed over one by one.
                    line[x] = qRgb(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu), static_cast<int>((c >> 16) & 0xFFu));
                }
            }
        }
    }
    update();
}

// The smaller of the two ratios is used for both axes, which keeps the picture's shape. A picture
// of 800 by 400 pixels gets k = 0.2 and a place of 160 by 80, centred, so that it begins 24 pixels
// below the widget's top. Without a picture the result is an empty rectangle.
QRectF CropFrame::PictureRect() const {
    if (widthPx_ <= 0 || heightPx_ <= 0) return {};
    const QRectF room = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double k = std::min(room.width() / widthPx_, room.height() / heightPx_);
    const QSizeF size(widthPx_ * k, heightPx_ * k);
    return {room.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size};
}

// Empty when there is no picture or the fit gives no usable scale; mousePressEvent refuses to
// start a drag then. The comparisons are negated so that a scale that is not a number is turned
// away too.
QRectF CropFrame::FrameRect() const {
    const QRectF place = PictureRect();
    if (place.isEmpty()) return {};
    const PictureFrame frame = FramePicture(widthPx_, heightPx_, width_, height_, fit_);
    if (!(frame.mmPerPixelX > 0.0) || !(frame.mmPerPixelY > 0.0)) return {};
    // The sheet (0, 0) to (width, height) mm in the picture's pixels, then in the widget's.
    const double k = place.width() / widthPx_;
    // The frame's left and top are the picture's place on the sheet in mm, so the sheet's corner
    // lies at their negative in the picture. With left at -50 mm and 0.5 mm to a pixel, the sheet
    // begins at picture pixel 100.
    const QPointF topLeft(-frame.left / frame.mmPerPixelX, -frame.top / frame.mmPerPixelY);
    const QSizeF size(width_ / frame.mmPerPixelX, height_ / frame.mmPerPixelY);
    return {place.topLeft() + topLeft * k, size * k};
}

void CropFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRectF place = PictureRect();
    if (place.isEmpty()) return;
    painter.drawImage(place, small_);
    const QRectF frame = FrameRect();
    // What the crop cuts away, dimmed; the frame in the selection's colour.
    QPainterPath outside;
    outside.addRect(place);
    QPainterPath kept;
    kept.addRect(frame);
    // Subtracting the frame from the picture leaves just the parts that fall off the sheet, so the
    // kept part stays at full brightness.
    painter.fillPath(outside.subtracted(kept), QColor(0, 0, 0, 140));
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

// The pointer's place and the fit are kept as they are at the press; mouseMoveEvent reckons each
// move from these two.
void CropFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || FrameRect().isEmpty()) return;
    dragging_ = true;
    dragFrom_ = event->position();
    dragStart_ = fit_;
}

// For example, 1000 pixels at 0.5 mm make 500 mm on a sheet of 400, a room of 100 mm. Shown 160
// pixels wide, k is 0.16, so a drag of 8 pixels is 50 picture pixels or 25 mm, and cropX goes up
// by 0.25.
void CropFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QRectF place = PictureRect();
    const PictureFrame frame = FramePicture(widthPx_, heightPx_, width_, height_, dragStart_);
    if (place.isEmpty() || !(frame.mmPerPixelX > 0.0)) return;
    // A widget pixel is so many of the picture's, each mmPerPixel on the sheet; the crop's place
    // moves by that share of the room the picture leaves the frame.
    const double k = place.width() / widthPx_;
    const QPointF moved = (event->position() - dragFrom_) / k;
    const double roomX = widthPx_ * frame.mmPerPixelX - width_;
    const double roomY = heightPx_ * frame.mmPerPixelY - height_;
    // Starting from the press and not from the last move keeps the frame under the pointer: a drag
    // beyond the edge is clamped, and coming back does not begin from an offset. An axis without
    // room keeps its value, which also avoids dividing by zero.
    PictureFit fit = dragStart_;
    if (roomX > 0.0) fit.cropX = std::clamp(dragStart_.cropX + moved.x() * frame.mmPerPixelX / roomX, 0.0, 1.0);
    if (roomY > 0.0) fit.cropY = std::clamp(dragStart_.cropY + moved.y() * frame.mmPerPixelY / roomY, 0.0, 1.0);
    if (fit == fit_) return;
    fit_ = fit;
    update();
    emit Moved(fit.cropX, fit.cropY);
}

// From here on Set takes the sheet's fit again, which it leaves aside during a drag.
void CropFrame::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void CropFrame::keyPressEvent(QKeyEvent* event) {
    // The arrows move the frame a twentieth of its room, as a drag would.
    const double step = 0.05;
    PictureFit fit = fit_;
    switch (event->key()) {
    case Qt::Key_Left: fit.cropX -= step; break;
    case Qt::Key_Right: fit.cropX += step; break;
    case Qt::Key_Up: fit.cropY -= step; break;
    case Qt::Key_Down: fit.cropY += step; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // At an edge the clamped fit equals the present one, so the key is accepted but neither a
    // repaint nor Moved follows.
    fit.cropX = std::clamp(fit.cropX, 0.0, 1.0);
    fit.cropY = std::clamp(fit.cropY, 0.0, 1.0);
    event->accept();
    if (fit == fit_) return;
    fit_ = fit;
    update();
    emit Moved(fit.cropX, fit.cropY);
}

FitBar::FitBar(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("FitBar"));
    // The window's colour, a little of the sheet showing through.
    setAutoFillBackground(true);
    QPalette shade = palette();
    QColor window = shade.color(QPalette::Window);
    window.setAlpha(235);
    shade.setColor(QPalette::Window, window);
    setPalette(shade);
    // The view's resizing reaches eventFilter this way, since the bar is in no layout of the view
    // and has to be placed by hand.
    if (view) view->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("FitNotice"));
    Notice->setWordWrap(false);
    column->addWidget(Notice);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(4);
    auto* caption = new QLabel(texts::Tr(texts::Fit), this);
    caption->setToolTip(texts::Tr(texts::FitTip));
    choices->addWidget(caption);
    // The first member is a reference to the pointer in the bar, so the loop below fills
    // CropButton, FitButton and StretchButton through it.
    const struct {
        QToolButton*& button;
        const char* name;
        const char* text;
        FitMode mode;
    } buttons[] = {{CropButton, "FitCrop", texts::FitCrop, FitMode::Crop},
                   {FitButton, "FitWhole", texts::FitWhole, FitMode::Fit},
                   {StretchButton, "FitStretch", texts::FitStretch, FitMode::Stretch}};
    for (const auto& b : buttons) {
        b.button = new QToolButton(this);
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setText(texts::Tr(b.text));
        b.button->setToolTip(texts::Tr(texts::FitTip));
        b.button->setCheckable(true);
        b.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        choices->addWidget(b.button);
        // clicked is sent for the user's clicks and not for setChecked, so Show can set the
        // buttons without sending FitChosen back. The mode is captured by value because the table
        // ends with the constructor.
        connect(b.button, &QToolButton::clicked, this, [this, mode = b.mode] { emit FitChosen(mode); });
    }
    choices->addStretch(1);
    column->addLayout(choices);
    column->addStretch(1);
    layout->addLayout(column, 1);
    Frame = new CropFrame(this);
    layout->addWidget(Frame, 0, Qt::AlignTop);
    connect(Frame, &CropFrame::Moved, this, &FitBar::CropMoved);
    // Hidden until Show finds a picture whose shape differs from the surface's.
    hide();
}

// Runs through the text, the buttons and the frame before showing and placing the bar, because its
// wanted size depends on the notice and on whether the frame is visible.
void FitBar::Show(const Picture* picture, const PreviewSheet* sheet) {
    if (!picture || !sheet || picture->Width() <= 0 || picture->Height() <= 0) {
        hide();
        return;
    }
    const PictureSurface& surface = sheet->surface;
    const int widthPx = picture->Width(), heightPx = picture->Height();
    if (SameShape(widthPx, heightPx, surface.width, surface.height)) {
        hide();
        return;
    }
    const char* on = surface.kind == PictureSurface::Facade ? texts::FitOnFacade
                     : surface.kind == PictureSurface::Face ? texts::FitOnFace
                                                            : texts::FitOnSheet;
    const PictureFit& fit = sheet->options.fit;
    QString notice;
    if (fit.mode == FitMode::Classic) {
        if (const double below = ClassicOverhang(widthPx, heightPx, surface.width, surface.height); below > 0.0) {
            // The classic rule lays the picture across the full width, so its height follows from
            // the scale: 800 by 600 pixels on 400 mm are 300 mm high. An overhang of 50 mm is then
            // reported as 50.0 mm and 16.7 percent.
            const double laid = heightPx * (surface.width / widthPx);
            notice = texts::Tr(texts::FitOverhang).arg(Mm(below), Mm(100.0 * below / laid), texts::Tr(on));
        } else {
            const double laid = heightPx * (surface.width / widthPx);
            notice = texts::Tr(texts::FitBand).arg(texts::Tr(on), Mm(surface.height - laid));
        }
    } else {
        notice = texts::Tr(texts::FitChosen).arg(texts::Tr(on));
    }
    Notice->setText(notice);
    // The classic rule's loss in the warnings' colour.
    QPalette palette = this->palette();
    if (fit.mode == FitMode::Classic && ClassicOverhang(widthPx, heightPx, surface.width, surface.height) > 0.0)
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0x30, 0x00));
    // The palette is taken afresh from the bar each time, so the warning colour does not stay when
    // another mode follows.
    Notice->setPalette(palette);
    // With the classic mode none of the three is checked.
    CropButton->setChecked(fit.mode == FitMode::Crop);
    FitButton->setChecked(fit.mode == FitMode::Fit);
    StretchButton->setChecked(fit.mode == FitMode::Stretch);
    Frame->setVisible(fit.mode == FitMode::Crop);
    // The frame gets its data even while hidden, so it is up to date when cropping is chosen.
    Frame->Set(picture, surface.width, surface.height, fit);
    show();
    Place();
}

bool FitBar::eventFilter(QObject* watched, QEvent* event) {
    // Only looks on: the event is passed to the base class and goes on to the view.
    if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
    return QWidget::eventFilter(watched, event);
}

void FitBar::Place() {
    QWidget* view = parentWidget();
    if (!view) return;
    // At the view's bottom-left corner, no wider than it needs: the sheet stays in sight beside it.
    const QSize wanted = sizeHint();
    const int width = std::min(view->width(), wanted.width());
    // heightForWidth is -1 when the layout's height does not depend on its width; the larger of
    // the two then remains the wanted height. The view's own size is the upper limit for both
    // sides.
    const int height = std::min(view->height(), std::max(wanted.height(), heightForWidth(width)));
    setGeometry(0, view->height() - height, width, height);
    raise();
}

}  // namespace ombrelo
