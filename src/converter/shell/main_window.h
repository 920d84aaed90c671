#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "controls/zup_button.h"
#include "converter/video/video_source.h"
#include "core/bitmap.h"
#include "platform/prompts.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TMouseHook;
class TPictureBox;

// The main window: its skinned frame and every control of its layout. The video, range, size
// and conversion behaviours attach to the controls and handlers below.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TPictureBox* MAIN_IMAGE;
    TZUPButton* EXIT_BUTTON;
    TZUPButton* MIN_BUTTON;
    TZUPButton* ZUPButton3; // menu
    TZUPButton* ZUPButton4; // Facebook
    TZUPButton* OPEN_BUTTON;
    QLineEdit* path;
    QFrame* Panel3;
    TPictureBox* display;
    TZUPButton* PLAY_BUTTON;
    TZUPButton* PAUSE_BUTTON;
    TZUPButton* STOP_BUTTON;
    TZUPButton* PREV_BUTTON;
    TZUPButton* NEXT_BUTTON;
    TZUPButton* CAP_BUTTON;
    TPictureBox* PaintBox1; // timeline
    QFrame* Panel1;
    TPictureBox* Image3; // start marker
    QFrame* Panel2;
    TPictureBox* Image4; // end marker
    TPictureBox* work_image;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLineEdit* SH_EDIT;
    QLineEdit* SM_EDIT;
    QLineEdit* SS_EDIT;
    QLineEdit* EH_EDIT;
    QLineEdit* EM_EDIT;
    QLineEdit* ES_EDIT;
    QLabel* duration_info;
    QLabel* frame_info;
    QLabel* size_info;
    QLabel* fps_info;
    QLabel* aspect_info;
    QLabel* work_info;
    QComboBox* ComboBox2;
    QSpinBox* pic_width;
    QSpinBox* pic_height;
    QCheckBox* CheckBox5;
    QComboBox* ComboBox1;
    QDoubleSpinBox* IPS;
    QLabel* total_info;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QSpinBox* row_info;
    QSpinBox* col_info;
    QSpinBox* space_info;
    QFrame* Bevel1;
    TPictureBox* effects_Image;
    QLabel* Label11;        // the current effect's name
    TZUPButton* ZUPButton1; // effects
    TZUPButton* RUN_BUTTON;
    TZUPButton* HELP_BUTTON;
    TZUPButton* HOME_BUTTON;
    TZUPButton* ZUPButton2; // open the output folder

    QMenu* PopupMenu;
    QAction* ProductInfo1; // "Support via Email"
    QAction* CheckUpdate1; // "Support Twitter"
    QAction* About1;

    QImage Image1;       // timeline background
    QImage Image2;       // timeline fill column
    QImage main_button3; // the dialog buttons' sprite sheet
    platform::FileRequest OpenDialog1;
    QTimer Timer1; // playback refresh
    std::unique_ptr<TVideoSource> FAVProbe;
    std::unique_ptr<Bitmap> FrameBitmap;
    std::unique_ptr<Bitmap> TimelineBitmap;
    std::unique_ptr<TMouseHook> MouseHook;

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
    void buildLayout();

    bool released_ = false;
    bool closeDeferred_ = false;
};
