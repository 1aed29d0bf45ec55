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

// The holes' indices grouped by level, grid order kept within each level (a counting sort): the
// hole lines then read one array front to back instead of walking the grid once per die. The holes
// of level k are those from firstOfLevel[k] up to firstOfLevel[k + 1].
std::vector<std::uint32_t> HolesByLevel(const HoleGrid& grid, std::vector<std::size_t>& firstOfLevel) {
    const std::size_t dieCount = grid.counts.size();
    firstOfLevel.assign(dieCount + 2, 0);
    for (std::size_t k = 1; k <= dieCount; ++k) {
        firstOfLevel[k + 1] = firstOfLevel[k] + static_cast<std::size_t>(grid.counts[k - 1]);
    }
    std::vector<std::uint32_t> holes(firstOfLevel[dieCount + 1]);
    std::vector<std::size_t> next(firstOfLevel.begin(), firstOfLevel.end() - 1);
    const std::uint8_t* levels = grid.levels.data();
    for (std::size_t i = 0; i < grid.levels.size(); ++i) {
        if (levels[i] > 0) holes[next[levels[i]]++] = static_cast<std::uint32_t>(i);
    }
    return holes;
}

// The hole lines of every die, written straight into one buffer sized for the longest lines
// they can have; the buffer's pages that no line reaches are never touched.
class HoleLines {
public:
    HoleLines(const HoleGrid& grid, const PunchConditions& conditions)
        : grid_(grid), conditions_(conditions), evenX_(grid.evenRowX), oddX_(grid.oddRowX), y_(Heights(grid, conditions)) {
        holes_ = HolesByLevel(grid, firstOfLevel_);
    }

    // At most what the lines take: both words on every line, every command once, and room for
    // the last word's slot.
    std::size_t MaxLength() const {
        std::size_t commands = 0;
        for (const DieEntry& entry : conditions_.Dies) commands += SelectionCommand(entry).size();
        const std::size_t line = 3 + std::max(evenX_.Longest(), oddX_.Longest()) + y_.Longest();
        return holes_.size() * line + commands + std::max({evenX_.Width(), oddX_.Width(), y_.Width()});
    }

    struct Write {
        char* out;
        void Word(const WordTable& words, std::size_t i, char letter) {
            *out++ = letter;
            out = words.CopyTo(out, i);
        }
        void Command(std::string_view command) {
            std::memcpy(out, command.data(), command.size());
            out += command.size();
        }
        void EndLine() { *out++ = '\n'; }
    };

    // Writes every line to `out`, which has MaxLength() bytes of room; returns the end written.
    char* WriteTo(char* out) const {
        Write sink{out};
        // X and Y words are modal: written only when the exact position differs from the last one
        // written, also across dies.
        double lastX = NoPosition;
        double lastY = NoPosition;
        const auto columns = static_cast<std::size_t>(grid_.columns);
        for (std::size_t level = 1; level <= grid_.counts.size(); ++level) {
            std::size_t row = 0;
            std::size_t rowStart = 0;
            for (std::size_t i = firstOfLevel_[level]; i < firstOfLevel_[level + 1]; ++i) {
                const std::size_t index = holes_[i];
                while (index >= rowStart + columns) {
                    rowStart += columns;
                    ++row;
                }
                const std::size_t column = index - rowStart;
                const bool shifted = row % 2 != 0;
                const double x = (shifted ? grid_.oddRowX : grid_.evenRowX)[column];
                const double y = grid_.rowY[row];
                if (x != lastX) {
                    sink.Word(shifted ? oddX_ : evenX_, column, 'X');
                    lastX = x;
                }
                if (y != lastY) {
                    sink.Word(y_, row, 'Y');
                    lastY = y;
                }
                if (i == firstOfLevel_[level]) sink.Command(SelectionCommand(conditions_.Dies[level - 1]));
                sink.EndLine();
            }
        }
        return sink.out;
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
    std::vector<std::size_t> firstOfLevel_;
    std::vector<std::uint32_t> holes_;
};

}  // namespace

void MakePunchBody(std::string& text, const Picture& picture, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    const HoleGrid grid = BuildHoleGrid(picture, conditions);
    static_assert(MaxGridPoints <= 0xFFFFFFFFll, "hole indices are kept in 32 bits");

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
        const HoleLines lines(grid, conditions);
        const std::unique_ptr<char[]> buffer(new char[lines.MaxLength()]);
        const char* end = lines.WriteTo(buffer.get());
        text.append(buffer.get(), static_cast<std::size_t>(end - buffer.get()));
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
