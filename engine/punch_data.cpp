// The punch data body: header line, die summary lines, then each die's holes with modal X/Y words.
#include "engine/punch_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/error.h"
#include "engine/hole_grid.h"
#include "engine/number_format.h"
#include "engine/word_table.h"

namespace ombrelo {

namespace {

// No hole lies there, so the first hole line of every body carries both words.
constexpr double NoPosition = -999999.9999;

void AppendCount(std::string& text, std::int32_t count) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
    text.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The hole lines of every die, made in one walk over the grid in the punch order. Each die's lines
// go to a region of their own in one buffer, sized for that die's longest lines (pages no line
// reaches are never touched), and are joined die by die at the end. Within a die a line's words
// depend only on the die's hole before it; only the first line of each die depends on the die
// before, so it is written when the dies are joined.
class HoleLines {
public:
    HoleLines(const HoleGrid& grid, const PunchConditions& conditions, PunchOrder order)
        : grid_(grid), conditions_(conditions), evenX_(grid.evenRowX), oddX_(grid.oddRowX), y_(Heights(grid, conditions)),
          dies_(grid.counts.size() + 1) {
        longestLine_ = 3 + std::max(evenX_.Longest(), oddX_.Longest()) + y_.Longest();
        const std::size_t slack = std::max({evenX_.Width(), oddX_.Width(), y_.Width()});
        // A word is copied as a whole slot, which may reach past the line's end: each region has
        // that much room after its longest lines, so no die writes into the next one's lines.
        std::size_t size = 0;
        for (std::size_t level = 1; level < dies_.size(); ++level) {
            dies_[level].start = size;
            size += static_cast<std::size_t>(grid.counts[level - 1]) * longestLine_ + slack;
        }
        buffer_.reset(new char[size]);
        for (Die& die : dies_) die.end = die.start;
        Walk(order);
    }

    void AppendTo(std::string& text) const {
        std::size_t length = 0;
        for (std::size_t level = 1; level < dies_.size(); ++level) {
            length += dies_[level].end - dies_[level].start + longestLine_ + SelectionCommand(conditions_.Dies[level - 1]).size();
        }
        text.reserve(text.size() + length);
        char first[2 * (OneDecimalMaxLength + 1) + WordTable::Chunk];
        double lastX = NoPosition;
        double lastY = NoPosition;
        for (std::size_t level = 1; level < dies_.size(); ++level) {
            const Die& die = dies_[level];
            if (!die.holes) continue;
            // X and Y words are modal across dies too: the first hole of a die writes only the
            // words whose value changed since the last hole of the die before.
            const char* end = WriteWords(first, die.firstRow, die.firstColumn, lastX, lastY);
            text.append(first, static_cast<std::size_t>(end - first));
            text += SelectionCommand(conditions_.Dies[level - 1]);
            text += '\n';
            text.append(buffer_.get() + die.start, die.end - die.start);
            lastX = die.lastX;
            lastY = die.lastY;
        }
    }

private:
    struct Die {
        std::size_t start = 0;  // of its region in the buffer
        std::size_t end = 0;    // of the lines written so far
        std::size_t holes = 0;
        std::int32_t firstRow = 0, firstColumn = 0;
        double lastX = NoPosition, lastY = NoPosition;
    };

    void Walk(PunchOrder order) {
        VisitHits(grid_, order, [this](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                    __attribute__((always_inline)) {
            Die& die = dies_[static_cast<std::size_t>(level)];
            if (die.holes++ == 0) {
                die.firstRow = r;
                die.firstColumn = c;
                die.lastX = grid_.X(r, c);
                die.lastY = grid_.Y(r);
                return;
            }
            char* end = WriteWords(buffer_.get() + die.end, r, c, die.lastX, die.lastY);
            *end++ = '\n';
            die.end = static_cast<std::size_t>(end - buffer_.get());
        });
    }

    // The X and Y words of the hole at row r, column c that differ from the last ones written,
    // which become the hole's own. `out` has room for a line and a word slot more.
    char* WriteWords(char* out, std::int32_t r, std::int32_t c, double& lastX, double& lastY) const {
        const bool shifted = r % 2 != 0;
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

    static std::vector<double> Heights(const HoleGrid& grid, const PunchConditions& conditions) {
        std::vector<double> heights(grid.rowY.size());
        for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = conditions.Height - grid.rowY[r];
        return heights;
    }

    const HoleGrid& grid_;
    const PunchConditions& conditions_;
    WordTable evenX_, oddX_, y_;
    std::vector<Die> dies_;  // by level; 0 is no hole
    std::size_t longestLine_ = 0;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace

void MakePunchBody(std::string& text, const Picture& picture, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    MakePunchBody(text, BuildHoleGrid(picture, conditions), conditions, options);
}

void MakePunchBody(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    text += "(X";
    AppendGeneral(text, conditions.Width, options.decimalSeparator);
    text += "Y";
    AppendGeneral(text, conditions.Height, options.decimalSeparator);
    text += ")\n";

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

    try {
        HoleLines(grid, conditions, options.order).AppendTo(text);
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory for the punch data.");
    }
}

void MakePunchData(std::string& text, const Picture& picture, ConditionsDialog& dialog,
                   const PunchDataOptions& options) {
    if (dialog.EditPunchConditions(picture.Width(), picture.Height()) == ModalResultClosed) {
        text.clear();
        return;
    }
    PunchConditions conditions;
    GetPunchConditions(dialog.Values(), conditions);
    MakePunchBody(text, picture, conditions, options);
}

}  // namespace ombrelo
