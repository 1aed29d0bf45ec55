// The whole-file writer: the target is replaced whole, or left as it was with no temporary file.
#include "platform/safe_file.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/error.h"
#include "tests/platform/temp_folder.h"

namespace ombrelo {
namespace {

using test::FileBytes;
using test::PutFile;

class SafeFileTest : public ::testing::Test {
protected:
    test::TempFolder dir;
};

// The message a refused write must give, exactly.
std::string MessageOf(const std::string& path, const std::string& bytes) {
    try {
        WriteFileReplacing(path, bytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(SafeFileTest, WritesTheBlocksInOrderToANewFile) {
    const std::string path = dir.File("out.nct");
    WriteFileReplacing(path, {"start\n", "", std::string_view("body\0\r\n", 7), "stop\n"});
    EXPECT_EQ(FileBytes(path), std::string("start\nbody\0\r\nstop\n", 18));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, ReplacesAnExistingFileWhole) {
    const std::string path = dir.File("out.dxf");
    PutFile(path, std::string(10000, 'x'));
    WriteFileReplacing(path, "short");
    EXPECT_EQ(FileBytes(path), "short");
    WriteFileReplacing(path, "");
    EXPECT_EQ(FileBytes(path), "");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.dxf"});
}

TEST_F(SafeFileTest, ANewFileGetsTheModeTheUmaskAllows) {
    const mode_t saved = ::umask(027);
    WriteFileReplacing(dir.File("a"), "a");
    ::umask(saved);
    EXPECT_EQ(test::ModeOf(dir.File("a")), 0640u);
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsMode) {
    const std::string path = dir.File("kept");
    PutFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    WriteFileReplacing(path, "new");
    EXPECT_EQ(test::ModeOf(path), 0604u);
    EXPECT_EQ(FileBytes(path), "new");
}

TEST_F(SafeFileTest, ASymbolicLinkStaysAndItsFileIsReplaced) {
    PutFile(dir.File("real.ini"), "old");
    ASSERT_EQ(::symlink("real.ini", dir.File("link.ini").c_str()), 0);
    WriteFileReplacing(dir.File("link.ini"), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FileBytes(dir.File("real.ini")), "new");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"link.ini", "real.ini"}));
}

TEST_F(SafeFileTest, AFolderIsNoTarget) {
    ::mkdir(dir.File("sub").c_str(), 0700);
    PutFile(dir.File("sub/inside"), "kept");
    EXPECT_EQ(MessageOf(dir.File("sub"), "x"), dir.File("sub") + ": is a folder, not a file");
    EXPECT_EQ(MessageOf(dir.File("sub") + "/", "x"), dir.File("sub") + "/: is a folder, not a file");
    EXPECT_EQ(FileBytes(dir.File("sub/inside")), "kept");
    EXPECT_EQ(dir.Names("sub"), std::set<std::string>{"inside"});
}

TEST_F(SafeFileTest, AFolderThatDoesNotExistIsNamedWithTheReason) {
    const std::string path = dir.File("missing/out.nct");
    EXPECT_EQ(MessageOf(path, "x"), path + ": No such file or directory");
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(SafeFileTest, ADeviceIsNoTarget) {
    EXPECT_EQ(MessageOf("/dev/null", "x"), "/dev/null: is not a regular file");
}

TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = dir.File("out.nct");
    PutFile(path, "the old contents\n");
    {
        test::FileSizeLimit limit(4096);
        EXPECT_EQ(MessageOf(path, std::string(3000, 'a') + std::string(3000, 'b')), path + ": File too large");
        // Also when a block boundary falls just where the room runs out.
        try {
            WriteFileReplacing(path, {std::string(4096, 'a'), "b"});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": File too large");
        }
    }
    EXPECT_EQ(FileBytes(path), "the old contents\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, AReadOnlyFolderRefusesAndKeepsTheFile) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = dir.File("ro/out.nct");
    ::mkdir(dir.File("ro").c_str(), 0700);
    PutFile(path, "old");
    ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0500), 0);
    EXPECT_EQ(MessageOf(path, "new"), path + ": Permission denied");
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(dir.Names("ro"), std::set<std::string>{"out.nct"});
}

TEST_F(SafeFileTest, InPlaceRewritesTheFileItself) {
    const std::string path = dir.File("settings.ini");
    PutFile(path, "a much longer old text\n");
    ASSERT_EQ(::chmod(path.c_str(), 0620), 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
    WriteFileInPlace(path, "new\n");
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(FileBytes(path), "new\n");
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
    EXPECT_TRUE(dir.Names().empty());
    ::mkdir(dir.File("sub").c_str(), 0700);
    EXPECT_THROW(WriteFileInPlace(dir.File("sub"), "x"), Error);
}

TEST_F(SafeFileTest, InPlaceOnAFullDiskLeavesTheFileAsItWas) {
    const std::string path = dir.File("settings.ini");
    PutFile(path, "[WINDOW]\nTOP=1\n");
    {
        test::FileSizeLimit limit(1024);
        EXPECT_THROW(WriteFileInPlace(path, std::string(2048, 'x')), Error);
    }
    EXPECT_EQ(FileBytes(path), "[WINDOW]\nTOP=1\n");
}

TEST_F(SafeFileTest, IfAbsentWritesANewFileWithTheUmasksModeAndNoTemporaryFile) {
    const std::string path = dir.File("start.nct");
    EXPECT_TRUE(WriteFileIfAbsent(path, std::string_view("%\r\n\0O1\n", 7)));
    EXPECT_EQ(FileBytes(path), std::string("%\r\n\0O1\n", 7));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(test::ModeOf(path), 0666u & ~mask);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"start.nct"});
}

TEST_F(SafeFileTest, IfAbsentNeverTouchesWhatIsThere) {
    PutFile(dir.File("own.nct"), "the user's own\n");
    ASSERT_EQ(::symlink(dir.File("gone.nct").c_str(), dir.File("dangling.nct").c_str()), 0);
    ::mkdir(dir.File("folder.nct").c_str(), 0700);
    for (const char* name : {"own.nct", "dangling.nct", "folder.nct"})
        EXPECT_FALSE(WriteFileIfAbsent(dir.File(name), "sample\n")) << name;
    EXPECT_EQ(FileBytes(dir.File("own.nct")), "the user's own\n");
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
    EXPECT_THROW(WriteFileIfAbsent(dir.File("missing/stop.nct"), "x"), Error);
}

}  // namespace
}  // namespace ombrelo
