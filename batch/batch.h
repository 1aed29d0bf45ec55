// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command: one picture into punch data or a drawing, for scripts and shops.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/settings/language.h"

namespace ombrelo {

// Runs `ombrelo-batch` with the arguments after the program name. Returns the exit code:
// 0 success (silent), 1 a failure while working, 2 wrong arguments or conditions.
// `executablePath` locates the default settings file and fragments.
// Messages are English unless --lang ja is given or the locale (the process's own) says Japanese.
int RunBatch(const std::string& executablePath, const std::vector<std::string>& args,
             std::ostream& out, std::ostream& err);
// The same with the locale given.
int RunBatch(const std::string& executablePath, const std::vector<std::string>& args,
             std::ostream& out, std::ostream& err, const LocaleEnvironment& locale);

}  // namespace ombrelo
