// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions dialog: sheet size, pitch, layout and the die list, asked before every output.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "core/settings/conditions_rules.h"
#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"

class QLabel;
class QPixmap;
class QFont;
class QLineEdit;
class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;
class QKeyEvent;
class QCloseEvent;
class QEvent;
class QResizeEvent;

namespace ombrelo {

class PreviewPane;

class TSpanForm : public QDialog, public ConditionsDialog {
    Q_OBJECT

public:
    explicit TSpanForm(QWidget* parent = nullptr);  // reads its pitch, Delimiter and place from IniFile
    ~TSpanForm() override;

    int EditPunchConditions(int widthPx, int heightPx) override;
    DialogValues Values() const override;

    // Everything EditPunchConditions does before it shows the dialog (tests call it alone).
    void PreparePunchConditions(int widthPx, int heightPx);
    // The rows of ToolList, top to bottom.
    QStringList DieEntries() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit_haba = nullptr;
    QLineEdit* Edit_tate = nullptr;
    // Beside the width and the height, on by default: while it is on, each follows the other in
    // the picture's proportion as they always did; off, each is typed alone.
    QToolButton* Lock_Aspect = nullptr;
    QLineEdit* Edit_ctrX = nullptr;
    QLineEdit* Edit_ctrY = nullptr;
    QLineEdit* Edit_Pitch = nullptr;
    QCheckBox* hachinosu = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit_Tnum = nullptr;
    QListWidget* ToolList = nullptr;
    QPushButton* DieAdd = nullptr;
    QPushButton* DieIns = nullptr;
    QPushButton* DieDel = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    // Beside OK once the preview has been used (the rule by which OK keeps [OPTION]): ends the
    // dialog as its close box does, and so does Esc then. Hidden before, as the form always was.
    QPushButton* Button_Cancel = nullptr;

    // The preview beside the form, opened and closed by Button_Detail; closed, the form is as it
    // always was. Whether it was open is kept in [OPTION] Preview at OK, with its options.
    QPushButton* Button_Detail = nullptr;
    PreviewPane* Preview = nullptr;
    // The picture the preview punches, kept by the caller while the dialog shows; nullptr: none.
    void SetPreviewPicture(const Picture* picture);
    bool PreviewOpen() const { return previewOpen_; }
    // Whether OK keeps [OPTION] up to date: the preview has been opened, now or before.
    bool PreviewUsed() const { return previewUsed_; }
    // A sheet the next dialog shows in place of the picture's size (its size, centre, pitch and
    // layout; the dies stay the settings'); nullopt: the picture's size, as always.
    void SetKeptSheet(std::optional<DialogValues> sheet) { keptSheet_ = std::move(sheet); }

public slots:
    void Button1Click();
    void Edit_habaChange();
    void Edit_tateChange();
    void DieAddClick();
    void DieInsClick();
    void DieDelClick();
    // The chosen row asked for again (also its double-click), moved up or down one row (also
    // Ctrl+Up and Ctrl+Down, or dragged), or copied below itself; from the list's context menu.
    void DieEditClick();
    void DieMove(int rows);
    void DieCopyClick();
    void Button_DetailClick();

protected:
    // Neither Enter in a field nor Escape ends the dialog; only OK and the close box do.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // With the preview open the dialog can grow: the form keeps its place, the view takes the room.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    void reject() override;

private:
    void SetCountLabel();
    // The five edit fields' texts, as OK and Values() read them.
    ConditionFields Fields() const;
    // The other size field follows the one that changed, unless a coupling is already running.
    void Couple(ChangedField changed);
    // Asks for a new entry's description and selection command; nullopt when either is cancelled.
    // An entry being edited starts from its own description and command, and is not counted
    // among the list's commands.
    std::optional<QString> AskDieEntry(const QString& caption, const QString& entry = {}, int editedRow = -1);
    // The list's context menu at `at`.
    void DieMenu(const QPoint& at);
    // Asks until the answer fits code page 932; nullopt when cancelled or left empty.
    std::optional<QString> AskText(const QString& caption, const QString& prompt, QString start,
                                   bool refuseEquals);
    void InsertDie(int row, const QString& caption);
    void ShowPreview(bool open);
    // OK alone as designed, or OK and Cancel side by side once the preview has been used.
    void PlaceButtons();
    // Once the preview has been used: the size, centre and pitch fields that do not read as a
    // number are marked. The first of them, or nullptr.
    QLineEdit* MarkUnreadFields();

    bool previewOpen_ = false;
    QSize openSize_;  // the dialog's size with the preview open, as last seen or kept in [OPTION]
    bool maximized_ = false;  // the open preview's dialog was maximised, as last seen or kept
    // The size the preview opens with when none is kept.
    QSize DefaultOpenSize() const;
    // The preview has been opened in this run, or the settings file remembers it: from then on OK
    // keeps [OPTION] up to date. Before, OK stores what it always stored, and nothing more.
    bool previewUsed_ = false;
    std::optional<DialogValues> keptSheet_;
};

extern TSpanForm* SpanForm;
extern double AspectRatio;
extern bool CouplingActive;

// The whole number n with one decimal: 640 gives "640.0".
QString FormatOneDecimal(long long n);

}  // namespace ombrelo
