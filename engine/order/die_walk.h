// SPDX-License-Identifier: GPL-3.0-or-later
// The hits of a grid die after die, each die's in a punch order: for outputs that keep a die's holes together.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/grid/hole_grid.h"
#include "engine/order/punch_order.h"

namespace ombrelo {

// For every die with hits, in the plan's die order: begin(level), then hit(level, row, column)
// for each of its hits in the plan's order, then end(level). The rows orders look for one die's
// level in each row at a time, so a die costs a scan of the level bytes and nothing per hit of
// the others; the orders that go hit by hit walk their path once.
template <typename Begin, typename Hit, typename End>
void VisitDieByDie(const HoleGrid& grid, const PunchPlan& plan, Begin&& begin, Hit&& hit, End&& end) {
    const auto columns = static_cast<std::size_t>(grid.columns);
    if (IsListedOrder(plan.order)) {
        std::int32_t current = 0;
        for (const std::uint32_t index : ListedOrder(grid, plan)) {
            const auto level = static_cast<std::int32_t>(grid.levels[index]);
            if (level != current) {
                if (current != 0) end(current);
                current = level;
                begin(level);
            }
            hit(level, static_cast<std::int32_t>(index / columns), static_cast<std::int32_t>(index % columns));
        }
        if (current != 0) end(current);
        return;
    }
    std::vector<std::int32_t> rowHits;
    for (const std::uint8_t die : PlannedDies(grid, plan)) {
        const std::size_t level = die;
        if (level == 0 || level > grid.counts.size() || grid.counts[level - 1] <= 0) continue;
        begin(static_cast<std::int32_t>(level));
        bool fromRight = false;  // the serpentine turns after every row in which the die has a hit
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * columns;
            const void* at = std::memchr(row, static_cast<int>(level), columns);
            if (!at) continue;
            if (plan.order == PunchOrder::Rows) {
                while (at) {
                    const auto c = static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - row);
                    hit(static_cast<std::int32_t>(level), r, static_cast<std::int32_t>(c));
                    at = c + 1 < columns ? std::memchr(row + c + 1, static_cast<int>(level), columns - c - 1) : nullptr;
                }
                continue;
            }
            rowHits.clear();
            while (at) {
                const auto c = static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - row);
                rowHits.push_back(static_cast<std::int32_t>(c));
                at = c + 1 < columns ? std::memchr(row + c + 1, static_cast<int>(level), columns - c - 1) : nullptr;
            }
            if (fromRight) {
                for (auto c = rowHits.rbegin(); c != rowHits.rend(); ++c) hit(static_cast<std::int32_t>(level), r, *c);
            } else {
                for (std::int32_t c : rowHits) hit(static_cast<std::int32_t>(level), r, c);
            }
            fromRight = !fromRight;
        }
        end(static_cast<std::int32_t>(level));
    }
}

}  // namespace ombrelo
