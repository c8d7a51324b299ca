// SPDX-License-Identifier: MIT
// The status bar's panels: a new text repaints its panel alone, without laying the window out again,
// the panels still show their whole texts, and the self-updating panels wake once a minute.
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/eventcounter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace vx {
namespace {

using test::EventCounter;

class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() : form(new Form(QStringLiteral("frmTest"))), bar(new StatusBar(form, 5)) {
        form->setStatusBar(bar);
        form->setClientSizeTwips(6000, 3000);
        form->show();
        bar->setPanelText(2, QStringLiteral("08:00:00"));
        settle();
    }
    ~StatusBarTest() override { delete form; }

    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The panel shows all of its text.
    static bool ShowsAll(const QLabel* l) {
        return l->contentsRect().width() >= QFontMetrics(l->font()).horizontalAdvance(l->text());
    }

    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(8, 0, 15, 250))};
    Form* form;
    StatusBar* bar;
};

TEST_F(StatusBarTest, NewClockTextRepaintsItsPanelOnlyAndLaysNothingOut) {
    EventCounter layoutBar(bar, QEvent::LayoutRequest), layoutWindow(form, QEvent::LayoutRequest);
    EventCounter paintPanel(bar->Panel(2), QEvent::Paint), paintBar(bar, QEvent::Paint),
        paintWindow(form, QEvent::Paint);
    const QRect before = bar->Panel(2)->geometry();
    const std::vector<const char*> texts = {"08:00:01", "08:00:02", "18:59:59", "23:11:11"};
    for (const char* t : texts) {
        bar->setPanelText(2, QString::fromLatin1(t));
        settle();
        EXPECT_EQ(bar->PanelText(2), QString::fromLatin1(t));
        EXPECT_TRUE(ShowsAll(bar->Panel(2))) << t;
    }
    EXPECT_EQ(layoutBar.count, 0);
    EXPECT_EQ(layoutWindow.count, 0);
    EXPECT_EQ(bar->Panel(2)->geometry(), before);
    // The panel fills its own background: the bar and the window under it are not painted.
    EXPECT_EQ(paintPanel.count, int(texts.size()));
    EXPECT_EQ(paintBar.count, 0);
    EXPECT_EQ(paintWindow.count, 0);
    // ... in the bar's own colour: inside the panel's frame, beside its text, it looks as the bar
    // does between the panels.
    const QImage shot = form->grab().toImage();
    const QLabel* clockPanel = bar->Panel(2);
    const QPoint inPanel = clockPanel->mapTo(form, QPoint(clockPanel->width() - 3, 2));
    const QPoint inBar = bar->mapTo(form, QPoint(clockPanel->geometry().right() + 2, 1));
    EXPECT_EQ(shot.pixelColor(inPanel), shot.pixelColor(inBar));
}

TEST_F(StatusBarTest, PanelsGrowForALongerTextAndFollowTheBarsFont) {
    bar->setBarFont(8, false);
    settle();
    const int clockWidth = bar->Panel(2)->width();
    bar->setPanelText(1, QStringLiteral("Wednesday, 28 September 2001"));
    settle();
    EXPECT_TRUE(ShowsAll(bar->Panel(1)));

    bar->setBarFont(11, true);
    settle();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(ShowsAll(bar->Panel(i))) << "panel " << i;
    EXPECT_GT(bar->Panel(2)->width(), clockWidth);

    bar->setBarFont(8, false);
    settle();
    EXPECT_EQ(bar->Panel(2)->width(), clockWidth) << "back to the small font, back to its size";
}

TEST_F(StatusBarTest, SelfUpdatingPanelsWakeJustAfterTheNextFullMinute) {
    int asked = 0;
    bar->setAutoPanel(3, [&] {
        ++asked;
        return TimeOfDay().toString(QStringLiteral("HH:mm"));
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar->PanelText(3), QStringLiteral("08:00"));
    const auto* timer = bar->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    // 44.75 s to 08:01:00 on the program's clock, and a little more.
    EXPECT_GE(timer->interval(), 44750);
    EXPECT_LE(timer->interval(), 44750 + 100);

    clock.setTime(QTime(8, 1, 0, 30));
    bar->refreshAutoPanels();
    EXPECT_EQ(bar->PanelText(3), QStringLiteral("08:01"));
    EXPECT_GE(timer->interval(), 59970);
    EXPECT_LE(timer->interval(), 59970 + 100);
}

} // namespace
} // namespace vx
