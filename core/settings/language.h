// SPDX-License-Identifier: GPL-3.0-or-later
// The language the program speaks: Japanese or English. The window takes it from the settings
// file's [OPTION] Language at start-up; the batch command from --lang or the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/message.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view LanguageKey = "Language";
inline constexpr std::string_view LanguageOption = "--lang";

// "ja", "en".
std::string_view LanguageCode(Language language);
// The language of a code, exactly as LanguageCode writes it; nullopt for anything else.
std::optional<Language> LanguageNamed(std::string_view code);

// [OPTION] Language: ja (also when absent or empty) or en; anything else is Japanese, with a
// warning naming the key and the value.
Language ReadLanguageOption(const ProfileFile& ini, std::vector<std::string>& warnings);
// Stores the choice in [OPTION]; the program speaks it from its next start on. Throws Error when
// the settings file cannot be written.
void WriteLanguageOption(ProfileFile& ini, Language language);

// The locale variables that name the language of messages, in the order they count. Each is
// nullopt when unset; an empty one counts as unset.
// On Windows, which sets none of them, the user's interface language stands behind them.
struct LocaleEnvironment {
    std::optional<std::string> lcAll, lcMessages, lang;
    std::optional<std::uint16_t> uiLanguage = std::nullopt;  // a Windows language identifier
};
LocaleEnvironment ProcessLocale();
// The first of LC_ALL, LC_MESSAGES and LANG that is set: Japanese when it starts with "ja"
// (ja_JP.UTF-8, ja), English for anything else. With none set, the interface language: Japanese
// when its primary language is Japanese (0x11, as ja-JP's 0x0411 has it); English for any other
// and when there is none.
Language LocaleLanguage(const LocaleEnvironment& locale);

// The help file of a language: Ombrelo.hlp (Japanese) or Ombrelo.en.hlp, by name.
std::string_view HelpFileNameOf(Language language);

}  // namespace ombrelo
