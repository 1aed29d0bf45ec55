// SPDX-License-Identifier: GPL-3.0-or-later
// A post's [cut] lines as the cutting program's opening, closing and cut on and off lines.
#pragma once

#include <string>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/gcode.h"
#include "engine/write/post_template.h"
#include "engine/write/post_writer.h"

namespace ombrelo {

// The settings with the post's [cut] lines in place of the plain ones, each placeholder given its
// value for this program: {file} `fileName` (without its folder), {hits} and {dies} the holes and
// the dies the program cuts, {part} 1, {program}, {date}, {thickness} and {material} from
// `values`, the lengths written as the post's Decimals and TrailingZeros say. The post's `start`
// lines are followed by the program's own "G21 G90" (its coordinates are millimetres, absolute),
// so that no post can leave the control in inches or incremental moves. The `pierce_height` and
// `cut_height` lines take the plasma torch to its heights, {pierce_height} and {cut_height} the
// settings' own (they are written where the settings give plasma heights, PlasmaHeights). A key
// the section does not give, and a post without [cut], keep the plain lines. Several lines of a
// key are written one after the other. Throws Error, as the punch data does, when a line writes the
// thickness or the material and the sheet has none.
CutSettings WithPostCut(CutSettings settings, const PostTemplate& post, const HoleGrid& grid,
                        const PunchConditions& conditions, const PostValues& values, const std::string& fileName);

}  // namespace ombrelo
