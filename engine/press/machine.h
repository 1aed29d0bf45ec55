// SPDX-License-Identifier: GPL-3.0-or-later
// The press a sheet is punched on: its table's reach, its clamps and their dead zones, and the
// time its axes and its ram take for one hit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/die_shape.h"

namespace ombrelo {

// One pair of the hit rate table: at moves of `step` mm between hits, `rate` hits per minute.
struct HitRatePoint {
    double step = 0.0;
    double rate = 300.0;
    friend bool operator==(const HitRatePoint&, const HitRatePoint&) = default;
};

// Every length in mm from the sheet's origin (its bottom-left corner), as the press sees the
// sheet with the clamps where they first grip it. The defaults are those of a profile that
// names no key.
struct Machine {
    std::string name;
    double travelX = 1250.0;  // hole centres reach 0 .. travelX along X
    double travelY = 1250.0;  // and 0 .. travelY along Y
    std::vector<double> clamps;  // X of each clamp's middle; the clamps hold the edge Y = 0
    double clampWidth = 80.0;    // along X
    double clampDepth = 40.0;    // into the sheet, along Y
    double clampClear = 10.0;    // kept free around a clamp
    double speedX = 80.0, speedY = 60.0;  // m/min
    double acceleration = 10.0;           // m/s², both axes
    std::vector<HitRatePoint> hitRate = {{0.0, 300.0}};  // steps rising; one pair: a flat rate
    double toolChange = 2.0;   // s for each change of die
    double reposition = 6.0;   // s for each reposition of the clamps
    double sheetLoad = 0.0;    // s once per sheet
    std::int32_t repositions = 0;  // the most a sheet may take
    double repositionMax = 1250.0;  // mm: the longest reposition
    std::int64_t maxHits = 1'000'000;  // the control's limit on a program's hits
    std::int32_t minClamps = -1;      // the fewest clamps that must grip the sheet in a zone; -1: min(2, clamps)
    double tonnage = 0.0;             // kN the ram can give; 0: not given
    // Where the punch is taken before each reposition, in the press's coordinates (those of the
    // first grip); none: it stays at the zone's last hit.
    std::optional<double> parkX, parkY;

    bool Parks() const { return parkX.has_value() && parkY.has_value(); }

    friend bool operator==(const Machine&, const Machine&) = default;
};

// A rectangle of the sheet no part of a hole may enter, in mm from the sheet's origin.
struct DeadZone {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    friend bool operator==(const DeadZone&, const DeadZone&) = default;
};

// The dead zones of the clamps once they have been moved `offsetX` mm along the sheet (0 before
// the first reposition): for a clamp at c, c + offsetX -/+ (ClampWidth / 2 + ClampClear) along X
// and 0 .. ClampDepth + ClampClear along Y. In the order of the clamps.
std::vector<DeadZone> DeadZones(const Machine& machine, double offsetX);

// Whether the outline of a hole of this shape centred at (x, y) (mm from the sheet's origin)
// enters the zone. A hole that only touches its edge does not (within EdgeTolerance); a die of
// unknown size counts as a point.
bool HoleEntersDeadZone(const DeadZone& zone, const DieShape& shape, double x, double y);
// The same for the hole's outline (HoleOutlineOf), for checking many holes of one die.
bool HoleEntersDeadZone(const DeadZone& zone, const DieOutline& outline, double x, double y);
// The outline a hole is checked with: a die of unknown size as a point.
DieOutline HoleOutlineOf(const DieShape& shape);

// How far a hole's outline reaches from its centre along Y, for telling which rows can come near
// the clamps at all.
double HoleReachY(const DieShape& shape);
// And along X.
double HoleReachX(const DieShape& shape);

// The fewest clamps that must grip the sheet in every zone: MinClamps, else the smaller of 2 and
// the number of clamps.
std::int32_t MinClampsOf(const Machine& machine);

// The clamps that grip a sheet `width` long with the clamps moved `offsetX` along it: those whose
// whole width lies over the sheet (c + offsetX -/+ ClampWidth / 2 within 0 .. width).
std::int32_t GrippingClamps(const Machine& machine, double offsetX, double width);

// Seconds one axis takes to move `distance` mm at `speed` mm/s with `acceleration` mm/s²,
// starting and ending at rest: d/v + v/a when d >= v²/a (it reaches full speed), else 2·√(d/a).
double AxisSeconds(double distance, double speed, double acceleration);

// The move between two hits dx, dy mm apart: the longer of the two axes' times.
double MoveSeconds(const Machine& machine, double dx, double dy);

// Hits per minute at a step of `step` mm: the table read linearly between its pairs and flat
// beyond its first and its last pair.
double HitRateAt(const Machine& machine, double step);

// One hit reached by a move of dx, dy mm: the longer of the move and one stroke at the rate of
// the step, the longer of |dx| and |dy|.
double HitSeconds(const Machine& machine, double dx, double dy);

}  // namespace ombrelo
