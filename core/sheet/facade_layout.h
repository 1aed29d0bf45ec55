// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a façade as a file beside its panels' outputs: JSON for programs, CSV for a
// spreadsheet, the same rows in both.
#pragma once

#include <string>

#include "core/sheet/sheet.h"

namespace ombrelo {

// What the layout names of the picture.
struct LayoutPicture {
    std::string file;  // UTF-8, as given
    int width = 0, height = 0;  // pixels
};

// {"facade": {"width", "height", "columns", "rows", "joint", "panel_width", "panel_height", "pitch",
//  "honeycomb", "picture": {"file", "width_px", "height_px"}}, with panels of their own sizes
//  "panel_width" and "panel_height" null and "column_widths", "row_heights" arrays added,
//  "panels": [{"id", "row", "column", "x", "y", "hits", "open_area_percent", "estimated_seconds"}]}
// (with parts, each panel's schedule as FacadeLayoutCsv's, "hits_per_die" an object by command;
// the faces each panel's own)
// x and y are the panel's bottom-left corner in mm from the façade's; the open area in percent of
// the panel to two decimals, the time in seconds to one.
std::string FacadeLayoutJson(const Facade& facade, const LayoutPicture& picture);

// A header line, then one line a panel: id,row,column,x,y,hits,open_area_percent,estimated_seconds.
// A façade of parts adds its schedule to both: mark, face_width, face_height, flat_width,
// flat_height, hits_COMMAND of every die and hits_fixing, weight_kg (the flat less its holes, of
// the material profile's density; empty, or null, without one) and cut_length_mm (the outline and
// its cut-outs).
std::string FacadeLayoutCsv(const Facade& facade);

}  // namespace ombrelo
