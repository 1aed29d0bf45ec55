// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions dialog's pure rules: coupling, OK's fill and checks, the die list warnings.
#include "core/settings/conditions_rules.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ombrelo {
namespace {

// Exercises the rules behind the conditions dialog as plain function calls, without a window. A
// whole number is formatted with one decimal, a changed width or height is turned into its partner
// through the aspect ratio, and empty fields are filled using the same coupling and format. The
// values then pass through a chain of checks that gives the first message that applies, or none.
// The remaining tests cover the warnings about die commands and the exact wording of the texts.
TEST(WholeWithOneDecimal, AlwaysEndsInPointZero) {
    EXPECT_EQ(WholeWithOneDecimal(640), "640.0");
    EXPECT_EQ(WholeWithOneDecimal(-7), "-7.0");
    EXPECT_EQ(WholeWithOneDecimal(0), "0.0");
    EXPECT_EQ(WholeWithOneDecimal(2147483647), "2147483647.0");
}

// A changed width is divided by the aspect ratio, a changed height multiplied by it, and the
// fraction dropped: 100 * 640 / 480 = 133.33 gives 133. When the changed side is not positive, the
// other side's own value is cut instead, so height 0 beside width 12.9 gives 12.
TEST(CoupledValue, FollowsTheAspectRatioCutTowardZero) {
    struct Case {
        ChangedField changed;
        double w, h, aspect;
        std::optional<std::int32_t> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The 32-bit limit applies to the value after the cut: 2147483647.9 becomes 2147483647 and
    // fits, 2147483648.0 does not and gives no value. The lowest value is spelled -2147483647 - 1
    // because 2147483648 by itself is no int literal.
    const Case cases[] = {
        {ChangedField::Width, 300, 480, 640.0 / 480.0, 225},   // 640 x 480: width 300 -> 225.0
        {ChangedField::Height, 640, 100, 640.0 / 480.0, 133},  // height 100 -> 133.0
        {ChangedField::Width, 101, 50, 100.0 / 50.0, 50},      // 50.5 cut
        {ChangedField::Height, 200, 100, 200.0 / 300.0, 66},   // 66.67 cut
        {ChangedField::Width, 0, 225.7, 4.0 / 3.0, 225},       // no positive width: the height cut
        {ChangedField::Width, -5, -3.9, 4.0 / 3.0, -3},        // toward zero
        {ChangedField::Height, 12.9, 0, 4.0 / 3.0, 12},
        {ChangedField::Width, 1e12, 480, 4.0 / 3.0, std::nullopt},
        {ChangedField::Height, 640, 1e12, 4.0 / 3.0, std::nullopt},
        {ChangedField::Width, inf, 480, 4.0 / 3.0, std::nullopt},
        {ChangedField::Width, 2147483647.9, 1, 1.0, 2147483647},
        {ChangedField::Width, 2147483648.0, 1, 1.0, std::nullopt},
        {ChangedField::Width, 0, -2147483648.9, 1.0, -2147483647 - 1},
        {ChangedField::Width, 0, -2147483649.0, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoupledValue(c.changed, c.w, c.h, c.aspect), c.value)
            << (c.changed == ChangedField::Width ? "width " : "height ") << c.w << " " << c.h;
    }
}

// An empty width becomes 100.0 and sets the height, even over one already typed: with 640 / 480
// the 480.0 turns into 75.0, counted as one fill. With all five empty and an aspect of 2, the pair
// counts once and the three others once each, which makes 4. A field holding a blank is not empty
// and stays.
TEST(FillEmptyFields, FillsInOrderAndCountsTheCoupledPairOnce) {
    struct Case {
        ConditionFields before;
        double aspect;
        ConditionFields after;
        int filled;
    };
    const Case cases[] = {
        {{"", "480.0", "0.0", "0.0", "10.0"}, 640.0 / 480.0, {"100.0", "75.0", "0.0", "0.0", "10.0"}, 1},
        {{"640.0", "", "0.0", "0.0", "10.0"}, 640.0 / 480.0, {"133.0", "100.0", "0.0", "0.0", "10.0"}, 1},
        {{"", "", "", "", ""}, 2.0, {"100.0", "50.0", "0.0", "0.0", "0.0"}, 4},
        {{"300", "200", "0.0", "0.0", ""}, 1.5, {"300", "200", "0.0", "0.0", "0.0"}, 1},
        {{"300", "200", "", "0.0", "10"}, 1.5, {"300", "200", "0.0", "0.0", "10"}, 1},
        {{" ", "200", "0.0", "0.0", "10"}, 1.5, {" ", "200", "0.0", "0.0", "10"}, 0},
        // 100 / (1 / 500000000) lies beyond the 32-bit range: the height is left empty, is filled
        // too, and sets the width to 100 / 500000000 cut.
        {{"", "", "0.0", "0.0", "10"}, 1.0 / 500000000.0, {"0.0", "100.0", "0.0", "0.0", "10"}, 2},
    };
    for (const Case& c : cases) {
        // Filling changes the fields in place, so it works on a copy and the row keeps its
        // original texts for the failure message.
        ConditionFields fields = c.before;
        EXPECT_EQ(FillEmptyFields(fields, c.aspect), c.filled) << c.before.width << "|" << c.before.height;
        EXPECT_EQ(fields.width, c.after.width);
        EXPECT_EQ(fields.height, c.after.height);
        EXPECT_EQ(fields.centerX, c.after.centerX);
        EXPECT_EQ(fields.centerY, c.after.centerY);
        EXPECT_EQ(fields.pitch, c.after.pitch);
    }
}

// A filled field is reported before anything else, even with both sizes at 0. Width and height
// must each be at least 1 and at least two pitches, and the pitch must stay below a third of the
// width: at pitch 10, width 15 is too narrow, while 25 passes that check but fails the pitch,
// since 25 / 3 = 8.33. A last value of 0 means no dies, and a width that is too narrow is reported
// ahead of it.
TEST(CheckConditions, ReportsTheFirstFailingCheck) {
    struct Case {
        OkCheck check;
        std::optional<std::string_view> message;
    };
    const Case cases[] = {
        {{0, 300, 200, 10, 1}, std::nullopt},
        {{1, 300, 200, 10, 1}, IncompleteInputText},
        {{2, 0, 0, 10, 0}, IncompleteInputText},
        {{0, 15, 200, 10, 1}, WidthTooNarrowText},
        {{0, 0.5, 200, 0, 1}, WidthTooNarrowText},
        {{0, 0, 200, 10, 1}, WidthTooNarrowText},  // a width of abc
        {{0, 25, 100, 10, 1}, WrongPitchText},
        {{0, 300, 15, 10, 1}, HeightTooNarrowText},
        {{0, 300, 0.9, 0, 1}, HeightTooNarrowText},
        {{0, 30, 100, 10, 1}, WrongPitchText},  // exactly a third
        {{0, 30, 19.8, 9.9, 1}, std::nullopt},
        {{0, 30, 19.7, 9.9, 1}, HeightTooNarrowText},
        {{0, 300, 20, 10, 1}, std::nullopt},  // only two pitches high
        {{0, 300, 200, 0, 1}, std::nullopt},  // no lower bound on the pitch
        {{0, 300, 200, -5, 1}, std::nullopt},
        {{0, 300, 200, 10, 0}, NoDiesText},
        {{0, 15, 15, 10, 0}, WidthTooNarrowText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckConditions(c.check), c.message)
            << c.check.filledFields << " " << c.check.width << " " << c.check.height << " " << c.check.pitch;
    }
}

// The first byte alone decides, so a leading blank hides the T, and an empty text, having no first
// byte, gives false.
TEST(StartsWithT, EitherCase) {
    EXPECT_TRUE(StartsWithT("T51"));
    EXPECT_TRUE(StartsWithT("t51"));
    EXPECT_TRUE(StartsWithT("T"));
    EXPECT_FALSE(StartsWithT("51"));
    EXPECT_FALSE(StartsWithT(" T51"));
    EXPECT_FALSE(StartsWithT(""));
    EXPECT_FALSE(StartsWithT("\x82\x73"));  // full-width T in code page 932
}

// A command counts as listed when some entry ends with it, case included. So 50 matches the end of
// D5.0=T50, although it is not a whole command, while XD5.0=T50 is longer than the entry and
// cannot match.
TEST(SameCommandListed, ComparesTheTailsOfWholeEntries) {
    const std::vector<DieEntry> list = {"D5.0=T50", "D8.0=T51"};
    EXPECT_TRUE(SameCommandListed(list, "T50"));
    EXPECT_TRUE(SameCommandListed(list, "50"));
    EXPECT_TRUE(SameCommandListed(list, "0=T50"));
    EXPECT_TRUE(SameCommandListed(list, "D8.0=T51"));
    EXPECT_FALSE(SameCommandListed(list, "T500"));
    EXPECT_FALSE(SameCommandListed(list, "t50"));
    EXPECT_FALSE(SameCommandListed(list, "XD5.0=T50"));
    EXPECT_FALSE(SameCommandListed({}, "T50"));
}

// The wording is repeated here so that a change to a constant shows up. The last two begin with
// the mark for a warning, which the five messages of the checks do not have.
TEST(Texts, AreTheDialogsOwn) {
    EXPECT_EQ(IncompleteInputText, "入力が不完全です");
    EXPECT_EQ(WidthTooNarrowText, "幅が狭すぎです");
    EXPECT_EQ(HeightTooNarrowText, "縦が狭すぎです");
    EXPECT_EQ(WrongPitchText, "Pitchが間違っています");
    EXPECT_EQ(NoDiesText, "使用ダイを指定して下さい");
    EXPECT_EQ(NoLetterTText, "(警告)ダイ選択指令にT文字がありません");
    EXPECT_EQ(SameCommandText, "(警告)同じダイ選択指令が有ります");
}

}  // namespace
}  // namespace ombrelo
