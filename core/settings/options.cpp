// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the [OPTION] section's values.
#include "core/settings/options.h"

#include <charconv>
#include <cmath>

#include "engine/base/message.h"
#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// The result is a view into the argument, so the text has to outlive it; the readers below keep
// theirs in a local string for that reason. Only spaces and tabs are taken off, and any other
// character stays and makes the value fail to match.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Warnings are code page 932, as the value they quote.
std::string Refused(std::string_view key, std::string_view value, std::string_view wanted) {
    return Message::TrCodePage("[OPTION] %1=%2: %3; the default is used", {key, value, wanted});
}

// The shortest form that reads back, whatever the locale: 0.1, 1000, 1000000; 1e-06 and 1e+20
// beyond the sizes a setting has.
std::string Shortest(double value) {
    char buffer[32];
    const double size = std::abs(value);
    // Zero lies below the lower limit and needs its own test. Without the fixed form 1000000 would
    // come out as 1e+06, since the plain call picks the shorter text. Within these limits the
    // fixed form fits the 32 characters.
    const bool fixed = size == 0.0 || (size >= 1e-4 && size < 1e15);
    const auto result = fixed ? ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<double> CleanNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    // from_chars takes no leading "+" and reads "inf" and "nan"; neither belongs in a setting.
    if (text.front() == '+') text.remove_prefix(1);
    // The cast is needed because isdigit is undefined for a negative char, which a byte of code
    // page 932 can be. "-inf" passes this test by its sign and is refused by the isfinite test
    // below.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-' || text.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text has to be used up: "12mm" stops at the "m" and is refused. "1e999" is refused
    // through the error code as out of range.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The default is returned as given, without being held against min and max, so the caller answers
// for it. The setting itself is not corrected, and a refused value warns again at each reading.
double ReadOptionNumber(const ProfileFile& ini, std::string_view key, double defaultValue, double min,
                        double max, std::vector<std::string>& warnings) {
    const std::string text = ini.ReadString(OptionSection, key, "");
    if (Trimmed(text).empty()) return defaultValue;
    const std::optional<double> value = CleanNumber(text);
    // Both limits are allowed values: for 0 to 100, 100 is taken and 100.5 is refused. The test
    // for a missing value has to stand first, as the others dereference it.
    if (!value || *value < min || *value > max) {
        warnings.push_back(Refused(key, text, Message::TrCodePage("not a number from %1 to %2", {Shortest(min), Shortest(max)})));
        return defaultValue;
    }
    return *value;
}

double ReadOptionWholeNumber(const ProfileFile& ini, std::string_view key, double defaultValue, double min,
                             double max, std::vector<std::string>& warnings) {
    const std::string text = ini.ReadString(OptionSection, key, "");
    if (Trimmed(text).empty()) return defaultValue;
    const std::optional<double> value = CleanNumber(text);
    // Whole is judged by the value and not by its spelling: "4.0" and "1e3" are accepted, "4.5" is
    // not. The result is still a double, so a range that fits the target type makes a later
    // conversion by the caller sound.
    if (!value || *value < min || *value > max || *value != std::floor(*value)) {
        warnings.push_back(Refused(key, text, Message::TrCodePage("not a whole number from %1 to %2", {Shortest(min), Shortest(max)})));
        return defaultValue;
    }
    return *value;
}

std::string ReadOptionChoice(const ProfileFile& ini, std::string_view key, std::string_view defaultValue,
                             std::initializer_list<std::string_view> choices, std::vector<std::string>& warnings) {
    const std::string text = ini.ReadString(OptionSection, key, "");
    const std::string_view value = Trimmed(text);
    if (value.empty()) return std::string(defaultValue);
    for (std::string_view choice : choices) {
        // The comparison is exact once the blanks are off: " en " matches "en", "EN" does not.
        if (value == choice) return std::string(choice);
    }
    std::string names;
    for (std::string_view choice : choices) names += (names.empty() ? "" : ", ") + std::string(choice);
    // The warning quotes the text as it was read, blanks included, and lists the choices in the
    // caller's order, such as "ja, en".
    warnings.push_back(Refused(key, text, Message::TrCodePage("not one of %1", {names})));
    return std::string(defaultValue);
}

bool ReadOptionFlag(const ProfileFile& ini, std::string_view key, bool defaultValue,
                    std::vector<std::string>& warnings) {
    const std::string text = ini.ReadString(OptionSection, key, "");
    const std::string_view value = Trimmed(text);
    if (value.empty()) return defaultValue;
    if (value == "0") return false;
    if (value == "1") return true;
    warnings.push_back(Refused(key, text, Message::TrCodePage("not 0 or 1")));
    return defaultValue;
}

}  // namespace ombrelo
