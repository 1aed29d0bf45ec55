// SPDX-License-Identifier: GPL-3.0-or-later
// Where an installed program keeps its settings, fragments and help, and how a build or portable
// folder is told from an installed prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombrelo {

// What the places depend on in the process's environment.
struct PlaceEnvironment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME; empty when unset
    std::string home;           // $HOME; empty when unset
};

// The environment of this process; a HOME that is unset or not absolute is taken from the
// user's account, as the shell would.
PlaceEnvironment ProcessEnvironment();

// The prefix the executable is installed in: its folder is PREFIX/bin and PREFIX/share/ombrelo
// is a folder. nullopt for anything else, a build or portable folder, where the settings file
// and the fragments stay beside the executable.
std::optional<std::string> InstalledPrefix(std::string_view executablePath);

// $XDG_CONFIG_HOME/ombrelo, or HOME/.config/ombrelo when the variable is unset or not absolute;
// on Windows the user's application data folder (%APPDATA%)/Ombrelo, which the system names.
// Error when none gives an absolute folder.
std::string ConfigFolder(const PlaceEnvironment& environment);

struct InstalledPlaces {
    std::string dataFolder;    // PREFIX/share/ombrelo: the help file and the sample fragments
    std::string configFolder;  // the user's settings folder: ombrelo.ini, start.nct, stop.nct
    std::string settingsFile;  // configFolder/ombrelo.ini
};

// The places of an installed program, or nullopt for a build or portable folder.
std::optional<InstalledPlaces> InstalledPlacesFor(std::string_view executablePath,
                                                  const PlaceEnvironment& environment);

// The fragment files and the help file the program uses, by name.
inline constexpr std::string_view StartFragmentName = "start.nct";
inline constexpr std::string_view StopFragmentName = "stop.nct";
inline constexpr std::string_view HelpFileName = "Ombrelo.hlp";
// The folder of the sample posts in the data folder, and of the user's posts beside the settings.
inline constexpr std::string_view PostsFolderName = "posts";

// The folder of the machine profiles, in the data folder and in the settings folder alike.
inline constexpr std::string_view SampleMachinesFolderName = "machines";
// And of the material profiles.
inline constexpr std::string_view SampleMaterialsFolderName = "materials";

// Makes the settings folder when it is missing and copies into it each sample fragment the user
// has no file of that name for, each sample machine profile into its machines folder, each sample
// material profile into its materials folder and each
// sample post into its posts folder likewise; whatever is there already stays as it is. Never
// throws: a fragment that could not be copied is a missing fragment, which the punch data output
// fills with its placeholder line, and a missing folder shows when the settings are first written.
void ProvideSampleFragments(const InstalledPlaces& places);

}  // namespace ombrelo
