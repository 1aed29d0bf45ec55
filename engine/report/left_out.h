// SPDX-License-Identifier: GPL-3.0-or-later
// The holes a sheet's picture asks for that its outputs leave out, by cause: none is left out
// without being counted, and those the user did not ask to leave out are said.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrelo {

struct LeftOut {
    std::int64_t reach = 0;    // beyond every zone's reach of the press
    std::int64_t clamp = 0;    // in a dead zone of the clamps in every zone that reaches them
    std::int64_t keepout = 0;  // too near a keep-out zone (asked for)
    std::int64_t edge = 0;     // crossing the sheet's edge
    std::int64_t fixing = 0;   // too near a fixing hole (asked for)
    std::int64_t rule = 0;     // against the material's rules or beyond the press's tonnage
    std::int64_t margin = 0;   // within the blank margin (asked for)

    // Holes left out that the user did not ask to leave out: reach, clamp, edge, rule.
    std::int64_t Unasked() const { return reach + clamp + edge + rule; }
    LeftOut& operator+=(const LeftOut& other) {
        reach += other.reach, clamp += other.clamp, keepout += other.keepout, edge += other.edge;
        fixing += other.fixing, rule += other.rule, margin += other.margin;
        return *this;
    }
    friend bool operator==(const LeftOut&, const LeftOut&) = default;
};

// One line (UTF-8) for each cause the user did not ask for that leaves holes out, in the order
// reach, clamp, edge, rule: "49262 holes left out: out of the press's reach".
std::vector<std::string> LeftOutMessages(const LeftOut& leftOut);

}  // namespace ombrelo
