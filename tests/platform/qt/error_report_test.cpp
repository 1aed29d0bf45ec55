// SPDX-License-Identifier: GPL-3.0-or-later
// The general error report: what escapes an event handler is shown, and the program goes on.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <stdexcept>

#include "engine/base/error.h"
#include "platform/qt/error_report.h"
#include "support/scripted_prompts.h"

namespace ombrelo {
namespace {

// Sends events to an object whose handler runs a given action, and looks at what the application
// object does with an exception that leaves it. Thrower acts on QEvent::User alone and counts
// after the action, so the count stays 0 when the action throws. ScriptedPrompts takes the place
// of the real message boxes and records each call for the tests to compare.
class Thrower : public QObject {
public:
    std::function<void()> action;
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        action();
        ++handled;
        return true;
    }
};

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompts(&prompts);
        SetApplicationTitle(QStringLiteral("Ombrelo 画像打ち抜き"));
    }
    // The recorder dies with the fixture, so the pointer handed to SetPrompts has to be taken back
    // before that.
    void TearDown() override { SetPrompts(nullptr); }
    ScriptedPrompts prompts;
};

// The tests below rely on this: sendEvent passes through the notify of the application object, and
// that is the place where an exception can be caught.
TEST_F(ErrorReport, TheTestsRunUnderTheProgramsApplicationObject) {
    EXPECT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
}

TEST_F(ErrorReport, ExceptionsEscapingAHandlerAreShownWithTheApplicationTitleAndAStopIcon) {
    struct Case {
        std::function<void()> raise;
        QString text;
    };
    const Case cases[] = {
        {[] { throw Error("/tmp/a.bmp: not a picture"); }, QStringLiteral("/tmp/a.bmp: not a picture")},
        {[] { throw std::runtime_error("変換できません"); }, QStringLiteral("変換できません")},
        {[] { throw 42; }, QStringLiteral("An unknown error occurred.")},
    };
    for (const Case& c : cases) {
        // One recorder serves the whole table, so it is emptied to let the count of 1 hold for
        // each case.
        prompts.calls.clear();
        Thrower thrower;
        thrower.action = c.raise;
        QEvent event(QEvent::User);
        // The result is false because the handler did not finish, and the exception must not come
        // out of this call.
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        EXPECT_EQ(thrower.handled, 0);
        ASSERT_EQ(prompts.calls.size(), 1u);
        EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("message"));
        EXPECT_EQ(prompts.calls[0].text, c.text);
        EXPECT_EQ(prompts.calls[0].title, QStringLiteral("Ombrelo 画像打ち抜き"));
        EXPECT_EQ(prompts.calls[0].icon, MessageIcon::Stop);
    }
}

TEST_F(ErrorReport, AHandlerThatSucceedsReportsNothing) {
    Thrower thrower;
    thrower.action = [] {};
    QEvent event(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(thrower.handled, 1);
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(ErrorReport, ReportCurrentExceptionShowsTheCaughtError) {
    try {
        throw Error("settings: Permission denied");
    } catch (...) {
        // Has to be called from inside the catch block, as only there is an exception current.
        ReportCurrentException();
    }
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("settings: Permission denied"));
    EXPECT_EQ(prompts.calls[0].icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace ombrelo
