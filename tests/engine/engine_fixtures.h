// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures and a scripted conditions dialog for the engine tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/text_sink.h"
#include "engine/grid/conditions.h"
#include "engine/grid/picture.h"

namespace ombrelo::test {

// A raster of one gray value everywhere.
inline Raster UniformRaster(int width, int height, std::uint8_t gray) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) raster.SetPixel(x, y, gray, gray, gray);
    return raster;
}

// The same pixels without the array, so every read goes through Pixel(); remembers each read.
class PixelOnlyPicture final : public Picture {
public:
    explicit PixelOnlyPicture(const Raster& raster) : raster_(raster) {}
    int Width() const override { return raster_.Width(); }
    int Height() const override { return raster_.Height(); }
    std::uint32_t Pixel(long long x, long long y) const override {
        reads.emplace_back(x, y);
        return raster_.Pixel(x, y);
    }
    mutable std::vector<std::pair<long long, long long>> reads;

private:
    const Raster& raster_;
};

// Answers the writers' dialog calls from a script and remembers the size it was shown with.
class FakeConditionsDialog final : public ConditionsDialog {
public:
    FakeConditionsDialog(int result, DialogValues values) : result_(result), values_(std::move(values)) {}
    int EditPunchConditions(int widthPx, int heightPx) override {
        shownWith.emplace_back(widthPx, heightPx);
        return result_;
    }
    DialogValues Values() const override {
        ++valuesCalls;
        return values_;
    }
    std::vector<std::pair<int, int>> shownWith;
    mutable int valuesCalls = 0;

private:
    int result_;
    DialogValues values_;
};

inline PunchConditions Conditions(double width, double height, double pitch, bool honeycomb,
                                  std::vector<DieEntry> dies = {"D5.0=T50"}) {
    PunchConditions conditions;
    conditions.Width = width;
    conditions.Height = height;
    conditions.Pitch = pitch;
    conditions.Honeycomb = honeycomb;
    conditions.Dies = std::move(dies);
    return conditions;
}

// A seeded noisy picture of up to 40 x 40 pixels on a sheet from a few millimetres up, with up to
// nine dies "D0=T0", "D1=T1", ... whose levels change from point to point.
struct SeededSheet {
    Raster picture;
    PunchConditions conditions;
};

inline SeededSheet MakeSeededSheet(std::mt19937& random) {
    const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 40);
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto gray = static_cast<std::uint8_t>(random() % 256);
            picture.SetPixel(x, y, gray, gray, gray);
        }
    const double sheet = std::vector<double>{9.0, 35.0, 99.0, 640.0, 12345.5}[random() % 5];
    const double pitch = sheet / (2.0 + static_cast<double>(random() % 30)) + 0.01 * (random() % 7);
    std::vector<DieEntry> dies;
    for (std::size_t k = 0, n = 1 + random() % 9; k < n; ++k) dies.push_back("D" + std::to_string(k) + "=T" + std::to_string(k));
    const bool honeycomb = random() % 2 == 1;
    return {std::move(picture), Conditions(sheet, sheet * height / width, pitch, honeycomb, std::move(dies))};
}

// A sink that keeps the text and the size of every block it was handed.
class BlockRecorder final : public TextSink {
public:
    void Write(std::string_view block) override {
        sizes.push_back(block.size());
        text.append(block);
    }
    std::vector<std::size_t> sizes;
    std::string text;
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace ombrelo::test
