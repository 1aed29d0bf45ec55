// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: the product name, the version and the licence over a perforation picture.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace ombrelo {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);  // sets AboutBox
    ~TAboutBox() override;                           // resets it

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Licence = nullptr;  // the licence's name
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;

}  // namespace ombrelo
