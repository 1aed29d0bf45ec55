// The hole grid: candidate hole positions over the sheet, each with the die level that the
// picture's gray level under it selects. One walk serves both writers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/conditions.h"
#include "engine/picture.h"

namespace ombrelo {

// (red + green + blue) / 3 of the three low bytes; the top byte is ignored.
inline int GrayLevel(std::uint32_t colour) {
    return static_cast<int>(((colour & 0xFFu) + ((colour >> 8) & 0xFFu) + ((colour >> 16) & 0xFFu)) / 3u);
}

struct HolePoint {
    double X = 0.0;      // mm from the sheet's left edge
    double Y = 0.0;      // mm from the sheet's top edge, growing downwards
    std::int32_t Level = 0;  // 0: no hole; k: the k-th entry of Dies
};

struct HoleGrid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<HolePoint> points;   // row-major: index r * columns + c
    std::vector<std::int32_t> counts;  // counts[k - 1]: points of level k
};

// Largest grid we agree to build: beyond it the counts and the memory are at risk.
inline constexpr long long MaxGridPoints = 100'000'000;

// Values derived from the conditions and the picture's width, in the order they are computed.
struct GridGeometry {
    double rowPitch = 0.0;
    std::int32_t band = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    double scale = 0.0;
    double pitchPx = 0.0;
    double rowPitchPx = 0.0;
    std::int32_t dieCount = 0;
    bool honeycomb = false;  // odd rows shifted by half a pitch
};

// Computes the geometry, refusing with an Error (before anything is allocated) a pitch of zero,
// 256 dies or more, values that are not finite or out of the 32-bit range, and grids larger than
// MaxGridPoints.
GridGeometry ComputeGridGeometry(const Picture& picture, const PunchConditions& conditions);

HoleGrid BuildHoleGrid(const Picture& picture, const PunchConditions& conditions);

}  // namespace ombrelo
