// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG drawing of the dies: the sheet and every hole at its die's outline, in millimetres.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/cut_geometry.h"

namespace ombrelo {

// width and height in mm, a viewBox in mm with the sheet's bottom-left corner at the place's
// origin; one transform turns Y up. The sheet's outline is the group "SHEET", the clamps
// "CLAMPS", and each die with holes a group whose id comes from its command and whose label is
// `labels[k]` (UTF-8; the layer name where none is given). Round dies are <circle>, square and
// rectangular ones <rect>, obround ones <rect rx>, each <rect> at the hole's centre in a group
// moved back by half the die's size; dies of unknown size are circles of radius 0, as points.
// The fixing holes come last, in a group of their own ("FIX_" and their command; its label
// `labels` has after the dies' when it has one more, else FixingLayerName's).
void MakeSvgText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place = {},
                 const std::vector<std::string>& labels = {});
void MakeSvgText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions,
                 const DrawingPlace& place = {}, const std::vector<std::string>& labels = {});

// At least as many bytes as MakeSvgText writes, and not many more.
std::size_t SvgSizeBound(const HoleGrid& grid, const PunchConditions& conditions, const DrawingPlace& place = {},
                         const std::vector<std::string>& labels = {});

// The group ids of the dies: the command with every character an XML name does not take as "_",
// "_" ahead of one that may not start a name, unique.
std::vector<std::string> SvgGroupIds(const PunchConditions& conditions);

}  // namespace ombrelo
