// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report: what a sheet will look like before it is punched, the warnings about whether
// it can be, and the punch path's travel and time, all from the hole grid of the output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/die_shape.h"
#include "engine/grid/hole_grid.h"
#include "engine/order/cycle_time.h"
#include "engine/order/punch_order.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/report/left_out.h"
#include "engine/report/open_map.h"
#include "engine/write/gcode.h"

namespace ombrelo {

// What the analysis and the punch order go by. The defaults leave every output as it always was.
struct AnalysisOptions {
    PunchOrder order = PunchOrder::Rows;
    DieOrder dieOrder = DieOrder::List;
    double orderBudget = DefaultOrderBudget;  // s of a nominal machine for the shortest order
    bool compareOrders = false;     // the report measures every order, side by side
    double margin = 0.0;            // mm kept free of holes along every edge; 0: none
    double minWeb = 1.0;            // mm of sheet that must stay between neighbouring holes
    double minHole = 1.0;           // mm: smaller dies are warned about
    double hitsPerMinute = 300.0;   // the press's hit rate
    double axisSpeed = 60.0;        // m/min along each axis
    double dieChange = 2.0;         // s for each die used
    std::int64_t maxHits = 1'000'000;  // more are warned about: the program may be too long for the control
    // Digits after the point of the program's X and Y words: 1 in the classic punch data, a
    // post's Decimals. The travel is measured between the words as written.
    int positionDecimals = 1;
    // mm a hole's outline keeps from every sheet edge, else a warning; 0: only one reaching past
    // an edge is warned about, as always.
    double minEdge = 0.0;
};

enum class WarningKind { Web, Overlap, Edge, SmallHole, TooManyHits, Setting, Clamp, Reach, Rule, Post };

// "web", "overlap", "edge", "small-hole", "too-many-hits", "setting", "clamp", "reach", "rule",
// "post" (what a post did to the program, such as line numbers started again).
const char* WarningKindName(WarningKind kind);

struct SheetWarning {
    WarningKind kind = WarningKind::Setting;
    std::string message;             // code page 932, like the die descriptions it names
    std::vector<std::string> dies;   // descriptions of the dies concerned, in list order
    std::int64_t places = 0;         // neighbouring pairs, holes or hits concerned; 0 for a setting
};

struct DieUse {
    std::string description;  // code page 932
    std::string command;
    DieShape shape;
    std::int64_t holes = 0;
    double share = 0.0;  // of all hits, 0 to 1
    double seconds = 0.0;  // with a machine: its hits and its changes of die
    std::optional<double> forceKn = std::nullopt;  // with a material's shear strength and the thickness: the punch force
};

// The press's part of the report, with a machine chosen.
struct MachineReport {
    std::string name;  // code page 932
    std::vector<Zone> zones;
    CycleTime time;
};

// The travel and time of the punch path.
struct PunchPath {
    double travel = 0.0;   // mm: straight lines from hit to hit in the order written, from the first
    double seconds = 0.0;  // estimate: per hit the longer of a hit cycle and the move, plus die changes
    // Hits punched right after a grid neighbour; for the rows orders only with compareOrders.
    std::int64_t neighbourFollows = 0;
};

// One order's path, for the report's comparison of the orders.
struct OrderPath {
    PunchOrder order = PunchOrder::Rows;
    PunchPath path;
};

struct SheetReport {
    double width = 0.0, height = 0.0, pitch = 0.0;  // mm
    bool honeycomb = false;
    double margin = 0.0;
    std::vector<DieUse> dies;  // every die of the list, in list order
    std::int64_t hits = 0;
    std::int32_t diesUsed = 0;
    double openAreaPercent = 0.0;   // the metal the known shapes remove (OpenAreaOf) over width x height
    bool openAreaPartial = false;   // a die used has no known size
    double holesPerSquareMetre = 0.0;
    PunchOrder order = PunchOrder::Rows;
    DieOrder dieOrder = DieOrder::List;
    PunchPath path;  // with a machine, zone after zone and its cycle time
    std::vector<OrderPath> orders;  // with compareOrders: every order, as `path` is for `order`
    std::vector<SheetWarning> warnings;
    std::optional<MachineReport> machine;
    // When the sheet is cut rather than punched: the cutting program's time and the dies left out.
    struct Cut {
        CutTool tool = CutTool::Laser;
        CutTime time;
        std::vector<std::string> refused;  // the refusals' messages, code page 932
    };
    std::optional<Cut> cut;
    // With a press, a material profile, keep-out zones or fixing holes: the holes left out, by cause.
    std::optional<LeftOut> leftOut;
    // What the panel does, when asked for (AddPanelFigures): its weight, its open-fraction map
    // and the sound it absorbs.
    std::optional<SheetWeight> weight;
    std::optional<OpenMap> light;
    std::optional<SheetAcoustics> acoustics;
};

// What AddPanelFigures adds to a report.
struct PanelFigureRequest {
    bool light = false;              // the open-fraction map
    std::optional<Backing> backing;  // the sound over this backing; it needs the thickness
    double thickness = 0.0;          // mm; 0: not given
    std::optional<double> density;   // kg/m³ of the material; the weight needs it and the thickness
    double cell = DefaultOpenMapCell;  // mm
};
// The figures asked for, of the grid the report was made from: the weight from the report's open
// area, the sound from the map of the holes (made once for both when both are asked for).
void AddPanelFigures(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions,
                     const PanelFigureRequest& request);

// The path of the hits in the given order: the same walk as the punch data writer's, measured
// between the X and Y words it writes on a sheet `height` high (WrittenWordsOf, at the options'
// positionDecimals), so the travel is that of the file.
PunchPath MeasurePunchPath(const HoleGrid& grid, double height, PunchOrder order, const AnalysisOptions& options);
PunchPath MeasurePunchPath(const HoleGrid& grid, double height, const PunchPlan& plan, const AnalysisOptions& options);
// The plan of the analysis options for these conditions.
PunchPlan PlanOf(const AnalysisOptions& options, const PunchConditions& conditions);
// The same measured hit by hit as the walk visits them. MeasurePunchPath goes this way for the
// nearest order, and measures the rows orders a row at a time to the same result.
PunchPath MeasurePunchPathHitByHit(const HoleGrid& grid, double height, PunchOrder order, const AnalysisOptions& options);

// The web between two holes whose centres lie dx, dy apart (mm): the shortest distance between
// their outlines, below 0 when they overlap. Both shapes must be known.
double Web(const DieShape& a, const DieShape& b, double dx, double dy);

// The report of a grid built (and given its margin) for these conditions. `settingWarnings` are
// the refused settings, carried into the warnings as kind "setting".
SheetReport MakeSheetReport(const HoleGrid& grid, const PunchConditions& conditions, const AnalysisOptions& options,
                            const std::vector<std::string>& settingWarnings = {});
// The same for the press `machine` with the zones PlanZones gave the grid: the time is the
// machine's cycle time, the hits no zone could punch are warned about (kinds clamp and reach, by
// zone), and MaxHits is the machine's. Without a machine (nullptr) it is the report above.
SheetReport MakeSheetReport(const HoleGrid& grid, const PunchConditions& conditions, const AnalysisOptions& options,
                            const std::vector<std::string>& settingWarnings, const Machine* machine,
                            const ZonePlan& zones);

}  // namespace ombrelo
