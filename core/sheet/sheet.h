// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as every output, the report and the preview see it: the options of the [OPTION]
// section together, and the one grid built with them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/options/panel_options.h"
#include "core/options/drawing_options.h"
#include "core/options/figure_options.h"
#include "core/options/part_options.h"
#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/panels.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/left_out.h"
#include "engine/report/sheet_drawing.h"
#include "engine/report/sheet_report.h"
#include "engine/report/tuner.h"
#include "engine/press/zoning.h"
#include "platform/profile.h"

namespace ombrelo {

struct SheetOptions {
    AnalysisOptions analysis;        // punch order, margin, the report's limits and the time estimate
    PictureAdjustments adjustments;  // tone, sampling, diffusion, tone by hole area
    PictureFit fit;                  // the picture on a sheet of another shape; the classic rule by default
    PanelOptions panels;             // panels, fixing holes, keep-out zones
    MachineChoice machine;           // the press [OPTION] Machine names; none by default
    MaterialChoice material;         // the material [OPTION] MaterialProfile names; none by default
    bool strict = false;             // every hole left out unasked, and every rule broken, refuses the output
    bool allowPartial = false;       // with a press, what it reaches is written though it cannot reach it all
    // With a press, the holes under its clamps may take a further zone (PlanZones): not for an
    // output that cannot write a reposition (the classic punch data, a post without [reposition]).
    bool clampZone = true;
    double thickness = 0.0;          // mm, [OPTION] Thickness: the material's rules and the punch force go by it; 0: not given
    DrawingOptions drawing;          // the holes of the DXF output, the cutting program
    FigureOptions figures;           // the cavity behind the panel, for the sound it absorbs
    std::optional<PartOptions> part; // the part the sheet is made into; none: a plain sheet
    // The part's flat pattern once ResolvePart has worked it out for the conditions.
    std::shared_ptr<const FlatPattern> pattern;
    // With a schedule, each panel's face and flat pattern, row after row from the top; empty: the
    // one pattern for every panel.
    std::vector<std::array<double, 2>> panelFaces;
    std::vector<std::shared_ptr<const FlatPattern>> panelPatterns;
    std::vector<std::string> warnings;  // the settings that did not read cleanly, the profile's too
};

inline constexpr std::string_view StrictKey = "Strict";
inline constexpr std::string_view AllowPartialKey = "AllowPartial";

// Every key of the [OPTION] section; with none there, the classic behaviour.
SheetOptions ReadSheetOptions(const ProfileFile& ini);

// With a part asked for, its flat pattern (the face the conditions' sheet where none is given, the
// margin kept from its edges) into `options.pattern`, and the conditions' sheet made the flat
// blank's size; what its drawing's reader warns of is added to `options.warnings`. With a
// schedule, each panel's face and pattern (marked P-001, ... in the panels' order) into
// `options.panelFaces` and `panelPatterns`, the first one's as the pattern. Throws PartRefusal for
// a part that cannot be folded as asked (a panel's named with its schedule's line), a schedule
// without panels or with a drawing; Error for a drawing or a schedule that cannot be read, or a
// schedule that does not give each panel once.
void ResolvePart(PunchConditions& conditions, SheetOptions& options);

// The punch data's comment on a part: its mark, form and flat size, and that the program only
// perforates, the outline being left to the shop's contour tools (upper-case ASCII, as the
// punch data's other comments).
std::string PartPunchNote(const FlatPattern& pattern);
// The mark of the part at `index` of a run, from 0: P-001, P-002, ... P-1000.
std::string PartMark(std::size_t index);

// The grid with the picture adjusted, then the blank margin kept, the keep-out zones cleared and
// the fixing holes laid out with their clearance. Throws Error on the grid's limits and, for tone
// by hole area, naming the first die without a known size. With panels asked for, this is one
// sheet all the same: BuildFacade makes the façade. With a resolved part, the picture is fitted to
// its face, the perforation kept inside the face's zone, the keep-outs and the corners' reliefs
// cleared (by the bend clearance) and the fixing holes laid on its flanges.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options);

// With a press, a material profile or the strict check (EdgesChecked), holes whose outline crosses
// the sheet's edge are taken away as well.
//
// The same, then, with a machine chosen, its zones planned (PlanZones: the hits no zone can punch
// are taken off the grid); without one, `zones` is one zone that takes every hit. Throws Error
// with the reason when the chosen profile could not be read: nothing may be made for a press
// that cannot be checked. `leftOut`, when given, gets every hole taken away, by cause.
HoleGrid BuildSheetGrid(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                        ZonePlan& zones, LeftOut* leftOut = nullptr);

// The analysis with the material's rules, with a material profile and a thickness: MinHoleRatio,
// MinWebRatio and MinEdgeRatio times the thickness take the place of MinHole, MinWeb and the edge
// where larger.
AnalysisOptions WithMaterialRules(const AnalysisOptions& analysis, const SheetOptions& options);
// The tuner's rules with the material's, with a material profile: its MinHoleRatio and
// MinWebRatio times the thickness raise the analysis's smallest hole and web, and its MaxOpenArea
// caps the open area of every 100 x 100 mm cell. False, and nothing changed, when the material
// has such ratios and no thickness is given: a tuner must not pass over them.
bool AddMaterialTuneRules(const SheetOptions& options, AnalysisOptions& analysis, TuneRules& rules);
// The force that punches one hole of the shape, kN: its outline's length x the thickness x the
// material's ShearStrength x 1.2; nullopt without a size, a shear strength or a thickness.
std::optional<double> PunchForceKn(const DieShape& shape, const SheetOptions& options);
// What the material and the press add to a report: each die's punch force, a warning (kind rule)
// for each die above the press's Tonnage (left out of the grid) and for the 100 x 100 mm windows
// (at steps of 50 mm) more open than the material's MaxOpenArea.
void AddMaterialFigures(SheetReport& report, const HoleGrid& grid, const PunchConditions& conditions, const SheetOptions& options);
// With the strict check, why the report's warnings of kind rule, web, overlap, small-hole or edge
// refuse the output (UTF-8), each of them in `refused` (code page 932); nullopt when none does.
std::optional<std::string> StrictWarningsRefusal(const SheetReport& report, const SheetOptions& options,
                                                 std::vector<std::string>& refused);

// Whether holes crossing the sheet's edge are left out: with a press, a material profile or the
// strict check. The classic grid keeps them.
bool EdgesChecked(const SheetOptions& options);
// Whether the report counts what is left out: with a press, a material profile, keep-out zones,
// fixing holes or the strict check.
bool LeftOutReported(const SheetOptions& options);
// Why a sheet that leaves these holes out may not be written (UTF-8), or nullopt: the strict
// check refuses any hole left out unasked; a press that cannot reach them all refuses unless a
// partial program is allowed.
std::optional<std::string> LeftOutRefusal(const LeftOut& leftOut, const SheetOptions& options);
// Why the press cannot hold a sheet `width` long in its zones (UTF-8), or nullopt: a zone in which
// fewer of its clamps grip the sheet than MinClampsOf asks (a clamp grips when its whole width
// lies over the sheet).
std::optional<std::string> GripRefusal(const SheetOptions& options, const ZonePlan& zones, double width);
// Either refusal, the grip's first.
std::optional<std::string> SheetRefusal(const LeftOut& leftOut, const SheetOptions& options, const ZonePlan& zones, double width);

// What the picture is laid on: the sheet, a part's face or, with panels, the whole façade; its
// size in mm.
struct PictureSurface {
    enum Kind { Sheet, Face, Facade } kind = Sheet;
    double width = 0.0, height = 0.0;
};
// `conditions` are one sheet's (a part's flat resolved or not), as BuildSheetGrid and BuildFacade take them.
PictureSurface PictureSurfaceOf(const PunchConditions& conditions, const SheetOptions& options);
// Under the classic rule (no Fit chosen), the part of a picture widthPx x heightPx that falls below
// the surface's bottom edge: why it is not punched, in mm and in percent of the picture, and what
// lays it otherwise (UTF-8). nullopt when none falls off or a fit is chosen.
std::optional<std::string> PictureOverhangWarning(int widthPx, int heightPx, const PunchConditions& conditions,
                                                  const SheetOptions& options);

// The one zone of a sheet punched without a machine: every hit, no reposition.
ZonePlan WholeSheetZone(const HoleGrid& grid);

// The options for a cutter's outputs (the G-code, the SVG, the dies' DXF): the chosen press, if
// any, without its clamps and with a reach that takes the whole sheet, so that no hole is taken
// out for them; the sheet's edges are checked as with the press.
SheetOptions WithoutPress(SheetOptions options);

// The material a post writes in {material}: the one given (code page 932), else the chosen
// material profile's Name when it fits a program, else none.
std::string PostMaterialText(const std::string& given, const SheetOptions& options);

// The outputs, for what each can hold: Post is the punch data through a post, PostGcode the
// cutting program framed by a post's [cut] lines.
enum class OutputFormat { PunchData, Post, LevelsDxf, DiesDxf, Svg, Gcode, PostGcode };

// Why the options cannot be written as this output yet (UTF-8), or nullopt: a post frames no
// cutting programs of a façade's panels (their punch data it writes). Every output takes the
// other options.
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
    LeftOut leftOut;  // the keep-out zones, the margin, fixing holes, edges and the press's
    PanelCut cut;    // where its points lie in the façade's lattice
    // A façade of parts: the panel's flat pattern with its mark, and where the panel's own
    // coordinates lie in the flat (its grid and fixing holes are the flat's).
    std::shared_ptr<const FlatPattern> part = nullptr;
    double partX = 0.0, partY = 0.0;
};

// The panels of the façade: the picture fitted to the whole façade and one lattice laid over it
// (adjusted), then every panel cut from it with its keep-out zones cleared, its blank margin,
// fixing holes and report, on up to `jobs` threads. `conditions` are one panel's.
struct Facade {
    PanelLayout layout;
    PunchConditions conditions;  // the façade's size
    HoleGrid lattice;            // the façade's rows, columns and positions; no levels (the panels hold theirs)
    std::vector<PanelSheet> panels;
    double density = 0.0;        // kg/m³ of the chosen material profile, 0 without one: a part's weight
    double thickness = 0.0;      // mm, of a façade of parts
};
Facade BuildFacade(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options, unsigned jobs);

// The façade as its panels will be punched, in the façade's coordinates: the lattice with the
// panels' hits, and every panel's fixing holes. For the preview of the whole façade.
HoleGrid PunchedFacade(const Facade& facade);
// The parts of a façade of parts as its preview draws them: each panel's flat pattern placed
// over its panel, its bends, cleared band and reliefs shown within the panel's place only.
std::vector<SheetScene::PlacedPart> FacadePartsDrawn(const Facade& facade);

// The façade's conditions: one panel's (`conditions`) with the size of the whole façade, its
// panels and joints (of a façade of parts, laid out of their faces), as BuildFacade has them.
PunchConditions FacadeConditions(const PunchConditions& conditions, const SheetOptions& options);

// The tuner on the sheet as the outputs make it: each candidate's grid by BuildSheetGrid; with
// panels, the whole façade as one picture, one pitch, layout and die mapping for every panel,
// each candidate scored and checked on the façade as its panels will be punched (PunchedFacade:
// its hits all the panels', its time one path over them all, its open area the façade's).
// `conditions` are one panel's; so are those the candidates give (CandidateConditions).
TuneResult TuneSheet(const Picture& picture, const PunchConditions& conditions, const SheetOptions& options,
                     const AnalysisOptions& analysis, double distance, const TuneRules& rules, unsigned jobs);

}  // namespace ombrelo
