#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/video_source.h"
#include "platform/prompts.h"
#include "ui/main_window/message_dialog_call.h"

class FileRowPanel;
class InformationPanel;
class SamplingPanel;
class TOutputSizeControls;
class TPlayback;
class TPreview;
class TRangeControls;
class TimelinePanel;
class QWidget;

// Loading a video: the open dialog, the decoding libraries, the source, the video state derived
// from it, the first picture, the information panel and the reset of range and output size.
class TOpenVideo {
public:
    TOpenVideo(QWidget& window, FileRowPanel& fileRow, InformationPanel& information,
               SamplingPanel& sampling, TimelinePanel& timeline, TPreview& preview,
               TPlayback& playback, TRangeControls& range, TOutputSizeControls& outputSize,
               MessageDialogCall dialog);

    // Where the libraries are looked for first: the program's folder, ending in "/".
    QString ExeFolder;

    // The whole open sequence; every failure leaves the no-video state or the previous video.
    void OpenButtonClick();
    // Opens a file without the dialog (the part after it).
    void OpenFile(const QString& fileName);
    // Any key typed into the read-only path edit.
    void pathKeyPress();

    // The open dialog's types; the tenth, "All Media", is chosen when it opens.
    static std::vector<platform::FileFilter> Filters();

    // Back to the look before any video: empty panel, no picture, player buttons off.
    void ShowNoVideo();

private:
    bool loadVideo(const QString& fileName, const std::string& libraries);
    void fillInformation();
    void restoreCursors();

    QWidget& window_;
    FileRowPanel& fileRow_;
    InformationPanel& information_;
    SamplingPanel& sampling_;
    TimelinePanel& timeline_;
    TPreview& preview_;
    TPlayback& playback_;
    TRangeControls& range_;
    TOutputSizeControls& outputSize_;
    MessageDialogCall dialog_;
    QString lastFolder_;
    std::unique_ptr<TVideoSource> retired_; // the source a successful open replaced
};
