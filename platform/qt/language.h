// SPDX-License-Identifier: GPL-3.0-or-later
// The program's translations, built into the executables: our own messages in Japanese
// (ombrelo_ja.qm, behind Message::Tr), the window's texts in English (ombrelo_en.qm, behind
// tr()), and Qt's own texts (its file dialogs, message box and input query buttons) from Qt's
// translations folder.
#pragma once

#include <QString>

#include "engine/base/message.h"
#include "platform/message_language.h"

namespace ombrelo {

// InstallMessageLanguage (platform/message_language.h) takes the Japanese from ombrelo_ja.qm.

// The whole window in `language`: our messages, the window's own texts and Qt's. Qt's Japanese
// comes from qtbase_ja.qm in `qtTranslations` (Qt's translations folder unless a test names
// another); where it is missing the standard dialogs stay English and nothing is said. Call it
// once the application object exists and before the windows are made; a later call replaces the
// earlier one's translations.
void InstallWindowLanguage(Language language, const QString& qtTranslations = {});

// The language the last InstallWindowLanguage or InstallMessageLanguage set.
Language CurrentLanguage();

// Whether Qt's own texts are translated now (qtbase_ja.qm was found and loaded).
bool QtTextsTranslated();

}  // namespace ombrelo
