// SPDX-License-Identifier: GPL-3.0-or-later
// Bit masks of the bytes of a row that hold given values, 64 bytes to a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrelo {

inline std::size_t MaskWords(std::size_t bytes) { return (bytes + 63) / 64; }

// The set bits of a word, without a call where the processor has no instruction for it.
inline std::int64_t CountBits(std::uint64_t m) {
#if defined(__POPCNT__)
    return __builtin_popcountll(m);
#else
    m = m - ((m >> 1) & 0x5555555555555555u);
    m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
    m = (m + (m >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<std::int64_t>((m * 0x0101010101010101u) >> 56);
#endif
}

// For each of count values, MaskWords(n) words at out + k * stride: bit i of word w is set when
// bytes[64 * w + i] == values[k]. Bits past n are clear.
inline void EqualMasks(const std::uint8_t* bytes, std::size_t n, const std::uint8_t* values, std::size_t count,
                       std::uint64_t* out, std::size_t stride) {
    const std::size_t words = MaskWords(n);
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint8_t* from = bytes + 64 * w;
        const std::size_t valid = n - 64 * w < 64 ? n - 64 * w : 64;
        std::uint8_t tail[64];
        if (valid < 64) {
            // The last word's bytes copied out, so that no load reads past the row.
            std::memcpy(tail, from, valid);
            for (std::size_t i = valid; i < 64; ++i) tail[i] = 0;
            from = tail;
        }
        const std::uint64_t keep = valid < 64 ? (std::uint64_t{1} << valid) - 1 : ~std::uint64_t{0};
#if defined(__SSE2__)
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        for (std::size_t k = 0; k < count; ++k) {
            const __m128i v = _mm_set1_epi8(static_cast<char>(values[k]));
            const auto m0 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b0, v))));
            const auto m1 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b1, v))));
            const auto m2 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b2, v))));
            const auto m3 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b3, v))));
            out[k * stride + w] = (m0 | m1 << 16 | m2 << 32 | m3 << 48) & keep;
        }
#else
        for (std::size_t k = 0; k < count; ++k) {
            std::uint64_t m = 0;
            for (std::size_t i = 0; i < 64; ++i) m |= static_cast<std::uint64_t>(from[i] == values[k]) << i;
            out[k * stride + w] = m & keep;
        }
#endif
    }
}

}  // namespace ombrelo
