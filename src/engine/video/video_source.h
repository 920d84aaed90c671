#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "engine/video/ffmpeg_handles.h"
#include "engine/video/ffmpeg_library.h"
#include "engine/video/picture_converter.h"

inline constexpr int64_t kNoTimeUs = std::numeric_limits<int64_t>::min();

struct TFileStreamInfo {
    int64_t DurationUs = -1;   // whole file, as the container reports it; -1 when unknown
    bool StillPicture = false; // one picture of an image format (PNG, JPEG ...), not a video
};

// The first video stream; every numeric field is -1 when there is none. With SetUpright(true)
// the sizes and the pixel shape are those of the upright picture.
struct TVideoStreamInfo {
    int32_t Width = -1; // picture size in pixels, as CopyPictureTo gives it
    int32_t Height = -1;
    int32_t FrameRateNum = -1;
    int32_t FrameRateDen = -1;
    int64_t StreamDurationUs = -1;
    // Clockwise turn, in degrees, that shows the stored picture upright: 0, 90, 180 or 270.
    // A phone clip filmed in portrait reports 90. Always the stream's own value.
    int32_t Rotation = -1;
    // Shape of one pixel, width : height, in lowest terms; 1 : 1 when the file gives none.
    int32_t SampleAspectNum = -1;
    int32_t SampleAspectDen = -1;
    // The size to show the picture at: Width stretched by the pixel shape, Height kept
    // (640 x 360 with 4 : 3 pixels shows as 853 x 360).
    int32_t DisplayWidth = -1;
    int32_t DisplayHeight = -1;
};

// The one video source of the converter: one open file, one decoding position. Failures are
// reported by results and LastError; nothing throws.
class TVideoSource {
public:
    TVideoSource();
    TVideoSource(const TVideoSource&) = delete;
    TVideoSource& operator=(const TVideoSource&) = delete;
    ~TVideoSource();

    bool LibrariesLoaded() const { return libraries_.Loaded(); }
    bool LoadLibraries(const std::string& folder);

    bool Open(const std::string& fileName);
    void Close();
    void GetFileInfo(TFileStreamInfo& info);
    void GetVideoInfo(TVideoStreamInfo& info);

    // Lands at or before the position on every container: the next picture is not later than
    // positionUs unless the stream's first picture is.
    bool Seek(int64_t positionUs);
    bool ReadNextFrame();
    bool SetOutputBits(int bits);
    int OutputBits() const { return outputBits_; }
    bool CopyPictureTo(Bitmap& bitmap);
    // Same picture into memory the caller owns: PictureWidth() pixels of OutputBits() each on
    // PictureHeight() rows, the first at top and each next one stride bytes further. Nothing
    // outside those pixels is written.
    bool CopyPictureToRows(uint8_t* top, int stride);
    // Size of the current picture as the copies give it; 0 when no picture is ready.
    int PictureWidth() const;
    int PictureHeight() const;
    // Upright pictures: CopyPictureTo and GetVideoInfo then apply the stream's Rotation. Off at
    // creation; kept across files.
    void SetUpright(bool upright) { upright_ = upright; }
    bool Upright() const { return upright_; }
    int64_t BytePosition();

    int64_t FramePtsUs() const { return framePtsUs_; }
    bool PictureReady() const { return pictureReady_; }
    bool AtEof() const { return atEof_; }
    // Pictures (or packets of them) the decoder refused since the file was opened: damaged
    // input, skipped by the reading.
    int64_t UndecodablePictures() const { return undecodable_; }
    int VideoStreamCount() const { return videoStreamCount_; }
    const std::string& LastError() const { return lastError_; }

private:
    bool Fail(std::string message);
    bool NeedVideoStream();
    bool OpenCodec();
    bool EndOfStream();
    enum class Decoded { Picture, End, Failed }; // Failed has set LastError
    Decoded DecodeInto(AVFrame& frame);
    int64_t PictureTimeUs(const AVFrame& frame) const;
    void ResetDecoding();
    bool SeekDemuxer(int64_t positionUs);
    int PictureRotation() const { return upright_ ? rotation_ : 0; }

    // Declared first so that it is destroyed last: every handle below frees through it.
    FFmpegLibraries libraries_;
    const FFmpegApi& api_ = libraries_.api();

    FormatContextPtr format_;
    CodecContextPtr codec_;
    PacketPtr packet_;
    FramePtr decoded_; // work frame of the decoder
    FramePtr picture_; // the one picture kept for CopyPictureTo
    FramePtr pending_; // the first picture after a seek, for the next ReadNextFrame
    bool havePending_ = false;
    PictureConverter converter_{api_};

    std::string fileName_;
    int videoStream_ = -1;
    int videoStreamCount_ = 0;
    int rotation_ = 0; // of the decoding stream, clockwise degrees
    bool draining_ = false;

    int64_t framePtsUs_ = kNoTimeUs;
    bool pictureReady_ = false;
    bool atEof_ = false;
    int64_t undecodable_ = 0;
    int outputBits_ = 24;
    bool upright_ = false;
    std::string lastError_;
};
