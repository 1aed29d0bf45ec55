// SPDX-License-Identifier: GPL-3.0-or-later
// The file module: descriptors that close themselves, opening for reading that cannot hang on a
// FIFO or a device, whole-file reads, and the system's reason as an Error. The descriptors are the
// C library's, on Windows too (its C runtime keeps them over the system's handles); paths are
// UTF-8 everywhere and become the system's own form only inside this module.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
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
// The system's own text for an error that has none of ours.
std::string OtherSystemReason(int error);
// The language of those texts from now on: English, or else Japanese where the system has it
// (the user's own language otherwise). Always UTF-8.
void SetSystemReasonsLanguage(bool english);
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

// Up to `size` bytes from `offset`, leaving the descriptor's position where it was; fewer only at
// the end of the file. A read error is an Error naming the path.
std::size_t ReadAt(int fd, void* buffer, std::size_t size, long long offset, const std::string& path);

// A C stream over the descriptor, which then belongs to the stream (`file` is left closed).
// nullptr, with the descriptor still open in `file`, when none could be made.
std::FILE* StreamOver(FileDescriptor& file, const char* mode);

// Whether a new file can be made in the folder that holds `path` (its permissions say so).
bool FolderTakesNewFiles(const std::string& path);
// Whether `path` is a regular file that this program may write.
bool IsWritableRegularFile(const std::string& path);

// The characters that end a folder's name in a path: "/", and on Windows "\" as well.
bool IsPathSeparator(char c);

// The extension of the path's file name, its "." included, with A-Z in lower case; empty when the
// name has no ".".
std::string LowerCaseExtension(std::string_view path);

// The folder part of a path: "." for a bare name, "/" for a name at the root (on Windows also
// "C:/" for a name at a drive's root).
std::string FolderOf(const std::string& path);

// What follows the folder part: the file's own name.
std::string FileNameOf(const std::string& path);

// std::filesystem's form of a UTF-8 path and back (with "/" between folders, as Qt has them).
// Its narrow strings are the system's code page on Windows, so the program's UTF-8 goes through
// char8_t; on Linux both are the same bytes.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace ombrelo
