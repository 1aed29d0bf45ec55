// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up choices that depend on where the program runs and how it was started: the help file's
// place and a picture named on the command line.
#include "app/start_up.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMetaObject>
#include <filesystem>
#include <string>

#include "app/main_form.h"
#include "core/settings/install_paths.h"
#include "core/settings/language.h"
#include "core/settings/licence.h"
#include "core/settings/settings.h"
#include "engine/base/error.h"
#include "platform/posix_file.h"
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
    return QString::fromStdString(Utf8Of(PathFromUtf8(*prefix) / "share" / "ombrelo")) + QLatin1Char('/') +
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

WindowCommand ReadWindowCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-help" is "--help", and no "-hxyz" is read as -h and more.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    const bool read = parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("ombrelo")} : arguments);
    WindowCommand command;
    if (parser.isSet(help)) {
        command.kind = WindowCommand::Kind::Help;
    } else if (parser.isSet(version)) {
        command.kind = WindowCommand::Kind::Version;
    } else if (!read) {
        // The argument as it was typed, which the parser's own message does not keep.
        command.kind = WindowCommand::Kind::Refused;
        QString refused;
        for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
            const QString& arg = arguments[i];
            if (arg.size() < 2 || !arg.startsWith(u'-')) continue;
            const QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
            if (name != QStringLiteral("h") && name != QStringLiteral("help") && name != QStringLiteral("version")) {
                refused = arg;
                break;
            }
        }
        command.refusal = Message::Tr("unknown option %1", {refused.toStdString()});
    } else if (const QStringList names = parser.positionalArguments(); !names.isEmpty() && !names.first().isEmpty()) {
        command.picture = QFileInfo(names.first()).absoluteFilePath();
    }
    return command;
}

std::string WindowHelpText() {
    return Message::Tr(
        "Usage: ombrelo [OPTIONS] [PICTURE]\n"
        "Opens the Ombrelo window, which turns a BMP or JPEG picture into punch data (.nct) for an NC\n"
        "turret punch press or a DXF drawing (.dxf) of its holes. PICTURE is opened at start as if it\n"
        "had been chosen in the open dialog.\n"
        "\n"
        "  -h, --help          show this help\n"
        "  --version           show the version\n"
        "\n"
        "Qt's own options (-platform, -style, -geometry and the others) are taken too. The batch\n"
        "command ombrelo-batch does the same work without a window.\n");
}

std::string WindowVersionText() { return VersionText("ombrelo"); }

std::optional<QString> PictureArgument(const QStringList& arguments) { return ReadWindowCommand(arguments).picture; }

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
            // A job named in the picture's place (a file manager's "open with") opens as a job.
            if (DroppedExtension(picture) == QLatin1String(".ombrelo")) {
                form.OpenJobFile(picture);
                return;
            }
            CurrentPrompts().NotePicture(picture);
            form.OpenChosenPicture(picture);
        },
        Qt::QueuedConnection);
}

QString JapaneseUiFontFamily(const QStringList& installed) {
    for (const char* family : {"Yu Gothic UI", "Meiryo UI", "MS UI Gothic"}) {
        for (const QString& name : installed) {
            if (name.compare(QLatin1String(family), Qt::CaseInsensitive) == 0) return name;
        }
    }
    return {};
}

void UseJapaneseUiFont() {
#if defined(_WIN32)
    const QString family = JapaneseUiFontFamily(QFontDatabase::families());
    if (family.isEmpty()) return;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
#endif
}

}  // namespace ombrelo
