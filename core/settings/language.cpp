// SPDX-License-Identifier: GPL-3.0-or-later
// The program's language: from the settings file, and from the locale for the batch command.
#include "core/settings/language.h"

#include <cstdlib>

#include "core/settings/install_paths.h"
#include "core/settings/options.h"
#include "platform/process.h"

namespace ombrelo {

namespace {

// Copies the value at once, because the pointer from getenv may stop being valid when the
// environment changes.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::string_view LanguageCode(Language language) { return language == Language::English ? "en" : "ja"; }

std::optional<Language> LanguageNamed(std::string_view code) {
    if (code == "ja") return Language::Japanese;
    if (code == "en") return Language::English;
    return std::nullopt;
}

// ReadOptionChoice returns one of the two codes given here, so LanguageNamed recognises its
// result. Taking the codes from LanguageCode keeps what is read equal to what WriteLanguageOption
// stores.
Language ReadLanguageOption(const ProfileFile& ini, std::vector<std::string>& warnings) {
    const std::string code = ReadOptionChoice(ini, LanguageKey, LanguageCode(Language::Japanese),
                                              {LanguageCode(Language::Japanese), LanguageCode(Language::English)},
                                              warnings);
    return LanguageNamed(code).value_or(Language::Japanese);
}

void WriteLanguageOption(ProfileFile& ini, Language language) {
    ini.WriteString(OptionSection, LanguageKey, LanguageCode(language));
}

LocaleEnvironment ProcessLocale() {
    return {Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"), UserInterfaceLanguage()};
}

Language LocaleLanguage(const LocaleEnvironment& locale) {
    // Pointers, because a list of the optionals themselves would copy the strings. The first
    // variable with a value decides alone: LC_ALL=C with LANG=ja_JP.UTF-8 is English.
    for (const std::optional<std::string>* variable : {&locale.lcAll, &locale.lcMessages, &locale.lang}) {
        // Variable already drops empty values, but a LocaleEnvironment filled in by another caller
        // may still hold one.
        if (*variable && !(*variable)->empty())
            return (*variable)->rfind("ja", 0) == 0 ? Language::Japanese : Language::English;
    }
    constexpr std::uint16_t Japanese = 0x11;  // LANG_JAPANESE
    // The low ten bits are the primary language, the rest the regional variant: 0x0411 & 0x3FF is
    // 0x11, while 0x0409 gives 0x09 and so English.
    if (locale.uiLanguage && (*locale.uiLanguage & 0x3FFu) == Japanese) return Language::Japanese;
    return Language::English;
}

std::string_view HelpFileNameOf(Language language) {
    return language == Language::English ? std::string_view("Ombrelo.en.hlp") : HelpFileName;
}

}  // namespace ombrelo
