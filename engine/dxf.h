// The DXF drawing writer: the sheet's outline and one circle per hole, in ASCII DXF.
#pragma once

#include <string>

#include "engine/conditions.h"
#include "engine/hole_grid.h"
#include "engine/picture.h"

namespace ombrelo {

void DxfHeader(std::string& text, double width, double height);
void DxfTables(std::string& text);
void DxfBlocks(std::string& text);
void DxfLine(std::string& text, double x1, double y1, double x2, double y2);
void DxfCircle(std::string& text, double x, double y, double r);

// The whole drawing for confirmed conditions. Throws Error on the grid's limits.
void MakeDxfText(std::string& text, const Picture& picture, const PunchConditions& conditions);
// The same from a grid already built for these conditions.
void MakeDxfText(std::string& text, const HoleGrid& grid, const PunchConditions& conditions);

// Asks the dialog for the conditions, then makes the drawing; a dialog closed without OK leaves
// the text empty.
void MakeDxfData(std::string& text, const Picture& picture, ConditionsDialog& dialog);

}  // namespace ombrelo
