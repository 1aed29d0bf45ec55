// SPDX-License-Identifier: GPL-3.0-or-later
// Our own messages in the user's language, through the installed translator.
#include "engine/base/message.h"

#include <utility>

namespace ombrelo {

namespace {

// English text is looked up through one process-wide translator, then its placeholders are filled
// in. InstallTranslator replaces that shared object without a lock, and a text already made keeps
// its language.
Translator& Installed() {
    static Translator translator;
    return translator;
}

}  // namespace

void InstallTranslator(Translator translator) { Installed() = std::move(translator); }

std::string Substitute(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A final '%', "%0" and "%%" are copied as written; "%12" is %1 followed by a plain '2'.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < arguments.size()) {
                result += *(arguments.begin() + index);
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::string Message::Tr(const char* english, std::initializer_list<std::string_view> arguments) {
    const Translator& translator = Installed();
    // Calling an empty std::function would throw, hence the test; the temporary string outlives
    // the call that views it.
    return Substitute(translator.translate ? translator.translate(english) : std::string(english), arguments);
}

std::string Message::TrCodePage(const char* english, std::initializer_list<std::string_view> arguments) {
    const Translator& translator = Installed();
    if (!translator.translate) return Substitute(english, arguments);
    std::string text = translator.translate(english);
    // Arguments already hold code page 932 bytes, so converting after substitution would misread
    // them as UTF-8.
    if (translator.toCodePage) text = translator.toCodePage(text);
    return Substitute(text, arguments);
}

}  // namespace ombrelo
