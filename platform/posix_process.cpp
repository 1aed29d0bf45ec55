// SPDX-License-Identifier: GPL-3.0-or-later
// The process's executable, command line, environment and the user's folders on Linux.
#include "platform/process.h"

#include "engine/base/text_sink.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ombrelo {

// Answers come from /proc, argv, the environment and the password database; a failed lookup
// becomes an empty string or nullopt.
std::string ExecutableFile() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // With argc 3 this copies argv[1] and argv[2]; with argc 0 both ends are argv, so the list is
    // empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::optional<std::string> EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string AccountHomeFolder() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, hence the separate test. The entry's
    // strings lie in `buffer`, so the folder is copied out on return.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::string ApplicationDataFolder() { return {}; }

std::optional<std::uint16_t> UserInterfaceLanguage() { return std::nullopt; }

bool LocalTime(std::time_t time, std::tm& local) { return ::localtime_r(&time, &local) != nullptr; }

void PrepareStandardStreams() {}

void AskForLargePages() {
#if defined(MADV_HUGEPAGE)
    SetLargeBufferAdvice([](void* data, std::size_t bytes) {
        // The whole large pages within the buffer: a page it shares with other memory stays as it is.
        constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
        const auto from = reinterpret_cast<std::uintptr_t>(data);
        const std::uintptr_t first = (from + Large - 1) & ~(Large - 1);
        const std::uintptr_t end = (from + bytes) & ~(Large - 1);
        // Advice only: a system that cannot take it fills the buffer as before.
        if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    });
#endif
}

}  // namespace ombrelo
