// SPDX-License-Identifier: GPL-3.0-or-later
// Our own messages (file and system errors, memory, refused settings, warnings, the batch
// command's texts): written once, in English, and shown in the user's language.
//
// Every such text is a call `Message::Tr("English text with %1", {argument})`. The English is the
// source: without a translator installed (the engine's own tests, the batch command in English)
// it is shown as written. The window and the batch command install one backed by Qt's translation
// files (platform/qt/language.h), so these layers stay free of Qt. lupdate finds the calls by
// taking Tr and TrCodePage for its tr (platform/qt/CMakeLists.txt) and files them under the
// context "Message", which the declaration below (read by lupdate, never compiled) tells it;
// `cmake --build build --target update_translations` brings new texts into
// translations/ombrelo_ja.ts.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ombrelo {

// The two languages the program speaks.
enum class Language { Japanese, English };

struct Message {
#ifdef OMBRELO_LUPDATE_READS_THIS
    Q_DECLARE_TR_FUNCTIONS(Message)
#endif
    // The context the translation files keep these texts under.
    static constexpr const char* Context = "Message";

    // The text in the user's language (UTF-8), %1 .. %9 replaced by the arguments in one pass,
    // so an argument holding "%2" stays as it is. A placeholder without its argument is left.
    static std::string Tr(const char* english, std::initializer_list<std::string_view> arguments = {});
    // The same for a text that goes with code page 932 bytes (a die description, a setting's
    // value): the translated text is converted to code page 932 before the arguments go in.
    static std::string TrCodePage(const char* english, std::initializer_list<std::string_view> arguments = {});
};

// What an installed translator does: the translation of an English source (UTF-8), or the source
// itself when it has none; and the conversion of a translated UTF-8 text to code page 932.
struct Translator {
    std::function<std::string(const char* english)> translate;
    std::function<std::string(const std::string& utf8)> toCodePage;
};

// Installs the translator every later Message::Tr uses; an empty one shows the English again.
// Meant for start-up, before anything is translated (not thread safe).
void InstallTranslator(Translator translator);

// The window's own texts are Japanese, and their English lives in translations/ombrelo_en.ts.
// The Qt layers translate them with tr(); a text of the window kept in these layers (the
// conditions dialog's messages, shared with the batch command) is marked with this macro, which
// stands for the text itself and tells lupdate its context. The window translates it with
// QCoreApplication::translate(context, text).
#define OMBRELO_WINDOW_TEXT(context, text) text

// %1 .. %9 of `text` replaced by the arguments, in one pass.
std::string Substitute(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace ombrelo
