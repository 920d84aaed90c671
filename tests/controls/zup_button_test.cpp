/*
 * Sends synthetic mouse events to a TZUPButton, steps its fade by calling FadeTimerTick directly,
 * and compares the colour read from canvas() with a look or with blend(). Events are delivered
 * synchronously and the fade tests do not run the event loop, so the real timer cannot slip in
 * extra ticks between two checks. The loop runs only while SetUp waits for the window and in
 * flushPaints and systemRepaint, where pending paints matter.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/zup_button.h"
#include "core/rounding.h"

namespace {

// Looks in distinct colours so every blend is exact; 6 x 5 frames with 3 spare columns, so the
// strip (27 wide) is not a multiple of 4 and the spare columns must never show.
constexpr int F = 6;
constexpr int H = 5;
const QColor Normal(10, 200, 50);
const QColor Hover(250, 0, 130);
const QColor Pressed(0, 0, 255);
const QColor Disabled(128, 128, 128);
const QColor Spare(255, 0, 255);

QImage makeStrip() {
    // 27 / 4 rounds down to 6, the width of one look; the remainder of 3 is filled with Spare so
    // that a wrong width or offset changes the colour seen.
    QImage strip(4 * F + 3, H, QImage::Format_RGB32);
    const QColor looks[] = {Normal, Hover, Pressed, Disabled};
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < F; ++x) strip.setPixelColor(k * F + x, y, looks[k]);
    for (int y = 0; y < H; ++y)
        for (int x = 4 * F; x < strip.width(); ++x) strip.setPixelColor(x, y, Spare);
    return strip;
}

// Expected colour at a fade level. The divisor is 256 while levels end at 255, so even the top
// level falls short of Hover: red is 10 + 255 * 240 / 256 = 249, not 250. That lets the tests tell
// a blend from the plain hover look.
QColor blend(int level) {
    auto mix = [level](int n, int h) { return int(n + FloorDiv(level * (h - n), 256)); };
    return QColor(mix(Normal.red(), Hover.red()), mix(Normal.green(), Hover.green()),
                  mix(Normal.blue(), Hover.blue()));
}

// The colour the whole button shows, or an invalid colour when it is not uniform.
QColor shown(const TZUPButton& b) {
    const QImage& c = b.canvas();
    // An invalid colour equals none of the looks or blends, so a canvas of the wrong size fails
    // the caller's comparison.
    if (c.width() != b.width() || c.height() != b.height()) return {};
    const QColor first = c.pixelColor(0, 0);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixelColor(x, y) != first) return {};
    return first;
}

void sendEnter(QWidget& w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&w, &e);
}

void sendLeave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &e);
}

// The held buttons describe the state after the event, so a press includes its own button and a
// release does not. The event goes straight to the widget, even when the position lies outside it.
void sendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at = {1, 1}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

class ZUPButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.setPicture(makeStrip());
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        // Paints left over from showing the window must run now; arriving later, they would put
        // the normal look over the one a test has just produced.
        flushPaints();
    }
    // Lets pending paints run; a paint the window system asks for shows the normal look.
    static void flushPaints() { QApplication::processEvents(); }
    void systemRepaint() {
        // Earlier requests are drained first, so the paint that follows comes from this update()
        // alone.
        flushPaints();
        button.update();
        flushPaints();
    }

    TZUPButton button;
};

TEST_F(ZUPButtonTest, PictureSizesButtonToOneLookRoundedDown) {
    EXPECT_EQ(button.size(), QSize(F, H));
    EXPECT_TRUE(button.Ani());
    EXPECT_EQ(shown(button), Normal);

    TZUPButton fresh;
    // 105 x 105 is the size without a picture, and a null picture must leave both it and Ani
    // alone.
    EXPECT_EQ(fresh.size(), QSize(105, 105));
    fresh.setPicture(QImage());
    EXPECT_EQ(fresh.size(), QSize(105, 105));
    EXPECT_FALSE(fresh.Ani());

    // A window's stored design keeps its own size and Ani.
    fresh.loadStoredPicture(makeStrip());
    EXPECT_EQ(fresh.size(), QSize(105, 105));
    EXPECT_FALSE(fresh.Ani());
}

TEST_F(ZUPButtonTest, FadesInFromRestThenOutAgain) {
    sendEnter(button);
    EXPECT_TRUE(button.fadeTimerActive());
    // A tick draws the current level and then moves it by 10. Levels 0 to 240 give blends; at 250
    // the next step would pass 255, so the 26th tick draws the exact hover look, clamps the level
    // and stops the timer.
    for (int tick = 0; tick < 26; ++tick) {
        const int level = button.fadeLevel();
        ASSERT_EQ(level, tick * 10);
        button.FadeTimerTick();
        if (tick < 25) {
            ASSERT_EQ(shown(button), blend(level)) << "level " << level;
        }
    }
    EXPECT_EQ(shown(button), Hover);
    EXPECT_EQ(button.fadeLevel(), 255);
    EXPECT_FALSE(button.fadeTimerActive());
    EXPECT_FALSE(button.fadingIn());

    sendLeave(button);
    EXPECT_TRUE(button.fadingOut());
    // Going down from 255 the levels end in 5, so the 26th tick starts at 5, cannot take a full
    // step, and finishes on Normal with level 0.
    for (int tick = 0; tick < 26; ++tick) {
        const int level = button.fadeLevel();
        ASSERT_EQ(level, 255 - tick * 10);
        button.FadeTimerTick();
        if (tick < 25) {
            ASSERT_EQ(shown(button), blend(level)) << "level " << level;
        }
    }
    EXPECT_EQ(shown(button), Normal);
    EXPECT_EQ(button.fadeLevel(), 0);
    EXPECT_FALSE(button.fadeTimerActive());
    EXPECT_FALSE(button.fadingOut());
}

TEST_F(ZUPButtonTest, LeaveDuringFadeTurnsRoundFromTheReachedLevel) {
    sendEnter(button);
    for (int i = 0; i < 3; ++i) button.FadeTimerTick();
    EXPECT_EQ(button.fadeLevel(), 30);
    // Three ticks drew 0, 10 and 20; level 30 is reached but not yet drawn, which is why the way
    // back begins with it.
    EXPECT_EQ(shown(button), blend(20));

    sendLeave(button);
    EXPECT_TRUE(button.fadingOut());
    EXPECT_FALSE(button.fadingIn());
    for (int level : {30, 20, 10}) {
        button.FadeTimerTick();
        EXPECT_EQ(shown(button), blend(level));
        EXPECT_TRUE(button.fadeTimerActive());
    }
    // The step from 10 lands exactly on 0 without ending the fade, so one more tick is needed to
    // draw Normal and stop the timer.
    button.FadeTimerTick();
    EXPECT_EQ(shown(button), Normal);
    EXPECT_EQ(button.fadeLevel(), 0);
    EXPECT_FALSE(button.fadeTimerActive());
}

TEST_F(ZUPButtonTest, ClickShowsPressedThenHoverAndLeavesFromFullHover) {
    QSignalSpy clicks(&button, &TZUPButton::OnClick);
    sendEnter(button);
    button.FadeTimerTick();
    // The press interrupts the fade at level 10 and jumps to 255, so a later leave fades from full
    // hover.
    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(shown(button), Pressed);
    EXPECT_EQ(button.fadeLevel(), 255);
    EXPECT_FALSE(button.fadeTimerActive());
    EXPECT_FALSE(button.fadingIn());

    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(shown(button), Hover);
    EXPECT_EQ(clicks.count(), 1);

    sendLeave(button);
    button.FadeTimerTick();
    EXPECT_EQ(shown(button), blend(255));
    EXPECT_EQ(button.fadeLevel(), 245);

    // Released outside the button: the hover look, but no click.
    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, {F + 10, 1});
    // The spy keeps its total, so 1 is still the first click.
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ZUPButtonTest, WithoutAniHoverIsImmediateAndRepaintShowsNormal) {
    button.setAni(false);
    sendEnter(button);
    // The hover look must survive a flush: entering may not leave a paint pending that would
    // restore Normal.
    flushPaints();
    EXPECT_EQ(shown(button), Hover);
    EXPECT_FALSE(button.fadeTimerActive());
    // The pointer has not left, yet a repaint still falls back to Normal.
    systemRepaint();
    EXPECT_EQ(shown(button), Normal);

    sendEnter(button);
    sendLeave(button);
    EXPECT_EQ(shown(button), Normal);
}

TEST_F(ZUPButtonTest, DisabledButtonDrawsNoLookUntilEnabledAndRepainted) {
    QSignalSpy entered(&button, &TZUPButton::OnMouseEnter);
    button.setEnabled(false);
    flushPaints();
    EXPECT_EQ(shown(button), Disabled);

    sendEnter(button);
    EXPECT_EQ(shown(button), Disabled);
    EXPECT_FALSE(button.fadeTimerActive());
    // Being disabled suppresses the drawing and the fade, but the enter signal is still emitted.
    EXPECT_EQ(entered.count(), 1);

    button.setEnabled(true);
    flushPaints();
    // Enabling shows Normal, not Hover, although an enter was received and no leave followed.
    EXPECT_EQ(shown(button), Normal);
}

TEST(ZUPButtonPicture, CanvasNeedsABitmap) {
    TZUPButton button;
    button.resize(30, 20);
    // With no picture set, asking for the canvas creates a bitmap of the button's current size.
    QImage& canvas = button.pictureCanvas();
    EXPECT_EQ(canvas.size(), QSize(30, 20));
    EXPECT_EQ(button.size(), QSize(30, 20));
    EXPECT_TRUE(button.Picture().isBitmap());

    QPicture drawing;
    // The temporary painter is destroyed at the end of this statement, which finishes the
    // recording before the drawing is handed over.
    QPainter(&drawing).drawRect(0, 0, 40, 10);
    button.setPicture(drawing);
    try {
        button.pictureCanvas();
        FAIL() << "no error for a non-bitmap picture";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
    }
}

} // namespace
