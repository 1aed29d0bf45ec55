// SPDX-License-Identifier: GPL-3.0-or-later
// Field texts into numbers, die entries split at their first "=", and the conditions record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/grid/conditions.h"

namespace ombrelo {
namespace {

// Checks the way from dialog text to punch conditions: a field text is read as a number, a die
// entry is cut into description and command, and a whole DialogValues is turned into a
// PunchConditions. The first two run through tables of text and expected result, the last compares
// the record field by field. The record belongs to the caller and can be filled again. Text
// without a number gives zero rather than an error.
constexpr double Infinity = std::numeric_limits<double>::infinity();

struct FieldCase {
    const char* text;
    double value;
};

TEST(FieldValue, ReadsTheLeadingPlainDecimalNumber) {
    // Reading ends at the first character that cannot continue the number: "1e2.5" takes 1e2,
    // stops at the second point and gives 100. The two long rows carry their size in the digits,
    // so exponents of 10 and -10 still end in zero and infinity.
    const FieldCase cases[] = {
        {"12.5", 12.5},
        {"120.5mm", 120.5},
        {" 7mm", 7.0},
        {" 7", 7.0},
        {"\t\n 3", 3.0},
        {"1,5", 1.0},
        {"1e2", 100.0},
        {"2E-1", 0.2},
        {"1e+2", 100.0},
        {"-3", -3.0},
        {"+4", 4.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"00012", 12.0},
        {"0.1e1", 1.0},
        {"1.5.5", 1.5},
        {"1e2.5", 100.0},
        {"1e", 1.0},       // an exponent needs digits
        {"1e+", 1.0},
        {"1ex", 1.0},
        {"3 e2", 3.0},
        {"300.0", 300.0},
        {"3e2", 300.0},
        {"", 0.0},
        {"abc", 0.0},
        {"   ", 0.0},
        {"- 3", 0.0},
        {"+.e1", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"e5", 0.0},
        {"inf", 0.0},      // plain decimal notation only
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},     // the 0 before the x
        {"1e400", Infinity},
        {"-1e400", -Infinity},
        {"1e99999999999999999999", Infinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0001e10", 0.0},
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "e-10", Infinity},
        {"1e-310", 1e-310},  // subnormal, still a number
    };
    for (const auto& c : cases) {
        const double value = FieldValue(c.text);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        // -0.0 == 0.0 holds, so the comparison above cannot tell them apart. The sign bit can:
        // "-1e-400" must keep its minus, while "-" and "- 3" hold no number and give plus zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
    }
}

TEST(FieldValue, StopsAtTheEndOfAViewWithoutATerminator) {
    const std::string text = "12.5e3";
    // The bytes behind the view would carry the number on to 12500. This view ends at "12.", the
    // next at "12.5e", whose exponent has no digits and is dropped.
    EXPECT_EQ(FieldValue(std::string_view(text).substr(0, 3)), 12.0);
    EXPECT_EQ(FieldValue(std::string_view(text).substr(0, 5)), 12.5);
}

struct EntryCase {
    const char* entry;
    const char* description;
    const char* command;
};

TEST(DieEntry, SplitsAtTheFirstEquals) {
    // Without "=" the whole entry is the description and the command is empty. A search by bytes
    // also suits code page 932, where 0x3D is no second byte of a character.
    const EntryCase cases[] = {
        {"D5.0=T50", "D5.0", "T50"},
        {"P1=T5=A", "P1", "T5=A"},
        {"D8.0=", "D8.0", ""},
        {"=T1", "", "T1"},
        {"NoEquals", "NoEquals", ""},
        {"\x8A\xDB=T52", "\x8A\xDB", "T52"},  // code page 932 bytes pass through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DieDescription(c.entry), c.description) << c.entry;
        EXPECT_EQ(SelectionCommand(c.entry), c.command) << c.entry;
    }
}

TEST(GetPunchConditions, FillsEveryFieldFromTheDialogTexts) {
    DialogValues values{"300", "200.0", "0.0", "0.0", "10.0", false, {"D5.0=T50", "D8.0=T51"}};
    PunchConditions conditions;
    GetPunchConditions(values, conditions);
    EXPECT_EQ(conditions.Width, 300.0);
    EXPECT_EQ(conditions.Height, 200.0);
    EXPECT_EQ(conditions.CenterX, 0.0);
    EXPECT_EQ(conditions.CenterY, 0.0);
    EXPECT_EQ(conditions.Pitch, 10.0);
    EXPECT_FALSE(conditions.Honeycomb);
    EXPECT_EQ(conditions.Dies, (std::vector<DieEntry>{"D5.0=T50", "D8.0=T51"}));
}

TEST(GetPunchConditions, ReadsNonNumbersAsZeroAndTheCheckBox) {
    // Centre X and Y differ here, 7 and 1, so swapped fields would show; in the test before both
    // are zero. The empty pitch text arrives as 0, which BuildHoleGrid refuses.
    DialogValues values{"120.5mm", "abc", " 7", "1,5", "", true, {"P1=T5=A"}};
    PunchConditions conditions;
    GetPunchConditions(values, conditions);
    EXPECT_EQ(conditions.Width, 120.5);
    EXPECT_EQ(conditions.Height, 0.0);
    EXPECT_EQ(conditions.CenterX, 7.0);
    EXPECT_EQ(conditions.CenterY, 1.0);
    EXPECT_EQ(conditions.Pitch, 0.0);
    EXPECT_TRUE(conditions.Honeycomb);
    EXPECT_EQ(conditions.Dies, (std::vector<DieEntry>{"P1=T5=A"}));
}

TEST(GetPunchConditions, EmptiesTheDieListFirst) {
    DialogValues values{"300", "200", "0.0", "0.0", "10", false, {"D5.0=T50", "D8.0=T51"}};
    PunchConditions conditions;
    conditions.Dies = {"OLD=T1"};
    GetPunchConditions(values, conditions);
    // The second call into the same record must leave two dies again. Appending without clearing
    // would end with five: OLD, then the pair twice.
    GetPunchConditions(values, conditions);
    EXPECT_EQ(conditions.Dies, (std::vector<DieEntry>{"D5.0=T50", "D8.0=T51"}));
}

}  // namespace
}  // namespace ombrelo
