// SPDX-License-Identifier: GPL-3.0-or-later
// What the program learns from the system about its own process: its executable, its command
// line and environment in UTF-8, the user's folders, and the standard streams.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace ombrelo {

// The program's own executable file, absolute, in UTF-8; empty when the system cannot tell.
std::string ExecutableFile();

// The command line's arguments after the program's name, in UTF-8. On Windows they come from the
// system's wide command line, so that names in any language arrive whole; elsewhere they are argv.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// An environment variable's value in UTF-8; nullopt when it is unset.
std::optional<std::string> EnvironmentVariable(const char* name);

// The home folder the user's account names; empty when there is none (and on Windows).
std::string AccountHomeFolder();

// The user's roaming application data folder on Windows (%APPDATA%), with "/" between its
// folders; empty elsewhere and when the system names none.
std::string ApplicationDataFolder();

// The language of the user's interface on Windows (GetUserDefaultUILanguage: a language
// identifier, its low ten bits the primary language); nullopt elsewhere.
std::optional<std::uint16_t> UserInterfaceLanguage();

// The local calendar time of `time`, in `local`; false when the system cannot tell.
bool LocalTime(std::time_t time, std::tm& local);

// Large texts made in memory (a drawing or a program built into one string) asked of the system
// as large pages where it has them (Linux: transparent huge pages, on request): a text of tens of
// megabytes then fills with a few dozen page faults rather than thousands. Nothing elsewhere.
void AskForLargePages();

// The standard streams as a command-line program needs them: on Windows, the console shows UTF-8
// and the streams pass bytes unchanged (no CR put before LF), as they do elsewhere.
void PrepareStandardStreams();

}  // namespace ombrelo
