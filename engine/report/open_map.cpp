// SPDX-License-Identifier: GPL-3.0-or-later
// The open-fraction map in one pass over the grid's levels, the plate made of its cells, the weight.
#include "engine/report/open_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/error.h"
#include "engine/report/sheet_report.h"

namespace ombrelo {

namespace {

// The cell holding a coordinate, clamped into the map: a hole on the far edge belongs to the last.
std::int32_t CellOf(double at, double cell, std::int32_t count) {
    const double index = std::floor(at / cell);
    if (!(index > 0.0)) return 0;
    return static_cast<std::int32_t>(std::min(index, static_cast<double>(count - 1)));
}

std::int32_t CellCount(double length, double cell) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(length / cell - 1e-9)));
}

}  // namespace

double OpenMap::Least() const { return open.empty() ? 0.0 : *std::min_element(open.begin(), open.end()); }
double OpenMap::Largest() const { return open.empty() ? 0.0 : *std::max_element(open.begin(), open.end()); }

OpenMap MakeOpenMap(const HoleGrid& grid, const PunchConditions& conditions, double cell) {
    if (!(cell > 0.0) || !std::isfinite(cell)) throw Error("The cells of the open-fraction map must be more than 0 mm.");
    OpenMap map;
    map.cell = cell;
    const double width = conditions.Width, height = conditions.Height;
    map.columns = CellCount(width, cell);
    map.rows = CellCount(height, cell);
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;  // [0] stands for "no hole"
    map.kinds.assign(shapes.begin() + 1, shapes.end());
    if (!grid.fixings.empty()) map.kinds.push_back(grid.fixings.shape);
    const std::size_t kinds = map.kinds.size();
    const std::size_t cells = static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows);
    map.holes.assign(cells * kinds, 0);
    map.area.resize(cells);
    for (std::int32_t r = 0; r < map.rows; ++r) {
        const double h = std::min(cell, height - r * cell);
        for (std::int32_t c = 0; c < map.columns; ++c)
            map.area[static_cast<std::size_t>(r) * static_cast<std::size_t>(map.columns) + static_cast<std::size_t>(c)] =
                std::max(0.0, std::min(cell, width - c * cell)) * std::max(0.0, h);
    }
    // Each row's columns fall into the same cells: looked up once for each kind of row.
    std::vector<std::int32_t> evenCells(static_cast<std::size_t>(grid.columns)), oddCells(evenCells.size());
    for (std::int32_t c = 0; c < grid.columns; ++c) {
        evenCells[static_cast<std::size_t>(c)] = CellOf(grid.evenRowX[static_cast<std::size_t>(c)], cell, map.columns);
        oddCells[static_cast<std::size_t>(c)] = CellOf(grid.oddRowX[static_cast<std::size_t>(c)], cell, map.columns);
    }
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        const std::vector<std::int32_t>& columns = IsShiftedRow(grid.geometry, r) ? oddCells : evenCells;
        const std::size_t rowStart = static_cast<std::size_t>(CellOf(grid.Y(r), cell, map.rows)) * static_cast<std::size_t>(map.columns);
        const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const std::uint8_t level = levels[c];
            if (level == 0) continue;
            ++map.holes[(rowStart + static_cast<std::size_t>(columns[static_cast<std::size_t>(c)])) * kinds + level - 1];
        }
    }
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
        map.open[i] = map.area[i] > 0.0 ? std::min(1.0, open / map.area[i]) : 0.0;
    }
    return map;
}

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
    acoustics.rating = RateAbsorption(acoustics.alpha);
    return acoustics;
}

SheetWeight WeightOf(double width, double height, double openAreaPercent, double thickness, double density) {
    const double area = width * height / 1e6;  // m²
    SheetWeight weight;
    weight.kg = density * thickness / 1000.0 * area * (1.0 - std::clamp(openAreaPercent, 0.0, 100.0) / 100.0);
    weight.kgPerSquareMetre = area > 0.0 ? weight.kg / area : 0.0;
    return weight;
}

void AddPanelFigures(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions,
                     const PanelFigureRequest& request) {
    const bool thick = request.thickness > 0.0;
    if (thick && request.density)
        report.weight = WeightOf(conditions.Width, conditions.Height, report.openAreaPercent, request.thickness, *request.density);
    const bool sound = thick && request.backing;
    if (!request.light && !sound) return;
    OpenMap map = MakeOpenMap(grid, conditions, request.cell);
    if (sound) report.acoustics = MakeSheetAcoustics(map, request.thickness, *request.backing);
    if (request.light) report.light = std::move(map);
}

}  // namespace ombrelo
