// SPDX-License-Identifier: GPL-3.0-or-later
// Exact number formats of the output files, independent of the process locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrelo {

// As the C library's "%.1lf": the exact binary value to the nearest tenth, exact halves to even.
void AppendOneDecimal(std::string& text, double value);
std::string OneDecimal(double value);

// The same into a buffer with room for OneDecimalMaxLength characters; returns the end written.
// Lets the writers compose a whole line before appending it.
inline constexpr std::size_t OneDecimalMaxLength = 320;  // the largest double has 309 whole digits
char* WriteOneDecimal(char* out, double value);

// The general form of the header: 15 significant digits, fixed notation from 0.0001 to below
// 1e15, else d.dddE[-]x; trailing zeros dropped; the given decimal separator.
void AppendGeneral(std::string& text, double value, std::string_view decimalSeparator);
std::string General(double value, std::string_view decimalSeparator = ".");

}  // namespace ombrelo
