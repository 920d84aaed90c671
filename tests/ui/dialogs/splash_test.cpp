/*
 * Steps the splash through its fade-in, holds and fade-out by calling the timer handlers directly,
 * so no test waits for the clock. Each tick adds the opacity it shows to a trace, clicks and ended
 * holds add marks, and the tests compare the whole trace with one built from ramps.
 */
#include <QApplication>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "ui/dialogs/splash_screen.h"

namespace {

// The marks are negative so that they cannot be taken for an opacity, which runs from 0 to 255.
constexpr int kHold = -1;  // holdTimer ran out
constexpr int kClick = -2; // a press and its release

// Runs the splash by calling its timer handlers, recording every opacity it shows.
struct SplashRun {
    SplashScreen splash;
    std::vector<int> trace;

    // Showing starts the fade timer; without it the loops below would find nothing to run.
    SplashRun() { splash.show(); }

    void tick() {
        splash.fadeTimerTick();
        trace.push_back(splash.opacityByte());
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    void click() {
        trace.push_back(kClick);
        QTest::mousePress(&splash, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(&splash, Qt::LeftButton, {}, QPoint(100, 100));
    }
    // Ticks until the fade-in ends on its clamp and holdTimer takes over.
    void untilHold() {
        while (splash.fadeTimer.isActive()) tick();
    }
    void untilClosed() {
        // The guard ends the loop if the splash never closes; a full run takes under 50 rounds.
        for (int guard = 0; guard < 1000 && splash.isVisible(); ++guard) {
            if (splash.fadeTimer.isActive()) {
                tick();
            } else if (splash.holdTimer.isActive()) {
                trace.push_back(kHold);
                splash.holdTimerTimeout();
            } else {
                break;
            }
        }
    }
};

// Both ends are included when the step meets them: ramp(245, 5, -10) gives 25 values. The step
// must not be 0.
std::vector<int> ramp(int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.push_back(v);
    return values;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Splash, StartsTransparentWithBothTimersOff) {
    SplashScreen splash;
    EXPECT_EQ(splash.size(), QSize(390, 217));
    EXPECT_EQ(splash.opacityByte(), 0);
    EXPECT_FALSE(splash.fadeTimer.isActive());
    EXPECT_FALSE(splash.holdTimer.isActive());
    EXPECT_EQ(splash.fadeTimer.interval(), 30);
    EXPECT_EQ(splash.holdTimer.interval(), 2000);
}

TEST(Splash, WithoutClickFadesInHoldsTwiceAndFadesOut) {
    SplashRun run;
    run.untilClosed();
    // The ramp already reaches 255 in 18 ticks; one more tick at 255 starts each hold. The tick
    // that shows 5 also closes the splash, as nothing follows it.
    EXPECT_EQ(run.trace, join({ramp(0, 255, 15), {255, kHold, 255, kHold}, ramp(245, 5, -10)}));
    EXPECT_FALSE(run.splash.isVisible());
    EXPECT_LT(run.splash.Level, 0);
}

TEST(Splash, ClickDuringFadeInJumpsToFullAndFadesWithoutHold) {
    SplashRun run;
    run.ticks(3);
    run.click();
    EXPECT_EQ(run.splash.opacityByte(), 255);
    run.untilClosed();
    // After the jump the first tick shows 255 again, so this fade-out starts there and not at 245.
    EXPECT_EQ(run.trace, join({{0, 15, 30, kClick}, ramp(255, 5, -10)}));
}

TEST(Splash, ClickInFirstHoldStillGivesTheSecondHold) {
    SplashRun run;
    run.untilHold();
    run.click();
    run.untilClosed();
    EXPECT_EQ(run.trace, join({ramp(0, 255, 15), {255, kClick, 255, kHold}, ramp(245, 5, -10)}));
}

TEST(Splash, ClickInSecondHoldStartsTheFadeOutAtOnce) {
    SplashRun run;
    run.untilHold();
    // Called directly and so not traced, which is why no kHold stands between the two 255s below.
    run.splash.holdTimerTimeout();
    run.untilHold();
    run.click();
    run.untilClosed();
    EXPECT_EQ(run.trace, join({ramp(0, 255, 15), {255, 255, kClick}, ramp(245, 5, -10)}));
}

// Without a repaint the new opacity waits on X11 for some other event to reach the screen.
TEST(Splash, EveryOpacityStepRepaintsAtOnce) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    SplashRun run;
    // Lets the paints caused by showing happen before the counter is installed. No events are
    // processed between the ticks, so a repaint merely scheduled would not be counted.
    QApplication::processEvents();
    run.splash.installEventFilter(&counter);
    run.ticks(3);
    EXPECT_EQ(counter.paints, 3);
}

} // namespace
