// SPDX-License-Identifier: GPL-3.0-or-later
// Exact, locale-free number formats: "%.1lf" for lengths, the 15-digit general form for sizes.
#include "engine/base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/base/portable.h"

namespace ombrelo {

namespace {

// Round-half-even of 10 * |value| when that is an exact small integer job, false otherwise.
// A double is m * 2^e with a 53-bit m; 10 * m fits in 57 bits, so everything below stays in
// 64-bit arithmetic.
bool ScaledTenths(double magnitude, std::uint64_t& tenths) {
    const std::uint64_t bits = BitCast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // subnormals and zero
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    const std::uint64_t scaled = mantissa * 10;
    if (exponent >= 0) {
        // Exact integer; only take it when the shift cannot overflow.
        if (exponent > 6) return false;
        tenths = scaled << exponent;
        return true;
    }
    const int shift = -exponent;
    if (shift > 57) {  // 10 * m < 2^57 <= half a unit: rounds to zero
        tenths = 0;
        return true;
    }
    const std::uint64_t quotient = scaled >> shift;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    tenths = quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
    return true;
}

}  // namespace

char* WriteOneDecimal(char* out, double value) {
    std::uint64_t tenths = 0;
    if (!std::isfinite(value) || !ScaledTenths(std::fabs(value), tenths)) {
        // Huge or not finite: to_chars is exact and locale-free too, only slower.
        return ToChars(out, out + OneDecimalMaxLength, value, std::chars_format::fixed, 1).ptr;
    }
    if (std::signbit(value)) *out++ = '-';  // as printf: -0.04 gives -0.0
    char digits[24];
    char* first = digits + sizeof digits;
    *--first = static_cast<char>('0' + tenths % 10);
    *--first = '.';
    std::uint64_t whole = tenths / 10;
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, length);
    return out + length;
}

void AppendOneDecimal(std::string& text, double value) {
    char buffer[OneDecimalMaxLength];
    text.append(buffer, static_cast<std::size_t>(WriteOneDecimal(buffer, value) - buffer));
}

std::string OneDecimal(double value) {
    std::string text;
    AppendOneDecimal(text, value);
    return text;
}

void AppendGeneral(std::string& text, double value, std::string_view decimalSeparator) {
    // Same digits and the same choice of notation as "%.15g"; only the spelling is reshaped.
    char buffer[64];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = digits.find('e');
    const std::string_view significand = digits.substr(0, e);
    for (char ch : significand) {
        if (ch == '.') text.append(decimalSeparator);
        else text.push_back(ch);
    }
    if (e == std::string_view::npos) return;
    text.push_back('E');
    std::string_view exponent = digits.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
        if (exponent.front() == '-') text.push_back('-');
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    text.append(exponent);
}

std::string General(double value, std::string_view decimalSeparator) {
    std::string text;
    AppendGeneral(text, value, decimalSeparator);
    return text;
}

}  // namespace ombrelo
