// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer and the reader of our help file format.
#include "platform/qt/help_viewer.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/prompts.h"

namespace ombrelo {

namespace {

// Reads the help file into topics and shows them in one viewer window with contents, keyword and
// search tabs. A help command loads and parses the file again, reuses or rebuilds the viewer,
// hands it the topics and then brings it to the front. The rows of all three lists carry a topic's
// position in the viewer's topic vector, so the lists are renewed whenever the vector is. The help
// key finds its topic by walking up the parents of the focused widget to the first one with a
// context number.
QString& StoredHelpFile() {
    static QString name;
    return name;
}

// A QPointer turns null by itself when the viewer is destroyed along with its owner window, so the
// next command sees that and makes a new one.
QPointer<THelpViewer>& Viewer() {
    static QPointer<THelpViewer> viewer;
    return viewer;
}

const QString MessageTitle = QStringLiteral("Ombrelo");

// Lets the search look at the words a reader sees: tags and attributes are gone and entities are
// decoded.
QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

// A single pass in which each line belongs to the topic started last. "@topic 12 Cutting a panel"
// leaves "12 Cutting a panel" after the marker; the first blank is at 2, so the context is 12 and
// the title "Cutting a panel". "@topic 12" alone gives an empty title.
std::vector<HelpTopic> ParseHelpFile(const QString& text) {
    std::vector<HelpTopic> topics;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the last line's end
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1String("@@"))) continue;
        if (line.startsWith(QLatin1String("@topic "))) {
            const QString rest = line.mid(7).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            HelpTopic topic;
            bool ok = false;
            topic.context = rest.left(blank < 0 ? rest.size() : blank).toInt(&ok);
            // A topic line without a valid number is dropped and starts nothing, so the lines
            // after it join the topic before.
            if (!ok) continue;
            topic.title = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
            topics.push_back(std::move(topic));
            continue;
        }
        if (topics.empty()) continue;
        if (line.startsWith(QLatin1String("@keywords "))) {
            // "a; b;;" gives "a" and "b": empty and blank pieces are left out. A second keywords
            // line adds to the first.
            for (const QString& keyword : line.mid(10).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!keyword.trimmed().isEmpty()) topics.back().keywords << keyword.trimmed();
            continue;
        }
        // Whatever was not recognised above is body text, even a line that starts with a single
        // "@". The line break taken off by the split is put back.
        topics.back().html += line + QLatin1Char('\n');
    }
    return topics;
}

void SetHelpFile(const QString& name) { StoredHelpFile() = name; }

QString HelpFile() { return StoredHelpFile(); }

// A relative name is joined to the executable's folder, so the working directory plays no part.
QString HelpFilePath() {
    const QString name = HelpFile();
    if (QFileInfo(name).isAbsolute()) return name;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Qt::Window makes this a window of its own although it has a parent; the parent still destroys
// it. The lists stay empty until SetTopics is called.
THelpViewer::THelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(tr("Ombrelo ヘルプ"));
    // A help window left open must not keep the program running after the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 520);

    auto* splitter = new QSplitter(this);
    Tabs = new QTabWidget(splitter);

    ContentsList = new QListWidget;
    Tabs->addTab(ContentsList, tr("目次"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(tr("キーワードを入力してください:")));
    IndexEdit = new QLineEdit;
    IndexList = new QListWidget;
    indexLayout->addWidget(IndexEdit);
    indexLayout->addWidget(IndexList);
    Tabs->addTab(indexPage, tr("キーワード"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(tr("検索する語を入力してください:")));
    auto* searchRow = new QHBoxLayout;
    SearchEdit = new QLineEdit;
    auto* searchButton = new QPushButton(tr("検索"));
    searchRow->addWidget(SearchEdit);
    searchRow->addWidget(searchButton);
    searchLayout->addLayout(searchRow);
    SearchList = new QListWidget;
    searchLayout->addWidget(SearchList);
    Tabs->addTab(searchPage, tr("検索"));

    TopicText = new QTextBrowser(splitter);
    // The browser must not follow links itself, since "#12" means a context number here and not an
    // anchor in the page. The anchorClicked handler below resolves it.
    TopicText->setOpenLinks(false);
    // The indexes follow the order in which the children were made: 0 is the tabs, 1 the topic
    // text. Extra width goes to the text.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 520});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    // 閉じる and Esc close the viewer as its close box does.
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    CloseButton = new QPushButton(tr("閉じる"), this);
    CloseButton->setAutoDefault(false);
    closeRow->addWidget(CloseButton);
    layout->addLayout(closeRow);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Shared by the three lists, which all keep the topic's position in UserRole. The item is null
    // when Return is pressed in the keyword box while no row is current.
    auto openFromList = [this](QListWidgetItem* item) {
        if (item) ShowTopicAt(item->data(Qt::UserRole).toInt());
    };
    connect(ContentsList, &QListWidget::itemActivated, this, openFromList);
    connect(ContentsList, &QListWidget::itemClicked, this, openFromList);
    connect(IndexList, &QListWidget::itemActivated, this, openFromList);
    connect(IndexList, &QListWidget::itemClicked, this, openFromList);
    connect(SearchList, &QListWidget::itemActivated, this, openFromList);
    connect(SearchList, &QListWidget::itemClicked, this, openFromList);
    // Moves to the first row that starts with the typed text, without opening its topic; Return
    // does that. When nothing matches, the current row stays where it was.
    connect(IndexEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int row = 0; row < IndexList->count(); ++row) {
            if (IndexList->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
                IndexList->setCurrentRow(row);
                IndexList->scrollToItem(IndexList->item(row), QAbstractItemView::PositionAtTop);
                return;
            }
        }
    });
    connect(IndexEdit, &QLineEdit::returnPressed, this, [this, openFromList] { openFromList(IndexList->currentItem()); });
    connect(SearchEdit, &QLineEdit::returnPressed, this, &THelpViewer::RunSearch);
    connect(searchButton, &QPushButton::clicked, this, &THelpViewer::RunSearch);
    connect(TopicText, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        const int context = url.fragment().toInt(&ok);
        // "#12" has an empty path and the fragment "12", so topic 12 is shown. A link with a path
        // or a fragment that is not a number does nothing; only an unknown number brings the
        // message.
        if (ok && url.path().isEmpty() && !ShowTopic(context))
            CurrentPrompts().MessageBox(this, tr("トピックが見つかりません。"), MessageTitle);
    });
}

// Replaces the topics and renews every list, because the positions kept in old rows may now mean
// other topics. The page on show and currentContext_ are left as they are.
void THelpViewer::SetTopics(std::vector<HelpTopic> topics) {
    topics_ = std::move(topics);
    ContentsList->clear();
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        auto* item = new QListWidgetItem(topics_[i].title, ContentsList);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    FillIndex();
    SearchList->clear();
}

// Makes one row for each keyword of each topic, so a keyword named by two topics appears twice,
// told apart by the title in brackets.
void THelpViewer::FillIndex() {
    struct Entry {
        QString keyword;
        int topic;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < topics_.size(); ++i)
        for (const QString& keyword : topics_[i].keywords) entries.push_back({keyword, static_cast<int>(i)});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps topics with the same keyword in file order.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const Entry& a, const Entry& b) {
        return collator.compare(a.keyword, b.keyword) < 0;
    });
    IndexList->clear();
    for (const Entry& entry : entries) {
        auto* item = new QListWidgetItem(entry.keyword + QStringLiteral("  (") + topics_[entry.topic].title +
                                             QLatin1Char(')'),
                                         IndexList);
        item->setData(Qt::UserRole, entry.topic);
    }
}

// A topic is found when each of the words occurs somewhere in its title or body, in any order and
// also inside a longer word: "cut panel" finds "Panel cutting". The result is in file order.
std::vector<int> THelpViewer::Search(const QString& words) const {
    std::vector<int> found;
    const QStringList parts = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without this, all_of over no words would be true and a blank search would find every topic.
    if (parts.isEmpty()) return found;
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        // The line break keeps a word from matching across the end of the title and the start of
        // the body.
        const QString text = topics_[i].title + QLatin1Char('\n') + PlainText(topics_[i].html);
        const bool all = std::all_of(parts.begin(), parts.end(),
                                     [&text](const QString& part) { return text.contains(part, Qt::CaseInsensitive); });
        if (all) found.push_back(static_cast<int>(i));
    }
    return found;
}

void THelpViewer::RunSearch() {
    SearchList->clear();
    for (int index : Search(SearchEdit->text())) {
        auto* item = new QListWidgetItem(topics_[index].title, SearchList);
        item->setData(Qt::UserRole, index);
    }
}

void THelpViewer::ShowTopicAt(int index) {
    // An item without a stored number also gives 0, so this check covers only the range.
    if (index < 0 || index >= static_cast<int>(topics_.size())) return;
    const HelpTopic& topic = topics_[index];
    currentContext_ = topic.context;
    // The title is plain text and is escaped; the body is already HTML and goes in as it stands.
    TopicText->setHtml(QStringLiteral("<h2>") + topic.title.toHtmlEscaped() + QStringLiteral("</h2>\n") + topic.html);
    // Selecting the row from code emits neither itemClicked nor itemActivated, so this does not
    // call back into ShowTopicAt.
    ContentsList->setCurrentRow(index);
}

// Where two topics share a context number, the first in the file is shown.
bool THelpViewer::ShowTopic(int context) {
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        if (topics_[i].context == context) {
            ShowTopicAt(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void THelpViewer::ShowFinder() {
    Tabs->setCurrentIndex(0);
    // The first topic is opened only while currentContext_ is still negative; otherwise the finder
    // comes back with the page last shown.
    if (currentContext_ < 0 && !topics_.empty()) ShowTopicAt(0);
    Tabs->setFocus();
}

namespace {

// Reads the help file afresh and hands back the viewer, or nullptr after telling the user why
// there is none.
THelpViewer* OpenViewer(QWidget* owner) {
    const QString path = HelpFilePath();
    QFile file(path);
    if (!file.exists()) {
        CurrentPrompts().MessageBox(owner, THelpViewer::tr("ヘルプファイル \"%1\" が見つかりません。").arg(path), MessageTitle);
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        CurrentPrompts().MessageBox(
            owner, THelpViewer::tr("ヘルプファイル \"%1\" を開けません: %2").arg(path, file.errorString()), MessageTitle);
        return nullptr;
    }
    std::vector<HelpTopic> topics = ParseHelpFile(QString::fromUtf8(file.readAll()));
    QPointer<THelpViewer>& viewer = Viewer();
    // The viewer is kept only while it belongs to the same owner. For another one it is deleted,
    // which also clears the pointer, and made anew as that window's child.
    if (!viewer || viewer->parentWidget() != owner) {
        delete viewer.data();
        viewer = new THelpViewer(owner);
    }
    viewer->SetTopics(std::move(topics));
    return viewer;
}

// An open viewer may lie behind other windows, where show() alone would change nothing.
void Present(THelpViewer* viewer) {
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace

void ShowHelpContext(QWidget* owner, int context) {
    THelpViewer* viewer = OpenViewer(owner);
    if (!viewer) return;
    // An unknown number returns before Present, so a newly made viewer stays hidden and one
    // already open keeps its page.
    if (!viewer->ShowTopic(context)) {
        CurrentPrompts().MessageBox(
            owner,
            THelpViewer::tr("ヘルプファイル \"%1\" にコンテキスト番号 %2 のトピックがありません。").arg(HelpFilePath()).arg(context),
            MessageTitle);
        return;
    }
    Present(viewer);
}

void ShowHelpFinder(QWidget* owner) {
    THelpViewer* viewer = OpenViewer(owner);
    if (!viewer) return;
    viewer->ShowFinder();
    Present(viewer);
}

THelpViewer* CurrentHelpViewer() { return Viewer(); }

namespace {
// A dynamic property, so any widget can carry a context number without a class of its own.
constexpr const char* HelpContextProperty = "ombreloHelpContext";
}  // namespace

void SetHelpContext(QWidget* widget, int context) { widget->setProperty(HelpContextProperty, context); }

// With 30 set on a group box and nothing on the edit inside it, the edit gives 30. A property that
// was never set is an invalid QVariant, which tells it apart from a context of 0.
int HelpContextOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(HelpContextProperty);
        if (context.isValid()) return context.toInt();
    }
    return -1;
}

void InstallHelpKey(QWidget* window) {
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        const QWidget* focus = QApplication::focusWidget();
        // The focus may be nowhere or in another window; the window's own context is then used.
        if (!focus || focus->window() != window) focus = window;
        const int context = HelpContextOf(focus);
        if (context >= 0) ShowHelpContext(window, context);
    });
}

}  // namespace ombrelo
