// SPDX-License-Identifier: GPL-3.0-or-later
// Where an installed program keeps its settings, fragments and help, and how a build or portable
// folder is told from an installed prefix.
#include "core/settings/install_paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"
#include "platform/process.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace fs = std::filesystem;

namespace {

bool IsAbsolute(const std::string& path) { return PathFromUtf8(path).is_absolute(); }

}  // namespace

PlaceEnvironment ProcessEnvironment() {
    PlaceEnvironment environment;
    environment.xdgConfigHome = EnvironmentVariable("XDG_CONFIG_HOME").value_or("");
    environment.home = EnvironmentVariable("HOME").value_or("");
    if (!IsAbsolute(environment.home)) environment.home = AccountHomeFolder();
    return environment;
}

std::optional<std::string> InstalledPrefix(std::string_view executablePath) {
    std::error_code error;
    fs::path executable = fs::absolute(PathFromUtf8(executablePath), error);
    if (error) return std::nullopt;
    executable = executable.lexically_normal();
    const fs::path folder = executable.parent_path();
    if (folder.filename() != "bin") return std::nullopt;
    const fs::path prefix = folder.parent_path();
    if (!fs::is_directory(prefix / "share" / "ombrelo", error)) return std::nullopt;
    return Utf8Of(prefix);
}

std::string ConfigFolder(const PlaceEnvironment& environment) {
    // Windows keeps each user's program settings in the roaming application data folder.
    const std::string applicationData = ApplicationDataFolder();  // empty but on Windows
    if (IsAbsolute(applicationData)) return applicationData + "/Ombrelo";
    // Relative values are to be ignored: they would put the settings wherever the program
    // happened to be started.
    if (IsAbsolute(environment.xdgConfigHome)) return Utf8Of(PathFromUtf8(environment.xdgConfigHome) / "ombrelo");
    if (IsAbsolute(environment.home)) return Utf8Of(PathFromUtf8(environment.home) / ".config" / "ombrelo");
    throw Error(Message::Tr("No folder for the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder"));
}

std::optional<InstalledPlaces> InstalledPlacesFor(std::string_view executablePath,
                                                  const PlaceEnvironment& environment) {
    const std::optional<std::string> prefix = InstalledPrefix(executablePath);
    if (!prefix) return std::nullopt;
    InstalledPlaces places;
    places.dataFolder = Utf8Of(PathFromUtf8(*prefix) / "share" / "ombrelo");
    places.configFolder = ConfigFolder(environment);
    places.settingsFile = Utf8Of(PathFromUtf8(places.configFolder) / "ombrelo.ini");
    return places;
}

void ProvideSampleFragments(const InstalledPlaces& places) {
    std::error_code error;
    const fs::path folder = PathFromUtf8(places.configFolder);
    // A base folder made here is the user's alone, as the desktop's own rules ask.
    const fs::path base = folder.parent_path();
    if (!fs::exists(base, error) && fs::create_directories(base, error))
        fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, error);
    fs::create_directory(folder, error);
    auto provide = [&](const fs::path& samplePath, const fs::path& target) {
        if (fs::exists(fs::symlink_status(target, error))) return;
        if (!fs::is_regular_file(samplePath, error)) return;
        std::ifstream sample(samplePath, std::ios::binary);
        if (!sample) return;
        const std::string bytes{std::istreambuf_iterator<char>(sample), std::istreambuf_iterator<char>()};
        if (sample.bad()) return;
        try {
            WriteFileIfAbsent(Utf8Of(target), bytes);
        } catch (const Error&) {
            // Left missing: see the header.
        }
    };
    for (const std::string_view name : {StartFragmentName, StopFragmentName}) {
        provide(PathFromUtf8(places.dataFolder) / name, folder / name);
    }
    // The sample machine and material profiles, each the same way, into a folder of the user's.
    for (const std::string_view name : {SampleMachinesFolderName, SampleMaterialsFolderName}) {
        error.clear();
        const fs::path samples = PathFromUtf8(places.dataFolder) / std::string(name);
        if (!fs::is_directory(samples, error)) continue;
        const fs::path profiles = folder / std::string(name);
        fs::create_directory(profiles, error);
        for (fs::directory_iterator entry(samples, error), end; !error && entry != end; entry.increment(error)) {
            const fs::path& sample = entry->path();
            if (sample.extension() == ".ini") provide(sample, profiles / sample.filename());
        }
    }
    // The sample posts, into a posts folder of their own, made only when there are samples.
    const fs::path posts = PathFromUtf8(places.dataFolder) / PostsFolderName;
    error.clear();
    if (!fs::is_directory(posts, error)) return;
    for (fs::directory_iterator it(posts, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".post") continue;
        fs::create_directory(folder / PostsFolderName, error);
        provide(it->path(), folder / PostsFolderName / it->path().filename());
    }
}

}  // namespace ombrelo
