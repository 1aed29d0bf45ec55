// SPDX-License-Identifier: GPL-3.0-or-later
// The report pane: the engine's sheet report in a small table, its totals and its warnings.
#include "dialog/report_pane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialog/preview_texts.h"
#include "preview/figure_pictures.h"
#include "platform/codepage.h"

namespace ombrelo {

namespace {

// Die names, commands and engine messages arrive in code page 932 and must pass through here
// before Qt shows them. The length goes along, so the conversion doesn't look for a terminating
// null.
QString Utf8(std::string_view cp932) {
    const std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Sizes as the dies name them: 5, 0.5, 12.25.
QString Size(double mm) { return QString::number(mm, 'g', 6); }

// Rounds to the nearest whole number, halves away from zero, and formats by the C locale, so the
// user's regional settings don't alter the digits: 1234.6 gives 1235.
QString Whole(double value) { return QLocale::c().toString(static_cast<qlonglong>(std::llround(value))); }

// The sound's small curve: the line beside it says its figures.
constexpr QSize SoundCurveSize(150, 40);

// Room for `rows` lines of the list to begin with; it takes what the pane gives it.
class RowsList final : public QListWidget {
public:
    RowsList(int rows, QWidget* parent) : QListWidget(parent), rows_(rows) {}
    // With a font 16 pixels high, a frame of 1 and three rows this asks for 3 * 18 + 2 + 4 = 60
    // pixels.
    QSize sizeHint() const override {
        return {QListWidget::sizeHint().width(), rows_ * (fontMetrics().height() + 2) + 2 * frameWidth() + 4};
    }
    // One line is enough, so the list can give way when the pane is low. FitSplit reads the lower
    // half's minimum, which includes this one, to see how far the table may grow.
    QSize minimumSizeHint() const override { return {QListWidget::minimumSizeHint().width(), fontMetrics().height() + 2 * frameWidth() + 4}; }

private:
    int rows_;
};

// The dies' table asks for room for ReportPane::LeastDieRows rows and makes do with one.
class DiesTable final : public QTableWidget {
public:
    // The size hints go through pane_->Dies, which is set only after this constructor has
    // returned, so nothing in here may ask for them.
    DiesTable(const ReportPane* pane, QWidget* parent) : QTableWidget(0, 5, parent), pane_(pane) {}
    QSize sizeHint() const override { return {QTableWidget::sizeHint().width(), pane_->DiesHeightFor(ReportPane::LeastDieRows)}; }
    // The splitter doesn't collapse its children, so this is also where a drag of the handle
    // stops: header, frame and one row.
    QSize minimumSizeHint() const override { return {QTableWidget::minimumSizeHint().width(), pane_->DiesHeightFor(1)}; }

private:
    // Not owned; the pane owns this table through the splitter and so outlives it.
    const ReportPane* pane_;
};

// The figures can be selected with the mouse for copying. The object name lets the label be found
// with findChild.
QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Builds the title, then the splitter with the dies' table above and a plain widget below that
// stacks the totals, the press, the sound and the warnings. The resize filter and the splitter's
// signal are connected once both halves exist, because their handlers read them.
ReportPane::ReportPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* title = new QLabel(texts::Tr(texts::ReportTitle), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    Split = new QSplitter(Qt::Vertical, this);
    Split->setObjectName(QStringLiteral("ReportSplit"));
    Split->setChildrenCollapsible(false);
    Dies = new DiesTable(this, Split);
    Dies->setObjectName(QStringLiteral("ReportDies"));
    Dies->setHorizontalHeaderLabels({texts::Tr(texts::ColumnDie), texts::Tr(texts::ColumnCommand), texts::Tr(texts::ColumnSize),
                                     texts::Tr(texts::ColumnHoles), texts::Tr(texts::ColumnShare)});
    Dies->verticalHeader()->hide();
    // Rows are the font's height plus 2, with the minimum set to the same. DiesHeightFor
    // multiplies this default by the number of rows, so a row of another height would make its
    // result wrong.
    Dies->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    Dies->verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    // Fixed, because DiesHeightFor reads the header's height and needs the same value at any time.
    Dies->horizontalHeader()->setFixedHeight(fontMetrics().height() + 4);
    // The columns share the table's width, so no horizontal scroll bar appears to take height that
    // DiesHeightFor doesn't count.
    Dies->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Dies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dies->setSelectionMode(QAbstractItemView::NoSelection);
    Dies->setFocusPolicy(Qt::NoFocus);
    Split->addWidget(Dies);
    auto* below = new QWidget(Split);
    Split->addWidget(below);
    // The table keeps the height it is given; a taller pane goes to the warnings.
    Split->setStretchFactor(0, 0);
    Split->setStretchFactor(1, 1);
    layout->addWidget(Split, 1);
    auto* lower = new QVBoxLayout(below);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(3);

    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(8);
    totals->setVerticalSpacing(1);
    HitsValue = Value(this, "HitsValue");
    OpenAreaValue = Value(this, "OpenAreaValue");
    DensityValue = Value(this, "DensityValue");
    TravelValue = Value(this, "TravelValue");
    TimeValue = Value(this, "TimeValue");
    const std::pair<const char*, QLabel*> rows[] = {{texts::Hits, HitsValue},     {texts::OpenArea, OpenAreaValue},
                                                    {texts::HolesPerSquareMetre, DensityValue},
                                                    {texts::Travel, TravelValue}, {texts::Time, TimeValue}};
    int row = 0;
    for (const auto& [text, value] : rows) {
        // Two columns of label and value: hits, open area, density left; travel and time right.
        const int column = row < 3 ? 0 : 2;
        // Travel is entry 3 and lands in grid row 0, time is entry 4 and lands in row 1, both in
        // columns 2 and 3. That leaves row 2 on the right free for the neighbour caption and value
        // added below.
        totals->addWidget(new QLabel(texts::Tr(text), this), row % 3, column);
        totals->addWidget(value, row % 3, column + 1);
        ++row;
    }
    NeighbourValue = Value(this, "NeighbourValue");
    NeighbourCaption = new QLabel(texts::Tr(texts::NeighbourFollows), this);
    totals->addWidget(NeighbourCaption, 2, 2);
    totals->addWidget(NeighbourValue, 2, 3);
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(3, 1);
    // The labels were made with the pane as parent; adding this layout to the lower half's moves
    // them to that widget, so they travel with the splitter's second half.
    lower->addLayout(totals);
    MachineValue = Value(this, "MachineValue");
    MachineValue->setWordWrap(true);
    MachineValue->hide();
    lower->addWidget(MachineValue);
    // The sound's line and its curve side by side, in the room of two lines of text.
    auto* sound = new QHBoxLayout;
    sound->setSpacing(6);
    SoundValue = Value(this, "SoundValue");
    SoundValue->setWordWrap(true);
    SoundValue->hide();
    sound->addWidget(SoundValue, 1);
    SoundCurve = new QLabel(this);
    SoundCurve->setObjectName(QStringLiteral("SoundCurve"));
    // The same size Show asks AbsorptionPlot for, so the picture fills the label without scaling
    // or cropping.
    SoundCurve->setFixedSize(SoundCurveSize);
    SoundCurve->hide();
    sound->addWidget(SoundCurve, 0, Qt::AlignTop);
    lower->addLayout(sound);

    // Room for three warnings to begin with, and whatever the pane has left; more scroll.
    Warnings = new RowsList(3, this);
    Warnings->setObjectName(QStringLiteral("ReportWarnings"));
    Warnings->setFocusPolicy(Qt::NoFocus);
    Warnings->setSelectionMode(QAbstractItemView::NoSelection);
    lower->addWidget(Warnings, 1);
    // FitSplit works from the splitter's own height, which changes when the layout resizes it, so
    // the splitter is watched and not the pane.
    Split->installEventFilter(this);
    // The signal comes from moving the handle, not from setSizes, so the sizes FitSplit sets are
    // not taken for the user's choice.
    connect(Split, &QSplitter::splitterMoved, this, [this] {
        diesHeightChosen_ = true;
        diesHeight_ = Split->sizes().value(0);
    });
    // Starts in the same empty state as later calls with no report, with the optional lines
    // hidden.
    Show(nullptr);
}

// With a header of 20, rows of 18 and a frame of 1, five rows need 20 + 90 + 2 = 112 pixels.
int ReportPane::DiesHeightFor(int rows) const {
    return Dies->horizontalHeader()->height() + rows * Dies->verticalHeader()->defaultSectionSize() + 2 * Dies->frameWidth();
}

// A chosen height is returned as chosen, even while a low pane makes FitSplit show less, so a
// small window doesn't wear the choice down.
int ReportPane::DiesHeight() const { return diesHeightChosen_ ? diesHeight_ : Split->sizes().value(0); }

// Counts as a choice, just as a drag does. Only the lower bound of one row is applied here;
// FitSplit applies the upper one, which depends on the pane's present height.
void ReportPane::SetDiesHeight(int height) {
    diesHeightChosen_ = true;
    diesHeight_ = std::max(height, DiesHeightFor(1));
    FitSplit();
}

// Runs before the splitter handles its resize, but its height is already the new one. The event is
// passed on, so the splitter still does its own work.
bool ReportPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Split && event->type() == QEvent::Resize) FitSplit();
    return QWidget::eventFilter(watched, event);
}

// Divides the splitter's height between the table and the rest. It runs on each resize, after Show
// has changed the rows and after SetDiesHeight, and leaves diesHeight_ untouched.
void ReportPane::FitSplit() {
    const int room = Split->height() - Split->handleWidth();
    // Before the first layout there may be no height to divide.
    if (room <= 0) return;
    const int least = Split->widget(1)->minimumSizeHint().height();
    int dies = diesHeight_;
    if (!diesHeightChosen_) {
        // What the rows need, up to half the room, but the least rows wherever they fit.
        const int need = DiesHeightFor(std::max(LeastDieRows, Dies->rowCount()));
        // With the figures above and 20 rows, need is 382: a room of 400 gives the table half,
        // 200. In a room of 150 half is only 75, so the five rows' 112 win.
        dies = std::min(need, std::max(room / 2, DiesHeightFor(LeastDieRows)));
    }
    // Leaves the lower half its minimum, but keeps one row of the table first. The inner min and
    // max hold the lower bound at or below the upper one, which std::clamp requires even in a tiny
    // pane.
    dies = std::clamp(dies, std::min(DiesHeightFor(1), room), std::max(DiesHeightFor(1), room - least));
    if (Split->sizes().value(0) != dies || Split->sizes().value(1) != room - dies) Split->setSizes({dies, room - dies});
}

QString ReportPane::SizeText(const DieShape& shape) {
    switch (shape.kind) {
        case DieShapeKind::Round: return texts::Tr(texts::Round).arg(Size(shape.sizeX));
        case DieShapeKind::Square: return texts::Tr(texts::Square).arg(Size(shape.sizeX));
        case DieShapeKind::Rectangle: return texts::Tr(texts::Rectangle).arg(Size(shape.sizeX), Size(shape.sizeY));
        case DieShapeKind::Obround: return texts::Tr(texts::Obround).arg(Size(shape.sizeX), Size(shape.sizeY));
        case DieShapeKind::Unknown: break;
    }
    return texts::Tr(texts::SizeUnknown);
}

QString ReportPane::ShareText(double share) { return QString::number(share * 100.0, 'f', 1) + QLatin1Char('%'); }

QString ReportPane::OpenAreaText(const SheetReport& report) {
    const QString percent = QString::number(report.openAreaPercent, 'f', 1) + QLatin1Char('%');
    return report.openAreaPartial ? texts::Tr(texts::OpenAreaPartial).arg(percent) : percent;
}

QString ReportPane::TravelText(double mm) { return texts::Tr(texts::TravelValue).arg(QString::number(mm / 1000.0, 'f', 1)); }

// Rounds once, before splitting, so 59.7 seconds become 0:01:00 and not 0:00:60. 3725.6 gives
// 1:02:06; the hours are not padded and run on past 24.
QString ReportPane::TimeText(double seconds) {
    const long long whole = std::llround(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The kinds about dies fill a text with the die names and the number of places; the others return
// early with their own text. Names and count go into one arg call, so a percent sign in a die's
// name isn't taken for a placeholder.
QString ReportPane::WarningText(const SheetWarning& warning) {
    QStringList dies;
    for (const std::string& die : warning.dies) dies.append(Utf8(die));
    const char* text = texts::WarnSetting;
    switch (warning.kind) {
        case WarningKind::Web: text = texts::WarnWeb; break;
        case WarningKind::Overlap: text = texts::WarnOverlap; break;
        case WarningKind::Edge: text = texts::WarnEdge; break;
        case WarningKind::SmallHole: text = texts::WarnSmallHole; break;
        case WarningKind::TooManyHits:
            return texts::Tr(texts::WarnTooManyHits).arg(Whole(static_cast<double>(warning.places)));
        case WarningKind::Setting: return texts::Tr(texts::WarnSetting).arg(Utf8(warning.message));
        // Our own message, already in the window's language, names the count and the zone.
        case WarningKind::Clamp:
        case WarningKind::Reach:
        case WarningKind::Rule:
        case WarningKind::Post: return Utf8(warning.message);
    }
    return texts::Tr(text).arg(dies.join(QStringLiteral("・")), Whole(static_cast<double>(warning.places)));
}

QString ReportPane::MachineText(const MachineReport& machine) {
    QStringList zones;
    for (const Zone& zone : machine.zones) zones << texts::Tr(texts::ZoneAt).arg(Size(zone.offsetX));
    return texts::Tr(texts::MachineLine).arg(Utf8(machine.name), zones.join(QStringLiteral("、")));
}

QString ReportPane::SoundText(const SheetAcoustics& sound) {
    const AbsorptionRating& rating = sound.rating;
    // The ratings are kept in hundredths: 65 shows as 0.65, followed by the shape in brackets when
    // there is one.
    const QString weighted =
        QString::number(rating.alphaW / 100.0, 'f', 2) + (rating.shape.empty() ? QString() : QStringLiteral("(%1)").arg(QString::fromStdString(rating.shape)));
    const QString rated = rating.rating ? texts::Tr(texts::SoundClass).arg(QChar::fromLatin1(*rating.rating)) : texts::Tr(texts::SoundUnclassified);
    // The depth is multiplied by 1000 for display and rounded to three decimals on the way, which
    // removes binary remainders: 0.05 becomes 50000, then 50.
    return texts::Tr(texts::SoundLine).arg(Size(std::round(sound.backing.depth * 1e6) / 1000.0), QString::number(rating.nrc / 100.0, 'f', 2),
                                           weighted, rated);
}

// Empties everything first, so nothing of the previous report remains, then sets which optional
// lines are visible and fills the rest. The report is read only during the call; no pointer to it
// is kept.
void ReportPane::Show(const SheetReport* report) {
    Dies->setRowCount(0);
    Warnings->clear();
    for (QLabel* value : {HitsValue, OpenAreaValue, DensityValue, TravelValue, TimeValue, NeighbourValue, MachineValue}) value->clear();
    const bool spread = report && report->order == PunchOrder::Spread;
    NeighbourCaption->setVisible(spread);
    NeighbourValue->setVisible(spread);
    MachineValue->setVisible(report && report->machine);
    const bool sound = report && report->acoustics;
    SoundValue->setVisible(sound);
    SoundCurve->setVisible(sound);
    SoundCurve->clear();
    if (!report) {
        FitSplit();
        return;
    }
    if (sound) {
        SoundValue->setText(SoundText(*report->acoustics));
        // As wide as the pane, as its dies' table is.
        SoundCurve->setPixmap(QPixmap::fromImage(AbsorptionPlot(*report->acoustics, SoundCurveSize)));
    }
    if (report->machine) MachineValue->setText(MachineText(*report->machine));
    // The rows must exist before setItem, which ignores a cell outside the table.
    Dies->setRowCount(static_cast<int>(report->dies.size()));
    int row = 0;
    for (const DieUse& die : report->dies) {
        const QString cells[] = {Utf8(die.description), Utf8(die.command), SizeText(die.shape),
                                 Whole(static_cast<double>(die.holes)), ShareText(die.share)};
        for (int column = 0; column < 5; ++column) {
            // The table takes ownership of the item, and setRowCount(0) deletes it at the next
            // Show.
            auto* item = new QTableWidgetItem(cells[column]);
            if (column >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Dies->setItem(row, column, item);
        }
        ++row;
    }
    HitsValue->setText(Whole(static_cast<double>(report->hits)));
    OpenAreaValue->setText(OpenAreaText(*report));
    DensityValue->setText(Whole(report->holesPerSquareMetre));
    TravelValue->setText(TravelText(report->path.travel));
    TimeValue->setText(TimeText(report->path.seconds));
    NeighbourValue->setText(Whole(static_cast<double>(report->path.neighbourFollows)));
    for (const SheetWarning& warning : report->warnings) {
        // Given the list as parent, the item adds itself at the end and belongs to it until
        // clear().
        auto* item = new QListWidgetItem(WarningText(warning), Warnings);
        item->setForeground(Qt::red);
        item->setToolTip(Utf8(warning.message));
    }
    // Comes last, because an unchosen table height depends on the new row count.
    FitSplit();
}

}  // namespace ombrelo
