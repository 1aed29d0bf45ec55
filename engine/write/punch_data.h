// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data writer: header, die summary lines and the modal hole lines of an NC body.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"
#include "engine/order/punch_order.h"

namespace ombrelo {

struct PunchDataOptions {
    std::string delimiter{DefaultDelimiter};  // replaces "=" in die summary lines
    std::string decimalSeparator = ".";       // of the sheet sizes in the header line only
    PunchOrder order = PunchOrder::Rows;      // how each die's hits follow each other
    DieOrder dieOrder = DieOrder::List;       // the order of the dies
    double orderBudget = DefaultOrderBudget;  // what the shortest order may spend
    const Machine* machine = nullptr;         // the press whose time the shortest order weighs
    std::string note = {};                    // a comment line after the size line; empty: none
};

// The walk these options ask for on these conditions.
PunchPlan PlanOf(const PunchDataOptions& options, const PunchConditions& conditions);

// Appends the body for confirmed conditions. Throws Error on the grid's limits.
void MakePunchBody(std::string& text, const Picture& picture, const PunchConditions& conditions,
                   const PunchDataOptions& options);
// The same from a grid already built for these conditions.
void MakePunchBody(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                   const PunchDataOptions& options);
// The same handed to the sink in blocks as it is made; the memory it takes beyond the grid stays
// within a few megabytes however many holes the sheet has.
void MakePunchBody(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions,
                   const PunchDataOptions& options);

// At least as many bytes as MakePunchBody writes for this grid, and not many more: for checking
// the free space before the first byte. The nearest order's path is walked to count its bytes.
std::size_t PunchBodySizeBound(const HoleGrid& grid, const PunchConditions& conditions, const PunchDataOptions& options);

// The body's head: the sheet's size line and the summary line of every die with holes.
std::string PunchBodyHead(const HoleGrid& grid, const PunchConditions& conditions, const PunchDataOptions& options);

// Asks the dialog for the conditions, then appends the body; a dialog closed without OK leaves the
// text empty.
void MakePunchData(std::string& text, const Picture& picture, ConditionsDialog& dialog,
                   const PunchDataOptions& options);

}  // namespace ombrelo
