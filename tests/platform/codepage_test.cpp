// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 at the edges: round trips, refusal of what it cannot hold, bad bytes read.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "engine/base/error.h"

namespace ombrelo {
namespace {

// One text in both encodings. The pair must be exact in both directions, so a character that comes
// back changed does not belong in this list.
struct RoundTrip {
    std::string utf8;
    std::string cp932;
};

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTrip, BothWays) {
    EXPECT_EQ(Utf8ToCp932(GetParam().utf8), GetParam().cp932);
    EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().utf8);
    EXPECT_TRUE(FitsCp932(GetParam().utf8));
}

// The text with a NUL is built with its length, or it would end after the first letter. The
// literal for 丸8 is split because a hex escape takes in all hex digits that follow, and \xdb8
// would be one value too large for a char. ア has 0x41, an ASCII letter, as its second byte, while
// the half-width ｱ is a single byte.
INSTANTIATE_TEST_SUITE_P(Texts, CodePageRoundTrip,
                         ::testing::Values(RoundTrip{"", ""}, RoundTrip{"D5.0=T50", "D5.0=T50"},
                                           RoundTrip{std::string("a\0b", 3), std::string("a\0b", 3)},
                                           RoundTrip{"丸8=T51", "\x8a\xdb" "8=T51"},
                                           RoundTrip{"ア", "\x83\x41"}, RoundTrip{"ヂ", "\x83\x61"},
                                           RoundTrip{"ｱ", "\xb1"},
                                           RoundTrip{"ハチの巣配置", "\x83\x6e\x83\x60\x82\xcc\x91\x83\x94\x7a\x92\x75"},
                                           RoundTrip{"パンチファイルを作成しました",
                                                     "\x83\x70\x83\x93\x83\x60\x83\x74\x83\x40\x83\x43\x83\x8b"
                                                     "\x82\xf0\x8d\xec\x90\xac\x82\xb5\x82\xdc\x82\xb5\x82\xbd"},
                                           RoundTrip{"～①", "\x81\x60\x87\x40"}));

TEST(CodePage, LongTextsConvertWhole) {
    std::string utf8;
    std::string cp932;
    // Alternates a double-byte and a single-byte character, giving 20000 bytes of UTF-8 and 15000
    // of code page 932, to catch a conversion that stops early or splits a character.
    for (int i = 0; i < 5000; ++i) {
        utf8 += "丸x";
        cp932 += "\x8a\xdbx";
    }
    EXPECT_EQ(Utf8ToCp932(utf8), cp932);
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
}

// Covers characters the code page lacks and broken UTF-8: a lone \xff, and a three-byte sequence
// cut after two. FitsCp932 answers false where Utf8ToCp932 throws.
TEST(CodePage, TextOutsideTheCodePageIsRefusedWithItsName) {
    for (const std::string text : {"😀", "D5.0=😀", "한글", "\xff", "a\xe3\x81"}) {
        EXPECT_FALSE(FitsCp932(text)) << text;
        try {
            Utf8ToCp932(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Error& e) {
            // The message repeats the whole text, even when a single character is at fault, and
            // passes broken bytes on unchanged.
            EXPECT_EQ(std::string(e.what()), "\"" + text + "\" cannot be written in code page 932");
        }
    }
}

TEST(CodePage, BadBytesBecomeReplacementCharacters) {
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    // Tested in the reading direction alone, since different bad bytes give the same mark and the
    // way back is lost. Good characters after a bad byte must survive: \x83\x41\x80\x83\x61 loses
    // just the \x80 between its two letters.
    const Case cases[] = {
        {"\x80", "\uFFFD"},
        {"\xa0x", "\uFFFDx"},
        {"\xfd\xfe\xff", "\uFFFD\uFFFD\uFFFD"},
        {"\x85\x40z", "\uFFFDz"},       // a lead and a trail byte with no character: one mark
        {"\x83\x20z", "\uFFFD z"},      // a lead byte before a byte that cannot follow it
        {"\x81\x7f", "\uFFFD\x7f"},
        {"ok\x83", "ok\uFFFD"},         // cut off after a lead byte
        {"\x83\x41\x80\x83\x61", "ア\uFFFDヂ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
}

}  // namespace
}  // namespace ombrelo
