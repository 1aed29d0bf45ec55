// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the two outputs as they are made: the punch data framed by the fragments, and the DXF
// drawing, each through the safe writer with the free space checked first.
#pragma once

#include <string>
#include <vector>

#include "engine/conditions.h"
#include "engine/cut_geometry.h"
#include "engine/gcode.h"
#include "engine/hole_grid.h"
#include "engine/machine.h"
#include "engine/punch_data.h"
#include "engine/zoning.h"

namespace ombrelo {

// `start` framed ahead of the body, which streams from the grid into the file; the stop fragment
// is read from `stopPath` once the body is made. The target is replaced whole or left as it was;
// NotEnoughSpace when the file system cannot hold it, before anything is written.
void WritePunchFile(const std::string& path, const std::string& start, const HoleGrid& grid,
                    const PunchConditions& conditions, const PunchDataOptions& options, const std::string& stopPath);

// Punch data framed by the start and stop fragments has no way to write a reposition of the
// clamps: a sheet whose zones need one is refused with an Error naming the repositions and the
// press, before anything is written, so that no program reaches a press that cannot run it.
void RefuseRepositions(const ZonePlan& zones, const Machine& machine);

// The drawing of the grid, the same way.
void WriteDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions);
// The drawing of the dies' real outlines (engine/dies_dxf.h), the same way.
void WriteDiesDrawingFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                          const DrawingPlace& place = {});

// The SVG drawing of the dies (engine/svg.h), each die's group labelled with its command and
// description in UTF-8, the same way.
void WriteSvgFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                  const DrawingPlace& place = {});
// The cutting program (engine/gcode.h), the same way.
void WriteGcodeFile(const std::string& path, const HoleGrid& grid, const PunchConditions& conditions,
                    const CutSettings& settings, const DrawingPlace& place = {});

// The labels the SVG groups get: "T50 D5.0".
std::vector<std::string> SvgLabels(const PunchConditions& conditions);

}  // namespace ombrelo
