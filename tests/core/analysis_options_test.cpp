// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis settings of [OPTION]: defaults without the section, every key read, refused
// values their defaults with a warning each.
#include "core/options/analysis_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/files.h"

namespace ombrelo {
namespace {

// Feeds profile texts to ReadAnalysisOptions through one file in the fixture's scratch folder and
// compares the options and warnings that result. This comparison goes member by member over the
// eight settings, so a default-constructed AnalysisOptions can serve as the expected value
// wherever a key is missing, empty or refused. A member added to the struct has to be added here
// too, or a wrong default in it would go unnoticed. The last test checks the wording of the
// allowed ranges, which the warnings repeat after "not".
bool operator==(const AnalysisOptions& a, const AnalysisOptions& b) {
    return a.order == b.order && a.margin == b.margin && a.minWeb == b.minWeb && a.minHole == b.minHole &&
           a.hitsPerMinute == b.hitsPerMinute && a.axisSpeed == b.axisSpeed && a.dieChange == b.dieChange &&
           a.maxHits == b.maxHits;
}

class AnalysisOptionsTest : public ::testing::Test {
protected:
    // Can be called repeatedly in one test: opening the stream truncates the file, so nothing of
    // the previous content is left. Binary mode keeps the line ends exactly as the test spells
    // them.
    AnalysisOptions Read(const std::string& content, std::vector<std::string>& warnings) const {
        std::ofstream(path, std::ios::binary) << content;
        return ReadAnalysisOptions(ProfileFile(path), warnings);
    }
    // Must stay declared before path, whose initializer calls folder.File; members are initialized
    // in the order of their declaration.
    test::TempDir folder;
    const std::string path = folder.File("ombrelo.ini");
};

TEST_F(AnalysisOptionsTest, DefaultsWithoutTheSection) {
    for (const char* content : {"", "[DATA]\nPitch=5\n", "[OPTION]\n", "[OPTION]\nOrder=\nMargin= \n"}) {
        std::vector<std::string> warnings;
        // EXPECT_TRUE around == rather than EXPECT_EQ, because the operator sits in an unnamed
        // namespace where the lookup from inside GoogleTest's templates does not find it.
        EXPECT_TRUE(Read(content, warnings) == AnalysisOptions{}) << content;
        EXPECT_TRUE(warnings.empty()) << content;
    }
    std::vector<std::string> warnings;
    // none.ini is not created, so a missing file has to read like an empty one, again without a
    // warning.
    EXPECT_TRUE(ReadAnalysisOptions(ProfileFile(folder.File("none.ini")), warnings) == AnalysisOptions{});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AnalysisOptionsTest, EveryKeyIsRead) {
    std::vector<std::string> warnings;
    // Windows line ends and a lower-case section and key must not disturb the values. MaxHits=2e6
    // shows that a whole number may be written with an exponent: it is read as 2000000.
    const AnalysisOptions options = Read(
        "[option]\r\norder=serpentine\r\nMargin=2.5\r\nMinWeb=0.8\r\nMinHole=1.2\r\nHitsPerMinute=450\r\n"
        "AxisSpeed=80\r\nDieChange=0\r\nMaxHits=2e6\r\n",
        warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(options.order, PunchOrder::Serpentine);
    EXPECT_EQ(options.margin, 2.5);
    EXPECT_EQ(options.minWeb, 0.8);
    EXPECT_EQ(options.minHole, 1.2);
    EXPECT_EQ(options.hitsPerMinute, 450.0);
    EXPECT_EQ(options.axisSpeed, 80.0);
    // Zero is a real setting here, the lower end of the range from 0 to 3600, whereas
    // HitsPerMinute starts at 1 and refuses it.
    EXPECT_EQ(options.dieChange, 0.0);
    EXPECT_EQ(options.maxHits, 2'000'000);
}

TEST_F(AnalysisOptionsTest, RefusedValuesAreTheirDefaultsWithAWarning) {
    const struct {
        const char* line;
        const char* warning;
    } cases[] = {
        {"Order=Nearest", "[OPTION] Order=Nearest: not one of rows, serpentine, nearest, shortest, spread; the default is used"},
        {"Margin=-1", "[OPTION] Margin=-1: not a number from 0 to 100000; the default is used"},
        {"MinWeb=0,8", "[OPTION] MinWeb=0,8: not a number from 0 to 1000; the default is used"},
        {"MinHole=1mm", "[OPTION] MinHole=1mm: not a number from 0 to 1000; the default is used"},
        {"HitsPerMinute=0", "[OPTION] HitsPerMinute=0: not a number from 1 to 100000; the default is used"},
        {"AxisSpeed=inf", "[OPTION] AxisSpeed=inf: not a number from 0.1 to 10000; the default is used"},
        {"DieChange=2s", "[OPTION] DieChange=2s: not a number from 0 to 3600; the default is used"},
        {"MaxHits=1.5", "[OPTION] MaxHits=1.5: not a whole number from 0 to 1000000000; the default is used"},
        {"MaxHits=2e9", "[OPTION] MaxHits=2e9: not a whole number from 0 to 1000000000; the default is used"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_TRUE(Read(std::string("[OPTION]\n") + c.line + "\n", warnings) == AnalysisOptions{}) << c.line;
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.line;
    }
    // The others still read.
    std::vector<std::string> warnings;
    // The refused MinWeb falls back to 1.0 while MinHole on the next line is still read as 3, so
    // one bad value does not end the reading.
    const AnalysisOptions options = Read("[OPTION]\nMinWeb=x\nMinHole=3\n", warnings);
    EXPECT_EQ(options.minHole, 3.0);
    EXPECT_EQ(options.minWeb, 1.0);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(AllowedValues, SayWhatIsTaken) {
    // The indexes are positions in AnalysisNumbers: 0 carries the range of Margin, 4 that of
    // AxisSpeed and 6 that of MaxHits. Reordering the table breaks these lines.
    EXPECT_EQ(AllowedValues(AnalysisNumbers[0]), "a number from 0 to 100000");
    EXPECT_EQ(AllowedValues(AnalysisNumbers[4]), "a number from 0.1 to 10000");
    EXPECT_EQ(AllowedValues(AnalysisNumbers[6]), "a whole number from 0 to 1000000000");
}

}  // namespace
}  // namespace ombrelo
