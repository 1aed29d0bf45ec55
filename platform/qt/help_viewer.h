// SPDX-License-Identifier: GPL-3.0-or-later
// Our help viewer: opens the program's help file at a topic given by its context number, or
// shows its topic finder (contents, index, full-text search).
//
// The help file is UTF-8 text. A line "@topic N title" starts the topic with context number N,
// a line "@keywords a; b" gives index entries for it, and every other line is the topic's body
// in HTML; a link href="#N" goes to topic N. Lines before the first topic and lines starting
// with "@@" are ignored.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace ombrelo {

struct HelpTopic {
    int context = 0;
    QString title;
    QStringList keywords;
    QString html;
};

// The topics of a help file's text, in file order.
std::vector<HelpTopic> ParseHelpFile(const QString& text);

// The application's help file: a bare name is looked up beside the executable.
void SetHelpFile(const QString& name);
QString HelpFile();
QString HelpFilePath();

class THelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit THelpViewer(QWidget* owner);

    void SetTopics(std::vector<HelpTopic> topics);
    // False when the file has no topic with that context number.
    bool ShowTopic(int context);
    void ShowFinder();

    int CurrentContext() const { return currentContext_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    // Indexes of the topics whose title or text contains the words, letter case aside.
    std::vector<int> Search(const QString& words) const;

    QTabWidget* Tabs = nullptr;
    QListWidget* ContentsList = nullptr;
    QLineEdit* IndexEdit = nullptr;
    QListWidget* IndexList = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QListWidget* SearchList = nullptr;
    QTextBrowser* TopicText = nullptr;
    QPushButton* CloseButton = nullptr;  // 閉じる: as the close box, and so is Esc

private:
    void ShowTopicAt(int index);
    void FillIndex();
    void RunSearch();

    std::vector<HelpTopic> topics_;
    int currentContext_ = -1;
};

// The help commands. A missing or unreadable help file, or an unknown context number, is
// reported in a message box titled "Ombrelo".
void ShowHelpContext(QWidget* owner, int context);
void ShowHelpFinder(QWidget* owner);
// The viewer the commands opened last, or nullptr.
THelpViewer* CurrentHelpViewer();

// The topic that tells of a place of a window: `widget` and everything inside it, unless a widget
// inside names a topic of its own.
void SetHelpContext(QWidget* widget, int context);
// The topic of the nearest of `widget` and its parents that names one; -1 where none does.
int HelpContextOf(const QWidget* widget);
// F1 (the platform's key for help) in `window` opens the topic of the widget that has the focus,
// or of the window itself.
void InstallHelpKey(QWidget* window);

}  // namespace ombrelo
