// SPDX-License-Identifier: GPL-3.0-or-later
// The plate, the cavity and the absorption, and the ratings of the curve.
#include "engine/report/acoustics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ombrelo {

namespace {

constexpr std::complex<double> J(0.0, 1.0);

double Omega(double frequency) { return 2.0 * std::numbers::pi * frequency; }

// The octaves of ISO 11654 (250 … 4000 Hz) as the index of their middle third in ThirdOctaveCentres.
constexpr std::array<std::size_t, 5> OctaveMiddles = {4, 7, 10, 13, 16};

}  // namespace

std::complex<double> BesselRatio(int n, std::complex<double> z) {
    if (std::abs(z) < 1e-300) return {0.0, 0.0};
    // J_n / J_{n−1} = 1 / (2n/z − J_{n+1} / J_n), unrolled from the top by modified Lentz.
    constexpr double tiny = 1e-300;
    std::complex<double> f = tiny, c = f, d = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const std::complex<double> b = 2.0 * static_cast<double>(n + i) / z;
        const double a = i == 0 ? 1.0 : -1.0;
        d = b + a * d;
        if (std::abs(d) == 0.0) d = tiny;
        c = b + a / c;
        if (std::abs(c) == 0.0) c = tiny;
        d = 1.0 / d;
        const std::complex<double> delta = c * d;
        f *= delta;
        if (std::abs(delta - 1.0) < 1e-16 && static_cast<double>(n + i) > std::abs(z)) break;
    }
    return f;
}

Impedance PerforatedHoleImpedance(double frequency, double thickness, double radius, double open, const Air& air) {
    const double w = Omega(frequency), rho = air.density, nu = air.viscosity / air.density;
    const double root = std::sqrt(open);
    const double delta = 0.85 * (1.0 - 1.47 * root + 0.47 * open * root);
    const double ends = 1.0 + thickness / (2.0 * radius);
    const double mass = rho * (thickness + 2.0 * delta * radius + std::sqrt(8.0 * nu / w) * ends);
    const double resistance = rho * std::sqrt(8.0 * nu * w) * ends;
    return {resistance, w * mass};
}

Impedance MicroPerforatedHoleImpedance(double frequency, double thickness, double radius, const Air& air) {
    const double w = Omega(frequency), rho = air.density, eta = air.viscosity;
    const double k = radius * std::sqrt(w * rho / eta);
    const std::complex<double> z = k * std::complex<double>(std::numbers::sqrt2 / 2.0, -std::numbers::sqrt2 / 2.0);
    // 1 − 2J1(z)/(z J0(z)) is −J2(z)/J0(z): taken as a product of ratios, it keeps its digits at
    // small k, where the difference would cancel them.
    const std::complex<double> tube = -BesselRatio(2, z) * BesselRatio(1, z);
    const Impedance inside = J * w * rho * thickness / tube;
    return inside + std::sqrt(2.0 * w * rho * eta) / 2.0 + J * w * 1.7 * rho * radius;
}

Impedance HoleImpedance(double frequency, double thickness, double radius, double open, const Air& air) {
    if (2.0 * radius * 1000.0 < MicroHoleDiameter) return MicroPerforatedHoleImpedance(frequency, thickness, radius, air);
    return PerforatedHoleImpedance(frequency, thickness, radius, open, air);
}

PorousMedium DelanyBazley(double frequency, double flowResistivity, const Air& air) {
    const double x = air.density * frequency / flowResistivity;
    const double rc = air.density * air.speed;
    return {rc * std::complex<double>(1.0 + 0.0571 * std::pow(x, -0.754), -0.087 * std::pow(x, -0.732)),
            Omega(frequency) / air.speed * std::complex<double>(1.0 + 0.0978 * std::pow(x, -0.700), -0.189 * std::pow(x, -0.595))};
}

Impedance BackingImpedance(double frequency, const Backing& backing, const Air& air) {
    const double rc = air.density * air.speed, k = Omega(frequency) / air.speed;
    const double porous = backing.flowResistivity > 0.0 ? std::clamp(backing.porousThickness, 0.0, backing.depth) : 0.0;
    const double gap = backing.depth - porous;
    // The air behind the layer (or all of the cavity): −jρc cot(kD) on the rigid wall.
    const bool wall = !(gap > 0.0);
    const Impedance behind = wall ? Impedance() : -J * rc / std::tan(k * gap);
    if (!(porous > 0.0)) return behind;
    const PorousMedium layer = DelanyBazley(frequency, backing.flowResistivity, air);
    const std::complex<double> t = std::tan(layer.waveNumber * porous);
    if (wall) return -J * layer.impedance / t;
    return layer.impedance * (behind + J * layer.impedance * t) / (layer.impedance + J * behind * t);
}

double Absorption(Impedance surface, const Air& air) {
    const double rc = air.density * air.speed;
    return 1.0 - std::norm((surface - rc) / (surface + rc));
}

double UniformPlateAbsorption(double frequency, double thickness, double radius, double open, const Backing& backing,
                              const Air& air) {
    const Impedance plate = HoleImpedance(frequency, thickness, radius, open, air) / open;
    return Absorption(plate + BackingImpedance(frequency, backing, air), air);
}

std::vector<double> PlateAbsorption(const std::vector<double>& frequencies, double thickness,
                                    const std::vector<PlateRegion>& regions, const Backing& backing, const Air& air) {
    // Each kind of hole of each region as a term of the plate's admittance: its share of the
    // plate's area times its own open share, over its hole's impedance. The perforated hole's is
    // ρ(1 + t/2a)√(8ν)·√ω·(1 + j) + jωρ(t + 2δa): its two factors are worked out here once, so
    // that a frequency costs a few products a term. A micro-perforation's hole does not depend on
    // its region: worked out once for each size at each frequency.
    struct Term {
        double weight = 0.0;
        double flow = 0.0;  // ρ(1 + t/2a)√(8ν); 0: a micro-perforation
        double mass = 0.0;  // ρ(t + 2δa)
        std::size_t micro = 0;
    };
    const double rho = air.density, nu = air.viscosity / air.density;
    std::vector<Term> terms;
    std::vector<double> microRadii;
    for (const PlateRegion& region : regions) {
        double open = 0.0;
        for (const PlateRegion::Holes& holes : region.holes) open += holes.open;
        if (!(open > 0.0) || !(region.share > 0.0)) continue;
        open = std::min(open, 1.0);
        const double root = std::sqrt(open);
        const double delta = 0.85 * (1.0 - 1.47 * root + 0.47 * open * root);
        for (const PlateRegion::Holes& holes : region.holes) {
            if (!(holes.open > 0.0) || !(holes.radius > 0.0)) continue;
            Term term;
            term.weight = region.share * holes.open;
            const double a = holes.radius;
            if (2.0 * a * 1000.0 < MicroHoleDiameter) {
                const auto known = std::find(microRadii.begin(), microRadii.end(), a);
                term.micro = static_cast<std::size_t>(known - microRadii.begin());
                if (known == microRadii.end()) microRadii.push_back(a);
            } else {
                term.flow = rho * (1.0 + thickness / (2.0 * a)) * std::sqrt(8.0 * nu);
                term.mass = rho * (thickness + 2.0 * delta * a);
            }
            terms.push_back(term);
        }
    }
    std::vector<double> alpha;
    alpha.reserve(frequencies.size());
    std::vector<Impedance> micro(microRadii.size());
    for (const double f : frequencies) {
        const double w = Omega(f), root = std::sqrt(w);
        for (std::size_t i = 0; i < microRadii.size(); ++i) micro[i] = MicroPerforatedHoleImpedance(f, thickness, microRadii[i], air);
        std::complex<double> admittance = 0.0;
        for (const Term& term : terms) {
            const Impedance z = term.flow > 0.0 ? Impedance(term.flow * root, term.flow * root + w * term.mass) : micro[term.micro];
            admittance += term.weight / z;
        }
        // A plate with no hole is a wall: it reflects all.
        alpha.push_back(std::abs(admittance) > 0.0 ? Absorption(1.0 / admittance + BackingImpedance(f, backing, air), air) : 0.0);
    }
    return alpha;
}

int PracticalAlpha(double a, double b, double c) {
    const long hundredths = std::lround((a + b + c) / 3.0 * 100.0);
    return static_cast<int>(std::clamp((hundredths + 2) / 5 * 5, 0L, 100L));
}

int NoiseReductionCoefficient(double a250, double a500, double a1000, double a2000) {
    return static_cast<int>(std::lround((a250 + a500 + a1000 + a2000) / 4.0 * 20.0) * 5);
}

AbsorptionRating RateWeighted(const std::array<int, 5>& practical) {
    static constexpr std::array<int, 5> reference = {80, 100, 100, 100, 90};
    AbsorptionRating rating;
    rating.practical = practical;
    int shift = 0;
    for (;; shift += 5) {
        int unfavourable = 0;
        for (std::size_t i = 0; i < 5; ++i) unfavourable += std::max(0, reference[i] - shift - practical[i]);
        if (unfavourable <= 10) break;
    }
    rating.alphaW = std::max(0, reference[1] - shift);
    const auto above = [&](std::size_t i) { return practical[i] - (reference[i] - shift) >= 25; };
    if (above(0)) rating.shape += 'L';
    if (above(1) || above(2)) rating.shape += 'M';
    if (above(3) || above(4)) rating.shape += 'H';
    const int w = rating.alphaW;
    if (w >= 90) rating.rating = 'A';
    else if (w >= 80) rating.rating = 'B';
    else if (w >= 60) rating.rating = 'C';
    else if (w >= 30) rating.rating = 'D';
    else if (w >= 15) rating.rating = 'E';
    return rating;
}

AbsorptionRating RateAbsorption(const std::vector<double>& thirds) {
    std::array<int, 5> practical{};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t m = OctaveMiddles[i];
        practical[i] = PracticalAlpha(thirds.at(m - 1), thirds.at(m), thirds.at(m + 1));
    }
    AbsorptionRating rating = RateWeighted(practical);
    rating.nrc = NoiseReductionCoefficient(thirds.at(4), thirds.at(7), thirds.at(10), thirds.at(13));
    return rating;
}

}  // namespace ombrelo
