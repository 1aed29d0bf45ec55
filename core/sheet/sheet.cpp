// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the [OPTION] section together, and the grid built with them.
#include "core/sheet/sheet.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numbers>
#include <optional>

#include "core/options/adjustment_options.h"
#include "core/options/analysis_options.h"
#include "core/profiles/post_file.h"
#include "core/settings/options.h"
#include "core/sheet/outputs.h"
#include "engine/base/progress.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/parallel.h"
#include "engine/grid/grid_walk.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/keep_out.h"
#include "core/profiles/part_dxf.h"
#include "core/profiles/part_schedule.h"
#include "engine/report/open_map.h"
#include "engine/layout/part.h"
#include "engine/write/cut_geometry.h"
#include "engine/press/fixing_press.h"

#include <limits>

namespace ombrelo {

// Each reader adds its refusals to options.warnings, so the order of the calls is the order in
// which the warnings are told. The analysis options have to be read before the machine, because
// ReadChosenMachine is handed options.analysis.maxHits.
SheetOptions ReadSheetOptions(const ProfileFile& ini) {
    SheetOptions options;
    options.analysis = ReadAnalysisOptions(ini, options.warnings);
    options.adjustments = ReadAdjustmentOptions(ini, options.warnings);
    options.fit = ReadFitOptions(ini, options.warnings);
    options.panels = ReadPanelOptions(ini, options.warnings);
    options.drawing = ReadDrawingOptions(ini, options.warnings);
    options.figures = ReadFigureOptions(ini, options.warnings);
    options.machine = ReadChosenMachine(ini, options.analysis.maxHits, options.warnings);
    options.material = ReadChosenMaterial(ini, options.warnings);
    options.strict = ReadOptionFlag(ini, StrictKey, false, options.warnings);
    options.allowPartial = ReadOptionFlag(ini, AllowPartialKey, false, options.warnings);
    // Dropped when the function returns, so a bad thickness is not told a second time through
    // options.warnings.
    std::vector<std::string> told;  // the post's options tell of a thickness that does not read
    // The default of 0 stands for a thickness that was not given. The material rules and
    // PunchForceKn test for thickness > 0 and do nothing without it.
    options.thickness = ReadOptionNumber(ini, ThicknessKey, 0.0, 0.0, MaxThickness, told);
    options.part = ReadPartOptions(ini, options.warnings);
    return options;
}

namespace {

// The keep-out zones as areas of a sheet (or a façade) `height` high.
std::vector<ClearArea> KeepOutAreas(double height, const PanelOptions& options) {
    // The height passed in must be that of the surface the zones are given for: a single sheet's
    // for a sheet, the whole façade's when panels are cut from it.
    std::vector<ClearArea> areas;
    for (const KeepOutZone& zone : options.keepOuts) areas.push_back(AreaOfZone(zone, height, options.keepOutClear));
    return areas;
}

// Where the fixing holes of a sheet are checked against the keep-out zones: the zones' areas, in
// coordinates (dx, dy) further than the sheet's grid (a panel's place in the façade), and the name
// a refusal starts with (a panel's, with ": "; empty for a sheet).
struct FixingFrame {
    // Not owned: the vector must outlive the frame. A null pointer or an empty list both mean that
    // there is nothing to keep clear of.
    const std::vector<ClearArea>* keepOuts = nullptr;
    // Added to a hole's place before it is compared with the zones. For a panel whose cut starts
    // at 1010 mm, a hole at x 20 is tested at 1030.
    double dx = 0.0, dy = 0.0;
    std::string where;
    // When false, PlanPress does not try to move a hole the press cannot punch, but refuses the
    // output at the first one.
    bool movable = true;  // laid out round a rectangular sheet (LayOutFixingHoles), not on a part's flanges
};

// A fixing hole's outline nearer to a keep-out zone than its clearance.
bool InKeepOut(const FixingFrame& frame, const DieShape& shape, double x, double y) {
    if (frame.keepOuts == nullptr || frame.keepOuts->empty()) return false;
    // The hole is given no clearance of its own, so the zone's clearance alone decides and the two
    // are not added up.
    const ClearArea hole = AreaOfHole(shape, x + frame.dx, y + frame.dy, 0.0);
    for (const ClearArea& area : *frame.keepOuts) {
        // The tolerance lets a hole stand exactly at the clearance: with a clearance of 5 mm, a
        // distance that rounding has made a hair less than 5 still passes. Dropping it would make
        // holes laid right at the limit be moved or refused.
        if (Distance(hole, area) < area.clear - EdgeTolerance) return true;
    }
    return false;
}

// The nearest two fixing holes may come: the die's size across and their clearance.
double FixingNearest(const FixingHoles& fixings, const PanelOptions& options) {
    const DieOutline outline = DieOutlineOf(fixings.shape);
    // Measured between centres. The larger half extent is taken for both directions, so the result
    // holds whichever way two holes lie to each other. An outline with halves of 3 and 1, a radius
    // of 2 and a clearance of 4 gives 2 x (3 + 2) + 4 = 14 mm.
    return 2.0 * (std::max(outline.halfX, outline.halfY) + outline.radius) + options.fixingClear;
}

// Used for the figures of the refusals, so the places and the spacing in one message have the same
// precision.
std::string OneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A fixing hole that cannot stand where it is nor anywhere along its edge: the output is refused.
[[noreturn]] void RefuseFixing(const FixingFrame& frame, const FixingConflict& conflict, double height, bool press,
                               const PanelOptions& options) {
    // The grid's y runs down from the top edge, while the message tells Y from the bottom: on a
    // sheet 1000 mm high a hole at y 20 is told as Y980.0. For a panel the place is within the
    // panel, whose name frame.where has already given.
    const std::string x = OneDecimal(conflict.x), y = OneDecimal(height - conflict.y), spacing = OneDecimal(options.fixingSpacing);
    if (press) {
        throw Error(frame.where +
                    Message::Tr("the fixing hole at X%1 Y%2 lies where no zone of the press punches it clear of its clamps, and "
                                "no place along its edge does within the fixing holes' spacing of %3 mm (FixingSpacing): "
                                "nothing is written",
                                {x, y, spacing}));
    }
    throw Error(frame.where + Message::Tr("the fixing hole at X%1 Y%2 lies in a keep-out zone, and no place along its edge is "
                                          "clear within the fixing holes' spacing of %3 mm (FixingSpacing): nothing is written",
                                          {x, y, spacing}));
}

// The press's zones of the grid, its fixing holes placed in them. A fixing hole no zone punches
// clear of its clamps is moved along its edge to the nearest place one does (clear of the keep-out
// zones too), the perforation cleared round it there (counted as left out for the fixing holes);
// where there is none, the output is refused.
ZonePlan PlanPress(HoleGrid& grid, const PunchConditions& conditions, const SheetOptions& options, LeftOut& leftOut,
                   const FixingFrame& frame) {
    // The caller must have checked that a machine is chosen, since the optional is dereferenced
    // without a test here.
    const Machine& machine = *options.machine.machine;
    // The zones are planned from the perforation first; the fixing holes are then fitted to them,
    // and the zones are not planned again when a fixing hole moves.
    ZonePlan plan = PlanZones(grid, conditions, machine, options.clampZone);
    if (grid.fixings.empty()) return plan;
    FixingHoles& fixings = grid.fixings;
    const double height = conditions.Height;
    // FixingHolePunchable takes y from the bottom edge, so the grid's y is turned round here. The
    // plan is captured by reference and must already be filled.
    const auto unpunchable = [&](double x, double y) { return !FixingHolePunchable(fixings.shape, x, height - y, machine, plan); };
    // Both tests together, so that a hole moved away from a clamp does not come to rest in a
    // keep-out zone.
    const auto blocked = [&](double x, double y) { return unpunchable(x, y) || InKeepOut(frame, fixings.shape, x, y); };
    std::optional<FixingConflict> first;
    // This scan asks about the press alone, as AddFixings has already settled the keep-out zones
    // for a sheet. If the press punches them all, no hole is moved and the perforation is not
    // touched again.
    for (std::size_t i = 0; i < fixings.size() && !first; ++i) {
        if (unpunchable(fixings.x[i], fixings.y[i])) first = FixingConflict{i, fixings.x[i], fixings.y[i]};
    }
    if (first) {
        // Copied before the move, to tell afterwards which holes changed their place.
        const FixingHoles before = fixings;
        const PanelOptions& panels = options.panels;
        if (frame.movable) {
            // The result replaces the conflict found by the scan: it is empty once the blocked
            // holes have found a place, and otherwise names one that has not. For holes that may
            // not move, the scan's own conflict stays and leads to the refusal below.
            first = MoveBlockedFixings(fixings, conditions.Width, height, panels.fixingInset, panels.fixingSpacing,
                                       FixingNearest(fixings, panels), blocked);
        }
        if (first) RefuseFixing(frame, *first, height, true, panels);
        // The perforation kept clear of them where they now stand; the zones' counts follow.
        std::vector<ClearArea> around;
        for (std::size_t i = 0; i < fixings.size(); ++i) {
            // Holes that stayed are skipped, since the perforation round them was cleared when
            // they were laid out. The perforation taken away at a moved hole's former place is not
            // put back.
            if (fixings.x[i] != before.x[i] || fixings.y[i] != before.y[i])
                around.push_back(AreaOfHole(fixings.shape, fixings.x[i], fixings.y[i], panels.fixingClear));
        }
        // The zone of each hit and the copy of the levels must both be taken before ClearAreas,
        // which wipes the levels they are read from. Afterwards it could no longer be told which
        // holes went or which zone had them.
        const std::vector<std::uint8_t> zoneOf = ZoneOfHits(grid, conditions, machine, plan);
        const std::vector<std::uint8_t> levels = grid.levels;
        ClearAreas(grid, around);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Passes over points that were empty before and holes that are still there, leaving
            // those the last clearing took.
            if (levels[i] == 0 || grid.levels[i] != 0) continue;
            ++leftOut.fixing;
            // A mark at or beyond the number of zones belongs to none of them, so there is no
            // count to lower; the test also keeps the index in range.
            if (zoneOf[i] < plan.zones.size()) --plan.zones[zoneOf[i]].hits;
        }
    }
    // Must come last: the holes are assigned to zones by the places they have now, so doing it
    // before the move would tie them to zones for their old places.
    PlaceFixingHoles(fixings, height, machine, plan);
    return plan;
}

// The fixing holes of a sheet and the clearance round them. A hole in a keep-out zone (nearer than
// its clearance) is moved along its edge to the nearest clear place; where there is none, the
// output is refused.
void AddFixings(HoleGrid& grid, double width, double height, const PanelOptions& options, const FixingFrame& frame) {
    // Without fixing holes the grid is left as it is, its fixings empty, which is what PlanPress
    // tests for.
    if (options.fixing.empty()) return;
    FixingHoles fixings = LayOutFixingHoles(options.fixing, width, height, options.fixingInset, options.fixingSpacing);
    const DieShape shape = fixings.shape;
    const auto blocked = [&](double x, double y) { return InKeepOut(frame, shape, x, y); };
    // The holes are settled before the grid is touched: a conflict throws here, with no
    // perforation yet cleared for holes that cannot stand.
    if (const auto conflict = MoveBlockedFixings(fixings, width, height, options.fixingInset, options.fixingSpacing,
                                                 FixingNearest(fixings, options), blocked))
        RefuseFixing(frame, *conflict, height, false, options);
    // Made from the places after the move, so that the clearance lies round the holes as they will
    // be punched.
    std::vector<ClearArea> areas;
    for (std::size_t i = 0; i < fixings.size(); ++i)
        areas.push_back(AreaOfHole(fixings.shape, fixings.x[i], fixings.y[i], options.fixingClear));
    ClearAreas(grid, areas);
    grid.fixings = std::move(fixings);
}

// A figure of a message with `decimals` digits after the point.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Adds up the counts kept for each die, without walking the points, so it is right only while
// counts is kept in step with levels. The sum is 64 bits wide because the counts are 32.
std::int64_t Hits(const HoleGrid& grid) {
    std::int64_t hits = 0;
    for (const std::int32_t count : grid.counts) hits += count;
    return hits;
}

// Takes away every hole of a die the press's Tonnage cannot punch.
void ClearBeyondTonnage(HoleGrid& grid, const PunchConditions& conditions, const SheetOptions& options) {
    // Written as a negated comparison, so a tonnage of zero, or one that is not a number, counts
    // as no limit.
    if (!options.machine.machine || !(options.machine.machine->tonnage > 0.0)) return;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    // Level 0 is a point without a hole, so shapes[k] is the die of level k and its holes are in
    // counts[k - 1]. With three dies, k runs from 1 to 3 and the counts from 0 to 2.
    for (std::size_t k = 1; k < shapes.size() && k <= grid.counts.size(); ++k) {
        const std::optional<double> force = PunchForceKn(shapes[k], options);
        // A die whose force cannot be worked out keeps its holes, and so does one that needs
        // exactly the tonnage. A die without holes is skipped to save walking all the points.
        if (!force || !(*force > options.machine.machine->tonnage) || grid.counts[k - 1] == 0) continue;
        for (std::uint8_t& level : grid.levels) {
            if (level == k) level = 0;
        }
        grid.counts[k - 1] = 0;
    }
}

// Takes away every hole whose outline crosses the sheet's edge.
void ClearEdges(HoleGrid& grid, const PunchConditions& conditions) {
    // The distance of 0.0 adds no margin, so the outline itself is what counts. The levels and
    // counts are lowered together, because Hits reads the counts and the other steps read the
    // levels.
    ForEachHitNearEdge(grid, conditions.Width, conditions.Height, DiesOf(grid, conditions).shapes, 0.0,
                       [&grid](std::uint8_t level, std::size_t index) {
                           grid.levels[index] = 0;
                           --grid.counts[level - 1u];
                       });
}

// A part's grid in the flat's coordinates kept to it: the perforation to the face's zone, the
// keep-outs (in the flat's coordinates, for a part alone) and reliefs cleared, the fixing holes
// laid on the flanges.
void KeepToPart(HoleGrid& grid, const FlatPattern& p, const SheetOptions& options, bool keepOuts = false) {
    if (p.drawn) {
        KeepToDrawing(grid, p, options.analysis.margin);
        // Asked for by BuildPartGrid for a part alone. A façade's keep-outs have already been cut
        // by CutPanelGrid, in the façade's coordinates, so BuildFacade leaves the flag off.
        if (keepOuts && !options.panels.keepOuts.empty()) ClearAreas(grid, KeepOutAreas(p.height, options.panels));
    } else {
        // The flat pattern measures y from the bottom and the grid from the top, so top and bottom
        // are turned round. With a flat 300 mm high and a zone from 20 to 270, the rows between y
        // 30 and y 280 are kept.
        KeepInside(grid, grid.dies.shapes, p.zone.left, p.height - p.zone.top, p.zone.right, p.height - p.zone.bottom);
        std::vector<ClearArea> areas;
        if (keepOuts) areas = KeepOutAreas(p.height, options.panels);
        for (const ReliefArea& relief : p.reliefs) {
            ClearArea area;
            area.x = relief.x;
            area.y = p.height - relief.y;
            // size is the relief's full width, so half of it is the radius of a round one or the
            // half side of a square one.
            if (relief.shape == ReliefShape::Round) area.radius = relief.size / 2.0;
            else area.halfX = area.halfY = relief.size / 2.0;
            // The reliefs are kept as far from the perforation as the bends are, in place of the
            // keep-out zones' clearance.
            area.clear = p.bendClear;
            areas.push_back(area);
        }
        if (!areas.empty()) ClearAreas(grid, areas);
    }
    if (!options.panels.fixing.empty()) {
        // options.part is dereferenced unchecked: a pattern is set by ResolvePart, which leaves it
        // empty when there is no part.
        FixingHoles fixings = LayOutPartFixing(options.panels.fixing, p, options.part->spec, options.panels.fixingInset,
                                               options.panels.fixingSpacing);
        std::vector<ClearArea> around;
        for (std::size_t i = 0; i < fixings.size(); ++i)
            around.push_back(AreaOfHole(fixings.shape, fixings.x[i], fixings.y[i], options.panels.fixingClear));
        // Clears the perforation before the fixing holes are handed to the grid, since the areas
        // are made from the vector that is moved away in the next step.
        ClearAreas(grid, around);
        grid.fixings = std::move(fixings);
    }
}

// The part's grid: the picture fitted to the face, moved into the flat blank's coordinates and
// kept to the part.
HoleGrid BuildPartGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options) {
    const FlatPattern& p = *options.pattern;
    PunchConditions face = conditions;
    // The picture is laid over the finished face and not over the blank, so that the flanges take
    // no part of it.
    face.Width = p.face.Width();
    face.Height = p.face.Height();
    face.Fit = options.fit;
    HoleGrid grid = BuildHoleGrid(picture, face, options.adjustments);
    // The grid was built with the face's top left corner as its origin. On a flat 300 mm high
    // whose face has its left at 30 and its top at 270, it is moved by 30 in x and 300 - 270 = 30
    // in y. The clearing that follows works in the flat's coordinates, so the move has to come
    // first.
    MoveGrid(grid, p.face.left, p.height - p.face.top);
    KeepToPart(grid, p, options, true);
    return grid;
}

}  // namespace

// Counts from 1 and pads to three digits: index 0 gives P-001 and index 41 gives P-042. From index
// 999 on the number is longer and is left whole, P-1000.
std::string PartMark(std::size_t index) {
    std::string number = std::to_string(index + 1);
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    return "P-" + number;
}

// The form's name is put in capitals byte by byte for a to z alone, so the result does not depend
// on the locale and other bytes pass unchanged. The sizes are those of the flat blank, not of the
// finished face.
std::string PartPunchNote(const FlatPattern& pattern) {
    std::string form = pattern.drawn ? "drawn" : PartFormName(pattern.form);
    for (char& c : form) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return pattern.mark + " " + form + " FLAT " + Decimal(pattern.width) + "X" + Decimal(pattern.height) +
           " PERFORATION ONLY, OUTLINE LEFT TO THE CONTOUR TOOLS";
}

// Turns the part's options into flat patterns and sets the conditions' size to the blank's. It has
// to run before the grids or layouts are built, as they read the pattern from the options. What an
// earlier call left is dropped first, so without a part the conditions stay as given. A schedule,
// a drawing and a plain form are handled in that order, and a refusal is thrown as PartRefusal.
void ResolvePart(PunchConditions& conditions, SheetOptions& options) {
    options.pattern.reset();
    options.panelFaces.clear();
    options.panelPatterns.clear();
    if (!options.part) return;
    PartSpec spec = options.part->spec;
    if (const std::string& path = options.part->schedule; !path.empty()) {
        if (!options.part->drawing.empty())
            throw PartRefusal(Message::Tr("a schedule gives the faces of a form's panels, a drawn part's are its drawing's: leave out "
                                          "the schedule or the drawing"));
        const PanelOptions& panels = options.panels;
        if (!panels.Panels())
            throw PartRefusal(Message::Tr("a schedule gives the face of each panel of a facade: give the panels (--panels CxR)"));
        const PartSchedule schedule = ReadPartSchedule(path);
        CheckPartSchedule(schedule, panels.columns, panels.rows, path);
        const std::size_t count = static_cast<std::size_t>(panels.columns) * static_cast<std::size_t>(panels.rows);
        std::vector<const ScheduledFace*> faces(count);
        // The schedule may name its panels in any order; here they are sorted row by row, from
        // rows and columns that count from 1. With four columns, R2C3 goes to (2 - 1) x 4 + (3 -
        // 1) = 6, the same order in which BuildFacade looks up a panel's pattern.
        for (const ScheduledFace& face : schedule.faces)
            faces[static_cast<std::size_t>(face.row - 1) * static_cast<std::size_t>(panels.columns) + static_cast<std::size_t>(face.column - 1)] = &face;
        for (std::size_t i = 0; i < count; ++i) {
            // Dereferenced unchecked: the loop relies on the checked schedule having filled the
            // slot of this panel.
            const ScheduledFace& face = *faces[i];
            spec.faceWidth = face.width;
            spec.faceHeight = face.height;
            try {
                options.panelPatterns.push_back(std::make_shared<FlatPattern>(MakeFlatPattern(spec, options.analysis.margin, PartMark(i))));
            } catch (const PartRefusal& refusal) {
                // Thrown anew with the file, its line and the panel, because the refusal from
                // MakeFlatPattern knows the form but not which line of the schedule gave its size.
                throw PartRefusal(Message::Tr("%1, line %2: the panel R%3C%4: %5", {path, std::to_string(face.line), std::to_string(face.row),
                                                                                    std::to_string(face.column), refusal.what()}));
            }
            // Kept in step with panelPatterns: entry i of both is the same panel, the face for the
            // façade's layout and the pattern for its blank.
            options.panelFaces.push_back({face.width, face.height});
        }
        // The first panel stands in where one size is asked for. The sizes of the single panels
        // are in panelFaces and panelPatterns, which FacadeLayoutOf and BuildFacade use instead.
        options.part->spec.faceWidth = options.panelFaces.front()[0];
        options.part->spec.faceHeight = options.panelFaces.front()[1];
        options.pattern = options.panelPatterns.front();
        conditions.Width = options.pattern->width;
        conditions.Height = options.pattern->height;
        return;
    }
    if (!options.part->drawing.empty()) {
        // A drawn part is its drawing: the sheet its bounding box.
        const DrawnPart drawn = ReadPartDxf(options.part->drawing, options.part->bendLayer);
        // The drawing's own warnings join those of the settings, so a second call would add them
        // again.
        options.warnings.insert(options.warnings.end(), drawn.warnings.begin(), drawn.warnings.end());
        // The mark is the one for a part alone; BuildFacade gives each panel's copy its own.
        auto pattern = std::make_shared<FlatPattern>(
            DrawnFlatPattern(drawn.outline, drawn.cutOuts, drawn.bends, spec.BendClear(), "P-001"));
        conditions.Width = pattern->width;
        conditions.Height = pattern->height;
        options.pattern = std::move(pattern);
        return;
    }
    // If either size is missing, both are taken from the sheet: a face width of 400 without a
    // height is replaced along with it, not combined with the sheet's height.
    if (!(spec.faceWidth > 0.0) || !(spec.faceHeight > 0.0)) {
        spec.faceWidth = conditions.Width;
        spec.faceHeight = conditions.Height;
    }
    auto pattern = std::make_shared<FlatPattern>(MakeFlatPattern(spec, options.analysis.margin));
    // The face is stored before the conditions are overwritten with the blank's size.
    // FacadeLayoutOf needs it, and a second call then finds the face here and does not take the
    // blank for it.
    options.part->spec = spec;
    conditions.Width = pattern->width;
    conditions.Height = pattern->height;
    options.pattern = std::move(pattern);
}

namespace {

// The grid with the picture adjusted, its margin, keep-out zones, fixing holes and edges, the
// holes each takes away counted.
HoleGrid BuildCounted(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options, LeftOut& leftOut) {
    // A part is kept to its own zone by BuildPartGrid, so the blank margin and the steps below are
    // not run for it, and this path adds nothing to leftOut.
    if (options.pattern) return BuildPartGrid(picture, conditions, options);
    PunchConditions laid = conditions;
    laid.Fit = options.fit;
    HoleGrid grid = BuildHoleGrid(picture, laid, options.adjustments);
    std::int64_t hits = Hits(grid);
    // Charges to a cause the holes lost since the last call, then starts from the new count. From
    // 1000 holes, 940 left after the margin charge it with 60, and 925 left after the keep-outs
    // charge them with 15. It must be called after each step, and a hole that two causes would
    // take counts for the earlier one.
    const auto taken = [&](std::int64_t& cause) {
        const std::int64_t left = Hits(grid);
        cause += hits - left;
        hits = left;
    };
    ApplyBlankMargin(grid, conditions, options.analysis.margin);
    taken(leftOut.margin);
    if (!options.panels.keepOuts.empty() || !options.panels.fixing.empty()) {
        // Kept as a local because the frame below holds a pointer to it. The zones are cleared
        // before the fixing holes, so a hole in a zone is not counted as lost to a fixing hole's
        // clearance.
        const std::vector<ClearArea> keepOuts = KeepOutAreas(conditions.Height, options.panels);
        ClearAreas(grid, keepOuts);
        taken(leftOut.keepout);
        AddFixings(grid, conditions.Width, conditions.Height, options.panels, FixingFrame{&keepOuts, 0.0, 0.0, "", true});
        taken(leftOut.fixing);
    }
    if (EdgesChecked(options)) {
        ClearEdges(grid, conditions);
        taken(leftOut.edge);
    }
    // Comes last, so the rule is charged just with the holes that the other steps have left
    // standing.
    ClearBeyondTonnage(grid, conditions, options);
    taken(leftOut.rule);
    return grid;
}

// The hits the zones could not punch.
void CountZones(const ZonePlan& zones, LeftOut& leftOut) {
    // Adds to leftOut without resetting it, so a plan must be counted once, after it is final.
    for (const Zone& zone : zones.zones) {
        leftOut.reach += zone.reachLost;
        leftOut.clamp += zone.clampLost;
    }
}

}  // namespace

// Works on a copy and only ever makes a limit stricter: a hole ratio of 1.0 on 2 mm sheet raises a
// minimum hole of 1.5 mm to 2.0, while one of 3 mm stays. Without a material or a thickness the
// ratios mean nothing and the limits come back unchanged.
AnalysisOptions WithMaterialRules(const AnalysisOptions& analysis, const SheetOptions& options) {
    AnalysisOptions ruled = analysis;
    if (!options.material.material || !(options.thickness > 0.0)) return ruled;
    const MaterialProfile& m = *options.material.material;
    ruled.minHole = std::max(ruled.minHole, m.MinHoleRatio * options.thickness);
    ruled.minWeb = std::max(ruled.minWeb, m.MinWebRatio * options.thickness);
    ruled.minEdge = std::max(ruled.minEdge, m.MinEdgeRatio * options.thickness);
    return ruled;
}

// Returns false when the material has a hole or web ratio but the thickness is missing, as the
// limits cannot then be worked out; analysis and rules are left untouched. Otherwise the stricter
// of the two limits is kept: the larger hole and web, the smaller open area. A material without
// such ratios needs no thickness, and its open area still applies.
bool AddMaterialTuneRules(const SheetOptions& options, AnalysisOptions& analysis, TuneRules& rules) {
    if (!options.material.material) return true;
    const MaterialProfile& m = *options.material.material;
    if (!(options.thickness > 0.0) && (m.MinHoleRatio > 0.0 || m.MinWebRatio > 0.0)) return false;
    analysis.minHole = std::max(analysis.minHole, m.MinHoleRatio * options.thickness);
    analysis.minWeb = std::max(analysis.minWeb, m.MinWebRatio * options.thickness);
    rules.maxCellOpenPercent = std::min(rules.maxCellOpenPercent, m.MaxOpenArea);
    return true;
}

// The length of the cut edge times thickness and shear strength, times 1.2, and divided by 1000 to
// give kN. A round die of 10 mm in 2 mm sheet of strength 300 gives 31.4 x 2 x 300 x 1.2 / 1000,
// about 22.6 kN. An empty result means that the force is not known, which callers must not read as
// zero.
std::optional<double> PunchForceKn(const DieShape& shape, const SheetOptions& options) {
    if (!options.material.material || !(options.material.material->ShearStrength > 0.0) || !(options.thickness > 0.0))
        return std::nullopt;
    double perimeter = 0.0;
    // An obround is two half circles of the smaller size joined by straight sides, whichever way
    // it lies: 20 x 10 gives pi x 10 + 2 x 10, about 51.4 mm.
    const double a = std::min(shape.sizeX, shape.sizeY), b = std::max(shape.sizeX, shape.sizeY);
    switch (shape.kind) {
        case DieShapeKind::Round: perimeter = std::numbers::pi * shape.sizeX; break;
        case DieShapeKind::Square: perimeter = 4.0 * shape.sizeX; break;
        case DieShapeKind::Rectangle: perimeter = 2.0 * (shape.sizeX + shape.sizeY); break;
        case DieShapeKind::Obround: perimeter = std::numbers::pi * a + 2.0 * (b - a); break;
        case DieShapeKind::Unknown: return std::nullopt;
    }
    return perimeter * options.thickness * options.material.material->ShearStrength * 1.2 / 1000.0;
}

// Runs after MakeSheetReport, whose list of dies it fills in. It adds each die's force, a warning
// for a die beyond the tonnage, and one warning for the sheet where it is more open than the
// material allows. Without a material the report stays as it is.
void AddMaterialFigures(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions, const SheetOptions& options) {
    if (!options.material.material) return;
    const MaterialProfile& material = *options.material.material;
    const std::vector<DieShape>& shapes = DiesOf(grid, conditions).shapes;
    // The report's list starts at the first die, but shapes keeps place 0 for points without a
    // hole, hence the shift by one. Both bounds are tested so that neither list is read past its
    // end.
    for (std::size_t k = 0; k < report.dies.size() && k + 1 < shapes.size(); ++k) {
        DieUse& die = report.dies[k];
        die.forceKn = PunchForceKn(shapes[k + 1], options);
        // The force is already stored by now, so the report gives it even when there is no press
        // to compare it with.
        if (!die.forceKn || !options.machine.machine || !(options.machine.machine->tonnage > 0.0)) continue;
        const double tonnage = options.machine.machine->tonnage;
        if (!(*die.forceKn > tonnage)) continue;
        report.warnings.push_back({WarningKind::Rule,
                                   Message::TrCodePage("%1 needs %2 kN, more than the press's %3 kN (Tonnage): its holes are left out",
                                                       {die.description, Fixed(*die.forceKn, 1), Fixed(tonnage, 1)}),
                                   {die.description}, 0});
    }
    // A limit of 100 % or more cannot be exceeded, so the map is not built at all.
    if (!(material.MaxOpenArea < 100.0) || grid.size() == 0) return;
    // Windows of two by two cells of 50 mm, at every cell: 100 x 100 mm where the sheet is as large.
    constexpr double Cell = 50.0;
    const OpenMap map = MakeOpenMap(grid, conditions, Cell);
    // A window starts at each cell but the last of its row or column: a map of 4 rows and 6
    // columns has 3 x 5 windows. At least one is kept, so a sheet narrower than two cells is still
    // checked, with the cells it has.
    const std::int32_t rows = std::max(1, map.rows - 1), columns = std::max(1, map.columns - 1);
    std::int64_t over = 0;
    double worst = 0.0, worstX = 0.0, worstY = 0.0;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            double holes = 0.0, area = 0.0;
            for (std::int32_t dr = 0; dr < 2 && r + dr < map.rows; ++dr) {
                for (std::int32_t dc = 0; dc < 2 && c + dc < map.columns; ++dc) {
                    const std::size_t i = static_cast<std::size_t>(r + dr) * static_cast<std::size_t>(map.columns) + static_cast<std::size_t>(c + dc);
                    // Weighted by the cell's area, so that a narrow cell at the sheet's edge does
                    // not count like a full one. Three cells of 2500 square mm open by 0.5 and one
                    // by 0.9 give 6000 of 10000, that is 60 %.
                    holes += map.open[i] * map.area[i];
                    area += map.area[i];
                }
            }
            const double percent = area > 0.0 ? holes / area * 100.0 : 0.0;
            // The small allowance keeps rounding from reporting a window that is exactly at the
            // limit.
            if (!(percent > material.MaxOpenArea + 1e-9)) continue;
            // The windows overlap and an inner cell lies in four of them, so this counts windows
            // and not separate places on the sheet.
            ++over;
            if (percent > worst) {
                worst = percent;
                worstX = c * Cell;
                // The lower edge of the window, measured from the bottom while r counts from the
                // top. On a sheet 1000 mm high, r = 2 gives 1000 - (100 + 100) = 800. A window
                // that the bottom edge cuts short would come out negative and is told as 0.
                worstY = std::max(0.0, conditions.Height - (r * Cell + 2.0 * Cell));
            }
        }
    }
    if (over == 0) return;
    report.warnings.push_back(
        {WarningKind::Rule,
         Message::TrCodePage("%1 windows of 100 x 100 mm are more open than the material's %2 % (MaxOpenArea), the most %3 % at X%4 Y%5: "
                             "the sheet may not hold together",
                             {std::to_string(over), Fixed(material.MaxOpenArea, 1), Fixed(worst, 1), Fixed(worstX, 0), Fixed(worstY, 0)}),
         {}, over});
}

// Appends the messages of the refused kinds to the caller's list and counts the whole list, so
// what is already in it is counted too and leads to a refusal by itself. Without the strict check
// the list is not touched.
std::optional<std::string> StrictWarningsRefusal(const SheetReport& report, const SheetOptions& options,
                                                 std::vector<std::string>& refused) {
    if (!options.strict) return std::nullopt;
    for (const SheetWarning& warning : report.warnings) {
        switch (warning.kind) {
            case WarningKind::Rule:
            case WarningKind::Web:
            case WarningKind::Overlap:
            case WarningKind::SmallHole:
            case WarningKind::Edge: refused.push_back(warning.message); break;
            default: break;
        }
    }
    if (refused.empty()) return std::nullopt;
    return Message::Tr("%1 warnings, which the strict check refuses: nothing is written", {std::to_string(refused.size())});
}

// With a press, a material or the strict check, holes across the sheet's edge are taken away.
// BuildCounted and BuildFacade both ask here, so that a sheet and a panel follow the same
// condition.
bool EdgesChecked(const SheetOptions& options) {
    return options.machine.machine || options.material.material || options.strict;
}

// Wider than EdgesChecked: keep-out zones and fixing holes also take perforation away, so their
// counts are worth telling without a press or material.
bool LeftOutReported(const SheetOptions& options) {
    return options.machine.machine || options.material.material || !options.panels.keepOuts.empty() ||
           !options.panels.fixing.empty() || options.strict;
}

// The strict check comes first and does not look at allowPartial, so allowing a partial program
// does not lift it. Holes beyond the press's reach are refused next, unless a partial program was
// allowed.
std::optional<std::string> LeftOutRefusal(const LeftOut& leftOut, const SheetOptions& options) {
    if (options.strict && leftOut.Unasked() > 0)
        return Message::Tr("%1 holes would be left out, which the strict check refuses: nothing is written",
                           {std::to_string(leftOut.Unasked())});
    if (options.machine.machine && leftOut.reach > 0 && !options.allowPartial)
        return Message::Tr("%1 holes lie beyond the reach of the press %2: nothing is written unless a partial program "
                           "is allowed (--allow-partial, [OPTION] AllowPartial=1)",
                           {std::to_string(leftOut.reach), PressName(*options.machine.machine)});
    return std::nullopt;
}

// Goes through the zones in order and refuses at the first that too few clamps hold, since the
// sheet is gripped anew at each zone's offset. The message counts zones from 1.
std::optional<std::string> GripRefusal(const SheetOptions& options, const ZonePlan& zones, double width) {
    if (!options.machine.machine) return std::nullopt;
    const Machine& machine = *options.machine.machine;
    const std::int32_t needed = MinClampsOf(machine);
    for (std::size_t z = 0; z < zones.zones.size(); ++z) {
        const std::int32_t gripping = GrippingClamps(machine, zones.zones[z].offsetX, width);
        if (gripping < needed)
            return Message::Tr("zone %1: %2 of the clamps of the press %3 grip the sheet, fewer than the %4 it needs (MinClamps): "
                               "nothing is written",
                               {std::to_string(z + 1), std::to_string(gripping), PressName(machine), std::to_string(needed)});
    }
    return std::nullopt;
}

// The grip is asked about first, so a sheet that the clamps cannot hold is told as that, whatever
// holes would also be left out.
std::optional<std::string> SheetRefusal(const LeftOut& leftOut, const SheetOptions& options, const ZonePlan& zones, double width) {
    if (auto refusal = GripRefusal(options, zones, width)) return refusal;
    return LeftOutRefusal(leftOut, options);
}

// The grid without planning the press: its reach and clamps take no holes away here, and the
// counts are dropped. Unlike the overload with zones, it does not throw the errors kept from
// reading the machine and the material.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options) {
    LeftOut ignored;
    return BuildCounted(picture, conditions, options, ignored);
}

// Takes the options by value, so the caller's stay as they are. The machine is kept with its
// limits of clamps and travel lifted, so what depends on a press being chosen, such as
// EdgesChecked, and its tonnage still hold.
SheetOptions WithoutPress(SheetOptions options) {
    if (options.machine.machine) {
        Machine& machine = *options.machine.machine;
        machine.clamps.clear();
        machine.minClamps = 0;
        machine.travelX = machine.travelY = machine.repositionMax = 1e12;
        machine.repositions = 0;
    }
    return options;
}

// A text that was given wins, even if the material has another name. The profile's name is used
// when MaterialFits accepts it; otherwise the result is empty, with no error.
std::string PostMaterialText(const std::string& given, const SheetOptions& options) {
    if (!given.empty() || !options.material.material) return given;
    const std::string& name = options.material.material->Name;
    return MaterialFits(name) ? name : std::string();
}

std::optional<std::string> UnsupportedFor(const SheetOptions& options, OutputFormat format) {
    if (format == OutputFormat::PostGcode && options.panels.Panels())
        return Message::Tr("a post does not frame the cutting programs of a facade's panels yet: leave out the post or the panels");
    return std::nullopt;
}

// Makes all the panels one size, that of the conditions; panels of a schedule go through
// SizedLayout in FacadeLayoutOf instead.
PanelLayout PanelLayoutOf(const PunchConditions& conditions, const PanelOptions& options) {
    PanelLayout layout;
    layout.columns = options.columns;
    layout.rows = options.rows;
    layout.joint = options.joint;
    layout.panelWidth = conditions.Width;
    layout.panelHeight = conditions.Height;
    return layout;
}

// Panels are asked about first, because their picture runs across the whole façade; the part's
// face is the surface when the part stands alone.
PictureSurface PictureSurfaceOf(const PunchConditions& conditions, const SheetOptions& options) {
    PictureSurface surface;
    if (options.panels.Panels()) {
        // As BuildFacade lays it out: of the parts' finished faces when there are parts.
        PunchConditions faces = conditions;
        if (options.pattern && options.part) {
            faces.Width = options.part->spec.faceWidth;
            faces.Height = options.part->spec.faceHeight;
        }
        const PanelLayout layout = PanelLayoutOf(faces, options.panels);
        surface.kind = PictureSurface::Facade;
        surface.width = layout.FacadeWidth();
        surface.height = layout.FacadeHeight();
    } else if (options.pattern) {
        surface.kind = PictureSurface::Face;
        surface.width = options.pattern->face.Width();
        surface.height = options.pattern->face.Height();
    } else {
        surface.width = conditions.Width;
        surface.height = conditions.Height;
    }
    return surface;
}

std::optional<std::string> PictureOverhangWarning(int widthPx, int heightPx, const PunchConditions& conditions,
                                                  const SheetOptions& options) {
    // The other ways of fitting are chosen in the settings and are not warned about here.
    if (options.fit.mode != FitMode::Classic) return std::nullopt;
    const PictureSurface surface = PictureSurfaceOf(conditions, options);
    const double below = ClassicOverhang(widthPx, heightPx, surface.width, surface.height);
    if (!(below > 0.0)) return std::nullopt;
    // The picture's height once its width fills the surface. A picture of 400 x 600 pixels over
    // 1000 mm is 600 x 2.5 = 1500 mm high; with 300 mm of it below a surface of 1200 mm, 20.0 % is
    // told.
    const double laid = static_cast<double>(heightPx) * (surface.width / widthPx);
    const std::string mm = Fixed(below, 1), percent = Fixed(100.0 * below / laid, 1);
    switch (surface.kind) {
    case PictureSurface::Facade:
        return Message::Tr("the picture, laid over the facade's width, reaches %1 mm below its bottom edge: %2 % of the picture "
                           "is not punched (--fit crop, fit or stretch lays it on the facade)",
                           {mm, percent});
    case PictureSurface::Face:
        return Message::Tr("the picture, laid over the part's face at its width, reaches %1 mm below its bottom edge: %2 % of "
                           "the picture is not punched (--fit crop, fit or stretch lays it on the face)",
                           {mm, percent});
    case PictureSurface::Sheet: break;
    }
    return Message::Tr("the picture, laid over the sheet's width, reaches %1 mm below its bottom edge: %2 % of the picture is "
                       "not punched (--fit crop, fit or stretch lays it on the sheet)",
                       {mm, percent});
}

namespace {

// The façade's layout as BuildFacade lays it out: of the parts' finished faces when there are
// parts, each panel its own size when the panels are drawn parts of their own.
PanelLayout FacadeLayoutOf(const PunchConditions& conditions, const SheetOptions& options) {
    // With a part, the conditions already hold the blank's size, since ResolvePart overwrote them.
    // The face has to replace it, or the flanges would be laid out as if they were part of the
    // façade.
    PunchConditions faces = conditions;
    if (const FlatPattern* pattern = options.pattern.get()) {
        // A drawn part's face is its drawing's box.
        faces.Width = pattern->drawn ? pattern->outside.Width() : options.part->spec.faceWidth;
        faces.Height = pattern->drawn ? pattern->outside.Height() : options.part->spec.faceHeight;
    }
    return options.panelPatterns.empty()
               ? PanelLayoutOf(faces, options.panels)
               : SizedLayout(options.panels.columns, options.panels.rows, options.panels.joint, options.panelFaces);
}

}  // namespace

PunchConditions FacadeConditions(const PunchConditions& conditions, const SheetOptions& options) {
    const PanelLayout layout = FacadeLayoutOf(conditions, options);
    // The size and the fit are replaced; the rest of the conditions, such as pitch and dies, is
    // the panel's own.
    PunchConditions whole = conditions;
    whole.Width = layout.FacadeWidth();
    whole.Height = layout.FacadeHeight();
    // The picture is laid over the whole façade, as over one sheet.
    whole.Fit = options.fit;
    return whole;
}

TuneResult TuneSheet(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                     const AnalysisOptions& analysis, double distance, const TuneRules& rules, unsigned jobs) {
    if (!options.panels.Panels()) {
        const CandidateGrid build = [&](const PunchConditions& c, const PictureAdjustments& a) {
            // The options are copied for each candidate, as its adjustments must not reach the
            // caller's options or another candidate.
            SheetOptions o = options;
            o.adjustments = a;
            ZonePlan ignored;
            return BuildSheetGrid(picture, c, o, ignored);
        };
        return Tune(picture, conditions, options.adjustments, analysis, distance, rules, build);
    }
    // The candidates are the façade's; each is built from one panel's conditions with its pitch,
    // layout and dies.
    const CandidateGrid build = [&](const PunchConditions& c, const PictureAdjustments& a) {
        // The conditions handed in are the whole façade's, so the panel's size is put back.
        // Otherwise BuildFacade would lay out panels as large as the façade: three columns of 1000
        // mm without joints would grow from 3000 to 9000.
        PunchConditions panel = c;
        panel.Width = conditions.Width;
        panel.Height = conditions.Height;
        SheetOptions o = options;
        o.adjustments = a;
        // The panels are put back together on one grid, which then matches the façade's conditions
        // that Tune was given.
        return PunchedFacade(BuildFacade(picture, panel, o, jobs));
    };
    return Tune(picture, FacadeConditions(conditions, options), options.adjustments, analysis, distance, rules, build);
}

Facade BuildFacade(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options, unsigned jobs) {
    // A machine or material that could not be read is kept as a text in the options and becomes an
    // error here, before any work is done.
    if (!options.machine.error.empty()) throw Error(options.machine.error);
    if (!options.material.error.empty()) throw Error(options.material.error);
    Facade facade;
    // A façade of parts is laid out of their finished faces; each panel is then its flat.
    const FlatPattern* pattern = options.pattern.get();
    facade.layout = FacadeLayoutOf(conditions, options);
    if (options.material.material) facade.density = options.material.material->Density;
    if (options.part) facade.thickness = options.part->spec.thickness;
    facade.conditions = FacadeConditions(conditions, options);
    // In the façade's coordinates, so a zone that lies across a joint clears the panels on both
    // sides of it.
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
    // Sized before the threads start, so that each can write its own element without the vector
    // being moved in memory.
    facade.panels.resize(places.size());
    const Machine* machine = options.machine.machine ? &*options.machine.machine : nullptr;
    std::atomic<std::size_t> built{0};
    ParallelFor(places.size(), jobs, [&](std::size_t i) {
        PanelSheet& panel = facade.panels[i];
        panel.place = places[i];
        panel.conditions = conditions;
        // A panel of a schedule is its own part.
        const FlatPattern* base = options.panelPatterns.empty() ? pattern : options.panelPatterns[i].get();
        if (base && !options.panelPatterns.empty()) {
            panel.conditions.Width = base->width;
            panel.conditions.Height = base->height;
        }
        // The keep-out zones are cut here, and the number of holes they took comes back in
        // panel.cut. hits is counted afterwards, so those holes are not charged to a later cause
        // as well.
        panel.grid = CutPanelGrid(*lattice, facade.layout, places[i], keepOuts, &panel.cut);
        panel.leftOut.keepout = panel.cut.keptOut;
        std::int64_t hits = Hits(panel.grid);
        const auto taken = [&](std::int64_t& cause) {
            const std::int64_t left = Hits(panel.grid);
            cause += hits - left;
            hits = left;
        };
        if (base) {
            // A copy for this panel, because the mark differs from panel to panel and other
            // threads may be reading the shared pattern.
            auto own = std::make_shared<FlatPattern>(*base);
            own->mark = PartMark(i);
            // How far the face's top left corner lies inside the flat. PunchedFacade and
            // FacadePartsDrawn subtract the same shift to get back to the façade, so the three
            // must agree. With a flat 300 mm high and its outside's top at 270, partY is 30.
            panel.partX = base->outside.left;
            panel.partY = base->height - base->outside.top;
            MoveGrid(panel.grid, panel.partX, panel.partY);
            KeepToPart(panel.grid, *own, options);
            panel.part = std::move(own);
        } else {
            ApplyBlankMargin(panel.grid, conditions, options.analysis.margin);
            taken(panel.leftOut.margin);
            AddFixings(panel.grid, conditions.Width, conditions.Height, options.panels,
                       FixingFrame{&keepOuts, panel.cut.left, panel.cut.top, panel.place.Id() + ": ", true});
            taken(panel.leftOut.fixing);
        }
        if (EdgesChecked(options)) {
            ClearEdges(panel.grid, panel.conditions);
            taken(panel.leftOut.edge);
        }
        // A part's fixing holes are laid on its flanges, which are not on the façade's face, so
        // the frame holds no keep-out zones and does not let them be moved.
        const FixingFrame frame = base ? FixingFrame{nullptr, 0.0, 0.0, panel.place.Id() + ": ", false}
                                       : FixingFrame{&keepOuts, panel.cut.left, panel.cut.top, panel.place.Id() + ": ", true};
        // May still take holes away and add to leftOut, so the report is made after it.
        panel.zones = machine ? PlanPress(panel.grid, panel.conditions, options, panel.leftOut, frame) : WholeSheetZone(panel.grid);
        CountZones(panel.zones, panel.leftOut);
        panel.report =
            MakeSheetReport(panel.grid, panel.conditions, WithMaterialRules(options.analysis, options), {}, machine, panel.zones);
        AddMaterialFigures(panel.report, panel.grid, panel.conditions, options);
        if (LeftOutReported(options)) panel.report.leftOut = panel.leftOut;
        // fetch_add gives the count before this panel, hence the 1. The panels finish in any
        // order, so the figure tells how many are done and not which.
        ReportProgress(ProgressStage::Building, built.fetch_add(1) + 1, places.size());
    });
    // The lattice's positions stay, for the preview of the whole façade; its levels are the panels'.
    facade.lattice = options.adjustments.Classic() ? lattice->Points() : std::move(adjusted);
    // The levels and counts are emptied, not kept stale: PunchedFacade fills them from the panels,
    // which have lost holes since the lattice was laid.
    facade.lattice.levels = {};
    std::fill(facade.lattice.counts.begin(), facade.lattice.counts.end(), 0);
    return facade;
}

HoleGrid PunchedFacade(const Facade& facade) {
    HoleGrid punched = facade.lattice;
    // The façade's lattice carries no levels, so a full set of empty points is made before the
    // panels are written into it.
    punched.levels.assign(static_cast<std::size_t>(punched.rows) * static_cast<std::size_t>(punched.columns), 0);
    for (const PanelSheet& panel : facade.panels) {
        const HoleGrid& grid = panel.grid;
        const PanelCut& cut = panel.cut;
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            // A shifted row of the panel may start at a different column of the façade, by
            // cut.later. With cut.column 10 and later 1, plain rows start at 10 and shifted ones
            // at 11.
            const std::int64_t first = cut.column + (IsShiftedRow(grid.geometry, r) ? cut.later : 0);
            const std::uint8_t* levels = grid.levels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns);
            std::uint8_t* target = punched.levels.data() + static_cast<std::size_t>(cut.row + r) * static_cast<std::size_t>(punched.columns);
            for (std::int32_t k = 0; k < grid.columns; ++k) {
                // Empty points are skipped, so a panel cannot wipe out a hole that another has
                // already written.
                if (levels[k] != 0) target[first + k] = levels[k];
            }
        }
        if (grid.fixings.empty()) continue;
        punched.fixings.die = grid.fixings.die;
        punched.fixings.shape = grid.fixings.shape;
        for (std::size_t h = 0; h < grid.fixings.size(); ++h) {
            // Back from the flat's coordinates to the façade's: with partX 30 and the panel's left
            // at 1010, a hole at 45 comes to 1025. Without a part the shift is that of a plain
            // panel and the cut's place is what moves the hole.
            punched.fixings.x.push_back(grid.fixings.x[h] - panel.partX + cut.left);
            punched.fixings.y.push_back(grid.fixings.y[h] - panel.partY + cut.top);
        }
    }
    // Counted anew from the levels, as the lattice's own counts were set to zero.
    CountLevels(punched.levels, punched.counts);
    return punched;
}

std::vector<SheetScene::PlacedPart> FacadePartsDrawn(const Facade& facade) {
    std::vector<SheetScene::PlacedPart> parts;
    for (const PanelSheet& each : facade.panels) {
        if (!each.part) continue;
        const double left = each.cut.left, top = each.cut.top;
        // First where the flat's origin falls, so that its face covers the panel, then the box of
        // the finished face. With the panel's left at 1010 and partX 30, the flat starts at 980
        // and the face at 1010.
        parts.push_back({each.part, left - each.partX, top - each.partY, left, top, left + each.part->outside.Width(),
                         top + each.part->outside.Height()});
    }
    return parts;
}

// Stands in for a plan when there is no press: one zone without bounds that holds all the hits, so
// code that walks the zones needs no case of its own. An empty grid gives one zone too, with no
// hits.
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
                        ZonePlan& zones, LeftOut* leftOut) {
    if (!options.machine.error.empty()) throw Error(options.machine.error);
    if (!options.material.error.empty()) throw Error(options.material.error);
    LeftOut counted;
    HoleGrid grid = BuildCounted(picture, conditions, options, counted);
    // Left empty for a part, whose zones KeepToPart has already cleared. It is a local that the
    // frame points to, so it must live until PlanPress returns.
    const std::vector<ClearArea> keepOuts = options.pattern ? std::vector<ClearArea>{} : KeepOutAreas(conditions.Height, options.panels);
    zones = options.machine.machine
                ? PlanPress(grid, conditions, options, counted, FixingFrame{&keepOuts, 0.0, 0.0, "", !options.pattern})
                : WholeSheetZone(grid);
    CountZones(zones, counted);
    // Copied out at the end, once the press and the zones have added their share; a null pointer
    // means that the caller does not want the counts.
    if (leftOut) *leftOut = counted;
    return grid;
}

}  // namespace ombrelo
