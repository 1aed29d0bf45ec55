// The punch data body: header line, die summary lines, then each die's holes with modal X/Y words.
#include "engine/punch_data.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/error.h"
#include "engine/hole_grid.h"
#include "engine/number_format.h"

namespace ombrelo {

namespace {

// No hole lies there, so the first hole line of every body carries both words.
constexpr double NoPosition = -999999.9999;

void AppendCount(std::string& text, std::int32_t count) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
    text.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Characters of one "%.1lf" word for values up to the sheet's size, sign and point included.
std::size_t WordLength(const PunchConditions& conditions) {
    const double largest = std::fmax(std::fabs(conditions.Width), std::fabs(conditions.Height));
    const double wholeDigits = largest >= 1.0 ? std::floor(std::log10(largest)) + 1.0 : 1.0;
    return static_cast<std::size_t>(std::fmin(wholeDigits, static_cast<double>(OneDecimalMaxLength))) + 4;
}

std::size_t EstimateLength(const PunchConditions& conditions, const PunchDataOptions& options,
                           const HoleGrid& grid) {
    std::size_t length = 64;
    std::size_t holes = 0;
    for (std::size_t k = 0; k < grid.counts.size(); ++k) {
        holes += static_cast<std::size_t>(grid.counts[k]);
        length += conditions.Dies[k].size() * (options.delimiter.size() + 1) + 24;
    }
    return length + holes * (2 * WordLength(conditions) + 1);
}

struct Position {
    double x;
    double y;
};

// The hole positions grouped by level, grid order kept within each level (a counting sort): the
// hole lines then read one array front to back instead of walking the grid once per die. The holes
// of level k are those from firstOfLevel[k] up to firstOfLevel[k + 1].
std::vector<Position> HolesByLevel(const HoleGrid& grid, std::vector<std::size_t>& firstOfLevel) {
    const std::size_t dieCount = grid.counts.size();
    firstOfLevel.assign(dieCount + 2, 0);
    for (std::size_t k = 1; k <= dieCount; ++k) {
        firstOfLevel[k + 1] = firstOfLevel[k] + static_cast<std::size_t>(grid.counts[k - 1]);
    }
    std::vector<Position> holes(firstOfLevel[dieCount + 1]);
    std::vector<std::size_t> next(firstOfLevel.begin(), firstOfLevel.end() - 1);
    for (const HolePoint& point : grid.points) {
        if (point.Level > 0) holes[next[static_cast<std::size_t>(point.Level)]++] = Position{point.X, point.Y};
    }
    return holes;
}

}  // namespace

void MakePunchBody(std::string& text, const Picture& picture, const PunchConditions& conditions,
                   const PunchDataOptions& options) {
    const HoleGrid grid = BuildHoleGrid(picture, conditions);
    std::vector<std::size_t> firstOfLevel;
    std::vector<Position> holes;
    try {
        holes = HolesByLevel(grid, firstOfLevel);
        text.reserve(text.size() + EstimateLength(conditions, options, grid));
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory for the punch data.");
    }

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

    double lastX = NoPosition;
    double lastY = NoPosition;
    char line[2 * (OneDecimalMaxLength + 1) + 1];
    for (std::size_t level = 1; level <= grid.counts.size(); ++level) {
        const std::string_view command = SelectionCommand(conditions.Dies[level - 1]);
        for (std::size_t i = firstOfLevel[level]; i < firstOfLevel[level + 1]; ++i) {
            const Position& hole = holes[i];
            char* out = line;
            if (hole.x != lastX) {
                *out++ = 'X';
                out = WriteOneDecimal(out, hole.x);
                lastX = hole.x;
            }
            if (hole.y != lastY) {
                *out++ = 'Y';
                out = WriteOneDecimal(out, conditions.Height - hole.y);
                lastY = hole.y;
            }
            text.append(line, static_cast<std::size_t>(out - line));
            if (i == firstOfLevel[level]) text += command;
            text += '\n';
        }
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
