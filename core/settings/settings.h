// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file beside the executable and the die list kept in its DIE section.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/grid/conditions.h"
#include "platform/profile.h"

namespace ombrelo {

using TIniFile = ProfileFile;

// The settings object of the running program: opened by the main window's creation, released
// when it closes. nullptr outside that time.
extern std::unique_ptr<TIniFile> IniFile;

// The executable's full path with the extension of its file name replaced by ".ini" (".ini"
// appended to a name without "."): /opt/ombrelo/bin/ombrelo gives /opt/ombrelo/bin/ombrelo.ini.
std::string SettingsPathFor(std::string_view executablePath);

// The die entries of the DIE section as "key=value" texts, in file order.
std::vector<DieEntry> LoadDieList(const TIniFile& ini);
// Removes every key of the DIE section; its header stays.
void ClearDieSection(TIniFile& ini);
// ClearDieSection, then one key per entry in list order (key: before the first "=", value: after).
void SaveDieList(TIniFile& ini, const std::vector<DieEntry>& entries);

}  // namespace ombrelo
