// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up choices that depend on where the program runs and how it was started: the help file's
// place and a picture named on the command line.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "engine/base/message.h"

namespace ombrelo {

class TMainForm;

// Windows' UI fonts that have Japanese, in the order the window takes them: the first of them
// installed (by the family names the font database gives, in any letter case); empty for none.
QString JapaneseUiFontFamily(const QStringList& installed);
// On Windows, the application's font becomes that family at the size it had, so that the
// window's Japanese texts show in a font that has them; elsewhere the system's choice stands.
void UseJapaneseUiFont();

// The application's help file in `language` (Ombrelo.hlp, Ombrelo.en.hlp): the bare name, found
// beside the executable, in a build or portable folder; PREFIX/share/ombrelo/NAME in full when
// installed.
QString ProgramHelpFile(Language language = Language::Japanese);

// The settings file the main window opens: beside the executable, or the user's when installed.
std::string ProgramSettingsFile();

// The language of the settings file's [OPTION] Language, read once at start-up: the windows are
// made in it, so a change takes effect at the next start. Japanese when the file cannot be read.
Language StartUpLanguage();

// The application's title in the current language.
QString ApplicationTitleText();

// What start-up does before the first window: the language of the settings file installed, the
// application's title and the help file in it. Returns the language.
Language SetUpLanguage();

// What the window program's command line asks for: -h/--help, --version, or the window with the
// picture named (the first argument that is no option; "--" before a name that starts with "-").
// Any other option is refused, never taken for a file name.
struct WindowCommand {
    enum class Kind { Window, Help, Version, Refused };
    Kind kind = Kind::Window;
    std::optional<QString> picture;  // as a full path
    std::string refusal;             // the message, in the messages' language
};
// `arguments` as QCoreApplication::arguments(): the program's name first. Read before the
// application object exists (so that --help and --version need no display) Qt's own options
// (-platform, -style, ...) are still there and count as unknown; read after it, they are gone.
WindowCommand ReadWindowCommand(const QStringList& arguments);

// The texts of --help and --version.
std::string WindowHelpText();
std::string WindowVersionText();

// The picture named on the command line (Qt's own options already taken out) as a full path, as
// the open dialog hands it over; nullopt without, or when the line is refused.
std::optional<QString> PictureArgument(const QStringList& arguments);

// Opens the picture once the event loop runs, as if it had been chosen in the open dialog: a file
// that cannot be loaded is shown by the general error report and the window goes on without it.
void OpenAtStartUp(TMainForm& form, const QString& picture);

}  // namespace ombrelo
