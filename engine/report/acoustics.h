// SPDX-License-Identifier: GPL-3.0-or-later
// The sound a perforated plate absorbs over an air cavity: the plate's impedance from its holes,
// the cavity's (with a porous layer or without), the absorption at normal incidence, and the
// single figures the trade quotes (NRC, the weighted αw with its shape and class).
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace ombrelo {

using Impedance = std::complex<double>;  // specific acoustic impedance, Pa·s/m, time factor e^{jωt}

struct Air {
    double density = 1.21;     // kg/m³
    double speed = 343.0;      // m/s
    double viscosity = 1.81e-5;  // Pa·s
};

// The third-octave centres from 100 to 5000 Hz, the bands the report gives.
inline constexpr std::array<double, 18> ThirdOctaveCentres = {100,  125,  160,  200,  250,  315,  400,  500,  630,
                                                              800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};

// J_n(z) / J_{n−1}(z) for a complex z and n ≥ 1, by the continued fraction of Gauss (evaluated
// by Lentz's method), which holds where the power series of each would lose its digits or
// overflow.
std::complex<double> BesselRatio(int n, std::complex<double> z);

// Holes narrower than this (mm) are micro-perforations: the air's viscosity within the hole
// governs them, and the exact model of the flow in a tube takes the place of the end-corrected one.
inline constexpr double MicroHoleDiameter = 1.0;

// The impedance of one hole (per unit of the hole's own area: the plate's is this over the
// share of it that is open), in a plate `thickness` m thick, the hole `radius` m, the plate
// `open` (0 to 1) open in all. Holes of MicroHoleDiameter and more: the perforated plate with its
// end correction δ = 0.85(1 − 1.47√ε + 0.47ε^1.5), mass ρ[t + 2δa + √(8ν/ω)(1 + t/2a)] and
// resistance ρ√(8νω)(1 + t/2a). Narrower holes: the flow in the tube exactly,
// jωρt / [1 − 2J1(k√−j) / (k√−j J0(k√−j))] with k = a√(ωρ/η), plus the ends' resistance √(2ωρη)/2
// and mass 1.7ρa.
Impedance HoleImpedance(double frequency, double thickness, double radius, double open, const Air& air = {});
// The perforated-plate and micro-perforated forms above, whatever the hole's size.
Impedance PerforatedHoleImpedance(double frequency, double thickness, double radius, double open, const Air& air = {});
Impedance MicroPerforatedHoleImpedance(double frequency, double thickness, double radius, const Air& air = {});

// What lies behind the plate: an air cavity `depth` m deep on a rigid wall, the first
// `porousThickness` m of it (against the plate) filled with a porous layer of the given flow
// resistivity (Pa·s/m², by Delany and Bazley's fit).
struct Backing {
    double depth = 0.0;
    double porousThickness = 0.0;
    double flowResistivity = 0.0;
};

// Delany and Bazley's characteristic impedance and complex wave number of a fibrous layer.
struct PorousMedium {
    Impedance impedance;
    std::complex<double> waveNumber;
};
PorousMedium DelanyBazley(double frequency, double flowResistivity, const Air& air = {});

// The impedance looking into the backing from the plate's rear face.
Impedance BackingImpedance(double frequency, const Backing& backing, const Air& air = {});

// 1 − |(Z − ρc) / (Z + ρc)|² at normal incidence.
double Absorption(Impedance surface, const Air& air = {});

// A plate of one kind of hole over its backing, at one frequency: its absorption.
double UniformPlateAbsorption(double frequency, double thickness, double radius, double open, const Backing& backing,
                              const Air& air = {});

// One part of a plate (a cell of the open-fraction map): its share of the plate's area and the
// kinds of hole that open it, each with the share of the part's area its holes open.
struct PlateRegion {
    double share = 0.0;
    struct Holes {
        double radius = 0.0;  // m
        double open = 0.0;    // of the region's area
    };
    std::vector<Holes> holes;
};

// A plate whose holes differ over it: its parts side by side, each part's admittance weighed by
// its area; then the backing behind them all. The absorption at each frequency.
std::vector<double> PlateAbsorption(const std::vector<double>& frequencies, double thickness,
                                    const std::vector<PlateRegion>& regions, const Backing& backing, const Air& air = {});

// The single figures of a curve at the ThirdOctaveCentres.
struct AbsorptionRating {
    std::array<int, 5> practical{};  // αp at 250 … 4000 Hz in hundredths, by ISO 11654
    int nrc = 0;                     // hundredths, a multiple of 5
    int alphaW = 0;                  // hundredths, a multiple of 5
    std::string shape;               // "", or of "L", "M", "H" in that order
    std::optional<char> rating;      // 'A' to 'E'; none below 0.15 ("not classified")
};

// ISO 11654: αw from the practical αp (hundredths): the reference curve 0.80, 1.00, 1.00, 1.00,
// 0.90 shifted down by 0.05 until the unfavourable deviations add up to 0.10 at most; αw is the
// shifted curve at 500 Hz, L, M, H where αp lies 0.25 or more above it (at 250; 500 or 1000;
// 2000 or 4000 Hz), and the class by αw.
AbsorptionRating RateWeighted(const std::array<int, 5>& practical);
// The practical αp of an octave from its three thirds: their mean in hundredths, rounded to 0.05,
// at most 1.00.
int PracticalAlpha(double a, double b, double c);
// The noise reduction coefficient: the mean of the 250, 500, 1000 and 2000 Hz thirds, rounded to
// the nearest 0.05, in hundredths.
int NoiseReductionCoefficient(double a250, double a500, double a1000, double a2000);
// All of it from a curve at the ThirdOctaveCentres.
AbsorptionRating RateAbsorption(const std::vector<double>& thirds);

}  // namespace ombrelo
