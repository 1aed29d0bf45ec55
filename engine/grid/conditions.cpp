// SPDX-License-Identifier: GPL-3.0-or-later
// Punch conditions from the dialog's texts: FieldValue, die entry splitting, GetPunchConditions.
#include "engine/grid/conditions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "engine/base/portable.h"

namespace ombrelo {

// Without "=" the search gives npos, and substr then runs to the end of the entry. The result is a
// view into the entry, which must outlive it.
std::string_view DieDescription(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::string_view SelectionCommand(std::string_view entry) {
    const std::size_t equals = entry.find('=');
    // The npos test is needed because npos + 1 wraps round to 0 and would return the whole entry.
    // "A=B=C" gives "B=C".
    return equals == std::string_view::npos ? std::string_view{} : entry.substr(equals + 1);
}

namespace {

bool IsBlank(char ch) {
    // The C locale's white space: the dialog's texts are read as the C library's strtod would.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The decimal exponent of the leading non-zero digit of a matched number, saturating; only its
// sign is used, to tell an overflow from an underflow.
long long LeadingExponent(std::string_view number) {
    long long exponent = 0;
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    bool seenPoint = false;
    bool seenNonZero = false;
    // Digits before the point raise the exponent once a non-zero one has been seen; zeros right
    // after the point lower it. "123.4" gives 2 and "0.005" gives -3.
    for (; i < number.size() && (IsDigit(number[i]) || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            seenPoint = true;
        } else if (!seenNonZero && number[i] != '0') {
            seenNonZero = true;
            if (seenPoint) --exponent;
        } else if (seenNonZero && !seenPoint) {
            ++exponent;
        } else if (!seenNonZero && seenPoint) {
            --exponent;
        }
    }
    if (i < number.size()) {  // 'e' or 'E', sign, digits
        ++i;
        bool negative = false;
        if (number[i] == '+' || number[i] == '-') negative = number[i++] == '-';
        long long written = 0;
        for (; i < number.size(); ++i) {
            // Stops taking digits once the value has reached 10^12, so an exponent of any length
            // cannot overflow the integer.
            if (written < 1'000'000'000'000LL) written = written * 10 + (number[i] - '0');
        }
        exponent += negative ? -written : written;
    }
    return exponent;
}

}  // namespace

double FieldValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // A lone sign or point holds no digit and counts as no number. Past this line `number` cannot
    // be empty, which front() relies on.
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // The exponent is taken only when at least one digit follows: "3e+" is read as 3 and the
        // rest is left out, like any other text after the number.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            end = j;
        }
    }

    // from_chars takes no leading "+"; it reads the rest exactly as matched, in no locale.
    const std::string_view number = text.substr(start, end - start);
    const char* first = number.data() + (number.front() == '+' ? 1 : 0);
    double value = 0.0;
    const auto result = FromChars(first, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The error alone does not say which end of the range was passed. "1e999" has a leading
        // exponent of 999 and becomes infinity, while "1e-999" becomes zero. The sign is put back
        // afterwards, as `value` has none here.
        value = LeadingExponent(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    return value;
}

// Texts without a number arrive as 0.0, and no range is checked here. `Fit` keeps the value it
// had, as the dialog has no field for it.
void GetPunchConditions(const DialogValues& values, PunchConditions& conditions) {
    conditions.Width = FieldValue(values.width);
    conditions.Height = FieldValue(values.height);
    conditions.CenterX = FieldValue(values.centerX);
    conditions.CenterY = FieldValue(values.centerY);
    conditions.Pitch = FieldValue(values.pitch);
    conditions.Honeycomb = values.honeycomb;
    conditions.Dies.clear();
    conditions.Dies.insert(conditions.Dies.end(), values.dies.begin(), values.dies.end());
}

std::optional<PunchConditions> AskPunchConditions(ConditionsDialog& dialog, int widthPx, int heightPx) {
    // Only the closed answer counts as a refusal; any other result goes on to read the values,
    // which happens after the dialog has returned.
    if (dialog.EditPunchConditions(widthPx, heightPx) == ModalResultClosed) return std::nullopt;
    PunchConditions conditions;
    GetPunchConditions(dialog.Values(), conditions);
    return conditions;
}

}  // namespace ombrelo
