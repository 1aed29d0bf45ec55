// SPDX-License-Identifier: GPL-3.0-or-later
// The version and the licence as both programs state them after --version, and the about box.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

inline constexpr std::string_view ProgramVersion = "1.03";
inline constexpr std::string_view LicenceName = "GPL-3.0-or-later";

// "PROGRAM 1.03" and the licence, in the GNU form that help2man turns into the man page's
// copyright section.
inline std::string VersionText(std::string_view program) {
    return std::string(program) + " " + std::string(ProgramVersion) +
           "\n"
           "Copyright (C) 2026 The Ombrelo developers\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace ombrelo
