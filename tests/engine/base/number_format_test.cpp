// SPDX-License-Identifier: GPL-3.0-or-later
// The exact number formats: "%.1lf" checked against the C library, and the header's general form.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/number_format.h"

namespace ombrelo {
namespace {

// Holds OneDecimal to hand-written texts and to the C library's snprintf, and General to
// hand-written texts. SampleValues builds a seeded list of doubles, partly from raw bit fields
// joined by WithBits, and the large test formats each of them both ways. Comparing strings instead
// of numbers also catches a lost minus on zero. The 400 characters here are enough for the largest
// double, which has 309 digits before the point.
std::string PrintfOneDecimal(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

struct OneDecimalCase {
    double value;
    const char* text;
};

// Rounding follows the binary value a double holds, not the decimal in the source. 1.25 is stored
// exactly, so it is a true tie and goes to the even digit, 1.2; 99.95 is stored slightly high and
// carries to 100.0.
TEST(OneDecimal, WritesTheNearestTenthOfTheStoredValue) {
    const OneDecimalCase cases[] = {
        {5.0, "5.0"},
        {1.25, "1.2"},      // exact half, to even
        {3.75, "3.8"},      // exact half, to even
        {1.35, "1.4"},      // stored just above 1.35
        {0.05, "0.1"},      // stored just above 0.05
        {0.15, "0.1"},      // stored just below 0.15
        {0.25, "0.2"},
        {2.5e-1, "0.2"},
        {0.75, "0.8"},
        {0.95, "0.9"},
        {99.95, "100.0"},
        {100.25, "100.2"},
        {110.25, "110.2"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-0.04, "-0.0"},
        {-0.5, "-0.5"},
        {-1.25, "-1.2"},
        {0.04, "0.0"},
        {0.96, "1.0"},
        {472.64, "472.6"},
        {1e-320, "0.0"},
        {4503599627370495.5, "4503599627370495.5"},
        {1e20, "100000000000000000000.0"},
        {-1e22, "-10000000000000000000000.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneDecimal(c.value), c.text) << c.text;
    }
}

TEST(OneDecimal, AppendsToWhatTheTextHolds) {
    std::string text = "X";
    AppendOneDecimal(text, 12.34);
    AppendOneDecimal(text, -7.0);
    EXPECT_EQ(text, "X12.3-7.0");
}

// The mantissa is masked to 52 bits, so a whole random word may be passed. The exponent is not
// masked and must stay below 2048, or it would run into the sign bit. Sign 0, exponent 1023,
// mantissa 0 give 1.0.
double WithBits(std::uint64_t sign, std::uint64_t exponent, std::uint64_t mantissa) {
    return std::bit_cast<double>((sign << 63) | (exponent << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

// A fixed, seeded sample across the magnitudes where the fast path and its fall-back meet, every
// tie a double can hold (odd multiples of 0.25, small and large), the doubles next to k / 20, and
// exact binary fractions at many scales.
std::vector<double> SampleValues() {
    std::mt19937_64 random(20240611);
    std::vector<double> values;
    // The loops add 5.3 million values and the specials a few more, so the vector does not
    // reallocate.
    values.reserve(6'000'000);

    for (int i = 0; i < 1'000'000; ++i) {
        const int decade = i % 22 - 4;  // 1e-4 .. 1e17
        const double value = std::uniform_real_distribution<double>(0.0, std::pow(10.0, decade))(random);
        values.push_back(i % 2 ? value : -value);
    }
    for (int i = 0; i < 1'000'000; ++i) {  // raw bit patterns from about 1e-10 to 1e20
        const std::uint64_t exponent = 1023 - 34 + random() % 101;
        values.push_back(WithBits(random() & 1, exponent, random()));
    }
    for (int i = 0; i < 100'000; ++i) {  // tiny and subnormal
        values.push_back(WithBits(random() & 1, random() % 40, random()));
    }
    // For odd k the quotient lies at or beside the midpoint of two tenths, as 0.35 for k = 7, so
    // one step down or up can change the last digit.
    for (int k = 0; k < 400'000; ++k) {
        const double value = k / 20.0;
        values.push_back(value);
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::nextafter(value, 1e300));
    }
    for (std::uint64_t j = 0; j < 500'000; ++j) {  // the ties: (2j + 1) / 4
        values.push_back((2.0 * static_cast<double>(j) + 1.0) / 4.0);
    }
    for (int i = 0; i < 500'000; ++i) {  // large ties, up to 2^51
        // Odd and within 53 bits, so both the conversion and the division by 4 are exact and the
        // value ends in .25 or .75.
        const std::uint64_t odd = (random() >> 11) | 1;  // below 2^53
        values.push_back(static_cast<double>(odd) / 4.0);
    }
    for (int i = 0; i < 1'000'000; ++i) {  // exact binary fractions m / 2^s
        const int shift = i % 60;
        // Shifting by 11 to 50 leaves at most 53 bits, which a double holds exactly.
        const std::uint64_t mantissa = random() >> (11 + random() % 40);
        values.push_back(std::ldexp(static_cast<double>(mantissa), -shift));
    }
    const double specials[] = {
        0.0, -0.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        std::ldexp(1.0, 53), std::ldexp(1.0, 56), std::ldexp(1.0, 57), std::ldexp(1.0, 58),
        std::ldexp(1.0, 59), std::ldexp(1.0, 60), std::ldexp(1.0, 63), std::ldexp(1.0, 64),
        std::ldexp(1.0, -57), std::ldexp(1.0, -58), std::ldexp(3.0, -59), 0.05, 0.25, 1.25, 2.5e-1,
    };
    values.insert(values.end(), std::begin(specials), std::end(specials));
    return values;
}

TEST(OneDecimal, MatchesTheCLibraryOnASampleOfMillions) {
    std::setlocale(LC_ALL, "C");
    int mismatches = 0;
    for (double value : SampleValues()) {
        const std::string expected = PrintfOneDecimal(value);
        const std::string actual = OneDecimal(value);
        // The right side of && runs just for differing texts, so mismatches counts them all while
        // the report stops after ten.
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "value " << std::hexfloat << value << ": " << actual << " instead of " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The separator is a string that replaces the decimal point, so it may be empty or longer than one
// character.
struct GeneralCase {
    double value;
    const char* separator;
    const char* text;
};

// The form is chosen after rounding to 15 digits: 999999999999999.9 becomes 1E15, while
// 999999999999999.0 stays written out. On the small side 0.0001 is still positional and 0.00001 is
// 1E-5. A whole number gets no separator.
TEST(General, WritesFifteenSignificantDigits) {
    const GeneralCase cases[] = {
        {300.0, ".", "300"},
        {212.5, ".", "212.5"},
        {100.25, ".", "100.25"},
        {0.1, ".", "0.1"},
        {1.0 / 3.0, ".", "0.333333333333333"},
        {300.5, ",", "300,5"},
        {300.0, ",", "300"},
        {0.0001, ".", "0.0001"},
        {0.00001, ".", "1E-5"},
        {0.000125, ",", "0,000125"},
        {0.0000125, ",", "1,25E-5"},
        {1e15, ".", "1E15"},
        {1.5e15, ",", "1,5E15"},
        {999999999999999.0, ".", "999999999999999"},
        {999999999999999.9, ".", "1E15"},  // rounds to 16 digits' worth
        {123456789012345678.0, ".", "1.23456789012346E17"},
        {1e100, ".", "1E100"},
        {1e-100, ".", "1E-100"},
        {-2.5, ".", "-2.5"},
        {-1e20, ".", "-1E20"},
        {0.0, ".", "0"},
        {1.0, "", "1"},
        {12.75, "", "1275"},
        {12.75, "::", "12::75"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(General(c.value, c.separator), c.text) << c.text;
    }
}

TEST(General, AppendsToWhatTheTextHolds) {
    std::string text = "(X";
    AppendGeneral(text, 300.5, ",");
    text += "Y";
    AppendGeneral(text, 200.0, ",");
    EXPECT_EQ(text, "(X300,5Y200");
}

}  // namespace
}  // namespace ombrelo
