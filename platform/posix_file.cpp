// SPDX-License-Identifier: GPL-3.0-or-later
// The file module over the POSIX calls.
#include "platform/posix_file.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/error.h"
#include "engine/base/message.h"

namespace ombrelo {

// Opens, checks and reads files through POSIX calls, with errno carrying the cause of a failure.
// OpenForReading hands that errno back in its result, while ReadWhole and ReadAt pass it to
// ThrowFileError. A descriptor stays with its FileDescriptor until Close or StreamOver takes it
// out through Release, so it has one owner at a time.
int FileDescriptor::Close() noexcept {
    if (fd_ < 0) return 0;
    // Released before the close, so a failed close is not repeated on a number the system may have
    // given out again.
    const int result = ::close(Release());
    return result == 0 ? 0 : errno;
}

std::string OtherSystemReason(int error) { return std::strerror(error); }

void SetSystemReasonsLanguage(bool english) {
    // strerror follows LC_MESSAGES.
    if (english) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    } else if (!std::setlocale(LC_MESSAGES, "ja_JP.UTF-8")) {
        std::setlocale(LC_MESSAGES, "");
    }
}

OpenedFile OpenForReading(const std::string& path) noexcept {
    OpenedFile opened;
    opened.file = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!opened.file.IsOpen()) {
        opened.error = errno;
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.file.Get(), &info) != 0) {
        // Saved before Close, which may overwrite errno.
        opened.error = errno;
        opened.file.Close();
        return opened;
    }
    opened.kind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
    opened.size = static_cast<long long>(info.st_size);
    // Reads of a regular file never block anyway; the flag goes so that nothing downstream (the
    // C library's streams, Qt's file device) meets a descriptor it does not expect.
    const int flags = ::fcntl(opened.file.Get(), F_GETFL);
    // F_SETFL replaces the whole set of status flags, so it starts from those just read.
    if (flags >= 0) ::fcntl(opened.file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return opened;
}

std::string ReadWhole(int fd, const std::string& path, long long sizeHint) {
    std::string bytes;
    // Only a reservation: the loop runs until read gives 0, so a wrong hint loses nothing.
    if (sizeHint > 0) bytes.reserve(static_cast<std::size_t>(sizeHint));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(path, errno);
        }
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::size_t ReadAt(int fd, void* buffer, std::size_t size, long long offset, const std::string& path) {
    std::size_t got = 0;
    while (got < size) {
        // After a short read of 10 of 54 bytes, the next call asks for 44 at offset + 10.
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(path, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::FILE* StreamOver(FileDescriptor& file, const char* mode) {
    std::FILE* stream = ::fdopen(file.Get(), mode);
    // Released only on success; otherwise the caller's descriptor still closes itself.
    if (stream) file.Release();
    return stream;
}

// Making an entry in a folder takes search permission as well as write.
bool FolderTakesNewFiles(const std::string& path) { return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0; }

bool IsWritableRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

bool IsPathSeparator(char c) { return c == '/'; }

}  // namespace ombrelo
