/*
 * Opens the effect chooser from the main window and follows it through sliding out, choosing an
 * effect, closing and being moved. The click that opens the chooser runs the whole slide before it
 * returns, so results are read straight after the call, and anything that must happen mid-slide is
 * set up beforehand. The tests share the global mainWindow and effectChooser, which the fixture
 * makes anew for each test and destroys afterwards.
 */
#include <QApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "controls/picture_box.h"
#include "support/converter_windows.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/preview.h"

namespace {

class EffectChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWindows();
        mainWindow->show();
        QApplication::processEvents();
    }
    void TearDown() override { DestroyWindows(); }

    // A decoded picture in one colour, shown as the preview does.
    static void showPicture(RgbColor colour) {
        *mainWindow->Preview().Frame() = Bitmap(64, 48, PixelFormat::Bgra32);
        mainWindow->Preview().Frame()->fill(colour);
        mainWindow->Preview().ShowFrame();
    }
    static QColor displayCentre() {
        // Integer division gives a pixel in the middle, which the picture covers even when the
        // display puts bars beside it.
        const QImage& shown = mainWindow->FileRow().Display()->picture();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
};

// Records where the chooser stood at each step.
struct SlideRecorder : QObject {
    std::vector<int> lefts;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move)
            lefts.push_back(static_cast<QMoveEvent*>(event)->pos().x());
        // False lets the move go on to the chooser; true would swallow the event, and the recorder
        // would change what it watches.
        return false;
    }
};

TEST_F(EffectChooserTest, SlidesOutOfTheRightEdgeTwentyPixelsAStep) {
    SlideRecorder recorder;
    effectChooser->installEventFilter(&recorder);
    mainWindow->effectChooserButtonClick();
    effectChooser->removeEventFilter(&recorder);

    // The first step that shows anything shows 20 columns; the last leaves 2 behind the window.
    const QRect main = mainWindow->geometry();
    const int mainRight = main.left() + main.width();
    std::vector<int> expected;
    // Gives ten positions, from 182 columns hidden down to 2: mainRight - 182, mainRight - 162 and
    // so on to mainRight - 2. The whole list is compared, so a skipped, repeated or extra move
    // fails too.
    for (int hidden = 182; hidden > 0; hidden -= 20) expected.push_back(mainRight - hidden);
    EXPECT_EQ(recorder.lefts, expected);
    EXPECT_EQ(effectChooser->pos(), QPoint(mainRight - 2, main.top()));
    EXPECT_EQ(effectChooser->mask().boundingRect().left(), 2);
    EXPECT_TRUE(effectChooser->isVisible());
    EXPECT_TRUE(effectChooser->Attached);
    EXPECT_FALSE(mainWindow->EffectBox().ChooserButton()->isEnabled());
}

TEST_F(EffectChooserTest, ChoiceSetsTheNameAndIconRedrawsAndClosesTheDrawer) {
    showPicture({200, 100, 40});
    mainWindow->effectChooserButtonClick();
    effectChooser->EffectButtons[4]->OnClick(); // "Invert"
    EXPECT_EQ(mainWindow->EffectBox().NameLabel()->text(), "Invert");
    EXPECT_EQ(mainWindow->EffectBox().Icon()->picture(), mainWindow->EffectBox().Thumbnail(4));
    // Invert takes each channel from 255: 200, 100, 40 becomes 55, 155, 215.
    EXPECT_EQ(displayCentre(), QColor(55, 155, 215));
    EXPECT_FALSE(effectChooser->isVisible());
    EXPECT_TRUE(mainWindow->EffectBox().ChooserButton()->isEnabled());
    EXPECT_TRUE(effectChooser->Attached);

    // The effect is drawn from the decoded picture, so a second Invert keeps the picture inverted.
    mainWindow->effectChooserButtonClick();
    effectChooser->EffectButtons[4]->OnClick();
    EXPECT_EQ(displayCentre(), QColor(55, 155, 215));

    mainWindow->effectChooserButtonClick();
    effectChooser->EffectButtons[0]->OnClick(); // "None"
    EXPECT_EQ(displayCentre(), QColor(200, 100, 40));
}

TEST_F(EffectChooserTest, ClicksDuringASlideAreIgnored) {
    // Stays 0 if the timer never fires or fires outside the slide; without this check the test
    // could pass with no click having been tried.
    int chosenMidSlide = 0;
    QTimer::singleShot(25, effectChooser, [&] {
        chosenMidSlide = effectChooser->sliding();
        effectChooser->EffectButtonClick(2);
        effectChooser->closeButtonClick();
    });
    mainWindow->effectChooserButtonClick();
    EXPECT_EQ(chosenMidSlide, 1);
    EXPECT_EQ(mainWindow->EffectBox().NameLabel()->text(), "None");
    EXPECT_TRUE(effectChooser->isVisible());

    effectChooser->closeButtonClick();
    EXPECT_FALSE(effectChooser->isVisible());
    EXPECT_EQ(mainWindow->EffectBox().NameLabel()->text(), "None");
    EXPECT_TRUE(mainWindow->EffectBox().ChooserButton()->isEnabled());
}

TEST_F(EffectChooserTest, ChoosingWithoutAVideoDoesNotFail) {
    mainWindow->effectChooserButtonClick();
    effectChooser->EffectButtons[1]->OnClick();
    EXPECT_EQ(mainWindow->EffectBox().NameLabel()->text(), "Black/White");
    EXPECT_TRUE(mainWindow->FileRow().Display()->picture().isNull());
}

TEST_F(EffectChooserTest, MovingTheAttachedChooserMovesTheMainWindow) {
    mainWindow->effectChooserButtonClick();
    effectChooser->move(900, 60);
    QApplication::processEvents();
    // The window's left edge goes to 900 - 790 + 2 = 112, which keeps the chooser's two-column
    // overlap; the chooser itself must stay at 900 and not be pushed on by the window it has just
    // moved.
    EXPECT_EQ(mainWindow->pos(), QPoint(900 - 790 + 2, 60));
    EXPECT_EQ(effectChooser->pos(), QPoint(900, 60));
}

} // namespace
