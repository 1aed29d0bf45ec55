// SPDX-License-Identifier: GPL-3.0-or-later
// The press's dead zones and the time of one move and one hit.
#include "engine/press/machine.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/blank_margin.h"

namespace ombrelo {

namespace {

// An unknown die is checked as a point.
using HoleOutline = DieOutline;
HoleOutline OutlineOfHole(const DieShape& shape) { return shape.Known() ? DieOutlineOf(shape) : DieOutline{}; }

// For example, 60 m/min gives 1000 mm/s.
constexpr double MetresPerMinute = 1000.0 / 60.0;  // mm/s
constexpr double MetresPerSecondSquared = 1000.0;   // mm/s²

}  // namespace

std::vector<DeadZone> DeadZones(const Machine& machine, double offsetX) {
    std::vector<DeadZone> zones;
    // With a width of 80, a depth of 40 and a clearance of 10, a clamp at 200 moved by 100 blocks
    // X 250 to 350 and Y 0 to 50.
    const double half = machine.clampWidth / 2.0 + machine.clampClear;
    const double depth = machine.clampDepth + machine.clampClear;
    for (const double clamp : machine.clamps) zones.push_back({clamp + offsetX - half, 0.0, clamp + offsetX + half, depth});
    return zones;
}

bool HoleEntersDeadZone(const DeadZone& zone, const DieShape& shape, double x, double y) {
    return HoleEntersDeadZone(zone, OutlineOfHole(shape), x, y);
}

// For a zone of X 150 to 250 and Y 0 to 50, a disc of radius 5 at (200, 54) has gaps -50 and 4 and
// enters; at y = 55 it only touches. At (254, 54) both gaps are 4, but 16 + 16 exceeds 25, so it
// passes the corner.
bool HoleEntersDeadZone(const DeadZone& zone, const DieOutline& outline, double x, double y) {
    // The gaps between the outline's rectangle and the zone along each axis, below 0 where they
    // overlap along it. The hole enters when the rectangle comes nearer than its radius (less
    // the tolerance); beside a corner of the zone, compared as squares.
    const double gapX = std::max(zone.x0 - (x + outline.halfX), (x - outline.halfX) - zone.x1);
    const double gapY = std::max(zone.y0 - (y + outline.halfY), (y - outline.halfY) - zone.y1);
    const double within = outline.radius - EdgeTolerance;
    // A point has radius 0, which makes within negative; without the sign test its square would
    // count as a distance.
    if (gapX > 0.0 && gapY > 0.0) return within > 0.0 && gapX * gapX + gapY * gapY < within * within;
    return std::max(gapX, gapY) < within;
}

DieOutline HoleOutlineOf(const DieShape& shape) { return OutlineOfHole(shape); }

// A hole whose centre lies at least this far above a dead zone's y1 cannot enter it.
double HoleReachY(const DieShape& shape) {
    const HoleOutline outline = OutlineOfHole(shape);
    return outline.halfY + outline.radius;
}

double HoleReachX(const DieShape& shape) {
    const HoleOutline outline = OutlineOfHole(shape);
    return outline.halfX + outline.radius;
}

std::int32_t MinClampsOf(const Machine& machine) {
    // An explicit 0 is kept as a setting; only negative values fall through to the default, which
    // gives 1 for a press with one clamp.
    if (machine.minClamps >= 0) return machine.minClamps;
    return std::min<std::int32_t>(2, static_cast<std::int32_t>(machine.clamps.size()));
}

std::int32_t GrippingClamps(const Machine& machine, double offsetX, double width) {
    std::int32_t gripping = 0;
    for (const double clamp : machine.clamps) {
        const double at = clamp + offsetX;
        // The clearance is left out here, as grip depends on the clamp itself: one 80 wide at 970
        // ends at 1010 and does not grip a sheet 1000 long.
        if (at - machine.clampWidth / 2.0 >= -EdgeTolerance && at + machine.clampWidth / 2.0 <= width + EdgeTolerance) ++gripping;
    }
    return gripping;
}

// Speed and acceleration must be above zero. At 1000 mm/s and 10000 mm/s² full speed needs 100 mm:
// 400 mm takes 0.4 + 0.1 = 0.5 s, 25 mm takes 0.1 s, and both formulas give 0.2 s at 100 mm.
double AxisSeconds(double distance, double speed, double acceleration) {
    distance = std::abs(distance);
    if (distance == 0.0) return 0.0;
    if (distance >= speed * speed / acceleration) return distance / speed + speed / acceleration;
    return 2.0 * std::sqrt(distance / acceleration);
}

double MoveSeconds(const Machine& machine, double dx, double dy) {
    const double acceleration = machine.acceleration * MetresPerSecondSquared;
    return std::max(AxisSeconds(dx, machine.speedX * MetresPerMinute, acceleration),
                    AxisSeconds(dy, machine.speedY * MetresPerMinute, acceleration));
}

double HitRateAt(const Machine& machine, double step) {
    const std::vector<HitRatePoint>& table = machine.hitRate;
    // An empty table falls back to the rate a default Machine carries.
    if (table.empty()) return Machine{}.hitRate.front().rate;
    // These two returns also settle a table of one pair, and they leave the search below a step
    // strictly between the first and last pairs, so both neighbours exist.
    if (step <= table.front().step) return table.front().rate;
    if (step >= table.back().step) return table.back().rate;
    const auto after = std::upper_bound(table.begin(), table.end(), step,
                                        [](double s, const HitRatePoint& point) { return s < point.step; });
    const HitRatePoint& high = *after;
    const HitRatePoint& low = *(after - 1);
    // The search gives low.step <= step < high.step, so the divisor is positive. Between (10, 400)
    // and (30, 200), step 15 gives t = 0.25 and a rate of 350.
    const double t = (step - low.step) / (high.step - low.step);
    return low.rate + (high.rate - low.rate) * t;
}

double HitSeconds(const Machine& machine, double dx, double dy) {
    const double step = std::max(std::abs(dx), std::abs(dy));
    // Move and stroke overlap, so the longer counts, not their sum: at 300 hits per minute a hit
    // takes at least 0.2 s.
    return std::max(MoveSeconds(machine, dx, dy), 60.0 / HitRateAt(machine, step));
}

}  // namespace ombrelo
