// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the Ombrelo window program: the application object, then the three windows in
// their fixed order, then the event loop, with a picture named on the command line opened first.
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <memory>
#include <optional>

#include "app/main_form.h"
#include "app/about.h"
#include "app/start_up.h"
#include "core/settings/language.h"
#include "dialog/conditions_dialog.h"
#include "platform/qt/error_report.h"
#include "platform/process.h"
#include "platform/qt/language.h"

int main(int argc, char** argv) {
    using namespace ombrelo;
    AskForLargePages();
    // --help and --version are answered before there is an application object, which needs a
    // display; their language is the locale's, as the batch command's.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    InstallMessageLanguage(LocaleLanguage(ProcessLocale()));
    const WindowCommand asked = ReadWindowCommand(arguments);
    if (asked.kind == WindowCommand::Kind::Help || asked.kind == WindowCommand::Kind::Version) {
        std::cout << (asked.kind == WindowCommand::Kind::Help ? WindowHelpText() : WindowVersionText()) << std::flush;
        return 0;
    }
    try {
        TApplication application(argc, argv);
        UseJapaneseUiFont();
        // Qt has taken its own options out now; whatever else starts with "-" is refused.
        const WindowCommand command = ReadWindowCommand(QCoreApplication::arguments());
        if (command.kind == WindowCommand::Kind::Refused) {
            std::cerr << "ombrelo: " << command.refusal << "\n" << std::flush;
            return 2;
        }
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
            if (command.picture) OpenAtStartUp(*mainForm, *command.picture);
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
