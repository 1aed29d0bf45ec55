// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the Ombrelo window program: the application object, then the three windows in
// their fixed order, then the event loop, with a picture named on the command line opened first.
#include <QCoreApplication>
#include <memory>
#include <optional>

#include "app/main_form.h"
#include "app/about.h"
#include "app/start_up.h"
#include "dialog/conditions_dialog.h"
#include "platform/qt/error_report.h"

int main(int argc, char** argv) {
    using namespace ombrelo;
    try {
        TApplication application(argc, argv);
        std::unique_ptr<TMainForm> mainForm;
        std::unique_ptr<TAboutBox> aboutBox;
        std::unique_ptr<TSpanForm> spanForm;
        try {
            // The language first: every window takes its texts in it as it is made.
            SetUpLanguage();
            // Each constructor sets its window's global reference before anything else runs.
            mainForm = std::make_unique<TMainForm>();
            aboutBox = std::make_unique<TAboutBox>();
            spanForm = std::make_unique<TSpanForm>();
            mainForm->show();
            if (const std::optional<QString> picture = PictureArgument(QCoreApplication::arguments()))
                OpenAtStartUp(*mainForm, *picture);
            application.exec();
        } catch (...) {
            ReportCurrentException();
        }
        // The windows go before the application object; each destructor resets its reference.
        spanForm.reset();
        aboutBox.reset();
        mainForm.reset();
    } catch (...) {
        // Without an application object there is nothing to show the error with.
    }
    return 0;
}
