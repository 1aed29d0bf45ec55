// SPDX-License-Identifier: GPL-3.0-or-later
// Picture adjustments before the levels are chosen: the tone table, area sampling, error
// diffusion across the die levels and tone by hole area. Every default is the classic rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/conditions.h"
#include "engine/grid/hole_grid.h"

namespace ombrelo {

// How a point's gray level is read: the pixel under it, or the mean of the pixels of its cell
// (one pitch by one row pitch, centred on the point).
enum class Sampling { Point, Area };
// How a gray level becomes a die level: equal bands from white, or the die whose open fraction
// (hole area over cell area) is nearest to the point's darkness.
enum class ToneRule { Bands, Area };
// How the error of a diffused point is passed on, once diffusion is on. Classic: the fixed
// weights below. Ostromoukhov: weights that vary with the point's tone between its two nearest
// levels. BlueNoise: no error passed on; each point takes the darker of its two nearest levels
// where its share of the step exceeds a blue-noise threshold (a void-and-cluster mask). Both
// first pass what the darkest die cannot give, up to half a step, to the points all around.
enum class DiffusionMethod { Classic, Ostromoukhov, BlueNoise };

inline constexpr double MinBrightness = -100.0, MaxBrightness = 100.0;
inline constexpr double MinContrast = -100.0, MaxContrast = 100.0;
inline constexpr double MinGamma = 0.1, MaxGamma = 10.0;

struct PictureAdjustments {
    bool invert = false;
    double brightness = 0.0;  // -100 to 100
    double contrast = 0.0;    // -100 to 100
    double gamma = 1.0;       // 0.1 to 10
    Sampling sampling = Sampling::Point;
    bool diffusion = false;
    ToneRule tone = ToneRule::Bands;
    DiffusionMethod method = DiffusionMethod::Classic;  // with `diffusion` only

    bool ToneIsIdentity() const { return !invert && brightness == 0.0 && contrast == 0.0 && gamma == 1.0; }
    bool Classic() const {
        return ToneIsIdentity() && sampling == Sampling::Point && !diffusion && tone == ToneRule::Bands;
    }
    friend bool operator==(const PictureAdjustments&, const PictureAdjustments&) = default;
};

const char* SamplingName(Sampling sampling);  // "point", "area"
const char* ToneRuleName(ToneRule tone);      // "bands", "area"
const char* DiffusionMethodName(DiffusionMethod method);  // "classic", "ostromoukhov", "bluenoise"

// The blue-noise mask of a layout: BlueNoiseSide x BlueNoiseSide points (columns by rows of the
// lattice, tiled over the grid), each its rank 0 .. side² - 1 in the order void-and-cluster
// fills them: Gaussian energy, σ = 1 pitch, on the torus, distances on the layout's own
// lattice (on the honeycomb layout its six nearest neighbours all one pitch away), from a tenth
// of the points placed by a fixed seed. Made once per layout and kept.
inline constexpr int BlueNoiseSide = 64;
const std::vector<std::uint16_t>& BlueNoiseMask(bool honeycomb);

// Where the honeycomb layout's variable diffusion passes a point's error, as (row, half pitches
// along the row ahead) from the point, with its share in 64ths: the six points not yet visited
// within √3 pitches, three a pitch away (the next in the row, the two below) taking 3/4 by the
// variable weights, three √3 away (two rows down, and the next row 1.5 pitches either side)
// 1/4 between them.
struct HexShare {
    int rows;       // 1 or 2 rows down, 0 the same row
    int halfPitch;  // along the row, in the direction of travel
};
inline constexpr std::array<HexShare, 6> HexNeighbours = {{{0, 2}, {1, -1}, {1, 1}, {2, 0}, {1, -3}, {1, 3}}};
// An error's shares for the points of HexNeighbours, given the variable weights (right,
// down-left, down) of the point's tone: 3/4 of it to the first three by the weights (the next in
// the row by the first, the point below behind by the second, the point below ahead the rest),
// then 1/2, 1/4 and the rest of the last quarter. Whole numbers, summing to the error.
std::array<std::int32_t, 6> HexShares(std::int32_t error, const std::array<std::int32_t, 3>& weights);

// Adjusted gray level by gray level. With v = gray / 255:
//   1. invert:      v = 1 - v
//   2. brightness:  v = v + brightness / 100
//   3. contrast:    v = 0.5 + (v - 0.5) * k, k = (100 + contrast) / (100 - contrast);
//                   -100 makes every gray 0.5, 100 a hard threshold at 0.5
//   4. clamp v to 0 .. 1
//   5. gamma:       v = v ^ (1 / gamma); above 1 lightens the middle tones, below 1 darkens them
//   6. entry = v * 255 rounded to the nearest whole number, halves away from zero
// At the defaults every entry is its own index. Throws Error for a value outside its range.
using ToneTable = std::array<std::uint8_t, 256>;
ToneTable MakeToneTable(const PictureAdjustments& adjustments);

// The first die (its index in the list, from 0) whose description names no known shape and size.
std::optional<std::size_t> FirstDieWithoutSize(const std::vector<DieEntry>& dies);

// The open fraction of every die in list order: its hole area over the cell's area (pitch by row
// pitch, in mm²). Throws Error naming the first die without a known size.
std::vector<double> OpenFractions(const std::vector<DieEntry>& dies, double cellArea);

// BuildHoleGrid(picture, conditions, adjustments) is declared beside the classic build, in
// engine/grid/hole_grid.h; at the defaults it is the classic build itself.

}  // namespace ombrelo
