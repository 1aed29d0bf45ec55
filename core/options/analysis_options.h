// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet analysis and punch order settings: their keys in the [OPTION] section, the batch
// command's options for them, and the values each may take.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/report/sheet_report.h"
#include "platform/profile.h"

namespace ombrelo {

inline constexpr std::string_view OrderKey = "Order";
inline constexpr std::string_view OrderOption = "--order";
inline constexpr std::string_view DieOrderKey = "DieOrder";
inline constexpr std::string_view DieOrderOption = "--die-order";
inline constexpr std::string_view CompareOrdersOption = "--compare-orders";

// One number of the analysis.
struct AnalysisNumber {
    std::string_view key;     // in [OPTION]
    std::string_view option;  // of the batch command
    double min, max;          // the values it may take, both included
    bool whole;
    double (*get)(const AnalysisOptions&);
    void (*set)(AnalysisOptions&, double);
};

// Margin, MinWeb, MinHole (mm), HitsPerMinute, AxisSpeed (m/min), DieChange (s), MaxHits,
// OrderBudget (s).
extern const std::array<AnalysisNumber, 8> AnalysisNumbers;

// "rows, serpentine, nearest, shortest, spread".
std::string PunchOrderNames();

// "a number from 0 to 100000", "a whole number from 0 to 1000000000".
std::string AllowedValues(const AnalysisNumber& number);

// Every key of the section; a value that does not read cleanly leaves the default, with a warning.
AnalysisOptions ReadAnalysisOptions(const ProfileFile& ini, std::vector<std::string>& warnings);

}  // namespace ombrelo
