#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "converter/video/ffmpeg_handles.h"
#include "converter/video/ffmpeg_library.h"
#include "core/bitmap.h"

inline constexpr int64_t kNoTimeUs = std::numeric_limits<int64_t>::min();

struct TFileStreamInfo {
    int64_t DurationUs = -1; // whole file, as the container reports it; -1 when unknown
};

// The first video stream; every numeric field is -1 when there is none.
struct TVideoStreamInfo {
    int32_t Width = -1;
    int32_t Height = -1;
    int32_t FrameRateNum = -1;
    int32_t FrameRateDen = -1;
    int64_t StreamDurationUs = -1;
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

    bool Seek(int64_t positionUs);
    bool ReadNextFrame();
    bool SetOutputBits(int bits);
    int OutputBits() const { return outputBits_; }
    bool CopyPictureTo(Bitmap& bitmap);
    int64_t BytePosition();

    int64_t FramePtsUs() const { return framePtsUs_; }
    bool PictureReady() const { return pictureReady_; }
    bool AtEof() const { return atEof_; }
    int VideoStreamCount() const { return videoStreamCount_; }
    const std::string& LastError() const { return lastError_; }

private:
    struct ScaleKey {
        int width = 0, height = 0, srcFormat = -1, dstFormat = -1, colorSpace = -1, fullRange = -1;
        friend bool operator==(const ScaleKey&, const ScaleKey&) = default;
    };

    bool Fail(std::string message);
    bool NeedVideoStream();
    bool OpenCodec();
    bool EndOfStream();
    void KeepPicture();
    bool PrepareScaler(const ScaleKey& key);

    // Declared first so that it is destroyed last: every handle below frees through it.
    FFmpegLibraries libraries_;
    const FFmpegApi& api_ = libraries_.api();

    FormatContextPtr format_;
    CodecContextPtr codec_;
    PacketPtr packet_;
    FramePtr decoded_; // work frame of the decoder
    FramePtr picture_; // the one picture kept for CopyPictureTo
    SwsContextPtr scaler_;
    ScaleKey scaleKey_;

    std::string fileName_;
    int videoStream_ = -1;
    int videoStreamCount_ = 0;
    bool draining_ = false;

    int64_t framePtsUs_ = kNoTimeUs;
    bool pictureReady_ = false;
    bool atEof_ = false;
    int outputBits_ = 24;
    std::string lastError_;
};
