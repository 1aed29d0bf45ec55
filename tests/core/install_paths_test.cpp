// SPDX-License-Identifier: GPL-3.0-or-later
// Build folder or installed prefix, the settings folder the desktop's rules give, and the sample
// fragments copied at the first start without ever touching the user's own.
#include "core/settings/install_paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScopedEnvironment;
using test::TempDir;
using test::WriteBytes;

// Builds small folder trees in scratch folders and checks which places the program derives from
// its executable's path and from two environment variables. InstalledPrefix decides whether this
// is an installation, ConfigFolder picks the settings folder, and InstalledPlacesFor joins the two
// into one set of paths without creating anything. ProvideSampleFragments then works on such a
// set: it makes the missing folders and copies samples where the user has no file of that name.
// The fixture near the end builds an installed tree for those copying tests.
TEST(InstalledPrefix, FollowsTheExecutablesFolderAndTheSharedDataFolder) {
    const struct {
        const char* name;
        // Paths in the table are relative to the scratch folder, and parent folders are made along
        // with them, so usr/share/ombrelo also brings usr/share.
        std::vector<const char*> folders;  // made under the scratch folder
        std::vector<const char*> files;
        const char* executable;
        const char* prefix;  // nullptr: a build or portable folder
    } cases[] = {
        {"build folder", {"build/bin"}, {}, "build/bin/ombrelo", nullptr},
        {"installed in /usr", {"usr/bin", "usr/share/ombrelo"}, {}, "usr/bin/ombrelo", "usr"},
        {"batch in /usr/local", {"usr/local/bin", "usr/local/share/ombrelo"}, {}, "usr/local/bin/ombrelo-batch",
         "usr/local"},
        {"share/ombrelo is a file", {"opt/bin", "opt/share"}, {"opt/share/ombrelo"}, "opt/bin/ombrelo", nullptr},
        {"another program's share", {"x/bin", "x/share/other"}, {}, "x/bin/ombrelo", nullptr},
        {"portable folder not named bin", {"tools/ombrelo", "tools/share/ombrelo"}, {}, "tools/ombrelo/ombrelo",
         nullptr},
        {"share beside the executable", {"p/bin/share/ombrelo"}, {}, "p/bin/ombrelo", nullptr},
        {"Bin is not bin", {"q/Bin", "q/share/ombrelo"}, {}, "q/Bin/ombrelo", nullptr},
        {"dots in the path", {"r/bin", "r/share/ombrelo"}, {}, "r/bin/../bin/./ombrelo", "r"},
    };
    for (const auto& c : cases) {
        // A new tree for each row, because a share/ombrelo left from an earlier row could make a
        // later one look installed.
        TempDir dir;
        for (const char* folder : c.folders) fs::create_directories(dir.Path() / folder);
        for (const char* file : c.files) WriteBytes(dir.File(file), "");
        // The executable itself is not created in any row, so the answer rests on its path and the
        // folders around it. A prefix needs a parent folder named exactly bin and a folder
        // share/ombrelo next to that bin.
        const std::optional<std::string> prefix = InstalledPrefix(dir.File(c.executable));
        if (c.prefix) {
            // Comparing the optional directly with a string also fails when it is empty, so no
            // separate check is needed.
            EXPECT_EQ(prefix, dir.File(c.prefix)) << c.name;
        } else {
            EXPECT_EQ(prefix, std::nullopt) << c.name;
        }
    }
}

TEST(InstalledPrefix, ASharedDataFolderReachedThroughALinkCounts) {
    TempDir dir;
    fs::create_directories(dir.Path() / "usr/bin");
    fs::create_directories(dir.Path() / "usr/share/data");
    // The shared folder is a symbolic link to usr/share/data, so the test for a folder has to
    // follow the link rather than look at the link itself.
    fs::create_directory_symlink(dir.Path() / "usr/share/data", dir.Path() / "usr/share/ombrelo");
    EXPECT_EQ(InstalledPrefix(dir.File("usr/bin/ombrelo")), dir.File("usr"));
}

// A value counts when it begins with a slash: cfg, ./cfg and ~/cfg are passed over as if unset,
// and the tilde is not expanded. A trailing slash does not double, and HOME may be empty as long
// as XDG_CONFIG_HOME is absolute.
TEST(ConfigFolder, XdgConfigHomeWhenAbsoluteElseDotConfigInHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;  // nullptr: an error
    } cases[] = {
        {"/srv/cfg", "/home/u", "/srv/cfg/ombrelo"},
        {"/srv/cfg/", "/home/u", "/srv/cfg/ombrelo"},
        {"", "/home/u", "/home/u/.config/ombrelo"},
        {"cfg", "/home/u", "/home/u/.config/ombrelo"},
        {"./cfg", "/home/u", "/home/u/.config/ombrelo"},
        {"~/cfg", "/home/u", "/home/u/.config/ombrelo"},
        {"/srv/cfg", "", "/srv/cfg/ombrelo"},
        {"", "/", "/.config/ombrelo"},
        {"", "", nullptr},
        {"cfg", "home/u", nullptr},
    };
    for (const auto& c : cases) {
        // The two values are passed in as a struct, so these rows leave the variables of the
        // running process alone.
        const PlaceEnvironment environment{c.xdg, c.home};
        if (c.folder) {
            EXPECT_EQ(ConfigFolder(environment), c.folder) << c.xdg << " | " << c.home;
        } else {
            // Written out instead of EXPECT_THROW because the text of the error is compared as
            // well. ADD_FAILURE records a call that returns normally and lets the remaining rows
            // run.
            try {
                ConfigFolder(environment);
                ADD_FAILURE() << "no error for " << c.xdg << " | " << c.home;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "No folder for the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder");
            }
        }
    }
}

TEST(ProcessEnvironment, ReadsTheVariablesAndTakesAMissingHomeFromTheAccount) {
    {
        // The block ends the life of these two objects before the loop below sets the same
        // variables again.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "/srv/cfg");
        ScopedEnvironment home("HOME", "/home/someone");
        const PlaceEnvironment environment = ProcessEnvironment();
        EXPECT_EQ(environment.xdgConfigHome, "/srv/cfg");
        EXPECT_EQ(environment.home, "/home/someone");
    }
    // Without the cast the list would mix nullptr_t with char pointers and its element type could
    // not be deduced. The null pointer stands for an unset HOME; unset, empty and relative must
    // all lead to the account's folder.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnvironment variable("HOME", home);
        const PlaceEnvironment environment = ProcessEnvironment();
        EXPECT_EQ(environment.xdgConfigHome, "");
        // ASSERT rather than EXPECT, since front() on an empty string in the next line is
        // undefined.
        ASSERT_FALSE(environment.home.empty()) << (home ? home : "(unset)");
        EXPECT_EQ(environment.home.front(), '/');
        EXPECT_EQ(ConfigFolder(environment), (fs::path(environment.home) / ".config/ombrelo").string());
    }
}

TEST(InstalledPlaces, SettingsAndFragmentsInTheConfigFolderHelpInShare) {
    TempDir dir;
    fs::create_directories(dir.Path() / "usr/bin");
    fs::create_directories(dir.Path() / "usr/share/ombrelo");
    const auto places = InstalledPlacesFor(dir.File("usr/bin/ombrelo"), {"", dir.File("home")});
    // Stops the test here if there is no result, because the lines below dereference it.
    ASSERT_TRUE(places);
    EXPECT_EQ(places->dataFolder, dir.File("usr/share/ombrelo"));
    EXPECT_EQ(places->configFolder, dir.File("home/.config/ombrelo"));
    EXPECT_EQ(places->settingsFile, dir.File("home/.config/ombrelo/ombrelo.ini"));
    // Looking the places up creates nothing.
    EXPECT_FALSE(fs::exists(dir.Path() / "home"));
}

TEST(InstalledPlaces, ABuildFolderNeedsNoHome) {
    TempDir dir;
    fs::create_directories(dir.Path() / "build/bin");
    // With both variables empty ConfigFolder would throw. An empty result instead shows that the
    // prefix is decided first and the settings folder is not asked for outside an installation.
    EXPECT_EQ(InstalledPlacesFor(dir.File("build/bin/ombrelo"), {"", ""}), std::nullopt);
}

// An installed prefix with its two samples, and a user's home without a settings folder yet.
class SampleFragmentsTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object. The home folder is made without .config, so
    // the copying has to create two levels. One sample has CR LF line ends and the other plain LF,
    // which would expose a copy that converts them.
    void SetUp() override {
        fs::create_directories(dir.Path() / "usr/share/ombrelo");
        fs::create_directories(dir.Path() / "home");
        WriteBytes(dir.File("usr/share/ombrelo/start.nct"), "%\r\nO0100(SAMPLE)\r\n");
        WriteBytes(dir.File("usr/share/ombrelo/stop.nct"), "M30\n%\n");
        places.dataFolder = dir.File("usr/share/ombrelo");
        places.configFolder = dir.File("home/.config/ombrelo");
        places.settingsFile = dir.File("home/.config/ombrelo/ombrelo.ini");
    }
    std::string Config(const char* name) const { return dir.File(std::string("home/.config/ombrelo/") + name); }

    TempDir dir;
    InstalledPlaces places;
};

TEST_F(SampleFragmentsTest, TheFirstStartMakesTheFoldersAndCopiesBothSamplesAsTheyAre) {
    ProvideSampleFragments(places);
    // Compares the whole set of names, so a file too many fails the test just as a missing one
    // does.
    EXPECT_EQ(dir.Names("home/.config/ombrelo"), (std::set<std::string>{"start.nct", "stop.nct"}));
    EXPECT_EQ(ReadBytes(Config("start.nct")), "%\r\nO0100(SAMPLE)\r\n");
    EXPECT_EQ(ReadBytes(Config("stop.nct")), "M30\n%\n");
    // The keyword struct is needed because a function of the same name hides the type.
    struct stat base {};
    ASSERT_EQ(::stat(dir.File("home/.config").c_str(), &base), 0);
    // The mask removes the file type bits that st_mode carries as well. A .config made here is
    // open to its owner alone, as 0700 says.
    EXPECT_EQ(base.st_mode & 0777, 0700u);
    // The settings file itself is left to the first write.
    EXPECT_FALSE(fs::exists(places.settingsFile));
}

TEST_F(SampleFragmentsTest, TheUsersOwnFragmentsAreNeverReplaced) {
    fs::create_directories(places.configFolder);
    WriteBytes(Config("start.nct"), "");  // an empty fragment is a choice too
    ProvideSampleFragments(places);
    // The empty file is still empty while the missing stop.nct arrived beside it: the decision is
    // made file by file, and existence counts, not size.
    EXPECT_EQ(ReadBytes(Config("start.nct")), "");
    EXPECT_EQ(ReadBytes(Config("stop.nct")), "M30\n%\n");

    WriteBytes(Config("stop.nct"), "M30(EDITED)\n");
    // The second call meets a sample that differs from the user's file and is newer; neither
    // difference may lead to a copy.
    WriteBytes(places.dataFolder + "/stop.nct", "M30(A NEWER SAMPLE)\n");
    ProvideSampleFragments(places);
    EXPECT_EQ(ReadBytes(Config("stop.nct")), "M30(EDITED)\n");
    EXPECT_EQ(dir.Names("home/.config/ombrelo"), (std::set<std::string>{"start.nct", "stop.nct"}));
}

// The folder is merged, not skipped: the user already has posts with one file in it, and
// classic-wrapped.post is still added. README stays behind because it lacks the .post ending.
TEST_F(SampleFragmentsTest, TheSamplePostsGoIntoAPostsFolderUnlessTheUserHasOne) {
    fs::create_directories(places.dataFolder + "/posts");
    WriteBytes(places.dataFolder + "/posts/iso-punch.post", "[start]\n%\n");
    WriteBytes(places.dataFolder + "/posts/classic-wrapped.post", "[start]\n{start.nct}\n");
    WriteBytes(places.dataFolder + "/posts/README", "not a post");
    fs::create_directories(places.configFolder + "/posts");
    WriteBytes(Config("posts/iso-punch.post"), "[start]\n% (MINE)\n");
    ProvideSampleFragments(places);
    EXPECT_EQ(dir.Names("home/.config/ombrelo/posts"), (std::set<std::string>{"classic-wrapped.post", "iso-punch.post"}));
    EXPECT_EQ(ReadBytes(Config("posts/iso-punch.post")), "[start]\n% (MINE)\n");
    EXPECT_EQ(ReadBytes(Config("posts/classic-wrapped.post")), "[start]\n{start.nct}\n");
}

TEST_F(SampleFragmentsTest, TheSampleProfilesGoIntoTheirFoldersUnlessTheUserHasThem) {
    for (const char* folder : {"/machines", "/materials"}) {
        fs::create_directories(places.dataFolder + folder);
        // The folder's name goes into the content, so a.ini copied from machines into materials,
        // or the reverse, would be noticed.
        WriteBytes(places.dataFolder + folder + "/a.ini", std::string("[") + folder + "]\n");
        WriteBytes(places.dataFolder + folder + "/notes.txt", "no profile");
    }
    // Comes after the loop, which creates the materials folder this file is written into.
    WriteBytes(places.dataFolder + "/materials/steel.ini", "[MATERIAL]\nDensity=7850\n");
    fs::create_directories(places.configFolder + "/materials");
    WriteBytes(Config("materials/steel.ini"), "[MATERIAL]\nDensity=7800\n");
    ProvideSampleFragments(places);
    // The user had no machines folder, so it is created, and notes.txt is left out because it is
    // no .ini file.
    EXPECT_EQ(dir.Names("home/.config/ombrelo/machines"), std::set<std::string>{"a.ini"});
    EXPECT_EQ(dir.Names("home/.config/ombrelo/materials"), (std::set<std::string>{"a.ini", "steel.ini"}));
    EXPECT_EQ(ReadBytes(Config("machines/a.ini")), "[/machines]\n");
    EXPECT_EQ(ReadBytes(Config("materials/a.ini")), "[/materials]\n");
    EXPECT_EQ(ReadBytes(Config("materials/steel.ini")), "[MATERIAL]\nDensity=7800\n");
}

TEST_F(SampleFragmentsTest, AnExistingBaseFolderKeepsItsMode) {
    fs::create_directories(dir.Path() / "home/.config");
    // The mode is set explicitly, as the one create_directories gives depends on the umask. 0755
    // differs from the 0700 of a newly made folder, so a mode set on an existing one would show.
    ASSERT_EQ(::chmod(dir.File("home/.config").c_str(), 0755), 0);
    ProvideSampleFragments(places);
    EXPECT_EQ(test::ReadBytes(Config("stop.nct")), "M30\n%\n");
    struct stat base {};
    ASSERT_EQ(::stat(dir.File("home/.config").c_str(), &base), 0);
    EXPECT_EQ(base.st_mode & 0777, 0755u);
}

TEST_F(SampleFragmentsTest, WhatCannotBeCopiedIsLeftMissingWithoutAnError) {
    // The file has to go first, since a folder cannot be created under a name that a file holds.
    fs::remove(places.dataFolder + "/stop.nct");
    fs::create_directory(places.dataFolder + "/stop.nct");  // a folder is no sample
    ProvideSampleFragments(places);
    // start.nct still arrives, so a sample that cannot be copied does not hold up the others.
    EXPECT_EQ(dir.Names("home/.config/ombrelo"), std::set<std::string>{"start.nct"});

    // The settings folder's place is taken by a file: nothing can be made, nothing is thrown.
    InstalledPlaces blocked = places;
    WriteBytes(dir.File("home/blocked"), "a file");
    // This path runs through a regular file, so creating the folder must fail whatever the
    // permissions are, even for root.
    blocked.configFolder = dir.File("home/blocked/ombrelo");
    EXPECT_NO_THROW(ProvideSampleFragments(blocked));
    // The file in the way must also keep its content; making room by removing or overwriting it
    // would be wrong.
    EXPECT_EQ(ReadBytes(dir.File("home/blocked")), "a file");
}

}  // namespace
}  // namespace ombrelo
