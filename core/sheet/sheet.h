// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as every output, the report and the preview see it: the options of the [OPTION]
// section together, and the one grid built with them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/options/panel_options.h"
#include "core/options/drawing_options.h"
#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/panels.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/sheet_report.h"
#include "engine/press/zoning.h"
#include "platform/profile.h"

namespace ombrelo {

struct SheetOptions {
    AnalysisOptions analysis;        // punch order, margin, the report's limits and the time estimate
    PictureAdjustments adjustments;  // tone, sampling, diffusion, tone by hole area
    PanelOptions panels;             // panels, fixing holes, keep-out zones
    MachineChoice machine;           // the press [OPTION] Machine names; none by default
    MaterialChoice material;         // the material [OPTION] MaterialProfile names; none by default
    DrawingOptions drawing;          // the holes of the DXF output, the cutting program
    std::vector<std::string> warnings;  // the settings that did not read cleanly, the profile's too
};

// Every key of the [OPTION] section; with none there, the classic behaviour.
SheetOptions ReadSheetOptions(const ProfileFile& ini);

// The grid with the picture adjusted, then the blank margin kept, the keep-out zones cleared and
// the fixing holes laid out with their clearance. Throws Error on the grid's limits and, for tone
// by hole area, naming the first die without a known size. With panels asked for, this is one
// sheet all the same: BuildFacade makes the façade.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options);

// The same, then, with a machine chosen, its zones planned (PlanZones: the hits no zone can punch
// are taken off the grid); without one, `zones` is one zone that takes every hit. Throws Error
// with the reason when the chosen profile could not be read: nothing may be made for a press
// that cannot be checked.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                        ZonePlan& zones);

// The one zone of a sheet punched without a machine: every hit, no reposition.
ZonePlan WholeSheetZone(const HoleGrid& grid);

// The material a post writes in {material}: the one given (code page 932), else the chosen
// material profile's Name when it fits a program, else none.
// The options with no press chosen: a sheet for a cutter, every hole kept.
SheetOptions WithoutPress(SheetOptions options);

std::string PostMaterialText(const std::string& given, const SheetOptions& options);

// The outputs, for what each can hold.
enum class OutputFormat { PunchData, Post, LevelsDxf, DiesDxf, Svg, Gcode };

// Why the options cannot be written as this output yet (UTF-8), or nullopt: a post writes no
// façade of panels. Every output takes the other options.
std::optional<std::string> UnsupportedFor(const SheetOptions& options, OutputFormat format);

// The façade's layout for panels of the conditions' size.
PanelLayout PanelLayoutOf(const PunchConditions& conditions, const PanelOptions& options);

// One sheet of a run: one panel of the façade (or the only sheet), its conditions (the panel's
// size), its grid in its own coordinates and its report.
struct PanelSheet {
    PanelPlace place;
    PunchConditions conditions;
    HoleGrid grid;
    ZonePlan zones;  // of the chosen press, else one zone of every hit
    SheetReport report;
    PanelCut cut;    // where its points lie in the façade's lattice
};

// The panels of the façade: the picture fitted to the whole façade and one lattice laid over it
// (adjusted), then every panel cut from it with its keep-out zones cleared, its blank margin,
// fixing holes and report, on up to `jobs` threads. `conditions` are one panel's.
struct Facade {
    PanelLayout layout;
    PunchConditions conditions;  // the façade's size
    HoleGrid lattice;            // the façade's rows, columns and positions; no levels (the panels hold theirs)
    std::vector<PanelSheet> panels;
};
Facade BuildFacade(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options, unsigned jobs);

// The façade as its panels will be punched, in the façade's coordinates: the lattice with the
// panels' hits, and every panel's fixing holes. For the preview of the whole façade.
HoleGrid PunchedFacade(const Facade& facade);

}  // namespace ombrelo
