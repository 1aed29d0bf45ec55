// SPDX-License-Identifier: GPL-3.0-or-later
// The picture as the engine sees it: a width, a height and the colour of one pixel at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace ombrelo {

// A colour is 0x00BBGGRR: red in the lowest byte. Reads outside the picture give this value,
// which GrayLevel reads as white.
inline constexpr std::uint32_t InvalidColour = 0xFFFFFFFFu;

class Picture {
public:
    virtual ~Picture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Colour at column x, row y ((0, 0) is the top-left pixel), top byte 0; InvalidColour outside.
    virtual std::uint32_t Pixel(long long x, long long y) const = 0;
    // Row-major pixels, Width() per row, as RGBX bytes (R, G, B, then a byte of no meaning),
    // or nullptr when the picture has no such array. Lets the grid walk skip the virtual call.
    virtual const std::uint32_t* Pixels() const { return nullptr; }
};

static_assert(std::endian::native == std::endian::little,
              "the raster keeps pixels as RGBX bytes read as little-endian 32-bit values");

// Leaves the elements of a vector as they come from the allocator when it grows, so a raster that
// a reader is about to overwrite costs no pass over its memory, and pages a failed read never
// reached are never touched.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};

// A picture held in memory: row-major, 4 bytes per pixel in the byte order R, G, B, X. Read as a
// little-endian 32-bit value that is 0xXXBBGGRR; Pixel() masks X off. The same memory can be shown
// by Qt as QImage::Format_RGBX8888 and filled by libjpeg as JCS_EXT_RGBX without a conversion.
class Raster final : public Picture {
public:
    Raster() = default;
    // White all over.
    Raster(int width, int height) : width_(width), height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu) {}
    // For a reader that writes every pixel itself: the pixels start undefined.
    struct Unfilled {};
    Raster(int width, int height, Unfilled) : width_(width), height_(height) {
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::uint32_t Pixel(long long x, long long y) const override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return InvalidColour;
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)] & 0x00FFFFFFu;
    }
    const std::uint32_t* Pixels() const override { return pixels_.data(); }

    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Row(y)[x] = 0xFF000000u | (std::uint32_t{b} << 16) | (std::uint32_t{g} << 8) | r;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> pixels_;
};

}  // namespace ombrelo
