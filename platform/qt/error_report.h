// SPDX-License-Identifier: GPL-3.0-or-later
// The general error report: errors that escape an event handler are shown to the user in a
// message box with the application title and a stop icon, and the program goes on.
#pragma once

#include <QApplication>
#include <QString>

namespace ombrelo {

// The application title: the title of every general error report.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Shows one error text as the general error report does.
void ReportError(const QString& text);
// Shows the exception being handled; call it only inside a catch block.
void ReportCurrentException();

// The application object. Its event dispatch catches every exception that a handler lets
// escape and reports it, so one failed command never ends the program.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ombrelo
