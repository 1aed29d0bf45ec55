// SPDX-License-Identifier: GPL-3.0-or-later
// The report pane of the preview: per die its description, command, size, holes and share; the
// totals; the warnings in red, each naming its dies.
#pragma once

#include <QString>
#include <QWidget>

#include "engine/report/sheet_report.h"

class QLabel;
class QListWidget;
class QTableWidget;

namespace ombrelo {

class ReportPane final : public QWidget {
    Q_OBJECT

public:
    explicit ReportPane(QWidget* parent = nullptr);

    // nullptr empties the pane.
    void Show(const SheetReport* report);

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
};

}  // namespace ombrelo
