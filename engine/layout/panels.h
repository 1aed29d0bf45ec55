// SPDX-License-Identifier: GPL-3.0-or-later
// Panels: one picture and one hole lattice laid over a façade of columns x rows sheets with joints
// between them, and each panel's own grid cut from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/die_shape.h"
#include "engine/grid/grid_walk.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/keep_out.h"

namespace ombrelo {

// The façade: columns x rows panels of one size, `joint` mm apart; or of sizes of their own, each
// column as wide as its widest panel and each row as high as its highest, every panel in the
// bottom-left corner of its cell.
struct PanelLayout {
    std::int32_t columns = 1, rows = 1;
    double joint = 0.0;               // mm between neighbouring panels
    double panelWidth = 0.0, panelHeight = 0.0;  // of one size
    // Of their own sizes (width, height), row after row from the top; empty: of one size.
    std::vector<std::array<double, 2>> sizes;
    std::vector<double> columnWidths, rowHeights;  // from the sizes: left to right, top to bottom

    bool On() const { return columns * rows > 1; }
    bool Sized() const { return !sizes.empty(); }
    double FacadeWidth() const;
    double FacadeHeight() const;
    // The left edge of a column and the top edge of a row (from 1), mm from the façade's left and
    // top edges; a column's width and a row's height.
    double ColumnLeft(std::int32_t column) const;
    double RowTop(std::int32_t row) const;
    double ColumnWidth(std::int32_t column) const;
    double RowHeight(std::int32_t row) const;
};

// A façade of panels of their own sizes (row after row from the top): the columns' widths and the
// rows' heights taken from them.
PanelLayout SizedLayout(std::int32_t columns, std::int32_t rows, double joint, std::vector<std::array<double, 2>> sizes);

// One panel's place in the façade: row 1 is the top row and column 1 the left column, as the
// façade is seen; x, y its bottom-left corner in mm from the façade's bottom-left corner, y up;
// width and height its own size.
struct PanelPlace {
    std::int32_t row = 1, column = 1;
    double x = 0.0, y = 0.0;
    double width = 0.0, height = 0.0;
    std::string Id() const { return "R" + std::to_string(row) + "C" + std::to_string(column); }
};

// Every panel, row after row from the top, each row from the left.
std::vector<PanelPlace> PanelPlaces(const PanelLayout& layout);

// The façade's lattice: where its points lie, and their levels, which each panel takes for its own
// points alone. With the classic levels every point is sampled on its own, so the panels sample
// theirs from the picture as they are cut, on as many threads as there are panels, and the
// façade's levels are never made whole; an adjusted picture (error diffusion runs on from row to
// row) is laid out whole first and the panels copy from it.
class FacadeLattice {
public:
    // The classic levels from the picture fitted to the façade; `facade` is its conditions.
    // Throws Error on the grid's limits, as BuildHoleGrid does.
    FacadeLattice(const Picture& picture, const PunchConditions& facade);
    // The levels of a grid laid over the whole façade, which must outlive the lattice.
    explicit FacadeLattice(const HoleGrid& grid);

    // Rows, columns, geometry and positions; no levels unless built from a whole grid.
    const HoleGrid& Points() const { return grid_ ? *grid_ : points_; }
    // The levels of `count` points of façade row `row` from column `first` on, all within the
    // façade's columns.
    void Levels(std::int32_t row, std::int32_t first, std::int32_t count, std::uint8_t* levels) const;

private:
    const HoleGrid* grid_ = nullptr;
    const Picture* picture_ = nullptr;
    HoleGrid points_;
    std::optional<GridLayout> layout_;
    std::optional<LevelTable> levelOf_;
};

// The panel's grid from the façade's: the points whose centre lies on the panel, at the panel's own
// coordinates (from its left and top edges), with the hole taken away wherever its outline crosses
// one of the panel's edges (holes of unknown size are points) or comes too near one of the
// keep-out areas (given in the façade's coordinates). The panel's rows keep the façade's
// lattice: in the honeycomb layout its odd rows are the ones shifted half a pitch to the right, as
// in any grid, so the writers and the report need not know it was cut. The panel takes the
// façade's dies.
// `cut`, when given, is told where the panel's points are in the façade's grid.
struct PanelCut {
    std::int32_t row = 0;     // the façade's row of the panel's row 0
    std::int32_t column = 0;  // the façade's column of column 0 in the panel's even rows
    std::int32_t later = 0;   // the panel's odd rows start that many façade columns further on
    double left = 0.0, top = 0.0;  // the panel's left and top edges in the façade's grid
    std::int64_t keptOut = 0;      // the panel's hits the keep-out areas took away
};
HoleGrid CutPanelGrid(const FacadeLattice& facade, const PanelLayout& layout, const PanelPlace& place,
                      const std::vector<ClearArea>& keepOuts, PanelCut* cut = nullptr);
// The same from a grid laid over the whole façade, without keep-out areas.
HoleGrid CutPanelGrid(const HoleGrid& facade, const PanelLayout& layout, const PanelPlace& place,
                      PanelCut* cut = nullptr);

}  // namespace ombrelo
