// SPDX-License-Identifier: GPL-3.0-or-later
// Where an installed program keeps its settings, fragments and help, and how a build or portable
// folder is told from an installed prefix.
#include "core/install_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "engine/error.h"
#include "engine/message.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace fs = std::filesystem;

namespace {

// Works out where an installed program finds its data and settings, and puts sample fragments into
// the settings folder. ProcessEnvironment gathers the folders the environment names;
// InstalledPlacesFor first asks InstalledPrefix whether the executable sits in an installed tree
// and only then builds the paths, with ConfigFolder choosing the settings folder. Its result is
// what ProvideSampleFragments needs. Folders and files are created in that last step alone; the
// others just look.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string AccountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a zero return and a null result, so the return value alone
    // does not prove success.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // The entry's strings lie in the local buffer; the conversion to std::string copies the path
    // before the buffer goes.
    return found->pw_dir;
}

}  // namespace

PlaceEnvironment ProcessEnvironment() {
    PlaceEnvironment environment;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) environment.xdgConfigHome = xdg;
    if (const char* home = std::getenv("HOME")) environment.home = home;
    // An unset, empty or relative HOME gives way to the account's own folder. XDG_CONFIG_HOME is
    // passed on as found, and ConfigFolder decides whether it counts.
    if (!IsAbsolute(environment.home)) environment.home = AccountHome();
    return environment;
}

std::optional<std::string> InstalledPrefix(std::string_view executablePath) {
    std::error_code error;
    fs::path executable = fs::absolute(fs::path(executablePath), error);
    if (error) return std::nullopt;
    // Without this, /usr/bin/./ombrelo would have a parent ending in "." and fail the test for
    // "bin". It works on the text alone and follows no symbolic links.
    executable = executable.lexically_normal();
    const fs::path folder = executable.parent_path();
    if (folder.filename() != "bin") return std::nullopt;
    const fs::path prefix = folder.parent_path();
    // A folder named bin is not enough, since a build tree may have one too:
    // /usr/local/bin/ombrelo gives /usr/local only if /usr/local/share/ombrelo is a folder. A
    // failed lookup counts as not installed.
    if (!fs::is_directory(prefix / "share" / "ombrelo", error)) return std::nullopt;
    return prefix.string();
}

std::string ConfigFolder(const PlaceEnvironment& environment) {
    // Relative values are to be ignored: they would put the settings wherever the program
    // happened to be started.
    if (IsAbsolute(environment.xdgConfigHome)) return (fs::path(environment.xdgConfigHome) / "ombrelo").string();
    if (IsAbsolute(environment.home)) return (fs::path(environment.home) / ".config" / "ombrelo").string();
    throw Error(Message::Tr("No folder for the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder"));
}

// Gives nullopt for a program that is not installed, before the environment is looked at; for an
// installed one, ConfigFolder's Error passes through to the caller.
std::optional<InstalledPlaces> InstalledPlacesFor(std::string_view executablePath,
                                                  const PlaceEnvironment& environment) {
    const std::optional<std::string> prefix = InstalledPrefix(executablePath);
    if (!prefix) return std::nullopt;
    InstalledPlaces places;
    places.dataFolder = (fs::path(*prefix) / "share" / "ombrelo").string();
    places.configFolder = ConfigFolder(environment);
    places.settingsFile = (fs::path(places.configFolder) / "ombrelo.ini").string();
    return places;
}

void ProvideSampleFragments(const InstalledPlaces& places) {
    std::error_code error;
    const fs::path folder(places.configFolder);
    // A base folder made here is the user's alone, as the desktop's own rules ask.
    const fs::path base = folder.parent_path();
    // create_directories is true only if it made the folder, so a base that was already there
    // keeps its permissions.
    if (!fs::exists(base, error) && fs::create_directories(base, error))
        fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, error);
    fs::create_directory(folder, error);
    for (const std::string_view name : {StartFragmentName, StopFragmentName}) {
        const fs::path target = folder / name;
        // The link itself is examined, not its target, so a link that leads nowhere still counts
        // as the user's file and is left alone.
        if (fs::exists(fs::symlink_status(target, error))) continue;
        const fs::path samplePath = fs::path(places.dataFolder) / name;
        if (!fs::is_regular_file(samplePath, error)) continue;
        std::ifstream sample(samplePath, std::ios::binary);
        if (!sample) continue;
        const std::string bytes{std::istreambuf_iterator<char>(sample), std::istreambuf_iterator<char>()};
        if (sample.bad()) continue;
        // Caught inside the loop, so that one fragment that cannot be written does not keep the
        // other from being tried.
        try {
            WriteFileIfAbsent(target.string(), bytes);
        } catch (const Error&) {
            // Left missing: see the header.
        }
    }
}

}  // namespace ombrelo
