// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file so that the target is either replaced whole or left as it was.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/text_sink.h"
#include "platform/posix_file.h"

namespace ombrelo {

// A file written as it is made: the blocks go into a temporary file beside the target, and
// Commit() flushes it to disk, closes it and renames it over the target. Every write, the flush
// and the close are checked; on any failure, and when the object goes without Commit() (an
// exception from the one who makes the text included), the temporary file is removed and the
// target is left as it was. Errors name the file and the system's reason.
class ReplacingFile final : public TextSink {
public:
    // `expectedBytes`, when known, is checked against the free space of the target's file system
    // before anything is written.
    explicit ReplacingFile(const std::string& path, long long expectedBytes = -1);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() override;

    void Write(std::string_view block) override;
    void Commit();

    // The files of one run replaced together: each is flushed to disk and closed, then all are
    // renamed over their targets; when any step fails, the targets renamed already get their old
    // files back (or are removed where there was none), every temporary file goes, and the Error
    // of the step is thrown. So either every target is new or each is as it was.
    // The files at `removed` (those that are there) go in the same step: set aside with the old
    // files, back in their places when any step fails, gone when all succeed.
    static void CommitTogether(const std::vector<ReplacingFile*>& files, const std::vector<std::string>& removed = {});
    // Flushes to disk and closes the file now, for a run of many files that must not hold one
    // descriptor each; CommitTogether then only renames it.
    void Finish();

private:
    std::string path_;     // as the caller named it, for the messages
    std::string target_;   // what gets replaced: the file a symbolic link points to
    std::string folder_;
    std::string tempPath_;
    FileDescriptor file_;
    bool committed_ = false;
};

// The refusal of the free-space check: the Error says how much is needed and how much is free.
class NotEnoughSpace : public Error {
public:
    using Error::Error;
};

// Refuses, before anything is written, an output of `bytes` that the file system holding `path`
// has no room for, with NotEnoughSpace; sizes in MB. A file system that cannot tell its free
// space is taken to have room.
void CheckFreeSpace(const std::string& path, long long bytes);
// The bytes free for this user on the file system that holds `path`'s folder; negative when the
// system cannot tell.
long double FreeSpaceFor(const std::string& path);

// Writes the blocks, in order, to a temporary file in the target's folder, checks every write,
// the flush to disk and the close, then renames it over the target. On any failure the temporary
// file is removed, the target is untouched, and Error names the file and the system's reason.
void WriteFileReplacing(const std::string& path, std::initializer_list<std::string_view> blocks);
inline void WriteFileReplacing(const std::string& path, std::string_view bytes) {
    WriteFileReplacing(path, {bytes});
}

// Rewrites an existing regular file through itself: truncate, write, flush to disk, each step
// checked. A crash half way can leave it short, so it is only for a file whose folder cannot take
// the temporary file that WriteFileReplacing needs. Error names the file and the system's reason.
void WriteFileInPlace(const std::string& path, std::string_view bytes);

// Writes a new file whole, as WriteFileReplacing does, but never over anything already at the
// path, a dangling symbolic link included: false, and nothing changed, when something is there or
// appears there while the file is written. Error names the file and the system's reason.
bool WriteFileIfAbsent(const std::string& path, std::string_view bytes);

}  // namespace ombrelo
