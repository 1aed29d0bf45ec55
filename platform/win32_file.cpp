// SPDX-License-Identifier: GPL-3.0-or-later
// The file module over the wide Win32 calls; descriptors are the C runtime's over the handles.
#include "platform/posix_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "engine/base/error.h"
#include "platform/win32_text.h"

namespace ombrelo {

// Converts in two passes: the first call, with no output buffer, only measures, and the second
// fills the string sized by it. MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of turning
// into substitutes, and that false is what ToCp932 passes on. Empty input is answered beforehand
// because the API treats a length of 0 as an error.
bool WideFromUtf8(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n) == n;
}

// The way back, measured and then filled in the same manner. With flags of 0 an unpaired surrogate
// does not fail but comes out as U+FFFD. An empty result means empty input or a failed conversion.
std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// An empty result stands for an empty path as well as for one that is not valid UTF-8, so callers
// test for empty before they hand the path to Windows.
std::wstring WidePath(const std::string& path) {
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) return {};
    return wide;
}

// Folds the common Windows codes into errno values, so that a locked file
// (ERROR_SHARING_VIOLATION) reads as EACCES. Any other code keeps its low 16 bits above
// Win32ErrorBase: code 121 becomes Win32ErrorBase + 121, which OtherSystemReason takes apart
// again.
int ErrorFromWin32(unsigned long code) {
    switch (code) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return Win32ErrorBase + static_cast<int>(code & 0xFFFF);
    }
}

// Must run before any further Win32 call, since that call may overwrite the thread's last error.
int LastError() { return ErrorFromWin32(::GetLastError()); }

namespace {

// The language FormatMessageW is asked for; 0 is the user's own.
LANGID reasonsLanguage = 0;

}  // namespace

void SetSystemReasonsLanguage(bool english) {
    reasonsLanguage = english ? MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) : MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);
}

int FileDescriptor::Close() noexcept {
    // Holding no descriptor counts as a successful close.
    if (fd_ < 0) return 0;
    // _close closes the handle below, so a failed write-back shows here as on POSIX.
    const int result = ::_close(Release());
    return result == 0 ? 0 : errno;
}

std::string OtherSystemReason(int error) {
    // Below the base the number is a plain errno, which the C runtime can word itself.
    if (error < Win32ErrorBase) return std::strerror(error);
    wchar_t* text = nullptr;
    const DWORD code = static_cast<DWORD>(error - Win32ErrorBase);
    // The system allocates the buffer and stores its address in `text`, hence the cast below and
    // the LocalFree. Inserts are ignored because no arguments are passed for placeholders such as
    // %1.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // A language the system has no texts in falls back to the user's own.
    DWORD n = ::FormatMessageW(flags, nullptr, code, reasonsLanguage, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 && reasonsLanguage != 0)
        n = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    // System texts end in a full stop and a line break: "Access is denied.\r\n" becomes "Access is
    // denied", fit to stand inside a longer message.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' || reason.back() == L'.'))
        reason.pop_back();
    if (reason.empty()) return "Windows error " + std::to_string(error - Win32ErrorBase);
    return Utf8FromWide(reason);
}

// Reports failure through `error` instead of throwing. A folder or a device that opens is no error
// here: it comes back with its kind set and its descriptor open, and the caller decides by the
// kind.
OpenedFile OpenForReading(const std::string& path) noexcept {
    OpenedFile opened;
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        opened.error = ENOENT;
        return opened;
    }
    // Backup semantics let a folder open too, so that it can be told apart; sharing everything
    // keeps other programs free to write or rename the file while it is read.
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        opened.error = LastError();
        return opened;
    }
    // A pipe or a device (CON, NUL, a serial port) is no regular file, and is not read.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        opened.kind = FileKind::Other;
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info)) {
            // The code is taken before CloseHandle, which could replace it.
            opened.error = LastError();
            ::CloseHandle(handle);
            return opened;
        }
        opened.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
        // The size arrives in two 32-bit halves: high 1 and low 5 give 4294967301.
        opened.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    }
    // On success the descriptor owns the handle, and closing it closes both; until then each
    // failure path closes the handle itself. _O_BINARY keeps the C runtime from translating line
    // ends.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        opened.error = EMFILE;
        ::CloseHandle(handle);
        return opened;
    }
    opened.file = FileDescriptor(fd);
    return opened;
}

namespace {

// The handle is borrowed: it still belongs to the descriptor and must not be closed by itself.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

// Reads from the current position to the end. The hint only reserves memory, so a file that has
// grown or shrunk since it was measured is still read to its real end.
std::string ReadWhole(int fd, const std::string& path, long long sizeHint) {
    std::string bytes;
    if (sizeHint > 0) bytes.reserve(static_cast<std::size_t>(sizeHint));
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) ThrowFileError(path, EBADF);
    char buffer[64 * 1024];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            // A pipe whose writer has closed ends this way, so it counts as the end of the data.
            if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return bytes;
            ThrowFileError(path, ErrorFromWin32(code));
        }
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

// Returns fewer bytes than asked for when the file ends first, and 0 when `offset` is at or past
// the end.
std::size_t ReadAt(int fd, void* buffer, std::size_t size, long long offset, const std::string& path) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) ThrowFileError(path, EBADF);
    // A read at an offset moves a synchronous handle's position: it is put back afterwards.
    LARGE_INTEGER here{};
    const LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(handle, zero, &here, FILE_CURRENT)) ThrowFileError(path, LastError());
    std::size_t got = 0;
    // An error is kept until the position has been restored, and thrown after that.
    int error = 0;
    while (got < size) {
        OVERLAPPED at{};
        const unsigned long long position = static_cast<unsigned long long>(offset) + got;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile counts in 32 bits, so a request is cut into pieces of at most 1 GiB; 2.5 GiB
        // takes at least three reads.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(handle, static_cast<char*>(buffer) + got, want, &n, &at)) {
            const DWORD code = ::GetLastError();
            // With an explicit offset, reading at the end fails with this code instead of
            // succeeding with 0 bytes.
            if (code != ERROR_HANDLE_EOF) error = ErrorFromWin32(code);
            break;
        }
        if (n == 0) break;
        got += n;
    }
    ::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
    if (error != 0) ThrowFileError(path, error);
    return got;
}

std::FILE* StreamOver(FileDescriptor& file, const char* mode) {
    std::FILE* stream = ::_fdopen(file.Get(), mode);
    // The stream takes over the descriptor only once it exists; on failure `file` still owns it
    // and the caller gets null.
    if (stream) file.Release();
    return stream;
}

bool FolderTakesNewFiles(const std::string& path) {
    // Windows' permissions are lists that only an attempt reads rightly: a file is made and gone.
    const std::wstring folder = WidePath(FolderOf(path));
    if (folder.empty()) return false;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        // Process id and tick count keep probes of several programs apart, and adding `attempt`
        // changes the name even within one tick.
        const std::wstring probe = folder + L"/.ombrelo-probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(::GetTickCount64() + attempt);
        HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return true;
        }
        // Only a name already taken is worth another try; any other error is the folder's answer.
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

// Opens the file for writing to learn whether that is allowed, and writes nothing; OPEN_EXISTING
// neither creates nor truncates.
bool IsWritableRegularFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // A device such as NUL can open for writing too, but is no disk file.
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return disk;
}

// Windows accepts both. Testing single bytes is sound in UTF-8, where every byte of a multi-byte
// character is 0x80 or above.
bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace ombrelo
