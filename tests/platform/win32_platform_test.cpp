// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer on Windows: what an open for reading finds, Japanese names through the wide
// calls, the whole-file writes and their refusals, the free space, the paths and the process.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <windows.h>

#include "engine/base/error.h"
#include "core/settings/install_paths.h"
#include "platform/posix_file.h"
#include "platform/process.h"
#include "platform/safe_file.h"
#include "support/files.h"

namespace ombrelo {
namespace {

// Runs the platform layer against the real Windows system: opening and reading, the whole-file
// writers, free space, installed places, path splitting and process queries. Paths travel as UTF-8
// strings, and Wide turns one into UTF-16 where a test asks the system directly. Refusals go
// through ErrorText or a local handler so that their wording can be compared. Tests that need
// files make their own TempDir and check its names for leftovers.
std::wstring Wide(const std::string& utf8) { return test::PathOf(utf8).wstring(); }

std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    // No refusal has this text, so an action that succeeds fails the comparison in the caller.
    return "(no error)";
}

TEST(Win32File, OpenForReadingTellsWhatItFound) {
    test::TempDir dir;
    test::WriteBytes(dir.File("file"), "abc");
    std::filesystem::create_directory(test::PathOf(dir.File("folder")));
    // Where an error is expected the kind is only a filler and is not compared. The last two rows
    // differ for Windows, which reports a missing file and a missing folder on the way with
    // separate codes; both have to arrive as ENOENT.
    const struct {
        std::string path;
        int error;
        FileKind kind;
    } cases[] = {
        {dir.File("file"), 0, FileKind::Regular},
        {dir.File("folder"), 0, FileKind::Folder},
        {"NUL", 0, FileKind::Other},
        {dir.File("missing"), ENOENT, FileKind::Regular},
        {dir.File("missing") + "/below", ENOENT, FileKind::Regular},
    };
    for (const auto& c : cases) {
        const OpenedFile opened = OpenForReading(c.path);
        EXPECT_EQ(opened.error, c.error) << c.path;
        EXPECT_EQ(opened.file.IsOpen(), c.error == 0) << c.path;
        if (c.error == 0) EXPECT_EQ(opened.kind, c.kind) << c.path;
    }
    // The second argument is the wording for a folder only, so a device gets the fixed text even
    // though one was passed.
    EXPECT_EQ(ErrorText([&] { OpenRegularFile("NUL", "folder"); }), "NUL: is not a regular file");
    EXPECT_EQ(ErrorText([&] { OpenRegularFile(dir.File("folder"), "a folder"); }), dir.File("folder") + ": a folder");
    EXPECT_EQ(ErrorText([&] { OpenRegularFile(dir.File("missing"), "x"); }),
              dir.File("missing") + ": No such file or directory");
}

TEST(Win32File, JapaneseNamesInBothDirections) {
    test::TempDir dir;
    const std::string folder = dir.File("加工データ");
    std::filesystem::create_directory(test::PathOf(folder));
    const std::string path = folder + "/傘の絵.nct";
    WriteFileReplacing(path, {"%\r\n", "G92\r\n"});
    // The system sees the name itself, not its bytes in another code page.
    EXPECT_NE(::GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(test::TempDir::NamesIn(test::PathOf(folder)), std::set<std::string>{"傘の絵.nct"});

    FileDescriptor file = OpenRegularFile(path, "folder");
    char head[3] = {};
    // Three bytes from offset 1 skip the percent sign and take the line end and the G. Carriage
    // returns must come through untouched, which a text-mode read would not do.
    EXPECT_EQ(ReadAt(file.Get(), head, sizeof head, 1, path), 3u);
    EXPECT_EQ(std::string(head, 3), "\r\nG");
    // A read at an offset leaves the position where it was.
    EXPECT_EQ(ReadWhole(file.Get(), path), "%\r\nG92\r\n");
    std::FILE* stream = StreamOver(file, "rb");
    ASSERT_NE(stream, nullptr);
    // The stream has taken over the open file, so fclose is the one place that closes it; a
    // descriptor still holding it would close it a second time.
    EXPECT_FALSE(file.IsOpen());
    std::fclose(stream);
}

TEST(Win32SafeFile, ReplacesWholeOrLeavesAsItWas) {
    test::TempDir dir;
    const std::string path = dir.File("out.nct");
    test::WriteBytes(path, "old");
    WriteFileReplacing(path, "new contents");
    EXPECT_EQ(test::ReadBytes(path), "new contents");

    {
        // Leaving the block without Commit drops the half-written text along with its temporary
        // file.
        ReplacingFile unfinished(path);
        unfinished.Write("half");
    }
    EXPECT_EQ(test::ReadBytes(path), "new contents");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.nct"});

    std::filesystem::create_directory(test::PathOf(dir.File("folder")));
    EXPECT_EQ(ErrorText([&] { WriteFileReplacing(dir.File("folder"), "x"); }), dir.File("folder") + ": is a folder, not a file");
    EXPECT_EQ(ErrorText([&] { WriteFileReplacing(dir.File("none/x.nct"), "x"); }),
              dir.File("none/x.nct") + ": No such file or directory");
}

TEST(Win32SafeFile, IfAbsentAndInPlace) {
    test::TempDir dir;
    const std::string path = dir.File("start.nct");
    EXPECT_TRUE(WriteFileIfAbsent(path, "first"));
    // A taken name is reported by the return value and not by an error, and the text is not
    // written.
    EXPECT_FALSE(WriteFileIfAbsent(path, "second"));
    EXPECT_EQ(test::ReadBytes(path), "first");

    WriteFileInPlace(path, "longer text");
    EXPECT_EQ(test::ReadBytes(path), "longer text");
    // The second text is shorter than the first, so the file must also be cut: without that, 5 new
    // bytes would be followed by the last 6 of the old 11.
    WriteFileInPlace(path, "short");
    EXPECT_EQ(test::ReadBytes(path), "short");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"start.nct"});

    EXPECT_TRUE(IsWritableRegularFile(path));
    // Takes the path of a file and answers for the folder around it.
    EXPECT_TRUE(FolderTakesNewFiles(path));
    EXPECT_FALSE(IsWritableRegularFile(dir.File("missing")));
    // The names are listed again because asking whether a file or folder can be written must leave
    // nothing behind.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"start.nct"});
}

TEST(Win32SafeFile, FreeSpaceRefusesWhatCannotFit) {
    test::TempDir dir;
    const std::string path = dir.File("big.nct");
    EXPECT_GT(FreeSpaceFor(path), 0);
    // Passing means simply returning; a throw here would fail the test.
    CheckFreeSpace(path, 1000);
    try {
        // 10^18 still fits a signed 64-bit number, and divided by a million it gives the
        // 1000000000000.0 MB looked for below.
        CheckFreeSpace(path, 1000000000000000000LL);
        ADD_FAILURE() << "an exabyte fitted";
    } catch (const NotEnoughSpace& e) {
        // Only the start of the message is compared, since the free figure depends on the machine.
        EXPECT_NE(std::string(e.what()).find(path + ": not enough free space: the file needs about 1000000000000.0 MB"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Win32Places, InstalledUnderBinWithSettingsInApplicationData) {
    test::TempDir dir;
    const std::string prefix = dir.File("Program Files/傘");
    std::filesystem::create_directories(test::PathOf(prefix + "/bin"));
    std::filesystem::create_directories(test::PathOf(prefix + "/share/ombrelo"));
    test::WriteBytes(prefix + "/share/ombrelo/start.nct", "%\r\nG90\r\n");
    test::WriteBytes(prefix + "/share/ombrelo/stop.nct", "M30\r\n");

    // With no bin folder around the program there is no installation to find, and the result is
    // empty.
    EXPECT_FALSE(InstalledPlacesFor(dir.File("ombrelo.exe"), {}).has_value());  // the portable folder
    const auto places = InstalledPlacesFor(prefix + "/bin/ombrelo.exe", {});
    ASSERT_TRUE(places.has_value());
    EXPECT_EQ(places->dataFolder, prefix + "/share/ombrelo");
    EXPECT_EQ(places->configFolder, ApplicationDataFolder() + "/Ombrelo");
    EXPECT_EQ(places->settingsFile, ApplicationDataFolder() + "/Ombrelo/ombrelo.ini");

    // The first start copies the samples; the user's own file is never replaced.
    InstalledPlaces mine = *places;
    // Pointed into the scratch folder before anything is copied, so that the samples do not land
    // in the real application data of whoever runs the test.
    mine.configFolder = dir.File("ユーザー/AppData/Roaming/Ombrelo");
    std::filesystem::create_directories(test::PathOf(mine.configFolder));
    test::WriteBytes(mine.configFolder + "/stop.nct", "my own");
    // start.nct is missing from the settings folder and gets copied; stop.nct was put there
    // beforehand and must keep its text.
    ProvideSampleFragments(mine);
    EXPECT_EQ(test::ReadBytes(mine.configFolder + "/start.nct"), "%\r\nG90\r\n");
    EXPECT_EQ(test::ReadBytes(mine.configFolder + "/stop.nct"), "my own");
}

TEST(Win32Paths, BothSeparatorsAndDrives) {
    EXPECT_EQ(FolderOf("C:\\work\\sheet.nct"), "C:\\work");
    EXPECT_EQ(FolderOf("C:/work/sheet.nct"), "C:/work");
    // A root keeps its separator, because "C:" alone means the current folder of that drive.
    EXPECT_EQ(FolderOf("C:\\sheet.nct"), "C:\\");
    EXPECT_EQ(FolderOf("\\sheet.nct"), "\\");
    EXPECT_EQ(FolderOf("sheet.nct"), ".");
    EXPECT_EQ(FileNameOf("C:\\作業\\傘.jpg"), "傘.jpg");
    EXPECT_EQ(LowerCaseExtension("C:\\pictures.d\\Photo.JPG"), ".jpg");
    // The dot belongs to the folder's name, so the search for an extension must not go past the
    // last separator.
    EXPECT_EQ(LowerCaseExtension("C:\\pictures.d\\photo"), "");
    EXPECT_EQ(Utf8Of(PathFromUtf8("C:/作業/傘.jpg")), "C:/作業/傘.jpg");
}

TEST(Win32Process, ExecutableFoldersAndReasons) {
    const std::string executable = ExecutableFile();
    EXPECT_EQ(LowerCaseExtension(executable), ".exe");
    // Windows itself reports backslashes; with forward ones, the path can be joined and compared
    // with others built using "/".
    EXPECT_EQ(executable.find('\\'), std::string::npos) << executable;
    EXPECT_TRUE(PathFromUtf8(executable).is_absolute()) << executable;
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(executable)));

    const std::string appData = ApplicationDataFolder();
    EXPECT_TRUE(PathFromUtf8(appData).is_absolute()) << appData;
    EXPECT_TRUE(AccountHomeFolder().empty());

    EXPECT_FALSE(EnvironmentVariable("OMBRELO_SURELY_UNSET").has_value());
    {
        test::ScopedEnvironment set("OMBRELO_TEST_VALUE", "abc");
        // An absent value compares unequal to the text, so a failure is reported here without an
        // exception.
        EXPECT_EQ(EnvironmentVariable("OMBRELO_TEST_VALUE"), "abc");
    }
    // The variable was seen a moment ago, so this also shows that each query looks at the current
    // environment and not at a remembered value.
    EXPECT_FALSE(EnvironmentVariable("OMBRELO_TEST_VALUE").has_value());

    // An error with no text of ours gets the system's own.
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    SetSystemReasonsLanguage(true);
    // The system words this text in its own language, so only its presence can be checked.
    EXPECT_FALSE(OtherSystemReason(EINVAL).empty());
}

}  // namespace
}  // namespace ombrelo
