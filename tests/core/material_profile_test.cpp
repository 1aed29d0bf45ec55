// SPDX-License-Identifier: GPL-3.0-or-later
// Material profiles: every key read, refused values their defaults with a warning naming each,
// unknown keys warned about, a name or a path chosen, the profile [OPTION] MaterialProfile
// names, the folder's list and the samples.
#include "core/profiles/material_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "core/sheet/sheet.h"
#include "engine/base/error.h"
#include "support/files.h"

namespace ombrelo {
namespace {

// Writes small profile and settings files into a temporary folder, reads them back through the
// material functions and compares the values, warnings and errors. Fields ties seven members of a
// profile by reference, so that whole profiles compare in one EXPECT_EQ; a member left out of the
// tie could be wrong unseen. The fixture's Read serves the tests of a single file; the later ones
// build a folder of profiles and go on to the choice, the grid, the list and the post's text. The
// samples are read from their own folder, without the fixture.
auto Fields(const MaterialProfile& m) {
    return std::tie(m.Name, m.Density, m.ShearStrength, m.MinHoleRatio, m.MinWebRatio, m.MinEdgeRatio, m.MaxOpenArea);
}

class MaterialProfileTest : public ::testing::Test {
protected:
    // Each call overwrites the same sheet.ini, so a profile without a Name key is called "sheet"
    // and its warnings begin with "sheet.ini". Warnings go into the caller's list.
    MaterialProfile Read(const std::string& content, std::vector<std::string>& warnings) const {
        const std::string path = folder.File("sheet.ini");
        test::WriteBytes(path, content);
        return ReadMaterialProfile(path, warnings);
    }
    test::TempDir folder;
};

TEST_F(MaterialProfileTest, EveryKeyReadAndDefaultsThatAskNothing) {
    std::vector<std::string> warnings;
    const MaterialProfile none = Read("", warnings);
    MaterialProfile defaults;
    defaults.Name = "sheet";
    EXPECT_EQ(Fields(none), Fields(defaults));
    // Fixed figures beside the comparison above: that one alone would still pass if the defaults
    // of the struct itself changed. A limit of 100 and a ratio of 0 refuse nothing.
    EXPECT_EQ(none.MaxOpenArea, 100.0);
    EXPECT_EQ(none.MinHoleRatio, 0.0);

    // The section is in lower case here and in capitals elsewhere, and the name has blanks around
    // it: both have to read alike, the blanks dropped.
    const MaterialProfile all = Read(
        "[material]\nname= Steel S235 \nDensity=7850\nShearStrength=340.5\nMinHoleRatio=1\nMinWebRatio=0.8\n"
        "MinEdgeRatio=1.5\nMaxOpenArea=58\n",
        warnings);
    // Both reads share this list, so the empty file is shown to give no warning either.
    EXPECT_TRUE(warnings.empty());
    MaterialProfile expected{"Steel S235", 7850.0, 340.5, 1.0, 0.8, 1.5, 58.0};
    EXPECT_EQ(Fields(all), Fields(expected));
}

TEST_F(MaterialProfileTest, RefusedValuesAreTheirDefaultsEachNamed) {
    struct Case {
        const char* line;
        const char* warning;
    } cases[] = {
        {"Density=heavy", "sheet.ini: [MATERIAL] Density=heavy: not a number from 0 to 30000; the default is used"},
        {"Density=-1", "sheet.ini: [MATERIAL] Density=-1: not a number from 0 to 30000; the default is used"},
        {"ShearStrength=9000", "sheet.ini: [MATERIAL] ShearStrength=9000: not a number from 0 to 5000; the default is used"},
        {"MinHoleRatio=nan", "sheet.ini: [MATERIAL] MinHoleRatio=nan: not a number from 0 to 100; the default is used"},
        {"MaxOpenArea=101", "sheet.ini: [MATERIAL] MaxOpenArea=101: not a number from 0 to 100; the default is used"},
        {"MinEdge=2", "sheet.ini: [MATERIAL] MinEdge: no key of a material profile; ignored"},
    };
    MaterialProfile defaults;
    defaults.Name = "sheet";
    for (const Case& c : cases) {
        // A new list for each case, so that the comparison below sees this line's warning and no
        // other.
        std::vector<std::string> warnings;
        // MinWebRatio=2 follows the refused line and must still be read: one bad value costs its
        // own key, not the rest of the file. Fields refers into two temporary profiles, which live
        // until the comparison is done; a tuple kept in a variable would dangle.
        EXPECT_EQ(Fields(Read(std::string("[MATERIAL]\n") + c.line + "\nMinWebRatio=2\n", warnings)),
                  Fields(MaterialProfile{"sheet", 0.0, 0.0, 0.0, 2.0, 0.0, 100.0}))
            << c.line;
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.line;
    }
}

TEST_F(MaterialProfileTest, ANameIsAFileOfTheMaterialsFolderAndAPathIsItself) {
    // The settings file is not written in this test: its path alone leads to the materials folder
    // beside it.
    const std::string settings = folder.File("ombrelo.ini");
    EXPECT_EQ(MaterialsFolderFor(settings), folder.File("materials"));
    std::filesystem::create_directory(folder.File("materials"));
    test::WriteBytes(folder.File("materials/zinc.ini"), "[MATERIAL]\nName=Zinc\nDensity=7140\n");
    test::WriteBytes(folder.File("own.INI"), "[MATERIAL]\nDensity=8960\n");
    std::vector<std::string> warnings;
    EXPECT_EQ(ReadMaterial(settings, "zinc", warnings).Density, 7140.0);
    // A path is taken as it stands, its extension in capitals too. The file has no Name, so the
    // profile is called after the file, without the extension.
    EXPECT_EQ(ReadMaterial(settings, folder.File("own.INI"), warnings).Name, "own");
    // Here the Name key wins over the file's name: "Zinc", not "zinc".
    EXPECT_EQ(ReadMaterial(settings, folder.File("materials/zinc.ini"), warnings).Name, "Zinc");
    EXPECT_TRUE(warnings.empty());
    // Not there, a folder, a hidden name: errors, never defaults.
    std::filesystem::create_directory(folder.File("materials/dir.ini"));
    // "zinc.ini" throws although materials/zinc.ini is there: without a folder before it, it is no
    // path, and a name is given without its extension.
    for (const char* choice : {"copper", "dir", ".zinc", "zinc.ini"}) EXPECT_THROW(ReadMaterial(settings, choice, warnings), Error) << choice;
    // The loop above has shown that this throws; here the message is looked at, which has to name
    // the file sought.
    try {
        ReadMaterial(settings, "copper", warnings);
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("copper.ini"), std::string::npos) << error.what();
    }
}

TEST_F(MaterialProfileTest, TheChosenProfileOfTheSettings) {
    std::filesystem::create_directory(folder.File("materials"));
    test::WriteBytes(folder.File("materials/alu.ini"), "[MATERIAL]\nDensity=2700\nColour=grey\n");
    // No key and an empty one both mean no profile and no error. "../materials/alu" is an error
    // although alu.ini lies in that folder.
    struct Case {
        const char* option;
        bool material;
        bool error;
    } cases[] = {
        {"", false, false}, {"MaterialProfile=\n", false, false}, {"MaterialProfile= alu \n", true, false},
        {"MaterialProfile=brass\n", false, true}, {"MaterialProfile=../materials/alu\n", false, true},
    };
    for (const Case& c : cases) {
        test::WriteBytes(folder.File("ombrelo.ini"), std::string("[OPTION]\n") + c.option);
        std::vector<std::string> warnings;
        // A profile that cannot be read does not throw here: the reason is kept in choice.error,
        // and the throw comes when a grid is built.
        const MaterialChoice choice = ReadChosenMaterial(ProfileFile(folder.File("ombrelo.ini")), warnings);
        EXPECT_EQ(choice.material.has_value(), c.material) << c.option;
        EXPECT_EQ(!choice.error.empty(), c.error) << c.option;
        if (c.material) {
            EXPECT_EQ(choice.material->Name, "alu");
            EXPECT_EQ(choice.material->Density, 2700.0);
            EXPECT_EQ(warnings, std::vector<std::string>{"alu.ini: [MATERIAL] Colour: no key of a material profile; ignored"});
        }
        // A profile chosen but not read stops every output, as a machine's does.
        if (c.error) {
            // Reading the settings stays outside EXPECT_THROW, so the error has to come from
            // BuildSheetGrid itself.
            const SheetOptions options = ReadSheetOptions(ProfileFile(folder.File("ombrelo.ini")));
            ZonePlan zones;
            Raster picture(2, 2);
            PunchConditions conditions;
            conditions.Width = conditions.Height = 10.0;
            conditions.Pitch = 5.0;
            conditions.Dies = {"D2=T1"};
            EXPECT_THROW(BuildSheetGrid(picture, conditions, options, zones), Error) << c.option;
        }
    }
}

TEST_F(MaterialProfileTest, TheFoldersListAndThePostsMaterial) {
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListMaterialProfiles(folder.File("materials")).empty());
    std::filesystem::create_directory(folder.File("materials"));
    // Written before a-alu.ini but expected after it: the list is in order of file name, not of
    // writing.
    test::WriteBytes(folder.File("materials/b-steel.ini"), "[MATERIAL]\nName=Steel\n");
    test::WriteBytes(folder.File("materials/a-alu.ini"), "[MATERIAL]\nDensity=2700\n");
    test::WriteBytes(folder.File("materials/.hidden.ini"), "");
    test::WriteBytes(folder.File("materials/notes.txt"), "");
    const std::vector<MaterialListing> found = ListMaterialProfiles(folder.File("materials"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "a-alu");
    // Without a Name key the title falls back to the file's name.
    EXPECT_EQ(found[0].title, "a-alu");
    EXPECT_EQ(found[1].title, "Steel");
    EXPECT_EQ(found[1].path, folder.File("materials/b-steel.ini"));

    // {material}: the one given wins; else the profile's Name, when a program can hold it.
    SheetOptions options;
    EXPECT_EQ(PostMaterialText("", options), "");
    options.material.material = MaterialProfile{"Steel", 7850.0};
    EXPECT_EQ(PostMaterialText("", options), "Steel");
    EXPECT_EQ(PostMaterialText("SPCC", options), "SPCC");
    // A name of 65 characters is not cut short: the text is left empty.
    options.material.material->Name = std::string(65, 'x');
    EXPECT_EQ(PostMaterialText("", options), "");
}

TEST(MaterialSamples, EachSampleReadsWithoutAWarning) {
    struct Case {
        const char* file;
        double density;
    } cases[] = {{"steel.ini", 7850.0}, {"stainless.ini", 7900.0}, {"aluminium.ini", 2700.0}};
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const MaterialProfile material = ReadMaterialProfile(std::string(OMBRELO_SAMPLES "/materials/") + c.file, warnings);
        EXPECT_TRUE(warnings.empty()) << c.file;
        EXPECT_EQ(material.Density, c.density) << c.file;
        // Figures a real sheet of the metal could have.
        EXPECT_GT(material.Density, 2000.0) << c.file;
        EXPECT_GT(material.ShearStrength, 50.0) << c.file;
        // The defaults are 0 here and 100 below, so these strict bounds also fail for a sample
        // that leaves the key out.
        EXPECT_GT(material.MinHoleRatio, 0.0) << c.file;
        EXPECT_LT(material.MaxOpenArea, 100.0) << c.file;
    }
}

}  // namespace
}  // namespace ombrelo
