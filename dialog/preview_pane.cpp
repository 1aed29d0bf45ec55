// SPDX-License-Identifier: GPL-3.0-or-later
// The preview beside the conditions dialog: the same conditions, options and grid as OK's, made
// at once for small sheets and on a worker thread for large ones, the newest change winning.
#include "dialog/preview_pane.h"
#include "engine/base/stop.h"

#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "core/settings/conditions_rules.h"
#include "dialog/fit_bar.h"
#include "dialog/options_pane.h"
#include "dialog/preview_texts.h"
#include "dialog/report_pane.h"
#include "engine/base/error.h"
#include "engine/base/parallel.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/tuner.h"
#include "platform/qt/help_viewer.h"

namespace ombrelo {

namespace {

// Long enough to gather the keystrokes of a typed number, short enough to feel immediate.
constexpr int SettleMs = 40;
// The report and the options: eleven twentieths of the pane at the width it opens with.
constexpr int SideLeast = 466;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

PreviewPane::PreviewPane(std::function<PreviewInput()> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("PreviewPane"));
    SetHelpContext(this, 90);  // the help's topic of the details
    worker_.setMaxThreadCount(1);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(SettleMs);
    connect(timer_, &QTimer::timeout, this, &PreviewPane::Update);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 8, 8, 8);
    layout->setSpacing(0);
    // The view and its lines on the left, the report and the options on the right, across a
    // splitter: the view takes the room the dialog is given, the right side keeps its width.
    Split = new QSplitter(Qt::Horizontal, this);
    Split->setObjectName(QStringLiteral("PreviewSplit"));
    Split->setChildrenCollapsible(false);
    layout->addWidget(Split);
    auto* leftSide = new QWidget(Split);
    auto* rightSide = new QWidget(Split);
    Split->addWidget(leftSide);
    Split->addWidget(rightSide);
    Split->setStretchFactor(0, 1);
    Split->setStretchFactor(1, 0);

    auto* left = new QVBoxLayout(leftSide);
    left->setContentsMargins(0, 0, 4, 0);
    left->setSpacing(3);
    View = new SheetView(this);
    View->setMinimumSize(300, 300);
    left->addWidget(View, 1);
    Fit = new FitBar(View);
    HoleLine = new QLabel(this);
    HoleLine->setObjectName(QStringLiteral("HoleLine"));
    HoleLine->setMinimumHeight(fontMetrics().height() + 2);
    left->addWidget(HoleLine);
    BacklitBox = new QCheckBox(texts::Tr(texts::Backlit), this);
    BacklitBox->setObjectName(QStringLiteral("Backlit"));
    BacklitBox->setToolTip(texts::Tr(texts::BacklitTip));
    left->addWidget(BacklitBox);
    // The view from a distance: its own row, so that the view keeps the room it had.
    auto* viewRow = new QHBoxLayout;
    auto* distanceLabel = new QLabel(texts::Tr(texts::ViewDistance), this);
    viewRow->addWidget(distanceLabel);
    DistanceBox = new QDoubleSpinBox(this);
    DistanceBox->setObjectName(QStringLiteral("ViewDistance"));
    DistanceBox->setRange(0.0, 1000.0);
    DistanceBox->setDecimals(1);
    DistanceBox->setSingleStep(1.0);
    DistanceBox->setSuffix(QStringLiteral(" m"));
    DistanceBox->setSpecialValueText(texts::Tr(texts::ViewDistanceOff));
    DistanceBox->setToolTip(texts::Tr(texts::ViewDistanceTip));
    distanceLabel->setBuddy(DistanceBox);
    viewRow->addWidget(DistanceBox);
    DayAndNightBox = new QCheckBox(texts::Tr(texts::DayAndNight), this);
    DayAndNightBox->setObjectName(QStringLiteral("DayAndNight"));
    DayAndNightBox->setToolTip(texts::Tr(texts::DayAndNightTip));
    DayAndNightBox->setEnabled(false);
    viewRow->addWidget(DayAndNightBox);
    TuneButton = new QPushButton(texts::Tr(texts::Tune), this);
    TuneButton->setObjectName(QStringLiteral("Tune"));
    TuneButton->setToolTip(texts::Tr(texts::TuneTip));
    TuneButton->setEnabled(false);
    TuneButton->setAutoDefault(false);
    viewRow->addWidget(TuneButton);
    viewRow->addStretch(1);
    left->addLayout(viewRow);
    ViewLine = new QLabel(this);
    ViewLine->setObjectName(QStringLiteral("ViewLine"));
    ViewLine->hide();
    left->addWidget(ViewLine);
    auto* right = new QVBoxLayout(rightSide);
    right->setContentsMargins(4, 0, 0, 0);
    right->setSpacing(6);
    Report = new ReportPane(this);
    right->addWidget(Report, 1);
    Options = new OptionsPane(this);
    right->addWidget(Options);
    // The options as high as their fullest tab needs: a taller pane goes to the report.
    Options->setMaximumHeight(Options->minimumSizeHint().height());
    // The right side as wide as it opens with at least; wider when the splitter is moved.
    rightSide->setMinimumWidth(SideLeast);
    Split->installEventFilter(this);
    connect(Split, &QSplitter::splitterMoved, this, [this] {
        sideChosen_ = true;
        sideWidth_ = Split->sizes().value(1);
    });

    // Over a hole the line names it; elsewhere it says how to move about the sheet.
    connect(View, &SheetView::HoleHovered, this, [this](const QString& text) { ShowHole(text); });
    ShowHole({});
    connect(BacklitBox, &QCheckBox::toggled, this,
            [this](bool on) { View->SetLighting(on ? Lighting::Backlit : Lighting::Front); });
    connect(Options, &OptionsPane::Changed, this, &PreviewPane::Changed);
    // The bar's choice and the crop's frame are the options pane's Fit, CropX and CropY.
    connect(Fit, &FitBar::FitChosen, Options, &OptionsPane::SetFit);
    connect(Fit, &FitBar::CropMoved, this, [this](double x, double y) { Options->SetCrop(100.0 * x, 100.0 * y); });
    // The view is drawn again at once; the likeness comes with the next sheet.
    const auto distanceChanged = [this] {
        const double distance = DistanceBox->value();
        DayAndNightBox->setEnabled(distance > 0.0);
        TuneButton->setEnabled(distance > 0.0 && picture_);
        View->SetDistance(distance, distance > 0.0 && DayAndNightBox->isChecked(), picture_);
        Changed();
    };
    connect(DistanceBox, &QDoubleSpinBox::valueChanged, this, distanceChanged);
    connect(DayAndNightBox, &QCheckBox::toggled, this, distanceChanged);
    connect(TuneButton, &QPushButton::clicked, this, &PreviewPane::RunTuner);
}

PreviewPane::~PreviewPane() {
    if (stop_) stop_->store(true, std::memory_order_relaxed);
    worker_.waitForDone();
}

int PreviewPane::SideWidth() const { return sideChosen_ ? sideWidth_ : Split->sizes().value(1); }

void PreviewPane::SetSideWidth(int width) {
    sideChosen_ = true;
    sideWidth_ = std::max(width, SideLeast);
    FitSplit();
}

void PreviewPane::FitSplit() {
    const int room = Split->width() - Split->handleWidth();
    if (room <= 0) return;
    const int view = Split->widget(0)->minimumSizeHint().width();
    const int side = std::clamp(sideChosen_ ? sideWidth_ : SideLeast, std::min(SideLeast, room), std::max(SideLeast, room - view));
    if (Split->sizes().value(1) != side || Split->sizes().value(0) != room - side) Split->setSizes({room - side, side});
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Split && event->type() == QEvent::Resize) FitSplit();
    return QWidget::eventFilter(watched, event);
}

void PreviewPane::SetPicture(const Picture* picture) {
    // A sheet of the picture before is of no use any more: stopped, not waited for to the end.
    if (stop_) stop_->store(true, std::memory_order_relaxed);
    worker_.waitForDone();
    picture_ = picture;
    View->SetDistance(DistanceBox->value(), DistanceBox->value() > 0.0 && DayAndNightBox->isChecked(), picture);
    Changed();
}

void PreviewPane::Changed() {
    // A sheet being made for the values before is superseded now, not when the burst has settled.
    if (busy_ && stop_) stop_->store(true, std::memory_order_relaxed);
    timer_->start();
}

void PreviewPane::showEvent(QShowEvent*) { Update(); }

void PreviewPane::Show(std::shared_ptr<const PreviewSheet> sheet, const QString& hint) {
    Report->Show(sheet ? &sheet->report : nullptr);
    ViewLine->setVisible(sheet && sheet->view);
    if (sheet && sheet->view) {
        const ViewFigures& view = *sheet->view;
        ViewLine->setText(texts::Tr(texts::ViewScore)
                              .arg(QString::number(view.distance, 'g', 4), QString::number(view.score, 'f', 1),
                                   QString::number(view.fusesBeyond, 'f', 1), QString::number(view.detailLostBeyond, 'f', 1)));
    }
    Fit->Show(picture_, sheet.get());
    View->SetSheet(std::move(sheet));
    View->SetHint(hint);
    ShowHole({});
}

void PreviewPane::ShowHole(const QString& text) {
    HoleLine->setText(text.isEmpty() ? texts::Tr(texts::ViewTip) : text);
    // The usage hint in the disabled text colour, a hole in the ordinary one.
    QPalette palette = this->palette();
    if (text.isEmpty()) palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    HoleLine->setPalette(palette);
}

void PreviewPane::Update() {
    timer_->stop();
    if (isHidden()) return;
    if (busy_) {
        // The sheet being made is out of date already: stopped where it is, the newest made next.
        pending_ = true;
        if (stop_) stop_->store(true, std::memory_order_relaxed);
        return;
    }
    if (!picture_) {
        Show(nullptr, texts::Tr(texts::NoPicture));
        return;
    }
    const PreviewInput input = source_();
    // What OK would say of these fields, the fill of empty ones counted as OK counts it.
    ConditionFields fields{input.values.width, input.values.height, input.values.centerX, input.values.centerY,
                           input.values.pitch};
    OkCheck check;
    check.filledFields = FillEmptyFields(fields, input.aspectRatio, input.coupled);
    check.width = FieldValue(fields.width);
    check.height = FieldValue(fields.height);
    check.pitch = FieldValue(fields.pitch);
    check.dieCount = input.values.dies.size();
    if (const auto message = CheckConditions(check)) {
        // The same text as OK's box, in the window's language.
        Show(nullptr, QCoreApplication::translate(WindowTextContext, std::string(*message).c_str()));
        return;
    }
    PunchConditions conditions;
    GetPunchConditions(input.values, conditions);
    const SheetOptions options = Options->Options();
    long long points = 0;
    try {
        // A façade's lattice covers all its panels and joints.
        PunchConditions laid = conditions;
        if (options.panels.Panels()) {
            const PanelLayout layout = PanelLayoutOf(conditions, options.panels);
            laid.Width = layout.FacadeWidth();
            laid.Height = layout.FacadeHeight();
        }
        const GridGeometry geometry = ComputeGridGeometry(*picture_, laid);
        points = static_cast<long long>(geometry.rows) * geometry.columns;
    } catch (const Error& error) {
        Show(nullptr, texts::Tr(texts::CannotShow) + QStringLiteral(": ") + Utf8(error.what()));
        return;
    }
    if (points <= ImmediatePoints) {
        try {
            Show(MakePreviewSheet(*picture_, conditions, options, DistanceBox->value()), {});
        } catch (const Error& error) {
            Show(nullptr, texts::Tr(texts::CannotShow) + QStringLiteral(": ") + Utf8(error.what()));
        }
        return;
    }
    // The last sheet stays in view under the hint until the new one is there.
    busy_ = true;
    View->SetHint(texts::Tr(texts::Computing));
    const Picture* picture = picture_;
    const double distance = DistanceBox->value();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stop_ = stop;
    worker_.start([this, picture, conditions, options, stop, distance] {
        std::shared_ptr<const PreviewSheet> sheet;
        QString failure;
        bool stopped = false;
        try {
            const StopScope scope(stop.get());
            if (options.analysis.order == PunchOrder::Shortest) {
                // The shortest order takes a while on a large sheet: the nearest path, which it
                // starts from, is shown meanwhile, over the same grid.
                SheetOptions nearest = options;
                nearest.analysis.order = PunchOrder::Nearest;
                nearest.analysis.compareOrders = false;
                std::shared_ptr<const PreviewSheet> first = MakePreviewSheet(*picture, conditions, nearest, distance);
                QMetaObject::invokeMethod(this, [this, first, stop] { Interim(first, stop); }, Qt::QueuedConnection);
                sheet = options.panels.Panels() ? MakePreviewSheet(*picture, conditions, options, distance)
                                                : ReportAgain(*first, options.analysis);
            } else {
                sheet = MakePreviewSheet(*picture, conditions, options, distance);
            }
        } catch (const WorkStopped&) {
            stopped = true;
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("Not enough memory for the preview.");
        } catch (const std::exception& error) {
            failure = Utf8(error.what());
        }
        QMetaObject::invokeMethod(this, [this, sheet, failure, stopped] { Finished(sheet, failure, stopped); }, Qt::QueuedConnection);
    });
}

// The candidates in a table beside the dialog; "最良を使う" puts the best into its fields.
void PreviewPane::RunTuner() {
    const double distance = DistanceBox->value();
    if (!picture_ || !(distance > 0.0) || busy_) return;
    const PreviewInput input = source_();
    PunchConditions conditions;
    GetPunchConditions(input.values, conditions);
    const SheetOptions options = Options->Options();
    TuneResult result;
    QString failure;
    try {
        if (FirstDieWithoutSize(conditions.Dies)) throw Error(texts::Tr(texts::TuneNeedsSizes).toStdString());
        TuneRules rules;
        rules.pitchFrom = conditions.Pitch * 0.5;
        rules.pitchTo = conditions.Pitch * 1.5;
        // The rules of the material the settings name, by the thickness of the field.
        SheetOptions ruled = options;
        ruled.material = Options->ChosenMaterial();
        ruled.thickness = options.figures.thickness;
        if (!ruled.material.error.empty()) throw Error(ruled.material.error);
        AnalysisOptions analysis = options.analysis;
        if (!AddMaterialTuneRules(ruled, analysis, rules)) throw Error(texts::Tr(texts::TuneNeedsThickness).toStdString());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A façade is tuned as one picture over its panels.
        result = TuneSheet(*picture_, conditions, options, analysis, distance, rules, DefaultJobs());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        failure = Utf8(error.what());
    }
    delete TuneTable;
    TuneTable = new QDialog(this);
    TuneTable->setObjectName(QStringLiteral("TuneTable"));
    TuneTable->setWindowTitle(texts::Tr(texts::TuneTitle));
    TuneTable->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(TuneTable);
    auto* summary = new QLabel(failure.isEmpty() ? texts::Tr(texts::TuneSummary)
                                                       .arg(QString::number(distance, 'g', 4))
                                                       .arg(result.candidates.size())
                                                       .arg(result.refused)
                                                 : failure,
                               TuneTable);
    summary->setObjectName(QStringLiteral("TuneSummary"));
    layout->addWidget(summary);
    auto* table = new QTableWidget(static_cast<int>(result.candidates.size()), 6, TuneTable);
    table->setObjectName(QStringLiteral("TuneCandidates"));
    table->setHorizontalHeaderLabels(texts::Tr(texts::TuneColumns).split(QLatin1Char(',')));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < table->rowCount(); ++row) {
        const TuneCandidate& c = result.candidates[static_cast<std::size_t>(row)];
        const QString cells[] = {QString::number(c.pitch, 'f', 3), QString::fromUtf8(c.honeycomb ? "honeycomb" : "square"),
                                 QString::fromUtf8(DieMappingName(c.mapping)), QString::number(c.score, 'f', 2),
                                 QString::number(c.hits), QString::number(c.seconds, 'f', 1)};
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (result.best && static_cast<std::size_t>(row) == *result.best) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    auto* apply = new QPushButton(texts::Tr(result.best ? texts::TuneApply : texts::TuneNone), TuneTable);
    apply->setObjectName(QStringLiteral("TuneApply"));
    apply->setEnabled(result.best.has_value());
    layout->addWidget(apply);
    if (result.best) {
        const TuneCandidate best = result.candidates[*result.best];
        connect(apply, &QPushButton::clicked, this, [this, best] {
            emit TunedBest(best.pitch, best.honeycomb, best.dies, best.mapping == DieMapping::ByArea);
            TuneTable->close();
        });
    }
    TuneTable->resize(520, 360);
    TuneTable->show();
}

void PreviewPane::Interim(std::shared_ptr<const PreviewSheet> sheet, const std::shared_ptr<std::atomic<bool>>& stop) {
    // Of a computation already superseded: the newest values' sheet comes instead.
    if (stop != stop_ || stop->load(std::memory_order_relaxed)) return;
    Show(std::move(sheet), texts::Tr(texts::NearestMeanwhile));
}

void PreviewPane::Finished(std::shared_ptr<const PreviewSheet> sheet, const QString& failure, bool stopped) {
    busy_ = false;
    stop_.reset();
    if (stopped) ++stoppedRuns_;
    // Stopped by a change whose burst has not settled yet: the timer makes the newest.
    if (stopped && !pending_ && timer_->isActive()) return;
    if (pending_ || stopped) {
        // The sheet is already out of date: make the newest instead.
        pending_ = false;
        Update();
        return;
    }
    if (sheet) {
        Show(std::move(sheet), {});
    } else {
        Show(nullptr, texts::Tr(texts::CannotShow) + QStringLiteral(": ") + failure);
    }
}

}  // namespace ombrelo
