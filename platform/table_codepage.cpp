// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 to and from UTF-8 by our own table (platform/cp932_table.h), for a C library
// whose iconv has no code page 932 of its own: the same bytes as posix_codepage.cpp gives on Linux.
#include "platform/table_codepage.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/cp932_table.h"

namespace ombrelo {
namespace {

bool IsCp932TrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The character of a double-byte code, 0 when it has none.
std::uint32_t DoubleByte(unsigned char lead, unsigned char trail) {
    if (!IsCp932LeadByte(lead) || trail < 0x40 || trail > 0xFC) return 0;
    const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
    return cp932::Double[static_cast<std::size_t>(row) * 189 + (trail - 0x40)];
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The next character of well-formed UTF-8 (no overlong form, no surrogate), or -1.
long NextCharacter(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) return text[i++] == '\0' ? 0 : first;
    int length = 0;
    std::uint32_t code = 0, least = 0;
    if ((first & 0xE0) == 0xC0) length = 2, code = first & 0x1F, least = 0x80;
    else if ((first & 0xF0) == 0xE0) length = 3, code = first & 0x0F, least = 0x800;
    else if ((first & 0xF8) == 0xF0) length = 4, code = first & 0x07, least = 0x10000;
    else return -1;
    if (i + static_cast<std::size_t>(length) > text.size()) return -1;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += static_cast<std::size_t>(length);
    return static_cast<long>(code);
}

// Appends the code of a character; false when code page 932 has none.
bool AppendCode(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return true;
    }
    const auto* end = std::end(cp932::Encoded);
    const auto* found = std::lower_bound(std::begin(cp932::Encoded), end, code << 16);
    if (found == end || (*found >> 16) != code) return false;
    const std::uint32_t bytes = *found & 0xFFFFu;
    if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
    return true;
}

bool Convert(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const long code = NextCharacter(utf8, i);
        if (code < 0 || !AppendCode(out, static_cast<std::uint32_t>(code))) return false;
    }
    return true;
}

}  // namespace

std::string TableUtf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    if (!Convert(utf8, out)) throw Error(Message::Tr("\"%1\" cannot be written in code page 932", {utf8}));
    return out;
}

std::string TableCp932ToUtf8(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto first = static_cast<unsigned char>(cp932[i]);
        if (first < 0x80) {
            out += static_cast<char>(first);
            ++i;
        } else if (first >= 0xA1 && first <= 0xDF) {
            AppendUtf8(out, 0xFF61u + (first - 0xA1u));
            ++i;
        } else {
            const bool pair = i + 1 < cp932.size() && IsCp932LeadByte(first) &&
                              IsCp932TrailByte(static_cast<unsigned char>(cp932[i + 1]));
            const std::uint32_t code = pair ? DoubleByte(first, static_cast<unsigned char>(cp932[i + 1])) : 0;
            // A lead byte with a trail byte is one character, known or not; anything else one bad byte.
            AppendUtf8(out, code != 0 ? code : 0xFFFDu);
            i += pair ? 2 : 1;
        }
    }
    return out;
}

bool TableFitsCp932(std::string_view utf8) {
    std::string out;
    return Convert(utf8, out);
}

}  // namespace ombrelo
