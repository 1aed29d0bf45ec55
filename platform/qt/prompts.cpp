// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt prompts (message box, input query, file dialogs) and the scripted ones the tests use.
#include "platform/qt/prompts.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ombrelo {

namespace {


// Asks the user through modal Qt dialogs and hands the answer back as an optional, empty when the
// prompt was cancelled. Callers reach the prompts through CurrentPrompts, which gives the object
// set by SetPrompts or, while this pointer is null, one built-in QtPrompts. That object lives on
// between calls, and so the picture prompt can reopen with the last file and filter. The other
// file prompts take their starting point from the caller and remember nothing.
Prompts* currentPrompts = nullptr;

}  // namespace

QStringList OpenPictureFilters() {
    // The dialog shows each label as it stands; Qt reads the patterns from the last bracketed
    // group, separated by blanks, so the label's own "(*.bmp;*.jpg)" is only text.
    return {
        QCoreApplication::translate("OpenPictureDialog", "すべてのイメージ (*.bmp;*.jpg) (*.bmp *.jpg)"),
        QCoreApplication::translate("OpenPictureDialog", "ビットマップ (*.bmp) (*.bmp)"),
        QStringLiteral("JPEG (*.jpg) (*.jpg)"),
    };
}

// Counts lines as line breaks plus one, so "a\nb\nc" has three; a break at the very end counts as
// one more, empty line.
bool MessageShowsAsList(const QString& text) { return text.count(QLatin1Char('\n')) + 1 > MessageListLines; }

void QtPrompts::MessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) {
    // A long text goes into a list that scrolls, where a plain message box could outgrow the
    // screen. The icon is not used in this form.
    if (MessageShowsAsList(text)) {
        QDialog dialog(parent);
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        QStringList lines = text.split(QLatin1Char('\n'));
        // takeFirst also removes the heading from the lines, so it has to run before the rest are
        // added to the list.
        auto* first = new QLabel(lines.takeFirst(), &dialog);
        first->setTextFormat(Qt::PlainText);
        first->setWordWrap(true);
        auto* list = new QListWidget(&dialog);
        list->addItems(lines);
        list->setMinimumWidth(480);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        layout->addWidget(first);
        layout->addWidget(list);
        layout->addWidget(buttons);
        dialog.exec();
        return;
    }
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok, parent);
    // Texts carry file names and the user's entries: "<b>" in one is shown, not obeyed.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// OK with an empty box gives an empty string, which is not the same answer as the empty optional
// for a cancelled prompt.
std::optional<QString> QtPrompts::InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& start) {
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    // The limit holds for the starting text too: a longer one is cut.
    edit->setMaxLength(InputQueryMaxLength);
    edit->setText(start);
    // With everything selected, the first key typed replaces the starting text.
    edit->selectAll();
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // キャンセル in the window's language whether or not Qt's own texts are translated; it, Esc and
    // the close box all answer that the prompt was cancelled.
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("InputQuery", "キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(300);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text();
}

// Starts in the folder of the last picture, with that file and the last filter selected. Both are
// kept in members and change here only after a file was accepted, so a cancelled dialog leaves
// them alone.
std::optional<QString> QtPrompts::OpenPicture(QWidget* parent) {
    QFileDialog dialog(parent);
    // Qt's own dialog, so the labels appear exactly as written and the patterns still filter.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = OpenPictureFilters();
    dialog.setNameFilters(filters);
    // The remembered filter is compared as text with the labels, translation included; the first
    // filter serves until one has been accepted.
    dialog.selectNameFilter(lastFilter_.isEmpty() ? filters.front() : lastFilter_);
    if (!lastPicture_.isEmpty()) {
        dialog.setDirectory(QFileInfo(lastPicture_).absolutePath());
        dialog.selectFile(lastPicture_);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    lastPicture_ = chosen.front();
    lastFilter_ = dialog.selectedNameFilter();
    return lastPicture_;
}

// Sets where the next OpenPicture starts, for a picture that was not chosen in that dialog. The
// remembered filter does not change.
void QtPrompts::NotePicture(const QString& name) { lastPicture_ = name; }

std::optional<QString> QtPrompts::OpenJob(QWidget* parent, const QString& near) {
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("OpenJobDialog", "ジョブ (*.ombrelo) (*.ombrelo)")});
    // Only the folder of the given file is used: "/jobs/a.ombrelo" opens the dialog in "/jobs"
    // with nothing selected. An empty name leaves the folder to Qt.
    if (!near.isEmpty()) dialog.setDirectory(QFileInfo(near).absolutePath());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
}

// Works as OpenJob does, with a second filter that shows all files; the one for tables comes first
// and is thus the one in force at the start.
std::optional<QString> QtPrompts::OpenSchedule(QWidget* parent, const QString& near) {
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("OpenScheduleDialog", "寸法表 (*.csv) (*.csv)"),
                           QCoreApplication::translate("OpenScheduleDialog", "すべてのファイル (*) (*)")});
    if (!near.isEmpty()) dialog.setDirectory(QFileInfo(near).absolutePath());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
}

// Yes gives true, No gives false, and Cancel gives an empty optional. A caller has to test whether
// there is an answer before it reads the bool.
std::optional<bool> QtPrompts::YesNoCancel(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    // Esc and the close box now count as Cancel, so closing the question never passes for a No.
    box.setEscapeButton(QMessageBox::Cancel);
    // The button texts are set by hand, so they follow the window's language even where Qt's own
    // translation is not loaded.
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("YesNoCancel", "はい(&Y)"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("YesNoCancel", "いいえ(&N)"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("YesNoCancel", "キャンセル"));
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return true;
    if (answer == QMessageBox::No) return false;
    return std::nullopt;
}

std::optional<QString> QtPrompts::SaveFile(QWidget* parent, const QString& defaultExtension,
                                           const QString& proposedName) {
    QFileDialog dialog(parent);
    // The commands write over an existing file without asking first.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only to a name typed without an extension; one typed with another extension is kept.
    dialog.setDefaultSuffix(defaultExtension);
    if (!proposedName.isEmpty()) {
        const QFileInfo proposed(proposedName);
        // An absolute proposal also picks the folder. A bare name such as "plan.dxf" fills in the
        // name and leaves the folder to the dialog.
        if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposedName);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
}

// Returns the chosen path together with the index of its type. The type comes from the filter in
// force, not from the extension of the name, so the two can differ when the user types an
// extension by hand.
std::optional<ChosenFile> QtPrompts::SaveFileOfType(QWidget* parent, const std::vector<FileType>& types,
                                                    std::size_t selected, const QString& proposedName) {
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    // A label "Drawing" with the extension "dxf" becomes "Drawing (*.dxf)". These strings are also
    // the way back to the type, by their position in the list, so filters and types must keep the
    // same order.
    for (const FileType& type : types) filters << type.label + QStringLiteral(" (*.") + type.extension + QLatin1Char(')');
    dialog.setNameFilters(filters);
    // The selected index must be within types, which therefore cannot be empty.
    dialog.selectNameFilter(filters.at(static_cast<qsizetype>(selected)));
    dialog.setDefaultSuffix(types.at(selected).extension);
    if (!proposedName.isEmpty()) {
        const QFileInfo proposed(proposedName);
        if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposedName);
    }
    // Another type chosen: its extension for a name typed without one, and in the name proposed.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index < 0) return;
        const QString extension = types[static_cast<std::size_t>(index)].extension;
        dialog.setDefaultSuffix(extension);
        const QStringList names = dialog.selectedFiles();
        if (names.isEmpty()) return;
        const QFileInfo name(names.front());
        // Swaps only the last extension: "plan.v2.dxf" becomes "plan.v2.csv" when the csv type is
        // chosen. With no name typed the dialog may report its folder, and the isDir test keeps
        // that from being turned into a file name.
        if (!name.fileName().isEmpty() && !name.isDir()) dialog.selectFile(name.completeBaseName() + QLatin1Char('.') + extension);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // A filter text that is not in the list falls back to the type selected at the start.
    const qsizetype type = filters.indexOf(dialog.selectedNameFilter());
    return ChosenFile{chosen.front(), type < 0 ? selected : static_cast<std::size_t>(type)};
}

// The built-in prompts are made on the first call and kept until the program ends, also while
// others are set in their place.
Prompts& CurrentPrompts() {
    static QtPrompts qtPrompts;
    return currentPrompts ? *currentPrompts : qtPrompts;
}

// The object is not owned and must outlive its use here; nullptr brings the built-in prompts back.
void SetPrompts(Prompts* prompts) { currentPrompts = prompts; }

}  // namespace ombrelo
