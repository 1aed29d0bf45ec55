// SPDX-License-Identifier: GPL-3.0-or-later
// The C library's forms of to_chars and from_chars for double, held to the standard library's own
// (libstdc++'s Ryu and fast_float) over chosen values and a sweep of random ones.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/portable.h"

namespace ombrelo {
namespace {

// Runs clib::ToChars and clib::FromChars beside std::to_chars and std::from_chars and requires the
// same text, end position, error code and bits. Swept extends the list from Chosen with random
// values and powers of two, and feeds both comparisons of written forms and the round trip. A few
// hand-worked texts stand apart from the standard library, so they hold even where both sides
// might agree on a wrong answer.
constexpr double Max = std::numeric_limits<double>::max();
constexpr double Min = std::numeric_limits<double>::min();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Built on the first call and shared by reference; Swept works on a copy. Some literals test what
// is stored, not what is written: 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
// becomes 9007199254740992.
const std::vector<double>& Chosen() {
    static const std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.5, 12.5, 100.0, 1000.0, 10000.0, 100000.0, 1e6,
        123456.0, 1234567.0, 0.0001, 0.001, 0.00012, 1e-5, 5e-5, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
        123456789012345678.0, 1152921504606846976.0 /* 2^60 */, 9007199254740993.0, 4503599627370496.5,
        1.7, 2.675, 1.005, 0.125, 3.0e-7, 1.0 / 3.0, 2.0 / 3.0, 299792.458, 1500.0, 0.66, 12.35,
        Max, -Max, Min, Tiny, 2.0 * Tiny, 8.0 * Min, 9.5367431640625e-07 /* 2^-20 */, 0x1p-1000,
        0x1p+900, 0x1p+54, 5e-324, 1.7976931348623157e308, 2.2250738585072009e-308, Inf, -Inf,
    };
    return values;
}

std::vector<double> Swept() {
    std::vector<double> values = Chosen();
    std::mt19937_64 random(37);
    // Each round draws a bit pattern and a short decimal. The remainder is made signed before
    // 1000000 is taken off, as an unsigned difference would wrap: 250000 gives -750000, and over
    // 10^2 that is -7500.
    for (int i = 0; i < 4000; ++i) {
        double bits;  // any finite bit pattern
        const std::uint64_t word = random();
        std::memcpy(&bits, &word, sizeof bits);
        // NaN is left out because its text does not carry all its bits, which the round trip
        // compares; the infinities come from Chosen.
        if (std::isfinite(bits)) values.push_back(bits);
        // and the short decimals settings and reports are made of
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                         std::pow(10.0, static_cast<double>(random() % 8)));
    }
    // powers of two, where the doubles below lie closer together than above
    for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
    return values;
}

// ToChars writes no terminator, so the text ends at result.ptr. Any failure becomes the same word,
// so two failing calls compare equal.
std::string Text(char* first, std::to_chars_result result) {
    return result.ec == std::errc{} ? std::string(first, result.ptr) : "error";
}

TEST(PortableToChars, TheShortestFormsAreTheStandardLibrarys) {
    char mine[2000], theirs[2000];
    for (const double value : Swept()) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Text(mine, clib::ToChars(mine, mine + sizeof mine, value)),
                  Text(theirs, std::to_chars(theirs, theirs + sizeof theirs, value)));
        for (const auto format : {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
            EXPECT_EQ(Text(mine, clib::ToChars(mine, mine + sizeof mine, value, format)),
                      Text(theirs, std::to_chars(theirs, theirs + sizeof theirs, value, format)))
                << static_cast<int>(format);
        }
    }
}

TEST(PortableToChars, TheFormsOfAGivenPrecisionAreTheStandardLibrarys) {
    char mine[2000], theirs[2000];
    for (const double value : Swept()) {
        SCOPED_TRACE(value);
        // 17 digits are enough to tell any two doubles apart; 30 goes past that and shows whether
        // the digits are those of the exact stored value.
        for (const int precision : {0, 1, 2, 4, 15, 17, 30}) {
            for (const auto format : {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
                EXPECT_EQ(Text(mine, clib::ToChars(mine, mine + sizeof mine, value, format, precision)),
                          Text(theirs, std::to_chars(theirs, theirs + sizeof theirs, value, format, precision)))
                    << static_cast<int>(format) << " " << precision;
            }
        }
    }
}

TEST(PortableToChars, HandWorkedFormsAndTooSmallABuffer) {
    struct Case {
        double value;
        const char* shortest;
        const char* fixed2;
    };
    // The shortest form takes fixed or scientific notation, whichever is shorter, and fixed on a
    // tie: 10000 and 1e+04 both have five characters, so 10000 wins, while 100000 loses to 1e+05.
    const Case cases[] = {
        {0.1, "0.1", "0.10"},    {100000.0, "1e+05", "100000.00"}, {10000.0, "10000", "10000.00"},
        {0.0001, "1e-04", "0.00"}, {2.675, "2.675", "2.67"} /* stored below 2.675 */,
        {-0.0, "-0", "-0.00"},   {0.125, "0.125", "0.12"} /* exact half, to even */,
    };
    char buffer[32];
    for (const Case& c : cases) {
        EXPECT_EQ(Text(buffer, clib::ToChars(buffer, buffer + sizeof buffer, c.value)), c.shortest);
        EXPECT_EQ(Text(buffer, clib::ToChars(buffer, buffer + sizeof buffer, c.value, std::chars_format::fixed, 2)), c.fixed2);
    }
    // 1234.5 needs six characters and gets three; the failure is reported with ptr at the end of
    // the buffer.
    const auto result = clib::ToChars(buffer, buffer + 3, 1234.5);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + 3);
}

TEST(PortableFromChars, ReadsAsTheStandardLibraryDoes) {
    const char* texts[] = {
        "0", "-0", "1", "12.5", "-12.5", ".5", "5.", ".", "-", "", "+1", " 1", "1e5", "1E-5", "1e", "1e+",
        "1e+x", "1.5e3mm", "0x10", "inf", "-INF", "infinity", "infinit", "nan", "NaN(abc_1)", "nan(", "1e400",
        "-1e400", "1e-400", "4.9e-324", "2e-324", "0.000", "00012.500", "123456789012345678901234567890",
        "0.1000000000000000055511151231257827", "2.2250738585072011e-308", "1.7976931348623158e308", "abc",
        "12,5", "1..2", "--1",
    };
    for (const char* text : texts) {
        const char* last = text + std::strlen(text);
        for (const auto format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
            SCOPED_TRACE(std::string(text) + " format " + std::to_string(static_cast<int>(format)));
            // Both start from the same value, so if a failed read writes to one and leaves the
            // other alone, the bit comparison below shows it.
            double mine = 7.0, theirs = 7.0;
            const auto a = clib::FromChars(text, last, mine, format);
            const auto b = std::from_chars(text, last, theirs, format);
            // The offset tells how much was consumed: in the general format 1.5e3mm stops after
            // five characters, and 1e+x after one, since the exponent has no digits.
            EXPECT_EQ(a.ptr - text, b.ptr - text);
            EXPECT_EQ(static_cast<int>(a.ec), static_cast<int>(b.ec));
            // NaNs may differ in sign or payload, so here it is enough that both are NaN. Other
            // values are compared by bits, which tells -0 from 0.
            if (std::isnan(theirs)) {
                EXPECT_TRUE(std::isnan(mine));
            } else {
                EXPECT_EQ(BitCast<std::uint64_t>(mine), BitCast<std::uint64_t>(theirs));
            }
        }
    }
}

TEST(PortableFromChars, ReadsBackEveryShortestForm) {
    char buffer[64];
    for (const double value : Swept()) {
        const auto written = clib::ToChars(buffer, buffer + sizeof buffer, value);
        double read = 0.0;
        // The end is written.ptr, not the end of the buffer, as leftovers of a longer earlier text
        // may follow it.
        const auto result = clib::FromChars(buffer, written.ptr, read);
        EXPECT_EQ(result.ptr, written.ptr);
        EXPECT_EQ(BitCast<std::uint64_t>(read), BitCast<std::uint64_t>(value)) << value;
    }
}

// The constants can be worked by hand: 1.0 has the exponent field 1023, or 0x3FF, and -2.0 has the
// sign bit and 1024, giving 0xC00 on top.
TEST(PortableBits, BitCastAndRelaxedAccesses) {
    EXPECT_EQ(BitCast<std::uint64_t>(1.0), 0x3FF0000000000000u);
    EXPECT_EQ(BitCast<double>(std::uint64_t{0xC000000000000000u}), -2.0);
    double entry = 1.5;
    EXPECT_EQ(RelaxedLoad(entry), 1.5);
    RelaxedStore(entry, -3.25);
    EXPECT_EQ(entry, -3.25);
}

}  // namespace
}  // namespace ombrelo
