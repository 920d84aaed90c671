/*
 * Checks the painted pictures of the program's windows and buttons pixel by pixel. One table pairs
 * each painting function with its expected size, and the general tests walk it for size, opacity,
 * repeatability and distinct button looks. The remaining tests cover what the windows rely on when
 * they combine pictures: pieces that are stamped, stretched or slid must leave no seams, and the
 * close button must match the title bars behind it. A global environment creates the Qt
 * application first, because painting needs one.
 */
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skin/skin.h"

namespace {

// Holds the one QGuiApplication for the whole run: made before the first test and destroyed after
// the last, instead of once per test.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A platform chosen by the caller is kept; otherwise offscreen lets the tests run without
        // a display.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QGuiApplication keeps references to argc and argv, so they are members, declared before app_
    // so that they outlive it.
    int argc_ = 1;
    // Nine letters and the closing zero; a longer name needs a larger array.
    char name_[10] = "skin_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// One row of the table. For a strip the width is that of the whole strip, so it must divide by
// four: 180 means four looks of 45.
struct Picture {
    std::string name;
    std::function<QImage()> paint;
    int width;
    int height;
    bool strip; // four looks side by side
};

// Holds functions rather than images, so each test paints afresh and can paint the same picture
// twice. A new picture added here is covered by the general tests.
std::vector<Picture> AllPictures() {
    using namespace skin;
    std::vector<Picture> all = {
        {"MainBackground", MainBackground, 790, 530, false},
        {"ExitButtonStrip", ExitButtonStrip, 180, 21, true},
        {"MinimizeButtonStrip", MinimizeButtonStrip, 108, 21, true},
        {"MenuButtonStrip", MenuButtonStrip, 120, 23, true},
        {"FacebookButtonStrip", FacebookButtonStrip, 120, 23, true},
        {"OpenButtonStrip", OpenButtonStrip, 448, 30, true},
        {"EffectsButtonStrip", EffectsButtonStrip, 264, 25, true},
        {"RunButtonStrip", RunButtonStrip, 432, 43, true},
        {"HelpButtonStrip", HelpButtonStrip, 268, 21, true},
        {"HomeButtonStrip", HomeButtonStrip, 268, 21, true},
        {"OutputFolderButtonStrip", OutputFolderButtonStrip, 120, 21, true},
        {"Timeline", Timeline, 219, 15, false},
        {"TimelineFill", TimelineFill, 1, 15, false},
        {"StartMarker", StartMarker, 11, 18, false},
        {"EndMarker", EndMarker, 11, 18, false},
        {"RangeBar", RangeBar, 195, 4, false},
        {"CloseButtonStrip", CloseButtonStrip, 180, 19, true},
        {"Splash", Splash, 390, 217, false},
        {"AboutBackground", AboutBackground, 400, 234, false},
        {"MessageBackground", MessageBackground, 363, 197, false},
        {"ErrorMessageBackground", ErrorMessageBackground, 363, 197, false},
        {"DialogButtonSheet", DialogButtonSheet, 300, 261, false},
        {"OutputBackground", OutputBackground, 457, 619, false},
        {"StartButtonStrip", StartButtonStrip, 336, 84, true},
        {"FolderButtonStrip", FolderButtonStrip, 80, 20, true},
        {"PreviewPlayButtonStrip", PreviewPlayButtonStrip, 116, 28, true},
        {"PreviewStopButtonStrip", PreviewStopButtonStrip, 116, 28, true},
        {"EffectChooserBackground", EffectChooserBackground, 202, 529, false},
        {"SetupSidePicture", SetupSidePicture, 164, 312, false},
    };
    // The lambdas here and below capture i by value, as they run long after the loop has ended.
    for (int i = 0; i < 6; ++i) {
        all.push_back({"PlayerButtonStrip " + std::to_string(i),
                       [i] { return PlayerButtonStrip(static_cast<PlayerButton>(i)); }, 136, 31,
                       true});
    }
    for (int i = 0; i < 8; ++i) {
        all.push_back({"FrameEditButtonStrip " + std::to_string(i),
                       [i] { return FrameEditButtonStrip(static_cast<FrameEdit>(i)); }, 156, 28,
                       true});
    }
    for (int i = 0; i < kEffectCount; ++i) {
        all.push_back(
            {"EffectStrip " + std::to_string(i), [i] { return EffectStrip(i); }, 768, 40, true});
        // Both icon sizes are listed because they are painted on request for a size, not cut from
        // one picture.
        all.push_back({"EffectIcon 32 " + std::to_string(i), [i] { return EffectIcon(i, 32); }, 32,
                       32, false});
        all.push_back({"EffectIcon 20 " + std::to_string(i), [i] { return EffectIcon(i, 20); }, 20,
                       20, false});
    }
    return all;
}

// Cuts look k, from 0 to 3, out of a strip. For a strip 180 wide, w is 45 and k = 2 copies columns
// 90 to 134.
QImage Look(const QImage& strip, int k) {
    const int w = strip.width() / 4;
    return strip.copy(k * w, 0, w, strip.height());
}

TEST(Skin, EveryPictureHasItsSizeIsOpaqueAndRepeatsExactly) {
    for (const Picture& picture : AllPictures()) {
        SCOPED_TRACE(picture.name);
        const QImage first = picture.paint();
        // A wrong size ends the test at once, while the checks below let the loop go on to the
        // other pictures.
        ASSERT_EQ(first.width(), picture.width);
        ASSERT_EQ(first.height(), picture.height);
        EXPECT_FALSE(first.hasAlphaChannel());
        // Painting again must give the same pixels, which catches areas left unpainted and
        // anything that carries over from one call to the next.
        EXPECT_EQ(first, picture.paint());
    }
}

TEST(Skin, StripLooksAreAllDistinct) {
    for (const Picture& picture : AllPictures()) {
        if (!picture.strip) continue;
        SCOPED_TRACE(picture.name);
        const QImage strip = picture.paint();
        // Compares each pair once, six per strip, so no two button states can look alike.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) EXPECT_NE(Look(strip, a), Look(strip, b)) << a << b;
    }
}

// Each effect's art must tell the effects apart, in the chooser and in the main window's box.
TEST(Skin, EffectArtDiffersBetweenEffects) {
    for (int a = 0; a < skin::kEffectCount; ++a) {
        for (int b = a + 1; b < skin::kEffectCount; ++b) {
            // Uses the smaller of the two icon sizes, where differences are hardest to keep; the
            // strips are compared by their first look.
            EXPECT_NE(skin::EffectIcon(a, 20), skin::EffectIcon(b, 20)) << a << " " << b;
            EXPECT_NE(Look(skin::EffectStrip(a), 0), Look(skin::EffectStrip(b), 0)) << a << b;
        }
    }
}

// Indexes just below and just past the valid range, and a size of zero, give a null image instead
// of a crash or a wrong picture.
TEST(Skin, OutOfRangeRequestsGiveNullImages) {
    EXPECT_TRUE(skin::EffectStrip(-1).isNull());
    EXPECT_TRUE(skin::EffectStrip(skin::kEffectCount).isNull());
    EXPECT_TRUE(skin::EffectIcon(-1, 32).isNull());
    EXPECT_TRUE(skin::EffectIcon(skin::kEffectCount, 32).isNull());
    EXPECT_TRUE(skin::EffectIcon(0, 0).isNull());
    EXPECT_TRUE(skin::AppIcon(0).isNull());
    EXPECT_EQ(skin::AppIcon(48).size(), QSize(48, 48));
    EXPECT_EQ(skin::SetupFolderIcon().size(), QSize(32, 32));
}

// The icon theme's SVG is the same drawing as the windows' icon: rendered back by an SVG
// renderer it matches the painted PNG within antialiasing.
TEST(Skin, AppIconSvgMatchesThePaintedIcon) {
    QSvgRenderer svg(QStringLiteral(APP_ICON_SVG));
    ASSERT_TRUE(svg.isValid());
    const int size = 128;
    const QImage painted = skin::AppIcon(size);
    QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the SVG is drawn over it.
    rendered.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&rendered);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
    }
    int differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb a = painted.pixel(x, y), b = rendered.pixel(x, y);
            // The largest difference among the four channels, alpha included, so an error in one
            // channel is not averaged away.
            const int worst =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (worst > 24) ++differing;
        }
    // Edges may round differently; a wrong gradient, colour or shape changes far more.
    EXPECT_LT(differing, size * size / 100) << differing << " pixels differ";
}

// The timeline is painted by stamping the fill column once per filled track column (x = 6 ...
// 213, and beyond for indexes past the end): the track must be the same in every column and the
// fill must change nothing outside the groove, or the stamps leave seams.
TEST(Skin, TimelineFillStampsWithoutSeams) {
    const QImage timeline = skin::Timeline();
    const QImage fill = skin::TimelineFill();
    int grooveRows = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 7; x <= 213; ++x)
            ASSERT_EQ(timeline.pixel(x, y), timeline.pixel(6, y)) << x << "," << y;
        // A row where the fill differs from the track belongs to the groove. In the other rows the
        // fill must also equal column 216, past the track's end, or stamps that run over would
        // show there.
        if (fill.pixel(0, y) != timeline.pixel(6, y)) {
            ++grooveRows;
        } else {
            EXPECT_EQ(timeline.pixel(216, y), fill.pixel(0, y)) << "row " << y;
        }
    }
    // Without this, a fill identical to the track would pass the checks above and never be seen.
    EXPECT_GE(grooveRows, 3);
}

// The range bar is stretched to any width and the markers slide along their row.
TEST(Skin, StretchedAndSlidingPiecesAreUniformAlongX) {
    // Each column must equal the first, so stretching the bar cannot show a pattern.
    const QImage bar = skin::RangeBar();
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 1; x < bar.width(); ++x) ASSERT_EQ(bar.pixel(x, y), bar.pixel(0, y));
    const QImage background = skin::MainBackground();
    // A marker is 11 x 18, so this is the area it can cover with its left edge between 273 and
    // 492. Uniform rows let the background be restored at any position.
    for (int y = 407; y < 407 + 18; ++y)
        for (int x = 273; x < 492 + 11; ++x)
            ASSERT_EQ(background.pixel(x, y), background.pixel(273, y));
}

// One close strip serves four windows whose buttons sit at top 0 or 1 of their title bars.
TEST(Skin, CloseStripBlendsIntoEveryTitleBar) {
    struct Place {
        const char* window;
        QImage background;
        // Top left corner of the close button in that window's picture.
        QPoint at;
    };
    const Place places[] = {
        {"about", skin::AboutBackground(), {343, 1}},
        {"message", skin::MessageBackground(), {306, 1}},
        {"output", skin::OutputBackground(), {398, 0}},
        {"chooser", skin::EffectChooserBackground(), {144, 0}},
    };
    const QImage normal = Look(skin::CloseButtonStrip(), 0);
    for (const Place& place : places) {
        // Leaves out the two rows at the top and bottom; of 19 rows, 2 to 16 are compared.
        for (int y = 2; y < normal.height() - 2; ++y) {
            // Column 0 is the button's left edge, where it meets the title bar. For the about
            // window, row 2 is compared with the background at (343, 3), and each colour may
            // differ by 2.
            const QColor ours = normal.pixelColor(0, y);
            const QColor theirs = place.background.pixelColor(place.at.x(), place.at.y() + y);
            EXPECT_NEAR(ours.red(), theirs.red(), 2) << place.window << " row " << y;
            EXPECT_NEAR(ours.green(), theirs.green(), 2) << place.window << " row " << y;
            EXPECT_NEAR(ours.blue(), theirs.blue(), 2) << place.window << " row " << y;
        }
    }
}

TEST(Skin, DialogSheetRowsCarryDifferentCaptions) {
    const QImage sheet = skin::DialogButtonSheet();
    const int rows[] = {skin::kDialogRowOk, skin::kDialogRowCancel, skin::kDialogRowYesAll,
                        skin::kDialogRowNo};
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            // The row constants are used directly as y positions. A cell is 75 x 29, the first of
            // four across the 300 wide sheet, so equal cells would mean two buttons with the same
            // caption.
            EXPECT_NE(sheet.copy(0, rows[a], 75, 29), sheet.copy(0, rows[b], 75, 29))
                << rows[a] << " " << rows[b];
        }
    }
}

} // namespace
