// SPDX-License-Identifier: GPL-3.0-or-later
// The punch data body: header line, die summary lines, then each die's holes with modal X/Y words.
#include "engine/write/punch_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/number_format.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/line_blocks.h"
#include "engine/write/word_table.h"

namespace ombrelo {

namespace {

// No hole lies there, so the first hole line of every body carries both words.
constexpr double NoPosition = -999999.9999;

void AppendCount(std::string& text, std::int32_t count) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
    text.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The X, Y and command words of the hole lines, formatted once per column, row and die.
class LineWords {
public:
    LineWords(const HoleGrid& grid, const PunchConditions& conditions)
        : grid_(grid), conditions_(conditions), evenX_(grid.evenRowX), oddX_(grid.oddRowX), y_(Heights(grid, conditions)) {
        longestCommand_ = 0;
        for (const DieEntry& entry : conditions.Dies) longestCommand_ = std::max(longestCommand_, SelectionCommand(entry).size());
        // A word is copied as a whole slot, which may reach past the line's end.
        slack_ = std::max({evenX_.Width(), oddX_.Width(), y_.Width()});
    }

    std::size_t LongestX() const { return std::max(evenX_.Longest(), oddX_.Longest()); }
    std::size_t LongestY() const { return y_.Longest(); }
    // Room a line may take while it is written: its words, a command, the end of line and a slot.
    std::size_t LineRoom() const { return 3 + LongestX() + LongestY() + longestCommand_ + slack_; }
    std::size_t Slack() const { return slack_; }
    std::string_view Command(std::size_t level) const { return SelectionCommand(conditions_.Dies[level - 1]); }

    // At least the bytes of a die's lines after its first: an X word on every line, a Y word only
    // where the row changes, which the rows orders do at most once per row and the orders that
    // go hit by hit at any hit. Regions are sized by it.
    std::size_t LinesBound(std::size_t holes, PunchOrder order) const {
        if (holes <= 1) return 0;
        const std::size_t yWords = IsListedOrder(order) ? holes - 1 : std::min(holes - 1, static_cast<std::size_t>(grid_.rows));
        return (holes - 1) * (2 + LongestX()) + yWords * (1 + LongestY());
    }

    // The X and Y words of the hole at row r, column c that differ from the last ones written,
    // which become the hole's own. `out` has room for a line and a word slot more.
    char* WriteWords(char* out, std::int32_t r, std::int32_t c, double& lastX, double& lastY) const {
        const bool shifted = IsShiftedRow(grid_.geometry, r);
        const double x = grid_.X(r, c);
        const double y = grid_.Y(r);
        if (x != lastX) {
            *out++ = 'X';
            out = (shifted ? oddX_ : evenX_).CopyTo(out, static_cast<std::size_t>(c));
            lastX = x;
        }
        if (y != lastY) {
            *out++ = 'Y';
            out = y_.CopyTo(out, static_cast<std::size_t>(r));
            lastY = y;
        }
        return out;
    }

    // A die's first line: the words that changed since the die before, then its command.
    char* WriteFirstLine(char* out, std::size_t level, std::int32_t r, std::int32_t c, double& lastX, double& lastY) const {
        out = WriteWords(out, r, c, lastX, lastY);
        const std::string_view command = Command(level);
        std::memcpy(out, command.data(), command.size());
        out += command.size();
        *out++ = '\n';
        return out;
    }

private:
    static std::vector<double> Heights(const HoleGrid& grid, const PunchConditions& conditions) {
        std::vector<double> heights(grid.rowY.size());
        for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = conditions.Height - grid.rowY[r];
        return heights;
    }

    const HoleGrid& grid_;
    const PunchConditions& conditions_;
    WordTable evenX_, oddX_, y_;
    std::size_t longestCommand_ = 0;
    std::size_t slack_ = 0;
};

// The hole lines of every die, die after die, handed on in blocks with bounded memory. In the rows
// orders one walk visits the hits of every die interleaved; the dies are therefore taken in groups
// whose lines fit RegionBudget, and a walk writes each die of its group into a region of its own
// (pages no line reaches are never touched), passed on die by die once the walk is done. A die
// too large for the budget on its own is a group of its own, and its lines go straight into the
// blocks as the walk finds its hits; so do all lines of the nearest order, which visits the dies
// one after another. Within a die a line's words depend only on the die's hole before it; only
// the first line of a die depends on the die before.
class HoleLines {
public:
    static constexpr std::size_t RegionBudget = std::size_t{12} << 20;

    HoleLines(const HoleGrid& grid, const LineWords& words, const PunchPlan& plan, LineBlocks& blocks)
        : grid_(grid), words_(words), plan_(plan), order_(plan.order), blocks_(blocks) {}

    void Write() {
        if (IsListedOrder(order_)) {
            WriteStraight(0);
            return;
        }
        const std::vector<std::uint8_t> dies = PlannedDies(grid_, plan_);
        std::size_t i = 0;
        while (i < dies.size()) {
            const std::size_t level = dies[i];
            if (Holes(level) == 0) {
                ++i;
                continue;
            }
            if (RegionSize(level) > RegionBudget) {
                WriteStraight(level);
                ++i;
                continue;
            }
            std::size_t end = i, size = 0;
            while (end < dies.size() && (Holes(dies[end]) == 0 || size + RegionSize(dies[end]) <= RegionBudget)) {
                if (Holes(dies[end]) > 0) size += RegionSize(dies[end]);
                ++end;
            }
            WriteGroup(std::vector<std::uint8_t>(dies.begin() + static_cast<std::ptrdiff_t>(i), dies.begin() + static_cast<std::ptrdiff_t>(end)), size);
            i = end;
        }
    }

private:
    struct Die {
        char* start = nullptr;  // of its region
        char* end = nullptr;    // of the lines written so far
        std::size_t holes = 0;
        std::int32_t firstRow = 0, firstColumn = 0;
        double lastX = NoPosition, lastY = NoPosition;
    };

    std::size_t Holes(std::size_t level) const { return static_cast<std::size_t>(grid_.counts[level - 1]); }
    std::size_t RegionSize(std::size_t level) const { return words_.LinesBound(Holes(level), order_) + words_.Slack(); }

    // The dies of `group` in one walk, each into its region, then passed on in the group's order.
    void WriteGroup(const std::vector<std::uint8_t>& group, std::size_t size) {
        std::unique_ptr<char[]> buffer(new char[size]);
        std::vector<Die> dies(grid_.counts.size() + 1);  // by level
        std::array<bool, 256> inGroup{};
        char* start = buffer.get();
        for (const std::size_t level : group) {
            if (Holes(level) == 0) continue;
            dies[level].start = dies[level].end = start;
            start += RegionSize(level);
            inGroup[level] = true;
        }
        bool everyDie = true;  // every die with holes is in the group: the walk need not ask
        for (std::size_t level = 1; level < dies.size(); ++level) {
            if (Holes(level) > 0 && !inGroup[level]) everyDie = false;
        }
        if (everyDie) {
            WalkGroup<false>(dies, inGroup);
        } else {
            WalkGroup<true>(dies, inGroup);
        }
        for (const std::size_t level : group) {
            const Die& die = dies[level];
            if (die.holes == 0) continue;
            // X and Y words are modal across dies too: the first hole of a die writes only the
            // words whose value changed since the last hole of the die before.
            blocks_.Written(words_.WriteFirstLine(blocks_.Out(), level, die.firstRow, die.firstColumn, lastX_, lastY_));
            blocks_.Pass(std::string_view(die.start, static_cast<std::size_t>(die.end - die.start)));
            lastX_ = die.lastX;
            lastY_ = die.lastY;
        }
    }

    template <bool AskGroup>
    void WalkGroup(std::vector<Die>& dies, const std::array<bool, 256>& inGroup) {
        // Inlined into the walk's loops, so that the rows order runs as fast as a loop of its own.
        VisitHits(grid_, order_, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                     __attribute__((always_inline)) {
            if constexpr (AskGroup) {
                if (!inGroup[static_cast<std::size_t>(level)]) return;
            }
            Die& die = dies[static_cast<std::size_t>(level)];
            if (die.holes++ == 0) {
                die.firstRow = r;
                die.firstColumn = c;
                die.lastX = grid_.X(r, c);
                die.lastY = grid_.Y(r);
                return;
            }
            char* end = words_.WriteWords(die.end, r, c, die.lastX, die.lastY);
            *end++ = '\n';
            die.end = end;
        });
    }

    // The die at `only` (every die when 0), whose hits the walk visits one die after another,
    // straight into the blocks.
    void WriteStraight(std::size_t only) {
        std::int32_t current = 0;
        VisitHits(grid_, plan_, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t) {
            if (only != 0 && static_cast<std::size_t>(level) != only) return;
            char* out = blocks_.Out();
            if (level != current) {
                current = level;
                blocks_.Written(words_.WriteFirstLine(out, static_cast<std::size_t>(level), r, c, lastX_, lastY_));
                return;
            }
            char* end = words_.WriteWords(out, r, c, lastX_, lastY_);
            *end++ = '\n';
            blocks_.Written(end);
        });
    }

    const HoleGrid& grid_;
    const LineWords& words_;
    const PunchPlan& plan_;
    PunchOrder order_;
    LineBlocks& blocks_;
    double lastX_ = NoPosition, lastY_ = NoPosition;
};

// At least the bytes of every die's hole lines in the rows orders: each die's first line at its
// longest, then its other lines as LinesBound has them.
std::size_t HoleLinesBound(const HoleGrid& grid, const LineWords& words, PunchOrder order) {
    std::size_t bound = 0;
    for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
        const auto holes = static_cast<std::size_t>(grid.counts[level - 1]);
        if (holes == 0) continue;
        bound += 3 + words.LongestX() + words.LongestY() + words.Command(level).size() + words.LinesBound(holes, order);
    }
    return bound;
}

// The summary line of the fixing die, after the grid's dies.
void AppendFixingSummary(std::string& text, const FixingHoles& fixings, const PunchDataOptions& options) {
    if (fixings.empty()) return;
    text += '(';
    for (char ch : fixings.die) {
        if (ch == '=' && options.delimiter != "=") text += options.delimiter;
        else text += ch;
    }
    text += ' ';
    AppendCount(text, static_cast<std::int32_t>(fixings.size()));
    text += " PANCH)\n";
}

// The fixing holes' lines after the perforation: the first with both words and the die's
// command, the others with the words that changed.
std::string FixingLines(const FixingHoles& fixings, const PunchConditions& conditions) {
    std::string text;
    double lastX = NoPosition, lastY = NoPosition;
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        const double x = fixings.x[i];
        const double y = conditions.Height - fixings.y[i];
        if (i == 0 || x != lastX) {
            text += 'X';
            AppendOneDecimal(text, x);
        }
        if (i == 0 || y != lastY) {
            text += 'Y';
            AppendOneDecimal(text, y);
        }
        if (i == 0) text += SelectionCommand(fixings.die);
        text += '\n';
        lastX = x;
        lastY = y;
    }
    return text;
}

}  // namespace

std::string PunchBodyHead(const HoleGrid& grid, const PunchConditions& conditions, const PunchDataOptions& options) {
    std::string text = "(X";
    AppendGeneral(text, conditions.Width, options.decimalSeparator);
    text += "Y";
    AppendGeneral(text, conditions.Height, options.decimalSeparator);
    text += ")\n";
    if (!options.note.empty()) text += "(" + options.note + ")\n";

    const bool replaceEquals = options.delimiter != "=";
    for (std::size_t k = 0; k < grid.counts.size(); ++k) {
        if (grid.counts[k] <= 0) continue;
        text += '(';
        for (char ch : conditions.Dies[k]) {
            if (ch == '=' && replaceEquals) text += options.delimiter;
            else text += ch;
        }
        text += ' ';
        AppendCount(text, grid.counts[k]);
        text += " PANCH)\n";
    }
    AppendFixingSummary(text, grid.fixings, options);
    return text;
}

PunchPlan PlanOf(const PunchDataOptions& options, const PunchConditions& conditions) {
    return MakePunchPlan(options.order, options.dieOrder, conditions.Dies, options.orderBudget, options.machine);
}

void MakePunchBody(std::string& text, const Picture& picture, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    MakePunchBody(text, BuildHoleGrid(picture, conditions), conditions, options);
}

void MakePunchBody(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    try {
        const std::string head = PunchBodyHead(grid, conditions, options);
        const std::string fixings = FixingLines(grid.fixings, conditions);
        if (grid.size() == 0) {
            sink.Write(head + fixings);
            return;
        }
        const LineWords words(grid, conditions);
        if (options.order != PunchOrder::Nearest)
            sink.Expect(head.size() + HoleLinesBound(grid, words, options.order) + fixings.size());
        LineBlocks blocks(words.LineRoom(), &sink);
        blocks.Append(head);
        HoleLines(grid, words, PlanOf(options, conditions), blocks).Write();
        blocks.Append(fixings);
        blocks.Flush();
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the punch data."));
    }
}

void MakePunchBody(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    StringSink sink(text);
    MakePunchBody(sink, grid, conditions, options);
}

std::size_t PunchBodySizeBound(const HoleGrid& grid, const PunchConditions& conditions, const PunchDataOptions& options) {
    if (options.order == PunchOrder::Nearest) {
        // Its path may change rows at any hit or at few, and nothing short of the walk tells:
        // the walk is counted.
        CountingSink count;
        MakePunchBody(count, grid, conditions, options);
        return count.Bytes();
    }
    const std::size_t head = PunchBodyHead(grid, conditions, options).size() + FixingLines(grid.fixings, conditions).size();
    if (grid.size() == 0) return head;
    return head + HoleLinesBound(grid, LineWords(grid, conditions), options.order);
}

void MakePunchData(std::string& text, const Picture& picture, ConditionsDialog& dialog,
                   const PunchDataOptions& options) {
    const std::optional<PunchConditions> conditions = AskPunchConditions(dialog, picture.Width(), picture.Height());
    if (!conditions) {
        text.clear();
        return;
    }
    MakePunchBody(text, picture, *conditions, options);
}

}  // namespace ombrelo
