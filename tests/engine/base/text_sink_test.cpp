// SPDX-License-Identifier: GPL-3.0-or-later
// The string sink's request for the room of a large text, and the text it holds.
#include "engine/base/text_sink.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ombrelo {
namespace {

struct Asked {
    const char* data;
    std::size_t bytes;
};
std::vector<Asked>& AskedFor() {
    static std::vector<Asked> asked;
    return asked;
}

TEST(StringSink, AsksForTheRoomOfALargeTextOnlyAndKeepsTheText) {
    SetLargeBufferAdvice([](void* data, std::size_t bytes) { AskedFor().push_back({static_cast<const char*>(data), bytes}); });
    struct Case {
        std::size_t expected;
        bool asked;
    } cases[] = {{0, false}, {1000, false}, {StringSink::LargeText - 100, false}, {StringSink::LargeText, true}, {3 * StringSink::LargeText, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        AskedFor().clear();
        std::string text = "head:";
        StringSink sink(text);
        sink.Expect(c.expected);
        ASSERT_EQ(AskedFor().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The room after what the text holds, within what it reserved, and at least what was expected.
            EXPECT_EQ(AskedFor()[0].data, text.data() + 5);
            EXPECT_GE(AskedFor()[0].bytes, c.expected);
            EXPECT_LE(AskedFor()[0].bytes, text.capacity() - 5);
        }
        const std::string block(4096, 'x');
        for (int i = 0; i < 3; ++i) sink.Write(block);
        EXPECT_EQ(text, "head:" + std::string(3 * 4096, 'x'));
    }
    // Without a request installed, none is made.
    SetLargeBufferAdvice(nullptr);
    AskedFor().clear();
    std::string text;
    StringSink(text).Expect(2 * StringSink::LargeText);
    EXPECT_TRUE(AskedFor().empty());
}

}  // namespace
}  // namespace ombrelo
