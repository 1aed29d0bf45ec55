// SPDX-License-Identifier: GPL-3.0-or-later
// The general error report and the application object whose event dispatch raises it.
#include "platform/qt/error_report.h"

#include <QWidget>
#include <exception>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/qt/prompts.h"

namespace ombrelo {

namespace {

// Turns an exception that escapes a Qt event handler into a message box and lets the event loop go
// on. TApplication::notify catches it, ReportCurrentException rethrows it to get at its text, and
// ReportError shows that text through the current prompts. The title is shared state kept here and
// stays empty until SetApplicationTitle runs.
QString& StoredTitle() {
    static QString title;
    return title;
}

// An open modal dialog comes first, as it blocks the windows beneath it.
QWidget* ReportParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

void SetApplicationTitle(const QString& title) { StoredTitle() = title; }

QString ApplicationTitle() { return StoredTitle(); }

void ReportError(const QString& text) {
    CurrentPrompts().MessageBox(ReportParent(), text, ApplicationTitle(), MessageIcon::Stop);
}

void ReportCurrentException() {
    QString text;
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight this would
        // end the program.
        throw;
    } catch (const std::exception& error) {
        // ombrelo::Error lands here too; every message of ours is UTF-8.
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QString::fromStdString(Message::Tr("An unknown error occurred."));
    }
    if (text.isEmpty()) text = QString::fromStdString(Message::Tr("An unknown error occurred."));
    ReportError(text);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

}  // namespace ombrelo
