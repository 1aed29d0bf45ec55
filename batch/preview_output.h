// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's preview picture: the punched sheet drawn by the window's renderer, as PNG.
// The web module writes the same pixels, unencoded, for its page (web/preview_pixels.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/layout/keep_out.h"
#include "engine/layout/panels.h"
#include "engine/layout/part.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/grid/picture.h"
#include "engine/grid/picture_adjust.h"
#include "engine/report/open_map.h"
#include "engine/report/sheet_drawing.h"

namespace ombrelo {

inline constexpr int DefaultPreviewWidth = 1600, DefaultPreviewHeight = 1200;
inline constexpr int MaxPreviewSide = 16384;

// The sheet and nothing else, fitted into fitWidth x fitHeight: its size is the sheet's times
// the smaller of the two scales, rounded. Written through the safe writer; Error names the file.
// What the picture shows besides the holes: keep-out zones hatched, and a façade's panels with
// their joints and ids.
struct PreviewExtras {
    std::vector<KeepOutZone> zones;
    PanelLayout layout;
    std::vector<PanelPlace> panels;
    std::shared_ptr<const FlatPattern> part = nullptr;  // a part's flat pattern, drawn over its blank
    std::vector<SheetScene::PlacedPart> parts;          // a façade of parts': each over its panel
};
// What the picture draws: the sheet, its extras and, with a press, its clamps, dead zones, reach
// and zones. The same scene for the PNG and for the web module's pixels.
inline SheetScene PreviewScene(const HoleGrid& grid, const PunchConditions& conditions, double margin, const Machine* machine,
                               const ZonePlan& zones, const PreviewExtras& extras) {
    SheetScene scene = MakeSheetScene(grid, conditions, margin);
    scene.zones = extras.zones;
    scene.layout = extras.layout;
    scene.panels = extras.panels;
    scene.part = extras.part;
    scene.parts = extras.parts;
    if (machine) scene.machine = MakeMachineScene(*machine, zones);
    return scene;
}
// The same with the press's clamps, dead zones, reach and zones drawn over the sheet.
void WritePreviewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, double margin,
                         int fitWidth, int fitHeight, bool backlit, const Machine* machine, const ZonePlan& zones,
                         const PreviewExtras& extras = {});
inline void WritePreviewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, double margin,
                                int fitWidth, int fitHeight, bool backlit) {
    WritePreviewPicture(path, grid, conditions, margin, fitWidth, fitHeight, backlit, nullptr, ZonePlan{});
}

// The open-fraction map as a heat map, and the absorption plot, as PNG pictures written whole.
void WriteOpenMapPicture(const std::string& path, const OpenMap& map);
void WriteAcousticPlot(const std::string& path, const SheetAcoustics& acoustics);

// The view from `distance` metres (preview/view_renderer.h): the sheet under each lighting and
// the picture seen the same way, side by side within fitWidth x fitHeight.
void WriteViewPicture(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions, const Picture& picture,
                      const PictureAdjustments& adjustments, double distance, int fitWidth, int fitHeight,
                      const std::vector<Lighting>& lightings);

}  // namespace ombrelo
