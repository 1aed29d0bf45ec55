// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 by our own table: hand-picked codes where code pages called Shift-JIS differ, and
// every code and character held to the C library's iconv, as the native build converts them.
#include "platform/table_codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/error.h"
#include "platform/codepage.h"

namespace ombrelo {
namespace {

std::string Utf8Of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

TEST(TableCodePage, TheCodesWhereShiftJisAndCodePage932Part) {
    struct Case {
        const char* cp932;
        const char* utf8;  // what it reads as
        const char* back;  // what that character is written as
    };
    const Case cases[] = {
        {"\x81\x60", "\xEF\xBD\x9E", "\x81\x60"},  // U+FF5E fullwidth tilde (Shift_JIS: U+301C wave dash)
        {"\x81\x5F", "\xEF\xBC\xBC", "\x81\x5F"},  // U+FF3C fullwidth reverse solidus
        {"\x81\x7C", "\xEF\xBC\x8D", "\x81\x7C"},  // U+FF0D fullwidth hyphen-minus
        {"\x87\x40", "\xE2\x91\xA0", "\x87\x40"},  // NEC row 13: U+2460 circled digit one
        {"\x87\x54", "\xE2\x85\xA0", "\x87\x54"},  // NEC row 13: U+2160 roman numeral one
        {"\x87\x82", "\xE2\x84\x96", "\x87\x82"},  // NEC row 13: U+2116 numero sign
        {"\xFA\x40", "\xE2\x85\xB0", "\xFA\x40"},  // IBM extension: U+2170 small roman numeral one
        {"\xEE\xEF", "\xE2\x85\xB0", "\xFA\x40"},  // NEC's copy of it reads the same, is written as IBM's
        {"\x5C", "\x5C", "\x5C"},                  // backslash, not the yen sign
        {"\xB1", "\xEF\xBD\xB1", "\xB1"},          // halfwidth katakana
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp932);
        EXPECT_EQ(TableCp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(TableUtf8ToCp932(c.utf8), c.back);
    }
    EXPECT_EQ(TableUtf8ToCp932("\xE3\x80\x9C"), "\x81\x60");  // U+301C is taken as the tilde's code too
    EXPECT_THROW(TableUtf8ToCp932("\xF0\x9F\x98\x80"), Error);
}

TEST(TableCodePage, EveryCodeReadsAsTheCLibraryReadsIt) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(TableCp932ToUtf8(one), Cp932ToUtf8(one)) << first;
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            ASSERT_EQ(TableCp932ToUtf8(two), Cp932ToUtf8(two)) << first << " " << second;
        }
    }
    const std::string bad = "a\x81\x20\x81\xA0\x80\xFD\xEF\x40\x82";  // stray and cut-short codes
    EXPECT_EQ(TableCp932ToUtf8(bad), Cp932ToUtf8(bad));
}

TEST(TableCodePage, EveryCharacterIsWrittenAsTheCLibraryWritesIt) {
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string text = "x" + Utf8Of(code);
        const bool fits = FitsCp932(text);
        ASSERT_EQ(TableFitsCp932(text), fits) << code;
        if (fits) {
            ASSERT_EQ(TableUtf8ToCp932(text), Utf8ToCp932(text)) << code;
        }
    }
    for (const std::string text : {"\xC0\x80", "\xED\xA0\x80", "\xE3\x81", "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_EQ(TableFitsCp932(text), FitsCp932(text));  // overlong, surrogate, cut short, too large
    }
}

}  // namespace
}  // namespace ombrelo
