// SPDX-License-Identifier: GPL-3.0-or-later
// The window's messages of what a sheet leaves out.
#include "app/left_out_message.h"

#include <QCoreApplication>

#include "platform/qt/prompts.h"

namespace ombrelo {

namespace {

// Turns the counts of holes a sheet leaves out into translated lines and the messages built from
// them. LeftOutLines makes the list that the other two share: TellLeftOut shows it before anything
// is written and answers whether writing may go on, and WrittenWithLeftOut adds it to the message
// of success. Lookups use the one context "LeftOut", which the marks at the call sites must repeat
// or the translation is not found.
QString Tr(const char* text) { return QCoreApplication::translate("LeftOut", text); }

}  // namespace

QStringList LeftOutLines(const LeftOut& leftOut, bool asked) {
    QStringList lines;
    // A zero count adds no line, so an empty list means there is nothing to tell; 12 holes put
    // "12" in place of %1.
    const auto say = [&lines](std::int64_t holes, const char* text) {
        if (holes > 0) lines << Tr(text).arg(holes);
    };
    say(leftOut.reach, QT_TRANSLATE_NOOP("LeftOut", "プレスが届かない穴: %1 個"));
    say(leftOut.clamp, QT_TRANSLATE_NOOP("LeftOut", "クランプにかかる穴: %1 個"));
    say(leftOut.edge, QT_TRANSLATE_NOOP("LeftOut", "シートの端にかかる穴: %1 個"));
    say(leftOut.rule, QT_TRANSLATE_NOOP("LeftOut", "材料の規則・プレスの能力を超える穴: %1 個"));
    if (!asked) return lines;
    say(leftOut.keepout, QT_TRANSLATE_NOOP("LeftOut", "禁止領域にかかる穴: %1 個"));
    say(leftOut.fixing, QT_TRANSLATE_NOOP("LeftOut", "固定穴に近い穴: %1 個"));
    say(leftOut.margin, QT_TRANSLATE_NOOP("LeftOut", "余白にかかる穴: %1 個"));
    return lines;
}

bool TellLeftOut(QWidget* parent, const LeftOut& leftOut, const SheetOptions& options, const ZonePlan& zones, double width) {
    const QStringList lines = LeftOutLines(leftOut);
    // The grip is tested first and its text shown alone: a sheet refused here does not get the
    // list of counts as well.
    if (const std::optional<std::string> grip = GripRefusal(options, zones, width)) {
        CurrentPrompts().MessageBox(parent, QString::fromStdString(*grip), QStringLiteral("Ombrelo"), MessageIcon::Stop);
        return false;
    }
    if (LeftOutRefusal(leftOut, options)) {
        // Under strict checking the text gives that as the reason; otherwise it points to the
        // option that allows writing the reachable holes only.
        const QString why = options.strict ? Tr(QT_TRANSLATE_NOOP("LeftOut", "抜けない穴があるため、厳密チェックにより書きません。"))
                                           : Tr(QT_TRANSLATE_NOOP("LeftOut", "プレスが届かない穴があるため書きません。届く穴だけ書くには、"
                                                                             "オプションの「届く穴だけ書く」をオンにしてください。"));
        CurrentPrompts().MessageBox(parent, why + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), QStringLiteral("Ombrelo"),
                                    MessageIcon::Stop);
        return false;
    }
    if (lines.isEmpty()) return true;
    // A notice, not a question: the result is true whatever the user does with the box.
    CurrentPrompts().MessageBox(parent, Tr(QT_TRANSLATE_NOOP("LeftOut", "次の穴は抜きません。")) + QLatin1Char('\n') +
                                            lines.join(QLatin1Char('\n')),
                                QStringLiteral("Ombrelo"));
    return true;
}

QString WrittenWithLeftOut(const QString& done, const std::vector<std::string>& files, const LeftOut& leftOut,
                           const SheetOptions& options, bool nameFiles) {
    const bool reported = LeftOutReported(options);
    if (!reported && !nameFiles) return done;
    QStringList text{done};
    for (const std::string& file : files) text << QString::fromStdString(file);
    if (!reported) return text.join(QLatin1Char('\n'));
    const QStringList lines = LeftOutLines(leftOut, true);
    // An empty list is stated outright here, where TellLeftOut would stay silent.
    text << (lines.isEmpty() ? Tr(QT_TRANSLATE_NOOP("LeftOut", "抜かなかった穴はありません。"))
                             : Tr(QT_TRANSLATE_NOOP("LeftOut", "抜かなかった穴:")) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    return text.join(QLatin1Char('\n'));
}

}  // namespace ombrelo
