// The prompts every handler uses instead of calling Qt's dialogs itself: message boxes, the input
// query, the open-picture and save dialogs. A Qt implementation and a scripted one for tests.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace ombrelo {

enum class MessageIcon { None, Stop };

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal message box with one OK button.
    virtual void MessageBox(QWidget* parent, const QString& text, const QString& title,
                            MessageIcon icon = MessageIcon::None) = 0;
    // The standard input query: at most 255 characters; nullopt when cancelled.
    virtual std::optional<QString> InputQuery(QWidget* parent, const QString& caption,
                                              const QString& prompt, const QString& start) = 0;
    // The open-picture dialog; starts with the name chosen last time. nullopt when cancelled.
    virtual std::optional<QString> OpenPicture(QWidget* parent) = 0;
    // A picture chosen without the dialog (named on the command line): the dialog starts with it
    // next time. Prompts without a dialog of their own have nothing to note.
    virtual void NotePicture(const QString&) {}
    // The save dialog: default extension without a dot, a proposed full name. nullopt when cancelled.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                            const QString& proposedName) = 0;
};

// The filter of the open-picture dialog, three entries, the first selected. Each entry is the
// label as the user sees it followed by the patterns Qt filters with, e.g.
// "すべてのイメージ (*.bmp;*.jpg) (*.bmp *.jpg)"; the dialog hides the trailing group.
QStringList OpenPictureFilters();

class QtPrompts final : public Prompts {
public:
    void MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override;
    std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& start) override;
    std::optional<QString> OpenPicture(QWidget* parent) override;
    void NotePicture(const QString& name) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                    const QString& proposedName) override;

private:
    QString lastPicture_;
    QString lastFilter_;
};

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
    std::vector<Call> calls;

    void MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override;
    std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& start) override;
    std::optional<QString> OpenPicture(QWidget* parent) override;
    void NotePicture(const QString& name) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                    const QString& proposedName) override;

    std::vector<Call> Messages() const;  // the message calls only, in order
};

// The prompts the program uses; the Qt ones unless a test has set its own.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);  // nullptr: back to the Qt ones

}  // namespace ombrelo
