// The main window (to be written).
#include "app/Main.h"

#include <QCloseEvent>

namespace ombrelo {
// Defines the program-wide objects that app/Main.h declares extern, and the main window's members,
// of which exit, close and resize act through QMainWindow.
TMainForm* MainForm = nullptr;
QString ImageFileName;
QString StartFileName;
QString StopFileName;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {}
TMainForm::~TMainForm() = default;
void TMainForm::FileOpenItemClick() {}
// close() sends a QCloseEvent, so this exit takes the same path through closeEvent as the window's
// close box; the window stays open if that event is ignored.
void TMainForm::FileExit() { close(); }
void TMainForm::Contents1Click() {}
void TMainForm::SearchforHelpOn1Click() {}
void TMainForm::About1Click() {}
void TMainForm::ShowHint(const QString&) {}
void TMainForm::WMDropFiles(const QStringList&) {}
void TMainForm::FormResize() {}
void TMainForm::EnableOutputs() {}
// The base handler leaves the event accepted, which lets close() go on to hide the window.
void TMainForm::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
void TMainForm::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }
void TMainForm::dragEnterEvent(QDragEnterEvent*) {}
void TMainForm::dropEvent(QDropEvent*) {}
void TMainForm::FormCreate() {}
void TMainForm::FormClose() {}
void TMainForm::LoadIntoView(const QString&) {}
bool TMainForm::CheckPictureLoaded() { return false; }
}  // namespace ombrelo
