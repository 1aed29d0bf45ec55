// Small pictures and a scripted conditions dialog for the engine tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/conditions.h"
#include "engine/picture.h"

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

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace ombrelo::test
