// SPDX-License-Identifier: GPL-3.0-or-later
// Prompts for the tests: answers from queues and a record of every call, so that each path of a
// handler runs offscreen without a human.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "platform/qt/prompts.h"

namespace ombrelo {

// Answers from queues and records every call, so a handler's every path runs without a human.
class ScriptedPrompts final : public Prompts {
public:
    struct Call {
        QString kind;   // "message", "input", "open", "noted", "save"
        QString text;   // message text, input prompt, the noted picture, save's proposed name
        QString title;  // message title, input caption, save's default extension
        QString start;  // the input's starting text
        MessageIcon icon = MessageIcon::None;
    };

    // An answer: a text, or nullopt for cancel.
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> openJobAnswers;
    std::deque<std::optional<QString>> openScheduleAnswers;
    std::deque<std::optional<bool>> questionAnswers;  // Yes, No, or nullopt for Cancel; Cancel when empty
    std::deque<std::size_t> saveTypes;  // the file type chosen with each answer; the selected one when empty
    std::vector<std::vector<FileType>> offeredTypes;  // what each save dialog with types offered
    std::vector<Call> calls;

    void MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override;
    std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& start) override;
    std::optional<QString> OpenPicture(QWidget* parent) override;
    void NotePicture(const QString& name) override;
    // "openjob" with the folder it starts near; "question" with the text and title.
    std::optional<QString> OpenJob(QWidget* parent, const QString& near) override;
    // "openschedule" with the file it starts near.
    std::optional<QString> OpenSchedule(QWidget* parent, const QString& near) override;
    std::optional<bool> YesNoCancel(QWidget* parent, const QString& text, const QString& title) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                    const QString& proposedName) override;
    // Noted as a "save" call with the selected type's extension.
    std::optional<ChosenFile> SaveFileOfType(QWidget* parent, const std::vector<FileType>& types, std::size_t selected,
                                             const QString& proposedName) override;

    std::vector<Call> Messages() const;  // the message calls only, in order
};

}  // namespace ombrelo
