// SPDX-License-Identifier: GPL-3.0-or-later
// The language of our own messages, for programs without a window: the desktop's builds take the
// Japanese from the translations built into them (platform/qt/language.cpp), the web module from
// the catalogue its page hands it (web/).
#pragma once

#include "engine/base/message.h"

namespace ombrelo {

// Our own messages in `language`: Japanese through the catalogue, English as written. Needs no
// application object (the batch command has none).
void InstallMessageLanguage(Language language);

}  // namespace ombrelo
