// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up choices that depend on where the program runs and how it was started: the help file's
// place and a picture named on the command line.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "engine/message.h"

namespace ombrelo {

class TMainForm;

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

// The picture named on the command line (the first argument after the program's name, Qt's own
// options already taken out) as a full path, as the open dialog hands it over; nullopt without.
std::optional<QString> PictureArgument(const QStringList& arguments);

// Opens the picture once the event loop runs, as if it had been chosen in the open dialog: a file
// that cannot be loaded is shown by the general error report and the window goes on without it.
void OpenAtStartUp(TMainForm& form, const QString& picture);

}  // namespace ombrelo
