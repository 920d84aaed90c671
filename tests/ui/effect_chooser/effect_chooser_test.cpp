#include <QApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "controls/picture_box.h"
#include "ui/main_window/forms.h"
#include "ui/main_window/preview.h"

namespace {

class EffectChooser : public ::testing::Test {
protected:
    void SetUp() override {
        CreateForms();
        Form1->show();
        QApplication::processEvents();
    }
    void TearDown() override { DestroyForms(); }

    // A decoded picture in one colour, shown as the preview does.
    static void showPicture(RgbColor colour) {
        Form1->FrameBitmap = std::make_unique<Bitmap>(64, 48, PixelFormat::Bgra32);
        Form1->FrameBitmap->fill(colour);
        Form1->Preview().ShowFrame();
    }
    static QColor displayCentre() {
        const QImage& shown = Form1->display->picture();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
};

// Records where the chooser stood at each step.
struct SlideRecorder : QObject {
    std::vector<int> lefts;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move)
            lefts.push_back(static_cast<QMoveEvent*>(event)->pos().x());
        return false;
    }
};

TEST_F(EffectChooser, SlidesOutOfTheRightEdgeTwentyPixelsAStep) {
    SlideRecorder recorder;
    Form3->installEventFilter(&recorder);
    Form1->ZUPButton1Click();
    Form3->removeEventFilter(&recorder);

    // The first step that shows anything shows 20 columns; the last leaves 2 behind the window.
    const QRect main = Form1->geometry();
    const int mainRight = main.left() + main.width();
    std::vector<int> expected;
    for (int hidden = 182; hidden > 0; hidden -= 20) expected.push_back(mainRight - hidden);
    EXPECT_EQ(recorder.lefts, expected);
    EXPECT_EQ(Form3->pos(), QPoint(mainRight - 2, main.top()));
    EXPECT_EQ(Form3->mask().boundingRect().left(), 2);
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_TRUE(Form3->Attached);
    EXPECT_FALSE(Form1->ZUPButton1->isEnabled());
}

TEST_F(EffectChooser, ChoiceSetsTheNameAndIconRedrawsAndClosesTheDrawer) {
    showPicture({200, 100, 40});
    Form1->ZUPButton1Click();
    Form3->EffectButtons[4]->OnClick(); // "Invert"
    EXPECT_EQ(Form1->Label11->text(), "Invert");
    EXPECT_EQ(Form1->effects_Image->picture(), Form1->ImageList1[4]);
    EXPECT_EQ(displayCentre(), QColor(55, 155, 215));
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_TRUE(Form1->ZUPButton1->isEnabled());
    EXPECT_TRUE(Form3->Attached);

    // The effect is drawn from the decoded picture, so a second Invert keeps the picture inverted.
    Form1->ZUPButton1Click();
    Form3->EffectButtons[4]->OnClick();
    EXPECT_EQ(displayCentre(), QColor(55, 155, 215));

    Form1->ZUPButton1Click();
    Form3->EffectButtons[0]->OnClick(); // "None"
    EXPECT_EQ(displayCentre(), QColor(200, 100, 40));
}

TEST_F(EffectChooser, ClicksDuringASlideAreIgnored) {
    int chosenMidSlide = 0;
    QTimer::singleShot(25, Form3, [&] {
        chosenMidSlide = Form3->sliding();
        Form3->EffectButtonClick(2);
        Form3->ZUPButton4Click();
    });
    Form1->ZUPButton1Click();
    EXPECT_EQ(chosenMidSlide, 1);
    EXPECT_EQ(Form1->Label11->text(), "None");
    EXPECT_TRUE(Form3->isVisible());

    Form3->ZUPButton4Click();
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(Form1->Label11->text(), "None");
    EXPECT_TRUE(Form1->ZUPButton1->isEnabled());
}

TEST_F(EffectChooser, ChoosingWithoutAVideoDoesNotFail) {
    Form1->ZUPButton1Click();
    Form3->EffectButtons[1]->OnClick();
    EXPECT_EQ(Form1->Label11->text(), "Black/White");
    EXPECT_TRUE(Form1->display->picture().isNull());
}

TEST_F(EffectChooser, MovingTheAttachedChooserMovesTheMainWindow) {
    Form1->ZUPButton1Click();
    Form3->move(900, 60);
    QApplication::processEvents();
    EXPECT_EQ(Form1->pos(), QPoint(900 - 790 + 2, 60));
    EXPECT_EQ(Form3->pos(), QPoint(900, 60));
}

} // namespace
