// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 to and from UTF-8 through the system's own converters, by way of UTF-16.
#include "platform/codepage.h"

#include <algorithm>

#include <windows.h>

#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/win32_text.h"

namespace ombrelo {
namespace {

constexpr UINT ShiftJis = 932;

bool IsCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The code page 932 form of the UTF-8 text; false when the text is no valid UTF-8 or has a
// character the code page lacks. No "best fit" stands in for a missing character: a near look-alike
// in a die's name would name another die.
bool ToCp932(std::string_view utf8, std::string& out) {
    out.clear();
    std::wstring wide;
    if (!WideFromUtf8(utf8, wide)) return false;
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(ShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<std::size_t>(n));
    ::WideCharToMultiByte(ShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &usedDefault);
    return !usedDefault;
}

// The UTF-8 form of code page 932 bytes that are all valid; false otherwise.
bool FromCp932(std::string_view cp932, std::string& out) {
    out.clear();
    if (cp932.empty()) return true;
    const int size = static_cast<int>(cp932.size());
    const int n = ::MultiByteToWideChar(ShiftJis, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (::MultiByteToWideChar(ShiftJis, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), n) != n) return false;
    out = Utf8FromWide(wide);
    return true;
}

// Single bytes that Windows maps to characters of its own (U+0080, private use) but that are no
// characters of code page 932 elsewhere, so they read as bad bytes here too.
bool IsStrayByte(unsigned char c) { return c == 0x80 || c == 0xA0 || c >= 0xFD; }

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!ToCp932(utf8, out)) throw Error(Message::Tr("\"%1\" cannot be written in code page 932", {utf8}));
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    const bool stray = std::any_of(cp932.begin(), cp932.end(), [](char c) { return IsStrayByte(static_cast<unsigned char>(c)); });
    if (!stray && FromCp932(cp932, out)) return out;
    // Character by character: a lead byte with a trail byte is one unassigned character, anything
    // else that does not convert is one bad byte; each becomes U+FFFD.
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    out.clear();
    out.reserve(cp932.size() + cp932.size() / 2);
    std::string piece;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto first = static_cast<unsigned char>(cp932[i]);
        const bool pair = i + 1 < cp932.size() && IsCp932LeadByte(first) &&
                          IsCp932TrailByte(static_cast<unsigned char>(cp932[i + 1]));
        const std::size_t length = pair ? 2 : 1;
        if (first < 0x80) {
            out += static_cast<char>(first);
        } else if (!pair && IsStrayByte(first)) {
            out += replacement;
        } else if (FromCp932(cp932.substr(i, length), piece)) {
            out += piece;
        } else {
            out += replacement;
        }
        i += length;
    }
    return out;
}

bool FitsCp932(std::string_view utf8) {
    std::string out;
    return ToCp932(utf8, out);
}

}  // namespace ombrelo
