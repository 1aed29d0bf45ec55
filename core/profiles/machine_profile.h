// SPDX-License-Identifier: GPL-3.0-or-later
// Machine profiles: one INI file per press in the machines folder beside the settings file, the
// one the [OPTION] key Machine names, and the list of those found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/press/machine.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view MachineSection = "MACHINE";
inline constexpr std::string_view MachineKey = "Machine";        // in [OPTION]: the profile's name
inline constexpr std::string_view MachineOption = "--machine";   // of the batch command: a name or a path
inline constexpr std::string_view MachinesFolderName = "machines";
inline constexpr std::string_view MachineProfileExtension = ".ini";

// The folder of the profiles beside a settings file: /x/ombrelo.ini gives /x/machines.
std::string MachinesFolderFor(std::string_view settingsPath);

// A name that stands for a file of that folder: not empty, no "/", no NUL, not "." or "..", not
// starting with "." (so it can never name a file elsewhere or a hidden one).
bool IsMachineName(std::string_view name);

// FOLDER/NAME.ini.
std::string MachineProfilePath(std::string_view folder, std::string_view name);

// Reads the [MACHINE] section of a profile. Every key is optional; a value that does not read
// is its default, with a warning naming the file, the key and the value, and so is a key the
// profile does not know. `maxHits` is the default of MaxHits (the [OPTION] one). Name defaults
// to the file's name without ".ini". Throws Error naming the file when it cannot be read (missing,
// a folder, not a regular file, a read error).
Machine ReadMachineProfile(const std::string& path, std::int64_t maxHits, std::vector<std::string>& warnings);

// The hit rate table's text: one rate ("300") or step:rate pairs with rising steps
// ("1:900,5:500,25:300"), rates above 0; nullopt for anything else.
std::optional<std::vector<HitRatePoint>> ParseHitRate(std::string_view text);
// Clamp positions "400,1000,1600" (blanks allowed, empty for none); nullopt for anything else.
std::optional<std::vector<double>> ParseClamps(std::string_view text);

// One profile of the machines folder.
struct MachineListing {
    std::string name;     // the file's name without ".ini": what Machine= and --machine take
    std::string title;    // its Name, or the file's name; code page 932
    std::string path;
};

// The profiles of the folder (regular files named NAME.ini with IsMachineName(NAME)), in the order
// of their names; none when the folder is missing. Reads each file's Name only.
std::vector<MachineListing> ListMachineProfiles(const std::string& folder);

// What the [OPTION] key Machine chooses.
struct MachineChoice {
    std::optional<Machine> machine;  // none chosen, or none that could be read
    std::string name;                // the key's value; empty when none is chosen
    std::string error;               // why the chosen profile could not be used (UTF-8); empty when it could
};

// The profile that [OPTION] Machine of the settings names, from the machines folder beside them;
// the profile's refused keys go to `warnings`. A chosen profile that cannot be read (or a value
// that is no name) leaves no machine and says why in `error`: no output may then be written, since
// the press it is meant for would not be checked.
MachineChoice ReadChosenMachine(const ProfileFile& settings, std::int64_t maxHits, std::vector<std::string>& warnings);

}  // namespace ombrelo
