// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing writer: the sheet's outline and one circle per hole, in ASCII DXF.
#pragma once

#include <string>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture.h"

namespace ombrelo {

void DxfHeader(std::string& text, double width, double height);
void DxfTables(std::string& text);
void DxfBlocks(std::string& text);
void DxfLine(std::string& text, double x1, double y1, double x2, double y2);
void DxfCircle(std::string& text, double x, double y, double r);

// The whole drawing for confirmed conditions, handed to the sink in blocks as it is made; the
// picture is sampled a row at a time, with no grid kept. Throws Error on the grid's limits before
// the first block.
void MakeDxfText(TextSink& sink, const Picture& picture, const PunchConditions& conditions);
// The same from a grid already built for these conditions.
void MakeDxfText(TextSink& sink, const HoleGrid& grid, const PunchConditions& conditions);
// Into a text, which a refusal leaves as it was.
void MakeDxfText(std::string& text, const Picture& picture, const PunchConditions& conditions);
void MakeDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions);

// At least as many bytes as MakeDxfText writes for this grid, and not many more: for checking
// the free space before the first byte.
std::size_t DxfSizeBound(const HoleGrid& grid, const PunchConditions& conditions);

// Asks the dialog for the conditions, then makes the drawing; a dialog closed without OK leaves
// the text empty.
void MakeDxfData(std::string& text, const Picture& picture, ConditionsDialog& dialog);

}  // namespace ombrelo
