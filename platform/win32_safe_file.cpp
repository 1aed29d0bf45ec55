// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes over the wide Win32 calls: a temporary file beside the target, flushed to the
// disk, then put in the target's place by ReplaceFileW (which keeps the target's attributes and
// permissions) or MoveFileExW with write-through.
#include "platform/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <random>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"
#include "platform/win32_text.h"

namespace ombrelo {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Writes everything or gives an error number. WriteFile counts in 32 bits, so a block goes out in
// pieces of at most 1 GiB (3 GiB takes at least three calls), and a short write continues from the
// first byte not yet taken.
int WriteAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(handle, bytes.data(), want, &n, nullptr)) return LastError();
        // A write that succeeds without taking a byte would loop for ever, so it counts as a full
        // disk.
        if (n == 0) return ENOSPC;
        bytes.remove_prefix(n);
    }
    return 0;
}

// A new file of our own beside the target, named ".NAME.XXXXXX" as on the other systems. Gives
// its descriptor, or -1 with `error` set.
int MakeTemporaryFile(const std::string& folder, const std::string& name, std::string& tempPath, int& error) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "/." + name + ".";
        // The array's size includes the terminating zero, so the subtraction leaves 36 characters
        // to choose from.
        for (int i = 0; i < 6; ++i) candidate += digits[random() % (sizeof digits - 1)];
        const std::wstring wide = WidePath(candidate);
        if (wide.empty()) {
            error = ENOENT;
            return -1;
        }
        // CREATE_NEW makes the check for a free name and the creation one step, so a clash only
        // leads to another candidate. The share mode of 0 keeps others from opening the file while
        // it is open, which is why it has to be closed before it is moved or deleted.
        HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = ErrorFromWin32(code);
            return -1;
        }
        // From here the descriptor owns the handle, and closing the descriptor closes both. Only
        // when this fails must the handle be closed, and the new file deleted, by hand.
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(handle);
            ::DeleteFileW(wide.c_str());
            error = EMFILE;
            return -1;
        }
        // Set only on success: the destructor takes an empty path to mean there is nothing to
        // delete.
        tempPath = candidate;
        return fd;
    }
    error = EEXIST;
    return -1;
}

// Flushes and closes the file; 0 or the error number.
int FlushAndClose(FileDescriptor& file) {
    if (!::FlushFileBuffers(HandleOf(file.Get()))) {
        // The error is read before Close, whose own system calls could overwrite it.
        const int error = LastError();
        file.Close();
        return error;
    }
    return file.Close();
}

// 0 when nothing is at the path, the attributes' error otherwise; `attributes` says what is there.
int LookAt(const std::wstring& path, DWORD& attributes) {
    // Callers need both results: 0 with INVALID_FILE_ATTRIBUTES means the name is free, 0 with
    // other attributes means something is there.
    attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return 0;
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : ErrorFromWin32(code);
}

}  // namespace

// All checks on the target come before the temporary file is made. A constructor that throws gets
// no destructor call, so a check placed after that point would leave the file behind.
ReplacingFile::ReplacingFile(const std::string& path, long long expectedBytes) : path_(path) {
    if (path.empty()) throw Error(Message::Tr("No file name was given to write"));
    target_ = path;
    folder_ = FolderOf(target_);
    const std::string name = FileNameOf(target_);
    const std::wstring wide = WidePath(target_);
    if (wide.empty()) ThrowFileError(path, ENOENT);

    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (const int error = LookAt(wide, attributes)) ThrowFileError(path, error);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (name.empty() || name == "." || name == ".." || (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        throw Error(path + ": " + FolderNotFileReason());
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE)) throw Error(path + ": " + NotRegularFileReason());
    // A negative size means the caller does not know it, and the check for space is left out.
    if (expectedBytes >= 0) CheckFreeSpace(path, expectedBytes);

    int error = 0;
    file_ = FileDescriptor(MakeTemporaryFile(folder_, name, tempPath_, error));
    if (!file_.IsOpen()) ThrowFileError(path, error);
}

ReplacingFile::~ReplacingFile() {
    // Closing comes first, since Windows does not delete a file that is open without delete
    // sharing. After a commit the temporary name no longer belongs to this object.
    file_.Close();
    if (!committed_ && !tempPath_.empty()) ::DeleteFileW(WidePath(tempPath_).c_str());
}

// The bytes go to the temporary file only, so the target keeps its old content until the commit.
// Errors name the target's path, the one the caller knows.
void ReplacingFile::Write(std::string_view block) {
    if (committed_ || !file_.IsOpen()) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    if (const int error = WriteAll(HandleOf(file_.Get()), block)) ThrowFileError(path_, error);
}

void ReplacingFile::Commit() {
    if (committed_) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    // The file is already closed when the caller ran Finish itself; the replacement then starts at
    // once.
    if (file_.IsOpen()) Finish();
    const std::wstring target = WidePath(target_);
    const std::wstring temp = WidePath(tempPath_);
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    // The returned error is ignored on purpose of the next test: when the attributes cannot be
    // read they stay invalid, and the move is tried and reports its own failure.
    LookAt(target, attributes);
    // ReplaceFileW keeps what the target's file was (its attributes and permissions); a target
    // that is gone by now, or that it cannot handle, is replaced by the move.
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ThrowFileError(path_, LastError());
    }
    // Set only after the replacement worked, so after a failure the destructor still removes the
    // temporary file.
    committed_ = true;
}

// Flushes and closes the temporary file without touching the target. Afterwards Write throws, but
// Commit and CommitTogether still accept the file.
void ReplacingFile::Finish() {
    if (committed_ || !file_.IsOpen()) throw Error(path_ + ": " + Message::Tr("the file is already complete"));
    if (const int error = FlushAndClose(file_)) ThrowFileError(path_, error);
}

// Commits several files as a group: finish them all, move the old files aside, move the new ones
// in, then delete the old ones. A failure during the moves runs the steps backward and is thrown
// on. The pointers must not be null, and the objects stay the caller's.
void ReplacingFile::CommitTogether(const std::vector<ReplacingFile*>& files, const std::vector<std::string>& removed) {
    for (ReplacingFile* file : files) {
        // Flushing everything first brings out write errors while no target has been moved yet. A
        // file that was finished but not committed passes both tests.
        if (file->file_.IsOpen()) file->Finish();
        else if (file->committed_) throw Error(file->path_ + ": " + Message::Tr("the file is already complete"));
    }
    // Each old file steps aside under a name of its own until every new one is in place.
    struct Step {
        ReplacingFile* file = nullptr;
        std::wstring kept;  // empty when the target was new
        bool renamed = false;
    };
    std::vector<Step> steps;
    steps.reserve(files.size());
    // The files that go: each moved aside, by its path and its second name.
    std::vector<std::pair<std::wstring, std::wstring>> asides;
    // Puts back what the lists record. The results of these moves are not checked, since the first
    // error is already on its way to the caller.
    auto undo = [&steps, &asides] {
        for (const auto& [path, kept] : asides) ::MoveFileExW(kept.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
        for (Step& step : steps) {
            const std::wstring target = WidePath(step.file->target_);
            // The new file has to go first: the move back has no MOVEFILE_REPLACE_EXISTING and
            // would refuse a taken name.
            if (step.renamed) ::DeleteFileW(target.c_str());
            if (!step.kept.empty()) ::MoveFileExW(step.kept.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    };
    try {
        for (const std::string& path : removed) {
            const std::wstring wide = WidePath(path);
            DWORD attributes = INVALID_FILE_ATTRIBUTES;
            LookAt(wide, attributes);
            // A file that is already gone needs no removal; a path whose attributes cannot be read
            // is passed over in the same way.
            if (attributes == INVALID_FILE_ATTRIBUTES) continue;
            std::string keptPath;
            int error = 0;
            // The empty file reserves an unused name in the same folder: "a.txt" gets
            // ".a.txt.old." and six random characters. It is closed at once because the move below
            // has to replace it.
            FileDescriptor probe(MakeTemporaryFile(FolderOf(path), FileNameOf(path) + ".old", keptPath, error));
            if (!probe.IsOpen()) ThrowFileError(path, error);
            probe.Close();
            const std::wstring kept = WidePath(keptPath);
            if (!::MoveFileExW(wide.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                // Read before the placeholder is deleted, as that call may change the last error.
                const int moveError = LastError();
                ::DeleteFileW(kept.c_str());
                ThrowFileError(path, moveError);
            }
            // Recorded only after the move worked, so undo never tries to bring back a file that
            // did not leave its place.
            asides.emplace_back(wide, kept);
        }
        for (ReplacingFile* file : files) {
            Step step{file, {}, false};
            const std::wstring target = WidePath(file->target_);
            DWORD attributes = INVALID_FILE_ATTRIBUTES;
            LookAt(target, attributes);
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                std::string keptPath;
                int error = 0;
                // The same reservation as for the removed files, here for the target that is about
                // to be replaced.
                FileDescriptor probe(MakeTemporaryFile(file->folder_, FileNameOf(file->target_) + ".old", keptPath, error));
                if (!probe.IsOpen()) ThrowFileError(file->path_, error);
                probe.Close();
                const std::wstring kept = WidePath(keptPath);
                if (!::MoveFileExW(target.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                    const int moveError = LastError();
                    ::DeleteFileW(kept.c_str());
                    ThrowFileError(file->path_, moveError);
                }
                step.kept = kept;
            }
            // The step is listed before the new file moves in. If that move fails, undo finds the
            // kept name and restores the old file, while `renamed`, still false, stops it from
            // deleting anything at the target.
            steps.push_back(step);
            Step& added = steps.back();
            // The target's name is free by now, so the move may not replace anything; if another
            // program has taken the name, the move fails and the group is undone.
            if (!::MoveFileExW(WidePath(file->tempPath_).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
                ThrowFileError(file->path_, LastError());
            added.renamed = true;
            file->committed_ = true;
        }
    } catch (...) {
        undo();
        // Clears the mark on files that had already moved in, so their destructors treat them as
        // uncommitted again.
        for (Step& step : steps) step.file->committed_ = false;
        throw;
    }
    // The old copies are deleted only when every new file is in place. A failure here is ignored
    // and leaves at most a stray copy.
    for (const Step& step : steps) {
        if (!step.kept.empty()) ::DeleteFileW(step.kept.c_str());
    }
    for (const auto& aside : asides) ::DeleteFileW(aside.second.c_str());
}

long double FreeSpaceFor(const std::string& path) {
    ULARGE_INTEGER available{};
    const std::wstring folder = WidePath(FolderOf(path));
    // -1 stands for an unknown amount, which keeps it apart from a full disk's 0. The call's first
    // result is the space open to this user, so quotas count.
    if (folder.empty() || !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<long double>(available.QuadPart);
}

// Gives true when the file was written and false when the name was taken, leaving what is there
// untouched; other failures throw.
bool WriteFileIfAbsent(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw Error(Message::Tr("No file name was given to write"));
    const std::wstring wide = WidePath(path);
    if (wide.empty()) ThrowFileError(path, ENOENT);
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (const int error = LookAt(wide, attributes)) ThrowFileError(path, error);
    if (attributes != INVALID_FILE_ATTRIBUTES) return false;

    std::string tempPath;
    int error = 0;
    FileDescriptor file(MakeTemporaryFile(FolderOf(path), FileNameOf(path), tempPath, error));
    if (!file.IsOpen()) ThrowFileError(path, error);
    // The temporary name goes on every way out but the move.
    struct TemporaryName {
        std::wstring path;
        bool moved = false;
        ~TemporaryName() {
            if (!moved) ::DeleteFileW(path.c_str());
        }
    } temp{WidePath(tempPath)};
    if (const int e = WriteAll(HandleOf(file.Get()), bytes)) ThrowFileError(path, e);
    if (const int e = FlushAndClose(file)) ThrowFileError(path, e);
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken in the meantime.
    if (!::MoveFileExW(temp.path.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        // Someone created the file after the check above; the caller gets the same answer as if it
        // had been there from the start.
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return false;
        ThrowFileError(path, ErrorFromWin32(code));
    }
    temp.moved = true;
    return true;
}

// Overwrites the existing file itself instead of replacing it, so it keeps its identity and
// attributes. A missing file is an error here, and a failure midway can leave old and new bytes
// mixed.
void WriteFileInPlace(const std::string& path, std::string_view bytes) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) ThrowFileError(path, ENOENT);
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (const int error = LookAt(wide, attributes)) ThrowFileError(path, error);
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowFileError(path, ENOENT);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw Error(path + ": " + FolderNotFileReason());
    // OPEN_EXISTING does not empty the file; the cut comes at the end. Others may read meanwhile
    // but not write.
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowFileError(path, LastError());
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        ThrowFileError(path, EMFILE);
    }
    // From here the descriptor closes the handle on every throw.
    FileDescriptor file(fd);
    if (::GetFileType(handle) != FILE_TYPE_DISK) throw Error(path + ": " + NotRegularFileReason());
    // Reserving the space first lets a full disk refuse the write before a byte has changed.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (!bytes.empty() && !::SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation)) {
        const int error = LastError();
        // Only a full disk ends the write here. Other refusals are passed over, because the
        // reservation is just an early test and WriteAll reports real failures.
        if (error == ENOSPC) ThrowFileError(path, error);
    }
    if (const int error = WriteAll(handle, bytes)) ThrowFileError(path, error);
    // Cuts off what is left of a longer old content: 4 bytes written over 10 leave the position at
    // 4, and the file ends there. With no bytes at all the file becomes empty.
    if (!::SetEndOfFile(handle)) ThrowFileError(path, LastError());
    if (const int error = FlushAndClose(file)) ThrowFileError(path, error);
}

}  // namespace ombrelo
