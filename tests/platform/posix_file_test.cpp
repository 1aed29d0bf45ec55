// SPDX-License-Identifier: GPL-3.0-or-later
// The file module: what an open for reading finds, and the path helpers.
#include "platform/posix_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

// Opens real entries of a temporary folder and compares what comes back, then checks the helpers
// that work on a path's text alone. OpenForReading reports failure in its result, as an error
// number beside the descriptor and the kind; the kind has a meaning here only when that number is
// 0. OpenRegularFile builds a refusal out of the kind and throws an Error instead.
TEST(OpenForReading, TellsWhatItFoundWithoutBlocking) {
    test::TempDir dir;
    test::WriteBytes(dir.File("file"), "abc");
    std::filesystem::create_directory(dir.File("folder"));
    // Nothing opens the other end of this FIFO, so an open that waited for a writer would hang the
    // test.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
        FileKind kind;
    } cases[] = {
        {dir.File("file"), 0, FileKind::Regular},
        {dir.File("folder"), 0, FileKind::Folder},
        {dir.File("fifo"), 0, FileKind::Other},
        {"/dev/null", 0, FileKind::Other},
        {dir.File("missing"), ENOENT, FileKind::Regular},
        {dir.File("file") + "/below", ENOTDIR, FileKind::Regular},
    };
    for (const auto& c : cases) {
        const OpenedFile opened = OpenForReading(c.path);
        EXPECT_EQ(opened.error, c.error) << c.path;
        EXPECT_EQ(opened.file.IsOpen(), c.error == 0) << c.path;
        if (c.error == 0) {
            EXPECT_EQ(opened.kind, c.kind) << c.path;
        }
    }
    FileDescriptor file = OpenRegularFile(dir.File("file"), "folder");
    EXPECT_EQ(ReadWhole(file.Get(), dir.File("file")), "abc");
    try {
        OpenRegularFile(dir.File("fifo"), "folder");
        ADD_FAILURE() << "a FIFO opened as a regular file";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("fifo") + ": is not a regular file");
    }
}

TEST(PathHelpers, FolderAndExtension) {
    EXPECT_EQ(FolderOf("name"), ".");
    EXPECT_EQ(FolderOf("/name"), "/");
    EXPECT_EQ(FolderOf("a/b/name"), "a/b");
    EXPECT_EQ(LowerCaseExtension("/x/Photo.JPG"), ".jpg");
    // The dot belongs to the folder x.d; the last part of the path has none, so there is no
    // extension.
    EXPECT_EQ(LowerCaseExtension("/x.d/photo"), "");
    EXPECT_EQ(LowerCaseExtension("photo."), ".");
    EXPECT_EQ(LowerCaseExtension("写真.Bmp"), ".bmp");
}

}  // namespace
}  // namespace ombrelo
