// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls and menus, the settings it keeps, hints, help, loading and
// dropping pictures, and the layout of the picture view.
#include "app/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QCollator>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "app/about.h"
#include "platform/qt/picture_file.h"
#include "app/icons.h"
#include "app/job_state.h"
#include "core/settings/install_paths.h"
#include "core/settings/settings.h"
#include "core/settings/options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/posix_file.h"
#include "platform/qt/busy_cursor.h"
#include "platform/qt/error_report.h"
#include "dialog/profile_editors.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/prompts.h"
#include "platform/qt/window_font.h"

namespace ombrelo {

// Runs the main window from construction to close. The constructor builds menus and controls, then
// FormCreate reads the settings and the stored position; closeEvent stores them again through
// FormClose. Pictures arrive from the open dialog or a drop, and both ways pass through
// LoadIntoView, which replaces the raster and its pixmap together, before FormResize lays out the
// view. Controls sit at computed pixel places that AlignControls and FormResize refresh whenever
// the client area changes size. IniFile is set from FormCreate until the window closes, so code
// that may run outside that span tests it first.
TMainForm* MainForm = nullptr;
QString ImageFileName;
QString StartFileName;
QString StopFileName;

namespace {

// A function's static, so the string is built at its first use, whatever the order in which other
// globals are set up.
QString& ExecutablePathOverride() {
    static QString path;
    return path;
}

// The client area at its design size, and the bands the layout is built from.
constexpr int ClientWidth = 374;
constexpr int ClientHeight = 321;
constexpr int SpeedBarHeight = 41;
constexpr int BandsBesidePicture = 140;  // tool bar 41, gap 16, buttons 38, gap 15, status line 30
constexpr int StatusLineHeight = 30;
constexpr int ButtonTopFromBottom = 83;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 38;
constexpr int OutputRightGap = 10;
// At the design width of 374 the DXF button starts at 374 - 202 - 160 = 12 and ends at 172, and
// the output button starts at 204, which leaves 32 pixels between them.
constexpr int DxfRightGap = 202;
// The two minimums count the window's frame; UpdateMinimumSize takes the frame off before handing
// them to Qt.
constexpr int MinimumOuterWidth = 322;
constexpr int MinimumOuterHeight = 292;

constexpr int HelpContentsContext = 5;
constexpr int MainWindowContext = 10;

const QString MessageTitle = QStringLiteral("Ombrelo");

// One hint string feeds both places: the part before the bar becomes the tooltip, the part after
// it the status line's text.
void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(HintTooltip(hint));
    widget->setStatusTip(HintStatus(hint));
}

QToolButton* MakeToolButton(QWidget* bar, const QRect& place, const QIcon& picture, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setIcon(picture);
    button->setIconSize(QSize(20, 20));
    button->setFocusPolicy(Qt::NoFocus);
    SetHint(button, hint);
    return button;
}

}  // namespace

// Qt reads "[*]" in a window title as the place of its modified mark, and a doubled one as literal
// text. A file named a[*].jpg is therefore passed as a[*][*].jpg and shows under its real name.
QString LiteralCaption(const QString& caption) {
    QString escaped = caption;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return escaped;
}

// The path set by SetExecutablePath wins; while that is empty, the path Qt reports is used.
// FormCreate reads it once, so an override has to be set before the window is made.
QString ExecutablePath() {
    const QString& path = ExecutablePathOverride();
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

void SetExecutablePath(const QString& path) { ExecutablePathOverride() = path; }

// "Open|Opens a picture" gives "Open" here and "Opens a picture" from HintStatus; a hint without a
// bar serves whole for both.
QString HintTooltip(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString HintStatus(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Only the first bar divides the hint; a later one stays in the status text.
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString DroppedExtension(const QString& name) {
    return QString::fromStdString(LowerCaseExtension(name.toStdString()));
}

// Orders names by the locale's collation without regard to letter case, so b.bmp and A.jpg come
// out as A.jpg, b.bmp. Names that compare equal keep the order in which they were dropped.
QStringList SortDroppedNames(QStringList names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

std::optional<QString> FirstDroppedPicture(const QStringList& sortedNames) {
    for (const QString& name : sortedNames) {
        const QString extension = DroppedExtension(name);
        // The extension has to be exactly one of these two, so a name ending in .jpeg is passed
        // over and the search goes on.
        if (extension == QLatin1String(".jpg") || extension == QLatin1String(".bmp")) return name;
    }
    return std::nullopt;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    MainForm = this;
    setWindowTitle(QStringLiteral("Ombrelo"));
    setWindowIcon(WindowPicture());
    setFont(WindowFont(15));
    // Menus come before controls and settings: the resize below needs the menu bar's height, and
    // FormCreate sets the check mark of FitViewItem.
    CreateMenus();
    CreateControls();
    // The window's own size is never stored: every start opens with the design client area.
    resize(ClientWidth, menuBar()->sizeHint().height() + ClientHeight);
    UpdateMinimumSize();
    FormCreate();
    SetHelpContext(this, MainWindowContext);
    InstallHelpKey(this);
    // Files dropped anywhere on the window reach it: no child takes drops of its own.
    setAcceptDrops(true);
}

TMainForm::~TMainForm() {
    // A job's folder goes with the window; the local settings object stays the program's.
    job_.reset();
    // The global is cleared only if it still points here, so a window made later keeps its
    // reference.
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::CreateMenus() {
    // The menu bar stays inside the window on every platform, which the constructor counts on when
    // it adds the bar's height to the client area.
    menuBar()->setNativeMenuBar(false);

    FileMenu = menuBar()->addMenu(tr("ファイル(&F)"));
    FileOpenItem = FileMenu->addAction(tr("イメージを開く(&O)..."));
    FileOpenItem->setStatusTip(tr("画像ファイルを開きます"));
    FileOpenItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileMenu->addSeparator();
    OpenJobItem = FileMenu->addAction(tr("ジョブを開く(&J)..."));
    OpenJobItem->setStatusTip(tr("保存したジョブを開きます"));
    OpenJobItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    SaveJobItem = FileMenu->addAction(tr("ジョブを保存(&S)"));
    SaveJobItem->setStatusTip(tr("画像と条件、設定をジョブとして保存します"));
    SaveJobItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveJobAsItem = FileMenu->addAction(tr("名前を付けて保存(&A)..."));
    SaveJobAsItem->setStatusTip(tr("ジョブを別の名前で保存します"));
    EmbedPictureItem = FileMenu->addAction(tr("画像をジョブに含める(&E)"));
    EmbedPictureItem->setStatusTip(tr("保存するジョブに画像そのものを含めます"));
    EmbedPictureItem->setCheckable(true);
    FileMenu->addSeparator();
    RecentMenu = FileMenu->addMenu(tr("最近使ったファイル(&R)"));
    N4 = FileMenu->addSeparator();
    FileExitItem = FileMenu->addAction(tr("終了(&X)"));
    FileExitItem->setStatusTip(tr("このアプリケーションを終了します"));

    ViewMenu = menuBar()->addMenu(tr("表示(&V)"));
    FitViewItem = ViewMenu->addAction(tr("画面に合わせる(&F)"));
    FitViewItem->setStatusTip(tr("大きな画像を表示領域に合わせて縮小します"));
    FitViewItem->setCheckable(true);
    connect(FitViewItem, &QAction::toggled, this, [this](bool fit) {
        // The view is laid out before the setting is written, so a failed write cannot hold it
        // back. IniFile is null once the window has closed, and then nothing is stored.
        FormResize();
        if (!IniFile) return;
        try {
            IniFile->WriteString("OPTION", "FitView", fit ? "1" : "0");
        } catch (const Error&) {
            // Not kept for the next start; the view follows the toggle all the same.
        }
    });

    ToolsMenu = menuBar()->addMenu(tr("ツール(&T)"));
    EditMachineItem = ToolsMenu->addAction(tr("機械の編集(&M)..."));
    EditMachineItem->setStatusTip(tr("machines フォルダのプレス機のプロファイルを作り、直します"));
    EditPostItem = ToolsMenu->addAction(tr("ポストの編集(&P)..."));
    EditPostItem->setStatusTip(tr("posts フォルダのポストを作り、直します"));
    EditFragmentsItem = ToolsMenu->addAction(tr("段取りファイルの編集(&F)..."));
    EditFragmentsItem->setStatusTip(tr("start.nct と stop.nct を直します"));

    Help1 = menuBar()->addMenu(tr("ヘルプ(&H)"));
    Contents1 = Help1->addAction(tr("目次(&C)"));
    SearchforHelpOn1 = Help1->addAction(tr("トピックの検索(&S)..."));
    About1 = Help1->addAction(tr("バージョン情報(&A)..."));

    connect(FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpenItemClick);
    connect(OpenJobItem, &QAction::triggered, this, &TMainForm::OpenJobItemClick);
    connect(SaveJobItem, &QAction::triggered, this, &TMainForm::SaveJobItemClick);
    connect(SaveJobAsItem, &QAction::triggered, this, &TMainForm::SaveJobAsItemClick);
    connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    // The editor's kind travels as an int and EditProfile casts it back, so the number must come
    // from the Kind enumeration.
    connect(EditMachineItem, &QAction::triggered, this, [this] { EditProfile(static_cast<int>(TProfileEditor::Kind::Machine)); });
    connect(EditPostItem, &QAction::triggered, this, [this] { EditProfile(static_cast<int>(TProfileEditor::Kind::Post)); });
    connect(EditFragmentsItem, &QAction::triggered, this, [this] { EditProfile(static_cast<int>(TProfileEditor::Kind::Fragments)); });
    connect(Contents1, &QAction::triggered, this, &TMainForm::Contents1Click);
    connect(SearchforHelpOn1, &QAction::triggered, this, &TMainForm::SearchforHelpOn1Click);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
}

void TMainForm::CreateControls() {
    // The client area holds every control at its pixel place; no layout moves them.
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // The client area is a plain widget, so its resize events are caught by eventFilter, which
    // then places the controls.
    client_->installEventFilter(this);

    auto* speedBar = new QFrame(client_);
    speedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SpeedBar = speedBar;
    Speed_Open = MakeToolButton(SpeedBar, QRect(8, 5, 31, 31), OpenFilePicture(), tr("画像ファイルのオープン"));
    SpeedButton2 = MakeToolButton(SpeedBar, QRect(128, 5, 31, 31), ExitPicture(), tr("終了"));
    Speed_About = MakeToolButton(SpeedBar, QRect(168, 5, 30, 31), InformationPicture(),
                                 tr("バージョン情報|バージョン情報"));
    SpeedButton1 = MakeToolButton(SpeedBar, QRect(208, 5, 30, 31), QuestionPicture(), QStringLiteral("help topics"));
    connect(Speed_Open, &QToolButton::clicked, this, &TMainForm::FileOpenItemClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::FileExit);
    connect(Speed_About, &QToolButton::clicked, this, &TMainForm::About1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::Contents1Click);

    ScrollBox = new QScrollArea(client_);
    // The box is no tab stop: the tab order holds the two push buttons alone. The wheel still
    // scrolls it.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    Original_View = new QLabel;
    Original_View->setAlignment(Qt::AlignCenter);
    SetHint(Original_View, tr("画像の表示領域"));
    ScrollBox->setWidget(Original_View);
    // The view covers the larger of the picture and the visible area, so a smaller picture
    // sits in the middle and a larger one scrolls.
    ScrollBox->setWidgetResizable(true);

    QFont buttonFont = WindowFont(18);
    // Made in their tab order, Button_Output first: the focus chain follows creation.
    Button_Output = new QPushButton(tr("パンチデータ出力"), client_);
    Button_Output->setFont(buttonFont);
    SetHint(Button_Output, tr("パンチファイル作成の実行"));
    // Both output buttons stay disabled until EnableOutputs is called after an open or a drop.
    Button_Output->setEnabled(false);
    Button_dxf = new QPushButton(tr("ＤＸＦ出力"), client_);
    Button_dxf->setFont(buttonFont);
    SetHint(Button_dxf, tr("DXFファイル作成の実行"));
    Button_dxf->setEnabled(false);
    connect(Button_Output, &QPushButton::clicked, this, &TMainForm::Button_OutputClick);
    connect(Button_dxf, &QPushButton::clicked, this, &TMainForm::Button_dxfClick);

    StatusLine = new QStatusBar(client_);

    client_->resize(ClientWidth, ClientHeight);
    // Qt holds back the resize event of a widget not yet shown, so the controls are placed here
    // directly instead of waiting for eventFilter.
    AlignControls();
    FormResize();
}

void TMainForm::FormCreate() {
    // From here on status tips reach the status line, which CreateControls has already made.
    hintsHooked_ = true;
    const QString executable = ExecutablePath();
    // Starts with the places that go with the executable; when InstalledPlacesFor gives an
    // installation, the settings file and the folder of start.nct and stop.nct are both replaced,
    // so they change together.
    std::string settingsPath = SettingsPathFor(executable.toStdString());
    QString folder = QFileInfo(executable).absolutePath() + QLatin1Char('/');
    // Installed, the settings and fragments are the user's, in the settings folder: PREFIX/bin is
    // neither writable nor one person's.
    if (const auto installed = InstalledPlacesFor(executable.toStdString(), ProcessEnvironment())) {
        ProvideSampleFragments(*installed);
        settingsPath = installed->settingsFile;
        folder = QString::fromStdString(installed->configFolder) + QLatin1Char('/');
    }
    IniFile = std::make_unique<TIniFile>(settingsPath);
    userSettingsPath_ = settingsPath;
    // Without a stored position the window opens with its outer corner at 100, 100; FormClose
    // writes back pos(), which is the same outer corner, so the window does not creep by its frame
    // from one start to the next.
    const int top = IniFile->ReadInteger("WINDOW", "TOP", 100);
    const int left = IniFile->ReadInteger("WINDOW", "LEFT", 100);
    // move() places a top-level window's outer (frame) top-left corner.
    move(left, top);
    StartFileName = folder + QStringLiteral("start.nct");
    StopFileName = folder + QStringLiteral("stop.nct");
    // Copies kept for EditProfile, which reads these and not the program-wide names.
    userStart_ = StartFileName;
    userStop_ = StopFileName;
    LoadRecentFiles();
    std::vector<std::string> ignored;
    // Without the blocker, setting the check mark would fire toggled and its handler would write
    // the value just read.
    const QSignalBlocker quiet(FitViewItem);  // as stored: nothing to write back
    FitViewItem->setChecked(ReadOptionFlag(*IniFile, "FitView", false, ignored));
}

// The position is written and flushed first, then the recent files, then the job is closed;
// IniFile goes last because the steps before it may still use it. An exception skips the remaining
// steps and is caught in closeEvent.
void TMainForm::FormClose() {
    if (!IniFile) return;
    const QPoint outer = pos();
    IniFile->WriteInteger("WINDOW", "TOP", outer.y());
    IniFile->WriteInteger("WINDOW", "LEFT", outer.x());
    IniFile->UpdateFile();
    StoreRecentFiles();
    CloseJob();
    IniFile.reset();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // LeaveJob can veto the close, and the window then stays open with nothing stored. Once
    // closed_ is set, a further close event neither asks nor stores again.
    if (!closed_ && !LeaveJob()) {
        event->ignore();
        return;
    }
    if (!closed_) {
        // Set before FormClose runs, so a failure there cannot make a later close repeat the work.
        closed_ = true;
        // A position that cannot be written is reported, and the window closes all the same:
        // keeping it open would leave the user no way out of a read-only folder.
        try {
            FormClose();
        } catch (...) {
            ReportCurrentException();
        }
        // FormClose resets this itself, but not when it throws; resetting again leaves it null
        // either way.
        IniFile.reset();
        // Only a help viewer that belongs to this window is closed with it.
        if (THelpViewer* viewer = CurrentHelpViewer(); viewer && viewer->parentWidget() == this) viewer->close();
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::FileExit() { close(); }

void TMainForm::EditProfile(int kind) {
    // The editor works on the paths noted in FormCreate and runs modally, so the call returns once
    // it is closed.
    TProfileEditor editor(static_cast<TProfileEditor::Kind>(kind), userSettingsPath_, userStart_.toStdString(),
                          userStop_.toStdString(), this);
    editor.exec();
}

void TMainForm::Contents1Click() { ShowHelpContext(this, HelpContentsContext); }

void TMainForm::SearchforHelpOn1Click() { ShowHelpFinder(this); }

void TMainForm::About1Click() {
    // The box is made after the main window and destroyed before it, so the reference can be null
    // while this window exists.
    if (AboutBox) AboutBox->exec();
}

void TMainForm::ShowHint(const QString& hint) { StatusLine->showMessage(hint); }

bool TMainForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StatusTip:
        // Status tips are the hints of controls and menu items; an empty one clears the line.
        if (hintsHooked_) ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        // Handled here in full: the status line is a child of the client area, not the main
        // window's own status bar, so the base class would not show the text in it.
        return true;
    case QEvent::Move:
    case QEvent::WinIdChange:
        // A move or a new native window can be the first sign that the frame's size is known or
        // has changed, so the minimum is worked out again.
        UpdateMinimumSize();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The status line is the last control made, so once it is set the others exist too; a resize
    // event arriving earlier would reach null controls.
    if (watched == client_ && event->type() == QEvent::Resize && StatusLine) {
        AlignControls();
        FormResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    UpdateMinimumSize();
}


void TMainForm::UpdateMinimumSize() {
    // Qt's minimum is for the window without its frame; the frame is known once the window
    // manager has decorated the window (and is nothing before that).
    const QSize frame = frameGeometry().size() - geometry().size();
    // With a frame adding 8 x 31 the minimum is 314 x 261; before the window is decorated the
    // difference is 0 and the full 322 x 292 applies.
    setMinimumSize(std::max(0, MinimumOuterWidth - frame.width()), std::max(0, MinimumOuterHeight - frame.height()));
}

void TMainForm::AlignControls() {
    const int width = client_->width();
    const int height = client_->height();
    SpeedBar->setGeometry(0, 0, width, SpeedBarHeight);
    StatusLine->setGeometry(0, height - StatusLineHeight, width, StatusLineHeight);
    const int buttonTop = height - ButtonTopFromBottom;
    // Both buttons are placed from the right edge and the bottom, so extra width opens up to their
    // left and extra height goes to the picture.
    Button_Output->setGeometry(width - OutputRightGap - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    Button_dxf->setGeometry(width - DxfRightGap - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
}

void TMainForm::FormResize() {
    // At the design height of 321 the picture gets 321 - 140 = 181 pixels; a client area lower
    // than the bands gives 0, not a negative height.
    ScrollBox->setGeometry(0, SpeedBarHeight, client_->width(), std::max(0, client_->height() - BandsBesidePicture));
    // The scroll ranges follow the bitmap's size; refreshing them now lets the positions below
    // be set against the new ranges rather than the old ones.
    if (FitViewItem && FitViewItem->isChecked() && !viewPixmap_.isNull()) {
        // Fitted: the whole picture in the view, never enlarged, its shape kept.
        const QSize room = ScrollBox->maximumViewportSize().expandedTo(QSize(1, 1));
        QSize fitted = viewPixmap_.size();
        // A 1000 x 500 picture in a room of 374 x 181 becomes 362 x 181; one that already fits
        // keeps its size.
        if (fitted.width() > room.width() || fitted.height() > room.height()) fitted.scale(room, Qt::KeepAspectRatio);
        // Drops the minimum that the unfitted view sets to the picture's size; left in place it
        // would keep the scroll bars.
        Original_View->setMinimumSize(0, 0);
        // Scaling starts from the full pixmap each time, so repeated resizes do not blur the
        // picture further.
        Original_View->setPixmap(fitted == viewPixmap_.size() ? viewPixmap_
                                                               : viewPixmap_.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        ScrollBox->setWidgetResizable(true);
        return;
    }
    // The keys differ after a fitted view, whose label holds a scaled copy, and the full picture
    // is put back; when they match, the label is left alone.
    if (Original_View->pixmap().cacheKey() != viewPixmap_.cacheKey()) Original_View->setPixmap(viewPixmap_);
    // The label cannot become smaller than the picture, and that is what makes the area scroll
    // instead of squeezing it.
    Original_View->setMinimumSize(viewPicture_.Width(), viewPicture_.Height());
    ScrollBox->setWidgetResizable(true);
    const int dx = viewPicture_.Width() - ScrollBox->width();
    // A picture 1000 wide in a box of 374 has 626 to spare, so the bar goes to 313 and the middle
    // shows. Each run centres again, so a position the user scrolled to is not kept across a
    // resize.
    if (dx > 0) ScrollBox->horizontalScrollBar()->setValue(dx / 2);
    const int dy = viewPicture_.Height() - ScrollBox->height();
    if (dy > 0) ScrollBox->verticalScrollBar()->setValue(dy / 2);
}

void TMainForm::EnableOutputs() {
    Button_Output->setEnabled(true);
    Button_dxf->setEnabled(true);
}

bool TMainForm::CheckPictureLoaded() {
    if (viewPicture_.Width() > 0 && viewPicture_.Height() > 0) return true;
    CurrentPrompts().MessageBox(this, tr("画像が読み込まれていません"), MessageTitle);
    return false;
}

// Reads and converts into locals first and stores both results only at the end, so an exception
// leaves the old picture in place. Callers run FormResize afterwards, which sets the label's size
// or the fitted copy.
void TMainForm::LoadIntoView(const QString& fileName) {
    BusyCursor busy;
    Raster raster = ReadPictureFile(fileName.toStdString());
    QPixmap pixmap;
    // An empty raster skips the conversion and is stored with a null pixmap; CheckPictureLoaded
    // then answers false.
    if (raster.Width() > 0 && raster.Height() > 0) {
        // The image only borrows the raster's memory, at 4 bytes a pixel, so 100 pixels make a row
        // of 400 bytes. The copy below gives the pixmap data of its own before the raster is moved
        // away.
        const QImage image(reinterpret_cast<const uchar*>(raster.Pixels()), raster.Width(), raster.Height(),
                           static_cast<qsizetype>(raster.Width()) * 4, QImage::Format_RGBX8888);
        pixmap = QPixmap::fromImage(image.copy());
        if (pixmap.isNull())
            throw Error(fileName.toStdString() + ": " + Message::Tr("the picture is too large to be shown"));
    }
    // Both members change together: FormResize takes sizes from the raster and the image from the
    // pixmap, so the two must describe the same picture.
    viewPicture_ = std::move(raster);
    viewPixmap_ = pixmap;
    Original_View->setPixmap(pixmap);
}

void TMainForm::FileOpenItemClick() {
    const std::optional<QString> chosen = CurrentPrompts().OpenPicture(this);
    if (!chosen) return;
    OpenChosenPicture(*chosen);
}

void TMainForm::OpenChosenPicture(const QString& fileName) {
    // Loading comes first because it may throw; the file name, the caption and the recent list
    // then still belong to the picture shown.
    LoadIntoView(fileName);
    EnableOutputs();
    ImageFileName = fileName;
    setWindowTitle(LiteralCaption(QStringLiteral("Ombrelo - ") + ImageFileName));
    FormResize();
    MarkJobModified();
    // The recent list gets the absolute path, so the entry does not depend on the current folder.
    NoteRecent(QFileInfo(fileName).absoluteFilePath());
}

void TMainForm::WMDropFiles(const QStringList& names) {
    const QStringList sorted = SortDroppedNames(names);
    // Only the first picture in sorted order is loaded, whatever order the names were dropped in.
    // Without one, the view and ImageFileName stay as they were.
    if (const std::optional<QString> picture = FirstDroppedPicture(sorted)) {
        LoadIntoView(*picture);
        ImageFileName = *picture;
    }
    EnableOutputs();
    // "Vodaded - " is the product's own caption for dropped files, spelt as it is: not a typo.
    setWindowTitle(LiteralCaption(QStringLiteral("Vodaded - ") + ImageFileName));
    FormResize();
    MarkJobModified();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the dragged items is enough to accept the drag; dropEvent filters out
    // the rest.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    // With no local file left, the drop is not accepted and the window does not change.
    if (names.isEmpty()) return;
    event->acceptProposedAction();
    WMDropFiles(names);
}

}  // namespace ombrelo
