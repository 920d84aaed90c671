#pragma once

#include <QImage>
#include <QTimer>
#include <memory>

#include "core/bitmap.h"
#include "engine/video/video_source.h"
#include "platform/prompts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TPictureBox;
class TZUPButton;

// The main window's controls and hidden components that its video features read and write. The
// main window creates the controls (its layout) and owns the components; each feature holds a
// reference to this and touches only the controls of its own behaviour.
struct TVideoControls {
    // File row and display.
    TZUPButton* OPEN_BUTTON = nullptr;
    QLineEdit* path = nullptr;
    QFrame* Panel3 = nullptr;
    TPictureBox* display = nullptr;

    // Player row.
    TZUPButton* PLAY_BUTTON = nullptr;
    TZUPButton* PAUSE_BUTTON = nullptr;
    TZUPButton* STOP_BUTTON = nullptr;
    TZUPButton* PREV_BUTTON = nullptr;
    TZUPButton* NEXT_BUTTON = nullptr;
    TZUPButton* CAP_BUTTON = nullptr;

    // Timeline, markers and the range edits.
    TPictureBox* PaintBox1 = nullptr;
    QFrame* Panel1 = nullptr;      // start marker
    TPictureBox* Image3 = nullptr; // its picture
    QFrame* Panel2 = nullptr;      // end marker
    TPictureBox* Image4 = nullptr; // its picture
    TPictureBox* work_image = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Start"
    QToolButton* SpeedButton2 = nullptr; // "End"
    QLineEdit* SH_EDIT = nullptr;
    QLineEdit* SM_EDIT = nullptr;
    QLineEdit* SS_EDIT = nullptr;
    QLineEdit* EH_EDIT = nullptr;
    QLineEdit* EM_EDIT = nullptr;
    QLineEdit* ES_EDIT = nullptr;

    // Information panel.
    QLabel* duration_info = nullptr;
    QLabel* frame_info = nullptr;
    QLabel* size_info = nullptr;
    QLabel* fps_info = nullptr;
    QLabel* aspect_info = nullptr;
    QLabel* work_info = nullptr;

    // Output size.
    QComboBox* ComboBox2 = nullptr; // "Original Size", "User-defined"
    QSpinBox* pic_width = nullptr;
    QSpinBox* pic_height = nullptr;
    QCheckBox* CheckBox5 = nullptr; // "Constrain Proportion"
    QComboBox* ComboBox1 = nullptr; // the resampling filter

    // Sampling and mode.
    QDoubleSpinBox* IPS = nullptr;
    QLabel* total_info = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "General"
    QRadioButton* RadioButton2 = nullptr; // "TV Wall"
    QSpinBox* row_info = nullptr;
    QSpinBox* col_info = nullptr;
    QSpinBox* space_info = nullptr;

    // Effect box.
    QFrame* Bevel1 = nullptr;
    TPictureBox* effects_Image = nullptr;
    QLabel* Label11 = nullptr;        // the current effect's name
    TZUPButton* ZUPButton1 = nullptr; // opens the effect chooser

    // Hidden components.
    QImage Image1; // timeline background
    QImage Image2; // timeline fill column
    platform::FileRequest OpenDialog1;
    platform::FileRequest SaveDialog1;
    QTimer Timer1; // playback refresh
    std::unique_ptr<TVideoSource> FAVProbe;
    std::unique_ptr<Bitmap> FrameBitmap;    // the last decoded picture
    std::unique_ptr<QImage> TimelineBitmap; // the timeline painted off screen
};
