#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/effects/effect_operations.h"
#include "engine/job/frame_list.h"
#include "engine/job/output_job.h"
#include "engine/job/output_settings.h"
#include "engine/job/preview_cycle.h"
#include "engine/video/job_settings.h"
#include "ui/dialogs/message_dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QSpinBox;
class TFramePreview;
class TFrameStrip;
class TZUPButton;
class TZUPImage;

// The output window: destination, format and the format's settings above the start button, and
// in its upper half the frame strip with its selection buttons, the animation preview, the delay
// and the cycle count. It reads and edits the frame list of the last extraction, which the main
// window owns.
class OutputWindow : public QDialog {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);
    ~OutputWindow() override;

    // The list the strip shows and the writer reads; set once by whoever owns it.
    void SetFrameList(TFrameList* list);
    TFrameList* FrameList() const { return frameList_; }

    // What a run takes from the main window: its video source and the job as its controls
    // stand when the start button is pressed.
    std::function<TVideoSource*()> VideoSource;
    std::function<JobSettings()> ReadJobSettings;
    // The message dialog of the run's questions.
    MessageDialog* Dialog = nullptr;
    // The folder "Setup.ini" belongs in (the program's, ending in "/").
    std::string ExeFolder;

    uint8_t GenerationBusy = 0; // a run is on
    uint8_t GenerationStop = 0; // the start or close button asked it to stop
    // The outcome of the last run, as the engine returned it.
    OutputResult LastResult;

    TZUPImage* background; // background

    // Destination.
    QLabel* destinationLabel;
    QRadioButton* originalFolderOption; // "Original Image Folder"
    QRadioButton* toFolderOption;       // "To Folder "
    QLineEdit* folderEdit;
    TZUPButton* openfolderbutton;
    TZUPImage* folderButtonFace; // hidden: the folder button's face

    // Format and its setting groups, shown one at a time at (120, 445).
    QLabel* formatLabel;
    QLabel* fileFormatLabel;
    QComboBox* formatList;

    QGroupBox* gif_setup;
    QLabel* gifQualityLabel;
    QComboBox* gifQualityList; // GIF quality
    QCheckBox* DitherColor;
    QComboBox* SmallerFile; // the optimizer's tolerance, "SmallerFile" in "Setup.ini"
    QLabel* SmallerFileCaption;
    QDoubleSpinBox* maxSizeEdit; // "At most … MB": the animation's size limit, 0 for none
    QLabel* maxSizeCaption;
    // What the last run under a size limit chose, or why nothing fitted; empty without one.
    QString LastSizeSummary;

    QGroupBox* jpeg_setup;
    QLabel* jpegQualityLabel; // "Quality : " + value
    QLabel* jpegLowLabel;     // "Low"
    QLabel* jpegHighLabel;
    QLabel* jpegMinLabel; // "1"
    QLabel* jpegMaxLabel; // "100"
    QSlider* jpeg_quality;

    QGroupBox* bmp_setup;
    QRadioButton* bmp_bw;
    QRadioButton* bmp_bw1;
    QRadioButton* bmp_16;
    QRadioButton* bmp_256;
    QRadioButton* bmp_24;

    QGroupBox* tga_setup;
    QRadioButton* tga_bw;
    QRadioButton* tga_256;
    QRadioButton* tga_24;
    QCheckBox* tga_comession;

    QGroupBox* TIF_SETUP;
    QLabel* tifCompressionLabel;
    QComboBox* TIF_COMPRESSION;
    QRadioButton* TIF_BW;
    QRadioButton* TIF_256;
    QRadioButton* TIF_24;

    QGroupBox* ICO_SETUP;
    QCheckBox* ico_tc;
    QWidget* transparentSwatch; // the transparent colour's swatch
    QLabel* icoSizeLabel;
    QRadioButton* ico_size_16;
    QRadioButton* ico_size_32;
    QRadioButton* ico_size_64;
    QLabel* icoColourLabel;
    QRadioButton* ico_16;
    QRadioButton* ico_256;
    QRadioButton* ico_32;
    QButtonGroup* icoSizes;
    QButtonGroup* icoColours;

    // Progress, advice and the two buttons of a run.
    QLabel* progressLabel;
    QProgressBar* progressGauge;
    QLabel* adviceLabelTop;
    QLabel* adviceLabelMiddle;
    QLabel* adviceLabelBottom;
    TZUPButton* startButton; // start; stop while a run is busy
    TZUPButton* closeButton; // close; stop while a run is busy

    // Strip, preview, delay and cycle count.
    QScrollArea* stripScroll;
    TFrameStrip* frameStrip;
    TFramePreview* framePreview;
    QLabel* frameCountLabel;                // "Total n frames."
    TZUPButton* addStartFrameButton;        // add 1 at the front
    TZUPButton* addTenStartFramesButton;    // add up to 10 at the front
    TZUPButton* removeStartFrameButton;     // remove 1 at the front
    TZUPButton* removeTenStartFramesButton; // remove up to 10 at the front
    TZUPButton* addEndFrameButton;          // add 1 at the end
    TZUPButton* addTenEndFramesButton;      // add up to 10 at the end
    TZUPButton* removeEndFrameButton;       // remove 1 at the end
    TZUPButton* removeTenEndFramesButton;   // remove up to 10 at the end
    TZUPButton* playPreviewButton;          // play the preview
    TZUPButton* stopPreviewButton;          // stop the preview
    QTimer previewTimer;                    // preview tick
    QLabel* delayLabel;
    QComboBox* delayList; // delay presets, under the edit
    QLineEdit* delayEdit; // the delay in seconds
    QLabel* cycleLabel;
    QComboBox* CycleTimes;

    // The animation's speed and playing order, beside the strip (output_window_playback.cpp).
    QComboBox* speedList;       // kSpeedItems
    QToolButton* reverseButton; // checkable; at most one of the two is on
    QToolButton* boomerangButton;
    void speedListSelect();
    void reverseButtonClick();
    void boomerangButtonClick();
    FrameOrder Order() const;
    double Speed() const;
    // The caption over every frame: its text, size (0 "Auto"), place and colour.
    QLineEdit* captionEdit = nullptr;
    QSpinBox* captionSize;
    QComboBox* captionPosition; // "Bottom", "Top"
    QPushButton* captionColourButton;
    CaptionStyle ReadCaption() const;
    QColor CaptionColour() const { return captionColour_; }
    void SetCaptionColour(const QColor& colour);
    void captionColourButtonClick();
    // The preview shows the caption as it stands, scaled from the output's size to its own.
    void captionChanged();

    // The GIF loop count the cycle list chose: 0 always (and once), 4 for five, 1 for two.
    int32_t LoopCount = 0;
    // The preview's position and completed passes.
    TPreviewCycle Preview;

    // The window's handlers.
    void FormShow();
    void FormActivate();
    void formatListChange();
    void originalFolderOptionClick();
    void toFolderOptionClick();
    void folderEditClick();
    void openfolderbuttonClick();
    void jpeg_qualityChange();
    void transparentSwatchMouseDown();

    void previewTimerTick();
    void playPreviewButtonClick();
    void stopPreviewButtonClick();
    void delayListSelect();
    void delayEditChange();
    void CycleTimesSelect();

    // The strip's eight buttons: which end, and how many at most.
    void addStartFrameButtonClick();
    void addTenStartFramesButtonClick();
    void removeStartFrameButtonClick();
    void removeTenStartFramesButtonClick();
    void addEndFrameButtonClick();
    void addTenEndFramesButtonClick();
    void removeEndFrameButtonClick();
    void removeTenEndFramesButtonClick();

    // What extraction leaves the window for a new job: strip, preview, timer, cycle, count.
    void PrepareForNewJob();

    // The start and close buttons (output_window_run.cpp).
    void startButtonClick();
    void closeButtonClick();
    // The run: checks, frames, the file or files, the closing question.
    void GenerateOutput();
    // The gauge and its caption for the run's progress; false once the user asked it to stop.
    bool ShowProgress(const JobProgress& progress);
    // The window's settings as the writer takes them, read from the controls now.
    OutputSettings ReadOutputSettings() const;
    // The three settings "Setup.ini" keeps.
    void LoadSettingsFile();
    void SaveSettingsFile();

    // The swatch's colour, the icon's transparent colour.
    QColor TransparentColour() const;
    void SetTransparentColour(const QColor& colour);

signals:
    // A run built an output file name (the main window's LastOutputPath).
    void OutputNameBuilt(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout, one part of the window at a time (output_window_layout.cpp).
    void buildLayout();
    void buildDestination();
    void buildFormat();
    void buildGifGroup();
    void buildMaxSize();
    void buildJpegGroup();
    void buildBmpGroup();
    void buildTgaGroup();
    void buildTifGroup();
    void buildIcoGroup();
    void buildProgress();
    void buildStrip();
    void buildSelectionButtons();
    void buildAnimationRow();
    void buildPlaybackControls();
    void connectPlaybackControls();
    // The preview from its start, after the speed or the order changed.
    void restartPreview();
    void buildCaption();
    void connectHandlers();

    QGroupBox* groupOfFormat(int format) const;
    // The strip after a selection edit: width, count, repaint, preview from the start, and the
    // strip scrolled to the end that moved.
    enum class StripEnd { Front, Back };
    void showEditedSelection(StripEnd end);
    // Runs one selection edit; the timer is stopped for it and started after when asked.
    void editSelection(TFrameList::Edit (TFrameList::*edit)(int), int most, StripEnd end,
                       bool pausesTimer);
    void setTimerFromDelay();
    OverwriteAnswer askOverwrite(const std::string& path);
    // Shows the message dialog centred on this window.
    MessageAnswer showDialog(MessageKind kind, const QString& message,
                             const QString& fileName = {});

    TFrameList* frameList_ = nullptr;
    TFrameList emptyList_;
    EffectNoise noise_;
    QColor captionColour_ = Qt::white;
};
