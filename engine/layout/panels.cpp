// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of a façade and each one's grid cut from the façade's lattice.
#include "engine/layout/panels.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "engine/grid/grid_walk.h"
#include "engine/layout/blank_margin.h"

namespace ombrelo {

// Measures a façade of panels, places each panel on it and cuts each panel's hole grid from one
// lattice shared by the whole façade, so the pattern runs on across the joints. A layout has
// either one panel size throughout or individual sizes, where a column is as wide as its widest
// panel and a row as high as its tallest. The lattice holds positions and supplies levels on
// request, from a picture or from a finished grid. Cutting selects the rows and columns on the
// panel, fetches their levels, applies keep-out areas in façade coordinates, and only then moves
// to panel coordinates and drops holes crossing the edges.
double PanelLayout::FacadeWidth() const {
    if (!Sized()) return columns * panelWidth + (columns - 1) * joint;
    double width = (columns - 1) * joint;
    for (double w : columnWidths) width += w;
    return width;
}

double PanelLayout::FacadeHeight() const {
    if (!Sized()) return rows * panelHeight + (rows - 1) * joint;
    double height = (rows - 1) * joint;
    for (double h : rowHeights) height += h;
    return height;
}

// Columns count from 1. With widths 1000 and 800 and a joint of 10, column 3 starts at 1000 + 10 +
// 800 + 10 = 1820.
double PanelLayout::ColumnLeft(std::int32_t column) const {
    if (!Sized()) return (column - 1) * (panelWidth + joint);
    double left = 0.0;
    for (std::int32_t c = 1; c < column; ++c) left += columnWidths[static_cast<std::size_t>(c - 1)] + joint;
    return left;
}

// Measured downwards from the façade's top edge, unlike the y of a PanelPlace, which is measured
// upwards from the bottom.
double PanelLayout::RowTop(std::int32_t row) const {
    if (!Sized()) return (row - 1) * (panelHeight + joint);
    double top = 0.0;
    for (std::int32_t r = 1; r < row; ++r) top += rowHeights[static_cast<std::size_t>(r - 1)] + joint;
    return top;
}

double PanelLayout::ColumnWidth(std::int32_t column) const {
    return Sized() ? columnWidths[static_cast<std::size_t>(column - 1)] : panelWidth;
}

double PanelLayout::RowHeight(std::int32_t row) const {
    return Sized() ? rowHeights[static_cast<std::size_t>(row - 1)] : panelHeight;
}

// The sizes are width and height pairs, row by row from the top. The number of columns must not be
// 0, and there must be no more sizes than cells, since neither is checked here.
PanelLayout SizedLayout(std::int32_t columns, std::int32_t rows, double joint, std::vector<std::array<double, 2>> sizes) {
    PanelLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.joint = joint;
    layout.columnWidths.assign(static_cast<std::size_t>(columns), 0.0);
    layout.rowHeights.assign(static_cast<std::size_t>(rows), 0.0);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // With 3 columns, size 4 belongs to the second row (4 / 3 = 1) and its second column (4 %
        // 3 = 1).
        const std::size_t r = i / static_cast<std::size_t>(columns), c = i % static_cast<std::size_t>(columns);
        layout.columnWidths[c] = std::max(layout.columnWidths[c], sizes[i][0]);
        layout.rowHeights[r] = std::max(layout.rowHeights[r], sizes[i][1]);
    }
    layout.sizes = std::move(sizes);
    return layout;
}

// Lists the panels row by row from the top, with x and y of the bottom-left corner. Three rows of
// 500 with a joint of 10 put row 1 at y = 1020 and row 3 at 0.
std::vector<PanelPlace> PanelPlaces(const PanelLayout& layout) {
    std::vector<PanelPlace> places;
    const double facadeHeight = layout.Sized() ? layout.FacadeHeight() : 0.0;
    for (std::int32_t row = 1; row <= layout.rows; ++row) {
        for (std::int32_t column = 1; column <= layout.columns; ++column) {
            PanelPlace place;
            place.row = row;
            place.column = column;
            if (layout.Sized()) {
                // One place is added per pass, so the number already stored is this panel's index
                // into the sizes; the loop order must stay that of the sizes.
                const auto& size = layout.sizes[places.size()];
                place.width = size[0];
                place.height = size[1];
                place.x = layout.ColumnLeft(column);
                place.y = facadeHeight - layout.RowTop(row) - layout.RowHeight(row);
            } else {
                place.x = (column - 1) * (layout.panelWidth + layout.joint);
                place.y = (layout.rows - row) * (layout.panelHeight + layout.joint);
                place.width = layout.panelWidth;
                place.height = layout.panelHeight;
            }
            places.push_back(place);
        }
    }
    return places;
}

// Works out positions only; levels are sampled when a panel asks for them. The picture is held by
// pointer and must outlive the lattice.
FacadeLattice::FacadeLattice(const Picture& picture, const PunchConditions& facade) : picture_(&picture) {
    const GridGeometry geometry = ComputeGridGeometry(picture, facade);
    points_.geometry = geometry;
    points_.counts.assign(static_cast<std::size_t>(geometry.dieCount), 0);
    points_.dies = ReadSheetDies(facade.Dies);
    levelOf_.emplace(geometry);
    layout_.emplace(geometry, picture);
    if (geometry.rows <= 0 || geometry.columns <= 0) return;
    // The positions as FillHoleGrid keeps them.
    points_.rows = geometry.rows;
    points_.columns = geometry.columns;
    points_.evenRowX = layout_->X(false);
    // Without shifted rows the unshifted positions stand in, so both vectors have one entry per
    // column.
    points_.oddRowX = geometry.honeycomb && geometry.rows > 1 ? layout_->X(true) : points_.evenRowX;
    points_.rowY = layout_->Y();
}

// The grid is borrowed, not copied, and must outlive the lattice.
FacadeLattice::FacadeLattice(const HoleGrid& grid) : grid_(&grid) {}

// Writes count levels of one façade row, starting at column first, both counted from 0. The run
// must lie within the façade's columns; CutPanelGrid clamps it before calling.
void FacadeLattice::Levels(std::int32_t row, std::int32_t first, std::int32_t count, std::uint8_t* levels) const {
    if (grid_) {
        const std::uint8_t* from = grid_->levels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(grid_->columns) +
                                   static_cast<std::size_t>(first);
        std::copy(from, from + count, levels);
        return;
    }
    SampleColumns(*layout_, points_.geometry, *picture_, *levelOf_, row, static_cast<std::size_t>(first),
                  static_cast<std::size_t>(count), levels);
}

namespace {

// The first index whose value is at least `bound`, and the first beyond `bound`.
std::int32_t FirstAtLeast(const std::vector<double>& values, double bound) {
    return static_cast<std::int32_t>(std::lower_bound(values.begin(), values.end(), bound) - values.begin());
}
// With FirstAtLeast this gives a half-open index range over ascending values: for 5, 15, 25 and
// the bounds 5 and 15 it is 0 to 2.
std::int32_t FirstAbove(const std::vector<double>& values, double bound) {
    return static_cast<std::int32_t>(std::upper_bound(values.begin(), values.end(), bound) - values.begin());
}

// X of façade column c of a row, carried on at the pitch beyond the façade's columns: the panel's
// columns may reach one past them where its rows start on a shifted one.
double ColumnX(const std::vector<double>& x, std::int64_t c, double pitch) {
    // For the positions 5, 15, 25 at a pitch of 10, column -1 lies at -5 and column 3 at 35. The
    // vector must not be empty.
    const auto last = static_cast<std::int64_t>(x.size()) - 1;
    if (c < 0) return x.front() + static_cast<double>(c) * pitch;
    if (c > last) return x.back() + static_cast<double>(c - last) * pitch;
    return x[static_cast<std::size_t>(c)];
}

}  // namespace

// Returns a grid in the panel's own coordinates, or one without rows and columns when no lattice
// point falls on the panel. In that case only left and top of the cut are filled in.
HoleGrid CutPanelGrid(const FacadeLattice& lattice, const PanelLayout& layout, const PanelPlace& place,
                      const std::vector<ClearArea>& keepOuts, PanelCut* cut) {
    const HoleGrid& facade = lattice.Points();
    HoleGrid panel;
    panel.dies = facade.dies;
    const std::vector<DieShape>& shapes = panel.dies.shapes;
    panel.geometry = facade.geometry;
    panel.geometry.rows = 0;
    panel.geometry.columns = 0;
    panel.counts.assign(facade.counts.size(), 0);
    if (facade.rows <= 0 || facade.columns <= 0) return panel;

    // A panel of its own size lies in the bottom-left corner of its cell.
    const double panelWidth = layout.Sized() ? place.width : layout.panelWidth;
    const double panelHeight = layout.Sized() ? place.height : layout.panelHeight;
    const double left = layout.Sized() ? layout.ColumnLeft(place.column) : (place.column - 1) * (layout.panelWidth + layout.joint);
    // Distances grow downwards, so a panel of 500 at the bottom of a cell 600 high starts 100
    // below the cell's top.
    const double top = layout.Sized() ? layout.RowTop(place.row) + layout.RowHeight(place.row) - panelHeight
                                      : (place.row - 1) * (layout.panelHeight + layout.joint);
    const double right = left + panelWidth;
    const double bottom = top + panelHeight;
    if (cut) {
        cut->left = left;
        cut->top = top;
    }
    // The tolerance keeps a row lying on the panel's edge in the range despite rounding. Such
    // holes are judged by their outline at the end.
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
        // Take a pitch of 10, unshifted columns at 5, 15, 25, shifted ones at 10, 20, 30, and a
        // panel from 0 that starts on a shifted row. The even rows give 0 and the odd ones 0 - 1,
        // so from is -1: panel column 0 lies at 0 in even rows and at 5 in odd ones.
        from = std::min(from, FirstAtLeast(oddX, left - EdgeTolerance) - later);
        to = std::max(to, FirstAbove(oddX, right + EdgeTolerance) - later);
    }
    if (from >= to) return panel;

    const std::int32_t rows = rowTo - rowFrom;
    const std::int32_t columns = to - from;
    if (cut) {
        // Panel point (r, c) is the façade's point at row + r and column + c, plus later in the
        // panel's shifted rows. The column can be -1.
        cut->row = rowFrom;
        cut->column = from;
        cut->later = later;
    }
    const double pitch = facade.geometry.pitchPx * facade.geometry.scale;
    panel.geometry.rows = rows;
    panel.geometry.columns = columns;
    panel.rows = rows;
    panel.columns = columns;
    // Positions in the façade's coordinates first, for the keep-out areas.
    panel.evenRowX.resize(static_cast<std::size_t>(columns));
    for (std::int32_t k = 0; k < columns; ++k) panel.evenRowX[static_cast<std::size_t>(k)] = ColumnX(evenX, from + k, pitch);
    const bool shiftedRows = honeycomb && rows > 1;
    if (shiftedRows) {
        panel.oddRowX.resize(static_cast<std::size_t>(columns));
        for (std::int32_t k = 0; k < columns; ++k)
            panel.oddRowX[static_cast<std::size_t>(k)] = ColumnX(oddX, from + later + k, pitch);
    } else {
        panel.oddRowX = panel.evenRowX;
    }
    panel.rowY.assign(facade.rowY.begin() + rowFrom, facade.rowY.begin() + rowTo);

    // Each row takes the façade's points whose centre is on the panel: one run of its columns.
    panel.levels.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0);
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int32_t facadeRow = rowFrom + r;
        const std::vector<double>& x = IsShiftedRow(facade.geometry, facadeRow) ? facade.oddRowX : facade.evenRowX;
        const std::int32_t first = from + (IsShiftedRow(panel.geometry, r) ? later : 0);
        // The search results stay within the façade's columns, so the carried-on columns are never
        // read. With first = -1 the run starts at 0 and is written from panel column 1; column 0
        // keeps level 0.
        const std::int32_t onFrom = std::max(FirstAtLeast(x, left - EdgeTolerance), first);
        const std::int32_t onTo = std::min(FirstAbove(x, right + EdgeTolerance), first + columns);
        if (onFrom >= onTo) continue;
        std::uint8_t* target = panel.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        lattice.Levels(facadeRow, onFrom, onTo - onFrom, target + (onFrom - first));
    }
    // The counts must stand before the steps below, which lower them hole by hole.
    CountLevels(panel.levels, panel.counts);
    // What the keep-out areas take is told apart from what the panel's edges take anyway: the
    // panel as it would be without them, when the caller asks.
    std::optional<HoleGrid> unzoned;
    if (!keepOuts.empty()) {
        if (cut) unzoned = panel;
        // The areas are in façade coordinates, so this has to run before the positions are moved.
        ClearAreas(panel, keepOuts);
    }

    // Moves the positions first, because the edge test measures from 0 to the panel's width and
    // height.
    const auto toPanel = [&](HoleGrid& grid) {
        for (double& x : grid.evenRowX) x -= left;
        if (shiftedRows) {
            for (double& x : grid.oddRowX) x -= left;
        } else {
            grid.oddRowX = grid.evenRowX;
        }
        for (double& y : grid.rowY) y -= top;
        // A hole whose centre is on the panel but whose outline crosses its edge is not punched.
        ForEachHitNearEdge(grid, panelWidth, panelHeight, shapes, 0.0, [&grid](std::uint8_t level, std::size_t index) {
            grid.levels[index] = 0;
            --grid.counts[level - 1u];
        });
    };
    toPanel(panel);
    if (unzoned) {
        toPanel(*unzoned);
        const auto hits = [](const HoleGrid& grid) { return std::accumulate(grid.counts.begin(), grid.counts.end(), std::int64_t{0}); };
        // Suppose the edges alone take 10 of 100 holes, and the areas take 8, of which 3 would
        // have gone at the edges anyway. Then 90 - 85 = 5 are kept out.
        cut->keptOut = hits(*unzoned) - hits(panel);
    }
    return panel;
}

// Cuts from a finished grid by copying its levels. The temporary lattice lasts until the call
// returns, and without keep-out areas keptOut is not written.
HoleGrid CutPanelGrid(const HoleGrid& facade, const PanelLayout& layout, const PanelPlace& place, PanelCut* cut) {
    return CutPanelGrid(FacadeLattice(facade), layout, place, {}, cut);
}

}  // namespace ombrelo
