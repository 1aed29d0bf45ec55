// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sheet analysis and punch order settings.
#include "core/options/analysis_options.h"

#include <charconv>

#include "core/settings/options.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"

namespace ombrelo {

// Holds the numeric analysis settings as a table and reads them, together with the two orders,
// into AnalysisOptions. Each row ties a key and a switch to a range, a whole-number flag, a getter
// and a setter, so ReadAnalysisOptions handles them in one loop and AllowedValues words the same
// limits for people. The getter supplies the default and the setter stores what was read, which
// keeps the defaults in AnalysisOptions. A new number needs a row here and a larger array size; a
// size without its row would leave null functions for the loop to call.
const std::array<AnalysisNumber, 8> AnalysisNumbers = {{
    {"Margin", "--margin", 0.0, 100000.0, false, [](const AnalysisOptions& o) { return o.margin; },
     [](AnalysisOptions& o, double v) { o.margin = v; }},
    {"MinWeb", "--min-web", 0.0, 1000.0, false, [](const AnalysisOptions& o) { return o.minWeb; },
     [](AnalysisOptions& o, double v) { o.minWeb = v; }},
    {"MinHole", "--min-hole", 0.0, 1000.0, false, [](const AnalysisOptions& o) { return o.minHole; },
     [](AnalysisOptions& o, double v) { o.minHole = v; }},
    {"HitsPerMinute", "--hits-per-minute", 1.0, 100000.0, false, [](const AnalysisOptions& o) { return o.hitsPerMinute; },
     [](AnalysisOptions& o, double v) { o.hitsPerMinute = v; }},
    {"AxisSpeed", "--axis-speed", 0.1, 10000.0, false, [](const AnalysisOptions& o) { return o.axisSpeed; },
     [](AnalysisOptions& o, double v) { o.axisSpeed = v; }},
    {"DieChange", "--die-change", 0.0, 3600.0, false, [](const AnalysisOptions& o) { return o.dieChange; },
     [](AnalysisOptions& o, double v) { o.dieChange = v; }},
    {"MaxHits", "--max-hits", 0.0, 1e9, true, [](const AnalysisOptions& o) { return static_cast<double>(o.maxHits); },
     [](AnalysisOptions& o, double v) { o.maxHits = static_cast<std::int64_t>(v); }},
    {"OrderBudget", "--order-budget", 0.0, 3600.0, false, [](const AnalysisOptions& o) { return o.orderBudget; },
     [](AnalysisOptions& o, double v) { o.orderBudget = v; }},
}};

// Joins the names in the order of AllPunchOrders, with a comma and a space between them and none
// at the ends.
std::string PunchOrderNames() {
    std::string names;
    for (PunchOrder order : AllPunchOrders) {
        if (!names.empty()) names += ", ";
        names += PunchOrderName(order);
    }
    return names;
}

namespace {

std::string Plain(double value) {
    // Enough for the table's limits, the longest being the ten digits of 1000000000; a double in
    // fixed form can run to over 300 characters.
    char buffer[32];
    // Fixed form keeps exponents out of the text people read: the shortest form of 100000 would be
    // 1e+05.
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

// MaxHits gives "a whole number from 0 to 1000000000", AxisSpeed "a number from 0.1 to 10000",
// before translation.
std::string AllowedValues(const AnalysisNumber& number) {
    return number.whole ? Message::Tr("a whole number from %1 to %2", {Plain(number.min), Plain(number.max)})
                        : Message::Tr("a number from %1 to %2", {Plain(number.min), Plain(number.max)});
}

AnalysisOptions ReadAnalysisOptions(const ProfileFile& ini, std::vector<std::string>& warnings) {
    AnalysisOptions options;
    // The orders are listed by hand here, not taken from AllPunchOrders as in PunchOrderNames, so
    // a new order has to be added in this list too before the settings file can choose it.
    const std::string order = ReadOptionChoice(ini, OrderKey, PunchOrderName(options.order),
                                               {PunchOrderName(PunchOrder::Rows), PunchOrderName(PunchOrder::Serpentine),
                                                PunchOrderName(PunchOrder::Nearest), PunchOrderName(PunchOrder::Shortest),
                                                PunchOrderName(PunchOrder::Spread)},
                                               warnings);
    // Rows stands in for a name PunchOrderNamed does not know, so the optional is never read while
    // empty.
    options.order = PunchOrderNamed(order).value_or(PunchOrder::Rows);
    const std::string dieOrder = ReadOptionChoice(ini, DieOrderKey, DieOrderName(options.dieOrder),
                                                  {DieOrderName(DieOrder::List), DieOrderName(DieOrder::Turret)}, warnings);
    options.dieOrder = DieOrderNamed(dieOrder).value_or(DieOrder::List);
    for (const AnalysisNumber& number : AnalysisNumbers) {
        // Whole numbers travel as double as well; the limit of 1e9 lies far below 2^53, so the
        // setter's cast to a 64-bit integer loses nothing. Each setter touches only its own field,
        // so the getter still sees the default when its row comes up.
        const double value = number.whole
            ? ReadOptionWholeNumber(ini, number.key, number.get(options), number.min, number.max, warnings)
            : ReadOptionNumber(ini, number.key, number.get(options), number.min, number.max, warnings);
        number.set(options, value);
    }
    return options;
}

}  // namespace ombrelo
