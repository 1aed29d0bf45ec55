// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the files a shop writes by hand beside the settings: machine profiles, posts, and
// the start and stop fragments. Each checks the text as it is typed with the program's own reader,
// shows what it makes of it (the press's table and dead zones, a post's sample program), and saves
// through the safe writer into the user's folders, so a file is replaced whole or not at all.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "engine/press/machine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ombrelo {

// The press's table as the editor shows it: the reach, the clamps and their dead zones, to scale.
class MachineDrawing final : public QWidget {
public:
    explicit MachineDrawing(QWidget* parent = nullptr);
    void Show(const std::optional<Machine>& machine);
    const std::optional<Machine>& Shown() const { return machine_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Machine> machine_;
};

class TProfileEditor final : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Machine, Post, Fragments };
    // `settingsPath` is the user's settings file: the machines and posts folders are beside it;
    // `start` and `stop` are the fragments' files.
    TProfileEditor(Kind kind, std::string settingsPath, std::string start, std::string stop, QWidget* parent = nullptr);

    // The text checked as it stands: true when the program reads it without a fault. The status
    // line says what is wrong, or what was read.
    bool Check();
    // Saves the text under the name given; false (with the reason told) when it cannot be.
    bool Save();

    QComboBox* FileChoice = nullptr;  // the files there are; a new one for a machine or a post
    QLineEdit* FileName = nullptr;    // the name it is saved under (without the folder)
    QPlainTextEdit* Text = nullptr;
    QLabel* Status = nullptr;         // the reader's verdict, red when it refuses
    QPlainTextEdit* Sample = nullptr; // a post's program for a small sample sheet
    MachineDrawing* Drawing = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Where the file of that name goes.
    std::string PathOf(const QString& name) const;

private:
    void Choose(int index);
    std::vector<std::string> Names() const;

    Kind kind_;
    std::string settingsPath_, start_, stop_;
    bool crlf_ = false;  // a fragment's lines as the file had them
};

}  // namespace ombrelo
