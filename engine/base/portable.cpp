// SPDX-License-Identifier: GPL-3.0-or-later
// std::to_chars and std::from_chars for double, built on snprintf and strtod: the shortest digits
// are the fewest that strtod reads back as the same double, the nearest to it where several do.
#include "engine/base/portable.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ombrelo::clib {

namespace {

// Turns doubles into text and back with the C library alone. Writing finds the shortest digits by
// printing at rising precision until strtod gives the value back, then lays them out as fixed or
// scientific text; a caller's own precision goes straight to snprintf. Each result is built as a
// string first and copied out only if it fits whole. Reading checks the grammar itself and hands
// strtod just the characters it accepted. Both ways rely on a numeric locale whose decimal point
// is ".".
std::string Print(const char* format, int precision, double value) {
    char local[128];
    const int n = std::snprintf(local, sizeof local, format, precision, value);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof local) return std::string(local, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Nothing is written when the text does not fit, and no terminating NUL is added when it does.
std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

bool ReadsBack(const std::string& text, double value) { return std::strtod(text.c_str(), nullptr) == value; }

// inf, -inf, nan, -nan: the same in every format.
std::string NotFinite(double value) {
    std::string text = std::signbit(value) ? "-" : "";
    return text + (std::isinf(value) ? "inf" : "nan");
}

// The shortest significant digits of a finite magnitude > 0, d.ddd x 10^exponent.
struct Shortest {
    std::string digits;
    int exponent = 0;
};

Shortest Normalised(std::uint64_t whole, int scale) {
    Shortest shortest;
    while (whole != 0 && whole % 10 == 0) {
        whole /= 10;
        ++scale;
    }
    shortest.digits = std::to_string(whole);
    // The exponent belongs to the first digit, not the last: whole 1200 with scale -1 becomes 12
    // with scale 1, so 1 + 2 - 1 = 2, which is 1.2 x 10^2.
    shortest.exponent = scale + static_cast<int>(shortest.digits.size()) - 1;
    return shortest;
}

Shortest ShortestDigits(double magnitude) {
    if (magnitude == 0.0) return {"0", 0};
    int binaryExponent = 0;
    // frexp gives a fraction from 0.5 up to 1, so exactly 0.5 marks a power of two.
    const bool powerOfTwo = std::frexp(magnitude, &binaryExponent) == 0.5;
    for (int precision = 0;; ++precision) {
        const std::string text = Print("%.*e", precision, magnitude);
        const std::size_t e = text.find('e');
        // Drops the point: at precision 2, 1.25e+02 gives 125, and with exponent - precision = 0
        // it stands for 125 x 10^0.
        std::string digits = text.substr(0, 1) + (precision > 0 ? text.substr(2, e - 2) : "");
        const int exponent = std::atoi(text.c_str() + e + 1);
        const std::uint64_t whole = std::stoull(digits);
        // Seventeen significant digits bring any double back, so the loop ends by precision 16,
        // and whole stays well within 64 bits.
        if (ReadsBack(text, magnitude) || precision >= 16) return Normalised(whole, exponent - precision);
        // Above a power of two the doubles lie twice as far apart as below it, so the next digits
        // up can read back where the nearest ones, below, do not.
        if (powerOfTwo) {
            // 2^-44 is such a case: 5.684341886080801e-14 does not read back, but
            // 5.684341886080802e-14 does, which saves a seventeenth digit.
            const std::string up = std::to_string(whole + 1) + "e" + std::to_string(exponent - precision);
            if (ReadsBack(up, magnitude)) return Normalised(whole + 1, exponent - precision);
        }
    }
}

std::string Scientific(const Shortest& shortest) {
    std::string text = shortest.digits.substr(0, 1);
    if (shortest.digits.size() > 1) text += "." + shortest.digits.substr(1);
    const int exponent = std::abs(shortest.exponent);
    text += shortest.exponent < 0 ? "e-" : "e+";
    if (exponent < 10) text += '0';
    return text + std::to_string(exponent);
}

// The fixed form of the shortest digits; none when it needs zeros beyond them before the point,
// where the fewest characters are the whole number and the nearest of those is the value itself.
bool Fixed(const Shortest& shortest, std::string& text) {
    const auto length = static_cast<int>(shortest.digits.size());
    if (shortest.exponent < 0) {
        // Digits 125 with exponent -3 need 3 - 1 = 2 zeros after the point: 0.00125.
        text = "0." + std::string(static_cast<std::size_t>(-shortest.exponent - 1), '0') + shortest.digits;
        return true;
    }
    if (length > shortest.exponent + 1) {
        text = shortest.digits.substr(0, static_cast<std::size_t>(shortest.exponent) + 1) + "." +
               shortest.digits.substr(static_cast<std::size_t>(shortest.exponent) + 1);
        return true;
    }
    if (length == shortest.exponent + 1) {
        text = shortest.digits;
        return true;
    }
    return false;
}

std::string FixedOf(double value, const Shortest& shortest) {
    std::string text;
    // 1e23 has the one digit 1, so this prints the exact value, 99999999999999991611392; Print
    // gets the signed value and writes any minus itself.
    if (!Fixed(shortest, text)) return Print("%.*f", 0, value);
    return (std::signbit(value) ? "-" : "") + text;
}

// signbit, not a comparison with zero, so that -0.0 keeps its minus.
std::string Signed(double value, const std::string& text) { return (std::signbit(value) ? "-" : "") + text; }

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
    if (!std::isfinite(value)) return Put(first, last, NotFinite(value));
    const Shortest shortest = ShortestDigits(std::fabs(value));
    const std::string scientific = Signed(value, Scientific(shortest));
    const std::string fixed = FixedOf(value, shortest);
    // A tie goes to the fixed form: 10000 is as long as 1e+04 and stays 10000, while 100000
    // becomes 1e+05.
    return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    if (!std::isfinite(value)) return Put(first, last, NotFinite(value));
    const Shortest shortest = ShortestDigits(std::fabs(value));
    switch (format) {
    case std::chars_format::fixed:
        return Put(first, last, FixedOf(value, shortest));
    case std::chars_format::scientific:
        return Put(first, last, Signed(value, Scientific(shortest)));
    case std::chars_format::general:
        // As "%g" chooses its notation (by its default precision, 6), with the shortest digits.
        if (shortest.exponent < -4 || shortest.exponent >= 6)
            return Put(first, last, Signed(value, Scientific(shortest)));
        return Put(first, last, FixedOf(value, shortest));
    default:
        return {first, std::errc::invalid_argument};
    }
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    if (!std::isfinite(value)) return Put(first, last, NotFinite(value));
    switch (format) {
    case std::chars_format::fixed:
        return Put(first, last, Print("%.*f", precision, value));
    case std::chars_format::scientific:
        return Put(first, last, Print("%.*e", precision, value));
    case std::chars_format::general:
        return Put(first, last, Print("%.*g", precision, value));
    default:
        return {first, std::errc::invalid_argument};
    }
}

namespace {

bool Digit(char ch) { return ch >= '0' && ch <= '9'; }

// The rest starts with `word`, in any letter case.
bool StartsWith(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Setting bit 0x20 lowers an ASCII letter, so word must be given in lower case.
        if ((p[i] | 0x20) != word[i]) return false;
    }
    return true;
}

}  // namespace

// value is set only on success; a failed match returns first, while a number out of range returns
// its end. A leading space or plus sign matches nothing.
std::from_chars_result FromChars(const char* first, const char* last, double& value, std::chars_format format) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (StartsWith(p, last, "inf")) {
        p += StartsWith(p, last, "infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc{}};
    }
    if (StartsWith(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (Digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            // Without its closing bracket the rest is not part of the number: nan(ab ends after
            // nan.
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return {p, std::errc{}};
    }
    bool anyDigit = false, nonZero = false;
    while (p != last && Digit(*p)) {
        anyDigit = true;
        nonZero = nonZero || *p != '0';
        ++p;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && Digit(*p)) {
            anyDigit = true;
            nonZero = nonZero || *p != '0';
            ++p;
        }
    }
    // A digit on either side of the point is enough: 5. and .5 pass, a lone point does not.
    if (!anyDigit) return {first, std::errc::invalid_argument};
    const bool exponentAllowed = format != std::chars_format::fixed;
    bool exponentRead = false;
    if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        // The exponent counts only with a digit in it; 1e+ is read as 1, with p left at the e.
        if (q != last && Digit(*q)) {
            while (q != last && Digit(*q)) ++q;
            p = q;
            exponentRead = true;
        }
    }
    if (format == std::chars_format::scientific && !exponentRead) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string, and the caller's range may have none; the copy also keeps
    // it from reading past p.
    const std::string text(first, p);
    const double read = std::strtod(text.c_str(), nullptr);
    // Zero from digits that are not all zero is an underflow: 1e-400 fails here, 0e5 does not.
    if (std::isinf(read) || (read == 0.0 && nonZero)) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc{}};
}

}  // namespace ombrelo::clib
