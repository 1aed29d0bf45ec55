// SPDX-License-Identifier: GPL-3.0-or-later
// The preview beside the conditions dialog: the sheet view with the hole line under it, the
// report and the options, brought up to date on every change of a field.
#pragma once

#include <QThreadPool>
#include <atomic>
#include <memory>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/sheet_view.h"
#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QDialog;
class QLabel;
class QSplitter;
class QTimer;

namespace ombrelo {

class FitBar;
class OptionsPane;
class ReportPane;

// What the dialog holds at the moment: its fields, its dies and the picture's aspect ratio.
struct PreviewInput {
    DialogValues values;
    double aspectRatio = 0.0;
    bool coupled = true;  // the width and the height follow each other (the dialog's lock)
};

class PreviewPane final : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(std::function<PreviewInput()> source, QWidget* parent = nullptr);
    ~PreviewPane() override;  // waits for a sheet still being computed

    // The picture to punch; nullptr: none. Waits for a sheet still being computed from the last.
    void SetPicture(const Picture* picture);
    // Sheets with up to this many grid points are made at once; larger ones on a worker thread.
    static constexpr long long ImmediatePoints = 100'000;
    // Whether a sheet is being computed on the worker thread.
    bool Busy() const { return busy_; }
    // The computations given up part way because newer values came: the work of one whose values
    // have been superseded stops at once (its shortest order too) instead of running on.
    int StoppedRuns() const { return stoppedRuns_; }

    // The width of the report and the options: as the splitter was moved or kept, else as laid out.
    // A dialog too small for it squeezes the side for as long as it is.
    int SideWidth() const;
    void SetSideWidth(int width);
    bool SideWidthChosen() const { return sideChosen_; }

    QSplitter* Split = nullptr;  // the view's side and the report's
    SheetView* View = nullptr;
    FitBar* Fit = nullptr;  // under the view while the picture's shape is not the sheet's
    QLabel* HoleLine = nullptr;
    QCheckBox* BacklitBox = nullptr;
    QDoubleSpinBox* DistanceBox = nullptr;  // metres; 0: the sheet to scale
    QCheckBox* DayAndNightBox = nullptr;
    QLabel* ViewLine = nullptr;             // the likeness from the distance; hidden at 0
    QPushButton* TuneButton = nullptr;      // the tuner from the distance; enabled above 0
    QDialog* TuneTable = nullptr;           // the last tuner's candidates, while it is open
    ReportPane* Report = nullptr;
    OptionsPane* Options = nullptr;

signals:
    // The best candidate of the tuner, to be put into the dialog's fields: its pitch, layout, dies
    // top to bottom (code page 932) and whether the tone goes by hole area.
    void TunedBest(double pitch, bool honeycomb, std::vector<DieEntry> dies, bool byArea);

public slots:
    // A field changed: the sheet is made again shortly, once for a burst of changes.
    void Changed();
    // Makes the sheet now (on the worker thread when it is large). Nothing while hidden.
    void Update();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(std::shared_ptr<const PreviewSheet> sheet, const QString& hint);
    void ShowHole(const QString& text);
    // The nearest path of a sheet whose shortest order is still being computed, shown meanwhile.
    void Interim(std::shared_ptr<const PreviewSheet> sheet, const std::shared_ptr<std::atomic<bool>>& stop);
    void Finished(std::shared_ptr<const PreviewSheet> sheet, const QString& failure, bool stopped);
    void RunTuner();
    void FitSplit();

    std::function<PreviewInput()> source_;
    const Picture* picture_ = nullptr;
    QTimer* timer_ = nullptr;
    QThreadPool worker_;
    bool busy_ = false;
    bool pending_ = false;  // a change came while the worker was busy: the newest wins
    std::shared_ptr<std::atomic<bool>> stop_;  // raised to stop the computation running
    int stoppedRuns_ = 0;
    bool sideChosen_ = false;
    int sideWidth_ = 0;
};

}  // namespace ombrelo
