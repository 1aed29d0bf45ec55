// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing of the dies: every hole at its die's real outline, one layer per die, DXF R2000.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/cut_geometry.h"

namespace ombrelo {

// What the DXF output draws at the holes: circles sized by level (the classic drawing) or the
// dies' own outlines.
enum class DxfHoles { Levels, Dies };
const char* DxfHolesName(DxfHoles holes);  // "levels", "dies"
std::optional<DxfHoles> DxfHolesNamed(std::string_view name);

inline constexpr std::string_view SheetLayer = "SHEET";
inline constexpr std::string_view ClampsLayer = "CLAMPS";
// A part's layers: its outline and cut-outs, its bend lines (dashed), the corner pieces its notches
// and reliefs take away, its mark.
inline constexpr std::string_view OutlineLayer = "OUTLINE";
inline constexpr std::string_view BendLayer = "BEND";
inline constexpr std::string_view NotchLayer = "NOTCH";
inline constexpr std::string_view MarkLayer = "MARK";

// The drawing in millimetres ($INSUNITS 4), in the punch data's coordinates plus the place's
// origin: round dies as CIRCLE, square, rectangle and obround dies as closed LWPOLYLINE (the
// obround's ends as bulges), dies of unknown size as POINT; each die on its own layer
// (DieLayerNames) in a colour of its own, the sheet's outline on SHEET, the place's clamps on
// CLAMPS. A die's holes come together, in grid order. The fixing holes come after the
// perforation, on a layer of their own (FixingLayerName) in the colour after the dies'. A die
// without a hole has no layer. Texts are code page 932 ($DWGCODEPAGE ANSI_932): a layer keeps its
// die's text as its description, as the place's dieTexts give it (ASCII with \U+XXXX escapes, so
// that a reader that takes the file for UTF-8 reads it too), else as it stands. With a part, after
// the holes: its outline and cut-outs as closed LWPOLYLINE (arcs as bulges) on OUTLINE, each bend
// line a LINE on BEND in the line type DASHED, the notches' corner pieces and reliefs on NOTCH and
// the mark a TEXT on MARK.
void MakeDiesDxfText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions,
                     const DrawingPlace& place = {});
void MakeDiesDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                     const DrawingPlace& place = {});

// At least as many bytes as MakeDiesDxfText writes, and not many more.
std::size_t DiesDxfSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place = {});

// The colour number (AutoCAD's colour index) of the die layer at `index`, from 0: the six bright
// colours, then hues around the wheel; 7 and 8 stay the sheet's and the clamps'.
int DieLayerColour(std::size_t index);

}  // namespace ombrelo
