// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the file module that are the same on every system: the descriptor's ownership, the
// reasons of our own, and the path helpers.
#include "platform/posix_file.h"

#include <cerrno>

#include "engine/base/error.h"
#include "engine/base/message.h"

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

std::string SystemReason(int error) {
    // The English texts are the C library's own, so an English message reads as it always did.
    switch (error) {
        case ENOENT: return Message::Tr("No such file or directory");
        case EACCES: return Message::Tr("Permission denied");
        case EPERM: return Message::Tr("Operation not permitted");
        case ENOSPC: return Message::Tr("No space left on device");
        case EROFS: return Message::Tr("Read-only file system");
        case EISDIR: return Message::Tr("Is a directory");
        default: return OtherSystemReason(error);
    }
}

std::string NotRegularFileReason() { return Message::Tr("is not a regular file"); }

std::string FolderNotFileReason() { return Message::Tr("is a folder, not a file"); }

void ThrowFileError(const std::string& path, int error) { throw Error(path + ": " + SystemReason(error)); }

FileDescriptor OpenRegularFile(const std::string& path, const std::string& folderReason) {
    OpenedFile opened = OpenForReading(path);
    if (opened.error != 0) ThrowFileError(path, opened.error);
    if (opened.kind == FileKind::Folder) throw Error(path + ": " + folderReason);
    if (opened.kind == FileKind::Other) throw Error(path + ": " + NotRegularFileReason());
    return std::move(opened.file);
}

std::string LowerCaseExtension(std::string_view path) {
    std::size_t dot = path.size();
    while (dot > 0 && path[dot - 1] != '.' && !IsPathSeparator(path[dot - 1])) --dot;
    if (dot == 0 || path[dot - 1] != '.') return {};
    std::string extension(path.substr(dot - 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

namespace {

// Where the file's own name starts: after the last separator.
std::size_t NameStart(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    return start;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t start = NameStart(path);
    if (start == 0) return ".";
    const std::size_t separator = start - 1;
    if (separator == 0) return path.substr(0, 1);
    // A drive's root keeps its separator: "C:" alone is the drive's current folder.
    if (IsPathSeparator('\\') && separator == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, separator);
}

std::string FileNameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace ombrelo
