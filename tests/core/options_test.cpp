// SPDX-License-Identifier: GPL-3.0-or-later
// The [OPTION] section's readers: clean numbers, ranges, choices and flags, and their warnings.
#include "core/settings/options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/files.h"

namespace ombrelo {
namespace {

// Checks the reading of single numbers from text, then of numbers, choices and flags from an
// [OPTION] section written to a temporary file. The readers of the second test share one list of
// warnings, so the order of the calls is the order in which the warnings are checked at its end.
TEST(CleanNumber, ReadsOnlyWholeNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0}, {" 2.5 ", 2.5}, {"+3", 3.0}, {"-0.5", -0.5}, {".5", 0.5}, {"1e3", 1000.0},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1mm", std::nullopt}, {"1,5", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanNumber(c.text), c.value) << c.text;
}

TEST(ReadOption, DefaultsAndWarnings) {
    test::TempDir folder;
    const std::string path = folder.File("ombrelo.ini");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before ProfileFile opens it.
    std::ofstream(path) << "[OPTION]\nMargin=2.5\nMinWeb=x\nGamma=20\nOrder=nearest\nTone=Area\nInvert=1\n"
                           "Diffusion=yes\nEmpty=\n";
    const ProfileFile ini(path);
    std::vector<std::string> warnings;
    EXPECT_EQ(ReadOptionNumber(ini, "Margin", 0.0, 0.0, 1000.0, warnings), 2.5);
    EXPECT_EQ(ReadOptionNumber(ini, "MinWeb", 1.0, 0.0, 1000.0, warnings), 1.0);
    // 20 lies above the limit of 10 and gives the default 1, not the nearest limit.
    EXPECT_EQ(ReadOptionNumber(ini, "Gamma", 1.0, 0.1, 10.0, warnings), 1.0);
    // An empty value and a missing key give the default without a warning.
    EXPECT_EQ(ReadOptionNumber(ini, "Empty", 7.0, 0.0, 10.0, warnings), 7.0);
    EXPECT_EQ(ReadOptionNumber(ini, "Absent", 7.0, 0.0, 10.0, warnings), 7.0);
    EXPECT_EQ(ReadOptionChoice(ini, "Order", "rows", {"rows", "serpentine", "nearest"}, warnings), "nearest");
    // Choices are matched by case: "Area" is not "area".
    EXPECT_EQ(ReadOptionChoice(ini, "Tone", "bands", {"bands", "area"}, warnings), "bands");
    EXPECT_TRUE(ReadOptionFlag(ini, "Invert", false, warnings));
    EXPECT_FALSE(ReadOptionFlag(ini, "Diffusion", false, warnings));
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "[OPTION] MinWeb=x: not a number from 0 to 1000; the default is used");
    EXPECT_EQ(warnings[1], "[OPTION] Gamma=20: not a number from 0.1 to 10; the default is used");
    EXPECT_EQ(warnings[2], "[OPTION] Tone=Area: not one of bands, area; the default is used");
    EXPECT_EQ(warnings[3], "[OPTION] Diffusion=yes: not 0 or 1; the default is used");
}

}  // namespace
}  // namespace ombrelo
