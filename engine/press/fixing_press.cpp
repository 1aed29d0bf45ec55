// SPDX-License-Identifier: GPL-3.0-or-later
// Placing the fixing holes in the zones of a press, hole by hole (they are few).
#include "engine/press/fixing_press.h"

#include <cstddef>
#include <charconv>

#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "engine/layout/blank_margin.h"

namespace ombrelo {

namespace {

// Marks a hole no zone has taken. Zone indices share this byte, so a plan's indices have to stay
// below 255.
constexpr std::uint8_t None = 255;

// Fixed notation of the largest double needs 309 digits before the point, so 400 characters also
// hold the sign, the point and the decimal.
std::string OneDecimal(double value) {
    char buffer[400];
    return std::string(buffer, ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr);
}

}  // namespace

void PlaceFixingHoles(FixingHoles& fixings, double sheetHeight, const Machine& machine, const ZonePlan& plan) {
    const std::vector<Zone>& zones = plan.zones;
    std::vector<std::vector<DeadZone>> dead;
    // Runs parallel to zones: dead[z] belongs to zones[z], worked out once for all the holes.
    for (const Zone& zone : zones) dead.push_back(DeadZones(machine, zone.offsetX));
    // The copy carries over what the holes share, such as shape and die. The lists per hole are
    // then refilled in step, so x, y and zone keep matching indices.
    FixingHoles kept = fixings;
    kept.x.clear(), kept.y.clear(), kept.zone.clear(), kept.lost.clear();
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        // The stored y runs down from the top edge, the press's up from the bottom: on a sheet
        // 1000 high, 30 becomes 970.
        const double x = fixings.x[i], y = sheetHeight - fixings.y[i];
        std::uint8_t found = None;
        bool struck = false;
        if (y <= machine.travelY + EdgeTolerance && !zones.empty()) {
            // An x equal to a zone's end belongs to the next zone, and the last zone also takes
            // whatever lies beyond its end.
            std::size_t part = 0;
            while (part + 1 < zones.size() && x >= zones[part].to) ++part;
            // Tries one zone and sets found on success. A clamp in the way sets struck, which
            // matters only if no other zone takes the hole.
            auto take = [&](std::size_t z) {
                if (!(x >= zones[z].reachFrom - EdgeTolerance && x <= zones[z].reachTo + EdgeTolerance)) return false;
                for (const DeadZone& zone : dead[z]) {
                    if (HoleEntersDeadZone(zone, fixings.shape, x, y)) {
                        struck = true;
                        return false;
                    }
                }
                found = static_cast<std::uint8_t>(z);
                return true;
            };
            // The zone of its part first, then its neighbours, nearest first.
            bool taken = take(part);
            for (std::size_t d = 1; !taken && d < zones.size(); ++d) {
                // At equal distance the lower index goes first: from part 2 of four zones the
                // order is 2, 1, 3, 0. Testing part >= d first keeps the unsigned subtraction from
                // wrapping.
                taken = (part >= d && take(part - d)) || (part + d < zones.size() && take(part + d));
            }
        }
        if (found == None) {
            // Lost holes keep the flipped y, kept ones their original y.
            kept.lost.push_back({x, y, struck});
            continue;
        }
        kept.x.push_back(fixings.x[i]);
        kept.y.push_back(fixings.y[i]);
        kept.zone.push_back(found);
    }
    fixings = std::move(kept);
}

// Only whether a zone exists matters here, so the zones are tried in plan order. Unlike the y in
// FixingHoles, this y is already measured from the bottom edge.
bool FixingHolePunchable(const DieShape& shape, double x, double y, const Machine& machine, const ZonePlan& plan) {
    if (!(y <= machine.travelY + EdgeTolerance)) return false;
    for (const Zone& zone : plan.zones) {
        if (!(x >= zone.reachFrom - EdgeTolerance && x <= zone.reachTo + EdgeTolerance)) continue;
        bool clear = true;
        for (const DeadZone& dead : DeadZones(machine, zone.offsetX)) clear = clear && !HoleEntersDeadZone(dead, shape, x, y);
        if (clear) return true;
    }
    return false;
}

std::vector<std::string> LostFixingMessages(const FixingHoles& fixings, const Machine& machine) {
    std::vector<std::string> messages;
    const std::string die(DieDescription(fixings.die)), command(SelectionCommand(fixings.die));
    for (const LostFixing& lost : fixings.lost) {
        const std::string x = OneDecimal(lost.x), y = OneDecimal(lost.y);
        // Set when at least one zone reached the hole but a clamp was in the way; otherwise the
        // table's limits are given as the reason.
        if (lost.clamp) {
            messages.push_back(Message::TrCodePage("fixing hole %1 (%2) at X%3 Y%4 left out: it would strike a clamp in every zone that reaches it",
                                                   {die, command, x, y}));
        } else {
            messages.push_back(Message::TrCodePage("fixing hole %1 (%2) at X%3 Y%4 left out: beyond the reach of the table (TravelX %5 mm, TravelY %6 mm, Repositions %7)",
                                                   {die, command, x, y, OneDecimal(machine.travelX), OneDecimal(machine.travelY),
                                                    std::to_string(machine.repositions)}));
        }
    }
    return messages;
}

}  // namespace ombrelo
