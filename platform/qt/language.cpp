// SPDX-License-Identifier: GPL-3.0-or-later
// The program's translations: our messages, the window's texts and Qt's own.
#include "platform/qt/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <string>

#include "platform/codepage.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

// Held for the program's lifetime; each load replaces what a translator held before.
struct Translators {
    QTranslator messages;  // English source -> Japanese
    QTranslator window;    // Japanese source -> English
    QTranslator qt;        // Qt's own texts
    Language language = Language::Japanese;
    bool qtLoaded = false;
};

Translators& Held() {
    static Translators* translators = new Translators;  // outlives the application object
    return *translators;
}

std::string TranslateMessage(const char* english) {
    const QString translated = Held().messages.translate(Message::Context, english);
    return translated.isEmpty() ? std::string(english) : translated.toStdString();
}

}  // namespace

void InstallMessageLanguage(Language language) {
    Translators& held = Held();
    held.language = language;
    // The system's own reasons for the errors we have no text of follow the language where the
    // system has it.
    SetSystemReasonsLanguage(language == Language::English);
    if (language == Language::Japanese && held.messages.load(QStringLiteral(":/i18n/ombrelo_ja.qm"))) {
        InstallTranslator({TranslateMessage, [](const std::string& utf8) { return Utf8ToCp932(utf8); }});
    } else {
        InstallTranslator({});
    }
}

void InstallWindowLanguage(Language language, const QString& qtTranslations) {
    InstallMessageLanguage(language);
    Translators& held = Held();
    QCoreApplication::removeTranslator(&held.window);
    QCoreApplication::removeTranslator(&held.qt);
    if (language == Language::English && held.window.load(QStringLiteral(":/i18n/ombrelo_en.qm")))
        QCoreApplication::installTranslator(&held.window);
    // Qt's texts are English at the source; only the Japanese window needs its translation.
    const QString folder = qtTranslations.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : qtTranslations;
    held.qtLoaded = language == Language::Japanese && held.qt.load(QStringLiteral("qtbase_ja"), folder);
    if (held.qtLoaded) QCoreApplication::installTranslator(&held.qt);
}

Language CurrentLanguage() { return Held().language; }

bool QtTextsTranslated() { return Held().qtLoaded; }

}  // namespace ombrelo
