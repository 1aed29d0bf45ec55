// Whole-file writes that replace the target or leave it as it was: temporary file, flush, rename.
#include "platform/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/error.h"

namespace ombrelo {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw Error(path + ": " + std::strerror(error));
}

// The temporary file while it is being written: closed and removed on every way out that does
// not end in the rename.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // close() can report a failed write-back of the data; after it the descriptor is gone anyway.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    void Renamed() { renamed_ = true; }

private:
    int fd_;
    std::string path_;
    bool renamed_ = false;
};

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
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::initializer_list<std::string_view> blocks) {
    if (path.empty()) throw Error("No file name was given to write");
    const std::string target = ResolvedTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(path, errno);
    if (name.empty() || name == "." || name == ".." || (exists && S_ISDIR(old.st_mode))) {
        throw Error(path + ": is a folder, not a file");
    }
    if (exists && !S_ISREG(old.st_mode)) throw Error(path + ": is not a regular file");

    std::string pattern = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) Fail(path, errno);
    TempFile temp(fd, pattern);

    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Mostly only root can give the file back to its owner; otherwise the new file is ours.
            [[maybe_unused]] const int refused = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) Fail(path, errno);
    } else if (::fchmod(fd, NewFileMode()) != 0) {
        Fail(path, errno);
    }
    for (std::string_view block : blocks) {
        if (const int error = WriteAll(fd, block)) Fail(path, error);
    }
    if (::fsync(fd) != 0) Fail(path, errno);
    if (const int error = temp.Close()) Fail(path, error);
    if (::rename(temp.Path().c_str(), target.c_str()) != 0) Fail(path, errno);
    temp.Renamed();
    SyncFolder(folder);
}

bool WriteFileIfAbsent(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw Error("No file name was given to write");
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    std::string pattern = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) Fail(path, errno);
    TempFile temp(fd, pattern);
    if (::fchmod(fd, NewFileMode()) != 0) Fail(path, errno);
    if (const int error = WriteAll(fd, bytes)) Fail(path, error);
    if (::fsync(fd) != 0) Fail(path, errno);
    if (const int error = temp.Close()) Fail(path, error);
    // A hard link, unlike a rename, refuses a name that is taken; the temporary name goes after.
    if (::link(temp.Path().c_str(), path.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    const int error = errno;
    if (error == EEXIST) return false;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) Fail(path, error);
    // A file system without hard links: between the look and the rename another program could
    // put a file there, a moment this fallback accepts.
    if (::lstat(path.c_str(), &st) == 0) return false;
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) Fail(path, errno);
    temp.Renamed();
    SyncFolder(folder);
    return true;
}

void WriteFileInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail(path, errno);
    TempFile file(fd, path);
    file.Renamed();  // it is the file itself: never remove it
    struct stat st;
    if (::fstat(fd, &st) != 0) Fail(path, errno);
    if (S_ISDIR(st.st_mode)) throw Error(path + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw Error(path + ": is not a regular file");
    const off_t size = static_cast<off_t>(bytes.size());
    // Reserving the space first lets a full disk refuse the write before a byte has changed.
    if (size > 0) {
        const int error = ::posix_fallocate(fd, 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) Fail(path, error);
    }
    if (const int error = WriteAll(fd, bytes, 0)) Fail(path, error);
    if (::ftruncate(fd, size) != 0) Fail(path, errno);
    if (::fsync(fd) != 0) Fail(path, errno);
    if (const int error = file.Close()) Fail(path, error);
}

}  // namespace ombrelo
