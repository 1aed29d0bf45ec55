// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up choices that depend on where the program runs and how it was started: the help file's
// place and a picture named on the command line.
#include "app/start_up.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <filesystem>
#include <string>

#include "app/main_form.h"
#include "core/install_paths.h"
#include "core/language.h"
#include "core/settings.h"
#include "engine/error.h"
#include "platform/qt/prompts.h"
#include "platform/qt/language.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/error_report.h"

namespace ombrelo {

QString ProgramHelpFile(Language language) {
    const std::string_view file = HelpFileNameOf(language);
    const QString name = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    const std::optional<std::string> prefix = InstalledPrefix(ExecutablePath().toStdString());
    if (!prefix) return name;
    return QString::fromStdString((std::filesystem::path(*prefix) / "share" / "ombrelo").string()) + QLatin1Char('/') +
           name;
}

std::string ProgramSettingsFile() {
    const std::string executable = ExecutablePath().toStdString();
    if (const auto installed = InstalledPlacesFor(executable, ProcessEnvironment())) return installed->settingsFile;
    return SettingsPathFor(executable);
}

Language StartUpLanguage() {
    try {
        std::vector<std::string> warnings;
        // As the window's other [OPTION] keys, a refused value is its default without a word.
        return ReadLanguageOption(ProfileFile(ProgramSettingsFile()), warnings);
    } catch (const Error&) {
        // No folder for the settings: the main window reports that once it is made.
        return Language::Japanese;
    }
}

QString ApplicationTitleText() { return QCoreApplication::translate("StartUp", "Ombrelo 画像打ち抜き"); }

std::optional<QString> PictureArgument(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) return std::nullopt;
    return QFileInfo(arguments.at(1)).absoluteFilePath();
}

Language SetUpLanguage() {
    const Language language = StartUpLanguage();
    InstallWindowLanguage(language);
    SetApplicationTitle(ApplicationTitleText());
    SetHelpFile(ProgramHelpFile(language));
    return language;
}

void OpenAtStartUp(TMainForm& form, const QString& picture) {
    // Queued, so that it runs as an event of the running program: an error then reaches the
    // general error report at the event dispatch, just as one from the open command does, and
    // the window is already on the screen to own the report.
    QMetaObject::invokeMethod(
        &form,
        [&form, picture] {
            CurrentPrompts().NotePicture(picture);
            form.OpenChosenPicture(picture);
        },
        Qt::QueuedConnection);
}

}  // namespace ombrelo
