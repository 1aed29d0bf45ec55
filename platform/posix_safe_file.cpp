// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes over the POSIX calls: temporary file, fsync, rename.
#include "platform/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"

namespace ombrelo {
namespace {

// Writes everything or gives the reason it could not.
int WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
    while (!bytes.empty()) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                     : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (offset >= 0) offset += n;
    }
    return 0;
}

// The mode open(..., 0666) would give: mkstemp makes its files 0600. /proc tells the umask
// without changing it; the swap is for a system without it.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Replacing a symbolic link would cut it off from its file: write the file it points to.
std::string ResolvedTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

// The rename is only durable once the folder's entry is on disk; a folder that cannot be
// flushed changes nothing about the file itself.
void SyncFolder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen()) ::fsync(fd.Get());
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, long long expectedBytes) : path_(path) {
    if (path.empty()) throw Error(Message::Tr("No file name was given to write"));
    target_ = ResolvedTarget(path);
    folder_ = FolderOf(target_);
    const std::string name = target_.substr(target_.rfind('/') + 1);

    struct stat old;
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) ThrowFileError(path, errno);
    if (name.empty() || name == "." || name == ".." || (exists && S_ISDIR(old.st_mode))) {
        throw Error(path + ": " + FolderNotFileReason());
    }
    if (exists && !S_ISREG(old.st_mode)) throw Error(path + ": " + NotRegularFileReason());
    if (expectedBytes >= 0) CheckFreeSpace(path, expectedBytes);

    std::string pattern = folder_ + "/." + name + ".XXXXXX";
    file_ = FileDescriptor(::mkstemp(pattern.data()));
    if (!file_.IsOpen()) ThrowFileError(path, errno);
    tempPath_ = pattern;

    const int fd = file_.Get();
    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Mostly only root can give the file back to its owner; otherwise the new file is ours.
            [[maybe_unused]] const int refused = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) ThrowFileError(path, errno);
    } else if (::fchmod(fd, NewFileMode()) != 0) {
        ThrowFileError(path, errno);
    }
}

ReplacingFile::~ReplacingFile() {
    file_.Close();
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void ReplacingFile::Write(std::string_view block) {
    if (committed_ || !file_.IsOpen()) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    if (const int error = WriteAll(file_.Get(), block)) ThrowFileError(path_, error);
}

void ReplacingFile::Commit() {
    if (committed_) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    if (file_.IsOpen()) Finish();
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) ThrowFileError(path_, errno);
    committed_ = true;
    SyncFolder(folder_);
}

void ReplacingFile::Finish() {
    if (committed_ || !file_.IsOpen()) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    if (::fsync(file_.Get()) != 0) ThrowFileError(path_, errno);
    if (const int error = file_.Close()) ThrowFileError(path_, error);
}

void ReplacingFile::CommitTogether(const std::vector<ReplacingFile*>& files, const std::vector<std::string>& removed) {
    for (ReplacingFile* file : files) {
        if (file->file_.IsOpen()) file->Finish();
        else if (file->committed_) throw Error(file->path_ + ": " + Message::Tr("the file is already complete"));
    }
    // The old file of each target stays reachable under a second name until every rename is done.
    struct Step {
        ReplacingFile* file = nullptr;
        std::string kept;  // the old file's second name; empty when the target was new
        bool moved = false;    // the old file went to that name rather than taking it as well
        bool renamed = false;  // the new file is in the target's place
    };
    std::vector<Step> steps;
    steps.reserve(files.size());
    // The files that go: each moved aside, by its path and its second name.
    std::vector<std::pair<std::string, std::string>> asides;
    auto undo = [&steps, &asides] {
        for (const auto& [path, kept] : asides) ::rename(kept.c_str(), path.c_str());
        for (Step& step : steps) {
            if (step.renamed) {
                if (!step.kept.empty()) ::rename(step.kept.c_str(), step.file->target_.c_str());
                else ::unlink(step.file->target_.c_str());
            } else if (!step.kept.empty()) {
                if (step.moved) ::rename(step.kept.c_str(), step.file->target_.c_str());
                else ::unlink(step.kept.c_str());
            }
        }
    };
    try {
        for (ReplacingFile* file : files) {
            Step step{file, {}, false, false};
            struct stat st;
            if (::lstat(file->target_.c_str(), &st) == 0) {
                const std::string name = file->target_.substr(file->target_.rfind('/') + 1);
                for (int attempt = 0; step.kept.empty(); ++attempt) {
                    std::string pattern = file->folder_ + "/." + name + ".old.XXXXXX";
                    const FileDescriptor probe(::mkstemp(pattern.data()));
                    if (!probe.IsOpen()) ThrowFileError(file->path_, errno);
                    ::unlink(pattern.c_str());
                    if (::link(file->target_.c_str(), pattern.c_str()) == 0) {
                        step.kept = pattern;
                    } else if ((errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) &&
                               ::rename(file->target_.c_str(), pattern.c_str()) == 0) {
                        // A file system without hard links: the old file steps aside instead.
                        step.kept = pattern;
                        step.moved = true;
                    } else if (errno != EEXIST || attempt > 8) {
                        // Without a second name the old file cannot come back: go no further.
                        ThrowFileError(file->path_, errno);
                    }
                }
            }
            steps.push_back(step);
        }
        for (const std::string& path : removed) {
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0) continue;
            const std::size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
            std::string pattern = folder + "/." + path.substr(slash + 1) + ".old.XXXXXX";
            const FileDescriptor probe(::mkstemp(pattern.data()));
            if (!probe.IsOpen()) ThrowFileError(path, errno);
            if (::rename(path.c_str(), pattern.c_str()) != 0) {
                const int error = errno;
                ::unlink(pattern.c_str());
                ThrowFileError(path, error);
            }
            asides.emplace_back(path, pattern);
        }
        for (Step& step : steps) {
            if (::rename(step.file->tempPath_.c_str(), step.file->target_.c_str()) != 0) ThrowFileError(step.file->path_, errno);
            step.renamed = true;
            step.file->committed_ = true;
        }
    } catch (...) {
        undo();
        for (Step& step : steps) step.file->committed_ = false;
        throw;
    }
    for (const Step& step : steps) {
        if (!step.kept.empty()) ::unlink(step.kept.c_str());
    }
    for (const auto& aside : asides) ::unlink(aside.second.c_str());
    // Each folder's entries reach the disk once, however many of the files it holds.
    std::vector<std::string> folders;
    for (const auto& aside : asides) {
        const std::size_t slash = aside.first.rfind('/');
        folders.push_back(slash == std::string::npos ? "." : aside.first.substr(0, slash));
    }
    for (const Step& step : steps) {
        if (std::find(folders.begin(), folders.end(), step.file->folder_) == folders.end()) folders.push_back(step.file->folder_);
    }
    for (const std::string& folder : folders) SyncFolder(folder);
}

long double FreeSpaceFor(const std::string& path) {
    struct statvfs fs {};
    if (::statvfs(FolderOf(ResolvedTarget(path)).c_str(), &fs) != 0) return -1;
    return static_cast<long double>(fs.f_bavail) * static_cast<long double>(fs.f_frsize);
}

bool WriteFileIfAbsent(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw Error(Message::Tr("No file name was given to write"));
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return false;
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(path.rfind('/') + 1);

    std::string pattern = folder + "/." + name + ".XXXXXX";
    FileDescriptor file(::mkstemp(pattern.data()));
    if (!file.IsOpen()) ThrowFileError(path, errno);
    // The temporary name goes on every way out but the rename.
    struct TemporaryName {
        std::string path;
        bool renamed = false;
        ~TemporaryName() {
            if (!renamed) ::unlink(path.c_str());
        }
    } temp{pattern};
    if (::fchmod(file.Get(), NewFileMode()) != 0) ThrowFileError(path, errno);
    if (const int error = WriteAll(file.Get(), bytes)) ThrowFileError(path, error);
    if (::fsync(file.Get()) != 0) ThrowFileError(path, errno);
    if (const int error = file.Close()) ThrowFileError(path, error);
    // A hard link, unlike a rename, refuses a name that is taken; the temporary name goes after.
    if (::link(temp.path.c_str(), path.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    const int error = errno;
    if (error == EEXIST) return false;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) ThrowFileError(path, error);
    // A file system without hard links: between the look and the rename another program could
    // put a file there, a moment this fallback accepts.
    if (::lstat(path.c_str(), &st) == 0) return false;
    if (::rename(temp.path.c_str(), path.c_str()) != 0) ThrowFileError(path, errno);
    temp.renamed = true;
    SyncFolder(folder);
    return true;
}

void WriteFileInPlace(const std::string& path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) ThrowFileError(path, errno);
    const int fd = file.Get();
    struct stat st;
    if (::fstat(fd, &st) != 0) ThrowFileError(path, errno);
    if (S_ISDIR(st.st_mode)) throw Error(path + ": " + FolderNotFileReason());
    if (!S_ISREG(st.st_mode)) throw Error(path + ": " + NotRegularFileReason());
    const off_t size = static_cast<off_t>(bytes.size());
    // Reserving the space first lets a full disk refuse the write before a byte has changed.
    if (size > 0) {
        const int error = ::posix_fallocate(fd, 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) ThrowFileError(path, error);
    }
    if (const int error = WriteAll(fd, bytes, 0)) ThrowFileError(path, error);
    if (::ftruncate(fd, size) != 0) ThrowFileError(path, errno);
    if (::fsync(fd) != 0) ThrowFileError(path, errno);
    if (const int error = file.Close()) ThrowFileError(path, error);
}

}  // namespace ombrelo
