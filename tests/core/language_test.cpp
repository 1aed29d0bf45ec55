// SPDX-License-Identifier: GPL-3.0-or-later
// The language: [OPTION] Language read and written, and the locale rule of the batch command.
#include "core/settings/language.h"

#include <gtest/gtest.h>

#include "core/settings/options.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// These tests settle which language is used, from two independent sources. ReadLanguageOption
// takes the settings file and falls back to Japanese, adding a warning when a value is given but
// unknown; LocaleLanguage takes the locale variables, then the interface language, and falls back
// to English. The two defaults differ, so neither function can stand in for the other. The last
// test changes the environment of the whole process and has to put it back.
TEST(LanguageOption, ReadFromTheSettingsFile) {
    struct Case {
        const char* file;
        Language expected;
        bool warned;
    };
    // Section and key match in any letter case and blanks around the value are dropped, yet the
    // value itself must be lower case: "EN" warns. An empty value counts as not given, so it takes
    // the default silently.
    const Case cases[] = {
        {"", Language::Japanese, false},
        {"[OPTION]\nLanguage=\n", Language::Japanese, false},
        {"[OPTION]\nLanguage=ja\n", Language::Japanese, false},
        {"[OPTION]\nLanguage=en\n", Language::English, false},
        {"[option]\nlanguage= en \n", Language::English, false},
        {"[OPTION]\nLanguage=EN\n", Language::Japanese, true},
        {"[OPTION]\nLanguage=english\n", Language::Japanese, true},
        {"[OPTION]\nLanguage=de\n", Language::Japanese, true},
        {"[DATA]\nLanguage=en\n", Language::Japanese, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("ombrelo.ini");
        // The first case writes nothing, so it reads a settings file that does not exist. The new
        // folder for each case keeps an earlier file from turning up there.
        if (*c.file) WriteBytes(path, c.file);
        std::vector<std::string> warnings;
        EXPECT_EQ(ReadLanguageOption(ProfileFile(path), warnings), c.expected) << c.file;
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.file;
    }
    TempDir dir;
    WriteBytes(dir.File("ombrelo.ini"), "[OPTION]\nLanguage=de\n");
    std::vector<std::string> warnings;
    ReadLanguageOption(ProfileFile(dir.File("ombrelo.ini")), warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[OPTION] Language=de: not one of ja, en; the default is used");
}

TEST(LanguageOption, WrittenForTheNextStartBesideTheOtherKeys) {
    TempDir dir;
    const std::string path = dir.File("ombrelo.ini");
    WriteBytes(path, "[WINDOW]\r\nTOP=5\r\n[OPTION]\r\nOrder=rows\r\n");
    ProfileFile ini(path);
    WriteLanguageOption(ini, Language::English);
    // The new key goes to the end of its section, and the bytes before it, line ends included,
    // stay as they were. The second write then replaces the value in place instead of adding
    // another line.
    EXPECT_EQ(ReadBytes(path), "[WINDOW]\r\nTOP=5\r\n[OPTION]\r\nOrder=rows\r\nLanguage=en\r\n");
    WriteLanguageOption(ini, Language::Japanese);
    EXPECT_EQ(ReadBytes(path), "[WINDOW]\r\nTOP=5\r\n[OPTION]\r\nOrder=rows\r\nLanguage=ja\r\n");
    std::vector<std::string> warnings;
    // Read through the same ProfileFile object that wrote, so its own changes must be visible to
    // it.
    EXPECT_EQ(ReadLanguageOption(ini, warnings), Language::Japanese);
}

TEST(LanguageOption, CodesAndHelpFiles) {
    EXPECT_EQ(LanguageCode(Language::Japanese), "ja");
    EXPECT_EQ(LanguageCode(Language::English), "en");
    EXPECT_EQ(LanguageNamed("ja"), Language::Japanese);
    EXPECT_EQ(LanguageNamed("en"), Language::English);
    // Codes are matched exactly, and an unknown one gives nullopt, leaving the choice of a default
    // to the caller.
    EXPECT_EQ(LanguageNamed("JA"), std::nullopt);
    EXPECT_EQ(LanguageNamed(""), std::nullopt);
    EXPECT_EQ(HelpFileNameOf(Language::Japanese), "Ombrelo.hlp");
    EXPECT_EQ(HelpFileNameOf(Language::English), "Ombrelo.en.hlp");
}

TEST(LocaleLanguage, FirstVariableSetDecides) {
    using V = std::optional<std::string>;
    struct Case {
        V lcAll, lcMessages, lang;
        Language expected;
    };
    // The order is LC_ALL, LC_MESSAGES, LANG, and the first one set decides even when it is not
    // Japanese: "C" in LC_ALL gives English although both others say ja_JP. Only a leading lower
    // case "ja" is looked at, which is why "jam" counts as Japanese and "JA_JP" does not.
    const Case cases[] = {
        {{}, {}, {}, Language::English},
        {{}, {}, "ja_JP.UTF-8", Language::Japanese},
        {{}, {}, "ja", Language::Japanese},
        {{}, {}, "en_US.UTF-8", Language::English},
        {{}, {}, "C", Language::English},
        {{}, "ja_JP.eucJP", "en_US.UTF-8", Language::Japanese},
        {{}, "C.UTF-8", "ja_JP.UTF-8", Language::English},
        {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"ja_JP.UTF-8", "en_GB.UTF-8", {}, Language::Japanese},
        {"", {}, "ja_JP.UTF-8", Language::Japanese},  // empty counts as unset
        {{}, {}, "jam", Language::Japanese},
        {{}, {}, "JA_JP", Language::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleLanguage({c.lcAll, c.lcMessages, c.lang}), c.expected)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
}

// Without a variable set (Windows sets none), the user's interface language.
TEST(LocaleLanguage, WindowsInterfaceLanguageWhereNoVariableIsSet) {
    using V = std::optional<std::string>;
    struct Case {
        V lang;
        std::optional<std::uint16_t> ui;
        Language expected;
    };
    // The low ten bits of a Windows language identifier hold the primary language, and Japanese is
    // 0x11. 0x0C11 and 0x0411 both reduce to 0x11, whereas 0x0412 reduces to 0x12. Comparing the
    // whole number with 0x0411 would miss the first two rows' siblings.
    const Case cases[] = {
        {{}, 0x0411, Language::Japanese},       // ja-JP
        {{}, 0x0011, Language::Japanese},       // Japanese, no country
        {{}, 0x0409, Language::English},        // en-US
        {{}, 0x0804, Language::English},        // zh-CN: not Japanese
        {{}, 0x0C11, Language::Japanese},       // a sublanguage of Japanese all the same
        {{}, 0x0412, Language::English},        // ko-KR, one primary language along
        {{}, std::nullopt, Language::English},
        {"en_US.UTF-8", 0x0411, Language::English},  // a variable set decides
        {"ja_JP.UTF-8", 0x0409, Language::Japanese},
        {"", 0x0411, Language::Japanese},       // empty counts as unset
    };
    for (const Case& c : cases) {
        LocaleEnvironment locale;
        locale.lang = c.lang;
        locale.uiLanguage = c.ui;
        EXPECT_EQ(LocaleLanguage(locale), c.expected) << c.lang.value_or("-") << " " << (c.ui ? *c.ui : -1);
    }
    // Elsewhere there is no interface language to ask.
#if !defined(_WIN32)
    EXPECT_FALSE(ProcessLocale().uiLanguage.has_value());
#endif
}

TEST(LocaleLanguage, ReadsTheProcessEnvironment) {
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer from getenv. After this, saved
    // serves only to tell whether the variable was set.
    const std::string before = saved ? saved : "";
    // LC_ALL is asked first, so the result does not depend on the other locale variables of the
    // machine running the test.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(LocaleLanguage(ProcessLocale()), Language::Japanese);
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(LocaleLanguage(ProcessLocale()), Language::English);
    // Unset and empty are different states of the environment, so a variable that was absent is
    // removed again. Tests that run later in this process would otherwise inherit C.UTF-8.
    if (saved) {
        setenv("LC_ALL", before.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace ombrelo
