// SPDX-License-Identifier: GPL-3.0-or-later
// Fixing holes on a press: the zone of the clamps that punches each one, and those none can.
#pragma once

#include <string>
#include <vector>

#include "engine/layout/fixing.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"

namespace ombrelo {

// Gives every fixing hole the zone of the plan that punches it, by the rule the perforation's hits
// follow: the zone whose part of the sheet it lies in when that zone reaches it without its
// outline entering one of the zone's dead zones, else the nearest such zone. A hole no zone can
// punch (beyond TravelY or every zone's reach, or in a dead zone of every zone that reaches it) is
// taken off and kept in `lost`, so that no program or drawing puts it into a dead zone.
void PlaceFixingHoles(FixingHoles& fixings, double sheetHeight, const Machine& machine, const ZonePlan& plan);

// Whether some zone of the plan punches a fixing hole of this shape at (x, y), in mm from the
// sheet's bottom-left corner, by the rule PlaceFixingHoles follows.
bool FixingHolePunchable(const DieShape& shape, double x, double y, const Machine& machine, const ZonePlan& plan);

// A warning for each lost fixing hole, naming its die and where it lies (code page 932).
std::vector<std::string> LostFixingMessages(const FixingHoles& fixings, const Machine& machine);

}  // namespace ombrelo
