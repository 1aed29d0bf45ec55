// SPDX-License-Identifier: GPL-3.0-or-later
// G-code that cuts every hole along its die's outline: for laser, plasma and router, and its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/order/punch_order.h"
#include "engine/write/cut_geometry.h"

namespace ombrelo {

enum class CutTool { Laser, Plasma, Router };
const char* CutToolName(CutTool tool);  // "laser", "plasma", "router"
std::optional<CutTool> CutToolNamed(std::string_view name);

struct CutSettings {
    CutTool tool = CutTool::Laser;
    double kerf = 0.2;      // mm: the width the beam, arc or cutter takes away
    double feed = 3000.0;   // mm/min while cutting
    double rapid = 20000.0; // mm/min between holes
    double pierce = 0.5;    // s of dwell before each hole is cut (laser, plasma)
    double leadIn = 0.5;    // mm: each cut starts this far inside the hole and moves out to the outline
    double depth = 2.0;     // router: mm below the surface that it drills and mills to
    double safeZ = 5.0;     // router: mm above the surface that it moves at
    // The S word of the cut-on line: the router's spindle speed in rpm, the laser's or plasma's
    // power in percent; 0: none (the control's own setting).
    double spindle = 0.0;
    double power = 0.0;
    // Plasma: the torch's height over the sheet while it pierces and while it cuts, written as
    // Z moves around each hole; both 0: no Z word (the laser's program).
    double pierceHeight = 0.0;
    double cutHeight = 0.0;
    // The lines that take the torch to those heights, a post's [cut] pierce_height and cut_height;
    // empty: "G0 Z" with the pierce height and "G1 Z" with the cut height.
    std::string pierceHeightLines, cutHeightLines;
    PunchOrder order = PunchOrder::Rows;  // how each die's holes follow each other
    DieOrder dieOrder = DieOrder::List;   // and the dies each other
    // The program's first and last lines, and what turns the cut on and off: the beam or the
    // torch around each hole, the router's spindle around each die; a post's [cut] section
    // (engine/write/post_cut.h), or the plain ones.
    std::vector<std::string> startLines = {"G21 G90"};
    std::vector<std::string> endLines = {"M30"};
    std::string cutOn = "M3", cutOff = "M5";
    // A part's outline: the bridges its cut leaves, each this long along it.
    int tabs = 0;
    double tabWidth = 2.0;
};

// Why a die's holes are left out of the program: they cannot be cut.
struct CutRefusal {
    std::size_t level = 0;     // 1 to N
    std::string message;       // code page 932, naming the die
};

// The dies that cannot be cut: of unknown size, or whose smaller side is below twice the kerf
// plus the lead-in (a router drills round dies at their diameter, which it always can).
std::vector<CutRefusal> CutRefusals(const SheetDies& dies, const PunchConditions& conditions, const CutSettings& settings);
// The same of the fixing holes' die (level 0); nullopt without fixing holes or when they can be cut.
std::optional<CutRefusal> FixingCutRefusal(const FixingHoles& fixings, const CutSettings& settings);
// What is left out of the grid's program, for a warning: the refusals of the dies it has holes of,
// then the fixing holes'.
std::vector<std::string> CutRefusalMessages(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings);

// The program, die after die in the settings' die order and each die's holes in their order, the
// holes at the punch data's centres plus the place's origin, in mm (G21) and absolute (G90).
// Laser and plasma: every hole pierced (G4 P with the dwell in seconds) at a point inside it,
// led in to the outline and cut along it counter-clockwise, the tool path half a kerf inside
// the outline; round holes as full circles (G3 with I and J), others as lines and arcs; the cut
// turned on and off around each hole. Router: round holes drilled with G81 at the die's
// diameter; others milled, the cutter's diameter being the kerf. A comment before each die
// names it; with the router, M0 stops for its tool. The fixing holes come after the
// perforation, cut as a die of their own ("FIX_" and its name in the comment). A part's contours
// (engine/write/part_cut.h) come last of all: its cut-outs, then its outline.
void MakeGcodeText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                   const DrawingPlace& place = {});
void MakeGcodeText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                   const CutSettings& settings, const DrawingPlace& place = {});
std::size_t GcodeSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                           const DrawingPlace& place = {});

// The line that turns the cut on, with the S word of the tool's spindle speed or power where one
// is given (on the last of several lines).
std::string CutOnLine(const CutSettings& settings);
// Whether the plasma torch is moved to its pierce and cut heights.
bool PlasmaHeights(const CutSettings& settings);
// The lines, each ending in a line end, that take the torch up to its pierce height and down to
// its cut height: the settings' own, or the plain Z moves.
std::string PierceHeightText(const CutSettings& settings);
std::string CutHeightText(const CutSettings& settings);

// What the program takes: every move of it measured as written.
struct CutTime {
    double lengthMm = 0.0;      // cut at the feed, lead-ins (and the router's plunges) included
    std::int64_t pierces = 0;   // holes started: pierced, drilled or plunged into
    double rapidMm = 0.0;       // travel at the rapid speed, from the origin (and the router's retracts)
    double seconds = 0.0;       // length / feed + pierces x pierce time (laser, plasma) + rapid / rapid speed
};
CutTime MeasureCut(const HoleGrid& grid, const PunchConditions& conditions, const CutSettings& settings,
                   const DrawingPlace& place = {});

}  // namespace ombrelo
