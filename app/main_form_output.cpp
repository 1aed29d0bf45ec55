// The two output commands of the main window: punch data framed by the fragments, and DXF.
#include <QApplication>
#include <QLocale>
#include <optional>
#include <string>

#include "app/main_form.h"
#include "core/fragments.h"
#include "dialog/conditions_dialog.h"
#include "engine/dxf.h"
#include "engine/error.h"
#include "engine/punch_data.h"
#include "platform/codepage.h"
#include "platform/qt/busy_cursor.h"
#include "platform/qt/prompts.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {

// The conditions dialog as the writers see it, with the busy cursor switched on once the values
// have been taken: the engine renders from then on, and the dialog itself must not show it.
class BusyAfterConfirm final : public ConditionsDialog {
public:
    BusyAfterConfirm(ConditionsDialog& dialog, std::optional<BusyCursor>& busy) : dialog_(dialog), busy_(busy) {}
    int EditPunchConditions(int widthPx, int heightPx) override {
        return dialog_.EditPunchConditions(widthPx, heightPx);
    }
    DialogValues Values() const override {
        DialogValues values = dialog_.Values();
        if (!busy_) busy_.emplace();
        return values;
    }

private:
    ConditionsDialog& dialog_;
    std::optional<BusyCursor>& busy_;
};

ConditionsDialog& TheConditionsDialog() {
    if (!SpanForm) throw Error("The conditions dialog has not been created");
    return *SpanForm;
}

// The user's decimal separator for the header line; "." where code page 932 cannot hold it.
std::string LocaleDecimalSeparator() {
    const std::string separator = QLocale().decimalPoint().toStdString();
    return FitsCp932(separator) ? Utf8ToCp932(separator) : std::string(".");
}

std::optional<std::string> AskTarget(QWidget* parent, const char* extension) {
    const std::string proposed = ProposedFileName(ImageFileName.toStdString(), std::string(".") + extension);
    const std::optional<QString> chosen =
        CurrentPrompts().SaveFile(parent, QLatin1String(extension), QString::fromStdString(proposed));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

// Writes the blocks; true when done. A failure is told with the file's name and reason, and the
// old file stays as it was.
bool WriteOutput(QWidget* parent, const std::string& path, std::initializer_list<std::string_view> blocks) {
    try {
        BusyCursor busy;
        WriteFileReplacing(path, blocks);
        return true;
    } catch (const Error& error) {
        CurrentPrompts().MessageBox(parent, QString::fromUtf8(error.what()), QStringLiteral("Ombrelo"),
                                    MessageIcon::Stop);
        return false;
    }
}

}  // namespace

void TMainForm::Button_OutputClick() {
    if (!CheckPictureLoaded()) return;
    std::string start;
    ReadFragmentFile(start, StartFileName.toStdString());
    std::string body;
    {
        const PunchDataOptions options{Delimiter, LocaleDecimalSeparator()};
        std::optional<BusyCursor> busy;
        BusyAfterConfirm dialog(TheConditionsDialog(), busy);
        MakePunchData(body, ViewPicture(), dialog, options);
    }
    // Read after the dialog has closed: an edit made while it was open counts for this output.
    std::string stop;
    ReadFragmentFile(stop, StopFileName.toStdString());
    if (body.empty()) return;

    const std::optional<std::string> path = AskTarget(this, "nct");
    if (!path) return;
    if (!WriteOutput(this, *path, {start, body, stop})) return;
    CurrentPrompts().MessageBox(this, QStringLiteral("パンチファイルを作成しました"), QStringLiteral("Ombrelo"));
}

void TMainForm::Button_dxfClick() {
    if (!CheckPictureLoaded()) return;
    std::string text;
    {
        std::optional<BusyCursor> busy;
        BusyAfterConfirm dialog(TheConditionsDialog(), busy);
        MakeDxfData(text, ViewPicture(), dialog);
    }
    if (text.empty()) return;

    const std::optional<std::string> path = AskTarget(this, "dxf");
    if (!path) return;
    if (!WriteOutput(this, *path, {text})) return;
    CurrentPrompts().MessageBox(this, QStringLiteral("DXFファイルを作成しました"), QStringLiteral("Ombrelo"));
}

}  // namespace ombrelo
