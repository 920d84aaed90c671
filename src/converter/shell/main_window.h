#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "controls/zup_button.h"
#include "converter/conversion/effect_chooser_form.h"
#include "converter/conversion/frame_list.h"
#include "converter/video/video_controls.h"

class QAction;
class QMenu;
class TMouseHook;
class TPictureBox;
class TPreview;

// The main window: the skinned frame, the controls of its layout and the wiring between them and
// the video features (converter/video), which hold the behaviour.
class TForm1 : public QWidget, public TVideoControls {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TPictureBox* MAIN_IMAGE;
    TZUPButton* EXIT_BUTTON;
    TZUPButton* MIN_BUTTON;
    TZUPButton* ZUPButton3; // menu
    TZUPButton* ZUPButton4; // Facebook
    TZUPButton* RUN_BUTTON;
    TZUPButton* HELP_BUTTON;
    TZUPButton* HOME_BUTTON;
    TZUPButton* ZUPButton2; // open the output folder

    QMenu* PopupMenu;
    QAction* ProductInfo1; // "Support via Email"
    QAction* CheckUpdate1; // "Support Twitter"
    QAction* About1;

    QImage main_button3;            // the dialog buttons' sprite sheet
    std::vector<QImage> ImageList1; // the twelve effect thumbnails, 32 x 32
    std::unique_ptr<TMouseHook> MouseHook;

    QString ExeFolder; // ends in "/"
    QString LastOutputPath;
    TFrameList FrameList;

    // The picture, its state and the flags of the loops that decode it.
    TPreview& Preview() { return *preview_; }

    void FormCreate();
    void FormShow();
    void MAIN_IMAGEMouseDown();
    void EXIT_BUTTONClick();
    void MIN_BUTTONClick();
    void HELP_BUTTONClick();
    void HOME_BUTTONClick();
    void ZUPButton3Click();
    void ProductInfo1Click();
    void CheckUpdate1Click();
    void About1Click();
    void ZUPButton4Click();
    void ZUPButton2Click();
    void ZUPButton1Click(); // opens the effect chooser
    // Takes the chooser's choices and moves it along with the window.
    void AttachEffectChooser(TForm3& chooser);
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    // Releases what the window owns; a close is never refused.
    void FormCloseQuery();

    // The player handlers; Space runs them too.
    void PLAY_BUTTONClick();
    void PAUSE_BUTTONClick();

    // The output writer's report of a written file.
    void SetLastOutputPath(const QString& fileName);

    // True once FormCloseQuery has run.
    bool released() const { return released_; }

signals:
    void playClicked();
    void pauseClicked();
    // The window has closed and released everything: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout, one panel at a time (main_window_layout.cpp).
    void buildLayout();
    void buildTitleBar();
    void buildFileRowAndDisplay();
    void buildPlayerRow();
    void buildTimeline();
    void buildInformationPanel();
    void buildOutputSizePanel();
    void buildSamplingPanel();
    void buildEffectBox();
    void buildBottomRow();

    void connectHandlers();
    void chooseEffect(int tag);

    std::unique_ptr<TPreview> preview_;
    QPointer<TForm3> chooser_;
    bool released_ = false;
    bool closeDeferred_ = false;
};
