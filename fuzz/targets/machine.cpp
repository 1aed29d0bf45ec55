// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a machine profile read from any file, whose every value must lie in its range,
// then used on a small sheet: its zones must take every hit once, and its cycle time be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/profiles/machine_profile.h"
#include "engine/order/cycle_time.h"
#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"
#include "engine/press/zoning.h"
#include "fuzz/targets/temp_file.h"

namespace {

bool Within(double value, double min, double max) { return std::isfinite(value) && value >= min && value <= max; }

const ombrelo::Raster& Picture() {
    static const ombrelo::Raster picture = [] {
        ombrelo::Raster raster(60, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                const auto gray = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
                raster.SetPixel(x, y, gray, gray, gray);
            }
        return raster;
    }();
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ombrelo::fuzz::WriteTempFile("press.ini", data, size);
    std::vector<std::string> warnings;
    ombrelo::Machine machine;
    try {
        machine = ombrelo::ReadMachineProfile(path, 1000, warnings);
    } catch (const ombrelo::Error&) {
        __builtin_trap();  // a regular file always reads
    }
    if (!Within(machine.travelX, 1, 1e5) || !Within(machine.travelY, 1, 1e5) || !Within(machine.repositionMax, 1, 1e5))
        __builtin_trap();
    if (!Within(machine.speedX, 0.1, 1e4) || !Within(machine.speedY, 0.1, 1e4) || !Within(machine.acceleration, 0.01, 1e3))
        __builtin_trap();
    if (machine.repositions < 0 || machine.repositions > 100 || machine.hitRate.empty()) __builtin_trap();
    for (std::size_t i = 0; i < machine.hitRate.size(); ++i) {
        if (!(machine.hitRate[i].rate > 0.0) || (i > 0 && !(machine.hitRate[i].step > machine.hitRate[i - 1].step)))
            __builtin_trap();
    }
    for (double clamp : machine.clamps) {
        if (!Within(clamp, 0, 1e5)) __builtin_trap();
    }
    // A park position is both axes or none, and lies within the table's reach.
    if (machine.parkX.has_value() != machine.parkY.has_value()) __builtin_trap();
    if (machine.Parks() && (!Within(*machine.parkX, 0, machine.travelX) || !Within(*machine.parkY, 0, machine.travelY)))
        __builtin_trap();

    // A sheet of 3000 x 1000 mm at a pitch of 50: 60 x 20 points, most of them hits.
    ombrelo::PunchConditions conditions;
    conditions.Width = 3000.0;
    conditions.Height = 1000.0;
    conditions.Pitch = 50.0;
    conditions.Dies = {"D20=T1", "SQ30=T2", "OB10x40=T3"};
    ombrelo::HoleGrid grid = ombrelo::BuildHoleGrid(Picture(), conditions);
    std::int64_t before = 0;
    for (std::int32_t count : grid.counts) before += count;
    const ombrelo::ZonePlan plan = ombrelo::PlanZones(grid, conditions, machine);
    std::int64_t punched = 0, lost = 0, inZones = 0;
    for (std::int32_t count : grid.counts) punched += count;
    for (std::size_t z = 0; z < plan.zones.size(); ++z) {
        const ombrelo::Zone& zone = plan.zones[z];
        lost += zone.clampLost + zone.reachLost;
        inZones += zone.hits;
        for (std::int32_t count : ombrelo::ZoneGrid(grid, conditions, machine, plan, z).counts) punched -= count;
    }
    if (plan.zones.empty() || plan.Repositions() > static_cast<std::size_t>(machine.repositions)) __builtin_trap();
    if (punched != 0 || inZones + lost != before) __builtin_trap();
    // The rows order walks the plan's zone bytes as bit masks, the others zone by zone.
    for (const ombrelo::PunchOrder order : {ombrelo::PunchOrder::Serpentine, ombrelo::PunchOrder::Rows}) {
        const ombrelo::CycleTime time = ombrelo::MeasureCycleTime(grid, conditions, machine, plan, order);
        if (!std::isfinite(time.Total()) || time.Total() < 0.0) __builtin_trap();
    }
    return 0;
}
