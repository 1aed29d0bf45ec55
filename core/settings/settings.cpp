// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file beside the executable and the die list kept in its DIE section.
#include "core/settings/settings.h"

namespace ombrelo {

std::unique_ptr<TIniFile> IniFile;

std::string SettingsPathFor(std::string_view executablePath) {
    // Only a "." of the file name counts: /opt/tool.d/ombrelo has no extension.
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = executablePath.rfind('.');
    const std::string_view stem =
        dot != std::string_view::npos && dot >= nameStart ? executablePath.substr(0, dot) : executablePath;
    return std::string(stem) + ".ini";
}

std::vector<DieEntry> LoadDieList(const TIniFile& ini) { return ini.ReadSectionValues("DIE"); }

void ClearDieSection(TIniFile& ini) {
    const std::vector<std::string> keys = ini.ReadSection("DIE");
    for (const std::string& key : keys) ini.DeleteKey("DIE", key);
}

void SaveDieList(TIniFile& ini, const std::vector<DieEntry>& entries) {
    // One write for the clearing and the whole list: a disk that fills up half way through would
    // otherwise leave neither the old list nor the new one.
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(entries.size());
    for (const DieEntry& entry : entries) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            keys.emplace_back(entry, std::string());
        } else {
            keys.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        }
    }
    ini.ReplaceSection("DIE", keys);
}

}  // namespace ombrelo
