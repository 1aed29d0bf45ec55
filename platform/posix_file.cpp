// SPDX-License-Identifier: GPL-3.0-or-later
// The file module over the POSIX calls.
#include "platform/posix_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/error.h"
#include "engine/message.h"

namespace ombrelo {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileDescriptor::Close() noexcept {
    if (fd_ < 0) return 0;
    const int result = ::close(Release());
    return result == 0 ? 0 : errno;
}

std::string SystemReason(int error) {
    // The English texts are the C library's own, so an English message reads as it always did.
    switch (error) {
        case ENOENT: return Message::Tr("No such file or directory");
        case EACCES: return Message::Tr("Permission denied");
        case EPERM: return Message::Tr("Operation not permitted");
        case ENOSPC: return Message::Tr("No space left on device");
        case EROFS: return Message::Tr("Read-only file system");
        case EISDIR: return Message::Tr("Is a directory");
        default: return std::strerror(error);
    }
}

std::string NotRegularFileReason() { return Message::Tr("is not a regular file"); }

std::string FolderNotFileReason() { return Message::Tr("is a folder, not a file"); }

void ThrowFileError(const std::string& path, int error) { throw Error(path + ": " + SystemReason(error)); }

OpenedFile OpenForReading(const std::string& path) noexcept {
    OpenedFile opened;
    opened.file = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!opened.file.IsOpen()) {
        opened.error = errno;
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.file.Get(), &info) != 0) {
        opened.error = errno;
        opened.file.Close();
        return opened;
    }
    opened.kind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
    opened.size = static_cast<long long>(info.st_size);
    // Reads of a regular file never block anyway; the flag goes so that nothing downstream (the
    // C library's streams, Qt's file device) meets a descriptor it does not expect.
    const int flags = ::fcntl(opened.file.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(opened.file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return opened;
}

FileDescriptor OpenRegularFile(const std::string& path, const std::string& folderReason) {
    OpenedFile opened = OpenForReading(path);
    if (opened.error != 0) ThrowFileError(path, opened.error);
    if (opened.kind == FileKind::Folder) throw Error(path + ": " + folderReason);
    if (opened.kind == FileKind::Other) throw Error(path + ": " + NotRegularFileReason());
    return std::move(opened.file);
}

std::string ReadWhole(int fd, const std::string& path, long long sizeHint) {
    std::string bytes;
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

std::string LowerCaseExtension(std::string_view path) {
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return {};
    std::string extension(path.substr(dot));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace ombrelo
