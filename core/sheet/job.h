// SPDX-License-Identifier: GPL-3.0-or-later
// Job files (NAME.ombrelo, JSON): a picture and everything the outputs read about it, so that a
// job reopened, here or on another machine, makes the same files again. The settings' sections
// travel whole (every section but the window's own), together with copies of the profile files
// they name and of the fragments; opening a job lays them out as a settings folder of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/json.h"
#include "engine/grid/conditions.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view JobExtension = ".ombrelo";
inline constexpr std::string_view JobFormatName = "ombrelo-job";
inline constexpr int JobSchema = 1;
// A job with its picture embedded stays well below this; anything larger is no job.
inline constexpr std::size_t MaxJobFileBytes = std::size_t{512} << 20;
// The settings file's name inside the folder a job is laid out in.
inline constexpr std::string_view JobSettingsName = "ombrelo.ini";

struct JobPicture {
    std::string path;      // relative to the job's folder, "/" between folders (UTF-8)
    std::string absolute;  // as it was when saved (UTF-8)
    std::string given;     // as the run that saved it named it: what a façade's layout quotes
    std::int64_t width = 0, height = 0;
    std::int64_t bytes = 0;  // the file's size; 0: not known
    std::string sha256;    // of the file's bytes, 64 lower-case hex digits
    std::optional<std::string> embedded;  // the file's bytes, when the job carries them
};

// The conditions as the dialog's fields hold them (code page 932 texts).
struct JobConditions {
    std::string width, height, centerX = "0.0", centerY = "0.0", pitch = "10.0";
    bool honeycomb = false;
    std::vector<DieEntry> dies;
};

// One section of the settings: its key lines as keys and values, or, for a section of entries
// (a line without "=", or a key given twice), its lines as they stand.
struct JobSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> lines;
    bool asLines = false;
};

// A copy of a file the settings name: its place in a settings folder ("machines/NAME.ini",
// "posts/NAME.post", "start.nct") and its bytes.
struct JobFile {
    std::string place;
    std::string bytes;
};

struct Job {
    int schema = JobSchema;
    std::string program;  // "ombrelo 1.03": what wrote it
    JobPicture picture;
    JobConditions conditions;
    std::vector<JobSection> sections;
    std::vector<JobFile> files;
    Json document = Json::object();  // as read: members this version does not know are written back
    std::vector<std::string> warnings;  // UTF-8: a newer schema, a member that did not read

    // A job of a newer schema is opened as far as it reads but never written over.
    bool Newer() const { return schema > JobSchema; }
    const JobFile* File(std::string_view place) const;
};

// The job's text: a JSON document, members one a line.
std::string JobText(const Job& job);
// Reads a job's text; `fileName` names it in the errors. Throws Error for a text that is no job
// (no JSON, no object, another format, a member of the wrong kind, a file's place that could lead
// out of a settings folder); a newer schema reads with a warning.
Job ParseJob(std::string_view text, const std::string& fileName);
// The file read and parsed; Error names it when it cannot be read or is larger than MaxJobFileBytes.
Job ReadJobFile(const std::string& path);
// Writes the job through the safe writer. Refuses (Error) to write a job of a newer schema.
void WriteJobFile(const std::string& path, const Job& job);

// Whether `place` may name a file inside a settings folder: one or two names joined by "/", none
// empty, starting with ".", or holding "\", ":" or a control character.
bool IsJobFilePlace(std::string_view place);

// The keys of [OPTION] that belong to the window, never to a job.
bool IsWindowOptionKey(std::string_view key);

// The sections and files of a settings file: every section but [WINDOW] and [DIE] (the dies are
// the conditions'), [OPTION] without the window's keys, [DATA] without Pitch (the conditions'
// too); the machine profile, the material profile and the post that [OPTION] names, when they exist in `profileFolder`
// (the settings' folder); start.nct and stop.nct of `fragmentFolder`, when they exist.
void TakeSettings(Job& job, const ProfileFile& settings, const std::string& profileFolder, const std::string& fragmentFolder);

// Lays the job out in `folder` (made when missing): JobSettingsName with the sections, the
// conditions' pitch and dies, and every file at its place. Returns the settings file's path.
std::string LayOutJob(const Job& job, const std::string& folder);

// The files of the job that differ from (or are missing beside) the local settings: `settingsPath`
// for the profiles, `fragmentFolder` for the fragments. Their places, in the job's order.
std::vector<std::string> DifferingLocalFiles(const Job& job, const std::string& settingsPath,
                                             const std::string& fragmentFolder);

// The picture's record for a job at `jobPath`: its path relative to the job, absolute, its size,
// its hash, and its bytes when `embed`.
JobPicture DescribePicture(const std::string& picturePath, const std::string& jobPath, std::int64_t width,
                           std::int64_t height, bool embed);

// The picture the job names, by its path relative to the job or else its absolute one, when that
// file has the job's size: the one FindJobPicture finds first unless its bytes have changed, so
// that its hash can be checked while the work goes on. nullopt when neither has that size.
std::optional<std::string> LikelyJobPicture(const Job& job, const std::string& jobPath);

// Where the job's picture is now: the path relative to the job, then the absolute one, then a file
// of the job's folder with the same hash; each only when its hash is the job's. nullopt when none.
std::optional<std::string> FindJobPicture(const Job& job, const std::string& jobPath);

// A fresh folder under the system's temporary folder, removed with what it holds at the end:
// where a job is laid out while it is used.
class ScratchFolder {
public:
    ScratchFolder();  // Error when none can be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path() const;

private:
    std::string path_;
};

// SHA-256 of the bytes, 64 lower-case hex digits; of a file's bytes (Error when it cannot be read).
std::string Sha256Hex(std::string_view bytes);
std::string FileSha256(const std::string& path);
// Base64 (RFC 4648, with padding); the reading refuses anything else with nullopt.
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace ombrelo
