// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the [OPTION] section together, and the grid built with them.
#include "core/sheet/sheet.h"

#include <algorithm>
#include <optional>

#include "core/options/adjustment_options.h"
#include "core/options/analysis_options.h"
#include "core/profiles/post_file.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "engine/grid/grid_walk.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/keep_out.h"
#include "engine/press/fixing_press.h"

#include <limits>

namespace ombrelo {

SheetOptions ReadSheetOptions(const ProfileFile& ini) {
    SheetOptions options;
    options.analysis = ReadAnalysisOptions(ini, options.warnings);
    options.adjustments = ReadAdjustmentOptions(ini, options.warnings);
    options.panels = ReadPanelOptions(ini, options.warnings);
    options.drawing = ReadDrawingOptions(ini, options.warnings);
    options.machine = ReadChosenMachine(ini, options.analysis.maxHits, options.warnings);
    options.material = ReadChosenMaterial(ini, options.warnings);
    return options;
}

namespace {

// The keep-out zones as areas of a sheet (or a façade) `height` high.
std::vector<ClearArea> KeepOutAreas(double height, const PanelOptions& options) {
    std::vector<ClearArea> areas;
    for (const KeepOutZone& zone : options.keepOuts) areas.push_back(AreaOfZone(zone, height, options.keepOutClear));
    return areas;
}

// The press's zones of the grid, its fixing holes placed in them.
ZonePlan PlanPress(HoleGrid& grid, const PunchConditions& conditions, const Machine& machine) {
    ZonePlan plan = PlanZones(grid, conditions, machine);
    if (!grid.fixings.empty()) PlaceFixingHoles(grid.fixings, conditions.Height, machine, plan);
    return plan;
}

// The fixing holes of a sheet and the clearance round them.
void AddFixings(HoleGrid& grid, double width, double height, const PanelOptions& options) {
    if (options.fixing.empty()) return;
    FixingHoles fixings = LayOutFixingHoles(options.fixing, width, height, options.fixingInset, options.fixingSpacing);
    std::vector<ClearArea> areas;
    for (std::size_t i = 0; i < fixings.size(); ++i)
        areas.push_back(AreaOfHole(fixings.shape, fixings.x[i], fixings.y[i], options.fixingClear));
    ClearAreas(grid, areas);
    grid.fixings = std::move(fixings);
}

}  // namespace

HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options) {
    HoleGrid grid = BuildHoleGrid(picture, conditions, options.adjustments);
    ApplyBlankMargin(grid, conditions, options.analysis.margin);
    if (!options.panels.keepOuts.empty() || !options.panels.fixing.empty()) {
        ClearAreas(grid, KeepOutAreas(conditions.Height, options.panels));
        AddFixings(grid, conditions.Width, conditions.Height, options.panels);
    }
    return grid;
}

SheetOptions WithoutPress(SheetOptions options) {
    options.machine = {};
    return options;
}

std::string PostMaterialText(const std::string& given, const SheetOptions& options) {
    if (!given.empty() || !options.material.material) return given;
    const std::string& name = options.material.material->Name;
    return MaterialFits(name) ? name : std::string();
}

std::optional<std::string> UnsupportedFor(const SheetOptions& options, OutputFormat format) {
    if (format == OutputFormat::Post && options.panels.Panels())
        return Message::Tr("a post does not write the panels of a facade yet: leave out the post or the panels");
    return std::nullopt;
}

PanelLayout PanelLayoutOf(const PunchConditions& conditions, const PanelOptions& options) {
    PanelLayout layout;
    layout.columns = options.columns;
    layout.rows = options.rows;
    layout.joint = options.joint;
    layout.panelWidth = conditions.Width;
    layout.panelHeight = conditions.Height;
    return layout;
}

Facade BuildFacade(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options, unsigned jobs) {
    if (!options.machine.error.empty()) throw Error(options.machine.error);
    if (!options.material.error.empty()) throw Error(options.material.error);
    Facade facade;
    facade.layout = PanelLayoutOf(conditions, options.panels);
    facade.conditions = conditions;
    facade.conditions.Width = facade.layout.FacadeWidth();
    facade.conditions.Height = facade.layout.FacadeHeight();
    const std::vector<ClearArea> keepOuts = KeepOutAreas(facade.conditions.Height, options.panels);
    // Every panel takes its own points of the lattice on its own thread; only an adjusted picture
    // is laid out whole first.
    HoleGrid adjusted;
    std::optional<FacadeLattice> lattice;
    if (options.adjustments.Classic()) {
        lattice.emplace(picture, facade.conditions);
    } else {
        adjusted = BuildHoleGrid(picture, facade.conditions, options.adjustments);
        lattice.emplace(adjusted);
    }

    const std::vector<PanelPlace> places = PanelPlaces(facade.layout);
    facade.panels.resize(places.size());
    const Machine* machine = options.machine.machine ? &*options.machine.machine : nullptr;
    ParallelFor(places.size(), jobs, [&](std::size_t i) {
        PanelSheet& panel = facade.panels[i];
        panel.place = places[i];
        panel.conditions = conditions;
        panel.grid = CutPanelGrid(*lattice, facade.layout, places[i], keepOuts, &panel.cut);
        ApplyBlankMargin(panel.grid, conditions, options.analysis.margin);
        AddFixings(panel.grid, conditions.Width, conditions.Height, options.panels);
        panel.zones = machine ? PlanPress(panel.grid, conditions, *machine) : WholeSheetZone(panel.grid);
        panel.report = MakeSheetReport(panel.grid, conditions, options.analysis, {}, machine, panel.zones);
    });
    // The lattice's positions stay, for the preview of the whole façade; its levels are the panels'.
    facade.lattice = options.adjustments.Classic() ? lattice->Points() : std::move(adjusted);
    facade.lattice.levels = {};
    std::fill(facade.lattice.counts.begin(), facade.lattice.counts.end(), 0);
    return facade;
}

HoleGrid PunchedFacade(const Facade& facade) {
    HoleGrid punched = facade.lattice;
    punched.levels.assign(static_cast<std::size_t>(punched.rows) * static_cast<std::size_t>(punched.columns), 0);
    for (const PanelSheet& panel : facade.panels) {
        const HoleGrid& grid = panel.grid;
        const PanelCut& cut = panel.cut;
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            const std::int64_t first = cut.column + (IsShiftedRow(grid.geometry, r) ? cut.later : 0);
            const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
            std::uint8_t* target = punched.levels.data() + static_cast<std::size_t>(cut.row + r) * static_cast<std::size_t>(punched.columns);
            for (std::int32_t k = 0; k < grid.columns; ++k) {
                if (levels[k] != 0) target[first + k] = levels[k];
            }
        }
        if (grid.fixings.empty()) continue;
        punched.fixings.die = grid.fixings.die;
        punched.fixings.shape = grid.fixings.shape;
        for (std::size_t h = 0; h < grid.fixings.size(); ++h) {
            punched.fixings.x.push_back(grid.fixings.x[h] + cut.left);
            punched.fixings.y.push_back(grid.fixings.y[h] + cut.top);
        }
    }
    CountLevels(punched.levels, punched.counts);
    return punched;
}

ZonePlan WholeSheetZone(const HoleGrid& grid) {
    ZonePlan plan;
    Zone zone;
    zone.reachFrom = zone.from = -std::numeric_limits<double>::infinity();
    zone.reachTo = zone.to = std::numeric_limits<double>::infinity();
    for (const std::int32_t count : grid.counts) zone.hits += count;
    plan.zones.push_back(zone);
    return plan;
}

HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                        ZonePlan& zones) {
    if (!options.machine.error.empty()) throw Error(options.machine.error);
    if (!options.material.error.empty()) throw Error(options.material.error);
    HoleGrid grid = BuildSheetGrid(picture, conditions, options);
    zones = options.machine.machine ? PlanPress(grid, conditions, *options.machine.machine) : WholeSheetZone(grid);
    return grid;
}

}  // namespace ombrelo
