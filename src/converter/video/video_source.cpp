/*
 * Decodes the first video stream of a file through FFmpeg functions loaded at run time.
 * LoadLibraries comes first, then Open; ReadNextFrame opens the codec on first use and keeps one
 * decoded picture, which CopyPictureTo converts into a BGR bitmap. Seek and Close drop that
 * picture and clear the end-of-stream state. Failures go through Fail, which stores the text for
 * LastError.
 */
#include "converter/video/video_source.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "converter/video/time_base.h"

namespace {

// Text beyond 511 characters is cut off, because vsnprintf keeps the last byte for the terminator.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

int SwsColorspace(int colorSpace) {
    switch (colorSpace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    default: return SWS_CS_DEFAULT; // unspecified: BT.601, as the ffmpeg tool assumes too
    }
}

// A damaged stream can leave any number in a field of an enum type, and loading an enum outside
// its values is undefined: such fields are read as the integers they hold.
template <class Enum> int RawValue(const Enum& field) {
    static_assert(sizeof(Enum) == sizeof(int));
    int value;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

// The YUVJ formats mean full range by definition, whatever color_range says; other formats rely on
// that field.
bool FullRange(const AVFrame& frame) {
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: return true;
    default: return RawValue(frame.color_range) == AVCOL_RANGE_JPEG;
    }
}

} // namespace

TVideoSource::TVideoSource() = default;

TVideoSource::~TVideoSource() {
    Close();
}

// Returns false so that callers can report and leave in one statement. A later success does not
// clear the text.
bool TVideoSource::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool TVideoSource::LoadLibraries(const std::string& folder) {
    std::string error;
    if (libraries_.Load(folder, error)) return true;
    return Fail(std::move(error));
}

// The previous file is closed first, so a failed Open leaves no file loaded. A file without video
// still opens; the calls that need a picture stream then fail in NeedVideoStream.
bool TVideoSource::Open(const std::string& fileName) {
    Close();
    if (!LibrariesLoaded()) return Fail("libraries not loaded.");

    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself.
    if (int r = api_.avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr); r < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        api_.av_strerror(r, reason, sizeof reason);
        return Fail(fileName + ": " + reason);
    }
    // From here the handle owns the context, so every early return below closes the input.
    FormatContextPtr format(raw, {&api_});
    if (api_.avformat_find_stream_info(raw, nullptr) < 0)
        return Fail(fileName + ": could not find codec parameters");

    PacketPtr packet(api_.av_packet_alloc(), {&api_});
    FramePtr decoded(api_.av_frame_alloc(), {&api_});
    FramePtr picture(api_.av_frame_alloc(), {&api_});
    if (!packet || !decoded || !picture) return Fail(fileName + ": out of memory");

    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        // The first video stream wins and the others are just counted: audio, video, video gives
        // videoStream_ 1 and videoStreamCount_ 2.
        if (videoStream_ < 0) videoStream_ = static_cast<int>(i);
        ++videoStreamCount_;
    }
    format_ = std::move(format);
    packet_ = std::move(packet);
    decoded_ = std::move(decoded);
    picture_ = std::move(picture);
    fileName_ = fileName;
    return true;
}

// Can be called with nothing open. The chosen output bits, the loaded libraries and the last error
// survive; scaleKey_ stays too, but PrepareScaler ignores it while scaler_ is empty.
void TVideoSource::Close() {
    codec_.reset();
    format_.reset();
    packet_.reset();
    decoded_.reset();
    picture_.reset();
    scaler_.reset();
    fileName_.clear();
    videoStream_ = -1;
    videoStreamCount_ = 0;
    draining_ = false;
    framePtsUs_ = kNoTimeUs;
    pictureReady_ = false;
    atEof_ = false;
}

void TVideoSource::GetFileInfo(TFileStreamInfo& info) {
    // Resetting first means a failed call leaves -1 in the result instead of values from an
    // earlier file.
    info = TFileStreamInfo{};
    if (!format_) {
        Fail("file not loaded.");
        return;
    }
    // The container's duration is in AV_TIME_BASE units, which are microseconds.
    if (format_->duration != AV_NOPTS_VALUE) info.DurationUs = format_->duration;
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
    info.Width = stream->codecpar->width;
    info.Height = stream->codecpar->height;
    AVRational rate = stream->avg_frame_rate;
    // The average rate is zero when the container gives too little to work it out, so the stream's
    // base rate stands in.
    if (rate.num == 0 || rate.den == 0) rate = stream->r_frame_rate;
    info.FrameRateNum = rate.num;
    info.FrameRateDen = rate.den;
    if (stream->duration != AV_NOPTS_VALUE)
        info.StreamDurationUs =
            TicksToMicroseconds(stream->duration, stream->time_base.num, stream->time_base.den);
}

// Takes a position counted from the start of the video, with negative values treated as 0. It
// keeps no picture: ReadNextFrame has to run before CopyPictureTo works again.
bool TVideoSource::Seek(int64_t positionUs) {
    if (!NeedVideoStream()) return false;
    if (std::strcmp(format_->iformat->name, "image2") == 0)
        return Fail("\"image2\" format cannot to be seeked.");

    const AVStream* stream = format_->streams[videoStream_];
    int64_t position = positionUs < 0 ? 0 : positionUs;
    // With a time base of 1/90000, 2,000,000 us becomes 180000 ticks; a stream starting at tick
    // 9000 is then sought at 189000.
    int64_t target = MicrosecondsToTicks(position, stream->time_base.num, stream->time_base.den);
    if (stream->start_time != AV_NOPTS_VALUE && stream->start_time > 0)
        target += stream->start_time;

    // The decoder may still hold pictures from the old position, and after draining it accepts no
    // packets until flushed. This and the resets below come before the seek, so they apply even if
    // it fails.
    if (codec_) api_.avcodec_flush_buffers(codec_.get());
    api_.av_frame_unref(picture_.get());
    draining_ = false;
    framePtsUs_ = kNoTimeUs;
    pictureReady_ = false;
    atEof_ = false;

    int r;
    if (position > 0) {
        r = api_.av_seek_frame(format_.get(), videoStream_, target, 0);
    } else {
        // The start is asked for as timestamp 0, searching backward first and forward if the
        // demuxer refuses.
        r = api_.av_seek_frame(format_.get(), videoStream_, 0, AVSEEK_FLAG_BACKWARD);
        if (r < 0) r = api_.av_seek_frame(format_.get(), videoStream_, 0, 0);
    }
    if (r < 0) return Fail(Format("could not seek to position %0.3f seconds", position / 1e6));
    if (format_->pb && format_->pb->eof_reached) return EndOfStream();
    return true;
}

// codec_ is assigned only after every check has passed, so a failure leaves it empty and the next
// ReadNextFrame tries again.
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
    // Gives the decoder the unit of the packet timestamps, which are passed on in stream ticks.
    codec->pkt_timebase = stream->time_base;
    if (api_.avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return Fail(Format("Error while opening codec for input file stream #%d", videoStream_));
    if (codec->width <= 0 || codec->height <= 0) return Fail("frame size of codec is invalid.");
    codec_ = std::move(codec);
    return true;
}

// The state is sticky: ReadNextFrame keeps failing until Seek or Close clears atEof_. The last
// kept picture stays available to CopyPictureTo.
bool TVideoSource::EndOfStream() {
    atEof_ = true;
    return Fail("stream eof reached.");
}

void TVideoSource::KeepPicture() {
    const AVStream* stream = format_->streams[videoStream_];
    // The picture's own presentation time: decoding times run out of order with B-frames.
    int64_t pts = decoded_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        framePtsUs_ = kNoTimeUs;
    } else {
        // Times are made relative to the stream's start: tick 189000 with a start of 9000 and a
        // time base of 1/90000 gives 2,000,000 us.
        if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
        framePtsUs_ = TicksToMicroseconds(pts, stream->time_base.num, stream->time_base.den);
    }
    // av_frame_move_ref overwrites its destination without releasing it, so the old picture's
    // buffers would leak without this.
    api_.av_frame_unref(picture_.get());
    api_.av_frame_move_ref(picture_.get(), decoded_.get());
    pictureReady_ = true;
}

// Asks the decoder for a picture and feeds it one packet whenever it has none ready, until a
// picture arrives or the input ends. One packet can yield several pictures, and frame threading
// delays them, so receiving comes before reading.
bool TVideoSource::ReadNextFrame() {
    if (atEof_) return Fail("stream eof reached.");
    if (!NeedVideoStream()) return false;
    if (!codec_ && !OpenCodec()) return false;

    for (;;) {
        int r = api_.avcodec_receive_frame(codec_.get(), decoded_.get());
        if (r >= 0) {
            KeepPicture();
            return true;
        }
        // Past the input's end the decoder hands back the pictures it still holds, then EOF.
        if (draining_ || r == AVERROR_EOF) return EndOfStream();
        // Any other decoding error skips the damaged picture: the next packet may decode again.
        r = api_.av_read_frame(format_.get(), packet_.get());
        // Nothing is lost here: the decoder keeps its state, and a later call carries on from the
        // same point.
        if (r == AVERROR(EAGAIN)) return Fail("no data, please try again.");
        if (r == AVERROR_EOF || (r < 0 && format_->pb && format_->pb->eof_reached)) {
            draining_ = true;
            // A null packet tells the decoder that no more input follows, so it releases the
            // delayed pictures on the next rounds.
            api_.avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (r < 0) return Fail(Format("unknown error #%d.", r));
        if (packet_->stream_index == videoStream_)
            api_.avcodec_send_packet(codec_.get(), packet_.get()); // damaged packets are dropped
        // Needed for packets of other streams too, since av_read_frame hands over a reference each
        // time.
        api_.av_packet_unref(packet_.get());
    }
}

// Takes effect at the next CopyPictureTo, where the changed target format no longer matches
// scaleKey_ and the scaler is rebuilt.
bool TVideoSource::SetOutputBits(int bits) {
    if (bits != 24 && bits != 32) return Fail(Format("Invalid BitsPixel %d", bits));
    outputBits_ = bits;
    return true;
}

// Reuses the scaler while size, formats, matrix and range stay the same, which spares setting it
// up for each picture. Source and target sizes are equal, so it converts colours without resizing.
bool TVideoSource::PrepareScaler(const ScaleKey& key) {
    if (scaler_ && key == scaleKey_) return true;
    // Dropped before the new one is made, so a failure leaves no scaler that belongs to another
    // key.
    scaler_.reset();
    SwsContext* context = api_.sws_getContext(
        key.width, key.height, static_cast<AVPixelFormat>(key.srcFormat), key.width, key.height,
        static_cast<AVPixelFormat>(key.dstFormat), SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!context) return false;
    scaler_ = SwsContextPtr(context, {&api_});
    int *inverseTable, *table, srcRange, dstRange, brightness, contrast, saturation;
    // Only the source side changes: the picture's matrix and range; RGB output keeps its defaults.
    if (api_.sws_getColorspaceDetails(context, &inverseTable, &srcRange, &table, &dstRange,
                                      &brightness, &contrast, &saturation) >= 0) {
        api_.sws_setColorspaceDetails(
            context, api_.sws_getCoefficients(SwsColorspace(key.colorSpace)), key.fullRange, table,
            dstRange, brightness, contrast, saturation);
    }
    scaleKey_ = key;
    return true;
}

// Leaves picture_ untouched, so the same picture can be copied again, even with other output bits.
bool TVideoSource::CopyPictureTo(Bitmap& bitmap) {
    if (!pictureReady_) return Fail("picture not ready, please decode first");
    const AVFrame& frame = *picture_;
    PixelFormat format = outputBits_ == 32 ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
    // The bitmap's memory is reused from picture to picture and replaced when the size or format
    // differs, as when a stream changes resolution midway.
    if (bitmap.width() != frame.width || bitmap.height() != frame.height ||
        bitmap.format() != format)
        bitmap = Bitmap(frame.width, frame.height, format);

    ScaleKey key{frame.width,
                 frame.height,
                 frame.format,
                 outputBits_ == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24,
                 RawValue(frame.colorspace),
                 FullRange(frame) ? 1 : 0};
    if (!PrepareScaler(key)) {
        // Overwrites what a reused bitmap still holds from an earlier picture.
        bitmap.fill(RgbColor{});
        return Fail("Cannot initialize the toRGB conversion context");
    }
    // The bitmap is top-down like the picture, so swscale writes straight into its rows.
    uint8_t* dst[4] = {bitmap.row(0), nullptr, nullptr, nullptr};
    // Packed BGR needs one plane, so the other three stay empty. The stride carries any padding at
    // the row ends.
    int dstStride[4] = {bitmap.stride(), 0, 0, 0};
    api_.sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);
    return true;
}

int64_t TVideoSource::BytePosition() {
    if (!format_) {
        Fail("file not loaded.");
        return -1;
    }
    // Seeking by 0 from the current place reports the offset without moving. It is the input's
    // read position, which can be ahead of the picture last decoded. Formats that do their own
    // input have no pb and give -1.
    int64_t position = format_->pb ? api_.avio_seek(format_->pb, 0, SEEK_CUR) : -1;
    if (position < 0) {
        Fail("cannot get position");
        return -1;
    }
    return position;
}
