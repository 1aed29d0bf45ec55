// SPDX-License-Identifier: GPL-3.0-or-later
// Our own messages: placeholders filled in one pass, the English source without a translator,
// and the installed translator's text (converted for code page 932 messages) when there is one.
#include "engine/base/message.h"

#include <gtest/gtest.h>

namespace ombrelo {
namespace {

TEST(Substitute, FillsPlaceholdersInOnePass) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"no placeholder", {}, "no placeholder"},
        {"%1: %2", {"a.bmp", "gone"}, "a.bmp: gone"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 %1", {"x"}, "x x"},
        {"%1", {"%2"}, "%2"},              // an argument's own placeholder stays
        {"%1 and %3", {"a"}, "a and %3"},  // a placeholder without its argument stays
        {"100%", {"x"}, "100%"},
        {"%0 %%1", {"x"}, "%0 %x"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
    };
    for (const Case& c : cases) EXPECT_EQ(Substitute(c.text, c.arguments), c.expected) << c.text;
}

class MessageTest : public ::testing::Test {
protected:
    void TearDown() override { InstallTranslator({}); }
};

TEST_F(MessageTest, EnglishSourceWithoutTranslator) {
    EXPECT_EQ(Message::Tr("Permission denied"), "Permission denied");
    EXPECT_EQ(Message::Tr("%1 of %2", {"3", "4"}), "3 of 4");
    EXPECT_EQ(Message::TrCodePage("%1 holes", {"\x8A\xDB" "5"}), "\x8A\xDB" "5 holes");
}

TEST_F(MessageTest, InstalledTranslatorTranslatesBeforeTheArgumentsGoIn) {
    InstallTranslator({[](const char* english) { return std::string(english) == "%1 holes" ? "穴 %1" : english; },
                       [](const std::string& utf8) { return "<" + utf8 + ">"; }});
    EXPECT_EQ(Message::Tr("%1 holes", {"%1"}), "穴 %1");
    EXPECT_EQ(Message::Tr("untranslated %1", {"x"}), "untranslated x");
    // Only the translated text is converted; the arguments are code page 932 already.
    EXPECT_EQ(Message::TrCodePage("%1 holes", {"D5>"}), "<穴 D5>>");
}

}  // namespace
}  // namespace ombrelo
