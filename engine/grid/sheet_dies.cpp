// SPDX-License-Identifier: GPL-3.0-or-later
// The dies of one sheet, read once.
#include "engine/grid/sheet_dies.h"

namespace ombrelo {

// Parses each die description once, then derives outline and area from the parsed shape, so the
// three lists stay equal in length; the default shape at index 0 goes through the same calls.
SheetDies ReadSheetDies(const std::vector<DieEntry>& dies) {
    SheetDies read;
    read.shapes.resize(dies.size() + 1);
    for (std::size_t k = 0; k < dies.size(); ++k) read.shapes[k + 1] = ParseDieShape(DieDescription(dies[k]));
    read.outlines.reserve(read.shapes.size());
    read.areas.reserve(read.shapes.size());
    for (const DieShape& shape : read.shapes) {
        read.outlines.push_back(DieOutlineOf(shape));
        read.areas.push_back(HoleArea(shape));
    }
    return read;
}

}  // namespace ombrelo
