// SPDX-License-Identifier: GPL-3.0-or-later
// Post files (posts/NAME.post): reading them into a template, finding them, choosing one, and the
// [OPTION] keys of the program's header (Post, Thickness, Material, Program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/write/post_template.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view PostFolderName = "posts";
inline constexpr std::string_view PostFileExtension = ".post";
// A post file is a page of text; anything much larger is not one.
inline constexpr std::size_t MaxPostFileBytes = std::size_t{1} << 20;

// The text of a post file: `[name]` lines open sections, `#` at the start of a line is a comment,
// the lines of [settings] are key=value, every other section's lines are template lines. Throws
// Error naming `fileName`, the line and the reason for anything else: an unknown section, setting
// or placeholder, a placeholder without a value in its section, a bad setting's value, a section
// given twice, text before the first section.
PostTemplate ParsePost(std::string_view text, const std::string& fileName);

// The file at `path` read and parsed; Error names the file and the system's reason when it cannot
// be read, and refuses one that is not a regular file or larger than MaxPostFileBytes.
PostTemplate ReadPostFile(const std::string& path);

// The posts in a folder: the names of its NAME.post files, sorted; none when it is missing.
std::vector<std::string> ListPosts(const std::string& folder);

// The posts folder beside a settings file.
std::string PostsFolderFor(std::string_view settingsPath);

// Whether a name may stand for posts/NAME.post: letters, digits, "-", "_" and "." inside, no path.
bool IsPostName(std::string_view name);

// The file a choice stands for: a name is posts/NAME.post in `settingsFolder`; with
// `pathAllowed` (a choice typed on the command line), a choice ending in ".post" or holding a
// "/" is a path as it stands. Error for a name that can be neither.
std::string PostPath(const std::string& settingsFolder, std::string_view choice, bool pathAllowed);

inline constexpr std::string_view PostKey = "Post";
inline constexpr std::string_view ThicknessKey = "Thickness";
inline constexpr std::string_view MaterialKey = "Material";
inline constexpr std::string_view ProgramKey = "Program";
inline constexpr double MaxThickness = 100.0;
inline constexpr double MaxProgram = 99999999.0;
inline constexpr std::size_t MaxMaterialBytes = 64;

// What the [OPTION] section says of the post and of the header it writes.
struct PostOptions {
    std::string post;           // the name chosen; empty: none, the classic fragments
    double thickness = 0.0;     // 0: not given
    std::string material;       // code page 932; empty: not given
    std::uint64_t program = 1;
};

// The keys; a value that does not read is refused with a warning: Thickness and Program become
// their defaults, a Post that is no name stays as it is, so that the output names it and stops
// rather than writing the classic program in its place.
PostOptions ReadPostOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

// The post a choice stands for, read: `commandLine` when given (a name or a path), else the
// [OPTION] Post of `options` (a name in the posts folder beside `settingsPath`); nullopt for
// none. Error when the chosen post cannot be found, read or taken.
std::optional<PostTemplate> ChosenPost(std::string_view settingsPath, const std::optional<std::string>& commandLine,
                                       const PostOptions& options);

// Whether a material can go into a program: at most MaxMaterialBytes, no line end or other
// control character.
bool MaterialFits(std::string_view material);

}  // namespace ombrelo
