// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of a façade and each one's grid cut from the façade's lattice.
#include "engine/panels.h"

#include <algorithm>

#include "engine/blank_margin.h"
#include "engine/grid_walk.h"
#include "engine/parallel.h"

namespace ombrelo {

std::vector<PanelPlace> PanelPlaces(const PanelLayout& layout) {
    std::vector<PanelPlace> places;
    for (std::int32_t row = 1; row <= layout.rows; ++row) {
        for (std::int32_t column = 1; column <= layout.columns; ++column) {
            PanelPlace place;
            place.row = row;
            place.column = column;
            place.x = (column - 1) * (layout.panelWidth + layout.joint);
            place.y = (layout.rows - row) * (layout.panelHeight + layout.joint);
            places.push_back(place);
        }
    }
    return places;
}

HoleGrid BuildHoleGridOnThreads(const Picture& picture, const PunchConditions& conditions, unsigned jobs) {
    const GridGeometry geometry = ComputeGridGeometry(picture, conditions);
    if (jobs <= 1 || geometry.rows < 64) return BuildHoleGrid(picture, conditions);
    const LevelTable levelOf(geometry);
    // The layout is laid out once; FillHoleGrid then only keeps what the threads sampled.
    const GridLayout layout(geometry, picture);
    std::vector<std::uint8_t> sampled(static_cast<std::size_t>(geometry.rows) * static_cast<std::size_t>(geometry.columns));
    constexpr std::int32_t Band = 32;  // rows a piece
    const auto pieces = static_cast<std::size_t>((geometry.rows + Band - 1) / Band);
    ParallelFor(pieces, jobs, [&](std::size_t piece) {
        const auto from = static_cast<std::int32_t>(piece) * Band;
        const std::int32_t to = std::min(geometry.rows, from + Band);
        for (std::int32_t r = from; r < to; ++r)
            SampleRow(geometry, layout, picture, levelOf, r,
                      sampled.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(geometry.columns));
    });
    return FillHoleGrid(geometry, picture, [&](const GridLayout&, std::int32_t r, std::uint8_t* levels) {
        const std::uint8_t* row = sampled.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(geometry.columns);
        std::copy(row, row + geometry.columns, levels);
    });
}

namespace {

// The first index whose value is at least `bound`, and the first beyond `bound`.
std::int32_t FirstAtLeast(const std::vector<double>& values, double bound) {
    return static_cast<std::int32_t>(std::lower_bound(values.begin(), values.end(), bound) - values.begin());
}
std::int32_t FirstAbove(const std::vector<double>& values, double bound) {
    return static_cast<std::int32_t>(std::upper_bound(values.begin(), values.end(), bound) - values.begin());
}

// X of façade column c of a row, carried on at the pitch beyond the façade's columns: the panel's
// columns may reach one past them where its rows start on a shifted one.
double ColumnX(const std::vector<double>& x, std::int64_t c, double pitch) {
    const auto last = static_cast<std::int64_t>(x.size()) - 1;
    if (c < 0) return x.front() + static_cast<double>(c) * pitch;
    if (c > last) return x.back() + static_cast<double>(c - last) * pitch;
    return x[static_cast<std::size_t>(c)];
}

}  // namespace

HoleGrid CutPanelGrid(const HoleGrid& facade, const PanelLayout& layout, const PanelPlace& place,
                      const std::vector<DieShape>& shapes, PanelCut* cut) {
    HoleGrid panel;
    panel.geometry = facade.geometry;
    panel.geometry.rows = 0;
    panel.geometry.columns = 0;
    panel.counts.assign(facade.counts.size(), 0);
    if (facade.size() == 0) return panel;

    const double left = (place.column - 1) * (layout.panelWidth + layout.joint);
    const double top = (place.row - 1) * (layout.panelHeight + layout.joint);
    const double right = left + layout.panelWidth;
    const double bottom = top + layout.panelHeight;
    if (cut) {
        cut->left = left;
        cut->top = top;
    }
    const std::int32_t rowFrom = FirstAtLeast(facade.rowY, top - EdgeTolerance);
    const std::int32_t rowTo = FirstAbove(facade.rowY, bottom + EdgeTolerance);
    if (rowFrom >= rowTo) return panel;

    // The panel's even rows are the façade's rows of rowFrom's parity. Where rowFrom is a shifted
    // row, the panel's first row is, and its odd rows, the façade's unshifted ones, lie half a pitch
    // to the right of it one column further on: their columns are taken one later.
    const bool honeycomb = facade.geometry.honeycomb;
    const bool startsShifted = IsShiftedRow(facade.geometry, rowFrom);
    const std::vector<double>& evenX = startsShifted ? facade.oddRowX : facade.evenRowX;
    const std::vector<double>& oddX = startsShifted ? facade.evenRowX : facade.oddRowX;
    const std::int32_t later = startsShifted ? 1 : 0;
    std::int32_t from = FirstAtLeast(evenX, left - EdgeTolerance);
    std::int32_t to = FirstAbove(evenX, right + EdgeTolerance);
    if (honeycomb && rowTo - rowFrom > 1) {
        from = std::min(from, FirstAtLeast(oddX, left - EdgeTolerance) - later);
        to = std::max(to, FirstAbove(oddX, right + EdgeTolerance) - later);
    }
    if (from >= to) return panel;

    const std::int32_t rows = rowTo - rowFrom;
    const std::int32_t columns = to - from;
    if (cut) {
        cut->row = rowFrom;
        cut->column = from;
        cut->later = later;
    }
    const double pitch = facade.geometry.pitchPx * facade.geometry.scale;
    panel.geometry.rows = rows;
    panel.geometry.columns = columns;
    panel.rows = rows;
    panel.columns = columns;
    panel.evenRowX.resize(static_cast<std::size_t>(columns));
    for (std::int32_t k = 0; k < columns; ++k) panel.evenRowX[static_cast<std::size_t>(k)] = ColumnX(evenX, from + k, pitch) - left;
    if (honeycomb && rows > 1) {
        panel.oddRowX.resize(static_cast<std::size_t>(columns));
        for (std::int32_t k = 0; k < columns; ++k)
            panel.oddRowX[static_cast<std::size_t>(k)] = ColumnX(oddX, from + later + k, pitch) - left;
    } else {
        panel.oddRowX = panel.evenRowX;
    }
    panel.rowY.resize(static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) panel.rowY[static_cast<std::size_t>(r)] = facade.rowY[static_cast<std::size_t>(rowFrom + r)] - top;

    panel.levels.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0);
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int32_t facadeRow = rowFrom + r;
        const bool shifted = IsShiftedRow(panel.geometry, r);
        const std::vector<double>& x = IsShiftedRow(facade.geometry, facadeRow) ? facade.oddRowX : facade.evenRowX;
        const std::int64_t first = from + (shifted ? later : 0);
        const std::uint8_t* source = facade.levels.data() + static_cast<std::size_t>(facadeRow) * static_cast<std::size_t>(facade.columns);
        std::uint8_t* target = panel.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        for (std::int32_t k = 0; k < columns; ++k) {
            const std::int64_t c = first + k;
            if (c < 0 || c >= facade.columns) continue;
            const double centre = x[static_cast<std::size_t>(c)];
            if (centre < left - EdgeTolerance || centre > right + EdgeTolerance) continue;
            target[k] = source[c];
        }
    }
    CountLevels(panel.levels, panel.counts);
    // A hole whose centre is on the panel but whose outline crosses its edge is not punched.
    ForEachHitNearEdge(panel, layout.panelWidth, layout.panelHeight, shapes, 0.0, [&panel](std::uint8_t level, std::size_t index) {
        panel.levels[index] = 0;
        --panel.counts[level - 1u];
    });
    return panel;
}

}  // namespace ombrelo
