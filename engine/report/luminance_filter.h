// SPDX-License-Identifier: GPL-3.0-or-later
// The eye's luminance filter for a sheet seen from a distance: three Gaussians over a field of
// samples, their widths in degrees of the eye's view.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace ombrelo {

// A field of samples on a regular lattice, row by row from the top-left.
struct Field {
    int width = 0, height = 0;
    std::vector<float> values;

    Field() = default;
    Field(int w, int h, float fill = 0.0f)
        : width(w), height(h), values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    float& At(int x, int y) { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    float At(int x, int y) const { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// One Gaussian of the filter: its full width at half maximum in degrees and its weight.
struct LuminanceGaussian {
    double widthDegrees;
    double weight;
};
// The weights as measured; the filter uses each divided by their sum (0.9177), so that the
// kernel sums to 1: 1.00327, 0.11442, -0.11769.
inline constexpr std::array<LuminanceGaussian, 3> LuminanceGaussians = {{{0.05, 0.9207}, {0.225, 0.105}, {7.0, -0.108}}};

// The kernel spans one degree: sample offsets -half .. half about the centre.
int KernelHalfSpan(double samplesPerDegree);

// The weights of Gaussian `which` along one axis at offsets -half .. half, as the filter applies
// them, summing to 1. The widest Gaussian falls by no more than 1.4 % over the degree it spans
// and is taken as 1 - x² / 2σ² there (within 1e-4 of it); the narrower two are exact, their
// taps beyond six σ (below 1e-8 of their sum) left out.
std::vector<double> LuminanceTaps(std::size_t which, double samplesPerDegree);

// The field as the eye sees it at `samplesPerDegree` samples to a degree: the sum of the three
// Gaussians' separable convolutions, each with its normalised weight. The field is mirrored at
// its edges, so a uniform field stays uniform. A Gaussian many samples wide is convolved over
// blocks of samples averaged and interpolated back, its width reduced by what those add.
Field FilterLuminance(const Field& field, double samplesPerDegree);

}  // namespace ombrelo
