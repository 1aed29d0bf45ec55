// SPDX-License-Identifier: GPL-3.0-or-later
// The absorption of perforated plates against published figures: Maa's micro-perforated panel in
// its exact form, told apart from his approximation; two perforated plates of the trade's tables;
// the porous layer against values worked from Delany and Bazley's coefficients; and the ISO 11654
// rating against the standard's own examples. Air at ρ = 1.21 kg/m³, c = 343 m/s, η = 1.81e-5 Pa·s.
#include "engine/report/acoustics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ombrelo {
namespace {

constexpr double Pi = std::numbers::pi;

// The highest absorption between lo and hi, sought every `step` Hz.
struct Peak {
    double frequency = 0.0, alpha = 0.0;
};
template <typename Alpha>
Peak PeakOf(Alpha alpha, double lo, double hi, double step) {
    Peak peak;
    for (double f = lo; f <= hi; f += step) {
        const double a = alpha(f);
        if (a > peak.alpha) peak = {f, a};
    }
    return peak;
}

// The edges of the third-octave band around a centre.
bool InBand(double frequency, double centre) {
    return frequency >= centre * std::pow(2.0, -1.0 / 6.0) && frequency < centre * std::pow(2.0, 1.0 / 6.0);
}

TEST(Bessel, RatiosOfConsecutiveOrders) {
    // Real and imaginary arguments from Abramowitz & Stegun, Tables 9.1 and 9.8 (J_n(x), I_n(x):
    // J_n(ix) = i^n I_n(x)); the complex ones, on the ray e^{−iπ/4} the flow in a tube takes, from
    // mpmath 1.3's besselj at 30 digits.
    const std::complex<double> ray(std::numbers::sqrt2 / 2, -std::numbers::sqrt2 / 2);
    const struct {
        int n;
        std::complex<double> z, ratio;
    } cases[] = {
        {1, 1.0, 0.4400505857 / 0.7651976866},
        {2, 1.0, 0.1149034849 / 0.4400505857},
        {1, 5.0, -0.3275791376 / -0.1775967713},
        {2, 5.0, 0.0465651163 / -0.3275791376},
        {1, {0.0, 1.0}, {0.0, 0.5651591040 / 1.266065878}},
        {2, {0.0, 1.0}, {0.0, 0.1357476698 / 0.5651591040}},
        {1, 2.0 * ray, {0.303264988602585, -0.791020895350132}},
        {2, 2.0 * ray, {0.284546000865676, -0.395079159661679}},
        {1, 20.0 * ray, {0.0180011102419543, -0.982334687201474}},
        {2, 20.0 * ray, {0.0520625810563725, -0.946930586689854}},
        {1, 0.05 * ray, {0.0176721429571453, -0.0176831914986232}},
        {2, 0.05 * ray, {0.00883791390903992, -0.0088397553329013}},
    };
    for (const auto& c : cases) {
        const std::complex<double> got = BesselRatio(c.n, c.z);
        EXPECT_NEAR(got.real(), c.ratio.real(), 1e-9) << "n " << c.n << " z " << c.z;
        EXPECT_NEAR(got.imag(), c.ratio.imag(), 1e-9) << "n " << c.n << " z " << c.z;
    }
}

TEST(MicroPerforated, TheTubeTendsToPoiseuilleAndCrandallsMassAtLowFrequency) {
    // A narrow tube at low k: resistance 8ηt/a² (Poiseuille) and mass (4/3)ρt (Crandall), the
    // limits Maa's corrected Eq. 5b reproduces; the ends add √(2ωρη)/2 and 1.7ρa.
    const Air air;
    const double t = 1e-3, a = 0.02e-3, f = 50.0, w = 2 * Pi * f;
    const Impedance z = MicroPerforatedHoleImpedance(f, t, a, air);
    const double ends = std::sqrt(2 * w * air.density * air.viscosity) / 2;
    EXPECT_NEAR(z.real(), 8 * air.viscosity * t / (a * a) + ends, 1e-3 * z.real());
    EXPECT_NEAR(z.imag(), w * air.density * (4.0 / 3.0 * t + 1.7 * a), 1e-3 * z.imag());
}

// Maa 1998, Fig. 5 (Cox & D'Antonio, Acoustic Absorbers and Diffusers, 3rd ed., Fig. 7.28):
// d = t = 0.2 mm on a square lattice of 2.5 mm, 60 mm of air.
double MaaExample(double f) {
    const double open = Pi / 4 * std::pow(0.2 / 2.5, 2);
    return UniformPlateAbsorption(f, 0.2e-3, 0.1e-3, open, Backing{0.060});
}

TEST(MicroPerforated, MaasExampleInTheExactForm) {
    const Peak peak = PeakOf(MaaExample, 400, 1000, 0.5);
    EXPECT_NEAR(peak.alpha, 0.960, 0.005);
    EXPECT_NEAR(peak.frequency, 677, 6.77);
    // The exact model's figures, and the approximation's (Maa's Eq. 5 with the mass term's
    // (9 + k²/2)^−½): the two lie within 0.005 at 250 to 1000 Hz; at 2000 Hz they are 0.016 apart.
    const struct {
        double f, exact, approximation;
    } cases[] = {{250, 0.365, 0.367}, {500, 0.864, 0.861}, {1000, 0.809, 0.812}, {2000, 0.298, 0.314}};
    for (const auto& c : cases) {
        const double alpha = MaaExample(c.f);
        EXPECT_NEAR(alpha, c.exact, 0.005) << c.f << " Hz";
        if (std::abs(c.exact - c.approximation) > 0.01) {
            EXPECT_GT(std::abs(alpha - c.approximation), 0.01) << c.f << " Hz: the approximation, not the exact form";
        }
    }
}

TEST(PerforatedPlate, TheTradesPlatesResonateInTheirBands) {
    // IPA "Acoustical uses for perforated metals", Example 4 (nomogram): 16 ga, t = 1/16",
    // 1/8" holes at 3/8" staggered (π/(2√3)·(d/b)², about 10 % open), 3/4" of air: 2000 Hz.
    // The Riverbank test of a plate (measured): t = 0.080", 1/8" holes, 0.2437 % open, 4" of air:
    // 125 Hz, α about 1.0 (our formulas: 0.93).
    const struct {
        double t, d, open, depth, band, least;
        const char* what;
    } cases[] = {
        {1.59e-3, 3.18e-3, Pi / (2 * std::sqrt(3.0)) * std::pow(3.18 / 9.53, 2), 0.019, 2000, 0.0, "IPA Example 4"},
        {2.03e-3, 3.18e-3, 0.002437, 0.102, 125, 0.85, "the Riverbank plate"},
    };
    for (const auto& c : cases) {
        const Peak peak = PeakOf([&](double f) { return UniformPlateAbsorption(f, c.t, c.d / 2, c.open, Backing{c.depth}); },
                                 50, 5000, 0.5);
        EXPECT_TRUE(InBand(peak.frequency, c.band)) << c.what << ": the peak at " << peak.frequency << " Hz";
        EXPECT_GT(peak.alpha, c.least) << c.what;
    }
}

TEST(Backing, APorousLayerByDelanyAndBazley) {
    // 50 mm of a fibrous layer of 10 000 Pa·s/m² on the wall, and the same before 50 mm of air:
    // worked with Python's complex arithmetic from Delany and Bazley's coefficients (Applied
    // Acoustics 3 (1970) 105), Zc = ρc[1 + 0.0571X^−0.754 − j0.087X^−0.732], X = ρf/σ, the layer
    // −jZc·cot(kL) on the wall, Zc(Zb + jZc·tan kL)/(Zc + jZb·tan kL) before the air.
    const struct {
        double f, zcReal, zcImag, onWall, beforeAir;
    } cases[] = {
        {250, 1.7983056, -1.1262331, 0.1724719, 0.4993488},
        {500, 1.4733611, -0.6780697, 0.4960645, 0.9130258},
        {1000, 1.2806829, -0.4082445, 0.8849014, 0.9718363},
        {2000, 1.1664330, -0.2457912, 0.9861549, 0.8992720},
    };
    const Air air;
    for (const auto& c : cases) {
        const PorousMedium layer = DelanyBazley(c.f, 10000, air);
        EXPECT_NEAR(layer.impedance.real() / (air.density * air.speed), c.zcReal, 1e-6) << c.f;
        EXPECT_NEAR(layer.impedance.imag() / (air.density * air.speed), c.zcImag, 1e-6) << c.f;
        EXPECT_NEAR(Absorption(BackingImpedance(c.f, Backing{0.05, 0.05, 10000}, air), air), c.onWall, 1e-6) << c.f;
        EXPECT_NEAR(Absorption(BackingImpedance(c.f, Backing{0.10, 0.05, 10000}, air), air), c.beforeAir, 1e-6) << c.f;
    }
}

TEST(Rating, Iso11654) {
    // ISO 11654:1997 Annex A.1 and A.2; a product sheet (SP P302808) and a CSTB report, the last
    // exactly at the 0.10 budget and at the 0.25 of the indicators.
    const struct {
        std::array<int, 5> practical;
        int alphaW;
        std::string shape;
        char rating;  // 0: not classified
    } cases[] = {
        {{35, 70, 65, 60, 55}, 60, "", 'C'},
        {{35, 100, 65, 60, 55}, 60, "M", 'C'},
        {{80, 85, 85, 95, 95}, 90, "", 'A'},
        {{40, 85, 100, 95, 85}, 70, "MH", 'C'},
        {{100, 45, 40, 40, 40}, 45, "L", 'D'},
        {{80, 90, 95, 90, 80}, 90, "", 'A'},
        {{70, 85, 85, 85, 75}, 85, "", 'B'},
        {{10, 20, 25, 20, 15}, 25, "", 'E'},
        {{5, 10, 10, 15, 10}, 15, "", 'E'},
        {{0, 5, 5, 5, 5}, 5, "", 0},
        {{0, 0, 0, 0, 0}, 0, "", 0},
    };
    for (const auto& c : cases) {
        const AbsorptionRating rating = RateWeighted(c.practical);
        EXPECT_EQ(rating.alphaW, c.alphaW) << c.practical[0] << " " << c.practical[1];
        EXPECT_EQ(rating.shape, c.shape) << c.practical[0] << " " << c.practical[1];
        EXPECT_EQ(rating.rating.value_or(0), c.rating) << c.practical[0] << " " << c.practical[1];
    }
}

TEST(Rating, PracticalAlphaAndNrcRoundToTheNearestTwentieth) {
    // By hand: the mean in hundredths, then the nearest 0.05; αp at most 1.00.
    const struct {
        double a, b, c;
        int practical;
    } thirds[] = {{0.60, 0.62, 0.64, 60}, {0.66, 0.67, 0.68, 65}, {0.67, 0.68, 0.69, 70}, {0.95, 1.0, 1.1, 100}, {0.0, 0.01, 0.02, 0}};
    for (const auto& t : thirds) EXPECT_EQ(PracticalAlpha(t.a, t.b, t.c), t.practical) << t.a << " " << t.b << " " << t.c;
    const struct {
        double a250, a500, a1000, a2000;
        int nrc;
    } nrcs[] = {{0.30, 0.52, 0.70, 0.80, 60}, {0.20, 0.30, 0.40, 0.41, 35}, {0.10, 0.10, 0.10, 0.12, 10}, {0.9, 0.95, 1.0, 0.95, 95}};
    for (const auto& n : nrcs) EXPECT_EQ(NoiseReductionCoefficient(n.a250, n.a500, n.a1000, n.a2000), n.nrc) << n.a250;
}

TEST(Plate, RegionsAlikeAreTheUniformPlateAndRegionsApartAreTheirParallel) {
    // A plate of one kind of hole split into parts is the plate; two halves of 2 % and 8 % open
    // are, by area, the admittances' mean: worked here from the uniform plates' impedances.
    const Air air;
    const double t = 1e-3, a = 1.5e-3;
    const Backing backing{0.05};
    std::vector<double> frequencies(ThirdOctaveCentres.begin(), ThirdOctaveCentres.end());
    const std::vector<PlateRegion> alike = {{0.25, {{a, 0.05}}}, {0.75, {{a, 0.05}}}};
    const std::vector<PlateRegion> apart = {{0.5, {{a, 0.02}}}, {0.5, {{a, 0.08}}}};
    const std::vector<double> same = PlateAbsorption(frequencies, t, alike, backing, air);
    const std::vector<double> mixed = PlateAbsorption(frequencies, t, apart, backing, air);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        EXPECT_NEAR(same[i], UniformPlateAbsorption(f, t, a, 0.05, backing, air), 1e-12) << f;
        const Impedance z2 = PerforatedHoleImpedance(f, t, a, 0.02, air) / 0.02;
        const Impedance z8 = PerforatedHoleImpedance(f, t, a, 0.08, air) / 0.08;
        const Impedance plate = 1.0 / (0.5 / z2 + 0.5 / z8);
        EXPECT_NEAR(mixed[i], Absorption(plate + BackingImpedance(f, backing, air), air), 1e-12) << f;
    }
    // A part with no hole adds nothing; a plate with none at all reflects everything.
    EXPECT_EQ(PlateAbsorption({1000}, t, {{1.0, {}}}, backing, air), std::vector<double>{0.0});
}

}  // namespace
}  // namespace ombrelo
