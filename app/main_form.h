// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menus, tool buttons, the picture view, the two output buttons, the status line.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"
#include "platform/profile.h"
#include "platform/qt/window_font.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QMenu;
class QAction;

namespace ombrelo {

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The view's bitmap: the only picture the writers see. 0 x 0 until something is loaded.
    const Raster& ViewPicture() const { return viewPicture_; }

    // Controls keep their form names.
    QWidget* SpeedBar = nullptr;
    QToolButton* Speed_Open = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* Speed_About = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* Original_View = nullptr;
    QPushButton* Button_dxf = nullptr;
    QPushButton* Button_Output = nullptr;
    QStatusBar* StatusLine = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* OpenJobItem = nullptr;
    QAction* SaveJobItem = nullptr;
    QAction* SaveJobAsItem = nullptr;
    QAction* EmbedPictureItem = nullptr;  // checked: a job saved holds the picture's bytes
    QMenu* RecentMenu = nullptr;          // the last jobs and pictures opened
    QAction* N4 = nullptr;
    QAction* FileExitItem = nullptr;
    // 表示: the picture at 1:1 (as always) or fitted to the view ([OPTION] FitView).
    QMenu* ViewMenu = nullptr;
    QAction* FitViewItem = nullptr;
    QMenu* ToolsMenu = nullptr;           // the editors of the files beside the settings
    QAction* EditMachineItem = nullptr;
    QAction* EditPostItem = nullptr;
    QAction* EditFragmentsItem = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* SearchforHelpOn1 = nullptr;
    QAction* About1 = nullptr;

    // The client area: everything below the menu bar, the status line included.
    QWidget* Client() const { return client_; }

public slots:
    void FileOpenItemClick();
    void FileExit();
    void Contents1Click();
    void SearchforHelpOn1Click();
    void About1Click();
    void ShowHint(const QString& hint);
    // Output commands (app/output.cpp).
    void Button_OutputClick();
    void Button_dxfClick();
    // Jobs (app/main_form_job.cpp).
    void OpenJobItemClick();
    void SaveJobItemClick();
    void SaveJobAsItemClick();
    // The machine, post and fragment editors, on the local files.
    void EditProfile(int kind);

public:
    // Dropped local files, as full names (the platform's drop event hands them over).
    void WMDropFiles(const QStringList& names);
    void FormResize();
    void EnableOutputs();
    // The open command from the loading on, for a file already chosen: the open dialog's choice
    // and a picture named on the command line both go through it.
    void OpenChosenPicture(const QString& fileName);
    // False (after telling the user) when no picture has been loaded into the view: the outputs
    // divide by the picture's height and sample its pixels, so they need at least one pixel.
    bool CheckPictureLoaded();

    // A job file opened: its settings laid out in a folder of its own (the local profiles that
    // differ from its copies named), its picture found by its hash or asked for, its sheet shown
    // by the conditions dialog. False when it was not opened.
    bool OpenJobFile(const QString& path);
    // The window's state saved as a job; false (after telling why) when it could not be.
    bool SaveJobTo(const QString& path);
    QString JobPath() const;    // the job open, full path; empty when none
    bool JobModified() const;   // it has changes not saved
    QStringList RecentFiles() const;  // the last jobs and pictures, newest first
    // The sheet the conditions dialog shows for the picture in place of its size: the one last
    // confirmed for it (once the preview has been used) or the open job's.
    std::optional<DialogValues> KeptSheet() const;
    // The sheet last confirmed for the picture, whatever the dialog shows next: what a job saves.
    std::optional<DialogValues> LastConfirmedSheet() const;
    // The conditions dialog's values after OK.
    void SheetConfirmed(const DialogValues& values, bool previewUsed);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void FormCreate();
    void FormClose();
    // The tool bar and status line along their edges; the push buttons keep their distance
    // from the client area's bottom-right corner.
    void AlignControls();
    // The outer size never goes below 322 x 292, whatever the window manager's frame adds.
    void UpdateMinimumSize();
    // Steps 1 to 3 of loading: the view keeps its picture unless all of them succeed.
    void LoadIntoView(const QString& fileName);
    // Jobs.
    struct JobState;
    void UpdateJobTitle();
    void MarkJobModified();
    void NoteRecent(const QString& path);
    void FillRecentMenu();
    void LoadRecentFiles();
    void StoreRecentFiles();
    // Asks whether to save the open job's changes: false when the user cancels.
    bool LeaveJob();
    // Back to the local settings and fragments.
    void CloseJob();
    ProfileFile UserSettings() const;

    QWidget* client_ = nullptr;
    Raster viewPicture_;
    QPixmap viewPixmap_;  // the picture at 1:1; the view shows it so, or scaled to fit
    bool hintsHooked_ = false;
    bool closed_ = false;
    std::unique_ptr<JobState> job_;
    // The sheet last confirmed for each picture, and whether the next dialog shows it.
    struct KeptSheetOf {
        DialogValues values;
        bool shown = false;
    };
    std::map<QString, KeptSheetOf> keptSheets_;
    std::string userSettingsPath_;  // the local settings, where a job's window keys go back
    QString userStart_, userStop_;  // the local fragments
    QStringList recentFiles_;
    bool recentChanged_ = false;
    bool recentKept_ = false;  // the list has been stored before: jobs are in use
};

// Program-wide objects.
extern TMainForm* MainForm;
extern QString ImageFileName;  // the picture last loaded, full path
extern QString StartFileName;  // start.nct beside the executable, or in the settings folder when installed
extern QString StopFileName;   // stop.nct beside the executable, or in the settings folder when installed

// The executable's full path, from which the settings and fragment paths are worked out. Tests
// point it elsewhere so that they run on their own settings file; empty gives the real one.
QString ExecutablePath();
void SetExecutablePath(const QString& path);

// A caption shown as it stands: Qt reads "[*]" in a window title as the place of its modified
// mark and drops it, and a picture's name may hold those characters; "[*][*]" shows one "[*]".
QString LiteralCaption(const QString& caption);

// A hint "tooltip|status": the tooltip is the part before the first "|", the status line part
// the part after it; a hint without "|" is both.
QString HintTooltip(const QString& hint);
QString HintStatus(const QString& hint);

// The extension of a dropped name: from the last "." after the last "/", "." included, with
// A-Z made lower case; empty when there is none.
QString DroppedExtension(const QString& name);
// The dropped names sorted by the user's collation without regard to letter case.
QStringList SortDroppedNames(QStringList names);
// The first of the sorted names that ends in ".jpg" or ".bmp", as the drop route accepts them.
std::optional<QString> FirstDroppedPicture(const QStringList& sortedNames);

}  // namespace ombrelo
