// SPDX-License-Identifier: GPL-3.0-or-later
// The [OPTION] section of the settings file: what goes beyond the classic behaviour. Every key's
// default is the classic behaviour, and a value that does not read cleanly is its default, with
// a warning naming the key and the value.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view OptionSection = "OPTION";

// A whole text read as a number: blanks around it, an optional sign, digits with an optional "."
// and an optional exponent, and nothing else. nullopt for anything else, infinities included.
std::optional<double> CleanNumber(std::string_view text);

// The key's number when it reads cleanly and lies in [min, max]; else the default, and a warning.
// A key that is absent or empty is the default without a warning.
double ReadOptionNumber(const ProfileFile& ini, std::string_view key, double defaultValue, double min,
                        double max, std::vector<std::string>& warnings);
// The same for a whole number.
double ReadOptionWholeNumber(const ProfileFile& ini, std::string_view key, double defaultValue, double min,
                             double max, std::vector<std::string>& warnings);
// The same for a choice among names (exact, lower case) and for a flag ("0" or "1").
std::string ReadOptionChoice(const ProfileFile& ini, std::string_view key, std::string_view defaultValue,
                             std::initializer_list<std::string_view> choices, std::vector<std::string>& warnings);
bool ReadOptionFlag(const ProfileFile& ini, std::string_view key, bool defaultValue,
                    std::vector<std::string>& warnings);

}  // namespace ombrelo
