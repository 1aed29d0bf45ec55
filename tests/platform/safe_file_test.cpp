// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-file writer: the target is replaced whole, or left as it was with no temporary file.
#include "platform/safe_file.h"

#include <filesystem>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs the file writers of platform/safe_file.h against a real scratch folder: whole replacement,
// rewriting in place, and creation only where nothing exists. A typical test lays down a starting
// state with WriteBytes or plain system calls, calls one writer, then reads back bytes, mode or
// names. The listing from dir.Names() shows whether a temporary file stayed behind, so it is
// compared as an exact set. Failures come from real conditions such as permission bits, a size
// limit or a small mount. googletest builds a new fixture for each test, so no test sees another's
// folder.
class SafeFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

// The message a refused write must give, exactly.
std::string MessageOf(const std::string& path, const std::string& bytes) {
    try {
        WriteFileReplacing(path, bytes);
    } catch (const Error& e) {
        return e.what();
    }
    // Reached only when nothing was thrown, so a write that goes through fails the caller's
    // comparison instead of passing unnoticed.
    return "(no error)";
}

TEST_F(SafeFileTest, WritesTheBlocksInOrderToANewFile) {
    const std::string path = dir.File("out.nct");
    // The explicit length 7 carries the zero byte, where a plain literal would end the text at
    // "body". The empty block must add nothing: 6 + 0 + 7 + 5 gives the 18 bytes expected below.
    WriteFileReplacing(path, {"start\n", "", std::string_view("body\0\r\n", 7), "stop\n"});
    EXPECT_EQ(ReadBytes(path), std::string("start\nbody\0\r\nstop\n", 18));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, ReplacesAnExistingFileWhole) {
    const std::string path = dir.File("out.dxf");
    // The old file is far longer than either replacement, so any of its 10000 bytes left after the
    // new text would show.
    WriteBytes(path, std::string(10000, 'x'));
    WriteFileReplacing(path, "short");
    EXPECT_EQ(ReadBytes(path), "short");
    WriteFileReplacing(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.dxf"});
}

TEST_F(SafeFileTest, ANewFileGetsTheModeTheUmaskAllows) {
    // The umask belongs to the whole process, so it is put back right after the write. A new file
    // starts from 0666, and 0666 without the bits of 027 is 0640.
    const mode_t saved = ::umask(027);
    WriteFileReplacing(dir.File("a"), "a");
    ::umask(saved);
    EXPECT_EQ(test::ModeOf(dir.File("a")), 0640u);
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsMode) {
    const std::string path = dir.File("kept");
    WriteBytes(path, "old");
    // 0604 is not what a new file gets under the common umasks 022 or 077 (0644 and 0600), so
    // finding it afterwards means the mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    WriteFileReplacing(path, "new");
    EXPECT_EQ(test::ModeOf(path), 0604u);
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(SafeFileTest, ASymbolicLinkStaysAndItsFileIsReplaced) {
    WriteBytes(dir.File("real.ini"), "old");
    // The link's text is relative and is resolved from the folder holding the link, not from the
    // working folder.
    ASSERT_EQ(::symlink("real.ini", dir.File("link.ini").c_str()), 0);
    WriteFileReplacing(dir.File("link.ini"), "new");
    struct stat st {};
    // lstat describes the link itself; stat would follow it and report a regular file even with
    // the link intact.
    ASSERT_EQ(::lstat(dir.File("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(dir.File("real.ini")), "new");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"link.ini", "real.ini"}));
}

TEST_F(SafeFileTest, AFolderIsNoTarget) {
    ::mkdir(dir.File("sub").c_str(), 0700);
    WriteBytes(dir.File("sub/inside"), "kept");
    EXPECT_EQ(MessageOf(dir.File("sub"), "x"), dir.File("sub") + ": is a folder, not a file");
    // The path is quoted as the caller gave it, so the trailing slash appears in the message.
    EXPECT_EQ(MessageOf(dir.File("sub") + "/", "x"), dir.File("sub") + "/: is a folder, not a file");
    EXPECT_EQ(ReadBytes(dir.File("sub/inside")), "kept");
    EXPECT_EQ(dir.Names("sub"), std::set<std::string>{"inside"});
}

TEST_F(SafeFileTest, AFolderThatDoesNotExistIsNamedWithTheReason) {
    const std::string path = dir.File("missing/out.nct");
    EXPECT_EQ(MessageOf(path, "x"), path + ": No such file or directory");
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(SafeFileTest, ADeviceIsNoTarget) {
    // For root, renaming a finished file over this path would put a regular file in the device's
    // place, so the kind has to be checked first.
    EXPECT_EQ(MessageOf("/dev/null", "x"), "/dev/null: is not a regular file");
}

TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = dir.File("out.nct");
    WriteBytes(path, "the old contents\n");
    {
        // The limit plays the part of the full disk: 6000 bytes are asked for where 4096 fit. It
        // ends with this block, before the old contents are checked.
        test::FileSizeLimit limit(4096);
        EXPECT_EQ(MessageOf(path, std::string(3000, 'a') + std::string(3000, 'b')), path + ": File too large");
        // Also when a block boundary falls just where the room runs out.
        try {
            // The first block reaches the limit exactly and still fits; the single byte after it
            // is the one too many.
            WriteFileReplacing(path, {std::string(4096, 'a'), "b"});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": File too large");
        }
    }
    EXPECT_EQ(ReadBytes(path), "the old contents\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, AReadOnlyFolderRefusesAndKeepsTheFile) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = dir.File("ro/out.nct");
    ::mkdir(dir.File("ro").c_str(), 0700);
    WriteBytes(path, "old");
    // 0500 still allows listing the folder and reading the file, which the checks below need, but
    // no new name can be made in it. The file's own mode plays no part.
    ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0500), 0);
    EXPECT_EQ(MessageOf(path, "new"), path + ": Permission denied");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(dir.Names("ro"), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, InPlaceRewritesTheFileItself) {
    const std::string path = dir.File("settings.ini");
    WriteBytes(path, "a much longer old text\n");
    ASSERT_EQ(::chmod(path.c_str(), 0620), 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
    WriteFileInPlace(path, "new\n");
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(ReadBytes(path), "new\n");
    // The same inode number means the file itself was rewritten; a new file renamed over the path
    // would have another. That is why its status is taken before the write.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(test::ModeOf(path), 0620u);
}

TEST_F(SafeFileTest, InPlaceCreatesNothingAndRefusesAFolder) {
    const std::string path = dir.File("none.ini");
    try {
        WriteFileInPlace(path, "x");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": No such file or directory");
    }
    // Unlike the replacing writer, this one must not bring a missing file into being.
    EXPECT_TRUE(dir.Names().empty());
    ::mkdir(dir.File("sub").c_str(), 0700);
    EXPECT_THROW(WriteFileInPlace(dir.File("sub"), "x"), Error);
}

TEST_F(SafeFileTest, InPlaceOnAFullDiskLeavesTheFileAsItWas) {
    const std::string path = dir.File("settings.ini");
    WriteBytes(path, "[WINDOW]\nTOP=1\n");
    {
        test::FileSizeLimit limit(1024);
        // In place there is no second copy, so a half-done write would damage the target itself.
        // 2048 bytes are refused under a limit of 1024, and the 15 old bytes must survive.
        EXPECT_THROW(WriteFileInPlace(path, std::string(2048, 'x')), Error);
    }
    EXPECT_EQ(ReadBytes(path), "[WINDOW]\nTOP=1\n");
}

// A maker of the text that fails half way, after blocks are already in the temporary file: the
// old file stays as it was and nothing is left behind.
TEST_F(SafeFileTest, AFailureWhileTheTextIsMadeLeavesTheOldFile) {
    const std::string path = dir.File("out.nct");
    WriteBytes(path, "old");
    try {
        // Declared inside the try, so the throw destroys it uncommitted before the checks after
        // the handler run.
        ReplacingFile file(path);
        file.Write(std::string(TextSink::BlockSize, 'a'));
        file.Write("more");
        throw Error("the engine gave up");
    } catch (const Error& e) {
        // Comparing the text shows that the error is the one thrown above and not one from Write.
        EXPECT_STREQ(e.what(), "the engine gave up");
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});

    ReplacingFile file(path);
    file.Write("new ");
    file.Write("text");
    EXPECT_EQ(ReadBytes(path), "old");  // nothing shows before the commit
    file.Commit();
    EXPECT_EQ(ReadBytes(path), "new text");
    EXPECT_THROW(file.Write("late"), Error);
    // The object is still alive here, so it is Commit and not the destructor that has to leave no
    // temporary name.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});
}

// The free space is checked before the first byte: a file system too small for the output
// refuses it with both figures, and the target stays as it was.
TEST_F(SafeFileTest, NoRoomIsRefusedBeforeAnythingIsWritten) {
    if (!test::RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string small = dir.File("small");
    std::filesystem::create_directory(small);
    if (std::system(("mount -t tmpfs -o size=1m ombrelo-test '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    // Unmounts on every way out of the test, and before the fixture removes its folder, which a
    // live mount would prevent. Objects declared later are destroyed earlier, so the writers below
    // are gone by then.
    struct Unmount {
        std::string path;
        ~Unmount() { [[maybe_unused]] const int ignored = std::system(("umount '" + path + "'").c_str()); }
    } unmount{small};
    const std::string path = small + "/out.dxf";
    WriteBytes(path, "old");
    try {
        ReplacingFile file(path, 5'000'000);
        ADD_FAILURE() << "5 MB accepted on a 1 MB file system";
    } catch (const Error& e) {
        // The needed figure is fixed, 5,000,000 bytes being 5.0 MB, but the free one depends on
        // what the file system uses itself, so a pattern allows for that.
        EXPECT_THAT(std::string(e.what()),
                    ::testing::MatchesRegex(".*/out\\.dxf: not enough free space: the file needs about 5\\.0 MB, "
                                            "[01]\\.[0-9] MB are free"));
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(test::TempDir::NamesIn(small), std::set<std::string>{"out.dxf"});
    // The size is only an estimate for the space check; writing 3 bytes after announcing 1000
    // still commits.
    ReplacingFile fits(path, 1000);
    fits.Write("new");
    fits.Commit();
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(SafeFileTest, IfAbsentWritesANewFileWithTheUmasksModeAndNoTemporaryFile) {
    const std::string path = dir.File("start.nct");
    // The character after \0 is the letter O, so the octal escape ends there and the literal holds
    // exactly 7 bytes.
    EXPECT_TRUE(WriteFileIfAbsent(path, std::string_view("%\r\n\0O1\n", 7)));
    EXPECT_EQ(ReadBytes(path), std::string("%\r\n\0O1\n", 7));
    // umask can only be read by setting it, hence the change to 0 and back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(test::ModeOf(path), 0666u & ~mask);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"start.nct"});
}

TEST_F(SafeFileTest, IfAbsentNeverTouchesWhatIsThere) {
    WriteBytes(dir.File("own.nct"), "the user's own\n");
    // A test for existence that follows links would call this name free, and writing through the
    // link would create gone.nct. The link itself counts as something being there.
    ASSERT_EQ(::symlink(dir.File("gone.nct").c_str(), dir.File("dangling.nct").c_str()), 0);
    ::mkdir(dir.File("folder.nct").c_str(), 0700);
    for (const char* name : {"own.nct", "dangling.nct", "folder.nct"})
        EXPECT_FALSE(WriteFileIfAbsent(dir.File(name), "sample\n")) << name;
    EXPECT_EQ(ReadBytes(dir.File("own.nct")), "the user's own\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone.nct")));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"own.nct", "dangling.nct", "folder.nct"}));
}

TEST_F(SafeFileTest, IfAbsentOnAFullDiskLeavesNoFileAtAll) {
    const std::string path = dir.File("stop.nct");
    {
        test::FileSizeLimit limit(1024);
        try {
            WriteFileIfAbsent(path, std::string(2048, 'x'));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": File too large");
        }
    }
    EXPECT_TRUE(dir.Names().empty());
    // A missing folder is an error, not the false that means the name is taken.
    EXPECT_THROW(WriteFileIfAbsent(dir.File("missing/stop.nct"), "x"), Error);
}

}  // namespace
}  // namespace ombrelo
