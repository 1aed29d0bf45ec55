// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: our file format, the topic by context number, the finder, a missing file.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <functional>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/qt/help_viewer.h"
#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// Opens the viewer on the help files in OMBRELO_BIN_DIR and feeds the parser a text of its own.
// ShowHelpContext and ShowHelpFinder bring the viewer up, CurrentHelpViewer hands it to the test,
// and links, search and buttons are then worked through its widgets and their signals. What goes
// wrong on the way is told through the prompts, which are recorded. The help file path outlives a
// test, so the fixture sets it anew each time.
const QString ProgramHelpFile = QStringLiteral(OMBRELO_BIN_DIR "/Ombrelo.hlp");

class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompts(&prompts);
        owner = std::make_unique<QWidget>();
        SetHelpFile(ProgramHelpFile);
    }
    void TearDown() override {
        // The owner goes while the recorder is still installed, so a prompt raised during its
        // destruction would not reach the screen.
        owner.reset();
        SetPrompts(nullptr);
    }
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> owner;
};

TEST(HelpFile, TopicsKeywordsAndBodiesAreReadInFileOrder) {
    // The comment and the text before the first topic are dropped. Keywords are split at ";",
    // trimmed, and empty ones left out, so "画像;  開く ;" gives two. CR LF in a body becomes LF. The
    // line "@topic x" has no number: it opens no topic and does not enter the body, so the line
    // after it still belongs to topic 12.
    const auto topics = ParseHelpFile(QStringLiteral(
        "@@ a comment\r\n"
        "text before any topic\n"
        "@topic 5 目次\n"
        "@keywords 画像;  開く ;\n"
        "<p>one</p>\r\n"
        "@topic 12 Second topic\n"
        "<p>two</p>\n"
        "@topic x not a number\n"
        "<p>still two</p>\n"));
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].context, 5);
    EXPECT_EQ(topics[0].title, QStringLiteral("目次"));
    EXPECT_EQ(topics[0].keywords, (QStringList{QStringLiteral("画像"), QStringLiteral("開く")}));
    EXPECT_EQ(topics[0].html, QStringLiteral("<p>one</p>\n"));
    EXPECT_EQ(topics[1].context, 12);
    EXPECT_EQ(topics[1].title, QStringLiteral("Second topic"));
    EXPECT_EQ(topics[1].html, QStringLiteral("<p>two</p>\n<p>still two</p>\n"));
}

// A bare name is joined to the folder of the executable, so the folder the program was started
// from plays no part. A full path is used as it stands.
TEST(HelpFile, ABareNameIsLookedUpBesideTheExecutable) {
    SetHelpFile(QStringLiteral("Ombrelo.hlp"));
    EXPECT_EQ(HelpFilePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Ombrelo.hlp"));
    SetHelpFile(QStringLiteral("/opt/help/Ombrelo.hlp"));
    EXPECT_EQ(HelpFilePath(), QStringLiteral("/opt/help/Ombrelo.hlp"));
}

TEST_F(HelpViewer, TheProgramsHelpFileCoversEveryPartOfTheProgram) {
    QFile file(ProgramHelpFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto topics = ParseHelpFile(QString::fromUtf8(file.readAll()));
    std::vector<int> contexts;
    for (const HelpTopic& topic : topics) contexts.push_back(topic.context);
    // Checked number by number, so that a failure names each context that is missing and not just
    // the first.
    for (int context : {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 110})
        EXPECT_NE(std::find(contexts.begin(), contexts.end(), context), contexts.end()) << context;
}

// Both languages tell of every feature under the same numbers, each topic naming the keys and
// words a user looks it up by, and every link leads to a topic that is there.
TEST(HelpFiles, BothLanguagesHoldTheSameTopicsAndEveryFeatureHasOne) {
    // The context number of a topic, then the words its body must hold in both files. The words
    // are language-neutral, such as keys, options, file names and link targets, which is why one
    // table can serve two languages.
    const std::vector<std::pair<int, std::vector<const char*>>> features = {
        {91, {"#120", "#110"}},
        {92, {"#90"}},
        {93, {"#160"}},
        {94, {"#130", "#140", "#150"}},
        {120, {"rows", "serpentine", "nearest", "shortest", "spread", "DieOrder", "OrderBudget"}},
        {130, {"Panels", "Joint", "layout.json", "layout.csv", "R1C1"}},
        {140, {"Fixing", "FixingInset", "FixingSpacing", "FixingClear", "FIX_"}},
        {150, {"[KEEPOUT]", "KeepOutClear", "rect", "circle", "polygon", "--keepout-dxf"}},
        {160, {"posts", "[reposition]", "[cut]", "{program}", "iso-punch"}},
        {170, {"SVG", "G-code", "Kerf", "--cut", "[cut]"}},
        {180, {".ombrelo", "SHA-256", "--save-job"}},
    };
    std::vector<std::vector<int>> contexts;
    for (const char* name : {"Ombrelo.hlp", "Ombrelo.en.hlp"}) {
        QFile file(QStringLiteral(OMBRELO_BIN_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const auto topics = ParseHelpFile(QString::fromUtf8(file.readAll()));
        std::vector<int> numbers;
        for (const HelpTopic& topic : topics) numbers.push_back(topic.context);
        // Sorted for the binary search below, and so that the order of the topics may differ
        // between the languages when the two lists are compared.
        std::sort(numbers.begin(), numbers.end());
        contexts.push_back(numbers);
        auto has = [&numbers](int context) { return std::binary_search(numbers.begin(), numbers.end(), context); };
        for (const auto& [context, words] : features) {
            const auto topic = std::find_if(topics.begin(), topics.end(), [context](const HelpTopic& t) { return t.context == context; });
            // Asserted, not just expected, because the next lines read through the iterator.
            ASSERT_NE(topic, topics.end()) << name << ": " << context;
            for (const char* word : words) EXPECT_TRUE(topic->html.contains(QLatin1String(word))) << name << ": " << context << ": " << word;
            EXPECT_FALSE(topic->keywords.isEmpty()) << name << ": " << context;
        }
        for (const HelpTopic& topic : topics) {
            for (qsizetype at = topic.html.indexOf(QLatin1String("href=\"#")); at >= 0;
                 at = topic.html.indexOf(QLatin1String("href=\"#"), at + 1)) {
                // href="# is 7 characters long, so from is the first one behind the "#". For
                // href="#110" found at 0, from is 7 and to is 10, which gives the target 110. A
                // target that is no number turns into 0 and fails unless a topic 0 exists.
                const qsizetype from = at + 7, to = topic.html.indexOf(QLatin1Char('"'), from);
                const QString target = topic.html.mid(from, to - from);
                EXPECT_TRUE(has(target.toInt())) << name << ": " << topic.context << " links to " << target.toStdString();
            }
        }
    }
    // Equal lists also rule out a topic that only one language has, even one the table above does
    // not name.
    EXPECT_EQ(contexts[0], contexts[1]);
}

// F1 opens the topic of the widget with the focus: its own, else its nearest parent's.
TEST_F(HelpViewer, TheHelpKeyOpensTheTopicOfThePlaceWithTheFocus) {
    QWidget window;
    auto* named = new QLineEdit(&window);
    auto* inside = new QWidget(&window);
    auto* field = new QLineEdit(inside);
    // The field "named" has no context and takes 30 from the window. "field" lies in "inside",
    // whose 40 is nearer than the window's 30 and has to win.
    SetHelpContext(&window, 30);
    SetHelpContext(inside, 40);
    InstallHelpKey(&window);
    window.show();
    // Keyboard focus needs a window that is shown and active, so the test stops here if it never
    // appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    for (const auto& [widget, context] : std::vector<std::pair<QWidget*, int>>{{named, 30}, {field, 40}}) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_F1);
        THelpViewer* viewer = CurrentHelpViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->CurrentContext(), context);
        // Closed before the next round, so that the viewer does not stay in front of the window
        // whose widget takes the focus next.
        viewer->close();
    }
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(HelpViewer, TheMachinesTopicIsLinkedFromTheDetailsAndNamesEveryKey) {
    for (const char* name : {"Ombrelo.hlp", "Ombrelo.en.hlp"}) {
        QFile file(QStringLiteral(OMBRELO_BIN_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const auto topics = ParseHelpFile(QString::fromUtf8(file.readAll()));
        auto topic = [&topics](int context) {
            return std::find_if(topics.begin(), topics.end(), [context](const HelpTopic& t) { return t.context == context; });
        };
        // The lookup gives the end iterator for a missing topic. Both are asserted first because
        // the checks below read through them.
        ASSERT_NE(topic(90), topics.end()) << name;
        ASSERT_NE(topic(110), topics.end()) << name;
        EXPECT_TRUE(topic(90)->html.contains(QStringLiteral("href=\"#110\""))) << name;
        for (const char* key : {"[MACHINE]", "Name", "TravelX", "TravelY", "Clamps", "ClampWidth", "ClampDepth", "ClampClear",
                                "SpeedX", "SpeedY", "Acceleration", "HitRate", "ToolChange", "Reposition", "SheetLoad",
                                "Repositions", "RepositionMax", "MaxHits", "Machine=", "machines"}) {
            EXPECT_TRUE(topic(110)->html.contains(QLatin1String(key))) << name << ": " << key;
        }
        EXPECT_TRUE(topic(110)->keywords.contains(QStringLiteral("ClampClear"))) << name;
    }

    // Reached from the details topic's link, and found by the search.
    ShowHelpContext(owner.get(), 90);
    THelpViewer* viewer = CurrentHelpViewer();
    ASSERT_NE(viewer, nullptr);
    // Stands in for a click on the link: the signal carries the address, and the number behind the
    // "#" picks the topic.
    emit viewer->TopicText->anchorClicked(QUrl(QStringLiteral("#110")));
    EXPECT_EQ(viewer->CurrentContext(), 110);
    EXPECT_TRUE(viewer->TopicText->toPlainText().contains(QStringLiteral("デッドゾーン")));
    // Exactly one hit is expected, so the word may stand in the machine topic alone. Search
    // returns positions in Topics(), not context numbers, hence the lookup that follows.
    const std::vector<int> found = viewer->Search(QStringLiteral("RepositionMax"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(viewer->Topics()[static_cast<std::size_t>(found.front())].context, 110);
}

TEST_F(HelpViewer, ContextCommandShowsThatTopic) {
    ShowHelpContext(owner.get(), 5);
    EXPECT_TRUE(prompts.calls.empty());
    THelpViewer* viewer = CurrentHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentContext(), 5);
    EXPECT_TRUE(viewer->TopicText->toPlainText().contains(QStringLiteral("Ombrelo の使い方")));

    // A link inside a topic goes to the topic of its context number.
    emit viewer->TopicText->anchorClicked(QUrl(QStringLiteral("#70")));
    EXPECT_EQ(viewer->CurrentContext(), 70);
}

TEST_F(HelpViewer, FinderShowsContentsIndexAndSearch) {
    ShowHelpFinder(owner.get());
    THelpViewer* viewer = CurrentHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_EQ(viewer->Tabs->count(), 3);
    EXPECT_EQ(viewer->Tabs->tabText(0), QStringLiteral("目次"));
    EXPECT_EQ(viewer->Tabs->tabText(1), QStringLiteral("キーワード"));
    EXPECT_EQ(viewer->Tabs->tabText(2), QStringLiteral("検索"));
    EXPECT_EQ(viewer->ContentsList->count(), static_cast<int>(viewer->Topics().size()));
    // The contents list has one entry for each topic. The index goes by keyword, and as a topic
    // may carry several, it has to be the longer list.
    EXPECT_GT(viewer->IndexList->count(), viewer->ContentsList->count());

    const std::vector<int> found = viewer->Search(QStringLiteral("STOP.NCT"));
    ASSERT_FALSE(found.empty());
    bool fragments = false;
    // One hit in topic 70 is enough; other topics may mention the file too, and their order is
    // left open.
    for (int index : found) fragments = fragments || viewer->Topics()[index].context == 70;
    EXPECT_TRUE(fragments);
    EXPECT_TRUE(viewer->Search(QStringLiteral("no-such-word-anywhere")).empty());

    // The same search by way of the widgets: Return in the field fills the result list, and
    // activating an entry opens its topic. Which topic comes first is not fixed, so any valid
    // context will do.
    viewer->SearchEdit->setText(QStringLiteral("Delimiter"));
    emit viewer->SearchEdit->returnPressed();
    ASSERT_GT(viewer->SearchList->count(), 0);
    emit viewer->SearchList->itemActivated(viewer->SearchList->item(0));
    EXPECT_GT(viewer->CurrentContext(), 0);
}

TEST_F(HelpViewer, ClosingEscAndTheCloseBoxCloseTheViewer) {
    const std::vector<std::pair<const char*, std::function<void(THelpViewer&)>>> cases = {
        {"閉じる", [](THelpViewer& v) { v.CloseButton->click(); }},
        {"Esc", [](THelpViewer& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
        {"Esc in the search field", [](THelpViewer& v) {
             // With the focus in the search field, the key goes to the field first. It still has
             // to close the viewer from there and not be swallowed by the line edit.
             v.Tabs->setCurrentIndex(2);
             v.SearchEdit->setFocus();
             QTest::keyClick(v.SearchEdit, Qt::Key_Escape);
         }},
        {"close box", [](THelpViewer& v) { v.close(); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        // Each round opens the viewer again after the one before has closed it, so this also shows
        // that a closed viewer can come back.
        ShowHelpContext(owner.get(), 5);
        THelpViewer* viewer = CurrentHelpViewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->CloseButton->text(), QStringLiteral("閉じる"));
        // Makes the viewer the active window, without which the search field would not really get
        // the focus.
        QApplication::setActiveWindow(viewer);
        act(*viewer);
        EXPECT_FALSE(viewer->isVisible());
    }
    // Opened again, it shows the topic asked for.
    ShowHelpContext(owner.get(), 70);
    ASSERT_TRUE(CurrentHelpViewer()->isVisible());
    EXPECT_EQ(CurrentHelpViewer()->CurrentContext(), 70);
}

TEST_F(HelpViewer, AMissingHelpFileIsReportedWithItsName) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Ombrelo.hlp"));
    SetHelpFile(missing);
    ShowHelpContext(owner.get(), 5);
    ShowHelpFinder(owner.get());
    // Both ways in report the missing file by themselves, so two calls give two prompts. The text
    // holds the full path, which tells the user where the file was looked for.
    ASSERT_EQ(prompts.calls.size(), 2u);
    for (const auto& call : prompts.calls) {
        EXPECT_EQ(call.title, QStringLiteral("Ombrelo"));
        EXPECT_EQ(call.text, QStringLiteral("ヘルプファイル \"%1\" が見つかりません。").arg(missing));
    }
}

TEST_F(HelpViewer, AnUnknownContextNumberIsReported) {
    // The help file itself is in place here, so the number is the only thing wrong, and the
    // message has to name it.
    ShowHelpContext(owner.get(), 9999);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Ombrelo"));
    EXPECT_TRUE(prompts.calls[0].text.contains(QStringLiteral("9999")));
}

}  // namespace
}  // namespace ombrelo
