#include "ui/main_window/open_video.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <stdexcept>

#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "core/text_format.h"
#include "platform/running_loop.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"
#include "ui/main_window/video_controls.h"

namespace {

const QString kFormatMessage = QStringLiteral("       Can not be recognize the video format!");

void setPathText(QLineEdit* path, const QString& text, const QColor& colour) {
    QPalette palette = path->palette();
    palette.setColor(QPalette::Text, colour);
    path->setPalette(palette);
    path->setText(text);
}

} // namespace

TOpenVideo::TOpenVideo(TVideoControls& controls, QWidget& window, TPreview& preview,
                       TRangeControls& range, TOutputSizeControls& outputSize,
                       MessageDialogCall dialog)
    : c_(controls), window_(window), preview_(preview), range_(range), outputSize_(outputSize),
      dialog_(std::move(dialog)) {}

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

void TOpenVideo::OPEN_BUTTONClick() {
    // The source must outlive this handler, which waits in the dialog and lets events run.
    platform::RunningLoop running;
    // A playing video stops: its loop would go on in the new file.
    preview_.StopFlag = true;
    c_.playbackTimer.stop();
    window_.setCursor(Qt::WaitCursor);
    c_.display->setCursor(Qt::WaitCursor);
    c_.OPEN_BUTTON->setEnabled(false);
    QApplication::processEvents();

    platform::FileRequest request = c_.openVideoDialog;
    request.parent = &window_;
    request.filters = Filters();
    request.filterIndex = 9;
    request.folder = lastFolder_.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)
                         : lastFolder_;
    if (std::optional<platform::FileAnswer> answer = platform::Prompts().openFile(request)) {
        lastFolder_ = QFileInfo(answer->fileName).absolutePath();
        OpenFile(answer->fileName);
    }

    QApplication::processEvents();
    c_.OPEN_BUTTON->setEnabled(true);
    restoreCursors();
}

void TOpenVideo::OpenFile(const QString& fileName) {
    if (!c_.videoProbe) return;
    platform::RunningLoop running;
    const QString oldPath = c_.path->text();
    const QPalette oldPalette = c_.path->palette();
    setPathText(c_.path, fileName, Qt::black);
    QApplication::processEvents();
    const std::string libraries = (ExeFolder + QStringLiteral("LibAV")).toStdString();
    if (!c_.videoProbe->LibrariesLoaded() && !c_.videoProbe->LoadLibraries(libraries)) {
        if (dialog_)
            dialog_(MessageKind::Notice, QStringLiteral("Launch error, please reinstall."), {});
        return;
    }
    QApplication::processEvents();
    if (!loadVideo(fileName, libraries)) {
        // The video on show stays, with everything about it.
        c_.path->setPalette(oldPalette);
        c_.path->setText(oldPath);
        if (dialog_) dialog_(MessageKind::Notice, kFormatMessage, {});
    }
}

bool TOpenVideo::loadVideo(const QString& fileName, const std::string& libraries) {
    // The new file opens in a source of its own, which replaces the loaded one only once it has
    // shown that it can be read.
    auto fresh = std::make_unique<TVideoSource>();
    fresh->SetUpright(c_.videoProbe->Upright());
    if (!fresh->LoadLibraries(libraries) || !fresh->Open(fileName.toStdString())) return false;
    try {
        TFileStreamInfo file;
        TVideoStreamInfo video;
        fresh->GetFileInfo(file);
        fresh->GetVideoInfo(video);
        std::optional<VideoState> state = DeriveVideoState(fileName.toStdString(), file, video);
        if (!state) return false;
        ++preview_.OpenCount;
        // A loop that paused inside an event of the old video may still hold it: it stays alive,
        // closed, until the next open, and that loop ends on OpenCount.
        retired_ = std::exchange(c_.videoProbe, std::move(fresh));
        retired_->Close();
        TVideoSource& source = *c_.videoProbe;
        preview_.State = *state;
        VideoState& s = preview_.State;
        outputSize_.OpenVideo(s.SourceWidth, s.SourceHeight);
        preview_.ClearDisplay();
        preview_.ShowNextFrame();
        s.OpenBytePosition = source.BytePosition();
        fillInformation();
        range_.UpdateRangeInfo();
        preview_.WriteTrioText(Marker::Start, QStringLiteral("00"));
        preview_.WriteTrio(Marker::End, s.VideoDurationUs);
        c_.work_image->show();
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
    c_.duration_info->setText(QString::fromStdString(FormatTimeHmsz(s.VideoDurationUs)));
    c_.frame_info->setText(QString::number(s.TotalFrames));
    c_.size_info->setText(QStringLiteral("%1 x %2").arg(s.SourceWidth).arg(s.SourceHeight));
    c_.aspect_info->setText(s.AspectRatio > 0
                                ? QString::fromStdString(FormatNumber2(s.AspectRatio)) +
                                      QStringLiteral(" : 1")
                                : QString());
    c_.fps_info->setText(QStringLiteral("%1 FPS").arg(s.FrameRate));
}

void TOpenVideo::ShowNoVideo() {
    preview_.StopFlag = true;
    c_.playbackTimer.stop();
    preview_.State = VideoState{};
    for (QLabel* label : {c_.duration_info, c_.frame_info, c_.size_info, c_.aspect_info,
                          c_.fps_info, c_.work_info, c_.total_info})
        label->clear();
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
    window_.unsetCursor();
    c_.display->setCursor(Qt::PointingHandCursor);
}
