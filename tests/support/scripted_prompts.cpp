// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted prompts' queues and record.
#include "support/scripted_prompts.h"

namespace ombrelo {

namespace {

// Both an empty queue and a queued nullopt come back as nullopt, so a handler sees a cancel either
// way, but only the queued one is used up. With {"a", nullopt} queued, the first call gives "a",
// the second removes the nullopt, and later calls keep returning nullopt without failing.
std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty() || !answers.front()) {
        if (!answers.empty()) answers.pop_front();
        return std::nullopt;
    }
    // Copied out before the pop, because pop_front destroys the element that front() refers to.
    QString answer = *answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

void ScriptedPrompts::MessageBox(QWidget*, const QString& text, const QString& title, MessageIcon icon) {
    calls.push_back({QStringLiteral("message"), text, title, QString(), icon});
}

std::optional<QString> ScriptedPrompts::InputQuery(QWidget*, const QString& caption, const QString& prompt,
                                                   const QString& start) {
    // Recorded before the queue is read, so a cancelled prompt leaves its call behind too. The
    // prompt goes into the text field and the caption into the title.
    calls.push_back({QStringLiteral("input"), prompt, caption, start, MessageIcon::None});
    std::optional<QString> answer = Next(inputAnswers);
    // A scripted answer longer than InputQueryMaxLength reaches the handler cut to that length. An
    // empty text stays an answer and is not turned into a cancel.
    if (answer) answer->truncate(InputQueryMaxLength);
    return answer;
}

std::optional<QString> ScriptedPrompts::OpenPicture(QWidget*) {
    calls.push_back({QStringLiteral("open"), QString(), QString(), QString(), MessageIcon::None});
    return Next(openAnswers);
}

void ScriptedPrompts::NotePicture(const QString& name) {
    calls.push_back({QStringLiteral("noted"), name, QString(), QString(), MessageIcon::None});
}

std::optional<QString> ScriptedPrompts::OpenJob(QWidget*, const QString& near) {
    calls.push_back({QStringLiteral("openjob"), near, QString(), QString(), MessageIcon::None});
    return Next(openJobAnswers);
}

std::optional<QString> ScriptedPrompts::OpenSchedule(QWidget*, const QString& near) {
    calls.push_back({QStringLiteral("openschedule"), near, QString(), QString(), MessageIcon::None});
    return Next(openScheduleAnswers);
}

std::optional<bool> ScriptedPrompts::YesNoCancel(QWidget*, const QString& text, const QString& title) {
    calls.push_back({QStringLiteral("question"), text, title, QString(), MessageIcon::None});
    // front() on an empty deque is undefined, so the empty queue is answered here, as Cancel.
    if (questionAnswers.empty()) return std::nullopt;
    const std::optional<bool> answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::SaveFile(QWidget*, const QString& defaultExtension,
                                                 const QString& proposedName) {
    calls.push_back({QStringLiteral("save"), proposedName, defaultExtension, QString(), MessageIcon::None});
    return Next(saveAnswers);
}

std::optional<ChosenFile> ScriptedPrompts::SaveFileOfType(QWidget* parent, const std::vector<FileType>& types,
                                                          std::size_t selected, const QString& proposedName) {
    offeredTypes.push_back(types);
    // SaveFile makes the record and takes the path, so both kinds of save dialog draw on
    // saveAnswers in one shared order. An index outside the types makes at() throw.
    const std::optional<QString> path = SaveFile(parent, types.at(selected).extension, proposedName);
    std::size_t type = selected;
    // A queued type is used up even when the path is a cancel, so saveTypes needs an entry for a
    // cancelled dialog as well to stay in step with saveAnswers.
    if (!saveTypes.empty()) {
        type = saveTypes.front();
        saveTypes.pop_front();
    }
    if (!path) return std::nullopt;
    return ChosenFile{*path, type};
}

std::vector<ScriptedPrompts::Call> ScriptedPrompts::Messages() const {
    std::vector<Call> messages;
    for (const Call& call : calls)
        if (call.kind == QLatin1String("message")) messages.push_back(call);
    return messages;
}

}  // namespace ombrelo
