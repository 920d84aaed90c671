#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/zup_button.h"
#include "engine/job/frame_list.h"
#include "engine/video/job_settings.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/effect_chooser/effect_chooser_form.h"

class AboutBox;
class EffectPanel;
class FileRowPanel;
class InformationPanel;
class OutputSizePanel;
class PlayerRowPanel;
class QAction;
class QMenu;
class SamplingPanel;
class TCaptureControls;
class TCropControls;
class TMarkerDrag;
class TMouseHook;
class TOpenVideo;
class TOutputSizeControls;
class TPictureBox;
class TPlayback;
class TPreview;
class TRangeControls;
class TimelinePanel;
class OutputWindow;
class ProgressWindow;

// The main window: the skinned frame with its title bar and bottom row, the panels of its
// layout (panels/) and the wiring between them and the video features in this folder, which
// hold the behaviour.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    std::unique_ptr<TMouseHook> MouseHook;

    QString ExeFolder; // ends in "/"
    QString LastOutputPath;
    TFrameList FrameList;

    // The video features, one per behaviour.
    TPreview& Preview() { return *preview_; }
    TPlayback& Playback() { return *playback_; }
    TRangeControls& Range() { return *range_; }
    TMarkerDrag& MarkerDrag() { return *markerDrag_; }
    TOutputSizeControls& OutputSize() { return *outputSize_; }
    TOpenVideo& Opening() { return *open_; }
    TCaptureControls& Capture() { return *capture_; }
    TCropControls& Cropping() { return *crop_; }

    // The panels, top to bottom and left to right.
    FileRowPanel& FileRow() const { return *fileRow_; }
    PlayerRowPanel& Player() const { return *player_; }
    TimelinePanel& Timeline() const { return *timeline_; }
    InformationPanel& Information() const { return *information_; }
    OutputSizePanel& SizePanel() const { return *sizePanel_; }
    SamplingPanel& Sampling() const { return *sampling_; }
    EffectPanel& EffectBox() const { return *effectBox_; }

    // The window's own controls, for tests.
    TPictureBox* Background() const { return background_; }
    TZUPButton* CloseButton() const { return closeButton_; }
    TZUPButton* OutputFolderButton() const { return outputFolderButton_; }
    QAction* EmailLink() const { return emailLink_; }
    QAction* TwitterLink() const { return twitterLink_; }

    // What a conversion takes from this window, read now.
    JobSettings ReadJobSettings() const;

    void FormCreate();
    void FormShow();
    void backgroundMouseDown();
    void closeButtonClick();
    void minimizeButtonClick();
    void helpButtonClick();
    void homeButtonClick();
    void menuButtonClick();
    void emailLinkClick();
    void twitterLinkClick();
    void aboutItemClick();
    void facebookButtonClick();
    void outputFolderButtonClick();
    void effectChooserButtonClick(); // opens the effect chooser
    // Takes the chooser's choices and moves it along with the window.
    void AttachEffectChooser(EffectChooser& chooser);
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    // Releases what the window owns; a close is never refused.
    void FormCloseQuery();

    // The player handlers Space runs.
    void PlayButtonClick();
    void PauseButtonClick();

    // The output writer's report of a written file.
    void SetLastOutputPath(const QString& fileName);

    // RUN: samples the range in the progress window, then opens the output window
    // (run_button.cpp).
    void RunButtonClick();
    // Gives the conversion's windows what they take from this one, and wires RUN.
    void AttachConversionWindows(OutputWindow& output, ProgressWindow& progress,
                                 MessageDialog& dialog);
    // The box the about item shows.
    void AttachAboutBox(AboutBox& about);

    // True once FormCloseQuery has run.
    bool released() const { return released_; }

signals:
    // The window has closed and released everything: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A video file dropped onto the window opens as "Load Video" opens it (main_window_drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The layout, one panel at a time (main_window_layout.cpp).
    void buildLayout();
    void buildTitleBar();
    void buildBottomRow();

    void createFeatures();
    void connectShellHandlers();
    void connectVideoHandlers();
    void chooseEffect(int tag);
    MessageAnswer showMessageDialog(MessageKind kind, const QString& message,
                                    const QString& fileName);

    TPictureBox* background_ = nullptr;
    TZUPButton* closeButton_ = nullptr;
    TZUPButton* minimizeButton_ = nullptr;
    TZUPButton* menuButton_ = nullptr;
    TZUPButton* facebookButton_ = nullptr;
    TZUPButton* runButton_ = nullptr;
    TZUPButton* helpButton_ = nullptr;
    TZUPButton* homeButton_ = nullptr;
    TZUPButton* outputFolderButton_ = nullptr; // shows the last output file
    QMenu* menu_ = nullptr;
    QAction* emailLink_ = nullptr;   // "Support via Email"
    QAction* twitterLink_ = nullptr; // "Support Twitter"
    QAction* aboutItem_ = nullptr;

    std::unique_ptr<FileRowPanel> fileRow_;
    std::unique_ptr<PlayerRowPanel> player_;
    std::unique_ptr<TimelinePanel> timeline_;
    std::unique_ptr<InformationPanel> information_;
    std::unique_ptr<OutputSizePanel> sizePanel_;
    std::unique_ptr<SamplingPanel> sampling_;
    std::unique_ptr<EffectPanel> effectBox_;

    std::unique_ptr<TPreview> preview_;
    std::unique_ptr<TPlayback> playback_;
    std::unique_ptr<TRangeControls> range_;
    std::unique_ptr<TMarkerDrag> markerDrag_;
    std::unique_ptr<TOutputSizeControls> outputSize_;
    std::unique_ptr<TOpenVideo> open_;
    std::unique_ptr<TCaptureControls> capture_;
    std::unique_ptr<TCropControls> crop_;
    // The size "Original Size" stands for: the crop's, or the picture's.
    void showCroppedSize();
    QPointer<EffectChooser> chooser_;
    QPointer<OutputWindow> output_;
    QPointer<ProgressWindow> progress_;
    QPointer<MessageDialog> dialog_;
    QPointer<AboutBox> about_;
    bool released_ = false;
    bool closeDeferred_ = false;
};
