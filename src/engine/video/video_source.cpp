#include "engine/video/video_source.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <utility>

#include <sys/stat.h>

#include "engine/video/time_base.h"

namespace {

// A seek that lands late steps back this far first, then twice as far each time.
constexpr int64_t kFirstStepBackUs = 1000000;

int64_t NextStepBack(int64_t back, int64_t position) {
    if (back == 0) return kFirstStepBackUs;
    return back > position / 2 ? position : back * 2;
}

// Far more than any decoder holds back: frame threads and reordering delay.
constexpr int kMaxDrainFailures = 64;

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Clockwise degrees that show the stream upright. The display matrix turns counter-clockwise;
// anything off the right angles is taken to the nearest one.
int StreamRotation(const FFmpegApi& api, const AVStream& stream) {
    size_t size = 0;
    const uint8_t* matrix = api.av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t)) return 0;
    double angle = -api.av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (!std::isfinite(angle)) return 0;
    int quarter = static_cast<int>(std::nearbyint(angle / 90));
    return ((quarter % 4) + 4) % 4 * 90;
}

AVRational SampleAspect(const AVStream& stream) {
    AVRational sar = stream.sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) sar = stream.codecpar->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) return {1, 1};
    int divisor = std::gcd(sar.num, sar.den);
    return {sar.num / divisor, sar.den / divisor};
}

} // namespace

TVideoSource::TVideoSource() = default;

TVideoSource::~TVideoSource() {
    Close();
}

bool TVideoSource::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool TVideoSource::LoadLibraries(const std::string& folder) {
    std::string error;
    if (libraries_.Load(folder, error)) return true;
    return Fail(std::move(error));
}

bool TVideoSource::Open(const std::string& fileName) {
    Close();
    if (!LibrariesLoaded()) return Fail("libraries not loaded.");
    // Opening a FIFO or a device can block for ever or read without end; what does not exist
    // is left to FFmpeg, whose image sequences are patterns such as "img%03d.png".
    if (struct stat status; ::stat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return Fail(fileName + ": " +
                    (S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file"));

    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself.
    if (int r = api_.avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr); r < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        api_.av_strerror(r, reason, sizeof reason);
        return Fail(fileName + ": " + reason);
    }
    FormatContextPtr format(raw, {&api_});
    if (api_.avformat_find_stream_info(raw, nullptr) < 0)
        return Fail(fileName + ": could not find codec parameters");

    PacketPtr packet(api_.av_packet_alloc(), {&api_});
    FramePtr decoded(api_.av_frame_alloc(), {&api_});
    FramePtr picture(api_.av_frame_alloc(), {&api_});
    FramePtr pending(api_.av_frame_alloc(), {&api_});
    if (!packet || !decoded || !picture || !pending) return Fail(fileName + ": out of memory");

    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        if (videoStream_ < 0) videoStream_ = static_cast<int>(i);
        ++videoStreamCount_;
    }
    if (videoStream_ >= 0) rotation_ = StreamRotation(api_, *raw->streams[videoStream_]);
    format_ = std::move(format);
    packet_ = std::move(packet);
    decoded_ = std::move(decoded);
    picture_ = std::move(picture);
    pending_ = std::move(pending);
    fileName_ = fileName;
    return true;
}

void TVideoSource::Close() {
    codec_.reset();
    format_.reset();
    packet_.reset();
    decoded_.reset();
    picture_.reset();
    pending_.reset();
    havePending_ = false;
    converter_.Reset();
    fileName_.clear();
    videoStream_ = -1;
    videoStreamCount_ = 0;
    rotation_ = 0;
    draining_ = false;
    framePtsUs_ = kNoTimeUs;
    pictureReady_ = false;
    atEof_ = false;
}

void TVideoSource::GetFileInfo(TFileStreamInfo& info) {
    info = TFileStreamInfo{};
    if (!format_) {
        Fail("file not loaded.");
        return;
    }
    // The container's duration is in AV_TIME_BASE units, which are microseconds.
    if (format_->duration != AV_NOPTS_VALUE) info.DurationUs = format_->duration;
    // An image file opens as a one-picture stream: through the image demuxers, without a
    // duration or with that of one picture. A numbered sequence of pictures lasts longer.
    const std::string demuxer =
        format_->iformat && format_->iformat->name ? format_->iformat->name : "";
    const bool imageDemuxer =
        demuxer == "image2" ||
        (demuxer.size() > 5 && demuxer.compare(demuxer.size() - 5, 5, "_pipe") == 0);
    info.StillPicture = imageDemuxer && info.DurationUs <= 40000;
}

bool TVideoSource::NeedVideoStream() {
    if (!format_) return Fail("file not loaded.");
    if (videoStream_ < 0) return Fail("no video stream.");
    return true;
}

void TVideoSource::GetVideoInfo(TVideoStreamInfo& info) {
    info = TVideoStreamInfo{};
    if (!NeedVideoStream()) return;
    const AVStream* stream = format_->streams[videoStream_];
    const bool turned = PictureRotation() == 90 || PictureRotation() == 270;
    info.Width = turned ? stream->codecpar->height : stream->codecpar->width;
    info.Height = turned ? stream->codecpar->width : stream->codecpar->height;
    AVRational rate = stream->avg_frame_rate;
    if (rate.num == 0 || rate.den == 0) rate = stream->r_frame_rate;
    info.FrameRateNum = rate.num;
    info.FrameRateDen = rate.den;
    if (stream->duration != AV_NOPTS_VALUE)
        info.StreamDurationUs =
            TicksToMicroseconds(stream->duration, stream->time_base.num, stream->time_base.den);

    info.Rotation = rotation_;
    AVRational sar = SampleAspect(*stream);
    if (turned) std::swap(sar.num, sar.den);
    info.SampleAspectNum = sar.num;
    info.SampleAspectDen = sar.den;
    double displayWidth = std::nearbyint(static_cast<double>(info.Width) * sar.num / sar.den);
    info.DisplayWidth = info.Width > 0 ? static_cast<int32_t>(std::max(1.0, displayWidth)) : 0;
    info.DisplayHeight = info.Height;
}

bool TVideoSource::Seek(int64_t positionUs) {
    if (!NeedVideoStream()) return false;
    if (std::strcmp(format_->iformat->name, "image2") == 0)
        return Fail("\"image2\" format cannot to be seeked.");

    const int64_t position = positionUs < 0 ? 0 : positionUs;
    api_.av_frame_unref(picture_.get());
    framePtsUs_ = kNoTimeUs;
    pictureReady_ = false;
    ResetDecoding();
    const std::string failed = Format("could not seek to position %0.3f seconds", position / 1e6);
    // Without a decoder there is no picture to check the landing by.
    if (!codec_ && !OpenCodec()) return SeekDemuxer(position) || Fail(failed);

    // Asked to go backward, most containers land on the key frame at or before the position;
    // those without an index (MPEG-TS, MPEG-PS) land near it and decode from the next key frame,
    // which may be later. Those step back further, farther each time, until the first picture
    // is not late: the caller then decodes forward to the position.
    for (int64_t back = 0;; back = NextStepBack(back, position)) {
        const int64_t from = position - back;
        ResetDecoding();
        if (!SeekDemuxer(from)) {
            if (from <= 0) return Fail(failed);
            // A container that cannot seek by time here will not a little earlier either.
            back = position;
            continue;
        }
        Decoded result = DecodeInto(*pending_);
        if (result == Decoded::Picture) {
            int64_t at = PictureTimeUs(*pending_);
            if (from <= 0 || at == kNoTimeUs || at <= position) {
                havePending_ = true;
                return true;
            }
        } else if (result == Decoded::End) {
            if (from <= 0) return EndOfStream();
        } else {
            return false;
        }
    }
}

void TVideoSource::ResetDecoding() {
    if (codec_) api_.avcodec_flush_buffers(codec_.get());
    api_.av_frame_unref(pending_.get());
    havePending_ = false;
    draining_ = false;
    atEof_ = false;
}

bool TVideoSource::SeekDemuxer(int64_t positionUs) {
    const AVStream* stream = format_->streams[videoStream_];
    if (positionUs <= 0) {
        if (api_.av_seek_frame(format_.get(), videoStream_, 0, AVSEEK_FLAG_BACKWARD) >= 0)
            return true;
        if (api_.av_seek_frame(format_.get(), videoStream_, 0, 0) >= 0) return true;
        // Streams without timestamps (raw H.264) seek by none: back to the first byte.
        return api_.av_seek_frame(format_.get(), videoStream_, 0, AVSEEK_FLAG_BYTE) >= 0;
    }
    int64_t target = MicrosecondsToTicks(positionUs, stream->time_base.num, stream->time_base.den);
    if (stream->start_time != AV_NOPTS_VALUE && stream->start_time > 0)
        target += stream->start_time;
    return api_.av_seek_frame(format_.get(), videoStream_, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool TVideoSource::OpenCodec() {
    const AVStream* stream = format_->streams[videoStream_];
    const AVCodec* decoder = api_.avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return Fail(Format("Unsupported codec (id=%d) for input file stream #%d",
                           static_cast<int>(stream->codecpar->codec_id), videoStream_));
    CodecContextPtr codec(api_.avcodec_alloc_context3(decoder), {&api_});
    if (!codec || api_.avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return Fail(Format("Error while opening codec for input file stream #%d", videoStream_));
    // Decoding is the slowest stage of every conversion: let the codec use every core.
    codec->thread_count = 0;
    codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    codec->pkt_timebase = stream->time_base;
    if (api_.avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return Fail(Format("Error while opening codec for input file stream #%d", videoStream_));
    if (codec->width <= 0 || codec->height <= 0) return Fail("frame size of codec is invalid.");
    codec_ = std::move(codec);
    return true;
}

bool TVideoSource::EndOfStream() {
    atEof_ = true;
    return Fail("stream eof reached.");
}

int64_t TVideoSource::PictureTimeUs(const AVFrame& frame) const {
    const AVStream* stream = format_->streams[videoStream_];
    // The picture's own presentation time: decoding times run out of order with B-frames.
    int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return kNoTimeUs;
    if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
    return TicksToMicroseconds(pts, stream->time_base.num, stream->time_base.den);
}

TVideoSource::Decoded TVideoSource::DecodeInto(AVFrame& frame) {
    // A decoder that keeps failing while it empties ends the input rather than the program.
    int failuresWhileDraining = 0;
    for (;;) {
        int r = api_.avcodec_receive_frame(codec_.get(), &frame);
        if (r >= 0) return Decoded::Picture;
        if (r == AVERROR_EOF) return Decoded::End;
        if (r != AVERROR(EAGAIN)) ++undecodable_;
        if (draining_) {
            // Past the input's end the decoder hands back the pictures it still holds; one of
            // them may fail to decode while later ones still come.
            if (r == AVERROR(EAGAIN) || ++failuresWhileDraining > kMaxDrainFailures)
                return Decoded::End;
            continue;
        }
        // Any other decoding error skips the damaged picture: the next packet may decode again.
        r = api_.av_read_frame(format_.get(), packet_.get());
        if (r == AVERROR(EAGAIN)) {
            Fail("no data, please try again.");
            return Decoded::Failed;
        }
        if (r == AVERROR_EOF || (r < 0 && format_->pb && format_->pb->eof_reached)) {
            draining_ = true;
            api_.avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (r < 0) {
            Fail(Format("unknown error #%d.", r));
            return Decoded::Failed;
        }
        // Damaged packets are dropped, and counted.
        if (packet_->stream_index == videoStream_) {
            const int sent = api_.avcodec_send_packet(codec_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) ++undecodable_;
        }
        api_.av_packet_unref(packet_.get());
    }
}

bool TVideoSource::ReadNextFrame() {
    if (atEof_) return Fail("stream eof reached.");
    if (!NeedVideoStream()) return false;
    if (!codec_ && !OpenCodec()) return false;

    if (havePending_) {
        // The picture a seek decoded to find where it landed.
        havePending_ = false;
        std::swap(picture_, pending_);
        api_.av_frame_unref(pending_.get());
    } else {
        Decoded result = DecodeInto(*decoded_);
        if (result == Decoded::End) return EndOfStream();
        if (result == Decoded::Failed) return false;
        std::swap(picture_, decoded_);
        api_.av_frame_unref(decoded_.get());
    }
    framePtsUs_ = PictureTimeUs(*picture_);
    pictureReady_ = true;
    return true;
}

bool TVideoSource::SetOutputBits(int bits) {
    if (bits != 24 && bits != 32) return Fail(Format("Invalid BitsPixel %d", bits));
    outputBits_ = bits;
    return true;
}

int TVideoSource::PictureWidth() const {
    if (!pictureReady_) return 0;
    int width, height;
    PictureConverter::OutputSize(*picture_, PictureRotation(), width, height);
    return width;
}

int TVideoSource::PictureHeight() const {
    if (!pictureReady_) return 0;
    int width, height;
    PictureConverter::OutputSize(*picture_, PictureRotation(), width, height);
    return height;
}

bool TVideoSource::CopyPictureTo(Bitmap& bitmap) {
    if (!pictureReady_) return Fail("picture not ready, please decode first");
    PixelFormat format = outputBits_ == 32 ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
    int width = PictureWidth(), height = PictureHeight();
    if (bitmap.width() != width || bitmap.height() != height || bitmap.format() != format)
        bitmap = Bitmap(width, height, format);
    if (CopyPictureToRows(bitmap.row(0), bitmap.stride())) return true;
    bitmap.fill(RgbColor{});
    return false;
}

bool TVideoSource::CopyPictureToRows(uint8_t* top, int stride) {
    if (!pictureReady_) return Fail("picture not ready, please decode first");
    if (!converter_.Convert(*picture_, outputBits_, PictureRotation(), top, stride))
        return Fail("Cannot initialize the toRGB conversion context");
    return true;
}

int64_t TVideoSource::BytePosition() {
    if (!format_) {
        Fail("file not loaded.");
        return -1;
    }
    int64_t position = format_->pb ? api_.avio_seek(format_->pb, 0, SEEK_CUR) : -1;
    if (position < 0) {
        Fail("cannot get position");
        return -1;
    }
    return position;
}
