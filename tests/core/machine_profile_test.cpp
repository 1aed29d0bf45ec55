// SPDX-License-Identifier: GPL-3.0-or-later
// Machine profiles: every key read, refused values their defaults with a warning naming each,
// unknown keys warned about, the profile [OPTION] Machine names, and the folder's list.
#include "core/profiles/machine_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/sheet/sheet.h"
#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

// Follows a machine profile from its text to its effect on a sheet. The fixture writes profile
// texts into a temporary folder and reads them back, so the tests can compare the resulting
// Machine and the exact warnings. A bad value costs a warning and its default, while a profile
// that cannot be read is an error. Later tests go one level up: the settings file names a profile
// in the folder beside it, and BuildSheetGrid drops the holes that machine cannot punch.
class MachineProfileTest : public ::testing::Test {
protected:
    // The file name matters as well as the content: its stem becomes the machine's name when no
    // Name is given, and the full name opens each warning. Calling this again with the same name
    // overwrites the earlier profile.
    Machine Read(const std::string& content, std::vector<std::string>& warnings, const std::string& name = "press.ini") const {
        const std::string path = folder.File(name);
        test::WriteBytes(path, content);
        // The number is the hit limit for a profile without MaxHits, as the tests passing 1234 and
        // 77 show.
        return ReadMachineProfile(path, 1'000'000, warnings);
    }
    // GoogleTest builds a new fixture object for each test, so profiles written by one test are
    // not there in the next.
    test::TempDir folder;
};

TEST_F(MachineProfileTest, DefaultsForAProfileWithoutKeys) {
    // A key with an empty or blank value is treated like a missing key, so the third text gives
    // the defaults without a warning.
    for (const char* content : {"", "[MACHINE]\n", "[MACHINE]\nTravelX=\nClamps= \nHitRate=\n"}) {
        std::vector<std::string> warnings;
        Machine expected;
        expected.name = "press";
        EXPECT_EQ(Read(content, warnings), expected) << content;
        EXPECT_TRUE(warnings.empty()) << content;
    }
}

TEST_F(MachineProfileTest, EveryKeyRead) {
    std::vector<std::string> warnings;
    // Blanks around the commas of Clamps are part of the test. The values must come out as 400,
    // 1000 and 1600 all the same.
    const Machine machine = Read(
        "[MACHINE]\nName=Large press\nTravelX=2500\nTravelY=1250.5\nClamps=400, 1000 ,1600\nClampWidth=90\n"
        "ClampDepth=35\nClampClear=5\nSpeedX=100\nSpeedY=70\nAcceleration=12\nHitRate=1:900,5:500,25:300\n"
        "ToolChange=3\nReposition=8\nSheetLoad=20\nRepositions=1\nRepositionMax=1200\nMaxHits=50000\n",
        warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(machine.name, "Large press");
    EXPECT_EQ(machine.travelX, 2500.0);
    EXPECT_EQ(machine.travelY, 1250.5);
    EXPECT_EQ(machine.clamps, (std::vector<double>{400.0, 1000.0, 1600.0}));
    EXPECT_EQ(machine.clampWidth, 90.0);
    EXPECT_EQ(machine.clampDepth, 35.0);
    EXPECT_EQ(machine.clampClear, 5.0);
    EXPECT_EQ(machine.speedX, 100.0);
    EXPECT_EQ(machine.speedY, 70.0);
    EXPECT_EQ(machine.acceleration, 12.0);
    EXPECT_EQ(machine.hitRate, (std::vector<HitRatePoint>{{1.0, 900.0}, {5.0, 500.0}, {25.0, 300.0}}));
    EXPECT_EQ(machine.toolChange, 3.0);
    EXPECT_EQ(machine.reposition, 8.0);
    EXPECT_EQ(machine.sheetLoad, 20.0);
    EXPECT_EQ(machine.repositions, 1);
    EXPECT_EQ(machine.repositionMax, 1200.0);
    EXPECT_EQ(machine.maxHits, 50000);
    // RepositionMax follows TravelX when it is not given; MaxHits the [OPTION] one.
    const Machine other = ReadMachineProfile((test::WriteBytes(folder.File("b.ini"), "[machine]\ntravelx=2000\n"), folder.File("b.ini")),
                                             1234, warnings);
    EXPECT_EQ(other.repositionMax, 2000.0);
    EXPECT_EQ(other.maxHits, 1234);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MachineProfileTest, RefusedValuesAreTheirDefaultsEachNamed) {
    // Each line stands alone in its profile, so the result must equal the defaults throughout. A
    // list is refused as a whole: "400," does not yield one clamp, and "1:900,5" does not yield
    // one pair. ToolChange=1e9 is a proper number that fails on its range.
    struct Case {
        const char* line;
        const char* warning;
    } cases[] = {
        {"TravelX=0", "press.ini: [MACHINE] TravelX=0: not a number from 1 to 100000; the default is used"},
        {"TravelY=far", "press.ini: [MACHINE] TravelY=far: not a number from 1 to 100000; the default is used"},
        {"Clamps=400;1000", "press.ini: [MACHINE] Clamps=400;1000: not a list of positions from 0 to 100000 such as 400,1000,1600; the default is used"},
        {"Clamps=400,", "press.ini: [MACHINE] Clamps=400,: not a list of positions from 0 to 100000 such as 400,1000,1600; the default is used"},
        {"ClampWidth=-1", "press.ini: [MACHINE] ClampWidth=-1: not a number from 0 to 10000; the default is used"},
        {"SpeedX=0", "press.ini: [MACHINE] SpeedX=0: not a number from 0.1 to 10000; the default is used"},
        {"Acceleration=inf", "press.ini: [MACHINE] Acceleration=inf: not a number from 0.01 to 1000; the default is used"},
        {"HitRate=0", "press.ini: [MACHINE] HitRate=0: not a rate above 0 or step:rate pairs with rising steps such as 1:900,5:500,25:300; the default is used"},
        {"HitRate=5:500,1:900", "press.ini: [MACHINE] HitRate=5:500,1:900: not a rate above 0 or step:rate pairs with rising steps such as 1:900,5:500,25:300; the default is used"},
        {"HitRate=1:900,5", "press.ini: [MACHINE] HitRate=1:900,5: not a rate above 0 or step:rate pairs with rising steps such as 1:900,5:500,25:300; the default is used"},
        {"Repositions=1.5", "press.ini: [MACHINE] Repositions=1.5: not a whole number from 0 to 100; the default is used"},
        {"MaxHits=-3", "press.ini: [MACHINE] MaxHits=-3: not a whole number from 0 to 1000000000; the default is used"},
        {"ToolChange=1e9", "press.ini: [MACHINE] ToolChange=1e9: not a number from 0 to 3600; the default is used"},
        {"Clamp=400", "press.ini: [MACHINE] Clamp: no key of a machine profile; ignored"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        Machine expected;
        expected.name = "press";
        EXPECT_EQ(Read(std::string("[MACHINE]\n") + c.line + "\n", warnings), expected) << c.line;
        // Comparing the whole list also proves that a refused value is reported once and brings no
        // further warnings with it.
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.line;
    }
    // Each refused key of one profile is named, and the others still read.
    std::vector<std::string> warnings;
    const Machine machine = Read("[MACHINE]\nTravelX=wide\nTravelY=800\nClamps=a,b\nRepositions=-1\n", warnings);
    EXPECT_EQ(machine.travelX, 1250.0);
    // RepositionMax was not given, so it follows TravelX, and here that means the default 1250
    // that replaced the refused "wide".
    EXPECT_EQ(machine.repositionMax, 1250.0);
    EXPECT_EQ(machine.travelY, 800.0);
    EXPECT_TRUE(machine.clamps.empty());
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("TravelX=wide"), std::string::npos);
    // Warnings come in the order the reader asks for the keys, not in the order of the file:
    // Repositions stands after Clamps in the text but is reported before it.
    EXPECT_NE(warnings[1].find("Repositions=-1"), std::string::npos);
    EXPECT_NE(warnings[2].find("Clamps=a,b"), std::string::npos);
}

TEST_F(MachineProfileTest, TheClampsThatMustGripAndTheTonnage) {
    struct Case {
        const char* lines;
        std::int32_t minClamps;  // as MinClampsOf gives it
        double tonnage;
        std::size_t warnings;
    } cases[] = {
        {"", 0, 0.0, 0},                                    // no clamps: none needed
        {"Clamps=400\n", 1, 0.0, 0},                         // the one there is
        {"Clamps=400,1000,1600\n", 2, 0.0, 0},               // two of three
        {"Clamps=400,1000,1600\nMinClamps=3\nTonnage=300\n", 3, 300.0, 0},
        {"Clamps=400,1000\nMinClamps=1.5\nTonnage=-1\n", 2, 0.0, 2},  // refused: the defaults
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const Machine machine = Read(std::string("[MACHINE]\n") + c.lines, warnings);
        // Without MinClamps the answer is two, or the number of clamps when there are fewer. Three
        // clamps therefore need two, one needs one, and none needs none.
        EXPECT_EQ(MinClampsOf(machine), c.minClamps) << c.lines;
        EXPECT_EQ(machine.tonnage, c.tonnage) << c.lines;
        EXPECT_EQ(warnings.size(), c.warnings) << c.lines;
    }
    // A clamp grips when its whole width lies over the sheet: 80 wide about 400 + 100 is 460 .. 540.
    Machine machine;
    machine.clamps = {400.0, 1000.0};
    machine.clampWidth = 80.0;
    // The clamp at 1000 covers 960 to 1040, so a sheet ending at 1040 is just held; touching the
    // edge counts as gripping. One millimetre less, as in the next line, loses it.
    EXPECT_EQ(GrippingClamps(machine, 0.0, 1040.0), 2);
    EXPECT_EQ(GrippingClamps(machine, 0.0, 1039.0), 1);
    // Shifted by 100, the clamps cover 460 to 540 and 1060 to 1140. The second lies beyond a sheet
    // of 1039 and is held again when the sheet reaches 1140.
    EXPECT_EQ(GrippingClamps(machine, 100.0, 1039.0), 1);
    EXPECT_EQ(GrippingClamps(machine, 100.0, 1140.0), 2);
    // The near edge counts too: the first clamp moves to 39 and covers -1 to 79, sticking out by
    // one millimetre, while the second covers 599 to 679 and still grips.
    EXPECT_EQ(GrippingClamps(machine, -361.0, 2000.0), 1);
}

TEST_F(MachineProfileTest, TheParkPositionBothAxesWithinTheReach) {
    // Both limits belong to the range, so 0 and 0 is a real park position and 1250 is allowed with
    // the default TravelX. The upper limit in the warning is the travel of that axis.
    struct Case {
        const char* lines;
        bool parks;
        double x, y;
        const char* warning;  // the one warning's reason, or none
    } cases[] = {
        {"", false, 0, 0, nullptr},
        {"ParkX=600\nParkY=1200\n", true, 600, 1200, nullptr},
        {"TravelX=2500\nParkX=0\nParkY=0\n", true, 0, 0, nullptr},
        {"ParkY=1200\nParkX=1250\nTravelY=1300\n", true, 1250, 1200, nullptr},  // the reach read first
        {"ParkX=600\n", false, 0, 0, "ParkX=600: a park position needs both ParkX and ParkY"},
        {"ParkY=10\n", false, 0, 0, "ParkY=10: a park position needs both ParkX and ParkY"},
        {"ParkX=1300\nParkY=10\n", false, 0, 0, "ParkX=1300: not a number from 0 to 1250 (TravelX)"},
        {"ParkX=10\nParkY=-1\n", false, 0, 0, "ParkY=-1: not a number from 0 to 1250 (TravelY)"},
        {"ParkX=x\nParkY=5\n", false, 0, 0, "ParkX=x: not a number from 0 to 1250 (TravelX)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const Machine machine = Read(std::string("[MACHINE]\n") + c.lines, warnings);
        EXPECT_EQ(machine.Parks(), c.parks) << c.lines;
        // parkX must be empty even where ParkX was a good value but ParkY was missing or refused.
        // A machine has both coordinates or neither.
        EXPECT_EQ(machine.parkX.has_value(), c.parks) << c.lines;
        if (c.parks) {
            EXPECT_EQ(*machine.parkX, c.x) << c.lines;
            EXPECT_EQ(*machine.parkY, c.y) << c.lines;
        }
        // An ASSERT, because the check below reads warnings[0] and must not run on an empty list.
        ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u) << c.lines;
        if (c.warning) {
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
    }
}

TEST_F(MachineProfileTest, AProfileThatCannotBeReadIsAnError) {
    std::vector<std::string> warnings;
    EXPECT_THROW(ReadMachineProfile(folder.File("none.ini"), 1, warnings), Error);
    // A folder can carry a profile's name, so finding the path is not enough to treat it as a
    // readable profile.
    std::filesystem::create_directory(folder.File("folder.ini"));
    EXPECT_THROW(ReadMachineProfile(folder.File("folder.ini"), 1, warnings), Error);
    // This needs no failure for a missing throw, since the same call is already expected to throw
    // above. What is added is that the message names the file.
    try {
        ReadMachineProfile(folder.File("none.ini"), 1, warnings);
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("none.ini"), std::string::npos) << error.what();
    }
}

TEST_F(MachineProfileTest, TheProfileTheSettingsChoose) {
    const std::string settings = folder.File("ombrelo.ini");
    // Checked before the folder is created, which shows that the path is derived from the settings
    // file's place alone.
    EXPECT_EQ(MachinesFolderFor(settings), folder.File("machines"));
    std::filesystem::create_directory(folder.File("machines"));
    test::WriteBytes(folder.File("machines/small.ini"), "[MACHINE]\nName=Small\nTravelX=1000\nTravelX=5\n");
    // The option holds the file name without its ending, and blanks around it are dropped. An
    // empty one means no machine and is no error. "../machines/small" is refused although it leads
    // to an existing profile, because a name may not contain a path.
    struct Case {
        const char* option;
        bool chosen;
        bool error;
    } cases[] = {
        {"", false, false}, {"Machine=\n", false, false}, {"Machine=small\n", true, false},
        {"Machine= small \n", true, false}, {"Machine=large\n", false, true}, {"Machine=../machines/small\n", false, true},
        {"Machine=.hidden\n", false, true},
    };
    for (const Case& c : cases) {
        test::WriteBytes(settings, std::string("[OPTION]\n") + c.option);
        std::vector<std::string> warnings;
        const MachineChoice choice = ReadChosenMachine(ProfileFile(settings), 77, warnings);
        EXPECT_EQ(choice.machine.has_value(), c.chosen) << c.option;
        // A bad choice is returned as text in error rather than thrown, so the caller can carry on
        // reading the other settings.
        EXPECT_EQ(!choice.error.empty(), c.error) << c.option << choice.error;
        if (choice.machine) {
            EXPECT_EQ(choice.machine->name, "Small");
            // TravelX stands twice in small.ini, as 1000 and then 5, and the first one counts.
            EXPECT_EQ(choice.machine->travelX, 1000.0);
            EXPECT_EQ(choice.machine->maxHits, 77);
        }
    }
}

TEST_F(MachineProfileTest, TheFolderListsItsProfilesByName) {
    // A folder that does not exist gives an empty list and no error, as for a user who has set up
    // no profiles.
    EXPECT_TRUE(ListMachineProfiles(folder.File("machines")).empty());
    std::filesystem::create_directory(folder.File("machines"));
    // Written before a-small so that the order of creation differs from the expected order by
    // name.
    test::WriteBytes(folder.File("machines/b-large.ini"), "[MACHINE]\nName=Large press\n");
    test::WriteBytes(folder.File("machines/a-small.ini"), "[MACHINE]\nTravelX=1000\n");
    test::WriteBytes(folder.File("machines/.hidden.ini"), "");
    test::WriteBytes(folder.File("machines/notes.txt"), "");
    // Together with the hidden file and the text file above, this must be left out: its ending
    // fits, but it is a folder.
    std::filesystem::create_directory(folder.File("machines/dir.ini"));
    const std::vector<MachineListing> found = ListMachineProfiles(folder.File("machines"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "a-small");
    // Without a Name the title falls back to the file's stem, whereas name is the stem in both
    // entries and is what [OPTION] Machine takes.
    EXPECT_EQ(found[0].title, "a-small");
    EXPECT_EQ(found[1].name, "b-large");
    EXPECT_EQ(found[1].title, "Large press");
    EXPECT_EQ(found[1].path, folder.File("machines/b-large.ini"));
}

TEST_F(MachineProfileTest, TheSheetIsBuiltForTheChosenMachine) {
    const std::string settings = folder.File("ombrelo.ini");
    std::filesystem::create_directory(folder.File("machines"));
    // The clamp covers x 40 to 60 and reaches 10 deep with no extra clearance. Holes of D4 at 45
    // and 55 in the row at y 5 span 43 to 47 and 53 to 57, so both fall under it. Their neighbours
    // at 35 and 65 miss it sideways, and the row at y 15 starts at 13, beyond its depth.
    test::WriteBytes(folder.File("machines/small.ini"), "[MACHINE]\nTravelX=200\nClamps=50\nClampWidth=20\nClampDepth=10\nClampClear=0\n");
    Raster picture(100, 50);
    // A fully black picture puts a hole at each grid position, so the counts below follow from
    // sheet size and pitch alone.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) picture.SetPixel(x, y, 0, 0, 0);
    PunchConditions conditions;
    conditions.Width = 300.0;
    conditions.Height = 150.0;
    conditions.Pitch = 10.0;
    conditions.Dies = {"D4=T1"};
    // Without a machine: one zone of every hit, the grid as it always was.
    test::WriteBytes(settings, "[OPTION]\n");
    ZonePlan zones;
    HoleGrid grid = BuildSheetGrid(picture, conditions, ReadSheetOptions(ProfileFile(settings)), zones);
    // A pitch of 10 gives 300 / 10 = 30 columns and 150 / 10 = 15 rows, so 450 holes, and the
    // single die has them all.
    EXPECT_EQ(grid.counts[0], 30 * 15);
    ASSERT_EQ(zones.zones.size(), 1u);
    EXPECT_EQ(zones.zones[0].hits, 30 * 15);
    // With one: the holes beyond 200 mm and the two beside the clamp (45 and 55 at y 5) are gone.
    test::WriteBytes(settings, "[OPTION]\nMachine=small\n");
    grid = BuildSheetGrid(picture, conditions, ReadSheetOptions(ProfileFile(settings)), zones);
    // The travel of 200 leaves 20 columns, so 300 holes less the 2 at the clamp make 298. With the
    // 150 out of reach, checked below, the sum is the 450 of the sheet without a machine.
    EXPECT_EQ(grid.counts[0], 20 * 15 - 2);
    // The same ZonePlan was passed to the earlier build, so one zone here also shows that its
    // contents are replaced and not added to.
    ASSERT_EQ(zones.zones.size(), 1u);
    EXPECT_EQ(zones.zones[0].clampLost, 2);
    EXPECT_EQ(zones.zones[0].reachLost, 10 * 15);
    // A profile that is not there stops the sheet with the reason.
    test::WriteBytes(settings, "[OPTION]\nMachine=gone\n");
    // Reading the options does not throw for the absent profile. The failure is kept in them and
    // raised when BuildSheetGrid is called, so no sheet is built as if no machine had been chosen.
    const SheetOptions gone = ReadSheetOptions(ProfileFile(settings));
    EXPECT_FALSE(gone.machine.machine);
    EXPECT_THROW(BuildSheetGrid(picture, conditions, gone, zones), Error);
}

}  // namespace
}  // namespace ombrelo
