// SPDX-License-Identifier: GPL-3.0-or-later
// The report pane of the preview: per die its description, command, size, holes and share; the
// totals; the warnings in red, each naming its dies. The dies' table and the rest share the
// pane's height across a splitter.
#pragma once

#include <QString>
#include <QWidget>

#include "engine/report/sheet_report.h"

class QLabel;
class QListWidget;
class QSplitter;
class QTableWidget;

namespace ombrelo {

class ReportPane final : public QWidget {
    Q_OBJECT

public:
    explicit ReportPane(QWidget* parent = nullptr);

    // nullptr empties the pane.
    void Show(const SheetReport* report);

    // The dies' table shows at least this many rows where the pane has room for it.
    static constexpr int LeastDieRows = 5;
    // The table's height for this many rows, its header and frame.
    int DiesHeightFor(int rows) const;
    // The table's height; chosen by the user (the splitter moved) or kept, it stays as the pane
    // grows and the warnings take the rest. Until then the table takes what its rows need, up to
    // its share of the pane, and never fewer than LeastDieRows rows while they fit.
    int DiesHeight() const;
    void SetDiesHeight(int height);
    bool DiesHeightChosen() const { return diesHeightChosen_; }

    // The texts the pane shows for these figures (the tests hold the pane to the engine's).
    static QString SizeText(const DieShape& shape);
    static QString ShareText(double share);
    static QString OpenAreaText(const SheetReport& report);
    static QString TravelText(double mm);
    static QString TimeText(double seconds);
    static QString WarningText(const SheetWarning& warning);
    static QString MachineText(const MachineReport& machine);
    static QString SoundText(const SheetAcoustics& sound);

    QTableWidget* Dies = nullptr;  // columns: die, command, size, holes, share
    QLabel* HitsValue = nullptr;
    QLabel* OpenAreaValue = nullptr;
    QLabel* DensityValue = nullptr;
    QLabel* TravelValue = nullptr;
    QLabel* TimeValue = nullptr;
    QLabel* MachineValue = nullptr;  // the press and its zones; hidden without one
    // With the spread order: the hits punched right after a neighbouring hole.
    QLabel* NeighbourCaption = nullptr;
    QLabel* NeighbourValue = nullptr;
    // With a cavity: NRC, αw and its class, and the absorption's curve; hidden without one.
    QLabel* SoundValue = nullptr;
    QLabel* SoundCurve = nullptr;
    QListWidget* Warnings = nullptr;
    QSplitter* Split = nullptr;  // the dies' table above, the totals and the warnings below

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitSplit();
    bool diesHeightChosen_ = false;
    int diesHeight_ = 0;
};

}  // namespace ombrelo
