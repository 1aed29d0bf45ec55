// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the fixing holes along a sheet's edges.
#include "engine/layout/fixing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"

namespace ombrelo {

// Lays out fixing holes along a sheet's edges and shifts the ones a caller's test refuses. An edge
// is first cut into equal steps; the stations of the four edges are then strung into one closed
// ring of holes, worked out with heights from the bottom and stored as distances from the top. The
// later pass works on that ring in place and finds a hole's neighbours by index, so it needs the
// order the layout produced. For example, 960 mm at a spacing of 300 gives 3.2, so four steps of
// 240 and five stations.
std::vector<double> FixingStations(double from, double to, double spacing) {
    const double length = to - from;
    // Taking 1e-9 off the quotient stops a rounding step above a whole number from adding a hole.
    // The minimum of one step keeps both ends and prevents a division by zero below.
    const double steps = std::max(1.0, std::ceil(length / spacing - 1e-9));
    const auto count = static_cast<std::size_t>(steps);
    std::vector<double> stations(count + 1);
    for (std::size_t i = 0; i <= count; ++i) stations[i] = from + length * static_cast<double>(i) / steps;
    stations[count] = to;
    return stations;
}

// Checks die, spacing and sheet before placing anything. A 1000 x 500 sheet with inset 20 and
// spacing 300 has four steps along each long edge and two along each short one: 12 holes.
FixingHoles LayOutFixingHoles(const DieEntry& die, double width, double height, double inset, double spacing) {
    FixingHoles holes;
    holes.die = die;
    holes.shape = ParseDieShape(DieDescription(die));
    if (!holes.shape.Known()) {
        // The description is code page 932: only plain ASCII can go into a UTF-8 message as it is.
        const std::string_view description = DieDescription(die);
        const bool ascii = std::all_of(description.begin(), description.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; });
        throw Error(Message::Tr("The fixing die %1 names no known shape and size (D9.0, SQ10, RE5x20, OB5x10).",
                                {ascii ? description : std::string_view("?")}));
    }
    // The negated comparison also refuses NaN. Infinity needs its own test, since it would pass as
    // a single step per edge.
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        throw Error(Message::Tr("The fixing holes' spacing must be more than 0 mm: %1", {General(spacing)}));
    }
    if (!(width - 2.0 * inset > 0.0) || !(height - 2.0 * inset > 0.0) || !(inset >= 0.0)) {
        throw Error(Message::Tr("The sheet of %1 x %2 mm is too small for fixing holes %3 mm in from its edges.",
                                {General(width), General(height), General(inset)}));
    }
    const std::vector<double> across = FixingStations(inset, width - inset, spacing);
    const std::vector<double> up = FixingStations(inset, height - inset, spacing);
    // Heights above the bottom edge, turned into the grid's distances from the top at the end.
    std::vector<double> x, y;
    // Each of the four loops leaves its last corner to the next, so no corner is doubled and
    // neighbouring indices are neighbours round the sheet.
    for (std::size_t i = 0; i + 1 < across.size(); ++i) x.push_back(across[i]), y.push_back(inset);
    for (std::size_t i = 0; i + 1 < up.size(); ++i) x.push_back(width - inset), y.push_back(up[i]);
    for (std::size_t i = across.size() - 1; i > 0; --i) x.push_back(across[i]), y.push_back(height - inset);
    for (std::size_t i = up.size() - 1; i > 0; --i) x.push_back(inset), y.push_back(up[i]);
    holes.x = std::move(x);
    holes.y.reserve(y.size());
    for (double above : y) holes.y.push_back(height - above);
    return holes;
}

std::optional<FixingConflict> MoveBlockedFixings(FixingHoles& holes, double width, double height, double inset, double spacing,
                                                 double nearest, const FixingBlocked& blocked) {
    constexpr double Step = 0.1;
    constexpr double Tolerance = 1e-9;
    const std::size_t count = holes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double x = holes.x[i], y = holes.y[i];
        if (!blocked(x, y)) continue;
        // The edges it lies on: along X on the bottom and top edges, along Y on the sides.
        const bool alongX = std::abs(y - inset) < 1e-6 || std::abs(y - (height - inset)) < 1e-6;
        // At a corner both flags hold, so it may slide along either edge.
        const bool alongY = std::abs(x - inset) < 1e-6 || std::abs(x - (width - inset)) < 1e-6;
        // Adding count before subtracting 1 keeps the unsigned index from wrapping at hole 0,
        // whose predecessor is the last hole.
        const std::size_t before = (i + count - 1) % count, after = (i + 1) % count;
        const auto keeps = [&](double px, double py) {
            if (px < inset - Tolerance || px > width - inset + Tolerance || py < inset - Tolerance || py > height - inset + Tolerance)
                return false;
            for (const std::size_t j : {before, after}) {
                if (j == i) continue;
                const double gap = std::hypot(px - holes.x[j], py - holes.y[j]);
                // With stations 240 apart and a spacing of 300, a hole can move at most 60 away
                // from an unmoved neighbour.
                if (gap > spacing + Tolerance || gap < nearest - Tolerance) return false;
            }
            return true;
        };
        bool moved = false;
        // Nearest first; each step further out until no direction keeps to the spacing any more.
        for (int k = 1; !moved; ++k) {
            const double d = Step * k;
            bool any = false;
            for (const int axis : {0, 1}) {
                if ((axis == 0 && !alongX) || (axis == 1 && !alongY)) continue;
                // At equal distance X is tried before Y, and the positive direction before the
                // negative.
                for (const double sign : {1.0, -1.0}) {
                    const double px = axis == 0 ? x + sign * d : x, py = axis == 1 ? y + sign * d : y;
                    // Past the spacing or the edge's end in this direction, it only gets worse.
                    const bool within = std::hypot(px - x, py - y) <= spacing + Tolerance;
                    if (!within) continue;
                    // Set for a direction still within the spacing even if the place is refused,
                    // so the search goes on past blocked stretches but still ends.
                    any = true;
                    if (!keeps(px, py) || blocked(px, py)) continue;
                    holes.x[i] = px;
                    holes.y[i] = py;
                    moved = true;
                    break;
                }
                if (moved) break;
            }
            if (!any) break;
        }
        if (!moved) return FixingConflict{i, x, y};
    }
    return std::nullopt;
}

}  // namespace ombrelo
