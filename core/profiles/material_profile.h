// SPDX-License-Identifier: GPL-3.0-or-later
// Material profiles: one INI file per material in the materials folder beside the settings file
// (as the machines folder is), the one [OPTION] MaterialProfile names, and the list of those found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/grid/material.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view MaterialSection = "MATERIAL";
inline constexpr std::string_view MaterialProfileKey = "MaterialProfile";        // in [OPTION]: the profile's name
inline constexpr std::string_view MaterialProfileOption = "--material-profile";  // of the batch command: a name or a path
inline constexpr std::string_view MaterialsFolderName = "materials";
inline constexpr std::string_view MaterialProfileExtension = ".ini";

// The folder of the profiles beside a settings file: /x/ombrelo.ini gives /x/materials.
std::string MaterialsFolderFor(std::string_view settingsPath);

// FOLDER/NAME.ini.
std::string MaterialProfilePath(std::string_view folder, std::string_view name);

// Whether a choice is a path rather than a name: it holds a "/" (or, on Windows, a "\") or ends
// in ".ini".
bool IsMaterialPath(std::string_view choice);

// Reads the [MATERIAL] section of a profile. Every key is optional; a value that does not read is
// its default, with a warning naming the file, the key and the value, and so is a key the profile
// does not know. Name defaults to the file's name without ".ini". Throws Error naming the file
// when it cannot be read (missing, a folder, not a regular file, a read error).
MaterialProfile ReadMaterialProfile(const std::string& path, std::vector<std::string>& warnings);

// The profile a choice stands for: a name (UTF-8) is NAME.ini of the materials folder beside
// `settingsPath`, a path (IsMaterialPath) is read as it stands. Error for a choice that is
// neither a name (IsMachineName's rules) nor a path, and for a file that cannot be read.
MaterialProfile ReadMaterial(std::string_view settingsPath, std::string_view choice, std::vector<std::string>& warnings);

// One profile of the materials folder.
struct MaterialListing {
    std::string name;   // the file's name without ".ini": what MaterialProfile= and --material-profile take
    std::string title;  // its Name, or the file's name; code page 932
    std::string path;
};

// The profiles of the folder, in the order of their names; none when the folder is missing.
std::vector<MaterialListing> ListMaterialProfiles(const std::string& folder);

// What the [OPTION] key MaterialProfile chooses.
struct MaterialChoice {
    std::optional<MaterialProfile> material;  // none chosen, or none that could be read
    std::string name;                         // the key's value (code page 932); empty when none is chosen
    std::string error;                        // why the chosen profile could not be used (UTF-8); empty when it could
};

// The profile that [OPTION] MaterialProfile of the settings names, from the materials folder
// beside them; its refused keys go to `warnings`. A chosen profile that cannot be read leaves no
// material and says why in `error`: no output may then be written, since its rules would go
// unchecked.
MaterialChoice ReadChosenMaterial(const ProfileFile& settings, std::vector<std::string>& warnings);

}  // namespace ombrelo
