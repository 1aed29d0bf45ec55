// SPDX-License-Identifier: GPL-3.0-or-later
// The open-fraction map in one pass over the grid's levels, the plate made of its cells, the weight.
#include "engine/report/open_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/error.h"
#include "engine/report/sheet_report.h"

namespace ombrelo {

namespace {

// The cell holding a coordinate, clamped into the map: a hole on the far edge belongs to the last.
std::int32_t CellOf(double at, double cell, std::int32_t count) {
    // The negated test on the next line also sends NaN and negative coordinates to cell 0, and the
    // limit is applied while still a double, so no out-of-range value reaches the cast. With 3
    // cells of 10 mm, 30 gives index 3 and is pulled back to 2.
    const double index = std::floor(at / cell);
    if (!(index > 0.0)) return 0;
    return static_cast<std::int32_t>(std::min(index, static_cast<double>(count - 1)));
}

// The small subtraction keeps rounding in the division from adding a sliver cell: 100 mm in cells
// of 10 gives 10, while 101 mm gives 11. A zero length still gets one cell.
std::int32_t CellCount(double length, double cell) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(length / cell - 1e-9)));
}

}  // namespace

double OpenMap::Least() const { return open.empty() ? 0.0 : *std::min_element(open.begin(), open.end()); }
double OpenMap::Largest() const { return open.empty() ? 0.0 : *std::max_element(open.begin(), open.end()); }

OpenMap MakeOpenMap(const HoleGrid& grid, const PunchConditions& conditions, double cell) {
    // Written as a negation so that NaN is refused as well as zero and negatives.
    if (!(cell > 0.0) || !std::isfinite(cell)) throw Error("The cells of the open-fraction map must be more than 0 mm.");
    OpenMap map;
    map.cell = cell;
    const double width = conditions.Width, height = conditions.Height;
    map.columns = CellCount(width, cell);
    map.rows = CellCount(height, cell);
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;  // [0] stands for "no hole"
    // Dropping entry 0 makes level k kind k - 1. Fixings, when there are any, take the last kind,
    // which the count at the end of the fixings loop relies on.
    map.kinds.assign(shapes.begin() + 1, shapes.end());
    if (!grid.fixings.empty()) map.kinds.push_back(grid.fixings.shape);
    const std::size_t kinds = map.kinds.size();
    const std::size_t dieKinds = shapes.size() - 1;
    const std::size_t cells = static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows);
    // Cells run row by row with the kinds of one cell side by side: with 4 columns and 3 kinds,
    // row 1, column 2, kind 1 is (1 * 4 + 2) * 3 + 1 = 19.
    map.holes.assign(cells * kinds, 0);
    map.area.resize(cells);
    for (std::int32_t r = 0; r < map.rows; ++r) {
        // The last row and column are cut off at the sheet's edge: at a height of 95 mm with cells
        // of 10, row 9 is 5 mm high.
        const double h = std::min(cell, height - r * cell);
        for (std::int32_t c = 0; c < map.columns; ++c)
            map.area[static_cast<std::size_t>(r) * static_cast<std::size_t>(map.columns) + static_cast<std::size_t>(c)] =
                std::max(0.0, std::min(cell, width - c * cell)) * std::max(0.0, h);
    }
    // A row's columns fall into runs of one cell each, the same for every row of its kind (the
    // honeycomb's shifted rows have runs of their own). Where the dies are few, each column keeps
    // a byte counter per level over the rows of a band (those of one row of cells, 255 at most),
    // added up run by run when the band ends: a loop over the row the compiler makes vector code
    // of, and no sum across it for every row. With many dies, each run into a histogram.
    struct Run {
        std::size_t begin, end;
        std::int32_t cell;
    };
    // Begin is inclusive and end exclusive. For x of 2, 7 and 12 with cells of 10, the runs are
    // columns 0 to 2 in cell 0 and 2 to 3 in cell 1.
    const auto runsOf = [&](const std::vector<double>& x) {
        std::vector<Run> runs;
        for (std::size_t c = 0; c < x.size(); ++c) {
            const std::int32_t at = CellOf(x[c], cell, map.columns);
            if (runs.empty() || runs.back().cell != at) runs.push_back({c, c, at});
            runs.back().end = c + 1;
        }
        return runs;
    };
    const std::vector<Run> runs[2] = {runsOf(grid.evenRowX), runsOf(grid.oddRowX)};
    const auto columns = static_cast<std::size_t>(grid.columns);
    constexpr std::size_t FewLevels = 8;
    const bool few = dieKinds <= FewLevels;
    std::vector<std::uint8_t> counters[2];
    int counted[2] = {0, 0};
    std::size_t bandStart = 0;  // the first cell of the band's row of cells
    // Adds one row kind's counters to the row of cells at bandStart, then clears them, so it must
    // run before bandStart moves. Here k counts from 0 and is already the map's kind.
    const auto flush = [&](int kind) {
        if (counted[kind] == 0) return;
        std::uint8_t* counter = counters[kind].data();
        for (std::size_t k = 0; k < dieKinds; ++k, counter += columns) {
            for (const Run& run : runs[kind]) {
                std::uint32_t sum = 0;
                for (std::size_t c = run.begin; c < run.end; ++c) sum += counter[c];
                map.holes[(bandStart + static_cast<std::size_t>(run.cell)) * kinds + k] += sum;
            }
        }
        std::fill(counters[kind].begin(), counters[kind].end(), std::uint8_t{0});
        counted[kind] = 0;
    };
    if (few) {
        for (std::vector<std::uint8_t>& c : counters) c.assign(dieKinds * columns, 0);
    }
    std::array<std::uint32_t, 256> histogram{};
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const int kind = IsShiftedRow(grid.geometry, r) ? 1 : 0;
        const std::size_t rowStart = static_cast<std::size_t>(CellOf(grid.Y(r), cell, map.rows)) * static_cast<std::size_t>(map.columns);
        const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * columns;
        if (few) {
            // Both row kinds may hold counts for the band just left, so both are emptied while
            // bandStart still points at it.
            if (rowStart != bandStart) {
                flush(0);
                flush(1);
                bandStart = rowStart;
            }
            std::uint8_t* counter = counters[kind].data();
            for (std::size_t k = 1; k <= dieKinds; ++k, counter += columns) {
                const auto level = static_cast<std::uint8_t>(k);
                for (std::size_t c = 0; c < columns; ++c) counter[c] = static_cast<std::uint8_t>(counter[c] + (levels[c] == level));
            }
            // A byte grows by at most one per row, so after 255 rows of this kind another could
            // wrap it to 0. The band itself goes on, and later rows add to the same cells.
            if (++counted[kind] == 255) flush(kind);
            continue;
        }
        for (const Run& run : runs[kind]) {
            std::int64_t* holes = map.holes.data() + (rowStart + static_cast<std::size_t>(run.cell)) * kinds;
            for (std::size_t c = run.begin; c < run.end; ++c) ++histogram[levels[c]];
            for (std::size_t k = 1; k <= dieKinds; ++k) {
                holes[k - 1] += histogram[k];
                histogram[k] = 0;
            }
            // "No hole" is counted to spare a branch in the loop, then thrown away so the next run
            // starts from zeros.
            histogram[0] = 0;
        }
    }
    // No change of row follows the last band, so its counts are added here. With many dies nothing
    // was counted and both calls return at once.
    flush(0);
    flush(1);
    for (std::size_t i = 0; i < grid.fixings.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(CellOf(grid.fixings.y[i], cell, map.rows)) * static_cast<std::size_t>(map.columns) +
                               static_cast<std::size_t>(CellOf(grid.fixings.x[i], cell, map.columns));
        ++map.holes[at * kinds + kinds - 1];
    }
    std::vector<double> areas(kinds);
    for (std::size_t k = 0; k < kinds; ++k) areas[k] = HoleArea(map.kinds[k]);
    map.open.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        double open = 0.0;
        for (std::size_t k = 0; k < kinds; ++k) {
            const std::int64_t n = map.holes[i * kinds + k];
            if (n > 0 && !map.kinds[k].Known()) map.partial = true;
            open += static_cast<double>(n) * areas[k];
        }
        // A hole counts whole in the cell holding its position, even where it reaches over the
        // border, so the sum can pass the cell's area: three holes of 40 mm² in 100 mm² give 1.2,
        // capped to 1.
        map.open[i] = map.area[i] > 0.0 ? std::min(1.0, open / map.area[i]) : 0.0;
    }
    return map;
}

// Each cell with some area becomes one region, and the shares add up to 1 apart from rounding. A
// map without area gives an empty list.
std::vector<PlateRegion> PlateRegionsOf(const OpenMap& map) {
    double total = 0.0;
    for (const double a : map.area) total += a;
    std::vector<PlateRegion> regions;
    if (!(total > 0.0)) return regions;
    const std::size_t kinds = map.kinds.size();
    regions.reserve(map.area.size());
    for (std::size_t i = 0; i < map.area.size(); ++i) {
        if (!(map.area[i] > 0.0)) continue;
        PlateRegion region;
        region.share = map.area[i] / total;
        for (std::size_t k = 0; k < kinds; ++k) {
            const std::int64_t n = map.holes[i * kinds + k];
            const double area = HoleArea(map.kinds[k]);
            if (n == 0 || !(area > 0.0)) continue;
            // A hole of any shape enters as the circle of equal area, its radius turned from mm to
            // m: a 100 mm² hole gives about 0.00564. The second value is the part of the cell this
            // kind opens, so 4 such holes in 1600 mm² give 0.25.
            region.holes.push_back({std::sqrt(area / std::numbers::pi) / 1000.0, static_cast<double>(n) * area / map.area[i]});
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

SheetAcoustics MakeSheetAcoustics(const OpenMap& map, double thickness, const Backing& backing, const Air& air) {
    SheetAcoustics acoustics;
    acoustics.backing = backing;
    const std::vector<double> frequencies(ThirdOctaveCentres.begin(), ThirdOctaveCentres.end());
    acoustics.alpha = PlateAbsorption(frequencies, thickness / 1000.0, PlateRegionsOf(map), backing, air);
    // The rating is worked out from the absorption curve, so alpha has to be filled first.
    acoustics.rating = RateAbsorption(acoustics.alpha);
    return acoustics;
}

SheetWeight WeightOf(double width, double height, double openAreaPercent, double thickness, double density) {
    const double area = width * height / 1e6;  // m²
    SheetWeight weight;
    // Thickness goes from mm to m, so density is per cubic metre. A sheet of 1000 x 2000 mm, 2 mm
    // thick, at 7850 and 25 % open weighs 7850 * 0.002 * 2 * 0.75 = 23.55 kg, or 11.775 kg per m².
    weight.kg = density * thickness / 1000.0 * area * (1.0 - std::clamp(openAreaPercent, 0.0, 100.0) / 100.0);
    weight.kgPerSquareMetre = area > 0.0 ? weight.kg / area : 0.0;
    return weight;
}

// The weight reads report.openAreaPercent, so the caller must have set it before. Without a
// positive thickness neither weight nor acoustics is filled in.
void AddPanelFigures(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions,
                     const PanelFigureRequest& request) {
    const bool thick = request.thickness > 0.0;
    if (thick && request.density)
        report.weight = WeightOf(conditions.Width, conditions.Height, report.openAreaPercent, request.thickness, *request.density);
    const bool sound = thick && request.backing;
    // The map costs a pass over the whole grid, so it is made only when one of its two users asks
    // for it.
    if (!request.light && !sound) return;
    OpenMap map = MakeOpenMap(grid, conditions, request.cell);
    if (sound) report.acoustics = MakeSheetAcoustics(map, request.thickness, *request.backing);
    // Moving the map empties it, so this comes after the acoustics have read it.
    if (request.light) report.light = std::move(map);
}

}  // namespace ombrelo
