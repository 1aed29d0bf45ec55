// SPDX-License-Identifier: GPL-3.0-or-later
// The process's executable, command line, environment and the user's folders on Windows, all
// through the wide calls and handed on in UTF-8.
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/win32_text.h"

namespace ombrelo {
namespace {

// Qt's convention, which the rest of the program follows: "/" between folders.
std::string WithForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// Zero means there is nothing to put back. PrepareStandardStreams fills this in before it
// registers RestoreConsole.
UINT consoleOutputCodePage = 0;

void RestoreConsole() {
    if (consoleOutputCodePage != 0) ::SetConsoleOutputCP(consoleOutputCodePage);
}

}  // namespace

std::string ExecutableFile() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer's size means the path was cut short, so the loop tries 260,
        // 520, 1040 and so on until the count is smaller than the buffer.
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return WithForwardSlashes(Utf8FromWide(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // Without the wide list the narrow arguments serve, still less the program's name; with argc
    // at 0 the range is empty.
    if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return args;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
    std::wstring wideName;
    if (!WideFromUtf8(name, wideName)) return std::nullopt;
    // Asked with no buffer, the call gives the size with the terminator: "abc" needs 4, and the
    // second call then returns 3.
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
    std::wstring value(size, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    // The value may have grown between the two calls; the second then returns the size it needs
    // instead of a length.
    if (n >= size) return std::nullopt;
    value.resize(n);
    return Utf8FromWide(value);
}

std::string AccountHomeFolder() { return {}; }

std::string ApplicationDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    // A failed call or an empty answer falls through to the APPDATA variable, and to an empty text
    // if that is unset too.
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) && folder[0] != 0)
        return WithForwardSlashes(Utf8FromWide(folder));
    return WithForwardSlashes(EnvironmentVariable("APPDATA").value_or(""));
}

std::optional<std::uint16_t> UserInterfaceLanguage() { return static_cast<std::uint16_t>(::GetUserDefaultUILanguage()); }

bool LocalTime(std::time_t time, std::tm& local) { return ::localtime_s(&local, &time) == 0; }

void AskForLargePages() {}

void PrepareStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // The console shows the messages' UTF-8 as it is; the code page it had comes back at the end.
    if (::GetConsoleOutputCP() != CP_UTF8 && ::GetConsoleWindow() != nullptr) {
        // The old code page must be read before the switch. If the switch fails it goes back to 0
        // and no exit handler is registered.
        consoleOutputCodePage = ::GetConsoleOutputCP();
        if (::SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsole);
        else consoleOutputCodePage = 0;
    }
}

}  // namespace ombrelo
