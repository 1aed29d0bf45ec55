// SPDX-License-Identifier: GPL-3.0-or-later
// Where the writers hand their text: a block at a time, so that an output need not be held whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ombrelo {

// What the system may be asked for a large buffer about to be filled, such as backing it with
// large pages so that it fills with far fewer page faults. A program installs the request its
// system knows at its start (platform/process.h: AskForLargePages); none is made until then.
using LargeBufferAdvice = void (*)(void* data, std::size_t bytes);
void SetLargeBufferAdvice(LargeBufferAdvice advice);
// The request installed, made for the buffer; nothing without one.
void AdviseLargeBuffer(void* data, std::size_t bytes);

// Blocks arrive in order; each one may be a few bytes or about BlockSize. A sink that cannot take
// a block throws Error, and the writer stops there.
class TextSink {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << 20;

    virtual ~TextSink() = default;
    virtual void Write(std::string_view block) = 0;
    // A writer that knows about how many bytes are to come says so once, before its first block.
    virtual void Expect(std::size_t /*bytes*/) {}
};

// Appends every block to a string.
class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view block) override { text_.append(block); }
    // Room for it all at once, within reason: pages never written cost nothing, and the text is
    // not copied as it grows.
    // A text of many megabytes asks for its room as a large buffer.
    void Expect(std::size_t bytes) override {
        text_.reserve(text_.size() + std::min(bytes, std::size_t{1} << 30));
        const std::size_t room = text_.capacity() - text_.size();
        if (room >= LargeText) AdviseLargeBuffer(text_.data() + text_.size(), room);
    }
    static constexpr std::size_t LargeText = std::size_t{8} << 20;

private:
    std::string& text_;
};

// Drops every block and counts the bytes: for measuring a writer, and for sizes.
class CountingSink final : public TextSink {
public:
    void Write(std::string_view block) override { bytes_ += block.size(); }
    std::size_t Bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

}  // namespace ombrelo
