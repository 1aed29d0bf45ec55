// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 to and from UTF-8 through the C library's iconv.
#include "platform/codepage.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "engine/base/error.h"
#include "engine/base/message.h"

namespace ombrelo {
namespace {

// One converter per direction and thread: opening one loads tables, which is slow beside the
// short texts converted here.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)), from_(from), to_(to) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (Open()) ::iconv_close(cd_);
    }

    // Converts as far as it can. Gives the errno that stopped it (0 when all went through) and
    // leaves in holding what is left.
    int Convert(std::string_view& in, std::string& out) {
        if (!Open()) throw Error(Message::Tr("The conversion from %1 to %2 is not available", {from_, to_}));
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        int error = 0;
        while (inLeft > 0) {
            char buffer[4096];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                error = errno;
                break;
            }
        }
        in = std::string_view(inPtr, inLeft);
        return error;
    }

private:
    bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
    const char* from_;
    const char* to_;
};

Converter& FromUtf8() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& ToUtf8() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

bool IsCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::string_view rest = utf8;
    if (FromUtf8().Convert(rest, out) != 0) {
        throw Error(Message::Tr("\"%1\" cannot be written in code page 932", {utf8}));
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    std::string_view rest = cp932;
    while (ToUtf8().Convert(rest, out) != 0 && !rest.empty()) {
        // A lead byte with a trail byte is one unassigned character; anything else is one bad byte.
        const auto first = static_cast<unsigned char>(rest[0]);
        const bool pair = rest.size() >= 2 && IsCp932LeadByte(first) && IsCp932TrailByte(static_cast<unsigned char>(rest[1]));
        out += replacement;
        rest.remove_prefix(pair ? 2 : 1);
    }
    return out;
}

bool FitsCp932(std::string_view utf8) {
    std::string out;
    std::string_view rest = utf8;
    return FromUtf8().Convert(rest, out) == 0;
}

}  // namespace ombrelo
