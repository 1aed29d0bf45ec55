// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts every handler uses instead of calling Qt's dialogs itself: message boxes, the input
// query, the open-picture and save dialogs. A Qt implementation and a scripted one for tests.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace ombrelo {

// The input query takes at most this many characters.
inline constexpr int InputQueryMaxLength = 255;

enum class MessageIcon { None, Stop };

// A file type the save dialog offers: its label and the extension (without a dot) it writes.
struct FileType {
    QString label;
    QString extension;
};

// A name chosen in the save dialog, and the index of the file type chosen with it.
struct ChosenFile {
    QString path;
    std::size_t type = 0;
};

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
    // The open dialog of job files (*.ombrelo), starting in the folder of `near` when given.
    // nullopt when cancelled.
    virtual std::optional<QString> OpenJob(QWidget* parent, const QString& near) = 0;
    // The open dialog of a schedule of faces (*.csv), starting in the folder of `near` when given.
    // nullopt when cancelled.
    virtual std::optional<QString> OpenSchedule(QWidget* parent, const QString& near) = 0;
    // A question with Yes, No and Cancel: true for Yes, false for No, nullopt for Cancel (and
    // Esc or the close box).
    virtual std::optional<bool> YesNoCancel(QWidget* parent, const QString& text, const QString& title) = 0;
    // The save dialog: default extension without a dot, a proposed full name. nullopt when cancelled.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                            const QString& proposedName) = 0;
    // The save dialog offering `types`, `selected` chosen to begin with; the extension follows the
    // type chosen. Prompts without a dialog of their own ask SaveFile for the selected type.
    virtual std::optional<ChosenFile> SaveFileOfType(QWidget* parent, const std::vector<FileType>& types,
                                                     std::size_t selected, const QString& proposedName) {
        const std::optional<QString> path = SaveFile(parent, types.at(selected).extension, proposedName);
        if (!path) return std::nullopt;
        return ChosenFile{*path, selected};
    }
};

// The filter of the open-picture dialog, three entries, the first selected. Each entry is the
// label as the user sees it followed by the patterns Qt filters with, e.g.
// "すべてのイメージ (*.bmp;*.jpg) (*.bmp *.jpg)"; the dialog hides the trailing group.
QStringList OpenPictureFilters();

// A message of more lines than a box can show on a small screen: QtPrompts shows its first line
// above a list of the others that scrolls.
inline constexpr int MessageListLines = 8;
bool MessageShowsAsList(const QString& text);

class QtPrompts final : public Prompts {
public:
    void MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override;
    std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& start) override;
    std::optional<QString> OpenPicture(QWidget* parent) override;
    void NotePicture(const QString& name) override;
    std::optional<QString> OpenJob(QWidget* parent, const QString& near) override;
    std::optional<QString> OpenSchedule(QWidget* parent, const QString& near) override;
    std::optional<bool> YesNoCancel(QWidget* parent, const QString& text, const QString& title) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& defaultExtension,
                                    const QString& proposedName) override;
    std::optional<ChosenFile> SaveFileOfType(QWidget* parent, const std::vector<FileType>& types, std::size_t selected,
                                             const QString& proposedName) override;

private:
    QString lastPicture_;
    QString lastFilter_;
};

// The prompts the program uses; the Qt ones unless a test has set its own.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);  // nullptr: back to the Qt ones

}  // namespace ombrelo
