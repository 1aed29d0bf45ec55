// The main window: menus, tool buttons, the picture view, the two output buttons, the status line.
#pragma once

#include <QMainWindow>
#include <QString>

#include "engine/picture.h"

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
    QAction* FileExitItem = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* SearchforHelpOn1 = nullptr;
    QAction* About1 = nullptr;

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

public:
    // Dropped local files, as full names (the platform's drop event hands them over).
    void WMDropFiles(const QStringList& names);
    void FormResize();
    void EnableOutputs();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    // Steps 1 to 3 of loading: the view keeps its picture unless all of them succeed.
    void LoadIntoView(const QString& fileName);
    // False (after telling the user) when no picture has been loaded into the view.
    bool CheckPictureLoaded();

    Raster viewPicture_;
};

// Program-wide objects.
extern TMainForm* MainForm;
extern QString ImageFileName;  // the picture last loaded, full path
extern QString StartFileName;  // start.nct beside the executable
extern QString StopFileName;   // stop.nct beside the executable

}  // namespace ombrelo
