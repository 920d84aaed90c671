/*
 * Builds the main window's fixed layout: the background picture, the title bar with its popup
 * menu, the panels and the bottom row. The constructor runs it once the window has its fixed size,
 * which the background copies, and before the handlers are connected, since connecting needs the
 * buttons and menu actions made here. Button positions are pixels from the window's top left
 * corner.
 */
#include <QAction>
#include <QMenu>

#include "controls/picture_box.h"
#include "skin/skin.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/panel_layout.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"

using panel_layout::imageButton;

// The panels are made in reading order, which Tab and the painting order follow.
void MainWindow::buildLayout() {
    // Made first because Qt stacks later siblings on top; created after the buttons, a picture of
    // the full window size would cover them and take their clicks.
    background_ = new TPictureBox(this);
    // The art covers the whole frame, so no strip of the window's own colour shows at the edges.
    background_->setGeometry(0, 0, width(), height());
    background_->setPicture(skin::MainBackground());
    buildTitleBar();
    fileRow_ = std::make_unique<FileRowPanel>(*this);
    player_ = std::make_unique<PlayerRowPanel>(*this);
    timeline_ = std::make_unique<TimelinePanel>(*this);
    information_ = std::make_unique<InformationPanel>(*this);
    sizePanel_ = std::make_unique<OutputSizePanel>(*this);
    sampling_ = std::make_unique<SamplingPanel>(*this);
    effectBox_ = std::make_unique<EffectPanel>(*this);
    buildBottomRow();
}

void MainWindow::buildTitleBar() {
    closeButton_ =
        imageButton(this, skin::ExitButtonStrip(), QPoint(730, 1), true, QStringLiteral("Close"));
    minimizeButton_ = imageButton(this, skin::MinimizeButtonStrip(), QPoint(703, 1), true,
                                  QStringLiteral("Minimize"));
    menuButton_ =
        imageButton(this, skin::MenuButtonStrip(), QPoint(631, 2), true, QStringLiteral("Menu"));
    facebookButton_ = imageButton(this, skin::FacebookButtonStrip(), QPoint(599, 2), true,
                                  QStringLiteral("Facebook"));

    // Filled once here and owned by the window; menuButtonClick only pops it up, 20 pixels below
    // the top of menuButton_.
    menu_ = new QMenu(this);
    emailLink_ = menu_->addAction(QStringLiteral("Support via Email"));
    twitterLink_ = menu_->addAction(QStringLiteral("Support Twitter"));
    twitterLink_->setData(99);
    aboutItem_ = menu_->addAction(QStringLiteral("About"));
}

void MainWindow::buildBottomRow() {
    runButton_ = imageButton(this, skin::RunButtonStrip(), QPoint(641, 473), true);
    // With y at 495 in a window 530 high, 35 pixels are left for this button and its neighbours in
    // the row.
    helpButton_ = imageButton(this, skin::HelpButtonStrip(), QPoint(6, 495), false);
    homeButton_ = imageButton(this, skin::HomeButtonStrip(), QPoint(91, 495), false);
    outputFolderButton_ = imageButton(this, skin::OutputFolderButtonStrip(), QPoint(299, 495), true,
                                      QStringLiteral("Show the last output file"));
    // No output has been written yet; SetLastOutputPath enables the button when a file is
    // reported.
    outputFolderButton_->setEnabled(false);
}
