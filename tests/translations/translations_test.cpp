// SPDX-License-Identifier: GPL-3.0-or-later
// The translation catalogues: every text translated, with its placeholders and its access key,
// and both built into the program, where the language's own texts come out of them.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/qt/language.h"

namespace ombrelo {
namespace {

// One message of a catalogue. The type is the translation element's attribute of that name, such
// as "unfinished", and is empty for a finished text.
struct Entry {
    QString context, source, translation, type;
};

// Streams through the XML, starting a fresh entry at each message and storing it at the message's
// end tag. The checks are EXPECTs because gtest's ASSERTs need a function returning void; after a
// failure the entries read so far are still returned.
std::vector<Entry> ReadCatalogue(const QString& name) {
    QFile file(QStringLiteral(OMBRELO_TRANSLATIONS "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<Entry> entries;
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) entries.push_back(entry);
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        // A context's name stands ahead of its messages in the file, so the context is already
        // known here. Starting afresh keeps a message that lacks an element from inheriting the
        // previous one's text.
        if (xml.name() == QLatin1String("message")) entry = Entry{context, {}, {}, {}};
        if (xml.name() == QLatin1String("source")) entry.source = xml.readElementText();
        if (xml.name() == QLatin1String("translation")) {
            // Read before the text: readElementText moves on to the end tag, where the attributes
            // are gone. It also raises an error on a child element, which the check after the loop
            // reports.
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    return entries;
}

// A set, so a translation may reorder or repeat placeholders: "%2 of %1" matches "%1: %2". A
// single digit is read, so "%10" counts as %1.
QSet<QString> Placeholders(const QString& text) {
    QSet<QString> found;
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) found.insert(match.captured());
    return found;
}

// An ampersand directly before a character that is neither a space nor another ampersand: "E&xit"
// has a key, "R & D" has none.
bool HasAccessKey(const QString& text) {
    static const QRegularExpression key(QStringLiteral("&[^&\\s]"));
    return text.contains(key);
}

std::string Name(const Entry& entry) { return (entry.context + QStringLiteral(" / ") + entry.source).toStdString(); }

// An entry that fails here: run `cmake --build build --target update_translations`, then
// translate the new texts (Qt Linguist, or by hand in the .ts file).
TEST(Translations, EveryTextIsTranslated) {
    for (const char* catalogue : {"ombrelo_en.ts", "ombrelo_ja.ts"}) {
        const std::vector<Entry> entries = ReadCatalogue(QString::fromLatin1(catalogue));
        // Guards the loop below, which would pass without checking anything if the catalogue came
        // back empty.
        EXPECT_GT(entries.size(), 20u) << catalogue;
        for (const Entry& entry : entries) {
            EXPECT_TRUE(entry.type.isEmpty()) << catalogue << ": " << entry.type.toStdString() << ": " << Name(entry);
            EXPECT_FALSE(entry.translation.isEmpty()) << catalogue << ": no translation: " << Name(entry);
            EXPECT_EQ(Placeholders(entry.translation), Placeholders(entry.source)) << catalogue << ": " << Name(entry);
            // Only the presence of a key is compared, since its place and letter may differ
            // between languages, as in "終了(&X)" and "E&xit".
            EXPECT_EQ(HasAccessKey(entry.translation), HasAccessKey(entry.source)) << catalogue << ": " << Name(entry);
            EXPECT_EQ(entry.translation.contains(QLatin1Char('|')), entry.source.contains(QLatin1Char('|')))
                << catalogue << ": the hint's two parts: " << Name(entry);
        }
    }
}

class BuiltInTranslations : public ::testing::Test {
protected:
    // The installed language outlives a test, so English is put back after each one, even when an
    // expectation failed.
    void TearDown() override { InstallMessageLanguage(Language::English); }
};

// A text missing from the catalogue must come back unchanged. The code page literals are split
// before the "1" because a hex escape runs on over every following hex digit and would swallow it.
TEST_F(BuiltInTranslations, OurMessagesInJapaneseAndEnglish) {
    InstallMessageLanguage(Language::Japanese);
    EXPECT_EQ(Message::Tr("Permission denied"), "アクセス権がありません");
    EXPECT_EQ(Message::Tr("unknown option %1", {"-x"}), "不明なオプション -x");
    EXPECT_EQ(Message::Tr("a text no catalogue holds"), "a text no catalogue holds");
    // A message around code page 932 bytes is code page 932 as a whole.
    EXPECT_EQ(Message::TrCodePage("%1 (%2) is smaller than the minimum hole size %3: %4 holes", {"\x8A\xDB" "1", "1 mm", "2 mm", "3"}),
              "\x8A\xDB" "1" + Utf8ToCp932(" (1 mm) は最小の穴寸法 2 mm より小さいです: 3 穴"));
    InstallMessageLanguage(Language::English);
    EXPECT_EQ(Message::Tr("Permission denied"), "Permission denied");
    EXPECT_EQ(CurrentLanguage(), Language::English);
}

TEST_F(BuiltInTranslations, TheWindowsTextsInEnglishOnlyWhenAsked) {
    // A lambda, so the lookup runs anew at each call and sees the language installed by then. The
    // windows' source texts are Japanese, so the key passed is the Japanese text.
    const auto exitText = [] { return QCoreApplication::translate("ombrelo::TMainForm", "終了(&X)"); };
    InstallWindowLanguage(Language::English);
    EXPECT_EQ(exitText(), QStringLiteral("E&xit"));
    EXPECT_EQ(QCoreApplication::translate("ConditionsRules", "幅が狭すぎです"), QStringLiteral("The width is too narrow"));
    EXPECT_EQ(Message::Tr("Permission denied"), "Permission denied");
    // Back in Japanese the window text is its own source again, while the messages, whose sources
    // are English, now come out translated: this one call switches both.
    InstallWindowLanguage(Language::Japanese);
    EXPECT_EQ(exitText(), QStringLiteral("終了(&X)"));
    EXPECT_EQ(Message::Tr("Permission denied"), "アクセス権がありません");
}

}  // namespace
}  // namespace ombrelo
