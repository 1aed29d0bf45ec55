// SPDX-License-Identifier: GPL-3.0-or-later
// The file module: descriptors that close themselves, opening for reading that cannot hang on a
// FIFO or a device, whole-file reads, and the system's reason as an Error.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

// Owns one descriptor and closes it on the way out; a failed close there is not reported.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Hands the descriptor over to the caller, who closes it from then on.
    int Release() noexcept;
    // close() can report a write-back that failed; the descriptor is gone afterwards in any case.
    // Gives 0 or the errno.
    int Close() noexcept;

private:
    int fd_ = -1;
};

// The system's reason for an errno, in the user's language: a short text of ours for the common
// ones (no such file, permission denied, no space, read-only file system, is a folder), the C
// library's own text for the rest.
std::string SystemReason(int error);
// The reasons of ours that are no errno, for a name that is not a regular file.
std::string NotRegularFileReason();  // "is not a regular file"
std::string FolderNotFileReason();   // "is a folder, not a file"

// Throws Error "path: the system's reason for `error`".
[[noreturn]] void ThrowFileError(const std::string& path, int error);

enum class FileKind { Regular, Folder, Other };

struct OpenedFile {
    FileDescriptor file;   // open only when error is 0
    int error = 0;         // errno of the open or of the fstat
    FileKind kind = FileKind::Regular;
    long long size = 0;    // of a regular file
};

// Opens for reading without blocking, so that a FIFO without a writer or a device cannot hang
// the program, looks at what it is, and clears the non-blocking flag again. A folder or another
// file that is not regular comes back open with its kind; callers decide how to refuse it.
OpenedFile OpenForReading(const std::string& path) noexcept;

// OpenForReading for a regular file only: the open's reason, `folderReason` for a folder, or
// "is not a regular file" as the Error's text after the path.
FileDescriptor OpenRegularFile(const std::string& path, const std::string& folderReason);

// The rest of the file from the descriptor's position, interrupted reads retried; a read error is
// an Error naming the path. `sizeHint` reserves the text beforehand.
std::string ReadWhole(int fd, const std::string& path, long long sizeHint = 0);

// The extension of the path's file name, its "." included, with A-Z in lower case; empty when the
// name has no ".".
std::string LowerCaseExtension(std::string_view path);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

}  // namespace ombrelo
