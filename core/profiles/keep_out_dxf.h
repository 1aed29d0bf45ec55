// SPDX-License-Identifier: GPL-3.0-or-later
// Keep-out zones read from a drawing: every closed polyline and every circle of an ASCII DXF file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/keep_out.h"

namespace ombrelo {

// Largest drawing we read, and most zones and corners we take from one.
inline constexpr long long MaxKeepOutDxfBytes = 64LL << 20;
inline constexpr std::size_t MaxKeepOutZones = 100000;
inline constexpr std::size_t MaxKeepOutCorners = 1000000;

// The zones of the ENTITIES section of DXF text, in file order: a CIRCLE (centre 10/20, radius 40)
// is a circle; a closed LWPOLYLINE (flag 70 bit 1, corners 10/20), a closed POLYLINE with its
// VERTEX entities, or one whose last corner is its first, is a polygon of its corners (arcs of
// bulged segments taken straight). Open polylines and everything else are left alone. Units are
// the drawing's, taken as mm; y up, as the sheet's. Throws Error, the text's `name` and the line
// named, when the text is no ASCII DXF, a group is cut short, or a number does not read.
std::vector<KeepOutZone> ParseKeepOutDxf(std::string_view text, const std::string& name);

// The same from a file; Error names it and the reason it cannot be read.
std::vector<KeepOutZone> ReadKeepOutDxf(const std::string& path);

}  // namespace ombrelo
