// SPDX-License-Identifier: GPL-3.0-or-later
// Lines composed straight into a buffer and handed to a sink a block at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/base/text_sink.h"

namespace ombrelo {

// The buffer has room for a block and one line more: a writer asks for Out(), writes at most a
// line's room there and says where it ended; a block's worth goes to the sink at once. The sink
// may change between blocks (a post's program split into files): flush before To().
class LineBlocks {
public:
    explicit LineBlocks(std::size_t lineRoom, TextSink* sink = nullptr)
        : buffer_(new char[TextSink::BlockSize + lineRoom]), sink_(sink) {}

    void To(TextSink* sink) { sink_ = sink; }

    // Where the next line goes; it must end within the line room.
    char* Out() { return buffer_.get() + size_; }
    void Written(char* end) {
        size_ = static_cast<std::size_t>(end - buffer_.get());
        if (size_ >= TextSink::BlockSize) Flush();
    }
    void Append(std::string_view text) {
        while (!text.empty()) {
            const std::size_t n = std::min(text.size(), TextSink::BlockSize - size_);
            std::memcpy(buffer_.get() + size_, text.data(), n);
            text.remove_prefix(n);
            size_ += n;
            if (size_ >= TextSink::BlockSize) Flush();
        }
    }
    // Text already made elsewhere goes to the sink as it stands, a block at a time, after what the
    // buffer holds: no copy of it is made, but for short texts, which are not worth a block.
    void Pass(std::string_view text) {
        if (text.size() < 16 * 1024) {
            Append(text);
            return;
        }
        Flush();
        while (!text.empty()) {
            const std::size_t n = std::min(text.size(), TextSink::BlockSize);
            sink_->Write(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    void Flush() {
        if (size_ == 0) return;
        sink_->Write(std::string_view(buffer_.get(), size_));
        size_ = 0;
    }

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    TextSink* sink_;
};

}  // namespace ombrelo
