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
    QFrame* displayFrame = nullptr;
    TPictureBox* display = nullptr;

    // Player row.
    TZUPButton* PLAY_BUTTON = nullptr;
    TZUPButton* PAUSE_BUTTON = nullptr;
    TZUPButton* STOP_BUTTON = nullptr;
    TZUPButton* PREV_BUTTON = nullptr;
    TZUPButton* NEXT_BUTTON = nullptr;
    TZUPButton* CAP_BUTTON = nullptr;

    // Timeline, markers and the range edits.
    TPictureBox* timelineBar = nullptr;
    QFrame* startMarker = nullptr;           // start marker
    TPictureBox* startMarkerImage = nullptr; // its picture
    QFrame* endMarker = nullptr;             // end marker
    TPictureBox* endMarkerImage = nullptr;   // its picture
    TPictureBox* work_image = nullptr;
    QToolButton* startFrameButton = nullptr; // "Start"
    QToolButton* endFrameButton = nullptr;   // "End"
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
    QComboBox* sizeModeList = nullptr; // "Original Size", "User-defined"
    QSpinBox* pic_width = nullptr;
    QSpinBox* pic_height = nullptr;
    QCheckBox* constrainProportions = nullptr; // "Constrain Proportion"
    QComboBox* resampleFilterList = nullptr;   // the resampling filter

    // Sampling and mode.
    QDoubleSpinBox* IPS = nullptr;
    QLabel* total_info = nullptr;
    QRadioButton* generalMode = nullptr; // "General"
    QRadioButton* tvWallMode = nullptr;  // "TV Wall"
    QSpinBox* row_info = nullptr;
    QSpinBox* col_info = nullptr;
    QSpinBox* space_info = nullptr;

    // Effect box.
    QFrame* effectFrame = nullptr;
    TPictureBox* effects_Image = nullptr;
    QLabel* effectNameLabel = nullptr;         // the current effect's name
    TZUPButton* effectChooserButton = nullptr; // opens the effect chooser

    // Hidden components.
    QImage timelineBackground; // timeline background
    QImage timelineFill;       // timeline fill column
    platform::FileRequest openVideoDialog;
    platform::FileRequest saveCaptureDialog;
    QTimer playbackTimer; // playback refresh
    std::unique_ptr<TVideoSource> videoProbe;
    std::unique_ptr<Bitmap> FrameBitmap;    // the last decoded picture
    std::unique_ptr<QImage> TimelineBitmap; // the timeline painted off screen
};
