// SPDX-License-Identifier: GPL-3.0-or-later
// A preview computation whose values have been superseded stops where it is: a large sheet in the
// shortest order with a budget that would keep it busy for minutes, a field changed meanwhile.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialog/preview_pane.h"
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

}  // namespace
}  // namespace ombrelo::testing
