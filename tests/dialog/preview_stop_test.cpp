// SPDX-License-Identifier: GPL-3.0-or-later
// A preview computation whose values have been superseded stops where it is: a large sheet in the
// shortest order with a budget that would keep it busy for minutes, a field changed meanwhile.
// While a large shortest order is being computed, the nearest path is shown and said to be.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialog/preview_pane.h"
#include "dialog/preview_texts.h"
#include "dialog/report_pane.h"
#include "engine/report/sheet_report.h"
#include "tests/dialog/fixture.h"

namespace ombrelo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class PreviewStopTest : public DialogTest {
protected:
    void TearDown() override {
        if (form) form->SetPreviewPicture(nullptr);
        DialogTest::TearDown();
    }
    // Noise: the nearest path leaves hits behind everywhere, and the moves that mend it are many.
    static Raster Noise(int width, int height) {
        Raster raster(width, height);
        std::uint32_t state = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                state = state * 1664525u + 1013904223u;
                const auto gray = static_cast<std::uint8_t>(state >> 24);
                raster.SetPixel(x, y, gray, gray, gray);
            }
        return raster;
    }
    Raster picture = Noise(400, 300);
};

TEST_F(PreviewStopTest, ASupersededShortestOrderStopsInsteadOfRunningToItsBudget) {
    // 3000 x 2250 mm at pitch 2: 1.7 million points, on the worker; a budget of an hour of work.
    TSpanForm& f = Create("[OPTION]\nOrder=shortest\nOrderBudget=3600\n[DIE]\nD3.0=T50\nD4.0=T51\n");
    f.SetPreviewPicture(&picture);
    f.PreparePunchConditions(picture.Width(), picture.Height());
    f.Button_Detail->click();
    f.show();
    f.Edit_haba->setText(U("3000"));
    f.Edit_Pitch->setText(U("2"));
    f.Preview->Update();
    ASSERT_TRUE(f.Preview->Busy());
    EXPECT_EQ(f.Preview->StoppedRuns(), 0);
    QTest::qWait(500);  // well into its order
    // A new value while it runs: the run stops, however much of its budget is left.
    f.Edit_Pitch->setText(U("2.5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Preview->StoppedRuns() == 1; }, 20000));
    // The newest values are made next; closing the dialog stops that one too rather than waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Preview->Busy(); }, 5000));
    f.SetPreviewPicture(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Preview->StoppedRuns() == 2; }, 5000));
}

TEST_F(PreviewStopTest, TheNearestPathIsShownAndSaidToBeWhileTheShortestOneIsComputed) {
    // 3000 x 2250 mm at pitch 5: 270 000 points, on the worker; the noise keeps the order at work.
    TSpanForm& f = Create("[OPTION]\nOrder=shortest\nOrderBudget=4\n[DIE]\nD3.0=T50\nD4.0=T51\n");
    f.SetPreviewPicture(&picture);
    f.PreparePunchConditions(picture.Width(), picture.Height());
    f.Button_Detail->click();
    f.show();
    f.Edit_haba->setText(U("3000"));
    f.Edit_Pitch->setText(U("5"));
    f.Preview->Update();
    ASSERT_TRUE(f.Preview->Busy());
    const QString note = texts::Tr(texts::NearestMeanwhile);

    // Before the order is done: the nearest path's sheet, the note over it, the worker still busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Preview->View->Hint() == note; }, 20000));
    EXPECT_TRUE(f.Preview->Busy());
    std::shared_ptr<const PreviewSheet> interim = f.Preview->View->SheetShared();
    ASSERT_NE(interim, nullptr);
    EXPECT_EQ(interim->report.order, PunchOrder::Nearest);
    EXPECT_DOUBLE_EQ(interim->conditions.Width, 3000.0);
    // Its figures are the nearest path's, measured afresh on its grid, and the report pane shows them.
    AnalysisOptions nearest = interim->options.analysis;
    nearest.order = PunchOrder::Nearest;
    const PunchPath path = MeasurePunchPath(interim->grid, interim->conditions.Height, PunchOrder::Nearest, nearest);
    EXPECT_DOUBLE_EQ(interim->report.path.travel, path.travel);
    EXPECT_EQ(f.Preview->Report->TravelValue->text(), ReportPane::TravelText(path.travel));

    // Then the shortest path over the same holes, shorter, and the note gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Preview->Busy(); }, 60000));
    const PreviewSheet* done = f.Preview->View->Sheet();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->report.order, PunchOrder::Shortest);
    EXPECT_TRUE(f.Preview->View->Hint().isEmpty());
    EXPECT_EQ(done->grid.levels, interim->grid.levels);
    EXPECT_EQ(done->report.hits, interim->report.hits);
    EXPECT_LT(done->report.path.travel, path.travel);
    EXPECT_EQ(f.Preview->Report->TravelValue->text(), ReportPane::TravelText(done->report.path.travel));
    EXPECT_EQ(f.Preview->StoppedRuns(), 0);
}

TEST_F(PreviewStopTest, OtherOrdersAndSmallSheetsShowNoNote) {
    struct Case {
        const char* order;
        const char* pitch;  // 5: on the worker; 40: at once
    };
    for (const Case& c : {Case{"nearest", "5"}, Case{"shortest", "40"}}) {
        SCOPED_TRACE(std::string(c.order) + " at " + c.pitch);
        form.reset();
        TSpanForm& f = Create(std::string("[OPTION]\nOrder=") + c.order + "\n[DIE]\nD3.0=T50\nD4.0=T51\n");
        f.SetPreviewPicture(&picture);
        f.PreparePunchConditions(picture.Width(), picture.Height());
        f.Button_Detail->click();
        f.show();
        f.Edit_haba->setText(U("3000"));
        f.Edit_Pitch->setText(U(c.pitch));
        f.Preview->Update();
        bool noted = false;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            noted = noted || f.Preview->View->Hint() == texts::Tr(texts::NearestMeanwhile);
            return !f.Preview->Busy();
        }, 30000));
        EXPECT_FALSE(noted);
        ASSERT_NE(f.Preview->View->Sheet(), nullptr);
        EXPECT_EQ(f.Preview->View->Sheet()->report.order, *PunchOrderNamed(c.order));
        f.SetPreviewPicture(nullptr);
    }
}

}  // namespace
}  // namespace ombrelo::testing
