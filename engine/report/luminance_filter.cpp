// SPDX-License-Identifier: GPL-3.0-or-later
// The luminance filter: separable passes of each Gaussian, the field mirrored at its edges.
#include "engine/report/luminance_filter.h"

#include <algorithm>
#include <cmath>

namespace ombrelo {

namespace {

// Full width at half maximum over σ: 2 √(2 ln 2).
constexpr double WidthOverSigma = 2.3548200450309493;
// Taps of the two narrow Gaussians are kept out to this many σ.
constexpr double TapSigmas = 6.0;
// A Gaussian this many samples wide (σ) or wider is convolved over averaged blocks, each a
// quarter σ across.
constexpr double BlockSigma = 8.0;

double WeightSum() {
    double sum = 0.0;
    for (const LuminanceGaussian& g : LuminanceGaussians) sum += g.weight;
    return sum;
}

double Sigma(std::size_t which, double samplesPerDegree) {
    return LuminanceGaussians[which].widthDegrees / WidthOverSigma * samplesPerDegree;
}

// Index i of a line of n samples, the line mirrored about its ends (-1 is 0, n is n - 1).
int Mirror(long long i, int n) {
    const long long period = 2LL * n;
    i %= period;
    if (i < 0) i += period;
    return static_cast<int>(i < n ? i : period - 1 - i);
}

// Gaussian taps -half .. half (those beyond six σ zero), summing to 1.
std::vector<double> GaussTaps(double sigma, int half) {
    std::vector<double> taps(static_cast<std::size_t>(2 * half + 1), 0.0);
    const int reach = std::min(half, static_cast<int>(std::ceil(TapSigmas * sigma)));
    double sum = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        const double w = std::exp(-0.5 * (k / sigma) * (k / sigma));
        taps[static_cast<std::size_t>(k + half)] = w;
        sum += w;
    }
    for (double& w : taps) w /= sum;
    return taps;
}

// The taps that are not zero, as the passes use them.
struct Taps {
    int reach = 0;  // offsets -reach .. reach
    std::vector<float> w;
};

Taps Trimmed(const std::vector<double>& taps) {
    const int half = static_cast<int>(taps.size() / 2);
    int reach = half;
    while (reach > 0 && taps[static_cast<std::size_t>(half + reach)] == 0.0) --reach;
    Taps t;
    t.reach = reach;
    for (int k = -reach; k <= reach; ++k) t.w.push_back(static_cast<float>(taps[static_cast<std::size_t>(k + half)]));
    return t;
}

// A line of n samples with `reach` more mirrored at each end, into `out` (n + 2 reach + extra).
template <typename T>
void MirroredLine(const float* from, int n, int reach, int extra, T* out) {
    const int total = n + 2 * reach + extra;
    for (int t = 0; t < total; ++t) {
        const int i = t - reach;
        if (i >= 0 && i < n) {
            const int run = std::min(n - i, total - t);
            for (int k = 0; k < run; ++k) out[t + k] = from[i + k];
            t += run - 1;
            continue;
        }
        out[t] = from[Mirror(i, n)];
    }
}

// Each row convolved with the taps.
void ConvolveRows(const Field& in, const Taps& taps, Field& out) {
    const int w = in.width, r = taps.reach;
    std::vector<float> line(static_cast<std::size_t>(w + 2 * r));
    out = Field(w, in.height);
    for (int y = 0; y < in.height; ++y) {
        const float* row = in.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        MirroredLine(row, w, r, 0, line.data());
        float* to = out.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int k = 0; k <= 2 * r; ++k) {
            const float weight = taps.w[static_cast<std::size_t>(k)];
            const float* from = line.data() + k;
            for (int x = 0; x < w; ++x) to[x] += weight * from[x];
        }
    }
}

// Each column convolved with the taps, times `gain`, added to `out`.
void ConvolveColumns(const Field& in, const Taps& taps, float gain, Field& out) {
    const int w = in.width, h = in.height, r = taps.reach;
    std::vector<float> sum(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = -r; k <= r; ++k) {
            const float weight = taps.w[static_cast<std::size_t>(k + r)];
            const float* from = in.values.data() + static_cast<std::size_t>(Mirror(y + k, h)) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) sum[static_cast<std::size_t>(x)] += weight * from[x];
        }
        float* to = out.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) to[x] += gain * sum[static_cast<std::size_t>(x)];
    }
}

// The window sums A0 = Σ e(c + k) and A2 = Σ e(c + k) k² over k = -half .. half, moved along a
// line one sample at a time: with T_p the sums about the old centre over the new window,
// A0 = T0, A1 = T1 - T0 and A2 = T2 - 2 T1 + T0 about the new one.
struct Moments {
    double a0 = 0.0, a1 = 0.0, a2 = 0.0;
    void Start(double e, int k) {
        a0 += e;
        a1 += e * k;
        a2 += e * k * static_cast<double>(k);
    }
    void Move(double leaving, double entering, int half) {
        const double h = half, g = half + 1.0;
        const double t0 = a0 - leaving + entering;
        const double t1 = a1 + leaving * h + entering * g;
        const double t2 = a2 - leaving * h * h + entering * g * g;
        a0 = t0;
        a1 = t1 - t0;
        a2 = t2 - 2.0 * t1 + t0;
    }
};

// The widest Gaussian, taken as 1 - a k² over -half .. half: rows into `out`.
void WideRows(const Field& in, int half, double a, double norm, Field& out) {
    const int w = in.width;
    out = Field(w, in.height);
    std::vector<double> line(static_cast<std::size_t>(w + 2 * half + 1));
    for (int y = 0; y < in.height; ++y) {
        const float* row = in.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        MirroredLine(row, w, half, 1, line.data());
        Moments m;
        for (int k = -half; k <= half; ++k) m.Start(line[static_cast<std::size_t>(half + k)], k);
        float* to = out.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            to[x] = static_cast<float>((m.a0 - a * m.a2) / norm);
            m.Move(line[static_cast<std::size_t>(x)], line[static_cast<std::size_t>(x + 2 * half + 1)], half);
        }
    }
}

// The same down the columns, times `gain`, added to `out`.
void WideColumns(const Field& in, int half, double a, double norm, float gain, Field& out) {
    const int w = in.width, h = in.height;
    std::vector<Moments> m(static_cast<std::size_t>(w));
    auto row = [&](long long y) { return in.values.data() + static_cast<std::size_t>(Mirror(y, h)) * static_cast<std::size_t>(w); };
    for (int k = -half; k <= half; ++k) {
        const float* from = row(k);
        for (int x = 0; x < w; ++x) m[static_cast<std::size_t>(x)].Start(from[x], k);
    }
    for (int y = 0; y < h; ++y) {
        float* to = out.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const float* leaving = row(y - half);
        const float* entering = row(y + half + 1);
        for (int x = 0; x < w; ++x) {
            Moments& s = m[static_cast<std::size_t>(x)];
            to[x] += gain * static_cast<float>((s.a0 - a * s.a2) / norm);
            s.Move(leaving[x], entering[x], half);
        }
    }
}

// A narrow Gaussian directly, at the field's own samples.
void Narrow(const Field& in, double sigma, int half, float gain, Field& out) {
    const Taps taps = Trimmed(GaussTaps(sigma, half));
    Field rows;
    ConvolveRows(in, taps, rows);
    ConvolveColumns(rows, taps, gain, out);
}

// A Gaussian many samples wide over blocks of m x m samples (the field mirrored to fill the last
// ones), interpolated back bilinearly. A block's mean and the interpolation add m² / 12 and
// m² / 6 to the variance, which the Gaussian over the blocks leaves out.
void Blocked(const Field& in, double sigma, int half, int m, float gain, Field& out) {
    const int cw = (in.width + m - 1) / m, ch = (in.height + m - 1) / m;
    Field coarse(cw, ch);
    const float share = 1.0f / static_cast<float>(m * m);
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            float sum = 0.0f;
            for (int y = j * m; y < (j + 1) * m; ++y) {
                const float* row = in.values.data() + static_cast<std::size_t>(Mirror(y, in.height)) * static_cast<std::size_t>(in.width);
                for (int x = i * m; x < (i + 1) * m; ++x) sum += row[Mirror(x, in.width)];
            }
            coarse.At(i, j) = sum * share;
        }
    const double coarseSigma = std::sqrt(sigma * sigma - m * m / 4.0) / m;
    const int coarseHalf = std::max(1, static_cast<int>(std::lround(static_cast<double>(half) / m)));
    const Taps taps = Trimmed(GaussTaps(coarseSigma, coarseHalf));
    Field rows, blurred(cw, ch);
    ConvolveRows(coarse, taps, rows);
    ConvolveColumns(rows, taps, 1.0f, blurred);
    // Fine sample x lies at block coordinate (x + 0.5) / m - 0.5.
    std::vector<int> i0(static_cast<std::size_t>(in.width)), i1(i0.size());
    std::vector<float> tx(i0.size());
    for (int x = 0; x < in.width; ++x) {
        const double u = (x + 0.5) / m - 0.5;
        const double f = std::floor(u);
        i0[static_cast<std::size_t>(x)] = std::clamp(static_cast<int>(f), 0, cw - 1);
        i1[static_cast<std::size_t>(x)] = std::clamp(static_cast<int>(f) + 1, 0, cw - 1);
        tx[static_cast<std::size_t>(x)] = static_cast<float>(u - f);
    }
    std::vector<float> line(static_cast<std::size_t>(cw));
    for (int y = 0; y < in.height; ++y) {
        const double v = (y + 0.5) / m - 0.5;
        const double f = std::floor(v);
        const int j0 = std::clamp(static_cast<int>(f), 0, ch - 1), j1 = std::clamp(static_cast<int>(f) + 1, 0, ch - 1);
        const auto ty = static_cast<float>(v - f);
        for (int i = 0; i < cw; ++i) line[static_cast<std::size_t>(i)] = blurred.At(i, j0) + ty * (blurred.At(i, j1) - blurred.At(i, j0));
        float* to = out.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width);
        for (int x = 0; x < in.width; ++x) {
            const float a = line[static_cast<std::size_t>(i0[static_cast<std::size_t>(x)])];
            const float b = line[static_cast<std::size_t>(i1[static_cast<std::size_t>(x)])];
            to[x] += gain * (a + tx[static_cast<std::size_t>(x)] * (b - a));
        }
    }
}

}  // namespace

int KernelHalfSpan(double samplesPerDegree) {
    return std::max(1, static_cast<int>(std::lround(samplesPerDegree / 2.0)));
}

std::vector<double> LuminanceTaps(std::size_t which, double samplesPerDegree) {
    const int half = KernelHalfSpan(samplesPerDegree);
    const double sigma = Sigma(which, samplesPerDegree);
    if (which + 1 < LuminanceGaussians.size()) return GaussTaps(sigma, half);
    std::vector<double> taps(static_cast<std::size_t>(2 * half + 1));
    double sum = 0.0;
    for (int k = -half; k <= half; ++k) sum += taps[static_cast<std::size_t>(k + half)] = 1.0 - k * static_cast<double>(k) / (2.0 * sigma * sigma);
    for (double& w : taps) w /= sum;
    return taps;
}

Field FilterLuminance(const Field& field, double samplesPerDegree) {
    Field out(field.width, field.height);
    if (field.width <= 0 || field.height <= 0) return out;
    const int half = KernelHalfSpan(samplesPerDegree);
    const double total = WeightSum();
    for (std::size_t which = 0; which < LuminanceGaussians.size(); ++which) {
        const auto gain = static_cast<float>(LuminanceGaussians[which].weight / total);
        const double sigma = Sigma(which, samplesPerDegree);
        if (which + 1 == LuminanceGaussians.size()) {
            const double a = 1.0 / (2.0 * sigma * sigma);
            double norm = 0.0;
            for (int k = -half; k <= half; ++k) norm += 1.0 - a * k * static_cast<double>(k);
            Field rows;
            WideRows(field, half, a, norm, rows);
            WideColumns(rows, half, a, norm, gain, out);
        } else if (sigma >= BlockSigma) {
            Blocked(field, sigma, half, static_cast<int>(sigma / 4.0), gain, out);
        } else {
            Narrow(field, sigma, half, gain, out);
        }
    }
    return out;
}

}  // namespace ombrelo
