// The settings file beside the executable and the die list kept in its DIE section.
#include "app/settings.h"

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
    ClearDieSection(ini);
    for (const DieEntry& entry : entries) {
        const std::size_t equals = entry.find('=');
        const std::string_view text = entry;
        if (equals == std::string::npos) {
            ini.WriteString("DIE", text, "");
        } else {
            ini.WriteString("DIE", text.substr(0, equals), text.substr(equals + 1));
        }
    }
}

}  // namespace ombrelo
