// SPDX-License-Identifier: GPL-3.0-or-later
// The machine, post and fragment editors: the text, the reader's verdict as it is typed, what the
// file makes, and saving through the safe writer.
#include "dialog/profile_editors.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/profiles/machine_profile.h"
#include "core/profiles/post_file.h"
#include "engine/base/error.h"
#include "engine/grid/hole_grid.h"
#include "engine/write/post_writer.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/prompts.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {

// For names and paths, which are UTF-8 throughout this code; file contents and the readers'
// messages go through FromCp932 instead.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A code page 932 text for the window; bytes it cannot read are shown one by one, as Latin-1.
QString FromCp932(const std::string& bytes) {
    // The conversion throws on a byte sequence outside the code page, and a damaged file must
    // still open in the editor.
    try {
        return Utf8(Cp932ToUtf8(bytes));
    } catch (const std::exception&) {
        // Latin-1 gives every byte a character of its own, so this branch cannot fail in turn.
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
}

// Reads in binary so that CR LF arrives unchanged for Choose to detect. A file that cannot be
// opened gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a new file starts from: every key of a press at its default, or a post's frame.
QString NewMachineText() {
    // The values come from a default Machine, so the template follows when a default changes. Name
    // and Clamps are left blank for the user, and HitRate is a fixed 300. Each arg call fills the
    // lowest marker left, so the calls must stay in the order %1 to %13.
    const Machine m;
    return QStringLiteral("[MACHINE]\nName=\nTravelX=%1\nTravelY=%2\nClamps=\nClampWidth=%3\nClampDepth=%4\nClampClear=%5\n"
                          "SpeedX=%6\nSpeedY=%7\nAcceleration=%8\nHitRate=300\nToolChange=%9\nReposition=%10\n"
                          "SheetLoad=%11\nRepositions=%12\nRepositionMax=%13\n")
        .arg(m.travelX).arg(m.travelY).arg(m.clampWidth).arg(m.clampDepth).arg(m.clampClear).arg(m.speedX)
        .arg(m.speedY).arg(m.acceleration).arg(m.toolChange).arg(m.reposition).arg(m.sheetLoad).arg(m.repositions)
        .arg(m.repositionMax);
}

QString NewPostText() {
    // Never passed through arg, so the lone % lines are kept as program text and the names in
    // braces are left for the post writer to fill.
    return QStringLiteral("[settings]\nDecimals=1\n\n[start]\n%\n({sheet_width} x {sheet_height})\n\n[end]\nM30\n%\n");
}

// The sheet a post's sample program is written for: 40 x 30 mm at a pitch of 10, two dies, the
// dark half on the right.
struct SampleSheet {
    // Kept beside the grid because MakePostProgram needs both, and they have to describe the same
    // sheet.
    PunchConditions conditions;
    HoleGrid grid;
    SampleSheet() {
        conditions.Width = 40;
        conditions.Height = 30;
        conditions.Pitch = 10;
        conditions.Dies = {"D5.0=T50", "SQ8=T51"};
        Raster picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // One pixel per millimetre, in three upright bands: columns 0 to 9 white, 10 to 24
                // a gray of 100, 25 to 39 almost black at 10.
                const std::uint8_t gray = x < 10 ? 255 : x < 25 ? 100 : 10;
                picture.SetPixel(x, y, gray, gray, gray);
            }
        // Comes last, since the grid is computed from the finished picture and conditions.
        grid = BuildHoleGrid(picture, conditions);
    }
};

}  // namespace

MachineDrawing::MachineDrawing(QWidget* parent) : QWidget(parent) { setMinimumSize(320, 200); }

// Takes its own copy, so the caller's machine may go away; nullopt empties the drawing. The
// painting itself happens later, from the event loop.
void MachineDrawing::Show(const std::optional<Machine>& machine) {
    machine_ = machine;
    update();
}

// Maps the table's millimetres to pixels with one scale for both axes, then draws the reach, the
// dead zones and the clamps over them.
void MachineDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!machine_) return;
    const Machine& m = *machine_;
    // The table's reach from the origin (bottom left), with room for the clamps below and beside.
    double right = m.travelX, top = m.travelY;
    // A clamp may stand out past the travel: centre 2480, width 100 and clearance 10 need 2540 mm
    // even when TravelX is 2500.
    for (double c : m.clamps) right = std::max(right, c + m.clampWidth / 2 + m.clampClear);
    const double margin = 12.0;
    // The smaller ratio wins, so that both directions fit. In a widget of 320 x 200, 2500 x 1250
    // mm gives min(296 / 2500, 176 / 1250) = 0.1184 pixels per mm.
    const double scale = std::min((width() - 2 * margin) / right, (height() - 2 * margin) / top);
    // Written as a negation so that NaN leaves here too, along with a widget no larger than its
    // margins.
    if (!(scale > 0.0)) return;
    // The machine's y runs upwards from the bottom left while the widget's runs downwards, hence
    // the subtraction from the height.
    auto at = [&](double x, double y) { return QPointF(margin + x * scale, height() - margin - y * scale); };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 90, 200), 1.5, Qt::DashLine));
    painter.drawRect(QRectF(at(0, m.travelY), at(m.travelX, 0)));
    // Filled before the clamps, which would otherwise be tinted by the translucent red.
    for (const DeadZone& zone : DeadZones(m, 0.0)) {
        // The upper left corner is x0 with y1, because at() turns y over; with y0 first the
        // rectangle would have a negative height.
        painter.fillRect(QRectF(at(zone.x0, zone.y1), at(zone.x1, zone.y0)), QColor(220, 40, 40, 110));
    }
    painter.setPen(QPen(Qt::black, 1.0));
    for (double c : m.clamps) {
        painter.fillRect(QRectF(at(c - m.clampWidth / 2, m.clampDepth), at(c + m.clampWidth / 2, 0)), QColor(60, 60, 60));
    }
}

// Builds the window for one kind of file, fills the list and loads its first entry. The fragments'
// two paths are handed in, while the folders of machines and posts are derived from the settings
// file's path.
TProfileEditor::TProfileEditor(Kind kind, std::string settingsPath, std::string start, std::string stop, QWidget* parent)
    : QDialog(parent), kind_(kind), settingsPath_(std::move(settingsPath)), start_(std::move(start)), stop_(std::move(stop)) {
    setObjectName(QStringLiteral("ProfileEditor"));
    setWindowTitle(kind == Kind::Machine ? tr("機械の編集") : kind == Kind::Post ? tr("ポストの編集") : tr("段取りファイルの編集"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    FileChoice = new QComboBox(this);
    FileChoice->setObjectName(QStringLiteral("FileChoice"));
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    // The fragments are two fixed files, so their name is not for editing.
    FileName->setEnabled(kind != Kind::Fragments);
    top->addWidget(new QLabel(tr("ファイル"), this));
    top->addWidget(FileChoice, 1);
    top->addWidget(new QLabel(tr("名前"), this));
    top->addWidget(FileName, 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = Text->font();
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFamily(QStringLiteral("monospace"));
    Text->setFont(fixed);
    middle->addWidget(Text, 1);
    // Only a machine gets the drawing and only a post the sample; Check must not touch either for
    // another kind.
    if (kind == Kind::Machine) {
        Drawing = new MachineDrawing(this);
        Drawing->setToolTip(tr("届く範囲（青の破線）、クランプ（黒）とデッドゾーン（赤）"));
        middle->addWidget(Drawing, 1);
    } else if (kind == Kind::Post) {
        Sample = new QPlainTextEdit(this);
        Sample->setObjectName(QStringLiteral("Sample"));
        Sample->setReadOnly(true);
        Sample->setFont(fixed);
        Sample->setLineWrapMode(QPlainTextEdit::NoWrap);
        Sample->setToolTip(tr("40 x 30 mm、ピッチ 10、ダイ 2 本の見本の板のプログラム"));
        middle->addWidget(Sample, 1);
    }
    layout->addLayout(middle, 1);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Status);
    auto* buttons = new QHBoxLayout;
    // The keys, their units and ranges are the help's topic of the file; F1 opens it too.
    const int topic = kind == Kind::Machine ? 110 : kind == Kind::Post ? 160 : 70;
    SetHelpContext(this, topic);
    InstallHelpKey(this);
    auto* keys = new QPushButton(tr("キーの説明(&K)"), this);
    keys->setObjectName(QStringLiteral("Keys"));
    connect(keys, &QPushButton::clicked, this, [this, topic] { ShowHelpContext(this, topic); });
    buttons->addWidget(keys);
    buttons->addStretch(1);
    SaveButton = new QPushButton(tr("保存(&S)"), this);
    CloseButton = new QPushButton(tr("閉じる"), this);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(900, 560);

    // Filled before the signal is connected, because the first item added to an empty box changes
    // the current index and would call Choose too early.
    for (const std::string& name : Names()) FileChoice->addItem(Utf8(name), Utf8(name));
    // The empty data marks the entry for a new file, which is how Choose knows it. It stays last
    // in the list, and Save relies on that.
    if (kind != Kind::Fragments) FileChoice->addItem(tr("（新規）"), QString());
    connect(FileChoice, &QComboBox::currentIndexChanged, this, &TProfileEditor::Choose);
    connect(Text, &QPlainTextEdit::textChanged, this, [this] { Check(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called by hand after everything is connected, so the first text is loaded and checked as
    // well. With no files listed, index 0 is the new entry.
    Choose(0);
}

// Gives the names without folder or extension for machines and posts; PathOf turns them back into
// paths.
std::vector<std::string> TProfileEditor::Names() const {
    switch (kind_) {
        case Kind::Machine: {
            std::vector<std::string> names;
            for (const MachineListing& listing : ListMachineProfiles(MachinesFolderFor(settingsPath_))) names.push_back(listing.name);
            return names;
        }
        case Kind::Post: return ListPosts(PostsFolderFor(settingsPath_));
        case Kind::Fragments: break;
    }
    return {"start.nct", "stop.nct"};
}

std::string TProfileEditor::PathOf(const QString& name) const {
    const std::string n = name.toStdString();
    switch (kind_) {
        case Kind::Machine: return MachineProfilePath(MachinesFolderFor(settingsPath_), n);
        // Joined as filesystem paths and returned as UTF-8, the form the other functions here
        // expect.
        case Kind::Post: return Utf8Of(PathFromUtf8(PostsFolderFor(settingsPath_)) / PathFromUtf8(n + std::string(PostFileExtension)));
        case Kind::Fragments: break;
    }
    // Any name other than stop.nct leads to the start fragment; the name field is locked for this
    // kind, so only the two listed names arrive.
    return n == "stop.nct" ? stop_ : start_;
}

// Loads the entry into the editor, or a template for the new one. Setting the text runs Check
// through textChanged.
void TProfileEditor::Choose(int index) {
    const QString name = FileChoice->itemData(index).toString();
    // Set before the text, because Check reads the name when the text changes; the other way round
    // it would judge the new text under the old name.
    FileName->setText(name);
    if (name.isEmpty()) {
        Text->setPlainText(kind_ == Kind::Machine ? NewMachineText() : NewPostText());
        return;
    }
    const std::string bytes = FileBytes(PathOf(name));
    // A single CR LF marks the whole file. The editor works with LF alone, and Save puts the pairs
    // back for a fragment.
    crlf_ = bytes.find("\r\n") != std::string::npos;
    QString text = FromCp932(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text->setPlainText(text);
}

// Encodes the text as Save does, reads it with the program's own reader for that kind and shows
// the result in the status line. The return value is true when nothing was refused or warned
// about.
bool TProfileEditor::Check() {
    // Shows the message and passes the flag through, so each branch can report and return in one
    // statement.
    auto verdict = [this](const QString& text, bool good) {
        Status->setText(text);
        Status->setStyleSheet(good ? QString() : QStringLiteral("color: red"));
        return good;
    };
    std::string bytes;
    try {
        bytes = Utf8ToCp932(Text->toPlainText().toStdString());
    } catch (const std::exception&) {
        // Takes away the drawing of the last readable text, which no longer matches what is typed.
        if (Drawing) Drawing->Show(std::nullopt);
        return verdict(tr("シフト JIS（コードページ 932）で書けない文字があります。"), false);
    }
    // The readers want a file name even before one is entered.
    const QString name = FileName->text().isEmpty() ? QStringLiteral("new") : FileName->text();
    if (kind_ == Kind::Fragments) {
        // Line breaks plus one, so "a" and a break and "b" count as 2; empty text is 0, not 1. A
        // fragment has no syntax to check, so its verdict is always good.
        const qsizetype lines = Text->toPlainText().isEmpty() ? 0 : Text->toPlainText().count(QLatin1Char('\n')) + 1;
        return verdict(tr("%1 行（シフト JIS、改行 %2）").arg(lines).arg(crlf_ ? QStringLiteral("CR LF") : QStringLiteral("LF")), true);
    }
    if (kind_ == Kind::Post) {
        try {
            // The name goes in as code page 932, like the text, since it can come back in the
            // reader's error message, which FromCp932 decodes.
            const PostTemplate post = ParsePost(bytes, Utf8ToCp932(name.toStdString()) + std::string(PostFileExtension));
            // Built once, on the first check of a post, and reused at each later keystroke.
            static const SampleSheet sheet;
            PostValues values;
            values.thickness = 1.0;
            values.material = "SPCC";
            values.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
            StringParts parts(name.toStdString() + post.settings.extension);
            MakePostProgram(parts, sheet.grid, sheet.conditions, post, values);
            QString sample;
            // The writer may divide the program into several texts; they are shown one after
            // another.
            for (const std::string& part : parts.texts) sample += FromCp932(part);
            Sample->setPlainText(sample);
            return verdict(tr("読めます。見本の板のプログラムを右に示します。"), true);
        } catch (const std::exception& error) {
            Sample->clear();
            return verdict(FromCp932(error.what()), false);
        }
    }
    // A machine: read as the program reads it, from a file of its name.
    QTemporaryDir dir;
    // The reader takes a path, not a text, so the bytes go into a temporary folder that is removed
    // when this function returns.
    const std::string path = Utf8Of(PathFromUtf8(dir.path().toStdString()) / PathFromUtf8(name.toStdString() + ".ini"));
    {
        // The inner block closes the stream, so that everything is on disk before the profile is
        // read.
        std::ofstream out(PathFromUtf8(path), std::ios::binary);
        out << bytes;
    }
    std::vector<std::string> warnings;
    try {
        const Machine machine = ReadMachineProfile(path, 1'000'000, warnings);
        Drawing->Show(machine);
        // A machine with warnings is still drawn, but its verdict is red and false.
        if (!warnings.empty()) {
            QStringList lines;
            for (const std::string& warning : warnings) lines << FromCp932(warning);
            return verdict(lines.join(QLatin1Char('\n')), false);
        }
        return verdict(tr("読めます: %1（届く範囲 %2 x %3 mm、クランプ %4 個）")
                           .arg(FromCp932(machine.name))
                           .arg(machine.travelX)
                           .arg(machine.travelY)
                           .arg(machine.clamps.size()),
                       true);
    } catch (const std::exception& error) {
        Drawing->Show(std::nullopt);
        return verdict(FromCp932(error.what()), false);
    }
}

// Writes the text under the name in the field and adds a new name to the list. It returns false,
// after a message, when the name, the encoding or the writing fails.
bool TProfileEditor::Save() {
    const QString name = FileName->text().trimmed();
    const std::string utf8 = name.toStdString();
    // Machines and posts have rules of their own for a name; for a fragment it only has to be
    // present.
    const bool named = kind_ == Kind::Machine ? IsMachineName(utf8) : kind_ == Kind::Post ? IsPostName(utf8) : !name.isEmpty();
    if (!named) {
        CurrentPrompts().MessageBox(this, tr("名前を入れてください（/ を含まず、. で始まらない名前）。"), QStringLiteral("Ombrelo"));
        return false;
    }
    std::string bytes;
    try {
        QString text = Text->toPlainText();
        // Done before the conversion and only for fragments read with CR LF, so that such a file
        // keeps its line ends.
        if (kind_ == Kind::Fragments && crlf_) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Converted before the file is touched: a character outside the code page leaves the old
        // file as it was.
        bytes = Utf8ToCp932(text.toStdString());
    } catch (const std::exception&) {
        CurrentPrompts().MessageBox(this, tr("シフト JIS（コードページ 932）で書けない文字があります。"), QStringLiteral("Ombrelo"));
        return false;
    }
    const std::string path = PathOf(name);
    try {
        std::error_code ignored;
        // The folder may not exist before the first save. An error here is dropped because the
        // write that follows then fails and is reported.
        std::filesystem::create_directories(PathFromUtf8(path).parent_path(), ignored);
        WriteFileReplacing(path, bytes);
    } catch (const std::exception& error) {
        CurrentPrompts().MessageBox(this, FromCp932(error.what()), QStringLiteral("Ombrelo"));
        return false;
    }
    Status->setText(tr("保存しました: %1").arg(Utf8(path)));
    Status->setStyleSheet(QString());
    if (FileChoice->findData(name) < 0) {
        // Without the block, selecting the new entry would call Choose and load the file again
        // over the text being edited.
        const QSignalBlocker block(FileChoice);
        // A new name goes in front of the entry for a new file: with two files and that entry the
        // count is 3 and the position 2.
        FileChoice->insertItem(FileChoice->count() - (kind_ == Kind::Fragments ? 0 : 1), name, name);
        FileChoice->setCurrentIndex(FileChoice->findData(name));
    }
    return true;
}

}  // namespace ombrelo
