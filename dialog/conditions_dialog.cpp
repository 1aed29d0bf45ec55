// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions dialog: its controls, the preparation before every output, the width/height
// coupling, the OK checks and stores, and the die list editor.
#include "dialog/conditions_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QWindow>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/settings/options.h"
#include <map>
#include "core/settings/settings.h"
#include "core/settings/conditions_rules.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/picture_fit.h"
#include "platform/codepage.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/prompts.h"
#include "platform/qt/window_font.h"
#include "dialog/dimension_drawing.h"
#include "dialog/options_pane.h"
#include "dialog/preview_pane.h"
#include "dialog/preview_texts.h"
#include "dialog/report_pane.h"

namespace ombrelo {

TSpanForm* SpanForm = nullptr;
double AspectRatio = 0.0;
bool CouplingActive = false;

namespace {

constexpr int ClientWidth = 282;
constexpr int ClientHeight = 399;
constexpr int ListRowHeight = 12;
constexpr int PreviewWidth = 860;  // what the open preview adds to the right
constexpr std::string_view PreviewKey = "Preview";
constexpr std::string_view PreviewSizeKey = "PreviewSize";  // WxH of the dialog with the preview open
constexpr std::string_view PreviewMaximizedKey = "PreviewMaximized";  // 1: it was maximised
// "W,H": the width of the report's side and the height of the dies' table, once moved.
constexpr std::string_view PreviewSplitKey = "PreviewSplit";

// The flags of the classic dialog; with the preview open it can be maximised as well.
constexpr Qt::WindowFlags ClassicFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
constexpr Qt::WindowFlags OpenFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;

// "1400x800" as a size; an invalid size for anything else.
QSize SizeNamed(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return {};
    int w = 0, h = 0;
    const auto [we, wErr] = std::from_chars(text.data(), text.data() + x, w);
    const auto [he, hErr] = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (wErr != std::errc() || hErr != std::errc() || we != text.data() + x || he != text.data() + text.size()) return {};
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
}

// "520,140" as two numbers; nullopt for anything else.
std::optional<std::pair<int, int>> SplitNamed(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    int a = 0, b = 0;
    const auto [ae, aErr] = std::from_chars(text.data(), text.data() + comma, a);
    const auto [be, bErr] = std::from_chars(text.data() + comma + 1, text.data() + text.size(), b);
    if (aErr != std::errc() || bErr != std::errc() || ae != text.data() + comma || be != text.data() + text.size()) return std::nullopt;
    if (a <= 0 || b <= 0) return std::nullopt;
    return std::pair{a, b};
}

// Qt names no desktop colour, and most Linux desktops draw a wallpaper; this is the classic one.
const QColor DesktopColour(0x00, 0x80, 0x80);

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A text of the dialog kept in core/ (conditions_rules.h), in the window's language.
QString WindowText(std::string_view text) {
    return QCoreApplication::translate(WindowTextContext, std::string(text).c_str());
}

TIniFile& Settings() {
    if (!IniFile) throw Error(Message::Tr("The settings file is not open"));
    return *IniFile;
}

// Rows of the list box are 12 pixels high whatever the font's line spacing.
class FixedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListRowHeight};
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // The captions size themselves to their text, as the form's labels do; the places were
    // measured with a narrower font, and a caption cut short would be unreadable.
    label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Enter in a field must not end the dialog: no button is a default one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A padlock, shut (the sizes follow each other) or open, drawn for the dialog's 12-pixel font.
QPixmap PadlockPixmap(bool shut, const QColor& ink) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(16, 24) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.6));
    painter.setBrush(Qt::NoBrush);
    // The shackle: an arch over the body, its right leg lifted out when open.
    QPainterPath shackle;
    const qreal lift = shut ? 0.0 : 4.0;
    shackle.moveTo(4.5, 13.0);
    shackle.lineTo(4.5, 8.0 - lift);
    shackle.arcTo(QRectF(4.5, 4.0 - lift, 7.0, 8.0), 180.0, -180.0);
    shackle.lineTo(11.5, shut ? 13.0 : 10.0 - lift);
    painter.drawPath(shackle);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(2.5, 12.5, 11.0, 9.0), 1.5, 1.5);
    return pixmap;
}

void SetIfDifferent(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

QString FormatOneDecimal(long long n) { return Q(WholeWithOneDecimal(n)); }


TSpanForm::TSpanForm(QWidget* parent)
    : QDialog(parent, ClassicFlags) {
    SpanForm = this;  // reachable while its own creation runs, as the other windows are
    setObjectName(QStringLiteral("SpanForm"));
    setWindowTitle(tr("パンチ加工条件"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(WindowFont(12));
    SetHelpContext(this, 30);  // the help's topics: the conditions, the die list
    InstallHelpKey(this);

    Label1 = MakeLabel(this, "Label1", tr("①巾寸法"), {9, 13, 48, 12});
    Label2 = MakeLabel(this, "Label2", tr("②縦寸法"), {9, 32, 48, 12});
    Label3 = MakeLabel(this, "Label3", tr("③中心（原点）X"), {9, 51, 79, 12});
    Label4 = MakeLabel(this, "Label4", tr("④中心（原点）Y"), {9, 70, 79, 12});
    Label5 = MakeLabel(this, "Label5", QStringLiteral("⑤Pitch"), {9, 92, 38, 12});
    Label3->setEnabled(false);
    Label4->setEnabled(false);

    Edit_haba = MakeEdit(this, "Edit_haba", {96, 11, 72, 20});
    Edit_tate = MakeEdit(this, "Edit_tate", {96, 30, 72, 20});
    Edit_ctrX = MakeEdit(this, "Edit_ctrX", {96, 49, 72, 20});
    Edit_ctrY = MakeEdit(this, "Edit_ctrY", {96, 68, 72, 20});
    Edit_Pitch = MakeEdit(this, "Edit_Pitch", {96, 88, 72, 20});
    Edit_ctrX->setEnabled(false);
    Edit_ctrY->setEnabled(false);

    Lock_Aspect = new QToolButton(this);
    Lock_Aspect->setObjectName(QStringLiteral("Lock_Aspect"));
    Lock_Aspect->setGeometry(70, 12, 22, 37);
    Lock_Aspect->setCheckable(true);
    Lock_Aspect->setChecked(true);
    Lock_Aspect->setAutoRaise(true);
    {
        QIcon icon;
        const QColor ink = palette().color(QPalette::WindowText);
        icon.addPixmap(PadlockPixmap(true, ink), QIcon::Normal, QIcon::On);
        icon.addPixmap(PadlockPixmap(false, ink), QIcon::Normal, QIcon::Off);
        Lock_Aspect->setIcon(icon);
        Lock_Aspect->setIconSize(QSize(16, 24));
    }
    const auto lockTip = [this](bool shut) {
        const QString tip = shut ? tr("巾と縦を絵の縦横比で連動させます（クリックで個別に入力）")
                                 : tr("巾と縦を個別に入力します（クリックで絵の縦横比に連動）");
        Lock_Aspect->setToolTip(tip);
        Lock_Aspect->setStatusTip(tip);
    };
    lockTip(true);
    connect(Lock_Aspect, &QToolButton::toggled, this, lockTip);

    hachinosu = new QCheckBox(tr("ハチの巣配置"), this);
    hachinosu->setObjectName(QStringLiteral("hachinosu"));
    hachinosu->setGeometry(8, 120, 161, 17);

    Label9 = MakeLabel(this, "Label9", tr("使用本数"), {9, 156, 48, 12});

    Edit_Tnum = MakeEdit(this, "Edit_Tnum", {96, 155, 72, 14});
    Edit_Tnum->setFrame(false);
    Edit_Tnum->setEnabled(false);
    Edit_Tnum->setTextMargins(0, 0, 0, 0);
    Edit_Tnum->setAutoFillBackground(true);
    {
        QPalette palette = Edit_Tnum->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, DesktopColour);
            palette.setColor(group, QPalette::Window, DesktopColour);
            palette.setColor(group, QPalette::Text, Qt::white);
        }
        Edit_Tnum->setPalette(palette);
    }
    Edit_Tnum->setText(tr("本"));
    Edit_Tnum->setStatusTip(tr("使用するパンチの本数"));

    ToolList = new QListWidget(this);
    SetHelpContext(ToolList, 40);
    ToolList->setObjectName(QStringLiteral("ToolList"));
    ToolList->setGeometry(176, 80, 97, 89);
    ToolList->setSelectionMode(QAbstractItemView::SingleSelection);
    ToolList->setSortingEnabled(false);
    ToolList->setUniformItemSizes(true);
    ToolList->setItemDelegate(new FixedRowDelegate(ToolList));
    ToolList->setStatusTip(tr("使用するパンチのリスト"));
    // A row is edited by a double-click, moved by dragging it or Ctrl+Up and Ctrl+Down, and has
    // these and a copy in its context menu.
    ToolList->setDragDropMode(QAbstractItemView::InternalMove);
    ToolList->setDefaultDropAction(Qt::MoveAction);
    ToolList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ToolList->setCurrentItem(item);
        DieEditClick();
    });
    connect(ToolList, &QWidget::customContextMenuRequested, this, &TSpanForm::DieMenu);
    for (const auto& [key, rows] : {std::pair{Qt::Key_Up, -1}, std::pair{Qt::Key_Down, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), ToolList);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, rows = rows] { DieMove(rows); });
    }

    DieAdd = MakeButton(this, "DieAdd", QStringLiteral("Die Add"), {176, 8, 97, 17});
    DieIns = MakeButton(this, "DieIns", QStringLiteral("Die Insert"), {176, 32, 97, 17});
    DieDel = MakeButton(this, "DieDel", QStringLiteral("Die Delete"), {176, 56, 97, 17});
    for (QPushButton* button : {DieAdd, DieIns, DieDel}) button->setCursor(Qt::PointingHandCursor);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(13, 186, 252, 167);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(DimensionDiagram(font()));

    Button1 = MakeButton(this, "Button1", QStringLiteral("OK"), {64, 360, 129, 26});

    // The form's tab order: the five fields, OK, the count, the list, the list's buttons, the box.
    const QList<QWidget*> tabOrder{Edit_haba, Edit_tate, Edit_ctrX, Edit_ctrY, Edit_Pitch, Button1,
                                   Edit_Tnum, ToolList,  DieAdd,    DieIns,    DieDel,     hachinosu};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

    connect(Edit_haba, &QLineEdit::textChanged, this, &TSpanForm::Edit_habaChange);
    connect(Edit_tate, &QLineEdit::textChanged, this, &TSpanForm::Edit_tateChange);
    connect(Button1, &QPushButton::clicked, this, &TSpanForm::Button1Click);
    connect(DieAdd, &QPushButton::clicked, this, &TSpanForm::DieAddClick);
    connect(DieIns, &QPushButton::clicked, this, &TSpanForm::DieInsClick);
    connect(DieDel, &QPushButton::clicked, this, &TSpanForm::DieDelClick);

    // Without a settings object (a test of the bare form) the defaults stand.
    std::string pitch = "10.0";
    int top = 80;
    int left = 80;
    if (IniFile) {
        pitch = IniFile->ReadString("DATA", "Pitch", "10.0");
        Delimiter = IniFile->ReadString("DATA", "Delimiter", DefaultDelimiter);
        top = IniFile->ReadInteger("WINDOW", "DATA-TOP", 80);
        left = IniFile->ReadInteger("WINDOW", "DATA-LEFT", 80);
    }
    Edit_Pitch->setText(Q(Cp932ToUtf8(pitch)));
    move(left, top);

    // The preview: the button in the free space beside OK, last in the tab order; the panes beside
    // the form, following every field.
    Button_Detail = MakeButton(this, "Button_Detail", texts::Tr(texts::DetailClosed), {201, 360, 72, 26});
    Preview = new PreviewPane([this] { return PreviewInput{Values(), AspectRatio, Lock_Aspect->isChecked()}; }, this);
    // The tuner's best into the fields, as if typed: the pitch, the layout, the dies in their new
    // order, and the tone by hole area for the mapping by area.
    connect(Preview, &PreviewPane::TunedBest, this, [this](double pitch, bool honeycomb, std::vector<DieEntry> dies, bool byArea) {
        Edit_Pitch->setText(QString::number(pitch, 'g', 6));
        hachinosu->setChecked(honeycomb);
        ToolList->clear();
        for (const DieEntry& die : dies) ToolList->addItem(Q(Cp932ToUtf8(die)));
        SetCountLabel();
        Preview->Options->ToneByArea->setChecked(byArea);
        Preview->Changed();
    });
    Preview->setGeometry(ClientWidth, 0, PreviewWidth, ClientHeight);
    Preview->hide();
    // The lock after the form's own controls, so that their order stays the form's.
    QWidget* previous = Lock_Aspect;
    setTabOrder(hachinosu, Button_Detail);
    setTabOrder(Button_Detail, Lock_Aspect);
    for (QWidget* child : Preview->findChildren<QWidget*>()) {
        if (!(child->focusPolicy() & Qt::TabFocus)) continue;
        setTabOrder(previous, child);
        previous = child;
    }
    connect(Button_Detail, &QPushButton::clicked, this, &TSpanForm::Button_DetailClick);
    Button_Cancel = MakeButton(this, "Button_Cancel", tr("キャンセル"), {104, 360, 92, 26});
    Button_Cancel->hide();
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { close(); });
    for (QLineEdit* edit : {Edit_haba, Edit_tate, Edit_ctrX, Edit_ctrY, Edit_Pitch})
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkUnreadFields(); });
    for (QLineEdit* edit : {Edit_haba, Edit_tate, Edit_Pitch}) connect(edit, &QLineEdit::textChanged, Preview, &PreviewPane::Changed);
    connect(hachinosu, &QCheckBox::toggled, Preview, &PreviewPane::Changed);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(ToolList->model(), signal, Preview, &PreviewPane::Changed);
    }
    if (IniFile) {
        Preview->Options->Load(*IniFile);
        std::vector<std::string> refused;
        previewUsed_ = !IniFile->ReadString(OptionSection, PreviewKey, "").empty();
        openSize_ = SizeNamed(IniFile->ReadString(OptionSection, PreviewSizeKey, ""));
        maximized_ = ReadOptionFlag(*IniFile, PreviewMaximizedKey, false, refused);
        if (const auto split = SplitNamed(IniFile->ReadString(OptionSection, PreviewSplitKey, ""))) {
            Preview->SetSideWidth(split->first);
            Preview->Report->SetDiesHeight(split->second);
        }
        if (ReadOptionFlag(*IniFile, PreviewKey, false, refused)) ShowPreview(true);
    }
    PlaceButtons();
}

void TSpanForm::PlaceButtons() {
    if (!Button_Cancel) return;
    Button1->setGeometry(previewUsed_ ? QRect(8, 360, 92, 26) : QRect(64, 360, 129, 26));
    Button_Cancel->setVisible(previewUsed_);
    if (previewUsed_) setTabOrder(Button1, Button_Cancel);
}

QLineEdit* TSpanForm::MarkUnreadFields() {
    QLineEdit* first = nullptr;
    for (QLineEdit* edit : {Edit_haba, Edit_tate, Edit_ctrX, Edit_ctrY, Edit_Pitch}) {
        const std::string text = edit->text().toStdString();
        // An empty field is filled at OK, as always; anything else must read as a number.
        const bool unread = previewUsed_ && !edit->text().trimmed().isEmpty() && !CleanNumber(text);
        edit->setStyleSheet(unread ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
        edit->setToolTip(unread ? tr("数値として読めません") : QString());
        if (unread && !first) first = edit;
    }
    return first;
}

void TSpanForm::SetPreviewPicture(const Picture* picture) { Preview->SetPicture(picture); }

void TSpanForm::Button_DetailClick() { ShowPreview(!previewOpen_); }

void TSpanForm::ShowPreview(bool open) {
    previewOpen_ = open;
    if (open) previewUsed_ = true;
    Button_Detail->setText(texts::Tr(open ? texts::DetailOpen : texts::DetailClosed));
    // The form keeps its place; the dialog grows to the right of it, and open it can grow further
    // (the flags change without hiding the window, which would end a modal dialog's loop).
    const Qt::WindowFlags flags = open ? OpenFlags : ClassicFlags;
    if (windowFlags() != flags) {
        if (!open && (windowState() & Qt::WindowMaximized)) setWindowState(windowState() & ~Qt::WindowMaximized);
        overrideWindowFlags(flags);
        if (QWindow* window = windowHandle()) window->setFlags(flags);
    }
    if (open) {
        const QSize least(ClientWidth + PreviewWidth, ClientHeight);
        const QSize wanted = openSize_.isValid() ? openSize_.expandedTo(least) : DefaultOpenSize();  // before the resizes below
        setMinimumSize(least);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(wanted);
        if (maximized_) setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setFixedSize(ClientWidth, ClientHeight);
    }
    Preview->setVisible(open);
    MarkUnreadFields();
}

QSize TSpanForm::DefaultOpenSize() const {
    // As high as the preview's panes ask for (the dies' table its least rows, the warnings a few),
    // never lower than the form.
    return {ClientWidth + PreviewWidth, std::max(ClientHeight, Preview->sizeHint().height())};
}

void TSpanForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Only the open preview's state is kept: closing it ends a maximised dialog too.
    if (event->type() == QEvent::WindowStateChange && previewOpen_) maximized_ = windowState() & Qt::WindowMaximized;
}

void TSpanForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Preview->setGeometry(ClientWidth, 0, std::max(0, width() - ClientWidth), height());
    if (previewOpen_ && !(windowState() & Qt::WindowMaximized)) openSize_ = size();
}

void TSpanForm::PreparePunchConditions(int widthPx, int heightPx) {
    if (widthPx < 1 || heightPx < 1) {
        throw Error(Message::Tr("The picture has no pixels (%1 x %2): there is no sheet to lay out",
                                {std::to_string(widthPx), std::to_string(heightPx)}));
    }
    AspectRatio = static_cast<double>(widthPx) / static_cast<double>(heightPx);
    const QString width = FormatOneDecimal(widthPx);
    const QString height = FormatOneDecimal(heightPx);
    Edit_haba->setText(width);
    Edit_tate->setText(height);
    // The two sets above run the coupling, whose division and product can land a hair below a
    // whole number (1 x 49 pixels: 49 x (1 / 49) is 0.99999...); the picture's own size must win.
    CouplingActive = true;
    SetIfDifferent(Edit_haba, width);
    SetIfDifferent(Edit_tate, height);
    CouplingActive = false;

    if (Edit_ctrX->text().isEmpty()) Edit_ctrX->setText(Q(EmptyCenterAtPreparation));
    if (Edit_ctrY->text().isEmpty()) Edit_ctrY->setText(Q(EmptyCenterAtPreparation));
    if (Edit_Pitch->text().isEmpty()) Edit_Pitch->setText(Q(EmptyPitchAtPreparation));
    if (keptSheet_) {
        // Set as they were confirmed: the coupling would make one of them follow the other.
        CouplingActive = true;
        Edit_haba->setText(Q(Cp932ToUtf8(keptSheet_->width)));
        Edit_tate->setText(Q(Cp932ToUtf8(keptSheet_->height)));
        Edit_ctrX->setText(Q(Cp932ToUtf8(keptSheet_->centerX)));
        Edit_ctrY->setText(Q(Cp932ToUtf8(keptSheet_->centerY)));
        Edit_Pitch->setText(Q(Cp932ToUtf8(keptSheet_->pitch)));
        hachinosu->setChecked(keptSheet_->honeycomb);
        CouplingActive = false;
        // A sheet confirmed in a shape of its own was typed with the lock open: it opens so again.
        if (!SameShape(widthPx, heightPx, FieldValue(keptSheet_->width), FieldValue(keptSheet_->height)))
            Lock_Aspect->setChecked(false);
    }

    ToolList->clear();
    if (IniFile) {
        for (const DieEntry& entry : LoadDieList(*IniFile)) ToolList->addItem(Q(Cp932ToUtf8(entry)));
    }
    if (ToolList->count() == 0) ToolList->addItem(Q(DefaultDieEntry));
    SetCountLabel();
    PlaceButtons();
    // The options as the file holds them: a dialog closed without OK leaves no edit behind.
    if (IniFile) Preview->Options->Load(*IniFile);
}

TSpanForm::~TSpanForm() {
    if (SpanForm == this) SpanForm = nullptr;
}

int TSpanForm::EditPunchConditions(int widthPx, int heightPx) {
    PreparePunchConditions(widthPx, heightPx);
    setResult(0);
    return exec();
}

QStringList TSpanForm::DieEntries() const {
    QStringList entries;
    for (int row = 0; row < ToolList->count(); ++row) entries.append(ToolList->item(row)->text());
    return entries;
}

ConditionFields TSpanForm::Fields() const {
    return {Edit_haba->text().toStdString(), Edit_tate->text().toStdString(), Edit_ctrX->text().toStdString(),
            Edit_ctrY->text().toStdString(), Edit_Pitch->text().toStdString()};
}

DialogValues TSpanForm::Values() const {
    DialogValues values;
    // Only the leading ASCII number of a field counts, which reads the same in UTF-8.
    ConditionFields fields = Fields();
    values.width = std::move(fields.width);
    values.height = std::move(fields.height);
    values.centerX = std::move(fields.centerX);
    values.centerY = std::move(fields.centerY);
    values.pitch = std::move(fields.pitch);
    values.honeycomb = hachinosu->isChecked();
    for (const QString& entry : DieEntries()) values.dies.push_back(Utf8ToCp932(entry.toStdString()));
    return values;
}

void TSpanForm::Edit_habaChange() { Couple(ChangedField::Width); }

void TSpanForm::Edit_tateChange() { Couple(ChangedField::Height); }

void TSpanForm::Couple(ChangedField changed) {
    if (CouplingActive || !Lock_Aspect->isChecked()) return;
    CouplingActive = true;
    const double w = FieldValue(Edit_haba->text().toStdString());
    const double h = FieldValue(Edit_tate->text().toStdString());
    if (const auto v = CoupledValue(changed, w, h, AspectRatio)) {
        (changed == ChangedField::Width ? Edit_tate : Edit_haba)->setText(FormatOneDecimal(*v));
    }
    CouplingActive = false;
}

void TSpanForm::Button1Click() {
    if (QLineEdit* unread = MarkUnreadFields()) {
        // Named instead of read as 0, as the classic checks would have it.
        const std::map<QLineEdit*, QLabel*> labels{{Edit_haba, Label1}, {Edit_tate, Label2}, {Edit_ctrX, Label3},
                                                   {Edit_ctrY, Label4}, {Edit_Pitch, Label5}};
        CurrentPrompts().MessageBox(this, tr("%1 が数値として読めません: %2").arg(labels.at(unread)->text(), unread->text()),
                                    Q(InputErrorTitle));
        unread->setFocus();
        return;
    }
    ConditionFields fields = Fields();
    OkCheck check;
    check.filledFields = FillEmptyFields(fields, AspectRatio, Lock_Aspect->isChecked());
    if (check.filledFields > 0) {
        // The fill has already coupled width and height; the fields only take its texts.
        CouplingActive = true;
        SetIfDifferent(Edit_haba, Q(fields.width));
        SetIfDifferent(Edit_tate, Q(fields.height));
        SetIfDifferent(Edit_ctrX, Q(fields.centerX));
        SetIfDifferent(Edit_ctrY, Q(fields.centerY));
        SetIfDifferent(Edit_Pitch, Q(fields.pitch));
        CouplingActive = false;
    }
    check.width = FieldValue(fields.width);
    check.height = FieldValue(fields.height);
    check.pitch = FieldValue(fields.pitch);
    check.dieCount = static_cast<std::size_t>(ToolList->count());
    if (const auto message = CheckConditions(check)) {
        CurrentPrompts().MessageBox(this, WindowText(*message), Q(InputErrorTitle));
        return;
    }
    if (previewUsed_) {
        if (const auto refused = Preview->Options->FirstRefusedField()) {
            CurrentPrompts().MessageBox(this, texts::Tr(texts::WrongOption).arg(refused->first), Q(InputErrorTitle));
            // Where the preview shows, the field is brought into view to be put right.
            if (previewOpen_) Preview->Options->ShowField(refused->second);
            return;
        }
        // A part that cannot be made (a schedule that does not read) is told before anything is written.
        if (const auto refusal = Preview->Options->PartRefusalFor(check.width, check.height)) {
            CurrentPrompts().MessageBox(this, *refusal, Q(InputErrorTitle));
            return;
        }
    }

    // Convert everything before the first write, so a text the file cannot hold stores nothing.
    const std::string pitch = Utf8ToCp932(Edit_Pitch->text().toStdString());
    std::vector<DieEntry> dies;
    for (const QString& entry : DieEntries()) dies.push_back(Utf8ToCp932(entry.toStdString()));

    TIniFile& ini = Settings();
    ini.WriteString("DATA", "Pitch", pitch);
    ini.WriteInteger("WINDOW", "DATA-TOP", pos().y());
    ini.WriteInteger("WINDOW", "DATA-LEFT", pos().x());
    SaveDieList(ini, dies);
    if (previewUsed_) {
        Preview->Options->Store(ini);
        ini.WriteString(OptionSection, PreviewKey, previewOpen_ ? "1" : "0");
        // Only a size the user chose: until then the dialog opens at its least size, as it always did.
        const bool kept = !ini.ReadString(OptionSection, PreviewSizeKey, "").empty();
        if (openSize_.isValid() && (kept || openSize_ != DefaultOpenSize())) {
            ini.WriteString(OptionSection, PreviewSizeKey,
                            std::to_string(openSize_.width()) + "x" + std::to_string(openSize_.height()));
        }
        // The maximised state and the splitters' places likewise, once they have been changed.
        if (maximized_ || !ini.ReadString(OptionSection, PreviewMaximizedKey, "").empty())
            ini.WriteString(OptionSection, PreviewMaximizedKey, maximized_ ? "1" : "0");
        const bool splitKept = !ini.ReadString(OptionSection, PreviewSplitKey, "").empty();
        const bool laidOut = Preview->SideWidth() > 0 && Preview->Report->DiesHeight() > 0;
        if (laidOut && (splitKept || Preview->SideWidthChosen() || Preview->Report->DiesHeightChosen())) {
            ini.WriteString(OptionSection, PreviewSplitKey,
                            std::to_string(Preview->SideWidth()) + "," + std::to_string(Preview->Report->DiesHeight()));
        }
    }
    ini.UpdateFile();
    done(ModalResultOk);
}

std::optional<QString> TSpanForm::AskText(const QString& caption, const QString& prompt, QString start,
                                          bool refuseEquals) {
    for (;;) {
        const std::optional<QString> answer = CurrentPrompts().InputQuery(this, caption, prompt, start);
        if (!answer || answer->isEmpty()) return std::nullopt;
        start = *answer;
        if (refuseEquals && answer->contains(QLatin1Char('='))) continue;
        if (!FitsCp932(answer->toStdString())) {
            CurrentPrompts().MessageBox(this, Q(NotInCodePageMessage(answer->toStdString())), Q(MessageTitle));
            continue;
        }
        return answer;
    }
}

std::optional<QString> TSpanForm::AskDieEntry(const QString& caption, const QString& entry, int editedRow) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    const QString oldDescription = equals < 0 ? entry : entry.left(equals);
    const QString oldCommand = equals < 0 ? QString() : entry.mid(equals + 1);
    const std::optional<QString> description = AskText(caption, tr("ダイ説明文"), oldDescription, true);
    if (!description) return std::nullopt;
    const std::optional<QString> command = AskText(caption, tr("選択指令"), oldCommand, false);
    if (!command) return std::nullopt;

    const std::string commandText = command->toStdString();
    if (!StartsWithT(commandText)) CurrentPrompts().MessageBox(this, WindowText(NoLetterTText), Q(MessageTitle));
    // Compared in UTF-8: a byte tail equal to a whole UTF-8 text starts on a character, so this is
    // the comparison of characters.
    std::vector<DieEntry> entries;
    const QStringList listed = DieEntries();
    for (int row = 0; row < listed.size(); ++row) {
        if (row != editedRow) entries.push_back(listed[row].toStdString());
    }
    if (SameCommandListed(entries, commandText)) {
        CurrentPrompts().MessageBox(this, WindowText(SameCommandText), Q(MessageTitle));
    }
    return *description + QLatin1Char('=') + *command;
}

void TSpanForm::InsertDie(int row, const QString& caption) {
    const std::optional<QString> entry = AskDieEntry(caption);
    if (!entry) return;
    ToolList->insertItem(row, *entry);
    SetCountLabel();
}

void TSpanForm::DieAddClick() { InsertDie(ToolList->count(), QStringLiteral("Die add")); }

void TSpanForm::DieInsClick() {
    const QList<QListWidgetItem*> selected = ToolList->selectedItems();
    if (selected.isEmpty()) {
        CurrentPrompts().MessageBox(this, WindowText(SelectInsertPositionMessage), Q(MessageTitle));
        return;
    }
    InsertDie(ToolList->row(selected.first()), QStringLiteral("Die Insert"));
}

void TSpanForm::DieDelClick() {
    const QList<QListWidgetItem*> selected = ToolList->selectedItems();
    if (selected.isEmpty()) {
        CurrentPrompts().MessageBox(this, WindowText(SelectDeletePositionMessage), Q(MessageTitle));
        return;
    }
    delete ToolList->takeItem(ToolList->row(selected.first()));
    // Nothing stays selected, so a second click cannot remove a row the user did not pick.
    ToolList->clearSelection();
    SetCountLabel();
}

void TSpanForm::DieEditClick() {
    QListWidgetItem* item = ToolList->currentItem();
    if (!item || !item->isSelected()) return;
    const int row = ToolList->row(item);
    const std::optional<QString> entry = AskDieEntry(QStringLiteral("Die Edit"), item->text(), row);
    if (entry) item->setText(*entry);
}

void TSpanForm::DieMove(int rows) {
    QListWidgetItem* item = ToolList->currentItem();
    if (!item || !item->isSelected()) return;
    const int from = ToolList->row(item);
    const int to = from + rows;
    if (to < 0 || to >= ToolList->count()) return;
    ToolList->insertItem(to, ToolList->takeItem(from));
    ToolList->setCurrentRow(to);
}

void TSpanForm::DieCopyClick() {
    QListWidgetItem* item = ToolList->currentItem();
    if (!item || !item->isSelected()) return;
    const int row = ToolList->row(item) + 1;
    ToolList->insertItem(row, item->text());
    ToolList->setCurrentRow(row);
    SetCountLabel();
}

void TSpanForm::DieMenu(const QPoint& at) {
    QListWidgetItem* item = ToolList->itemAt(at);
    if (!item) return;
    ToolList->setCurrentItem(item);
    QMenu menu(this);
    connect(menu.addAction(tr("編集(&E)...")), &QAction::triggered, this, &TSpanForm::DieEditClick);
    connect(menu.addAction(tr("上へ(&U)")), &QAction::triggered, this, [this] { DieMove(-1); });
    connect(menu.addAction(tr("下へ(&D)")), &QAction::triggered, this, [this] { DieMove(1); });
    connect(menu.addAction(tr("複製(&C)")), &QAction::triggered, this, &TSpanForm::DieCopyClick);
    menu.exec(ToolList->viewport()->mapToGlobal(at));
}

void TSpanForm::SetCountLabel() {
    // DieCountLabel in the window's language.
    Edit_Tnum->setText(WindowText(DieCountFormat).arg(ToolList->count()));
}

void TSpanForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // The close box's way out once the preview has been used; before, as the form always was.
        if (previewUsed_) close();
        event->accept();
        return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // As on any button: Enter on the focused button clicks it; in a field it does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TSpanForm::closeEvent(QCloseEvent* event) {
    event->accept();
    done(ModalResultClosed);
}

void TSpanForm::reject() {}

bool TSpanForm::event(QEvent* event) {
    // The hints belong on the main window's status line, but a status tip stops at its own window.
    if (event->type() == QEvent::StatusTip) {
        QWidget* hintLine = parentWidget();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!hintLine && window->isVisible() && qobject_cast<QMainWindow*>(window)) hintLine = window;
        }
        if (hintLine) QCoreApplication::sendEvent(hintLine, event);
        return true;
    }
    return QDialog::event(event);
}

}  // namespace ombrelo
