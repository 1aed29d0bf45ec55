// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report: counts and areas from the grid's hole counts, the webs from one pass over
// neighbouring points, the edges from the rows and columns along them, the path from the punch
// order's walk.
#include "engine/report/sheet_report.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <future>
#include <optional>
#include <system_error>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "engine/base/portable.h"
#include "engine/grid/written_positions.h"
#include "engine/layout/blank_margin.h"
#include "engine/press/fixing_press.h"
#include "engine/press/reposition_checks.h"
#include "engine/report/open_area.h"

namespace ombrelo {

const char* WarningKindName(WarningKind kind) {
    switch (kind) {
        case WarningKind::Web: return "web";
        case WarningKind::Overlap: return "overlap";
        case WarningKind::Edge: return "edge";
        case WarningKind::SmallHole: return "small-hole";
        case WarningKind::TooManyHits: return "too-many-hits";
        case WarningKind::Setting: return "setting";
        case WarningKind::Clamp: return "clamp";
        case WarningKind::Reach: return "reach";
        case WarningKind::Rule: return "rule";
        case WarningKind::Post: return "post";
    }
    return "setting";
}

namespace {

// Points from which the open area is measured beside the rest of the report: below, a thread of
// its own costs more than it saves.
constexpr std::size_t OpenAreaBeside = 65536;

// Up to two decimals, no trailing zeros: 1, 0.5, 12.25. A web is cut down to them, never shown
// as the minimum it falls short of; an overlap is rounded up, never shown as none.
enum class Rounding { Nearest, Down, Up };
std::string Millimetres(double value, Rounding rounding = Rounding::Nearest) {
    // Within a rounding step of the layout's arithmetic, 0.66 is 0.66 and not 0.6599999.
    if (rounding == Rounding::Down) value = std::floor(value * 100.0 + 1e-6) / 100.0;
    if (rounding == Rounding::Up) value = std::ceil(value * 100.0 - 1e-6) / 100.0;
    char buffer[400];  // the largest double has 309 whole digits
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text + " mm";
}


// Neighbouring points by the levels of both: [a * (N + 1) + b] counts the points of level a
// whose neighbour has level b. A point's neighbours are the next one in its row and the one(s) in
// the next row: straight below, or the two at 60 degrees in the honeycomb layout. Level 0 is
// counted too and left out later, so no point needs a branch.
struct NeighbourCounts {
    std::size_t stride = 0;
    std::vector<std::uint64_t> across, below;
};

// While the levels are few, one key per point holds its level and its neighbours' levels: the
// keys of a row are made in plain loops the compiler turns into vector code, and each point
// costs one count, taken in four tallies in turn so that repeated keys do not wait on each other.
NeighbourCounts CountNeighbours(const HoleGrid& grid) {
    NeighbourCounts result;
    const std::size_t s = grid.counts.size() + 1;
    result.stride = s;
    result.across.assign(s * s, 0);
    result.below.assign(s * s, 0);
    const std::size_t columns = static_cast<std::size_t>(grid.columns);
    if (grid.size() == 0) return result;
    const bool honeycomb = grid.geometry.honeycomb;
    const std::size_t keyCount = s * s * s * (honeycomb ? s : 1);
    const std::vector<std::uint8_t> none(columns, 0);  // below the last row

    if (keyCount > (std::size_t{1} << 16)) {
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * columns;
            const std::uint8_t* next = r + 1 < grid.rows ? row + columns : none.data();
            for (std::size_t c = 0; c + 1 < columns; ++c) ++result.across[row[c] * s + row[c + 1]];
            for (std::size_t c = 0; c < columns; ++c) ++result.below[row[c] * s + next[c]];
            if (!honeycomb) continue;
            // The next row is shifted half a pitch: right of an even row, left of an odd one.
            if (r % 2 == 0) {
                for (std::size_t c = 1; c < columns; ++c) ++result.below[row[c] * s + next[c - 1]];
            } else {
                for (std::size_t c = 0; c + 1 < columns; ++c) ++result.below[row[c] * s + next[c + 1]];
            }
        }
        // Pairs beside the grid's last column or below its last row were counted with level 0.
        return result;
    }

    const auto stride = static_cast<std::uint16_t>(s);
    std::vector<std::uint16_t> keys(columns);
    std::vector<std::uint32_t> tallies(4 * keyCount, 0);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * columns;
        const std::uint8_t* next = r + 1 < grid.rows ? row + columns : none.data();
        std::uint16_t* key = keys.data();
        for (std::size_t c = 0; c + 1 < columns; ++c) key[c] = static_cast<std::uint16_t>(row[c] * stride + row[c + 1]);
        key[columns - 1] = static_cast<std::uint16_t>(row[columns - 1] * stride);
        for (std::size_t c = 0; c < columns; ++c) key[c] = static_cast<std::uint16_t>(key[c] * stride + next[c]);
        if (honeycomb) {
            // Below an even row the second neighbour lies left of the first, below an odd row right.
            if (r % 2 == 0) {
                key[0] = static_cast<std::uint16_t>(key[0] * stride);
                for (std::size_t c = 1; c < columns; ++c) key[c] = static_cast<std::uint16_t>(key[c] * stride + next[c - 1]);
            } else {
                for (std::size_t c = 0; c + 1 < columns; ++c) key[c] = static_cast<std::uint16_t>(key[c] * stride + next[c + 1]);
                key[columns - 1] = static_cast<std::uint16_t>(key[columns - 1] * stride);
            }
        }
        std::uint32_t* tally = tallies.data();
        std::size_t c = 0;
        for (; c + 4 <= columns; c += 4) {
            ++tally[key[c]];
            ++tally[keyCount + key[c + 1]];
            ++tally[2 * keyCount + key[c + 2]];
            ++tally[3 * keyCount + key[c + 3]];
        }
        for (; c < columns; ++c) ++tally[key[c]];
    }
    for (std::size_t key = 0; key < keyCount; ++key) {
        const std::uint64_t n = std::uint64_t{tallies[key]} + tallies[keyCount + key] + tallies[2 * keyCount + key] +
                                tallies[3 * keyCount + key];
        if (n == 0) continue;
        std::size_t rest = key;
        const std::size_t second = honeycomb ? rest % s : 0;
        if (honeycomb) rest /= s;
        const std::size_t first = rest % s;
        rest /= s;
        const std::size_t right = rest % s;
        const std::size_t level = rest / s;
        result.across[level * s + right] += n;
        result.below[level * s + first] += n;
        if (honeycomb) result.below[level * s + second] += n;
    }
    return result;
}

struct PairFinding {
    std::int64_t places = 0;
    double web = std::numeric_limits<double>::infinity();  // the smallest
};

// Distinct lengths, kept in the order met; lengths within a nanometre are one.
struct Lengths {
    std::vector<double> values;
    std::int32_t Index(double v) {
        v = std::abs(v);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::abs(values[i] - v) < 1e-9) return static_cast<std::int32_t>(i);
        }
        values.push_back(v);
        return static_cast<std::int32_t>(values.size() - 1);
    }
};

// Neighbouring points by their levels and by how far apart the punch data writes them: the pairs
// along a row in classes of their X distance, the pairs between rows in classes of X and Y
// distance. counts[(class * s + a) * s + b]: points of level a whose neighbour has level b.
struct WrittenNeighbours {
    std::size_t stride = 0;
    std::vector<std::pair<double, double>> acrossOffsets, belowOffsets;  // dx, dy of each class
    std::vector<std::uint64_t> across, below;
};

WrittenNeighbours CountWrittenNeighbours(const HoleGrid& grid, const WrittenPositions& at) {
    WrittenNeighbours result;
    const std::size_t s = grid.counts.size() + 1;
    result.stride = s;
    const std::int32_t rows = grid.rows, columns = grid.columns;
    const bool honeycomb = grid.geometry.honeycomb;
    const std::vector<double>* xs[2] = {&at.evenX, honeycomb ? &at.oddX : &at.evenX};
    Lengths acrossX, belowX, belowY;
    // Per parity of the row and column: the class of the pair to the right, and of the one or two
    // below (the second only in the honeycomb layout; -1 where there is none).
    std::vector<std::int32_t> acrossClass[2], firstBelow[2], secondBelow[2];
    for (int p = 0; p < (honeycomb ? 2 : 1); ++p) {
        const std::vector<double>& x = *xs[p];
        const std::vector<double>& next = *xs[honeycomb ? 1 - p : 0];
        acrossClass[p].assign(static_cast<std::size_t>(columns), -1);
        firstBelow[p].assign(static_cast<std::size_t>(columns), -1);
        secondBelow[p].assign(static_cast<std::size_t>(columns), -1);
        for (std::int32_t c = 0; c < columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            if (c + 1 < columns) acrossClass[p][i] = acrossX.Index(x[i + 1] - x[i]);
            firstBelow[p][i] = belowX.Index(next[i] - x[i]);
            // The next row is shifted half a pitch: right of an even row, left of an odd one.
            if (!honeycomb) continue;
            if (p == 0 && c > 0) secondBelow[p][i] = belowX.Index(next[i - 1] - x[i]);
            if (p == 1 && c + 1 < columns) secondBelow[p][i] = belowX.Index(next[i + 1] - x[i]);
        }
    }
    std::vector<std::int32_t> rowClass(static_cast<std::size_t>(std::max(0, rows - 1)));
    for (std::size_t r = 0; r < rowClass.size(); ++r) rowClass[r] = belowY.Index(at.y[r + 1] - at.y[r]);
    if (rowClass.empty()) belowY.Index(0.0);

    for (double dx : acrossX.values) result.acrossOffsets.emplace_back(dx, 0.0);
    for (double dx : belowX.values)
        for (double dy : belowY.values) result.belowOffsets.emplace_back(dx, dy);
    const std::size_t ny = belowY.values.size();

    if (acrossX.values.size() <= 1 && belowX.values.size() <= 1 && ny <= 1) {
        // One distance for each kind of pair, as on most sheets: the counts by level alone.
        NeighbourCounts counts = CountNeighbours(grid);
        result.across = std::move(counts.across);
        result.below = std::move(counts.below);
        if (result.acrossOffsets.empty()) result.acrossOffsets.emplace_back(0.0, 0.0);
        if (result.belowOffsets.empty()) result.belowOffsets.emplace_back(0.0, 0.0);
        return result;
    }
    result.across.assign(result.acrossOffsets.size() * s * s, 0);
    result.below.assign(result.belowOffsets.size() * s * s, 0);
    const auto stride = static_cast<std::size_t>(columns);
    for (std::int32_t r = 0; r < rows; ++r) {
        const int p = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * stride;
        const std::uint8_t* next = r + 1 < rows ? row + stride : nullptr;
        const std::size_t y = next ? static_cast<std::size_t>(rowClass[static_cast<std::size_t>(r)]) : 0;
        const std::int32_t offset = p == 0 ? -1 : 1;  // the second neighbour below, by column
        for (std::int32_t c = 0; c < columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const std::size_t a = row[i];
            if (a == 0) continue;
            if (c + 1 < columns && row[i + 1] != 0)
                ++result.across[(static_cast<std::size_t>(acrossClass[p][i]) * s + a) * s + row[i + 1]];
            if (!next) continue;
            if (next[i] != 0)
                ++result.below[((static_cast<std::size_t>(firstBelow[p][i]) * ny + y) * s + a) * s + next[i]];
            if (secondBelow[p][i] >= 0 && next[i + static_cast<std::size_t>(offset)] != 0) {
                ++result.below[((static_cast<std::size_t>(secondBelow[p][i]) * ny + y) * s + a) * s +
                               next[static_cast<std::size_t>(c + offset)]];
            }
        }
    }
    return result;
}

void AddWebWarnings(SheetReport& report, const HoleGrid& grid, const WrittenPositions& at,
                    const std::vector<DieShape>& shapes, const AnalysisOptions& options) {
    const WrittenNeighbours counts = CountWrittenNeighbours(grid, at);
    const std::size_t stride = counts.stride;
    const std::size_t n = grid.counts.size();
    std::vector<SheetWarning> overlaps, webs;
    for (std::size_t a = 1; a <= n; ++a) {
        if (!shapes[a].Known() || grid.counts[a - 1] <= 0) continue;
        for (std::size_t b = a; b <= n; ++b) {
            if (!shapes[b].Known() || grid.counts[b - 1] <= 0) continue;
            PairFinding overlap, thin;
            auto take = [&](const std::vector<std::uint64_t>& pairs, const std::vector<std::pair<double, double>>& offsets) {
                for (std::size_t k = 0; k < offsets.size(); ++k) {
                    const std::uint64_t* byLevel = pairs.data() + k * stride * stride;
                    auto places = static_cast<std::int64_t>(byLevel[a * stride + b]);
                    if (a != b) places += static_cast<std::int64_t>(byLevel[b * stride + a]);
                    if (places == 0) continue;
                    // Within the tolerance two outlines touch: a web of 0, no overlap.
                    double web = Web(shapes[a], shapes[b], offsets[k].first, offsets[k].second);
                    if (std::abs(web) <= WrittenTolerance) web = 0.0;
                    PairFinding* finding = web < 0.0 ? &overlap : web < options.minWeb - WrittenTolerance ? &thin : nullptr;
                    if (!finding) continue;
                    finding->places += places;
                    finding->web = std::min(finding->web, web);
                }
            };
            take(counts.across, counts.acrossOffsets);
            take(counts.below, counts.belowOffsets);
            const std::string& first = report.dies[a - 1].description;
            const std::string& second = report.dies[b - 1].description;
            std::vector<std::string> dies = {first};
            if (a != b) dies.push_back(second);
            // Descriptions are code page 932 bytes, and so the messages around them.
            if (overlap.places > 0) {
                const std::string by = Millimetres(-overlap.web, Rounding::Up);
                const std::string places = std::to_string(overlap.places);
                overlaps.push_back(
                    {WarningKind::Overlap,
                     a == b ? Message::TrCodePage("neighbouring %1 holes overlap by up to %2 at %3 places: the sheet would fall apart there",
                                                  {first, by, places})
                            : Message::TrCodePage("%1 and %2 overlap by up to %3 at %4 places: the sheet would fall apart there",
                                                  {first, second, by, places}),
                     dies, overlap.places});
            }
            if (thin.places > 0) {
                const std::string web = Millimetres(thin.web, Rounding::Down);
                const std::string minimum = Millimetres(options.minWeb);
                const std::string places = std::to_string(thin.places);
                webs.push_back(
                    {WarningKind::Web,
                     a == b ? Message::TrCodePage("web of %1 between neighbouring %2 holes, less than the minimum %3, at %4 places",
                                                  {web, first, minimum, places})
                            : Message::TrCodePage("web of %1 between %2 and %3, less than the minimum %4, at %5 places",
                                                  {web, first, second, minimum, places}),
                     dies, thin.places});
            }
        }
    }
    report.warnings.insert(report.warnings.end(), webs.begin(), webs.end());
    report.warnings.insert(report.warnings.end(), overlaps.begin(), overlaps.end());
}

void AddEdgeWarnings(SheetReport& report, const HoleGrid& grid, const WrittenPositions& at, const PunchConditions& conditions,
                     const std::vector<DieShape>& shapes, double minEdge) {
    std::vector<std::int64_t> places(shapes.size(), 0);
    ForEachHitNearEdgeAt(grid, at.evenX, at.oddX, at.y, conditions.Width, conditions.Height, shapes, minEdge, WrittenTolerance,
                         [&places](std::uint8_t level, std::size_t) { ++places[level]; });
    for (std::size_t k = 1; k < places.size(); ++k) {
        if (places[k] == 0) continue;
        const std::string& die = report.dies[k - 1].description;
        report.warnings.push_back(
            {WarningKind::Edge,
             minEdge > 0.0 ? Message::TrCodePage("%1 comes nearer than %2 to a sheet edge at %3 places",
                                                 {die, Millimetres(minEdge), std::to_string(places[k])})
                           : Message::TrCodePage("%1 reaches past a sheet edge at %2 places", {die, std::to_string(places[k])}),
             {die}, places[k]});
    }
}


// Moves are measured between the words the program writes (WrittenWords), in steps of their last
// digit: a move along a row is the difference of two X words, a whole number of steps summed as
// such; only moves between rows need a root.
class PathMeter {
public:
    PathMeter(const HoleGrid& grid, const WrittenWords& words, const AnalysisOptions& options)
        : words_(words),
          speed_(options.axisSpeed * 1000.0 / 60.0),
          cycle_(60.0 / options.hitsPerMinute * speed_),
          cycleSteps_(cycle_ * words.stepsPerMm),
          lastRow_(grid.counts.size() + 1, -1), lastX_(grid.counts.size() + 1, 0.0), first_(grid.counts.size() + 1) {
        for (std::int32_t count : grid.counts) hits_ += count;
        rowX_.resize(static_cast<std::size_t>(std::max(grid.rows, 0)));
        for (std::int32_t r = 0; r < grid.rows; ++r) rowX_[static_cast<std::size_t>(r)] = words.RowX(grid.geometry, r).data();
        // Columns g apart are written at most g of the widest column step apart and one step of
        // the last digit (each end rounded by up to half of one): moves of up to withinCycle_
        // columns along a row certainly take no longer than a cycle.
        double widest = 0.0;
        for (const std::vector<double>* x : {&grid.evenRowX, &grid.oddRowX}) {
            for (std::size_t c = 0; c + 1 < x->size(); ++c) widest = std::max(widest, (*x)[c + 1] - (*x)[c]);
        }
        const double room = cycle_ - 1.001 / words.stepsPerMm;
        const double columns = widest > 0.0 ? std::floor(room / widest) : 1e18;
        withinCycle_ = !(columns >= 0.0) ? 0 : columns < 1e18 ? static_cast<std::int64_t>(columns) : std::numeric_limits<std::int64_t>::max();
    }

    // Takes the next hit of a die; gives the steps it moves along its row (0 for a move between
    // rows, which the meter keeps itself). The caller sums them: a sum in the walk's own loop
    // stays in a register.
    double Hit(std::int32_t level, std::int32_t r, std::int32_t c) {
        // Rows and X apart: one load of a pair would wait for both stores of the hit before.
        const auto k = static_cast<std::size_t>(level);
        const Position before{lastRow_[k], lastX_[k]};
        const double x = rowX_[static_cast<std::size_t>(r)][c];
        lastRow_[k] = r;
        lastX_[k] = x;
        if (r != before.row) {
            Step(k, before, {r, x});
            return 0.0;
        }
        const double dx = std::abs(x - before.x);
        if (dx > cycleSteps_) Beyond(k, dx);
        return k != 0 ? dx : 0.0;
    }

    // The two rows orders sweep each row once each way at most, so a die's hits in a row are one
    // run from its first hit to its last: the run's length is its travel along the row, and only
    // its ends meet the rows before and after. Between them only moves longer than a hit cycle
    // count, and a move that long leaves whole blocks of the row without a hit of the die: a mask
    // of the dies in each block finds such blocks for all dies at once, and only their edges are
    // looked at. That takes at most 64 dies and moves of at least two blocks within a cycle.
    bool CanSweep(PunchOrder order) const {
        return order != PunchOrder::Nearest && lastRow_.size() <= 65 && withinCycle_ >= 2 * Block - 1;
    }
    // The steps along rows; the moves between rows are kept by the meter.
    double SweepRows(const HoleGrid& grid, PunchOrder order) {
        const std::int32_t columns = grid.columns;
        const std::int32_t blocks = (columns + Block - 1) / Block;
        std::vector<std::uint64_t> blockDies(static_cast<std::size_t>(blocks));
        std::vector<std::int32_t> gapFrom(lastRow_.size());  // by level: the first block of its open gap
        std::uint64_t bitOf[256] = {};
        for (std::size_t level = 1; level < lastRow_.size(); ++level) bitOf[level] = std::uint64_t{1} << (level - 1);
        RowDirections directions(order, lastRow_.size() - 1);
        double alongRows = 0.0;
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::uint8_t* row = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
            const double* x = rowX_[static_cast<std::size_t>(r)];
            auto firstIn = [&](std::int32_t block, std::uint8_t k) {
                std::int32_t c = block * Block;
                while (row[c] != k) ++c;
                return c;
            };
            auto lastIn = [&](std::int32_t block, std::uint8_t k) {
                std::int32_t c = std::min(columns, (block + 1) * Block) - 1;
                while (row[c] != k) --c;
                return c;
            };
            std::uint64_t seen = 0, gapOpen = 0;  // dies with a hit in an earlier block; and since, a block without
            for (std::int32_t b = 0; b < blocks; ++b) {
                // Two masks in turn, so each OR need not wait for the one before.
                std::uint64_t even = 0, odd = 0;
                std::int32_t c = b * Block;
                const std::int32_t end = std::min(columns, c + Block);
                for (; c + 1 < end; c += 2) {
                    even |= bitOf[row[c]];
                    odd |= bitOf[row[c + 1]];
                }
                if (c < end) even |= bitOf[row[c]];
                const std::uint64_t dies = even | odd;
                blockDies[static_cast<std::size_t>(b)] = dies;
                for (std::uint64_t opened = seen & ~dies & ~gapOpen; opened != 0; opened &= opened - 1) {
                    gapFrom[static_cast<std::size_t>(std::countr_zero(opened)) + 1] = b;
                }
                for (std::uint64_t closed = gapOpen & dies; closed != 0; closed &= closed - 1) {
                    const auto level = static_cast<std::size_t>(std::countr_zero(closed)) + 1;
                    const auto k = static_cast<std::uint8_t>(level);
                    const double gap = x[firstIn(b, k)] - x[lastIn(gapFrom[level] - 1, k)];
                    if (gap > cycleSteps_) Beyond(level, gap);
                }
                gapOpen = (gapOpen | seen) & ~dies;
                seen |= dies;
            }
            for (std::uint64_t left = seen; left != 0; left &= left - 1) {
                const auto level = static_cast<std::size_t>(std::countr_zero(left)) + 1;
                const auto k = static_cast<std::uint8_t>(level);
                const std::uint64_t bit = bitOf[level];
                std::int32_t firstBlock = 0, lastBlock = blocks - 1;
                while (!(blockDies[static_cast<std::size_t>(firstBlock)] & bit)) ++firstBlock;
                while (!(blockDies[static_cast<std::size_t>(lastBlock)] & bit)) --lastBlock;
                const std::int32_t first = firstIn(firstBlock, k), last = lastIn(lastBlock, k);
                alongRows += x[last] - x[first];  // the written X grow with the column
                const bool fromRight = directions.FromRight()[level] != 0;
                const Position in{r, x[fromRight ? last : first]}, out{r, x[fromRight ? first : last]};
                Step(level, {lastRow_[level], lastX_[level]}, in);
                lastRow_[level] = out.row;
                lastX_[level] = out.x;
            }
            for (std::uint64_t left = seen; left != 0; left &= left - 1) {
                directions.RowDone(static_cast<std::size_t>(std::countr_zero(left)) + 1);
            }
        }
        return alongRows;
    }

    PunchPath Path(const AnalysisOptions& options, double alongRows, const std::vector<std::uint8_t>& dies) {
        // Each die after the first starts where the die before it ended.
        int used = 0;
        Position before;
        for (const std::size_t level : dies) {
            if (first_[level].row < 0) continue;
            ++used;
            if (before.row >= 0) Move(first_[level], before);
            before = {lastRow_[level], lastX_[level]};
        }
        PunchPath path;
        path.travel = words_.Mm(alongRows) + betweenRows_;
        // A hit takes the longer of one cycle and its move along the slower axis; the time is
        // summed in mm of that axis, a cycle being as long as the axis moves in that time.
        path.seconds = (static_cast<double>(hits_) * cycle_ + beyondCycles_) / speed_ +
                       options.dieChange * used;
        return path;
    }

private:
    struct Position {
        std::int32_t row = -1;  // -1: none yet
        double x = 0.0;         // steps of the X word
    };
    static constexpr std::int32_t Block = 16;  // columns

    [[gnu::noinline]] void Beyond(std::size_t level, double dx) {
        if (level == 0) return;
        beyondCycles_ += std::max(0.0, words_.Mm(dx) - cycle_);
    }
    // Kept out of the walk's loop, which mostly moves along rows.
    [[gnu::noinline]] void Step(std::size_t level, Position before, Position to) {
        if (level == 0) return;
        if (before.row < 0) {
            first_[level] = to;
            return;
        }
        Move(to, before);
    }
    void Move(Position to, Position from) {
        const double x = words_.Mm(std::abs(to.x - from.x));
        const double y = words_.Mm(std::abs(words_.Y(to.row) - words_.Y(from.row)));
        betweenRows_ += std::sqrt(x * x + y * y);
        beyondCycles_ += std::max(0.0, std::max(x, y) - cycle_);
    }

    const WrittenWords& words_;
    std::vector<const double*> rowX_;  // each row's X words
    double speed_;       // mm/s
    double cycle_;       // mm
    double cycleSteps_;  // the same in steps of the X word
    std::int64_t withinCycle_ = 0;  // columns along a row that take no longer than a cycle
    // Of each die's hits so far, by level; [0] takes the points without a hole.
    std::vector<std::int32_t> lastRow_;
    std::vector<double> lastX_;
    std::vector<Position> first_;
    double betweenRows_ = 0.0;      // mm
    double beyondCycles_ = 0.0;     // mm of moves beyond their cycle
    std::int64_t hits_ = 0;
};

}  // namespace

double Web(const DieShape& a, const DieShape& b, double dx, double dy) {
    const DieOutline p = DieOutlineOf(a), q = DieOutlineOf(b);
    const double gapX = std::abs(dx) - p.halfX - q.halfX;
    const double gapY = std::abs(dy) - p.halfY - q.halfY;
    const double between = gapX > 0.0 && gapY > 0.0 ? std::hypot(gapX, gapY) : std::max(gapX, gapY);
    return between - p.radius - q.radius;
}

namespace {

// The fixing holes' own path, hit after hit round the sheet, between their words as written, with
// the change to their die; the move to the first of them from the perforation's last hit is not
// counted.
PunchPath FixingPath(const FixingHoles& fixings, double height, const AnalysisOptions& options) {
    const double speed = options.axisSpeed * 1000.0 / 60.0;  // mm/s
    const double cycle = 60.0 / options.hitsPerMinute;        // s
    const int decimals = options.positionDecimals;
    double stepsPerMm = 1.0;
    for (int d = 0; d < decimals; ++d) stepsPerMm *= 10.0;
    PunchPath path;
    double lastX = 0.0, lastY = 0.0;
    for (std::size_t i = 0; i < fixings.size(); ++i) {
        const double x = WrittenSteps(fixings.x[i], decimals), y = WrittenSteps(height - fixings.y[i], decimals);
        double move = 0.0;
        if (i > 0) {
            const double dx = std::abs(x - lastX) / stepsPerMm, dy = std::abs(y - lastY) / stepsPerMm;
            path.travel += std::hypot(dx, dy);
            move = std::max(dx, dy) / speed;
        }
        path.seconds += std::max(cycle, move);
        lastX = x, lastY = y;
    }
    path.seconds += options.dieChange;
    return path;
}

// Hits punched right after a grid neighbour: within each die, and where a die begins after the
// last hit of the die before.
std::int64_t CountNeighbourFollows(const HoleGrid& grid, const PunchPlan& plan, const std::vector<std::uint8_t>& dies) {
    struct At {
        std::int32_t r = -1, c = 0;
    };
    std::vector<At> first(grid.counts.size() + 1), last(grid.counts.size() + 1);
    std::int64_t follows = 0;
    VisitHits(grid, plan, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t) {
        At& before = last[static_cast<std::size_t>(level)];
        if (before.r < 0) {
            first[static_cast<std::size_t>(level)] = {r, c};
        } else if (GridNeighbours(grid.geometry, before.r, before.c, r, c)) {
            ++follows;
        }
        before = {r, c};
    });
    At before;
    for (const std::uint8_t level : dies) {
        if (first[level].r < 0) continue;
        if (before.r >= 0 && GridNeighbours(grid.geometry, before.r, before.c, first[level].r, first[level].c)) ++follows;
        before = last[level];
    }
    return follows;
}

}  // namespace

PunchPath MeasurePunchPath(const HoleGrid& grid, double height, PunchOrder order, const AnalysisOptions& options) {
    PunchPlan plan;
    plan.order = order;
    plan.budget = options.orderBudget;
    return MeasurePunchPath(grid, height, plan, options);
}

PunchPath MeasurePunchPath(const HoleGrid& grid, double height, const PunchPlan& plan, const AnalysisOptions& options) {
    const std::vector<std::uint8_t> dies = PlannedDies(grid, plan);
    const WrittenWords words = WrittenWordsOf(grid, height, options.positionDecimals);
    PathMeter meter(grid, words, options);
    PunchPath path;
    if (IsListedOrder(plan.order)) {
        // The order is found once and walked for both the travel and the neighbours.
        const std::vector<std::uint32_t> sequence = ListedOrder(grid, plan);
        const std::size_t stride = static_cast<std::size_t>(grid.columns);
        double alongRows = 0.0;
        std::int32_t lastR = -1, lastC = 0;
        std::int64_t follows = 0;
        for (const std::uint32_t index : sequence) {
            const auto r = static_cast<std::int32_t>(index / stride), c = static_cast<std::int32_t>(index % stride);
            const std::int32_t k = grid.levels[index];
            alongRows += meter.Hit(k, r, c);
            if (lastR >= 0 && GridNeighbours(grid.geometry, lastR, lastC, r, c)) ++follows;
            lastR = r, lastC = c;
        }
        path = meter.Path(options, alongRows, dies);
        path.neighbourFollows = follows;
        return path;
    }
    if (meter.CanSweep(plan.order)) {
        path = meter.Path(options, meter.SweepRows(grid, plan.order), dies);
    } else {
        double alongRows = 0.0;  // steps
        VisitHits<true>(grid, plan.order, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                              __attribute__((always_inline)) { alongRows += meter.Hit(level, r, c); });
        path = meter.Path(options, alongRows, dies);
    }
    // A walk of its own, which the report takes only when it shows the count.
    if (options.compareOrders) path.neighbourFollows = CountNeighbourFollows(grid, plan, dies);
    return path;
}

PunchPath MeasurePunchPathHitByHit(const HoleGrid& grid, double height, PunchOrder order, const AnalysisOptions& options) {
    const WrittenWords words = WrittenWordsOf(grid, height, options.positionDecimals);
    PathMeter meter(grid, words, options);
    double alongRows = 0.0;  // steps
    // Level 0 goes to a die of its own that no one asks about.
    VisitHits<true>(grid, order, [&](std::int32_t level, std::int32_t r, std::int32_t c, std::size_t)
                                     __attribute__((always_inline)) { alongRows += meter.Hit(level, r, c); });
    PunchPlan plan;
    plan.order = order;
    return meter.Path(options, alongRows, PlannedDies(grid, plan));
}

PunchPlan PlanOf(const AnalysisOptions& options, const PunchConditions& conditions) {
    return MakePunchPlan(options.order, options.dieOrder, conditions.Dies, options.orderBudget);
}

SheetReport MakeSheetReport(const HoleGrid& grid, const PunchConditions& conditions, const AnalysisOptions& options,
                            const std::vector<std::string>& settingWarnings) {
    return MakeSheetReport(grid, conditions, options, settingWarnings, nullptr, ZonePlan{});
}

namespace {

// The fixing holes on the press: in each zone that punches some, after its perforation, a change
// to their die and their hits in their order, each the longer of its move from the one before
// (at the written positions; the zone's grip shifts them all alike) and a stroke. The move from the
// zone's last perforation hit to the first of them counts as one stroke.
void AddFixingsOnPress(CycleTime& time, const FixingHoles& fixings, double height, const Machine& machine,
                       std::size_t zoneCount, int decimals) {
    if (fixings.empty()) return;
    double stepsPerMm = 1.0;
    for (int d = 0; d < decimals; ++d) stepsPerMm *= 10.0;
    double seconds = 0.0;
    for (std::size_t z = 0; z < std::max<std::size_t>(zoneCount, 1); ++z) {
        bool first = true;
        double lastX = 0.0, lastY = 0.0;
        for (std::size_t i = 0; i < fixings.size(); ++i) {
            if (!fixings.zone.empty() && (i >= fixings.zone.size() || fixings.zone[i] != z)) continue;
            const double x = WrittenSteps(fixings.x[i], decimals), y = WrittenSteps(height - fixings.y[i], decimals);
            if (first) {
                time.toolChanges += machine.toolChange;
                seconds += machine.toolChange;
                ++time.changes;
                const double stroke = HitSeconds(machine, 0.0, 0.0);
                time.hits += stroke;
                seconds += stroke;
                first = false;
            } else {
                const double dx = std::abs(x - lastX) / stepsPerMm, dy = std::abs(y - lastY) / stepsPerMm;
                const double hit = HitSeconds(machine, dx, dy);
                time.hits += hit;
                seconds += hit;
                time.travel += std::hypot(dx, dy);
            }
            lastX = x, lastY = y;
        }
        if (fixings.zone.empty()) break;
    }
    time.dieSeconds.push_back(seconds);
}

std::string OneDecimalText(double value) {
    char buffer[400];
    return std::string(buffer, ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr);
}

// The press's zones and cycle time; the path's time and travel become the press's.
void AddMachine(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions, const PunchPlan& plan,
                const Machine& machine, const ZonePlan& zones, int decimals) {
    MachineReport press;
    press.name = machine.name;
    press.zones = zones.zones;
    press.time = MeasureCycleTime(grid, conditions, machine, zones, plan, decimals);
    if (!grid.fixings.empty()) {
        press.time.dieSeconds.resize(conditions.Dies.size(), 0.0);
        AddFixingsOnPress(press.time, grid.fixings, conditions.Height, machine, zones.zones.size(), decimals);
    }
    report.path.seconds = press.time.Total();
    report.path.travel = press.time.travel;
    for (std::size_t k = 0; k < report.dies.size() && k < press.time.dieSeconds.size(); ++k) report.dies[k].seconds = press.time.dieSeconds[k];
    report.machine = std::move(press);
}

// The hits no zone could punch, zone by zone.
void AddMachineWarnings(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions, const Machine& machine,
                        const ZonePlan& zones) {
    const FixingHoles& fixings = grid.fixings;
    const std::vector<std::string> lost = LostFixingMessages(fixings, machine);
    for (std::size_t i = 0; i < lost.size(); ++i) {
        report.warnings.push_back({fixings.lost[i].clamp ? WarningKind::Clamp : WarningKind::Reach, lost[i],
                                   {std::string(DieDescription(fixings.die))}, 1});
    }
    for (std::size_t z = 0; z < zones.zones.size(); ++z) {
        const Zone& zone = zones.zones[z];
        const std::string number = std::to_string(z + 1);
        if (zone.clampLost > 0) {
            report.warnings.push_back({WarningKind::Clamp,
                                       Message::TrCodePage("%1 holes left out in zone %2: they would strike a clamp",
                                                           {std::to_string(zone.clampLost), number}),
                                       {}, zone.clampLost});
        }
        if (zone.reachLost > 0) {
            report.warnings.push_back({WarningKind::Reach,
                                       Message::TrCodePage("%1 holes left out in zone %2: beyond the reach of the table (TravelX %3, TravelY %4, Repositions %5)",
                                                           {std::to_string(zone.reachLost), number, Millimetres(machine.travelX),
                                                            Millimetres(machine.travelY), std::to_string(machine.repositions)}),
                                       {}, zone.reachLost});
        }
    }
    if (!zones.NeedsReposition()) return;
    // After a reposition: the clamps over holes punched before it, and a punch left out of reach.
    const std::vector<ClampOverHoles> over = ClampsOverPunchedHoles(grid, conditions, machine, zones);
    const std::vector<std::string> overMessages = ClampOverHolesMessages(over);
    for (std::size_t i = 0; i < over.size(); ++i) report.warnings.push_back({WarningKind::Clamp, overMessages[i], {}, over[i].holes});
    if (!report.machine) return;
    const std::vector<double>& after = report.machine->time.afterReposition;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const double x = after[i];
        if (!std::isfinite(x) || (x >= -EdgeTolerance && x <= machine.travelX + EdgeTolerance)) continue;
        report.warnings.push_back({WarningKind::Reach,
                                   Message::TrCodePage("zone %1: after the reposition the punch stands at X%2, outside the table's reach "
                                                       "(0 to %3 mm): a park position (ParkX, ParkY) takes it back first",
                                                       {std::to_string(i + 2), OneDecimalText(x), OneDecimalText(machine.travelX)}),
                                   {}, 0});
    }
}

}  // namespace

SheetReport MakeSheetReport(const HoleGrid& grid, const PunchConditions& conditions, const AnalysisOptions& options,
                            const std::vector<std::string>& settingWarnings, const Machine* machine,
                            const ZonePlan& zones) {
    SheetReport report;
    report.width = conditions.Width;
    report.height = conditions.Height;
    report.pitch = conditions.Pitch;
    report.honeycomb = conditions.Honeycomb;
    report.margin = options.margin;
    report.order = options.order;
    report.dieOrder = options.dieOrder;
    try {
        const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
        for (std::size_t k = 0; k < conditions.Dies.size(); ++k) {
            DieUse use;
            use.description = DieDescription(conditions.Dies[k]);
            use.command = SelectionCommand(conditions.Dies[k]);
            use.shape = shapes[k + 1];
            use.holes = k < grid.counts.size() ? grid.counts[k] : 0;
            report.hits += use.holes;
            if (use.holes > 0) {
                ++report.diesUsed;
                if (!use.shape.Known()) report.openAreaPartial = true;
            }
            report.dies.push_back(std::move(use));
        }
        double fixingArea = 0.0;  // the fixing holes lie clear of the pattern: their own areas
        std::optional<PunchPath> fixingPath;
        if (!grid.fixings.empty()) {
            // The fixing die counts as a die of its own after the list's.
            DieUse use;
            use.description = DieDescription(grid.fixings.die);
            use.command = SelectionCommand(grid.fixings.die);
            use.shape = grid.fixings.shape;
            use.holes = static_cast<std::int64_t>(grid.fixings.size());
            report.hits += use.holes;
            ++report.diesUsed;
            fixingArea += static_cast<double>(use.holes) * HoleArea(use.shape);
            report.dies.push_back(std::move(use));
            fixingPath = FixingPath(grid.fixings, conditions.Height, options);
        }
        const double sheetArea = conditions.Width * conditions.Height;
        for (DieUse& use : report.dies) {
            use.share = report.hits > 0 ? static_cast<double>(use.holes) / static_cast<double>(report.hits) : 0.0;
        }
        const WrittenPositions written = WrittenPositionsOf(grid, conditions.Height);
        // On a large sheet the open area is measured on a thread of its own (and the pool's, a
        // core left for this one) while the path and the checks are made here.
        const auto openArea = [&](unsigned jobs) { return OpenAreaOf(grid, written, shapes, conditions.Width, conditions.Height, jobs); };
        std::future<double> openLater;
        double open = 0.0;
        if (sheetArea > 0.0) {
            if (grid.size() >= OpenAreaBeside && DefaultJobs() > 2 && !SharingCores()) {
                try {
                    openLater = std::async(std::launch::async, openArea, DefaultJobs() - 1);
                } catch (const std::system_error&) {
                    // No thread to be had: measured here.
                }
            }
            if (!openLater.valid()) open = openArea(0);
        }
        PunchPlan plan = PlanOf(options, conditions);
        plan.machine = machine;  // the shortest order weighs its moves by the press's time, as the writer does
        // The perforation's path in an order, then the fixing holes' own path after it.
        const auto measure = [&](const PunchPlan& planned) {
            PunchPath path = MeasurePunchPath(grid, conditions.Height, planned, options);
            if (fixingPath) {
                path.travel += fixingPath->travel;
                path.seconds += fixingPath->seconds;
            }
            return path;
        };
        report.path = measure(plan);
        if (machine) AddMachine(report, grid, conditions, plan, *machine, zones, options.positionDecimals);
        if (options.compareOrders) {
            for (const PunchOrder order : AllPunchOrders) {
                PunchPlan other = plan;
                other.order = order;
                PunchPath path = order == options.order ? report.path : measure(other);
                if (machine && order != options.order) {
                    CycleTime time = MeasureCycleTime(grid, conditions, *machine, zones, other, options.positionDecimals);
                    AddFixingsOnPress(time, grid.fixings, conditions.Height, *machine, zones.zones.size(), options.positionDecimals);
                    path.seconds = time.Total();
                    path.travel = time.travel;
                }
                report.orders.push_back({order, path});
            }
        }
        AddWebWarnings(report, grid, written, shapes, options);
        AddEdgeWarnings(report, grid, written, conditions, shapes, options.minEdge);
        for (std::size_t k = 0; k < report.dies.size(); ++k) {
            const DieUse& use = report.dies[k];
            if (use.holes == 0 || !use.shape.Known()) continue;
            const double smallest = std::min(use.shape.sizeX, use.shape.sizeY);
            if (!(smallest < options.minHole - EdgeTolerance)) continue;
            report.warnings.push_back({WarningKind::SmallHole,
                                       Message::TrCodePage("%1 (%2) is smaller than the minimum hole size %3: %4 holes",
                                                           {use.description, Millimetres(smallest), Millimetres(options.minHole),
                                                            std::to_string(use.holes)}),
                                       {use.description}, use.holes});
        }
        if (machine) AddMachineWarnings(report, grid, conditions, *machine, zones);
        const std::int64_t maxHits = machine ? machine->maxHits : options.maxHits;
        if (report.hits > maxHits) {
            report.warnings.push_back({WarningKind::TooManyHits,
                                       Message::TrCodePage("%1 hits, more than the %2 allowed (MaxHits): the program may be too long for the control",
                                                           {std::to_string(report.hits), std::to_string(maxHits)}),
                                       {}, report.hits});
        }
        for (const std::string& warning : settingWarnings) report.warnings.push_back({WarningKind::Setting, warning, {}, 0});
        if (openLater.valid()) open = openLater.get();
        if (sheetArea > 0.0) {
            open += fixingArea;
            report.openAreaPercent = std::min(open, sheetArea) / sheetArea * 100.0;
            report.holesPerSquareMetre = static_cast<double>(report.hits) / (sheetArea / 1e6);
        }
    } catch (const std::bad_alloc&) {
        throw Error(Message::Tr("Not enough memory for the sheet report."));
    }
    return report;
}

}  // namespace ombrelo
