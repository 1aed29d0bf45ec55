// SPDX-License-Identifier: GPL-3.0-or-later
// The one-decimal words of a set of positions, formatted once for the writers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/number_format.h"

namespace ombrelo {

// A million hole lines copy the words of their column and row instead of formatting two numbers
// each. Every word sits in a slot of the same width, a multiple of 16 bytes, so copying one is a
// fixed number of 16-byte moves whatever its length.
class WordTable {
public:
    static constexpr std::size_t Chunk = 16;

    explicit WordTable(const std::vector<double>& values) {
        std::vector<char> words;
        std::vector<std::size_t> ends;
        char buffer[OneDecimalMaxLength];
        for (double value : values) {
            const char* end = WriteOneDecimal(buffer, value);
            const char* begin = buffer;
            words.insert(words.end(), begin, end);
            ends.push_back(words.size());
        }
        std::size_t longest = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) longest = std::max(longest, ends[i] - (i ? ends[i - 1] : 0));
        longest_ = longest;
        width_ = std::max<std::size_t>(Chunk, (longest + Chunk - 1) / Chunk * Chunk);
        slots_.assign(values.size() * width_, '\0');
        lengths_.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t begin = i ? ends[i - 1] : 0;
            lengths_[i] = static_cast<std::uint16_t>(ends[i] - begin);
            std::memcpy(&slots_[i * width_], words.data() + begin, lengths_[i]);
        }
    }

    std::size_t Longest() const { return longest_; }
    // Room a copy needs after its start: the slot's width.
    std::size_t Width() const { return width_; }

    // Copies word i to out, which has Width() bytes of room; returns the end of the word.
    char* CopyTo(char* out, std::size_t i) const {
        const char* slot = &slots_[i * width_];
        std::memcpy(out, slot, Chunk);  // the whole word, but on the largest sheets
        for (std::size_t k = Chunk; k < width_; k += Chunk) std::memcpy(out + k, slot + k, Chunk);
        return out + lengths_[i];
    }

private:
    std::vector<char> slots_;
    std::vector<std::uint16_t> lengths_;
    std::size_t width_ = Chunk;
    std::size_t longest_ = 0;
};

}  // namespace ombrelo
