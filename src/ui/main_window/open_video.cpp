/*
 * Opens a video and brings the whole window in line with it. The button handler stops playback,
 * asks for a file and passes it to OpenFile, which makes sure the decoding libraries are loaded
 * and calls loadVideo. That opens the file in a separate source, derives a VideoState and only
 * then swaps the source in preview_. The output size, information, range and timeline are
 * refreshed afterwards from the new state, so the state has to be in place first.
 */
#include "ui/main_window/open_video.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "core/text_format.h"
#include "platform/running_loop.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

namespace {

const QString kFormatMessage = QStringLiteral("       Can not be recognize the video format!");

} // namespace

// The panels and features are kept as references and must outlive this object. The dialog may be
// an empty function, which is why it is tested before each call.
TOpenVideo::TOpenVideo(QWidget& window, FileRowPanel& fileRow, InformationPanel& information,
                       SamplingPanel& sampling, TimelinePanel& timeline, TPreview& preview,
                       TPlayback& playback, TRangeControls& range, TOutputSizeControls& outputSize,
                       MessageDialogCall dialog)
    : window_(window), fileRow_(fileRow), information_(information), sampling_(sampling),
      timeline_(timeline), preview_(preview), playback_(playback), range_(range),
      outputSize_(outputSize), dialog_(std::move(dialog)) {}

std::vector<platform::FileFilter> TOpenVideo::Filters() {
    return {
        {QStringLiteral("AVI *.avi;*.avm;*.avs"), QStringLiteral("*.avi;*.avm;*.avs")},
        {QStringLiteral("MPEG *.mpg;*.mpeg;*.m1v;*.mp2;*.DAT"),
         QStringLiteral("*.mpg;*.mpeg;*.m1v;*.mp2;*.DAT")},
        {QStringLiteral("Windows Media *.wmv;*.wm;*.asf"), QStringLiteral("*.wmv;*.wm;*.asf")},
        {QStringLiteral("DVD *.vob"), QStringLiteral("*.vob")},
        {QStringLiteral("MicroSoft TV *.dvr-ms"), QStringLiteral("*.dvr-ms")},
        {QStringLiteral("RealMedia *.rm;*.rmvb"), QStringLiteral("*.rm;*.rmvb")},
        {QStringLiteral("Flash Video *.flv"), QStringLiteral("*.flv")},
        {QStringLiteral("QuickTime *.mov"), QStringLiteral("*.mov")},
        {QStringLiteral("Other Media *.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv"),
         QStringLiteral("*.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv")},
        {QStringLiteral("All Media"),
         QStringLiteral("*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;"
                        "*.DAT;*.OGM;*.VOB;*.RM;*.RMVB;*.TS;*.TP;*.IFO;*.NSV")},
    };
}

void TOpenVideo::OpenButtonClick() {
    // The source must outlive this handler, which waits in the dialog and lets events run.
    platform::RunningLoop running;
    // A playing video stops: its loop would go on in the new file.
    playback_.Pause();
    window_.setCursor(Qt::WaitCursor);
    fileRow_.SetDisplayCursor(Qt::WaitCursor);
    // Disabled before events are allowed to run, so that a second click cannot start another open
    // inside this one. The processEvents call then lets the wait cursor and the disabled button
    // appear.
    fileRow_.SetOpenEnabled(false);
    QApplication::processEvents();

    platform::FileRequest request;
    request.parent = &window_;
    request.filters = Filters();
    // Counted from zero, 9 is the last entry of Filters(). Adding or moving an entry there changes
    // which type this selects.
    request.filterIndex = 9;
    // The first dialog starts in the user's movies folder, later ones in the folder of the last
    // file picked, even if that file could not be opened. The folder is held in memory only.
    request.folder = lastFolder_.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)
                         : lastFolder_;
    if (std::optional<platform::FileAnswer> answer = platform::Prompts().openFile(request)) {
        lastFolder_ = QFileInfo(answer->fileName).absolutePath();
        OpenFile(answer->fileName);
    }

    // Clicks that queued up during the load are delivered while the button is still disabled and
    // so have no effect. Enabling it first would let them open the dialog again.
    QApplication::processEvents();
    fileRow_.SetOpenEnabled(true);
    restoreCursors();
}

void TOpenVideo::OpenFile(const QString& fileName) {
    if (!preview_.Source()) return;
    platform::RunningLoop running;
    // Text and colour are kept because the new name is shown before it is known whether the file
    // can be read.
    const QString oldPath = fileRow_.PathText();
    const QColor oldColour = fileRow_.PathColour();
    fileRow_.ShowPath(fileName, Qt::black);
    QApplication::processEvents();
    const std::string libraries = (ExeFolder + QStringLiteral("LibAV")).toStdString();
    TVideoSource& current = *preview_.Source();
    // A source that already has its libraries skips the load, so the cost falls on the first open.
    if (!current.LibrariesLoaded() && !current.LoadLibraries(libraries)) {
        if (dialog_)
            dialog_(MessageKind::Notice, QStringLiteral("Launch error, please reinstall."), {});
        return;
    }
    QApplication::processEvents();
    if (!loadVideo(fileName, libraries)) {
        // The video on show stays, with everything about it.
        fileRow_.ShowPath(oldPath, oldColour);
        if (dialog_) dialog_(MessageKind::Notice, kFormatMessage, {});
    }
}

bool TOpenVideo::loadVideo(const QString& fileName, const std::string& libraries) {
    // The new file opens in a source of its own, which replaces the loaded one only once it has
    // shown that it can be read.
    auto fresh = std::make_unique<TVideoSource>();
    // The upright setting belongs to the source, so it is copied over before the file opens;
    // otherwise the new video would start with the default.
    fresh->SetUpright(preview_.Source()->Upright());
    if (!fresh->LoadLibraries(libraries) || !fresh->Open(fileName.toStdString())) return false;
    try {
        TFileStreamInfo file;
        TVideoStreamInfo video;
        fresh->GetFileInfo(file);
        fresh->GetVideoInfo(video);
        // The last test before the swap: without a usable state the function leaves here, and the
        // fresh source is destroyed with its pointer.
        std::optional<VideoState> state = DeriveVideoState(fileName.toStdString(), file, video);
        if (!state) return false;
        ++preview_.OpenCount;
        // A loop that paused inside an event of the old video may still hold it: it stays alive,
        // closed, until the next open, and that loop ends on OpenCount.
        retired_ = preview_.ReplaceSource(std::move(fresh));
        // The assignment above has already destroyed the source kept from the open before, so at
        // most one retired source exists at a time.
        retired_->Close();
        TVideoSource& source = *preview_.Source();
        // State is assigned in place before anything below reads it. The crop is emptied as well,
        // since its rectangle was chosen on the old picture.
        preview_.State = *state;
        preview_.Crop = {};
        VideoState& s = preview_.State;
        outputSize_.OpenVideo(s.SourceWidth, s.SourceHeight);
        preview_.ClearDisplay();
        preview_.ShowNextFrame();
        // Taken after the first picture has been shown, so the value depends on this order.
        s.OpenBytePosition = source.BytePosition();
        fillInformation();
        range_.UpdateRangeInfo();
        preview_.WriteTrioText(Marker::Start, QStringLiteral("00"));
        preview_.WriteTrio(Marker::End, s.VideoDurationUs);
        timeline_.ShowRangeBar();
        // Set after ShowNextFrame and before PaintTimeline, so the picture on show counts as frame
        // 0 when the timeline is drawn.
        s.CurrentFrameIndex = 0;
        preview_.PaintTimeline();
        preview_.SetPlayerButtons({true, false, false, true, true, true});
        range_.ResetMarkers();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TOpenVideo::fillInformation() {
    const VideoState& s = preview_.State;
    information_.Show(VideoInfo::Duration,
                      QString::fromStdString(FormatTimeHmsz(s.VideoDurationUs)));
    information_.Show(VideoInfo::TotalFrames, QString::number(s.TotalFrames));
    information_.Show(VideoInfo::Size,
                      QStringLiteral("%1 x %2").arg(s.SourceWidth).arg(s.SourceHeight));
    // Without a positive ratio the field is left blank instead of reading like "0 : 1".
    information_.Show(VideoInfo::Aspect,
                      s.AspectRatio > 0 ? QString::fromStdString(FormatNumber2(s.AspectRatio)) +
                                              QStringLiteral(" : 1")
                                        : QString());
    information_.Show(VideoInfo::FrameRate, QStringLiteral("%1 FPS").arg(s.FrameRate));
}

void TOpenVideo::ShowNoVideo() {
    // Playback is paused before the state is emptied, and the state is emptied before the markers
    // and the timeline are redone, so they no longer see the old video. The source itself is not
    // replaced here.
    playback_.Pause();
    preview_.State = VideoState{};
    information_.Clear();
    sampling_.ShowEstimate(QString());
    preview_.SetPlayerButtons({false, false, false, false, false, false});
    preview_.ClearDisplay();
    preview_.WriteTrioText(Marker::Start, QStringLiteral("00"));
    preview_.WriteTrioText(Marker::End, QStringLiteral("00"));
    range_.ResetMarkers();
    preview_.PaintTimeline();
}

void TOpenVideo::pathKeyPress() {
    if (dialog_)
        dialog_(MessageKind::Notice,
                QStringLiteral("Please click 'Open' button to load your video."), {});
}

void TOpenVideo::restoreCursors() {
    // The window goes back to the cursor it inherits, but the display has a shape of its own, the
    // hand, which must be set again by name.
    window_.unsetCursor();
    fileRow_.SetDisplayCursor(Qt::PointingHandCursor);
}
