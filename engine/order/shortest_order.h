// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest punch order: the nearest path shortened by chains of 2-opt moves, Or-opt moves
// and kicks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid/hole_grid.h"
#include "engine/order/punch_order.h"

namespace ombrelo {

// Units of work per second of the budget: one unit is one move looked at, a few hits moved or one
// cell of hits looked through for neighbours. A nominal machine does about this many in a second.
inline constexpr double ShortestWorkPerSecond = 30e6;

struct ShortenCount {
    std::uint64_t work = 0;    // units spent
    std::uint64_t budget = 0;  // units allowed
    std::uint64_t moves = 0;   // moves made
    bool stopped = false;      // the plan's stop flag was seen set: the path is shortened in part
};

// Shortens `order`, the nearest path of the grid's hits die after die in the plan's die order
// (grid indices), in place. Each die keeps its first hit, and where a die follows, its path ends
// towards that die's first hit: the joins between dies stay as short as before and the path never
// grows. Hits are taken in windows of up to a few hundred thousand, consecutive on the path, so
// that the memory stays bounded on sheets of any size. The dies of a large sheet are shortened
// side by side, each on its share of the budget: the path is the same however many threads run.
// With the plan's stop flag set, returns soon with the path shortened as far as it got.
ShortenCount ShortenPath(const HoleGrid& grid, const PunchPlan& plan, std::vector<std::uint32_t>& order);

}  // namespace ombrelo
