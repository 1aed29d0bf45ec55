// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 (Shift-JIS) at the edges: file contents are code page 932 bytes, the user
// interface and messages work in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

// First byte of a double-byte character in code page 932.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Throws Error naming the text when code page 932 cannot hold it.
std::string Utf8ToCp932(std::string_view utf8);
// Bytes that are no valid code page 932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// True when the UTF-8 text has a code page 932 form.
bool FitsCp932(std::string_view utf8);

}  // namespace ombrelo
