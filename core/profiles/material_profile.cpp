// SPDX-License-Identifier: GPL-3.0-or-later
// Reading material profiles key by key, and finding them beside the settings file.
#include "core/profiles/material_profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/profiles/machine_profile.h"
#include "core/settings/options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace fs = std::filesystem;

namespace {

// Gives a view into the text passed in, so that text must outlive the result; callers that keep
// the result copy it into a string first.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A number key of the profile: where it goes and the values it may take.
struct MaterialNumber {
    std::string_view key;
    double min, max;
    // A pointer to member, so that one loop can fill any of the fields without a branch for each
    // key.
    double MaterialProfile::*field;
};

// ReadMaterialProfile uses this table twice: to read the numbers and to tell known keys from
// unknown ones. A number key added here is therefore both read and accepted, while the limits also
// appear in the warning text.
const std::array<MaterialNumber, 6> MaterialNumbers = {{
    {"Density", 0.0, 30000.0, &MaterialProfile::Density},
    {"ShearStrength", 0.0, 5000.0, &MaterialProfile::ShearStrength},
    {"MinHoleRatio", 0.0, 100.0, &MaterialProfile::MinHoleRatio},
    {"MinWebRatio", 0.0, 100.0, &MaterialProfile::MinWebRatio},
    {"MinEdgeRatio", 0.0, 100.0, &MaterialProfile::MinEdgeRatio},
    {"MaxOpenArea", 0.0, 100.0, &MaterialProfile::MaxOpenArea},
}};

// Fixed notation keeps exponents out of the warnings: 30000.0 gives "30000". The buffer must hold
// the whole number, as it does for the table's limits.
std::string Plain(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A name with no form in the code page is handed back unchanged, so that a title or a warning can
// still be made instead of the whole reading failing.
std::string Utf8ToCp932Lenient(const std::string& name) {
    try {
        return Utf8ToCp932(name);
    } catch (const std::exception&) {
        return name;
    }
}

std::string Cp932ToUtf8Lenient(const std::string& text) {
    try {
        return Cp932ToUtf8(text);
    } catch (const std::exception&) {
        return text;
    }
}

}  // namespace

std::string MaterialsFolderFor(std::string_view settingsPath) {
    // Only the text of the path is worked on. A bare "ombrelo.ini" has an empty parent and gives
    // the relative "materials".
    return Utf8Of(PathFromUtf8(settingsPath).parent_path() / std::string(MaterialsFolderName));
}

std::string MaterialProfilePath(std::string_view folder, std::string_view name) {
    return Utf8Of(PathFromUtf8(folder) / PathFromUtf8(std::string(name) + std::string(MaterialProfileExtension)));
}

bool IsMaterialPath(std::string_view choice) {
    if (std::any_of(choice.begin(), choice.end(), IsPathSeparator)) return true;
    // Without this test the subtraction below would wrap round for a choice shorter than the
    // extension, and substr would throw.
    if (choice.size() < MaterialProfileExtension.size()) return false;
    const std::string_view tail = choice.substr(choice.size() - MaterialProfileExtension.size());
    // Only the choice's letters are lowered, so the extension constant must itself be lower case.
    // "steel.INI" counts as a path, "steel" as a name.
    return std::equal(tail.begin(), tail.end(), MaterialProfileExtension.begin(), MaterialProfileExtension.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

MaterialProfile ReadMaterialProfile(const std::string& path, std::vector<std::string>& warnings) {
    // Missing, a folder or a FIFO: the rules would go unchecked, so it is an error, not defaults.
    OpenRegularFile(path, FolderNotFileReason());
    const ProfileFile ini(path);
    // The warnings are code page texts, so the file's name is converted before it goes into them.
    const std::string file = Utf8ToCp932Lenient(Utf8Of(PathFromUtf8(path).filename()));
    MaterialProfile material;
    const std::string name = ini.ReadString(MaterialSection, "Name", "");
    // A Name of nothing but blanks counts as missing: "steel.ini" is then called "steel".
    material.Name = Trimmed(name).empty() ? Utf8ToCp932Lenient(Utf8Of(PathFromUtf8(path).stem())) : std::string(Trimmed(name));
    for (const MaterialNumber& number : MaterialNumbers) {
        const std::string text = ini.ReadString(MaterialSection, number.key, "");
        // A missing key and a key with a blank value look the same here; both leave the field's
        // default in place without a warning.
        if (Trimmed(text).empty()) continue;
        const std::optional<double> value = CleanNumber(text);
        // Both limits are themselves allowed: a Density of 30000 is taken, while 30001 leaves the
        // default and adds a warning.
        if (!value || *value < number.min || *value > number.max) {
            warnings.push_back(Message::TrCodePage(
                "%1: [MATERIAL] %2=%3: %4; the default is used",
                {file, number.key, text, Message::TrCodePage("not a number from %1 to %2", {Plain(number.min), Plain(number.max)})}));
            continue;
        }
        // The member access binds tighter than the pointer to member, so this reads as
        // material.*(number.field).
        material.*number.field = *value;
    }
    // A second pass, over the keys the section really holds, finds misspelt ones that the loop
    // above could not notice. A known key with a refused value is skipped here, so it is warned
    // about once.
    for (const std::string& key : ini.ReadSection(MaterialSection)) {
        const auto named = [&key](std::string_view known) { return ProfileNamesEqual(key, known); };
        if (named("Name")) continue;
        if (std::any_of(MaterialNumbers.begin(), MaterialNumbers.end(), [&](const MaterialNumber& n) { return named(n.key); }))
            continue;
        warnings.push_back(Message::TrCodePage("%1: [MATERIAL] %2: no key of a material profile; ignored", {file, key}));
    }
    return material;
}

MaterialProfile ReadMaterial(std::string_view settingsPath, std::string_view choice, std::vector<std::string>& warnings) {
    if (IsMaterialPath(choice)) return ReadMaterialProfile(std::string(choice), warnings);
    // The name is checked before it is joined to the folder, so text that breaks the naming rules
    // never becomes part of a path.
    if (!IsMachineName(choice))
        throw Error(Message::Tr("not the name of a profile in the materials folder: %1", {std::string(choice)}));
    return ReadMaterialProfile(MaterialProfilePath(MaterialsFolderFor(settingsPath), choice), warnings);
}

std::vector<MaterialListing> ListMaterialProfiles(const std::string& folder) {
    std::vector<MaterialListing> found;
    std::error_code error;
    fs::directory_iterator entries(PathFromUtf8(folder), error);
    // A folder that cannot be opened gives an empty list, not an error.
    if (error) return found;
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        // Letter case counts here, so a file ending in ".INI" is not listed.
        if (path.extension() != MaterialProfileExtension) continue;
        const std::string name = Utf8Of(path.stem());
        // Only names that ReadMaterial would take are listed. The error code form answers false
        // for an entry whose type cannot be read, so that entry is skipped and nothing is thrown.
        if (!IsMachineName(name) || !fs::is_regular_file(path, error)) continue;
        std::string title = ProfileFile(Utf8Of(path)).ReadString(MaterialSection, "Name", "");
        if (Trimmed(title).empty()) title = Utf8ToCp932Lenient(name);
        found.push_back({name, std::string(Trimmed(title)), Utf8Of(path)});
    }
    // Directory order is unspecified, so sorting keeps the list stable. Names compare by character
    // code: "Zinc" comes before "brass".
    std::sort(found.begin(), found.end(), [](const MaterialListing& a, const MaterialListing& b) { return a.name < b.name; });
    return found;
}

// There are three outcomes: an empty name means nothing is chosen, a material means success, and
// an error with the name still set means the choice could not be used.
MaterialChoice ReadChosenMaterial(const ProfileFile& settings, std::vector<std::string>& warnings) {
    MaterialChoice choice;
    // The view points into the temporary that ReadString returns, which lives until the copy is
    // made at the end of this statement.
    choice.name = std::string(Trimmed(settings.ReadString(OptionSection, MaterialProfileKey, "")));
    if (choice.name.empty()) return choice;
    // The name is code page 932, as the settings file; the file's name is native UTF-8.
    const std::string fileName = Cp932ToUtf8Lenient(choice.name);
    if (!IsMachineName(fileName)) {
        choice.error = Message::Tr("[OPTION] %1=%2: not the name of a profile in the materials folder", {MaterialProfileKey, fileName});
        return choice;
    }
    try {
        // Only Error is turned into text for the caller; an exception of another type passes
        // through. Warnings added before a throw stay in the list.
        choice.material = ReadMaterialProfile(MaterialProfilePath(MaterialsFolderFor(settings.Path()), fileName), warnings);
    } catch (const Error& error) {
        choice.error = error.what();
    }
    return choice;
}

}  // namespace ombrelo
